// Mouse events go through the window system's path (QWindow), so that a drag started by them is
// the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The manual's chapter "Trends and archives" in the development environment's real main window,
// step by step as the chapter gives them, on an X server of its own as a made-up user
// (zm_e2e_fresh_account.h). First the state the first project's chapter leaves, made as that
// chapter makes it: a project from "Empty project" whose administrator has a password, a
// variable and a sine generator added through the tree's menus and linked by a drag between the
// panes. Then the chapter: the start screen opened by a double-click, the palette's "Charts" >
// "Chart" dragged onto it, the variable dragged from the tree onto the chart and "Curves" >
// "Curve 1" chosen under "Associate "Level" with"; F5. The saved project holds the curve's link;
// the runtime project file F5 writes is the runtime half's input (tst_e2e_trends_rtm).

#include "zm_ide/main_window/mainwindow.h"

#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/e2e/zm_e2e_trends.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using T = ZMElementType;
using ChartElement = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;
using zm_e2e::firstOfType;
using zm_e2e::outputDir;

} // namespace

class TrendsIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    ZMCore& core() const { return *m_pWindow->Core(); }

    QTemporaryDir m_Dir;
    QString m_sProjectFile;
    ZMCoreBaseElement* m_pVariable = nullptr;
    ChartElement* m_pChart = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(outputDir()));
        QFile::remove(outputDir() + QLatin1Char('/') + zm_e2e::trends::kRuntimeFile);
        m_sProjectFile = m_Dir.filePath(QStringLiteral("first.zm_scada_prj"));
        openEmptyProject(m_sProjectFile, 1100, 800);
    }

    void cleanupTestCase() { exitWithoutSaving(); }

    // Before the chapter: the first project's password, variable and generator, linked.
    void theFirstProjectsVariableFollowsASine()
    {
        openPage(firstOfType(core().GetCoreElements(), T::Default_User));
        QVERIFY(typeIntoField(QStringLiteral("lePassword"), QLatin1String(zm_e2e::kPassword)));
        m_pVariable = addThroughTheMenu(firstOfType(core().GetCoreElements(), T::Channels),
                                        {QStringLiteral("Variable")});
        QVERIFY(m_pVariable);
        rename(m_pVariable, QLatin1String(zm_e2e::kVariable));
        ZMCoreBaseElement* generators =
            addThroughTheMenu(firstOfType(core().GetCoreElements(), T::Sources_Destinations),
                              {QStringLiteral("Generators")});
        QVERIFY(generators);
        ZMCoreBaseElement* group = addThroughTheMenu(generators, {QStringLiteral("Group")});
        QVERIFY(group);
        ZMCoreBaseElement* sine = addThroughTheMenu(group, {QStringLiteral("Sine")});
        QVERIFY(sine);
        const QList<ZMProjectsTreeWidget*> trees = panes();
        for (ZMProjectsTreeWidget* tree : trees)
            tree->TreeView()->expandAll();
        drag(inWindow(trees[0]->TreeView()->viewport(), rowOf(trees[0], m_pVariable)),
             inWindow(trees[1]->TreeView()->viewport(), rowOf(trees[1], sine)));
        auto* variable = dynamic_cast<IZMCoreElementLinksInterface*>(m_pVariable);
        QVERIFY(variable);
        QTRY_COMPARE(variable->GetLinks().GetLinkRecords().size(), 1);
    }

    // Step 1: the start screen opened, the palette's "Charts" > "Chart" dragged onto it.
    void aChartFromThePaletteOnTheStartScreen()
    {
        auto* screen =
            dynamic_cast<ZMCoreScreenElement*>(firstOfType(core().GetCoreElements(), T::Screen));
        QVERIFY(screen);
        openPage(screen);
        ZMScreenEditorGraphicsView* view = nullptr;
        QTRY_VERIFY((view = screenView()) != nullptr);
        QDockWidget* dock = m_pWindow->GraphicElementsDock();
        QTRY_VERIFY(dock->isVisible());
        QTreeWidget* palette = dock->findChild<ZMScreenGraphicElementsContainerTreeWidget*>();
        QVERIFY(palette);
        const QPoint entry = paletteRow(palette, QStringLiteral("Charts"), QStringLiteral("Chart"));
        QVERIFY(palette->viewport()->rect().contains(entry));
        // Dropped a little up and left of the middle, so that much of the chart is in view.
        const QPoint onScreen = view->viewport()->rect().center();
        const int before = screen->GetChildren().size();
        drag(inWindow(palette->viewport(), entry), inWindow(view->viewport(), onScreen));
        QTRY_COMPARE(screen->GetChildren().size(), before + 1);
        m_pChart = dynamic_cast<ChartElement*>(screen->GetChildren().last().data());
        QVERIFY(m_pChart);
        screenshot("trends_01_chart");
    }

    // Step 2: the variable dragged onto the chart, "Curves" > "Curve 1" chosen.
    void theVariableDroppedOnTheChartIsItsFirstCurve()
    {
        QVERIFY(m_pChart && m_pVariable);
        ZMScreenEditorGraphicsView* view = screenView();
        QVERIFY(view);
        const QPointF centre(m_pChart->GetLeft() + m_pChart->GetWidth() / 4,
                             m_pChart->GetTop() + m_pChart->GetHeight() / 2);
        ZMProjectsTreeWidget* tree = panes().first();
        drag(inWindow(tree->TreeView()->viewport(), rowOf(tree, m_pVariable)),
             inWindow(view->viewport(), view->mapFromScene(centre)));
        QVERIFY(choose({QStringLiteral("Associate \"%1\" with").arg(zm_e2e::kVariable),
                        QStringLiteral("Curves"), QStringLiteral("Curve 1")}));
        const ZMCurveSettings& curve =
            *m_pChart->GetSettings().GetCurvesContainer()->GetCurvesSettings().first();
        QTRY_COMPARE(curve.getLink()->GetLinkRecords().size(), 1);
        const LinkRecord bound = curve.getLink()->GetLinkRecords().first();
        QCOMPARE(bound.external_id, m_pVariable->GetID());
        QCOMPARE(bound.direction, tdIN);
        QCOMPARE(bound.subname, QString("Curve 1 | Value"));
        screenshot("trends_02_curve");
    }

    // Step 3: F5 saves (answered yes) and exports.
    void f5ExportsTheProjectWithTheChart()
    {
        auto save = zm_ide_test::answerNextBox(QMessageBox::Yes);
        const ExportSeen exported = pressF5("trends_03_f5");
        QVERIFY(save->shown);
        QVERIFY(!exported.shown.isEmpty());
        QVERIFY2(exported.shown.last() == QLatin1String("The export completed successfully - OK."),
                 qPrintable(exported.shown.join('\n')));
        const QString file = m_Dir.filePath(QStringLiteral("first/Workstation/first.rtm"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(QFile::copy(file, outputDir() + QLatin1Char('/') + zm_e2e::trends::kRuntimeFile));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    TrendsIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_trends_ide.moc"
