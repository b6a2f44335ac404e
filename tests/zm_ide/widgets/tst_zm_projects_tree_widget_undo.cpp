// A deletion in the project tree taken back and made again with the keys, in a main window with
// the tree's panel (two views sharing one history), the property sheet and the screen's editor
// over a copy of the pump station: a variable used by a button's "Pass Value" action is deleted
// after the question that names the use, Ctrl+Z in the tree brings it back bound to the action
// again (the saved project is the one saved before the deletion), and Ctrl+Y deletes it again.
// The keys reach only the history of the widget with the focus: Ctrl+Z in the tree never takes
// back a screen edit, nor Ctrl+Z on the canvas a deletion. The export names every action and
// every link that names nothing, and leads to where it is mended.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_arm_settings.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include <QDragEnterEvent>
#include <QGraphicsItem>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QtTest>

#include <memory>

namespace {

const QString kEvent = QStringLiteral("Pressing the Mouse");
const QStringList kConnection{kEvent, "Pass Value", "Connection"};
constexpr long kPump = 7;
constexpr long kValve = 8;
const int kBoundMs = zm_test::Scaled(20000);

ZMCoreBaseElement* registered(long id)
{
    return ZMCoreIDContainer::instance()->Find(id);
}

QList<LinkRecord> linksOf(ZMCoreBaseElement* element)
{
    auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    return end ? end->GetLinks().GetLinkRecords() : QList<LinkRecord>();
}

} // namespace

class ProjectsTreeWidgetUndoTest : public QObject
{
    Q_OBJECT

private:
    QList<ZMProjectsTreeWidget*> views() const { return m_pPanel->TreeWidgets(); }
    QModelIndex row(ZMProjectsTreeWidget* view, const QString& name)
    {
        return zm_ide_test::findRow(view->Model(), name);
    }
    ZMCoreBaseElement* element(const QString& name)
    {
        ZMProjectsTreeWidget* view = views().first();
        return view->Model()->Get(row(view, name));
    }
    // The events tab's row path names from the top, expanded and fetched; invalid when missing.
    QModelIndex sheetRow(const QStringList& path)
    {
        ZMElementEventsModel* model = m_pSheet->EventsModel();
        ZMElementEventsTreeView* view = m_pSheet->EventsView();
        QModelIndex parent;
        for (const QString& title : path) {
            if (parent.isValid() && model->canFetchMore(parent))
                model->fetchMore(parent);
            view->expand(parent);
            QModelIndex found;
            for (int r = 0; r < model->rowCount(parent); ++r)
                if (model->index(r, 0, parent).data().toString() == title)
                    found = model->index(r, 0, parent);
            if (!found.isValid())
                return found;
            parent = found;
        }
        view->scrollTo(parent);
        return parent;
    }
    // The button's sheet on its events tab with the menu's entry chosen under the event; the
    // action's row is titled row (the entry's text when empty).
    bool addAction(const QString& entryText, QString action = QString())
    {
        if (action.isEmpty())
            action = entryText;
        m_pButton->ShowProperties(m_pButton->PropertiesFlags());
        m_pSheet->Tabs()->setCurrentIndex(2);
        ZMElementEventsTreeView* view = m_pSheet->EventsView();
        const QModelIndex press = sheetRow({kEvent});
        if (!press.isValid())
            return false;
        view->OnCustomContextMenu(view->visualRect(press).center());
        QAction* entry = nullptr;
        for (QMenu* menu : view->findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->text() == entryText && !a->menu())
                    entry = a;
        if (entry)
            entry->trigger();
        for (QMenu* menu : view->findChildren<QMenu*>())
            menu->deleteLater();
        return entry && QTest::qWaitFor(
                            [&] {
                                return sheetRow({kEvent, action}).isValid();
                            },
                            kBoundMs);
    }
    // The tree's drag of name let go over the sheet's events row path, as the window system
    // hands it over; whether the drop was taken.
    bool dropOnSheet(const QString& name, const QStringList& path)
    {
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(views().first(), element(name)));
        ZMElementEventsTreeView* view = m_pSheet->EventsView();
        const QPoint point =
            view->viewport()->mapTo(m_pSheet, view->visualRect(sheetRow(path)).center());
        QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &move);
        QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &drop);
        return drop.isAccepted();
    }
    QList<LinkRecord> connectionLinks()
    {
        m_pButton->ShowProperties(m_pButton->PropertiesFlags());
        ZMElementEventsModelItem* row = m_pSheet->EventsModel()->GetRow(sheetRow(kConnection));
        return row ? row->GetLink()->GetLinkRecords() : QList<LinkRecord>();
    }
    // "Delete" of the element's row in the view's context menu, the question answered Yes.
    QString deleteInTree(ZMProjectsTreeWidget* view, const QString& name)
    {
        const QModelIndex index = row(view, name);
        view->TreeView()->scrollTo(index);
        std::unique_ptr<QMenu> menu(
            view->BuildContextMenu(view->TreeView()->visualRect(index).center()));
        QAction* entry = nullptr;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text() == QLatin1String("Delete"))
                entry = a;
        if (!entry)
            return QString();
        auto question = zm_ide_test::answerNextBox(QMessageBox::Yes);
        entry->trigger();
        return question->text;
    }
    // A key with the focus in widget, given as a click would give it.
    void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        m_pWindow->activateWindow();
        widget->setFocus();
        QVERIFY(QTest::qWaitFor([widget] { return widget->hasFocus(); }, kBoundMs));
        QTest::keyClick(widget, key, modifiers);
        QCoreApplication::processEvents();
    }
    QByteArray saved()
    {
        const QString file = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
        if (!m_pCore->ZMSave(ZMCore::kIDEVersion, file, false))
            return QByteArray();
        QList<QByteArray> lines = zm_ide_test::projectXml(file).split('\n');
        // Every save writes its time.
        for (QByteArray& line : lines)
            if (line.contains("date_of_"))
                line.clear();
        return lines.join('\n');
    }
    QStringList exportLines(std::initializer_list<ZMCoreBaseElement*> elements)
    {
        QStringList lines;
        ZMARMSettings arm;
        ZMExportChecks checks(
            arm, m_Dir.filePath(QStringLiteral("system.zmdic")),
            ZMExportChecks::Sink(
                [&lines](ZMExportMessageCategory, const QString& text) { lines << text; }));
        for (ZMCoreBaseElement* e : elements)
            checks.Record(*e);
        return lines;
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    QMainWindow* m_pWindow = nullptr;
    ZMProjectsTreeSplitWidget* m_pPanel = nullptr;
    ZMElementPropertiesWidget* m_pSheet = nullptr;
    ZMScreenBaseGraphicsItemElement* m_pButton = nullptr;
    ZMScreenGraphicElementsContainerWidget* m_pPalette = nullptr;
    ZMScreenEditorWidget* m_pEditor = nullptr;

private slots:
    void init()
    {
        qRegisterMetaType<Qt::KeyboardModifiers>();
        m_pPalette = new ZMScreenGraphicElementsContainerWidget();
        m_pPalette->Init(false);
        ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pWidget = m_pPalette;
        zm_ide::RegisterScreenEditors();
        m_pCore = new ZMCore;
        QVERIFY2(
            m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false, nullptr),
            qPrintable(m_pCore->GetLastSError()));
        auto* overview = dynamic_cast<ZMCoreScreenElement*>(registered(4));
        QVERIFY(overview);
        m_pButton = ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            overview, ZMElementType::Screen_Graphics_Item, 300, QString(), {}, false, nullptr);
        QVERIFY(m_pButton);
        m_pButton->SetName(QStringLiteral("Start pumps"));
        overview->Add(m_pButton);
        bool existed = false;
        m_pEditor = dynamic_cast<ZMScreenEditorWidget*>(overview->GetEditor(nullptr, &existed));
        QVERIFY(m_pEditor);
        m_pEditor->SetCore(m_pCore);
        m_pEditor->SetOwner(overview);

        m_pWindow = new QMainWindow;
        auto* split = new QSplitter(m_pWindow);
        m_pPanel = new ZMProjectsTreeSplitWidget(split);
        m_pSheet = new ZMElementPropertiesWidget(split);
        split->addWidget(m_pEditor);
        m_pEditor->show();
        m_pWindow->setCentralWidget(split);
        m_pWindow->resize(1400, 800);
        m_pSheet->SetCore(m_pCore);
        ZMCoreIDEServices::instance()->SetPropertiesWidget(m_pSheet);
        m_pPanel->SetCore(m_pCore);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
        m_pEditor->Init(QVariant());
        m_pPalette->SetOwner(overview, m_pCore);
        QCOMPARE(views().size(), 2);
        for (ZMProjectsTreeWidget* view : views())
            view->TreeView()->expandAll();
    }

    void cleanup()
    {
        m_pSheet->Reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        m_pPanel->SetCore(nullptr);
        m_pEditor->ReleaseAll();
        m_pEditor->DestroyEditor();
        delete m_pWindow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZMScreenGraphicElementsContainerWidgetContainer::releaseInstance();
        delete m_pPalette;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    // The variable of a "Pass Value" action deleted in one view and brought back by Ctrl+Z in
    // the other: the element, its place, its link and the action's "Connection" are as before,
    // and so is the saved project; Ctrl+Y deletes it again, Ctrl+Z brings it back again.
    void aDeletedVariableComesBackBoundToItsUse()
    {
        QVERIFY(addAction(QStringLiteral("Pass Value")));
        QVERIFY(dropOnSheet(QStringLiteral("Pump"), kConnection));
        QCOMPARE(connectionLinks().size(), 1);
        QCOMPARE(connectionLinks().first().external_id, kPump);
        ZMCoreBaseElement* pump = registered(kPump);
        ZMCoreBaseElement* variables = pump->GetParent();
        const int place = variables->IndexOf(pump);
        const QList<LinkRecord> pumpLinks = linksOf(pump);
        QCOMPARE(pumpLinks.size(), 1);
        const QByteArray before = saved();
        QVERIFY(!before.isEmpty());
        QVERIFY(exportLines({m_pButton, pump}).isEmpty());

        const QString question = deleteInTree(views().first(), QStringLiteral("Pump"));
        QVERIFY2(question.contains(QLatin1String("\"Pump\" is linked to the element \"Start "
                                                 "pumps\"")),
                 qPrintable(question));
        QVERIFY(!registered(kPump));
        QVERIFY(!row(views().last(), QStringLiteral("Pump")).isValid());
        QVERIFY(connectionLinks().isEmpty());
        QCOMPARE(exportLines({m_pButton}),
                 QStringList{QStringLiteral(
                     "WARNING: The element \"Start pumps\" on the screen \"Objects\" -> "
                     "\"Pump station\" -> \"Screens\" -> \"Overview\" has a \"Pass Value\" "
                     "action under \"Pressing the Mouse\" without a variable: no value is "
                     "passed. Open the screen (double-click this line), select the element and "
                     "drag the variable from the project tree onto the action's \"Connection\" "
                     "row on its Events tab.")});

        for (int round = 0; round < 2; ++round) {
            press(views().last()->TreeView(), Qt::Key_Z);
            QCOMPARE(registered(kPump), pump);
            QCOMPARE(variables->IndexOf(pump), place);
            QVERIFY(row(views().first(), QStringLiteral("Pump")).isValid());
            QCOMPARE(linksOf(pump), pumpLinks);
            QCOMPARE(connectionLinks().size(), 1);
            QCOMPARE(connectionLinks().first().external_id, kPump);
            QCOMPARE(saved(), before);
            QVERIFY(exportLines({m_pButton, pump}).isEmpty());
            QVERIFY(!views().first()->DeletionHistory().CanUndo());

            press(views().first()->TreeView(), Qt::Key_Y);
            QVERIFY(!registered(kPump));
            QVERIFY(connectionLinks().isEmpty());
        }
        press(views().first()->TreeView(), Qt::Key_Z);
        QCOMPARE(saved(), before);
    }

    // Ctrl+Z in the tree takes back only the tree's own deletions, never an edit of the screen
    // on the canvas beside it; Ctrl+Z on the canvas takes back only the screen's own steps.
    void theKeysReachOnlyTheHistoryOfTheWidgetWithTheFocus()
    {
        // The button moved one step right with the arrow key on the canvas: the screen's step.
        ZMScreenEditorWidgetUndoRedo* screen = m_pEditor->UndoRedo();
        QWidget* canvas = m_pEditor->Canvas()->getView();
        m_pButton->GetGraphicsItem()->setSelected(true);
        const long left = m_pButton->GetLeft();
        press(canvas, Qt::Key_Right, Qt::NoModifier);
        QCOMPARE(m_pButton->GetLeft(), left + 1);
        QCOMPARE(screen->undoCount(), 1);
        const QByteArray moved = saved();

        // Ctrl+Z in the tree, which has nothing to take back, leaves the screen's step alone.
        press(views().first()->TreeView(), Qt::Key_Z);
        QCOMPARE(screen->undoCount(), 1);
        QCOMPARE(m_pButton->GetLeft(), left + 1);
        QCOMPARE(saved(), moved);

        // With a deletion in the tree, Ctrl+Z on the canvas takes back the move only, and Ctrl+Z
        // in the tree the deletion only.
        deleteInTree(views().first(), QStringLiteral("Valve"));
        QVERIFY(!registered(kValve));
        press(canvas, Qt::Key_Z);
        QCOMPARE(m_pButton->GetLeft(), left);
        QVERIFY(!registered(kValve));
        press(views().last()->TreeView(), Qt::Key_Z);
        QVERIFY(registered(kValve));
        QCOMPARE(m_pButton->GetLeft(), left);
        QCOMPARE(screen->redoCount(), 1);
    }

    // Every action kind that acts on an element is named while it has none, or names one that
    // has gone; so is every link whose far element is not in the project, where it is mended.
    void theExportNamesEveryActionAndLinkThatNamesNothing()
    {
        const QString screen =
            QStringLiteral("\"Objects\" -> \"Pump station\" -> \"Screens\" -> \"Overview\"");
        const QString line = QStringLiteral(
            "WARNING: The element \"Start pumps\" on the screen %1 has %2 action under "
            "\"Pressing the Mouse\" without %3: %4. Open the screen (double-click this line), "
            "select the element and drag %5 from the project tree onto the action's \"%6\" row "
            "on its Events tab.");
        const struct
        {
            const char* entry;
            const char* action;
            const char* named;
            const char* missing;
            const char* effect;
            const char* dragged;
            const char* row;
        } actions[] = {
            {"Pass Value", "Pass Value", "a \"Pass Value\"", "a variable", "no value is passed",
             "the variable", "Connection"},
            {"Call Program", "Call program", "a \"Call program\"", "a program",
             "no program is called", "the program", "Program"},
            {"Open Screen", "Open Screen", "an \"Open Screen\"", "a screen",
             "a click opens nothing", "the screen", "Screen"},
            {"Close Screen", "Close Screen", "a \"Close Screen\"", "a screen",
             "no screen is closed", "the screen", "Screen"},
            {"Screen Layer", "Screen Layer", "a \"Screen Layer\"", "a screen",
             "no layer is switched", "the screen", "Screen"},
        };
        QStringList expected;
        for (const auto& a : actions) {
            QVERIFY2(addAction(QLatin1String(a.entry), QLatin1String(a.action)), a.entry);
            expected << line.arg(screen, QLatin1String(a.named), QLatin1String(a.missing),
                                 QLatin1String(a.effect), QLatin1String(a.dragged),
                                 QLatin1String(a.row));
        }
        QCOMPARE(exportLines({m_pButton}), expected);

        // A link whose far element is gone, at a variable and at a screen element's property,
        // as a project file may hold it.
        LinkRecord record;
        record.self_id = kPump;
        record.external_id = 4242;
        record.link_type = ZMLinkType::property;
        record.subname = QStringLiteral("Value");
        auto* pump = dynamic_cast<IZMCoreElementLinksInterface*>(registered(kPump));
        QVERIFY(pump);
        pump->GetLinks().GetLinkRecords() << record;
        QCOMPARE(exportLines({registered(kPump)}),
                 QStringList{QStringLiteral(
                     "WARNING: \"Objects\" -> \"Pump station\" -> \"Variables\" -> \"Pump\" has "
                     "the link of \"Value\" to the element with the id 4242, which is not in the "
                     "project: it carries no value. Delete it with \"Delete connections\" on "
                     "\"Pump\" in the project tree.")});
        m_pButton->ShowProperties(m_pButton->PropertiesFlags());
        ZMElementPropertiesModelItem* linkable = nullptr;
        for (const auto& group : m_pSheet->Rows())
            for (const auto& child : group->Children())
                if (!linkable && child->IsLinkable())
                    linkable = child.data();
        QVERIFY(linkable);
        ZMLinkBase* field = m_pButton->GetLink(linkable->GetLinkGUID());
        QVERIFY(field);
        record.self_id = m_pButton->GetID();
        record.external_id = 4243;
        record.subname = linkable->GetSubName();
        field->GetLinkRecords() << record;
        const QStringList lines = exportLines({m_pButton});
        QCOMPARE(lines.size(), expected.size() + 1);
        QCOMPARE(lines.first(),
                 QStringLiteral("WARNING: The element \"Start pumps\" on the screen %1 has the "
                                "link of \"%2\" to the element with the id 4243, which is not in "
                                "the project: it carries no value. Open the screen "
                                "(double-click this line), select the element and delete the "
                                "link on its Properties tab or drag the element it is meant for "
                                "onto the row.")
                     .arg(screen, linkable->GetSubName()));
    }
};

QTEST_MAIN(ProjectsTreeWidgetUndoTest)
#include "tst_zm_projects_tree_widget_undo.moc"
