// A slider on a screen open in the real main window, headless, as the engineer builds it: the
// variable "Valve" dragged from the project tree onto the slider and bound to its
// "Slider | Current Value" makes a slider that only shows, since nothing passes its position on.
// The screen editor then draws a warning sign on it whose tool tip says why and what to do, in
// the words the export (F5) warns with; the sign is there again at the first paint after the saved
// project is opened, and goes, as the export's warning does, when a "Change Position" action
// passes the position to a variable or when the link is deleted on the Properties tab.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_arm_settings.h"
#include "kit/zm_wait_cursor.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items/zm_switches_graphics_items.h"
#include "tests/zm_ide/main_window/zm_screen_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QDragEnterEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

constexpr long kOverviewId = 4;
constexpr int kSliderKind = 2906;
constexpr char kSlider[] = "Level";
constexpr char kShownField[] = "Slider | Current Value";
const QStringList kActionRow{"Change Position", "Pass Value", "Connection"};
constexpr int kEventsTab = 2;
const int kBoundMs = zm_test::Scaled(20000);

const QString kReason = QStringLiteral(
    "shows \"Valve\" through \"Slider | Current Value\" but passes its position to nothing: the "
    "operator cannot set it at run time, since a slider writes only through a \"Pass Value\" "
    "action under \"Change Position\".");
const QString kRemedy = QStringLiteral(
    "add that action with the element to write on its Events tab, or show the value with an "
    "element that is not operated.");
const QString kSign = QStringLiteral("The slider \"Level\" ") + kReason +
                      QStringLiteral(" Select the slider and ") + kRemedy;
const QString kExportLine =
    QStringLiteral("WARNING: The slider \"Level\" on the screen \"Objects\" -> \"Pump station\" -> "
                   "\"Screens\" -> \"Overview\" ") +
    kReason + QStringLiteral(" Open the screen (double-click this line), select the slider and ") +
    kRemedy;

constexpr int kSwitchKind = 2901;
constexpr char kSwitch[] = "Pump switch";
const QString kSwitchReason = QStringLiteral(
    "shows \"Valve\" through \"Switch on\" but acts on nothing: the operator cannot change it at "
    "run time, since a switch changes the process only through the actions under \"Switch On\" "
    "and \"Switch Off\". Select the switch and add an action with the element to write on its "
    "Events tab, or show the value with an element that is not operated.");

// Whether a colour is the sign's amber: strong red, middle green, little blue.
bool amber(QColor c)
{
    return c.red() > 200 && c.green() > 140 && c.green() < 230 && c.blue() < 90;
}

} // namespace

class MainWindowSliderMarkTest : public zm_ide_test::ScreenTabTest
{
    Q_OBJECT

private:
    // The fixture with an unlinked slider on "Overview", saved as the project file.
    bool writeProject()
    {
        ZMCore core;
        if (!core.ZMOpen(m_sProject, false, nullptr))
            return false;
        ZMCoreBaseElement* overview = ZMCoreIDContainer::instance()->Get(kOverviewId);
        ZMScreenBaseGraphicsItemElement* slider =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                overview, ZMElementType::Screen_Graphics_Item, kSliderKind, QString(), {}, false,
                nullptr);
        if (!slider)
            return false;
        slider->SetName(QLatin1String(kSlider));
        slider->SetLeft(260);
        slider->SetTop(160);
        slider->SetWidth(320);
        slider->SetHeight(80);
        overview->Add(slider);
        ZMScreenBaseGraphicsItemElement* sw =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                overview, ZMElementType::Screen_Graphics_Item, kSwitchKind, QString(), {}, false,
                nullptr);
        if (!sw)
            return false;
        sw->SetName(QLatin1String(kSwitch));
        sw->SetLeft(260);
        sw->SetTop(300);
        sw->SetWidth(120);
        sw->SetHeight(50);
        overview->Add(sw);
        const bool saved = core.ZMSave(ZMCore::kIDEVersion, m_sProject, false);
        core.ZMClose();
        ZMCoreIDContainer::releaseInstance();
        return saved;
    }

    ZMCoreBaseElement* element(const QStringList& path) const
    {
        return m_pTree->Model()->Get(zm_ide_test::rowAt(m_pTree->Model(), path));
    }

    ZMSliderGraphicsItem* slider() const
    {
        for (int i = 0; i < m_pScreen->ChildrenCount(); ++i) {
            auto* child = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(i));
            if (child && child->GetName() == QLatin1String(kSlider))
                return dynamic_cast<ZMSliderGraphicsItem*>(child->GetGraphicsItem());
        }
        return nullptr;
    }

    ZMSwitch1GraphicsItem* pumpSwitch() const
    {
        for (int i = 0; i < m_pScreen->ChildrenCount(); ++i) {
            auto* child = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(i));
            if (child && child->GetName() == QLatin1String(kSwitch))
                return dynamic_cast<ZMSwitch1GraphicsItem*>(child->GetGraphicsItem());
        }
        return nullptr;
    }

    // The canvas point of a point of the slider's own.
    static QPoint onCanvas(QGraphicsView* canvas, const QGraphicsItem* item, QPointF local)
    {
        return canvas->mapFromScene(item->mapToScene(local));
    }

    // The colour the canvas shows inside the sign's triangle, beside its "!".
    static QColor signColour(QGraphicsView* canvas, const ZMSliderGraphicsItem* item)
    {
        const QRectF r = item->ReachMarkRect();
        const QPoint at = onCanvas(
            canvas, item, QPointF(r.center().x() - r.width() * 0.22, r.top() + r.height() * 0.78));
        return canvas->viewport()->grab().toImage().pixelColor(at);
    }

    // The tool tip the canvas shows with the pointer resting at point, as the window system
    // hands the canvas the move and then the tool-tip request.
    static QString toolTipAt(QGraphicsView* canvas, QPoint point)
    {
        // A tip fades out a while after it is hidden; the one asked for starts from none shown.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kBoundMs))
            return QStringLiteral("(an earlier tip stayed)");
        QWidget* viewport = canvas->viewport();
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QHelpEvent help(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The variable at path dragged from the tree and let go over the slider, as the window
    // system carries the tree's drag to the canvas; the drop menu's entry for field chosen.
    bool bindToSlider(QGraphicsView* canvas, const QStringList& path, const QString& field)
    {
        return bindTo(slider(), canvas, path, field);
    }
    template <class Item>
    bool bindTo(Item* item, QGraphicsView* canvas, const QStringList& path, const QString& field)
    {
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(m_pTree, element(path)));
        if (!item || !data)
            return false;
        QWidget* viewport = canvas->viewport();
        const QPoint point = onCanvas(canvas, item, item->boundingRect().center());
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QMenu* menu = item->dropMenu();
        if (!menu)
            return false;
        QAction* entry = nullptr;
        for (QMenu* fields : menu->findChildren<QMenu*>())
            for (QAction* action : fields->actions())
                if (action->text() == field)
                    entry = action;
        if (entry)
            entry->trigger();
        menu->close();
        return entry != nullptr;
    }

    // The slider pressed and let go on the canvas, away from its sign: the sheet shows it.
    bool selectSlider(QGraphicsView* canvas)
    {
        ZMSliderGraphicsItem* item = slider();
        const QPoint point = onCanvas(canvas, item, item->boundingRect().center());
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        return QTest::qWaitFor(
            [&] {
                return m_pWindow->Properties()->Handler() ==
                       static_cast<IZMPropertiesHandler*>(item->getHolder());
            },
            kBoundMs);
    }

    // The entry called title of the menu a view's row opens; the menus closed afterwards.
    static bool chooseFromRowMenu(ZMElementRowsTreeView* view, const QModelIndex& row,
                                  const QString& title)
    {
        view->OnCustomContextMenu(view->visualRect(row).center());
        QAction* entry = nullptr;
        for (QMenu* menu : view->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == title && !action->menu())
                    entry = action;
        if (entry)
            entry->trigger();
        for (QMenu* menu : view->findChildren<QMenu*>())
            menu->close();
        return entry != nullptr;
    }

    // The variable at path dragged from the tree onto the sheet's events row, as the window
    // system carries it; whether the drop was taken.
    bool dropOnEventsRow(const QStringList& path, const QStringList& row)
    {
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        ZMElementEventsTreeView* view = sheet->EventsView();
        const QModelIndex index = zm_ide_test::shownRowAt(view, row);
        const std::unique_ptr<QMimeData> data(zm_ide::TreeDragData(m_pTree, element(path)));
        if (!index.isValid() || !data)
            return false;
        const QPoint point = view->viewport()->mapTo(sheet, view->visualRect(index).center());
        QDragEnterEvent enter(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &move);
        QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &drop);
        return drop.isAccepted();
    }

    // What F5 says about the slider's element, or about the element of item.
    QStringList exportLines(ZMCoreBaseElement* of = nullptr)
    {
        ZMCoreBaseElement* holder = of ? of : slider()->getHolder();
        QStringList lines;
        ZMARMSettings arm;
        ZMExportChecks checks(
            arm, m_pDir->filePath(QStringLiteral("system.zmdic")),
            ZMExportChecks::Sink(
                [&lines](ZMExportMessageCategory, const QString& text) { lines << text; }));
        checks.Record(*holder);
        return lines;
    }

private slots:
    void init()
    {
        makeProject();
        QVERIFY(writeProject());
    }

    void cleanup()
    {
        QToolTip::hideText();
        dropProject();
    }

    void aSliderThatOnlyShowsIsMarkedUntilItsPositionReachesSomething_data()
    {
        QTest::addColumn<bool>("byAction");
        QTest::newRow("a Change Position action passes the position") << true;
        QTest::newRow("the link deleted on the Properties tab") << false;
    }

    void aSliderThatOnlyShowsIsMarkedUntilItsPositionReachesSomething()
    {
        QFETCH(bool, byAction);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        ZMSliderGraphicsItem* item = slider();
        QVERIFY(item);
        // Unlinked, it can be set: no sign, no warning.
        QVERIFY(!amber(signColour(canvas, item)));
        QVERIFY(item->ReachWarning().isEmpty());
        QPoint sign = onCanvas(canvas, item, item->ReachMarkRect().center());
        QCOMPARE(toolTipAt(canvas, sign), QString());
        QCOMPARE(exportLines(), QStringList());

        // The link comes with the sign, painted as the canvas repaints after the drop.
        QVERIFY(bindToSlider(canvas, {"Objects", "Pump station", "Variables", "Valve"},
                             QLatin1String(kShownField)));
        QTRY_COMPARE_WITH_TIMEOUT(item->ReachWarning(), kSign, kBoundMs);
        QVERIFY(amber(signColour(canvas, item)));
        QCOMPARE(toolTipAt(canvas, sign), kSign);
        // Elsewhere on the slider the pointer gets no such tip.
        QCOMPARE(toolTipAt(canvas, onCanvas(canvas, item, item->boundingRect().center())),
                 QString());
        QCOMPARE(exportLines(), QStringList{kExportLine});

        // Saved, and opened again: the first paint has the sign.
        QToolTip::hideText();
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_pWindow->Core()->IsModified());
        canvas = openScreen();
        QVERIFY(canvas);
        item = slider();
        QVERIFY(item);
        sign = onCanvas(canvas, item, item->ReachMarkRect().center());
        QTRY_COMPARE_WITH_TIMEOUT(item->ReachWarning(), kSign, kBoundMs);
        QVERIFY(amber(signColour(canvas, item)));
        QCOMPARE(toolTipAt(canvas, sign), kSign);
        QCOMPARE(exportLines(), QStringList{kExportLine});

        QVERIFY(selectSlider(canvas));
        ZMElementPropertiesWidget* sheet = m_pWindow->Properties();
        if (byAction) {
            sheet->Tabs()->setCurrentIndex(kEventsTab);
            ZMElementEventsTreeView* events = sheet->EventsView();
            QVERIFY(chooseFromRowMenu(events, zm_ide_test::shownRowAt(events, {"Change Position"}),
                                      "Pass Value"));
            QTRY_VERIFY_WITH_TIMEOUT(zm_ide_test::shownRowAt(events, kActionRow).isValid(),
                                     kBoundMs);
            // An action that names nothing passes the position to nothing either.
            QCOMPARE(item->ReachWarning(), kSign);
            QVERIFY(dropOnEventsRow({"Objects", "Pump station", "Variables", "Pump"}, kActionRow));
        } else {
            ZMElementPropertiesTreeView* rows = sheet->PropertiesView();
            const QModelIndex shown = zm_ide_test::shownRowAt(rows, {"Slider", "Current value"});
            QVERIFY(shown.isValid());
            QVERIFY(chooseFromRowMenu(rows, shown, "Delete Connection"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(item->ReachWarning().isEmpty(), kBoundMs);
        QVERIFY(!amber(signColour(canvas, item)));
        QCOMPARE(toolTipAt(canvas, sign), QString());
        QCOMPARE(exportLines(), QStringList());
    }

    // A switch bound the usual way, the variable "Valve" dragged onto it and "Switch on"
    // chosen, only shows: no action passes its state on. The editor marks it as the slider, its
    // sign's tip saying why and what to do, and F5 warns in the same words.
    void aSwitchBoundTheUsualWayIsMarkedAndWarned()
    {
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        ZMSwitch1GraphicsItem* item = pumpSwitch();
        QVERIFY(item);
        const QRectF mark = ZMReachMark::Rect(item->boundingRect());
        const QPoint sign = onCanvas(canvas, item, mark.center());
        QVERIFY(item->ReachWarning().isEmpty());
        QCOMPARE(exportLines(item->getHolder()), QStringList());

        QVERIFY(bindTo(item, canvas, {"Objects", "Pump station", "Variables", "Valve"},
                       QStringLiteral("Switch on")));
        const QString warning = QStringLiteral("The switch \"Pump switch\" ") + kSwitchReason;
        QTRY_COMPARE_WITH_TIMEOUT(item->ReachWarning(), warning, kBoundMs);
        const QPoint inSign = onCanvas(
            canvas, item,
            QPointF(mark.center().x() - mark.width() * 0.22, mark.top() + mark.height() * 0.78));
        QVERIFY(amber(canvas->viewport()->grab().toImage().pixelColor(inSign)));
        QCOMPARE(toolTipAt(canvas, sign), warning);
        QCOMPARE(exportLines(item->getHolder()),
                 QStringList{QStringLiteral("WARNING: The switch \"Pump switch\" on the screen "
                                            "\"Objects\" -> \"Pump station\" -> \"Screens\" -> "
                                            "\"Overview\" ") +
                             kSwitchReason +
                             QStringLiteral(" Open the screen (double-click this line).")});
    }
};

QTEST_MAIN(MainWindowSliderMarkTest)
#include "tst_zm_ide_mainwindow_slider_mark.moc"
