// The property sheet over a real screen item shown in an editor with its undo stack: each edit
// through the sheet's model is one undo step, undo and redo bring the values back, and the edited
// values are what the saved project holds when it is opened again. Values typed as the user
// manual's pages say, with the window system's mouse and keys, are what the file holds, a
// number outside its row's range is told and not stored, an editor left unchanged stores
// nothing, and copied events that cannot be taken are told and not pasted.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_mime_data.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "chart/zm_graphics_chart_widget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using namespace zm_test;

// The value cell of the row key of the properties tab, at the top or in a group.
QModelIndex cell(ZMElementPropertiesWidget& sheet, const std::string& key)
{
    ZMElementPropertiesModel* model = sheet.PropertiesModel();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex parent = model->index(group, 0);
        if (model->Row(parent)->GetName() == key)
            return model->index(group, 1);
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->Row(model->index(row, 0, parent))->GetName() == key)
                return model->index(row, 1, parent);
    }
    return QModelIndex();
}

class SheetScreenEditsTest : public FactoryTest
{
protected:
    QTemporaryDir m_Dir;
};

// Lets timers and queued calls run for ms milliseconds.
void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The titles of the configured actions in an item's description, as "event/action".
QStringList actionTitles(ZMScreenBaseGraphicsItemElement& item)
{
    QStringList titles;
    const ptree sheet = item.GetProperties(QFlags<GetPropertiesFlag>());
    for (const auto& events : sheet) {
        if (events.first != "events")
            continue;
        for (const auto& event : events.second)
            for (const auto& action : event.second)
                if (action.first == "event" &&
                    action.second.get("<xmlattr>.event_category", "") == "2")
                    titles << QString::fromStdString(event.second.get("<xmlattr>.title", "") + "/" +
                                                     action.second.get("<xmlattr>.title", ""));
    }
    return titles;
}

// The entry text of the menu the view popped up last (its submenus searched too), triggered; the
// menu closes, as a choice closes it.
bool triggerMenuEntry(QWidget* view, const QString& text)
{
    QList<QMenu*> menus = view->findChildren<QMenu*>();
    bool found = false;
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (!found && action->text() == text && action->isEnabled() && !action->menu()) {
                found = true;
                action->trigger();
            }
    for (QMenu* menu : view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        menu->close();
        menu->deleteLater();
    }
    return found;
}

// An element's sheet in a main window of its own, shown and active, so that keys reach its
// editors through the window system and what it refuses reaches the window's status bar.
struct SheetWindow
{
    SheetWindow(ZMCore& core, ZMCoreBaseElement& element)
    {
        window.setCentralWidget(&sheet);
        window.resize(500, 900);
        sheet.SetCore(&core);
        window.show();
        sheet.SetProperties(element.GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(&element);
        activate();
        wait(150);
    }
    ~SheetWindow() { sheet.Reset(); }
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    ZMElementEventsTreeView* view() { return sheet.EventsView(); }
    QWidget* properties() { return sheet.PropertiesView()->viewport(); }
    ZMElementEventsModel* model() { return sheet.EventsModel(); }
    // The index of the row path names from the top (titles as the model shows them), fetched.
    QModelIndex index(const QStringList& path)
    {
        QModelIndex parent;
        for (const QString& title : path) {
            if (parent.isValid() && model()->canFetchMore(parent))
                model()->fetchMore(parent);
            view()->expand(parent);
            QModelIndex found;
            for (int row = 0; row < model()->rowCount(parent); ++row)
                if (model()->index(row, 0, parent).data().toString() == title)
                    found = model()->index(row, 0, parent);
            if (!found.isValid())
                return found;
            parent = found;
        }
        view()->expand(parent);
        return parent;
    }
    QPoint at(const QModelIndex& index) { return view()->visualRect(index).center(); }
    bool choose(const QModelIndex& index, const QString& entry)
    {
        view()->OnCustomContextMenu(at(index));
        const bool found = triggerMenuEntry(view(), entry);
        // The window system gives the window back the keyboard when the menu closes.
        activate();
        wait(150);
        return found;
    }
    // A drag record of element in format, as the project tree makes it, dropped through the
    // sheet's own drag events at index.
    bool drop(const QModelIndex& index, ZMCoreBaseElement& element,
              const char* format = zm_mime::kScreenVariable)
    {
        return dropOnView(view(), index, element, format);
    }
    // The same on the rows of another tab's view (the one the sheet shows).
    bool dropOnView(QAbstractItemView* rows, const QModelIndex& index, ZMCoreBaseElement& element,
                    const char* format = zm_mime::kScreenVariable)
    {
        ZMMimeData record;
        record.Element = &element;
        record.Id = element.GetID();
        record.ParentId = element.GetParentID();
        QMimeData data;
        data.setData(QLatin1String(format), record.ToBytes());
        const QPoint point = rows->viewport()->mapTo(&sheet, rows->visualRect(index).center());
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &dropped);
        return dropped.isAccepted();
    }

    // The sheet remembers its expanded rows in a store of the test's own.
    zm_ide_test::SettingsStore store;
    QMainWindow window;
    ZMElementPropertiesWidget sheet;
};

// An item placed on the project's screen, over the editor's real undo stack.
struct PlacedItem
{
    PlacedItem(ItemProject& project, int typeId) : item(project.Add(typeId)), edited(*item) {}
    ZMScreenBaseGraphicsItemElement* item;
    EditedItem edited;
};

// A rectangle's sheet shown on its events tab.
struct EventsSheet : PlacedItem, SheetWindow
{
    explicit EventsSheet(ItemProject& project)
        : PlacedItem(project, 200), SheetWindow(project.Core(), *item)
    {
        sheet.Tabs()->setCurrentIndex(2);
    }
};

TEST_F(SheetScreenEditsTest, EachEditIsOneUndoStepAndSurvivesReopening)
{
    const QString file = m_Dir.filePath(QStringLiteral("edited.zm_scada_prj"));
    long id = -1;
    {
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* item = project.Add(200); // rectangle
        id = item->GetID();
        EditedItem edited(*item);
        ZMElementPropertiesWidget sheet;
        sheet.SetCore(&project.Core());
        sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(item);

        // The layer list of the properties tab holds the layers the item's screen uses (a new
        // screen uses none).
        auto* screen = dynamic_cast<ZMCoreScreenElement*>(project.Screen());
        ASSERT_NE(screen, nullptr);
        screen->GetSettings().setLayerFlags(3, true);
        QWidget parent;
        QWidget* layers =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "layer", nullptr, false, {});
        ASSERT_NE(layers, nullptr);
        auto* list = layers->findChild<QComboBox*>();
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(1), QStringLiteral("Layer 3"));

        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        ASSERT_TRUE(model->setData(cell(sheet, "visibility"), QStringLiteral("No"), Qt::EditRole));
        EXPECT_EQ(storedValue(*item, QStringLiteral("visibility")), QStringLiteral("false"));
        EXPECT_EQ(edited.Stack().undoCount(), 1);
        EXPECT_TRUE(project.Core().IsModified());

        ASSERT_TRUE(
            model->setData(cell(sheet, "border_color"), QStringLiteral("#80112233"), Qt::EditRole));
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));
        ASSERT_EQ(edited.Stack().undoCount(), 2);
        ASSERT_TRUE(edited.Stack().undo());
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#FF000000"));
        ASSERT_TRUE(edited.Stack().redo());
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));

        ASSERT_TRUE(model->setData(cell(sheet, "border_style"), QStringLiteral("3"), Qt::EditRole));
        EXPECT_EQ(edited.Stack().undoCount(), 3);
        sheet.Reset();
        ASSERT_TRUE(project.Save(file));
    }
    releaseCoreSingletons();
    const auto core = reopen(file);
    auto* item =
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(storedValue(*item, QStringLiteral("visibility")), QStringLiteral("false"));
    EXPECT_EQ(storedValue(*item, QStringLiteral("border_color")), QStringLiteral("#80112233"));
    EXPECT_EQ(storedValue(*item, QStringLiteral("border_style")), QStringLiteral("3"));
}

// A variable dropped on a linkable row of a screen item: both ends linked, one step on the
// editor's stack, and undo and redo take both ends back and forth.
TEST_F(SheetScreenEditsTest, ADroppedVariableLinksBothEndsInOneUndoStep)
{
    ItemProject project;
    ZMScreenBaseGraphicsItemElement* item = project.Add(200); // rectangle
    EditedItem edited(*item);
    ZMCoreScreenElement_Variable variable(nullptr, ZMElementType::Screen_Variable, 99001,
                                          QStringLiteral("V"));
    ZMElementPropertiesWidget sheet;
    sheet.SetCore(&project.Core());
    sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
    sheet.SetIHandler(item);
    ZMElementPropertiesModelItem* row = nullptr;
    for (const auto& group : sheet.Rows())
        for (const auto& child : group->Children())
            if (!row && child->IsLinkable())
                row = child.data();
    ASSERT_NE(row, nullptr);
    const QString guid = row->GetLinkGUID();
    const QString subname = row->GetSubName();
    const int steps = edited.Stack().undoCount();

    sheet.OnAddPropertiesLink(row, item->GetID(), variable.GetID(), &variable);
    ASSERT_EQ(edited.Stack().undoCount(), steps + 1);
    ZMLinkBase* link = item->GetLink(guid);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetLinkRecords().size(), 1);
    EXPECT_EQ(link->GetLinkRecords().first().external_id, variable.GetID());
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().first().subname, subname);

    ASSERT_TRUE(edited.Stack().undo());
    EXPECT_TRUE(item->GetLink(guid)->GetLinkRecords().isEmpty());
    EXPECT_FALSE(variable.GetLinks().IsLinks());
    ASSERT_TRUE(edited.Stack().redo());
    EXPECT_EQ(item->GetLink(guid)->GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    sheet.Reset();
}

// A link made and one broken from the sheet: after a save, undoing or redoing either leaves the
// project to be saved again.
TEST_F(SheetScreenEditsTest, UndoAndRedoOfALinkMadeOrBrokenMarkTheProjectModified)
{
    ItemProject project;
    ZMCoreChangeContainer::instance()->m_pZMCore = &project.Core();
    ZMScreenBaseGraphicsItemElement* item = project.Add(200); // rectangle
    EditedItem edited(*item);
    ZMCoreScreenElement_Variable variable(nullptr, ZMElementType::Screen_Variable, 99002,
                                          QStringLiteral("V"));
    ZMElementPropertiesWidget sheet;
    sheet.SetCore(&project.Core());
    const auto show = [&] {
        sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(item);
    };
    QString guid;
    const auto linkable = [&]() -> ZMElementPropertiesModelItem* {
        for (const auto& group : sheet.Rows())
            for (const auto& child : group->Children())
                if (child->IsLinkable() && (guid.isEmpty() || child->GetLinkGUID() == guid))
                    return child.data();
        return nullptr;
    };
    show();
    ZMElementPropertiesModelItem* row = linkable();
    ASSERT_NE(row, nullptr);
    guid = row->GetLinkGUID();
    const struct
    {
        const char* step;
        std::function<void()> edit;
    } steps[] = {
        {"a link made",
         [&] {
             sheet.OnAddPropertiesLink(linkable(), item->GetID(), variable.GetID(), &variable);
         }},
        {"a link broken", [&] { ASSERT_TRUE(sheet.DeletePropertiesLink(linkable())); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        show();
        const int before = edited.Stack().undoCount();
        s.edit();
        ASSERT_EQ(edited.Stack().undoCount(), before + 1);
        project.Core().SetModified(false);
        ASSERT_TRUE(edited.Stack().undo());
        EXPECT_TRUE(project.Core().IsModified()) << "undo";
        project.Core().SetModified(false);
        ASSERT_TRUE(edited.Stack().redo());
        EXPECT_TRUE(project.Core().IsModified()) << "redo";
    }
    EXPECT_FALSE(variable.GetLinks().IsLinks());
    sheet.Reset();
    ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
}

// "Open Screen" chosen in an event's menu of the events tab: the action with its parameters
// reaches the element as one undo step, and the element's events answer undo and redo.
TEST_F(SheetScreenEditsTest, AnActionAddedFromAnEventsMenuIsOneUndoStep)
{
    ItemProject project;
    EventsSheet s(project);
    const QModelIndex press = s.index({QStringLiteral("Pressing the Mouse")});
    ASSERT_TRUE(press.isValid());
    const int steps = s.edited.Stack().undoCount();
    ASSERT_TRUE(s.choose(press, QStringLiteral("Open Screen")));
    EXPECT_EQ(actionTitles(*s.item), QStringList{"Pressing the Mouse/Open Screen#1"});
    EXPECT_EQ(s.edited.Stack().undoCount(), steps + 1);
    // The new action and its event are open, with its parameters and the event's own one.
    const QModelIndex screen = s.index({QStringLiteral("Pressing the Mouse"),
                                        QStringLiteral("Open Screen"), QStringLiteral("Screen")});
    ASSERT_TRUE(screen.isValid());
    EXPECT_TRUE(
        s.index({QStringLiteral("Pressing the Mouse"), QStringLiteral("Right Button")}).isValid());
    ZMElementEventsModelItem* row = s.model()->GetRow(screen);
    EXPECT_TRUE(row->IsLinkable());
    EXPECT_EQ(row->GetSubName(), QStringLiteral("Pressing the Mouse | Open Screen#1 | Screen (1)"));

    ASSERT_TRUE(s.edited.Stack().undo());
    EXPECT_TRUE(actionTitles(*s.item).isEmpty());
    ASSERT_TRUE(s.edited.Stack().redo());
    EXPECT_EQ(actionTitles(*s.item), QStringList{"Pressing the Mouse/Open Screen#1"});
}

// A variable dropped on an action's parameter through the sheet's drag events links both ends as
// one undo step; the same drop again changes nothing; "Delete Connection" breaks both ends as
// one more step, which undo takes back.
TEST_F(SheetScreenEditsTest, AVariableDroppedOnAnEventParameterAndItsDeletionAreUndoSteps)
{
    ItemProject project;
    ZMCoreScreenElement_Variable variable(project.Screen(), ZMElementType::Screen_Variable, 99002,
                                          QStringLiteral("V"));
    EventsSheet s(project);
    ASSERT_TRUE(
        s.choose(s.index({QStringLiteral("Pressing the Mouse")}), QStringLiteral("Open Screen")));
    const QStringList path{QStringLiteral("Pressing the Mouse"), QStringLiteral("Open Screen"),
                           QStringLiteral("Screen")};
    ZMElementEventsModelItem* row = s.model()->GetRow(s.index(path));
    ASSERT_NE(row, nullptr);
    const QString guid = row->GetLinkGUID();
    const int steps = s.edited.Stack().undoCount();

    ASSERT_TRUE(s.drop(s.index(path), variable));
    ZMLinkBase* link = s.item->GetLink(guid);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetLinkRecords().size(), 1);
    EXPECT_EQ(link->GetLinkRecords().first().external_id, variable.GetID());
    ASSERT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().first().direction, tdIN);
    EXPECT_EQ(s.edited.Stack().undoCount(), steps + 1);
    ASSERT_TRUE(s.drop(s.index(path), variable));
    EXPECT_EQ(s.edited.Stack().undoCount(), steps + 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);

    ASSERT_TRUE(s.choose(s.index(path), QStringLiteral("Delete Connection")));
    EXPECT_TRUE(s.item->GetLink(guid)->GetLinkRecords().isEmpty());
    EXPECT_FALSE(variable.GetLinks().IsLinks());
    EXPECT_EQ(s.edited.Stack().undoCount(), steps + 2);
    ASSERT_TRUE(s.edited.Stack().undo());
    EXPECT_EQ(s.item->GetLink(guid)->GetLinkRecords().size(), 1);
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().size(), 1);
}

// A link step whose far element was deleted since (a variable deleted in its panel) is taken back
// and made again without it, whether the step made the link or deleted it: the far element is
// not asked for, no failure is told, the history stays, and the link never comes back to an
// element that is gone.
TEST_F(SheetScreenEditsTest, ALinkStepWhoseFarElementIsGoneIsUndoneAndRedoneWithoutIt)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the link deleted again" : "the link made");
        ItemProject project;
        PlacedItem placed(project, 200); // rectangle
        // After the item among the screen's children, so that the item keeps its place when the
        // variable goes.
        ZMCoreBaseElement* variable = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            project.Screen(), ZMElementType::Screen_Variable, 0, {});
        project.Screen()->Add(variable);
        variable->SetName(QStringLiteral("Gone"));
        QStringList told;
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [&told](ZMCoreMessageKind, const QString& text) { told << text; });
        const auto noHandler =
            qScopeGuard([] { ZMCoreIDEServices::instance()->SetMessageHandler({}); });
        SheetWindow s(project.Core(), *placed.item);
        ZMElementPropertiesModelItem* row = nullptr;
        for (const auto& group : s.sheet.Rows())
            for (const auto& child : group->Children())
                if (!row && child->IsLinkable())
                    row = child.data();
        ASSERT_NE(row, nullptr);
        const QString guid = row->GetLinkGUID();
        const QModelIndex index = cell(s.sheet, row->GetName());
        ASSERT_TRUE(index.isValid());
        ZMElementPropertiesTreeView* rows = s.sheet.PropertiesView();
        rows->expand(index.parent());
        ASSERT_TRUE(s.dropOnView(rows, index, *variable));
        ASSERT_EQ(placed.item->GetLink(guid)->GetLinkRecords().size(), 1);
        if (deleted) {
            rows->OnCustomContextMenu(rows->visualRect(index).center());
            ASSERT_TRUE(triggerMenuEntry(rows, QStringLiteral("Delete Connection")));
            ASSERT_TRUE(placed.item->GetLink(guid)->GetLinkRecords().isEmpty());
        }
        const int steps = placed.edited.Stack().undoCount();
        const long id = variable->GetID();
        s.sheet.Reset();
        project.Screen()->Remove(variable);
        ASSERT_FALSE(ZMCoreIDContainer::instance()->Contains(id));

        for (int undone = 1; undone <= steps; ++undone) {
            ASSERT_TRUE(placed.edited.Stack().undo());
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            EXPECT_TRUE(placed.item->GetLink(guid)->GetLinkRecords().isEmpty());
            EXPECT_EQ(placed.edited.Stack().undoCount(), steps - undone);
        }
        for (int redone = 1; redone <= steps; ++redone) {
            ASSERT_TRUE(placed.edited.Stack().redo());
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            EXPECT_TRUE(placed.item->GetLink(guid)->GetLinkRecords().isEmpty());
            EXPECT_EQ(placed.edited.Stack().undoCount(), redone);
        }
    }
}

// --- Values typed into the sheet as the user manual's pages say, through the window system.

// A left-button event delivered as the window system delivers it, at the point at of widget and
// at the time stamp given: the application itself makes a double-click of two presses close in
// time.
void sendMouse(QWidget* widget, QPoint at, QEvent::Type type, ulong timestamp)
{
    QWidget* window = widget->window();
    const QPoint local = widget->mapTo(window, at);
    const Qt::MouseButtons state =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    qt_handleMouseEvent(window->windowHandle(), local, window->mapToGlobal(local), state,
                        Qt::LeftButton, type, Qt::NoModifier, int(timestamp));
    QApplication::processEvents();
}

// Lets timers and queued calls run until done answers true, for five seconds at most.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Whether the field that has the keyboard, a line (of a spin box) or a text, has its whole text
// selected.
bool wholeValueSelected()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* box = qobject_cast<QAbstractSpinBox*>(focus))
        focus = box->findChild<QLineEdit*>();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return !line->text().isEmpty() && line->selectedText() == line->text();
    auto* text = qobject_cast<QPlainTextEdit*>(focus);
    return text && !text->toPlainText().isEmpty() &&
           text->textCursor().selectedText() == text->toPlainText();
}

// How the two clicks of a double-click come.
enum class Hand
{
    // The editor the first one opened has started when the second comes, as under a hand.
    Human,
    // Both come before the editor has started.
    Quick,
};

// A double-click at the point at of widget, the editor it opens started.
bool doubleClick(QWidget* widget, QPoint at, Hand hand)
{
    const auto started = [] { return QApplication::focusWidget() && wholeValueSelected(); };
    ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
    sendMouse(widget, at, QEvent::MouseButtonPress, ++t);
    sendMouse(widget, at, QEvent::MouseButtonRelease, ++t);
    if (hand == Hand::Human && !waitUntil(started))
        return false;
    sendMouse(widget, at, QEvent::MouseButtonPress, ++t);
    sendMouse(widget, at, QEvent::MouseButtonRelease, ++t);
    QTest::lastMouseTimestamp = int(t) + 1000;
    // The start runs on; what it leaves is what typing meets.
    wait(50);
    return QApplication::focusWidget() != nullptr;
}

// A single click at the point at of widget.
void click(QWidget* widget, QPoint at)
{
    const ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
    sendMouse(widget, at, QEvent::MouseButtonPress, t);
    sendMouse(widget, at, QEvent::MouseButtonRelease, t + 1);
    QTest::lastMouseTimestamp = int(t) + 1000;
    wait(50);
}

// The keys of text, then keys, as the window system delivers them to the focused widget.
void type(QWidget* window, const QString& text, std::initializer_list<Qt::Key> keys = {})
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    for (const Qt::Key key : keys)
        QTest::keyClick(window->windowHandle(), key);
    wait(50);
}

// The centre of a cell of the row key on the properties tab (column 1 its value, 0 its title),
// its group open and in sight.
QPoint valueAt(SheetWindow& s, const std::string& key, int column = 1)
{
    const QModelIndex index = cell(s.sheet, key).siblingAtColumn(column);
    ZMElementPropertiesTreeView* view = s.sheet.PropertiesView();
    view->expand(index.parent());
    view->scrollTo(index);
    wait(20);
    return view->visualRect(index).center();
}

void openEventsTab(SheetWindow& s)
{
    QTabBar* bar = s.sheet.Tabs()->tabBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->count() > 2; }));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    ASSERT_EQ(s.sheet.Tabs()->currentIndex(), 2);
}

// A new element of type under parent, named name.
ZMCoreBaseElement* addNamed(ZMCoreBaseElement* parent, ZMElementType type, const char* name)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
    parent->Add(element);
    element->SetName(QString::fromLatin1(name));
    return element;
}

ZMCoreBaseElement* childOfType(ZMCoreBaseElement* parent, ZMElementType type)
{
    for (const auto& child : std::as_const(*parent).GetChildren())
        if (child->GetType() == type)
            return child.data();
    return nullptr;
}

// The value of the first node named child whose attribute is name, anywhere under node;
// "<missing>" when there is none.
std::string storedText(const ptree& node, const char* child, const char* attribute,
                       const std::string& name)
{
    for (const auto& [key, inner] : node) {
        if (key == child && inner.get("<xmlattr>." + std::string(attribute), "") == name)
            return inner.get("<xmlattr>.value", "<no value>");
        const std::string below = storedText(inner, child, attribute, name);
        if (below != "<missing>")
            return below;
    }
    return "<missing>";
}

// How many "link" nodes the first "parameter" titled title under node holds; -1 without one.
int parameterLinks(const ptree& node, const std::string& title)
{
    for (const auto& [key, inner] : node) {
        if (key == "parameter" && inner.get("<xmlattr>.title", "") == title)
            return int(inner.count("link"));
        if (const int below = parameterLinks(inner, title); below >= 0)
            return below;
    }
    return -1;
}

// The pages "Screen elements and their properties" and "Events" of the user manual, followed
// through the real sheet as they read: each value double-clicked, typed over and ended with Enter
// or a click outside the field, with the two clicks of a hand and in quick succession. The file
// saved then holds what was typed.
TEST_F(SheetScreenEditsTest, TheManualsPagesTypedAsTheyReadAreWhatTheFileHolds)
{
    const QStringList press{QStringLiteral("Pressing the Mouse")};
    for (const Hand hand : {Hand::Human, Hand::Quick}) {
        SCOPED_TRACE(hand == Hand::Human ? "clicks of a hand" : "clicks in quick succession");
        const QString file = m_Dir.filePath(QStringLiteral("pages%1.zm_scada_prj").arg(int(hand)));
        long value = -1;
        long openPump = -1;
        long setpoint1 = -1;
        {
            ItemProject project;
            ZMCoreBaseElement* screens = project.Screen()->GetParent();
            ZMCoreBaseElement* pump = addNamed(screens, ZMElementType::Screen, "Pump");
            ZMCoreBaseElement* setpoint =
                addNamed(childOfType(screens->GetParent(), ZMElementType::Channels),
                         ZMElementType::Channel, "Setpoint");
            // Screen elements, 2: "double-click the Width value 200, type 300 and press Enter".
            PlacedItem valueItem(project, 11);
            value = valueItem.item->GetID();
            {
                SheetWindow s(project.Core(), *valueItem.item);
                ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, "width"), hand));
                type(&s.window, QStringLiteral("300"), {Qt::Key_Return});
            }
            // Events, 2: "double-click the value of Text, type Open Pump and click outside the
            // field", then an "Open Screen" action with the screen Pump on its row Screen.
            PlacedItem first(project, 300);
            openPump = first.item->GetID();
            {
                SheetWindow s(project.Core(), *first.item);
                ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, "text"), hand));
                type(&s.window, QStringLiteral("Open Pump"));
                click(s.properties(), valueAt(s, "text", 0));
                openEventsTab(s);
                ASSERT_TRUE(s.choose(s.index(press), QStringLiteral("Open Screen")));
                ASSERT_TRUE(s.drop(s.index(press + QStringList{"Open Screen", "Screen"}), *pump,
                                   zm_mime::kScreen));
            }
            // Events, 3: the text Setpoint 1, a "Pass Value" action, "double-click the value of
            // Value, type 1 and press Enter", the variable Setpoint on its row Connection.
            PlacedItem second(project, 300);
            setpoint1 = second.item->GetID();
            {
                SheetWindow s(project.Core(), *second.item);
                ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, "text"), hand));
                type(&s.window, QStringLiteral("Setpoint 1"));
                click(s.properties(), valueAt(s, "text", 0));
                openEventsTab(s);
                ASSERT_TRUE(s.choose(s.index(press), QStringLiteral("Pass Value")));
                const QModelIndex row = s.index(press + QStringList{"Pass Value", "Value"});
                ASSERT_TRUE(row.isValid());
                ASSERT_TRUE(doubleClick(s.view()->viewport(), s.at(row.siblingAtColumn(1)), hand));
                type(&s.window, QStringLiteral("1"), {Qt::Key_Return});
                ASSERT_TRUE(s.drop(s.index(press + QStringList{"Pass Value", "Connection"}),
                                   *setpoint, zm_mime::kProgramVariable));
            }
            ASSERT_TRUE(project.Save(file));
        }
        const ptree document = readProjectFile(file);
        EXPECT_EQ(storedText(storedElement(document, value), "property", "name", "width"), "300");
        const ptree& open = storedElement(document, openPump);
        EXPECT_EQ(storedText(open, "property", "name", "text"), "Open Pump");
        EXPECT_EQ(parameterLinks(open, "Screen"), 1);
        const ptree& write = storedElement(document, setpoint1);
        EXPECT_EQ(storedText(write, "property", "name", "text"), "Setpoint 1");
        EXPECT_EQ(storedText(write, "parameter", "title", "Value"), "1");
        EXPECT_EQ(parameterLinks(write, "Connection"), 1);
    }
}

// An item on a layer switched off for its screen: its layer editor opened with a double-click and
// left unchanged (Escape, Enter, a click outside) stores nothing, the layer stays; a choice made
// in the list is stored.
TEST_F(SheetScreenEditsTest, TheLayerEditorOfASwitchedOffLayerLeftUnchangedStoresNothing)
{
    ItemProject project;
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(project.Screen());
    ASSERT_NE(screen, nullptr);
    screen->GetSettings().setLayerFlags(2, true);
    screen->GetSettings().setLayerFlags(7, true);
    PlacedItem placed(project, 200);
    {
        SheetWindow s(project.Core(), *placed.item);
        ASSERT_TRUE(s.sheet.PropertiesModel()->setData(cell(s.sheet, "layer"), QStringLiteral("5"),
                                                       Qt::EditRole));
    }
    const int steps = placed.edited.Stack().undoCount();
    // The editor is closed once its combo box is hidden or gone.
    const auto closed = [](const QPointer<QComboBox>& box) { return !box || !box->isVisible(); };
    // Opens the layer editor and waits for its list.
    const auto openList = [](SheetWindow& s) -> QComboBox* {
        if (!doubleClick(s.properties(), valueAt(s, "layer"), Hand::Quick))
            return nullptr;
        auto* box = s.sheet.PropertiesView()->findChild<QComboBox*>();
        if (!box || !waitUntil([box] { return box->view()->isVisible(); }))
            return nullptr;
        return box;
    };
    struct Leave
    {
        const char* name;
        std::function<void(SheetWindow&)> leave;
    };
    const Leave leaves[] = {
        {"Escape", [](SheetWindow& s) { type(&s.window, QString(), {Qt::Key_Escape}); }},
        {"Enter", [](SheetWindow& s) { type(&s.window, QString(), {Qt::Key_Return}); }},
        {"a click outside",
         [](SheetWindow& s) {
             QComboBox* box = s.sheet.PropertiesView()->findChild<QComboBox*>();
             const QPoint outside = box->view()->mapFromGlobal(
                 s.properties()->mapToGlobal(valueAt(s, "visibility", 0)));
             QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, outside);
         }},
    };
    for (const Leave& c : leaves) {
        SCOPED_TRACE(c.name);
        SheetWindow s(project.Core(), *placed.item);
        QComboBox* box = openList(s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QStringLiteral("Layer 5"));
        const QPointer<QComboBox> held(box);
        c.leave(s);
        EXPECT_TRUE(waitUntil([&] { return closed(held); }));
        EXPECT_EQ(storedValue(*placed.item, QStringLiteral("layer")), QStringLiteral("5"));
        EXPECT_EQ(placed.edited.Stack().undoCount(), steps);
    }
    SheetWindow s(project.Core(), *placed.item);
    QComboBox* box = openList(s);
    ASSERT_NE(box, nullptr);
    QAbstractItemView* list = box->view();
    // A hand's click comes well after the list opened (an earlier release is not a choice).
    wait(QApplication::doubleClickInterval() + 100);
    const QPointer<QComboBox> held(box);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_TRUE(waitUntil([&] { return closed(held); }));
    EXPECT_EQ(storedValue(*placed.item, QStringLiteral("layer")), QStringLiteral("0"));
    EXPECT_EQ(placed.edited.Stack().undoCount(), steps + 1);
}

// The editor of a row offers the row's own range (a screen's width, 0 to 8192, where its kind
// offers 0 to 65535: past the largest screen a load would not keep it, while a side of 0 is drawn
// as 1 wherever it is used); a number typed outside it is not stored and the status bar says why,
// on the properties tab and on the events tab (whose rows have their kind's range).
TEST_F(SheetScreenEditsTest, ANumberTypedOutsideItsRowsRangeIsToldAndNotStored)
{
    ItemProject project;
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(project.Screen());
    ASSERT_NE(screen, nullptr);
    const int width = screen->GetSettings().getSize().width();
    const auto told = [](const char* title, const char* typed, const char* range, int kept) {
        return QStringLiteral("\"%1\": %2 is outside the range %3; the value stays %4.")
            .arg(QLatin1String(title), QLatin1String(typed), QLatin1String(range))
            .arg(kept)
            .toStdString();
    };
    {
        SheetWindow s(project.Core(), *screen);
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, "size_width"), Hand::Human));
        auto* box = qobject_cast<QDoubleSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), 8192);
        struct Typed
        {
            const char* text;
            bool stored;
        };
        int kept = width;
        for (const Typed& typed : {Typed{"9000", false}, Typed{"8193", false}, Typed{"0", true},
                                   Typed{"8192", true}, Typed{"640", true}}) {
            SCOPED_TRACE(typed.text);
            if (!QApplication::focusWidget()) {
                ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, "size_width"), Hand::Human));
            }
            s.window.statusBar()->clearMessage();
            type(&s.window, QString::fromLatin1(typed.text), {Qt::Key_Return});
            EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(),
                      typed.stored ? std::string() : told("Width", typed.text, "0 to 8192", kept));
            if (typed.stored)
                kept = QByteArray(typed.text).toInt();
            EXPECT_EQ(screen->GetSettings().getSize().width(), kept);
        }
    }
    PlacedItem timer(project, 600);
    SheetWindow s(project.Core(), *timer.item);
    openEventsTab(s);
    const QStringList timeout{QStringLiteral("Timeout")};
    ASSERT_TRUE(s.choose(s.index(timeout), QStringLiteral("Counter")));
    const QModelIndex minimum = s.index(timeout + QStringList{"Counter", "Minimum"});
    ASSERT_TRUE(minimum.isValid());
    ASSERT_TRUE(doubleClick(s.view()->viewport(), s.at(minimum.siblingAtColumn(1)), Hand::Human));
    type(&s.window, QStringLiteral("70000"), {Qt::Key_Return});
    EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(),
              told("Minimum", "70000", "-65535 to 65535", 1));
    EXPECT_EQ(s.model()->GetRow(minimum)->GetValue(), "1");
}

// An axis's divisions are any whole number the engineer types: the chart bounds what it draws, so
// the sheet keeps 500 as typed where it stopped at a hundred.
TEST_F(SheetScreenEditsTest, ATrendsSplittingTypedPastAHundredIsStoredAsTyped)
{
    // The chart's library registers its kind once it is linked in, as the program links it.
    ASSERT_NE(ZMGraphicsChartWidget::staticMetaObject.className(), nullptr);
    ItemProject project;
    PlacedItem trend(project, 2700);
    SheetWindow s(project.Core(), *trend.item);
    ZMElementPropertiesModel* model = s.sheet.PropertiesModel();
    // The axes' rows lie a group deeper than the sheet's own rows.
    const std::function<QModelIndex(const QModelIndex&, const std::string&)> find =
        [&](const QModelIndex& parent, const std::string& key) {
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if (model->Row(index)->GetName() == key)
                    return model->index(row, 1, parent);
                if (const QModelIndex deeper = find(index, key); deeper.isValid())
                    return deeper;
            }
            return QModelIndex();
        };
    ZMElementPropertiesTreeView* view = s.sheet.PropertiesView();
    for (const char* key : {"time_splitting", "values_splitting"}) {
        SCOPED_TRACE(key);
        const QModelIndex value = find(QModelIndex(), key);
        ASSERT_TRUE(value.isValid());
        for (QModelIndex up = value.parent(); up.isValid(); up = up.parent())
            view->expand(up);
        view->scrollTo(value);
        wait(20);
        ASSERT_TRUE(doubleClick(s.properties(), view->visualRect(value).center(), Hand::Human));
        s.window.statusBar()->clearMessage();
        type(&s.window, QStringLiteral("500"), {Qt::Key_Return});
        EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(), std::string());
        EXPECT_EQ(model->Row(value.siblingAtColumn(0))->GetValue(), "500");
    }
}

// A floating number typed with all its digits is stored with all of them, and the saved file
// holds it: a value's own number (a double) and a gauge's ends (single precision: numbers that
// width holds exactly).
TEST_F(SheetScreenEditsTest, AFloatingNumberTypedInFullIsStoredInFull)
{
    struct Case
    {
        int typeId;
        const char* key;
        const char* typed;
    };
    const Case cases[] = {
        {11, "value", "1234567.89"},
        {11, "value", "-98765432.1"},
        {1001, "min_value", "-1234567"},
        {1001, "max_value", "16777216"},
    };
    const auto number = [](const auto& text) { return QString::fromStdString(text).toDouble(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " typed " + c.typed);
        const QString file = m_Dir.filePath(QStringLiteral("floating.zm_scada_prj"));
        long id = -1;
        {
            ItemProject project;
            PlacedItem placed(project, c.typeId);
            id = placed.item->GetID();
            SheetWindow s(project.Core(), *placed.item);
            ASSERT_TRUE(cell(s.sheet, c.key).isValid());
            ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, c.key), Hand::Human));
            type(&s.window, QString::fromLatin1(c.typed), {Qt::Key_Return});
            EXPECT_EQ(storedValue(*placed.item, QString::fromLatin1(c.key)).toDouble(),
                      number(std::string(c.typed)));
            ASSERT_TRUE(project.Save(file));
        }
        const ptree document = readProjectFile(file);
        EXPECT_EQ(number(storedText(storedElement(document, id), "property", "name", c.key)),
                  number(std::string(c.typed)));
    }
}

// A number finer than its row holds (a fraction for a whole number, a third decimal where the
// sheet shows two), and a text that reads as no number of the row's form (an exponent, a
// hexadecimal number, a comma where no group separator stands, a sign alone), and a place or size
// beyond the largest screen's side, are not cut to fit: every key shows, the status bar says why,
// and the value stays. A plain spin box dropped the key it could not take, so "1e3" was stored as
// 13 and "0x10" as 10, and took "1,5" as 15.
TEST_F(SheetScreenEditsTest, ANumberTheRowCannotTakeIsShownAsTypedToldAndNotStored)
{
    struct Case
    {
        const char* key;
        const char* typed;
        const char* why;
    };
    const Case cases[] = {
        {"width", "1.5", "1.5 is not a whole number"},
        {"value", "0.125", "0.125 has more decimals than the 2 this field takes"},
        {"value", "1e3", "1e3 is not a number this field reads: it takes decimal digits"},
        {"width", "0x10", "0x10 is not a number this field reads: it takes decimal digits"},
        {"value", "1,5", "1,5 is not a number this field reads: it takes decimal digits"},
        {"width", "-", "- is not a number this field reads: it takes decimal digits"},
        // No row holds NaN or an infinity ("nan" was refused as having more decimals).
        {"value", "nan", "nan is not a number this field reads: it takes decimal digits"},
        {"value", "-inf", "-inf is not a number this field reads: it takes decimal digits"},
        {"width", "inf", "inf is not a number this field reads: it takes decimal digits"},
        // A place or size beyond the largest screen's side, either way, which the next open
        // would cut back (a width of 9000 was stored).
        {"width", "9000", "9000 is outside the range 0 to 8192"},
        {"left", "8193", "8193 is outside the range -8192 to 8192"},
        {"top", "-9000", "-9000 is outside the range -8192 to 8192"},
    };
    ItemProject project;
    PlacedItem placed(project, 11);
    SheetWindow s(project.Core(), *placed.item);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString key = QString::fromLatin1(c.key);
        const QString before = storedValue(*placed.item, key);
        const QModelIndex index = cell(s.sheet, c.key);
        const QString title = index.siblingAtColumn(0).data().toString();
        const QString shown = index.siblingAtColumn(1).data().toString();
        s.window.statusBar()->clearMessage();
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, c.key), Hand::Human));
        type(&s.window, QString::fromLatin1(c.typed));
        auto* box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        auto* line = box->findChild<QLineEdit*>();
        EXPECT_EQ(line->text().toStdString(), c.typed);
        type(&s.window, QString(), {Qt::Key_Return});
        EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(),
                  QStringLiteral("\"%1\": %2; the value stays %3.")
                      .arg(title, QLatin1String(c.why), shown)
                      .toStdString());
        EXPECT_EQ(storedValue(*placed.item, key).toStdString(), before.toStdString());
    }
}

// Keys that leave a number's editor empty before the edit ends: the editor kept the number the
// keys made on the way, and the sheet stored it without a word ("12" typed and erased over a
// width stored 1). The edit is refused, the status bar says why, and the value stays.
TEST_F(SheetScreenEditsTest, AnEditThatEndsOnAnEmptiedNumberIsToldAndNotStored)
{
    ItemProject project;
    PlacedItem placed(project, 11);
    SheetWindow s(project.Core(), *placed.item);
    for (const char* key : {"width", "left", "value"}) {
        SCOPED_TRACE(key);
        const QString before = storedValue(*placed.item, QString::fromLatin1(key));
        const QModelIndex index = cell(s.sheet, key);
        const QString title = index.siblingAtColumn(0).data().toString();
        const QString shown = index.siblingAtColumn(1).data().toString();
        s.window.statusBar()->clearMessage();
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, key), Hand::Human));
        type(&s.window, QStringLiteral("12"), {Qt::Key_Backspace, Qt::Key_Backspace});
        auto* box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->findChild<QLineEdit*>()->text().toStdString(), "");
        type(&s.window, QString(), {Qt::Key_Return});
        EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(),
                  QStringLiteral("\"%1\": an empty field is no number; the value stays %2.")
                      .arg(title, shown)
                      .toStdString());
        EXPECT_EQ(storedValue(*placed.item, QString::fromLatin1(key)).toStdString(),
                  before.toStdString());
    }
}

// A text typed beyond its row's length (4096 characters for a button's text and a gauge's heading)
// is not stored, as the file could not give it back whole: the status bar says why and the text
// stays. The button's text, a link field, was stored whole and cut at the next open; the
// heading's was dropped without a word.
TEST_F(SheetScreenEditsTest, ATextBeyondItsRowsLengthIsToldAndNotStored)
{
    const std::pair<int, const char*> rows[] = {{300, "text"}, {1001, "heading"}};
    const QString typed(4097, QLatin1Char('a'));
    for (const auto& [kind, key] : rows) {
        SCOPED_TRACE(key);
        const QString file = m_Dir.filePath(QStringLiteral("long%1.zm_scada_prj").arg(kind));
        ItemProject project;
        PlacedItem placed(project, kind);
        SheetWindow s(project.Core(), *placed.item);
        const QString before = storedValue(*placed.item, QString::fromLatin1(key));
        const QString title = cell(s.sheet, key).siblingAtColumn(0).data().toString();
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, key), Hand::Human));
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, s.window.windowHandle(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        click(s.properties(), valueAt(s, key, 0));
        EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(),
                  QStringLiteral("\"%1\": a text of 4097 characters is longer than the 4096 this "
                                 "field holds; the text stays as it was.")
                      .arg(title)
                      .toStdString());
        EXPECT_EQ(storedValue(*placed.item, QString::fromLatin1(key)).toStdString(),
                  before.toStdString());
        ASSERT_TRUE(project.Save(file));
        EXPECT_EQ(storedText(storedElement(readProjectFile(file), placed.item->GetID()), "property",
                             "name", key),
                  before.toStdString());
    }
}

// A stored number its row's editor cannot show as it is (a fraction in a whole-number editor, a
// third decimal where it shows two) opens at the nearest number the editor holds, and an item's
// place left of or above the screen's origin (dragged there) as it is; leaving the editor with
// Enter stores nothing (the thickness of 2.5 was stored as 0, and so was the X of -20), and what
// is then typed is stored.
TEST_F(SheetScreenEditsTest, AStoredNumberItsEditorCannotShowIsKeptWhenTheEditorIsLeft)
{
    struct Case
    {
        int typeId;
        const char* key;
        const char* stored;
        const char* shown;
        const char* typed;
    };
    const Case cases[] = {
        {1600, "border_thickness", "2.5", "3", "7"},      // a switch's "percent", whole numbers
        {1700, "border_thickness", "0.25", "0", "4"},     // a ventilation box's likewise
        {1702, "shutter_count", "2.5", "3", "6"},         // "shutter_count", whole numbers
        {1609, "initial_angle", "22.125", "22.13", "45"}, // two decimals shown
        {200, "left", "-20", "-20", "-30"},               // a place is signed
        {200, "top", "-0.5", "0", "-8192"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typeId) + " " + c.key + "=" + c.stored);
        PlacedItem placed(project, c.typeId);
        ptree stored =
            editedRow(placed.item->GetProperties(QFlags<GetPropertiesFlag>()), c.key, c.stored);
        placed.item->UpdateProperties(stored, QVariant());
        const QString key = QString::fromLatin1(c.key);
        ASSERT_EQ(storedValue(*placed.item, key).toDouble(), QString(c.stored).toDouble());
        const QString before = storedValue(*placed.item, key);
        SheetWindow s(project.Core(), *placed.item);
        const int steps = placed.edited.Stack().undoCount();
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, c.key), Hand::Human));
        auto* box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), c.shown);
        type(&s.window, QString(), {Qt::Key_Return});
        EXPECT_EQ(storedValue(*placed.item, key).toStdString(), before.toStdString());
        EXPECT_EQ(placed.edited.Stack().undoCount(), steps);
        ASSERT_TRUE(doubleClick(s.properties(), valueAt(s, c.key), Hand::Human));
        type(&s.window, QString::fromLatin1(c.typed), {Qt::Key_Return});
        EXPECT_EQ(storedValue(*placed.item, key).toDouble(), QString(c.typed).toDouble());
        EXPECT_EQ(placed.edited.Stack().undoCount(), steps + 1);
    }
}

// The value of the first "parameter" titled title under node set to value.
bool setParameter(ptree& node, const std::string& title, const std::string& value)
{
    for (auto& [key, inner] : node) {
        if (key == "parameter" && inner.get("<xmlattr>.title", "") == title) {
            inner.put("<xmlattr>.value", value);
            return true;
        }
        if (setParameter(inner, title, value))
            return true;
    }
    return false;
}

// An action's value that the project holds as no number comes near (NaN, an infinity, digits
// beyond a double: an event's values load as written) opens in its editor as stored; leaving
// the editor with Enter keeps it untold (it was stored as the editor's highest or lowest
// number), and a step of the arrow keys or what is then typed is stored.
TEST_F(SheetScreenEditsTest, AStoredValueNoNumberComesNearIsKeptWhenItsEditorIsLeft)
{
    const QStringList path{QStringLiteral("Pressing the Mouse"), QStringLiteral("Pass Value"),
                           QStringLiteral("Value")};
    for (const char* stored : {"nan", "inf", "-inf", "-1e999"}) {
        SCOPED_TRACE(stored);
        ItemProject project;
        EventsSheet s(project);
        ASSERT_TRUE(s.choose(s.index(path.mid(0, 1)), QStringLiteral("Pass Value")));
        ptree sheet = s.item->GetProperties(QFlags<GetPropertiesFlag>());
        ASSERT_TRUE(setParameter(sheet, "Value", stored));
        s.item->UpdateProperties(sheet, QVariant());
        s.sheet.SetProperties(s.item->GetProperties(QFlags<GetPropertiesFlag>()));
        s.sheet.SetIHandler(s.item);
        s.sheet.Tabs()->setCurrentIndex(2);
        const auto value = [&] { return s.model()->GetRow(s.index(path))->GetValue(); };
        ASSERT_EQ(value(), stored);
        const int steps = s.edited.Stack().undoCount();
        const QPoint at = s.at(s.index(path).siblingAtColumn(1));
        ASSERT_TRUE(doubleClick(s.view()->viewport(), at, Hand::Human));
        auto* box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), stored);
        s.window.statusBar()->clearMessage();
        type(&s.window, QString(), {Qt::Key_Return});
        EXPECT_EQ(value(), stored);
        EXPECT_EQ(s.edited.Stack().undoCount(), steps);
        EXPECT_EQ(s.window.statusBar()->currentMessage().toStdString(), "");
        // An emptied editor falls back to what it showed, as it does over any number.
        ASSERT_TRUE(doubleClick(s.view()->viewport(), at, Hand::Human));
        type(&s.window, QString(), {Qt::Key_Delete, Qt::Key_Return});
        EXPECT_EQ(value(), stored);
        // A step of the arrow keys goes from the editor's own number, and shows it.
        ASSERT_TRUE(doubleClick(s.view()->viewport(), at, Hand::Human));
        type(&s.window, QString(), {Qt::Key_Up});
        box = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "1.00");
        type(&s.window, QString(), {Qt::Key_Return});
        EXPECT_EQ(value(), "1");
        ASSERT_TRUE(doubleClick(s.view()->viewport(), at, Hand::Human));
        type(&s.window, QStringLiteral("7.5"), {Qt::Key_Return});
        EXPECT_EQ(value(), "7.5");
        EXPECT_EQ(s.edited.Stack().undoCount(), steps + 2);
    }
}

// Tab in an open editor commits what was typed and opens the next row's editor, Shift+Tab the
// previous row's, passing over group headings, with the keys of the window system: what is
// typed next goes there.
TEST_F(SheetScreenEditsTest, TabAndShiftTabCommitAndOpenTheNextOrPreviousRow)
{
    ItemProject project;
    PlacedItem rectangle(project, 200);
    SheetWindow s(project.Core(), *rectangle.item);
    ZMElementPropertiesTreeView* view = s.sheet.PropertiesView();
    const QModelIndex width = cell(s.sheet, "width").siblingAtColumn(1);
    const QModelIndex height = cell(s.sheet, "height").siblingAtColumn(1);
    const QPoint widthCell = valueAt(s, "width");
    ASSERT_EQ(view->indexBelow(width.siblingAtColumn(0)).siblingAtColumn(1), height);
    const auto editorAt = [view](const QModelIndex& index) {
        QWidget* editor = view->indexWidget(index);
        QWidget* focus = QApplication::focusWidget();
        return editor && focus && (editor == focus || editor->isAncestorOf(focus));
    };
    const auto valueOf = [&s](const QModelIndex& index) {
        return s.sheet.PropertiesModel()->Row(index)->GetValue();
    };
    ASSERT_TRUE(doubleClick(s.properties(), widthCell, Hand::Human));
    type(&s.window, QStringLiteral("220"), {Qt::Key_Tab});
    EXPECT_EQ(valueOf(width), "220");
    ASSERT_TRUE(waitUntil([&] { return editorAt(height); }));
    QTest::keySequence(s.window.windowHandle(), QKeySequence::SelectAll);
    type(&s.window, QStringLiteral("150"));
    QTest::keyClick(s.window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    wait(50);
    EXPECT_EQ(valueOf(height), "150");
    ASSERT_TRUE(waitUntil([&] { return editorAt(width); }));
    EXPECT_EQ(view->indexWidget(height), nullptr);
    // Above the width lies its group's heading, which has no editor: Shift+Tab goes on to the
    // comment, the last row of the group before.
    ASSERT_FALSE(view->indexAbove(width.siblingAtColumn(0)).siblingAtColumn(1).flags() &
                 Qt::ItemIsEditable);
    const QModelIndex comment = cell(s.sheet, "comment").siblingAtColumn(1);
    QTest::keySequence(s.window.windowHandle(), QKeySequence::SelectAll);
    type(&s.window, QStringLiteral("300"));
    QTest::keyClick(s.window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    wait(50);
    EXPECT_EQ(valueOf(width), "300");
    EXPECT_TRUE(waitUntil([&] { return editorAt(comment); }));
    QTest::keyClick(s.window.windowHandle(), Qt::Key_Escape);
}

} // namespace

// Copied events that cannot be pasted: text under the format that the reader refuses (any
// program may put some there), or a clipboard or sheet that changed while the question was open.
// The element keeps its events and the status bar says why.
TEST_F(SheetScreenEditsTest, APasteOfEventsThatCannotBeTakenIsToldAndChangesNothing)
{
    ItemProject project;
    EventsSheet s(project);
    PlacedItem other(project, 200);
    const std::function<void()> nothing = [] {};
    const struct
    {
        const char* what;
        QByteArray text;
        std::function<void()> meanwhile;
        const char* why;
    } cases[] = {
        {"badly formed", "<events><event title=\"A\"></events>", nothing, "end of data"},
        {"nested too deep", QByteArray("<a>").repeated(100000), nothing, "nested deeper than"},
        {"a control character", "<events><event title=\"A\x01\"/></events>", nothing,
         "control character"},
        {"plain text copied meanwhile", "<events/>",
         [] { QGuiApplication::clipboard()->setText(QStringLiteral("typed elsewhere")); },
         "the clipboard no longer holds copied events"},
        {"another element shown meanwhile", "<events/>",
         [&] {
             s.sheet.SetProperties(other.item->GetProperties(QFlags<GetPropertiesFlag>()));
             s.sheet.SetIHandler(other.item);
         },
         "no longer shows the element asked about"},
    };
    ASSERT_TRUE(
        s.choose(s.index({QStringLiteral("Pressing the Mouse")}), QStringLiteral("Open Screen")));
    const QStringList actions = actionTitles(*s.item);
    const int steps = s.edited.Stack().undoCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.sheet.SetProperties(s.item->GetProperties(QFlags<GetPropertiesFlag>()));
        s.sheet.SetIHandler(s.item);
        s.sheet.Tabs()->setCurrentIndex(2);
        auto* data = new QMimeData;
        data->setData(ZM_TAB_EVENTS_CLIPBOARD_DATA, c.text);
        QGuiApplication::clipboard()->setMimeData(data);
        s.window.statusBar()->clearMessage();
        bool asked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            watch.stop();
            asked = true;
            c.meanwhile();
            box->button(QMessageBox::Yes)->click();
        });
        watch.start(5);
        s.sheet.OnTabPasteMenuAction();
        EXPECT_TRUE(asked);
        const std::string told = s.window.statusBar()->currentMessage().toStdString();
        EXPECT_EQ(told.rfind("The copied events were not pasted: ", 0), 0u) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        EXPECT_EQ(actionTitles(*s.item), actions);
        EXPECT_TRUE(actionTitles(*other.item).isEmpty());
        EXPECT_EQ(s.edited.Stack().undoCount(), steps);
    }
}
