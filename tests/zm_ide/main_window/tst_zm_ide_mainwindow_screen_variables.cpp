// The screen variables panel of a screen open in the real main window, headless, as the engineer
// reaches it: the strip beside the panel folds and unfolds it with a click, as Shift+V on the
// canvas does; selecting all on the canvas (Ctrl+A) or in the panel (Shift+A) leaves the other
// side unselected; editing a variable's row in the project tree (a double-click) shows the panel
// with that variable selected, whether the screen's tab was open or not; and the rows draw their
// direction picture in the development environment's colour settings, 32 high and 34 apart on
// the panel's background, following a change of them at once.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "tests/zm_ide/main_window/zm_screen_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editor_base/zm_variables_panel_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_item.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QGraphicsView>
#include <QPainter>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr long kOverviewId = 4;
const int kBoundMs = zm_test::Scaled(20000);
// The colour settings of a row's fill and of a selected row's fill.
constexpr std::size_t kRowFill = 103;
constexpr std::size_t kSelectedRowFill = 119;

// Variables saved with the project; a variable read back is read and written.
const char* const kSaved[] = {"Setpoint", "Alarm", "Mode"};
// The rows the colour test looks at: one of each direction, the first two added in the panel.
struct ScreenVariable
{
    const char* name;
    CZMDirection direction;
};
const ScreenVariable kVariables[] = {{"Inflow", tdIN}, {"Outflow", tdOUT}, {"Mode", tdINOUT}};

// The panel's record of a new variable of that direction.
QString variableRecord(const ScreenVariable& variable)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<record name=\"%1\" "
                          "dimension=\"4\" direction=\"%2\" init_v=\"0\"/>")
        .arg(QLatin1String(variable.name))
        .arg(int(variable.direction));
}

QStringList variablePath(const char* name)
{
    return {"Objects", "Pump station", "Screens", "Overview", QLatin1String(name)};
}

zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

// The share of pixels of shown that are near those of expected (both of one size).
double likeness(const QImage& shown, const QImage& expected)
{
    int alike = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            alike += near(shown.pixelColor(x, y), expected.pixelColor(x, y));
    return double(alike) / (expected.width() * expected.height());
}

} // namespace

class MainWindowScreenVariablesTest : public zm_ide_test::ScreenTabTest
{
    Q_OBJECT

private:
    // The fixture with three variables on "Overview", saved.
    bool writeProject()
    {
        ZMCore core;
        if (!core.ZMOpen(m_sProject, false, nullptr))
            return false;
        ZMCoreBaseElement* overview = ZMCoreIDContainer::instance()->Get(kOverviewId);
        int index = 0;
        for (const char* name : kSaved) {
            auto* variable = dynamic_cast<ZMCoreScreenElement_Variable*>(
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                    overview, ZMElementType::Screen_Variable, -1, QString()));
            if (!variable)
                return false;
            variable->SetName(QLatin1String(name));
            variable->GetSettings().setVariableName(QLatin1String(name));
            variable->GetSettings().setDimension(CZMDataDimension(4));
            overview->Insert(index++, variable);
        }
        const bool saved = core.ZMSave(ZMCore::kIDEVersion, m_sProject, false);
        core.ZMClose();
        ZMCoreIDContainer::releaseInstance();
        return saved;
    }

    ZMScreenEditorWidget* editor() const
    {
        ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(m_pScreen);
        return holder ? holder->findChild<ZMScreenEditorWidget*>() : nullptr;
    }
    ZMScreenDelimeterControlWidget* strip() const
    {
        return editor()->findChild<ZMScreenDelimeterControlWidget*>(
            QStringLiteral("widgetDelimeterControl"));
    }
    ZMScreenEditorVariablesWidget* panel() const { return editor()->VariablesPanel(); }
    ZMCoreScreenElement_Variable* variable(const char* name) const
    {
        for (ZMCoreScreenElement_Variable* v : panel()->variables())
            if (v->GetName() == QLatin1String(name))
                return v;
        return nullptr;
    }
    bool panelShown() const { return panel()->isVisible(); }

    // Double-clicks the variable's row in the project tree, as the engineer edits it.
    void doubleClickTreeRow(const char* name)
    {
        const QModelIndex index = zm_ide_test::rowAt(m_pTree->Model(), variablePath(name));
        QVERIFY(index.isValid());
        ZMTreeView* tree = m_pTree->TreeView();
        tree->scrollTo(index);
        QTRY_VERIFY_WITH_TIMEOUT(tree->visualRect(index).isValid(), kBoundMs);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Where the variable's row stands on the panel's view (it spans the panel's scene, which
    // may reach past the view's edges).
    QRect rowPlace(const char* name) const
    {
        ZMScreenEditorVariablesWidgetItem* row = panel()->rowOf(variable(name));
        if (!row)
            return QRect();
        return panel()->view()->mapFromScene(row->sceneBoundingRect()).boundingRect();
    }
    // The row as the view shows it; what lies outside the view is transparent.
    QImage shownRow(const char* name) const
    {
        const QRect place = rowPlace(name);
        return place.isNull() ? QImage()
                              : panel()->view()->viewport()->grab().toImage().copy(place);
    }
    // The colour the view shows near its right edge, on the middle of the variable's row.
    QColor rightEnd(const char* name) const
    {
        const QRect place = rowPlace(name);
        QWidget* viewport = panel()->view()->viewport();
        const int right = std::min(place.right(), viewport->width() - 1);
        return viewport->grab().toImage().pixelColor(right - 10, place.center().y());
    }

    // The colour the panel's view shows at a point of the variable's row (in the row's own
    // coordinates, which reach past the row below and right of it).
    QColor shownAt(const char* name, QPointF onRow) const
    {
        ZMScreenEditorVariablesWidgetItem* row = panel()->rowOf(variable(name));
        if (!row)
            return QColor();
        QGraphicsView* view = panel()->view();
        const QPoint at = view->mapFromScene(row->mapToScene(onRow));
        return view->viewport()->grab().toImage().pixelColor(at);
    }

    // The direction picture of a row as it should stand on the fill at (2, 2).
    static QImage expectedPicture(CZMDirection direction, QColor fill)
    {
        const QPixmap& picture = zm_variables_panel::DirectionPicture(direction);
        QImage image(picture.size(), QImage::Format_ARGB32);
        image.fill(fill);
        QPainter painter(&image);
        painter.drawPixmap(0, 0, picture);
        return image;
    }

private slots:
    void init()
    {
        makeProject();
        QVERIFY(writeProject());
    }

    void cleanup() { dropProject(); }

    void theStripAndShiftVFoldAndUnfoldThePanel()
    {
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        ZMScreenDelimeterControlWidget* divider = strip();
        QVERIFY(divider);
        QVERIFY(divider->isVisible());
        QVERIFY(!panelShown());
        QVERIFY(divider->isCollapsed());
        // The strip stands left of the panel, and the panel left of the canvas.
        QVERIFY(divider->mapTo(editor(), QPoint()).x() < canvas->mapTo(editor(), QPoint()).x());

        const QPoint middle = divider->rect().center();
        QTest::mouseClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
        QVERIFY(!divider->isCollapsed());
        QTRY_VERIFY_WITH_TIMEOUT(panel()->mapTo(editor(), QPoint()).x() + panel()->width() <=
                                     canvas->mapTo(editor(), QPoint()).x(),
                                 kBoundMs);
        QTest::mouseClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kBoundMs);
        QVERIFY(divider->isCollapsed());

        // Shift+V on the canvas toggles the panel too, and the strip follows it.
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_V, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
        QVERIFY(!divider->isCollapsed());
        QTest::mouseClick(divider, Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kBoundMs);
        QTest::keyClick(canvas, Qt::Key_V, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
        QTest::keyClick(canvas, Qt::Key_V, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), kBoundMs);
        QVERIFY(divider->isCollapsed());
    }

    void selectingAllOnOneSideLeavesTheOtherUnselected_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifier");
        QTest::addColumn<bool>("inPanel"); // all ends selected in the panel, not on the canvas
        QTest::newRow("Ctrl+A: the screen's items")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
        QTest::newRow("Shift+A: the screen's variables, the folded panel shown")
            << int(Qt::Key_A) << int(Qt::ShiftModifier) << true;
    }

    void selectingAllOnOneSideLeavesTheOtherUnselected()
    {
        QFETCH(int, key);
        QFETCH(int, modifier);
        QFETCH(bool, inPanel);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        m_pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
        // Something selected first on the side that is to end with nothing selected.
        if (inPanel) {
            canvas->setFocus();
            QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!canvas->scene()->selectedItems().isEmpty(), kBoundMs);
            QVERIFY(!panelShown());
        } else {
            QTest::mouseClick(strip(), Qt::LeftButton, Qt::NoModifier, strip()->rect().center());
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
            QGraphicsView* view = panel()->view();
            const QPoint onRow =
                view->mapFromScene(panel()->rowOf(variable("Alarm"))->mapToScene(QPointF(60, 16)));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
            QTRY_COMPARE_WITH_TIMEOUT(panel()->selectedVariables().size(), 1, kBoundMs);
        }

        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key(key), Qt::KeyboardModifiers(modifier));
        if (inPanel) {
            QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
            QVERIFY(!strip()->isCollapsed());
            QTRY_COMPARE_WITH_TIMEOUT(panel()->selectedVariables().size(),
                                      panel()->variables().size(), kBoundMs);
            QVERIFY(canvas->scene()->selectedItems().isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!canvas->scene()->selectedItems().isEmpty(), kBoundMs);
            QVERIFY(panel()->selectedVariables().isEmpty());
        }
    }

    void editingAVariableInTheTreeShowsItSelected_data()
    {
        QTest::addColumn<bool>("tabOpen");
        QTest::newRow("the screen's tab not open yet") << false;
        QTest::newRow("the screen's tab open, its panel folded") << true;
    }

    void editingAVariableInTheTreeShowsItSelected()
    {
        QFETCH(bool, tabOpen);
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        QTabWidget* tabs = m_pWindow->TabView()->TabWidget();
        if (!tabOpen) {
            m_pWindow->TabView()->OnCloseTab(m_pScreen);
            QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->TabView()->HolderOf(m_pScreen), kBoundMs);
        }
        doubleClickTreeRow("Alarm");
        QTRY_VERIFY_WITH_TIMEOUT(editor() && panelShown(), kBoundMs);
        QCOMPARE(tabs->currentWidget(), m_pWindow->TabView()->HolderOf(m_pScreen));
        QVERIFY(!strip()->isCollapsed());
        QList<ZMCoreScreenElement_Variable*> selected = panel()->selectedVariables();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first()->GetName(), QStringLiteral("Alarm"));

        // Another variable edited from the tree moves the selection to it, in the same tab.
        const int tabCount = tabs->count();
        doubleClickTreeRow("Mode");
        QTRY_VERIFY_WITH_TIMEOUT(panel()->selectedVariables().value(0) == variable("Mode"),
                                 kBoundMs);
        QCOMPARE(panel()->selectedVariables().size(), 1);
        QCOMPARE(tabs->count(), tabCount);
    }

    void rowsDrawTheirDirectionInTheEnvironmentsColours()
    {
        QGraphicsView* canvas = openScreen();
        QVERIFY(canvas);
        QTest::mouseClick(strip(), Qt::LeftButton, Qt::NoModifier, strip()->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), kBoundMs);
        for (const ScreenVariable& made : kVariables)
            if (made.direction != tdINOUT)
                editor()->OnAddVariable(variableRecord(made));
        panel()->SelectAll(false);

        // A fill and a background no palette has, so that a row taking the palette's cannot pass.
        const QColor fill(18, 154, 86);
        const QColor selectedFill(160, 40, 150);
        const QColor background(210, 120, 30);
        options().setColor(kRowFill, fill);
        options().setColor(kSelectedRowFill, selectedFill);
        options().SetVariablesPanelBackground(background);
        QVERIFY(QMetaObject::invokeMethod(m_pWindow.get(), "OnProgramPreferencesApply"));
        for (const ScreenVariable& shown : kVariables) {
            QTRY_VERIFY_WITH_TIMEOUT(near(rightEnd(shown.name), fill), kBoundMs);
            // The rows are 32 high and 34 apart: the panel's background shows below each.
            QVERIFY2(near(shownAt(shown.name, QPointF(20, 33)), background), shown.name);
            const QImage row = shownRow(shown.name);
            // Of the three direction pictures the row shows its own, at (2, 2).
            const QImage drawn = row.copy(QRect(QPoint(2, 2), QSize(28, 28)));
            double best = 0;
            CZMDirection shownDirection = tdBOTH;
            for (const ScreenVariable& other : kVariables) {
                const QImage expected = expectedPicture(other.direction, fill);
                const double alike =
                    likeness(drawn.copy(QRect(QPoint(), expected.size())), expected);
                if (alike > best) {
                    best = alike;
                    shownDirection = other.direction;
                }
            }
            QVERIFY2(shownDirection == shown.direction, shown.name);
            // Not the bare fill, which is alike to each picture's margin.
            QImage bare(expectedPicture(shown.direction, fill).size(), QImage::Format_ARGB32);
            bare.fill(fill);
            QVERIFY2(likeness(drawn.copy(bare.rect()), bare) < best,
                     qPrintable(QStringLiteral("%1: %2 alike to its picture")
                                    .arg(QLatin1String(shown.name))
                                    .arg(best)));
        }
        // Below the last row the panel shows its background too.
        QVERIFY(near(shownAt("Outflow", QPointF(20, 34 + 10)), background));
        // The three directions are three pictures.
        const QImage in = shownRow("Inflow").copy(2, 2, 28, 28);
        QVERIFY(in != shownRow("Outflow").copy(2, 2, 28, 28));
        QVERIFY(in != shownRow("Mode").copy(2, 2, 28, 28));

        // A row clicked takes the selected row's colour setting.
        ZMScreenEditorVariablesWidgetItem* alarm = panel()->rowOf(variable("Outflow"));
        QGraphicsView* view = panel()->view();
        const QPoint onRow = view->mapFromScene(alarm->mapToScene(QPointF(60, 16)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
        QTRY_VERIFY_WITH_TIMEOUT(alarm->isSelected(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(near(rightEnd("Outflow"), selectedFill), kBoundMs);
        QVERIFY(near(rightEnd("Inflow"), fill));
    }
};

QTEST_MAIN(MainWindowScreenVariablesTest)
#include "tst_zm_ide_mainwindow_screen_variables.moc"
