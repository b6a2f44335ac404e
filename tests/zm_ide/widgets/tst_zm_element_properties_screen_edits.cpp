// The property sheet over a real screen item shown in an editor with its undo stack: each edit
// through the sheet's model is one undo step, undo and redo bring the values back, and the edited
// values are what the saved project holds when it is opened again.

#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "core/base/zm_mime_data.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "core/elements/zm_core_screen_element_variable.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QElapsedTimer>

namespace {

using namespace zm_test;

class SheetScreenEditsTest : public FactoryTest
{
protected:
    // The value cell of the row key, at the top or in a group.
    static QModelIndex cell(ZMElementPropertiesWidget& sheet, const std::string& key)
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

// The entry text of the menu the view popped up last (its submenus searched too), triggered.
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
    for (QMenu* menu : view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        menu->deleteLater();
    return found;
}

// A rectangle's sheet shown on its events tab, over the editor's real undo stack.
struct EventsSheet
{
    explicit EventsSheet(ItemProject& project) : item(project.Add(200)), edited(*item)
    {
        sheet.SetCore(&project.Core());
        sheet.resize(500, 700);
        sheet.show();
        sheet.SetProperties(item->GetProperties(QFlags<GetPropertiesFlag>()));
        sheet.SetIHandler(item);
        wait(150);
        sheet.Tabs()->setCurrentIndex(2);
    }
    ~EventsSheet() { sheet.Reset(); }
    // The sheet remembers its expanded rows in a store of the test's own.
    zm_ide_test::SettingsStore store;
    ZMElementEventsTreeView* view() { return sheet.EventsView(); }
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
        wait(150);
        return found;
    }
    // A drag record of variable dropped through the sheet's own drag events at index.
    bool drop(const QModelIndex& index, ZMCoreBaseElement& variable)
    {
        ZMMimeData record;
        record.Element = &variable;
        record.Id = variable.GetID();
        record.ParentId = item->GetParentID();
        QMimeData data;
        data.setData(QLatin1String(zm_mime::kScreenVariable), record.ToBytes());
        const QPoint point = view()->viewport()->mapTo(&sheet, at(index));
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &dropped);
        return dropped.isAccepted();
    }

    ZMScreenBaseGraphicsItemElement* item;
    EditedItem edited;
    ZMElementPropertiesWidget sheet;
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

} // namespace
