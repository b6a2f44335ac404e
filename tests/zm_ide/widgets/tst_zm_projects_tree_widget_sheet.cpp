// The project tree with the property sheet beside it in one main window, as the engineer meets
// them: a row pressed in the tree shows in the sheet at the release, so a press that starts a
// drag leaves the sheet on the screen element the drag is meant for; a screen dragged from the
// tree onto the element's "Open Screen" > "Screen" row links the two; every drop that links
// nothing says why in the status bar, as does an action's value offered to an element that only
// gives values; and the export warns about an "Open Screen" action that has no screen until one
// is dropped there.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_events_holder.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_arm_settings.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QDragEnterEvent>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QStringList kScreenRow{"Pressing the Mouse", "Open Screen", "Screen"};
const QStringList kTitleRow{"Pressing the Mouse", "Open Screen", "Title"};
const QStringList kPassedRow{"Pressing the Mouse", "Pass Value", "Connection"};

// Counts the focus frames drawn with it.
class FrameCounter : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect)
            ++frames;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable int frames = 0;
};

} // namespace

class ProjectsTreeWidgetSheetTest : public QObject
{
    Q_OBJECT

private:
    QModelIndex row(const QString& name) { return zm_ide_test::findRow(m_pTree->Model(), name); }
    QPoint pointOf(const QString& name)
    {
        m_pTree->TreeView()->scrollTo(row(name));
        return m_pTree->TreeView()->visualRect(row(name)).center();
    }
    ZMCoreBaseElement* element(const QString& name) { return m_pTree->Model()->Get(row(name)); }
    ZMCoreBaseElement* shown() const
    {
        return dynamic_cast<ZMCoreBaseElement*>(m_pSheet->Handler());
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
            for (int r = 0; r < model->rowCount(parent); ++r) {
                if (model->index(r, 0, parent).data().toString() == title)
                    found = model->index(r, 0, parent);
            }
            if (!found.isValid())
                return found;
            parent = found;
        }
        view->scrollTo(parent);
        return parent;
    }
    // The point of the events tab's row path in the sheet's own coordinates.
    QPoint sheetPoint(const QStringList& path)
    {
        ZMElementEventsTreeView* view = m_pSheet->EventsView();
        return view->viewport()->mapTo(m_pSheet, view->visualRect(sheetRow(path)).center());
    }
    // The item's sheet on its events tab, with the action under "Pressing the Mouse" added
    // through the event's menu as the engineer adds it, once its row (path) shows.
    void showItemWith(const QString& action, const QStringList& path)
    {
        m_pItem->ShowProperties(m_pItem->PropertiesFlags());
        m_pSheet->Tabs()->setCurrentIndex(2);
        ZMElementEventsTreeView* view = m_pSheet->EventsView();
        const QModelIndex press = sheetRow({"Pressing the Mouse"});
        QVERIFY(press.isValid());
        view->OnCustomContextMenu(view->visualRect(press).center());
        QAction* entry = nullptr;
        for (QMenu* menu : view->findChildren<QMenu*>()) {
            for (QAction* candidate : menu->actions()) {
                if (candidate->text() == action && !candidate->menu())
                    entry = candidate;
            }
        }
        QVERIFY(entry);
        entry->trigger();
        for (QMenu* menu : view->findChildren<QMenu*>())
            menu->close();
        QTRY_VERIFY_WITH_TIMEOUT(sheetRow(path).isValid(), zm_test::Scaled(10000));
    }
    void showItemWithOpenScreen() { showItemWith(QStringLiteral("Open Screen"), kScreenRow); }
    // Beside the fixture's variables, a Modbus driver's input register In and output register
    // Out, shown in the tree.
    void addRegisters()
    {
        const auto add = [](ZMCoreBaseElement* parent, ZMElementType type, const QString& name) {
            ZMCoreBaseElement* added =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
            added->SetName(name);
            parent->Add(added);
            return added;
        };
        ZMCoreBaseElement* drivers =
            add(element(QStringLiteral("Pump station")), ZMElementType::Sources_Destinations,
                QStringLiteral("Drivers"));
        ZMCoreBaseElement* plc = add(drivers, ZMElementType::Modbus, QStringLiteral("Plc"));
        for (const auto& [name, direction] : {std::pair{"In", 0}, std::pair{"Out", 1}}) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                add(plc, ZMElementType::Modbus_Register, QLatin1String(name)));
            reg->GetSettings().setDirection(direction);
        }
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
    }
    static int linkCount(ZMCoreBaseElement* element)
    {
        return dynamic_cast<IZMCoreElementLinksInterface*>(element)
            ->GetLinks()
            .GetLinkRecords()
            .size();
    }
    // What the window system hands the sheet while the tree's drag moves over point and is let
    // go there; whether the drop was taken.
    bool dropOnSheet(const QMimeData* data, const QPoint& point)
    {
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSheet, &drop);
        return drop.isAccepted();
    }
    bool dropOnSheet(const QString& dragged, const QStringList& path)
    {
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(m_pTree, element(dragged)));
        return data && dropOnSheet(data.get(), sheetPoint(path));
    }
    QList<LinkRecord> screenRowLinks()
    {
        ZMElementEventsModelItem* screen = m_pSheet->EventsModel()->GetRow(sheetRow(kScreenRow));
        return screen ? screen->GetLink()->GetLinkRecords() : QList<LinkRecord>();
    }
    QStringList exportLines()
    {
        QStringList lines;
        ZMARMSettings arm;
        ZMExportChecks checks(
            arm, m_Dir.filePath(QStringLiteral("system.zmdic")),
            ZMExportChecks::Sink(
                [&lines](ZMExportMessageCategory, const QString& text) { lines << text; }));
        checks.Record(*m_pItem);
        return lines;
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    QMainWindow* m_pWindow = nullptr;
    ZMProjectsTreeWidget* m_pTree = nullptr;
    ZMElementPropertiesWidget* m_pSheet = nullptr;
    ZMScreenBaseGraphicsItemElement* m_pItem = nullptr;
    ZMScreenGraphicElementsContainerWidget* m_pPalette = nullptr;
    ZMScreenEditorWidget* m_pEditor = nullptr;

private slots:
    void init()
    {
        qRegisterMetaType<Qt::KeyboardModifiers>();
        // The palette names the screen elements; the editor shows them.
        m_pPalette = new ZMScreenGraphicElementsContainerWidget();
        m_pPalette->Init(false);
        ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pWidget = m_pPalette;
        zm_ide::RegisterScreenEditors();
        m_pCore = new ZMCore;
        QVERIFY2(
            m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false, nullptr),
            qPrintable(m_pCore->GetLastSError()));
        // The screen the element's action opens, beside the one the element lies on.
        ZMCoreBaseElement* screens = ZMCoreIDContainer::instance()->Get(3);
        ZMCoreBaseElement* plant = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            screens, ZMElementType::Screen, 1, QString());
        plant->SetName(QStringLiteral("Plant"));
        screens->Add(plant);
        // A rectangle on "Overview", shown in the screen's editor as the engineer edits it.
        auto* overview = dynamic_cast<ZMCoreScreenElement*>(ZMCoreIDContainer::instance()->Get(4));
        QVERIFY(overview);
        m_pItem = ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            overview, ZMElementType::Screen_Graphics_Item, 200, QString(), {}, false, nullptr);
        QVERIFY(m_pItem);
        m_pItem->SetName(QStringLiteral("Start pumps"));
        overview->Add(m_pItem);
        QVERIFY(dynamic_cast<IZMEventsHolder*>(m_pItem));
        bool existed = false;
        m_pEditor = dynamic_cast<ZMScreenEditorWidget*>(overview->GetEditor(nullptr, &existed));
        QVERIFY(m_pEditor);
        m_pEditor->SetCore(m_pCore);
        m_pEditor->SetOwner(overview);
        m_pEditor->resize(800, 600);
        m_pEditor->show();
        m_pEditor->Init(QVariant());
        m_pPalette->SetOwner(overview, m_pCore);

        m_pWindow = new QMainWindow;
        auto* split = new QSplitter(m_pWindow);
        m_pTree = new ZMProjectsTreeWidget(split);
        m_pSheet = new ZMElementPropertiesWidget(split);
        m_pWindow->setCentralWidget(split);
        m_pWindow->statusBar();
        m_pWindow->resize(1000, 800);
        m_pSheet->SetCore(m_pCore);
        ZMCoreIDEServices::instance()->SetPropertiesWidget(m_pSheet);
        m_pTree->SetCore(m_pCore);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
        m_pTree->TreeView()->expandAll();
    }

    void cleanup()
    {
        m_pSheet->Reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        delete m_pWindow;
        m_pEditor->ReleaseAll();
        m_pEditor->DestroyEditor();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ZMScreenGraphicElementsContainerWidgetContainer::releaseInstance();
        delete m_pPalette;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    // A click shows the pressed row at the release; a press that turns into a drag leaves the
    // sheet on the element shown before, whose "Open Screen" > "Screen" row then takes the
    // screen let go over it.
    void aScreenDraggedFromTheTreeBecomesTheTargetOfOpenScreen()
    {
        QWidget* viewport = m_pTree->TreeView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("Valve"));
        QVERIFY(shown() != element("Valve"));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("Valve"));
        QCOMPARE(shown(), element("Valve"));

        showItemWithOpenScreen();
        QCOMPARE(shown(), m_pItem);
        QVERIFY(screenRowLinks().isEmpty());
        ZMCoreBaseElement* plant = element("Plant");
        // The drag the main window starts, carried by the window system to the sheet's row.
        bool dropped = false;
        ZMCoreBaseElement* shownAtTheDrag = nullptr;
        connect(m_pTree, &ZMProjectsTreeWidget::onWantDropElement, this,
                [&](QWidget* sender, ZMCoreBaseElement* dragged) {
                    shownAtTheDrag = shown();
                    const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(sender, dragged));
                    dropped = dropOnSheet(data.get(), sheetPoint(kScreenRow));
                });
        const QPoint press = pointOf("Plant");
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
        for (int step = 1; step <= 10 && !shownAtTheDrag; ++step) {
            const QPoint at = press + QPoint(4 * step, 0);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QCOMPARE(shownAtTheDrag, m_pItem);
        QVERIFY(dropped);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 0));
        QCOMPARE(shown(), m_pItem);
        const QList<LinkRecord> links = screenRowLinks();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().external_id, plant->GetID());
        auto* far = dynamic_cast<IZMCoreElementLinksInterface*>(plant);
        QCOMPARE(far->GetLinks().GetLinkRecords().size(), 1);
        QCOMPARE(far->GetLinks().GetLinkRecords().first().external_id, m_pItem->GetID());
        QVERIFY(m_pSheet->EventsView()->DropRefusal().isEmpty());
        QVERIFY(m_pCore->IsModified());
    }

    // Each drop that links nothing tells why in the status bar, and the row keeps what it had.
    void aDropThatLinksNothingSaysWhy_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QString>("why");
        const QString screenRow = "Drop the screen on the \"Screen\" row of an \"Open Screen\", "
                                  "\"Close Screen\" or \"Screen Layer\" action on the Events tab.";
        QTest::newRow("a screen on the title") << "Plant" << kTitleRow << screenRow;
        QTest::newRow("a screen on the event")
            << "Plant" << QStringList{"Pressing the Mouse"} << screenRow;
        QTest::newRow("a variable on the title")
            << "Valve" << kTitleRow
            << "Drop it on a row with a link strip: this row takes no link.";
        QTest::newRow("the same screen again")
            << "Plant" << kScreenRow << "\"Plant\" is linked to this row already.";
    }

    void aDropThatLinksNothingSaysWhy()
    {
        QFETCH(QString, dragged);
        QFETCH(QStringList, target);
        QFETCH(QString, why);
        showItemWithOpenScreen();
        const bool again = target == kScreenRow;
        if (again)
            QVERIFY(dropOnSheet("Plant", kScreenRow));
        const QList<LinkRecord> before = screenRowLinks();
        m_pWindow->statusBar()->clearMessage();
        QCOMPARE(dropOnSheet(dragged, target), again);
        QCOMPARE(m_pWindow->statusBar()->currentMessage(), why);
        QCOMPARE(m_pSheet->EventsView()->DropRefusal(), why);
        QCOMPARE(screenRowLinks(), before);
    }

    // An action that passes a value gives it to the element linked to its "Connection" row:
    // an element that only gives values (an input tag) never takes it, so the link is refused
    // both ways the engineer makes it, the tag dropped on the row and the row dragged onto the
    // tag in the tree, and the status bar says why; an output tag takes it and is linked.
    void anActionPassesItsValueOnlyToAnElementThatTakesIt_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("linked");
        QTest::newRow("input tag") << "In" << false;
        QTest::newRow("output tag") << "Out" << true;
    }

    void anActionPassesItsValueOnlyToAnElementThatTakesIt()
    {
        QFETCH(QString, tag);
        QFETCH(bool, linked);
        addRegisters();
        showItemWith(QStringLiteral("Pass Value"), kPassedRow);
        QStatusBar* bar = m_pWindow->statusBar();
        const QString onRow = QStringLiteral("\"%1\" only gives values (the runtime makes them), "
                                             "so the value this action passes would never reach "
                                             "it: drop a variable or an output tag here, which "
                                             "takes it.")
                                  .arg(tag);
        bar->clearMessage();
        QCOMPARE(dropOnSheet(tag, kPassedRow), linked);
        QCOMPARE(linkCount(element(tag)), linked ? 1 : 0);
        QCOMPARE(bar->currentMessage(), linked ? QString() : onRow);
        if (linked)
            return;

        // The row dragged out of the sheet, as the sheet starts its drag, let go over the tag.
        ZMElementEventsModelItem* row = m_pSheet->EventsModel()->GetRow(sheetRow(kPassedRow));
        QVERIFY(row);
        const ZMMimeData record(m_pSheet, row, long(m_pItem->GetParentID()), long(m_pItem->GetID()),
                                row->GetSubName(), ZMLinkType::event_link, row->GetDirection(),
                                row->GetDimension(), QString(), row->GetEventAction(), nullptr);
        QMimeData data;
        data.setData(zm_mime::kScreenElementEvent, record.ToBytes());
        const QPoint at =
            m_pTree->mapFromGlobal(m_pTree->TreeView()->viewport()->mapToGlobal(pointOf(tag)));
        bar->clearMessage();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree, &move);
        QVERIFY(!move.isAccepted());
        QCOMPARE(bar->currentMessage(),
                 QStringLiteral("\"%1\" only gives values (the runtime makes them), so the value "
                                "the dragged action passes would never reach it: drop it on a "
                                "variable or an output tag, which takes it.")
                     .arg(tag));
        QCOMPARE(linkCount(element(tag)), 0);
        QVERIFY(row->GetLink()->GetLinkRecords().isEmpty());
    }

    // A screen's sheet shown by a click on its editor's free space, while the tree still has
    // another screen selected: ticking "Set As Start" there makes that screen the only start
    // screen, not the tree's.
    void setAsStartOnASheetShownByTheEditorTakesThatScreen()
    {
        auto* overview = dynamic_cast<ZMCoreScreenElement*>(element("Overview"));
        auto* plant = dynamic_cast<ZMCoreScreenElement*>(element("Plant"));
        QVERIFY(overview && plant);
        overview->GetSettings().setSetAsStart(false);
        plant->GetSettings().setSetAsStart(true);
        QTest::mouseClick(m_pTree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pointOf("Plant"));
        QTRY_COMPARE(shown(), static_cast<ZMCoreBaseElement*>(plant));
        QGraphicsView* canvas = nullptr;
        for (QGraphicsView* view : m_pEditor->findChildren<QGraphicsView*>())
            if (view->isVisible() && view->scene())
                canvas = canvas ? canvas : view;
        QVERIFY(canvas);
        const QPoint free(canvas->viewport()->width() - 20, canvas->viewport()->height() - 20);
        QVERIFY(canvas->itemAt(free) == nullptr);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, free);
        QTRY_COMPARE(shown(), static_cast<ZMCoreBaseElement*>(overview));

        ZMElementPropertiesModel* model = m_pSheet->PropertiesModel();
        QModelIndex start;
        std::function<void(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int r = 0; r < model->rowCount(parent) && !start.isValid(); ++r) {
                const QModelIndex row = model->index(r, 1, parent);
                if (model->Row(row)->GetName() == "set_as_start")
                    start = row;
                find(model->index(r, 0, parent));
            }
        };
        find(QModelIndex());
        QVERIFY(start.isValid());
        QVERIFY(model->setData(start, tr("Yes"), Qt::EditRole));
        QVERIFY(overview->GetSettings().getSetAsStart());
        QVERIFY(!plant->GetSettings().getSetAsStart());
    }

    // F5 warns about the action while it opens nothing, and leads to the element's screen.
    // After a click, a drag or a double-click the current row shows its selection and no frame
    // around its name: such a frame looked like the box a new name is typed into, and the keys
    // typed then renamed nothing. Only F2 opens that box.
    void theCurrentRowShowsNoFrameThatLooksLikeARenameBox()
    {
        QTreeView* view = m_pTree->TreeView();
        QWidget* viewport = view->viewport();
        FrameCounter style;
        view->setStyle(&style);
        QApplication::setActiveWindow(m_pWindow);
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow));
        view->setFocus(Qt::OtherFocusReason);
        const auto framesDrawn = [&] {
            style.frames = 0;
            viewport->grab();
            return style.frames;
        };
        const QString valve = element("Valve")->GetName();
        QSignalSpy drags(m_pTree, &ZMProjectsTreeWidget::onWantDropElement);
        const std::function<void()> gestures[] = {
            [&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("Valve")); },
            [&] {
                // "Pump" dragged as a hand drags it and let go over "Valve".
                QPoint at = pointOf("Pump");
                QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
                for (int step = 0; step < 8; ++step) {
                    at += QPoint(1, 3);
                    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton,
                                     Qt::NoModifier);
                    QApplication::sendEvent(viewport, &move);
                }
                QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("Valve"));
            },
            [&] { QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, pointOf("Valve")); },
        };
        for (const auto& gesture : gestures) {
            gesture();
            QVERIFY(view->hasFocus());
            QVERIFY(view->currentIndex().isValid());
            QCOMPARE(framesDrawn(), 0);
            QTest::keyClicks(view, QStringLiteral("Tank"));
            QVERIFY(!viewport->findChild<QLineEdit*>());
            QCOMPARE(element("Valve")->GetName(), valve);
        }
        QCOMPARE(drags.count(), 1);
        view->setStyle(nullptr);
    }

    void theExportWarnsAboutAnOpenScreenWithoutAScreen()
    {
        showItemWithOpenScreen();
        QCOMPARE(exportLines(),
                 QStringList{QStringLiteral(
                     "WARNING: The element \"Start pumps\" on the screen \"Objects\" -> "
                     "\"Pump station\" -> \"Screens\" -> \"Overview\" has an \"Open "
                     "Screen\" action under \"Pressing the Mouse\" without a screen: a "
                     "click opens nothing. Open the screen (double-click this line), "
                     "select the element and drag the screen from the project tree "
                     "onto the action's \"Screen\" row on its Events tab.")});
        QVERIFY(dropOnSheet("Plant", kScreenRow));
        QCOMPARE(exportLines(), QStringList());
    }
};

QTEST_MAIN(ProjectsTreeWidgetSheetTest)
#include "tst_zm_projects_tree_widget_sheet.moc"
