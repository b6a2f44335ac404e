// The demo project of the main job, headless: written by the demo program's library, opened in
// the runtime's real main window, started, its screen's items made by the runtime's item factory;
// after some cycles the value texts follow the generators and the rectangle's colour follows the
// sine (grabbed from the screen widget); a run repaints an item only when what it shows changed;
// stop and close are clean, and 100 start and stop cycles neither hang nor leave objects behind.
//
// The stage stamps run fast (kTimeLapse), so the generators' periods of 10 and 20 seconds pass
// in a few cycles; a start waits for the run's first whole cycle, not for a fixed time.

#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items/zm_building_graphics_items_rtm.h"
#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_devices_graphics_items_rtm.h"
#include "screens/graphics_items/zm_electrical_graphics_items_rtm.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_gauges_graphics_items_rtm.h"
#include "screens/graphics_items/zm_lines_graphics_items_rtm.h"
#include "screens/graphics_items/zm_pipes_graphics_items_rtm.h"
#include "screens/graphics_items/zm_resources_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items/zm_text_graphics_items_rtm.h"
#include "screens/graphics_items/zm_ventilation_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QGraphicsView>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// How much faster than the wall clock the stage stamps run: each 200 ms cycle steps the
// generators 1.6 s on, so the sine's period takes about six cycles and the saw's twelve, and the
// sampled phases drift from period to period (a whole number of cycles per period would show the
// same few values for ever).
constexpr qint64 kTimeLapse = 8;

// A wait for a state the generators pass through once a period, looked at one moment at a time
// (seenAtOneMoment): a look takes two cycles, and the moments it takes fall where the lapse and
// the cycles' pace put them.
const int kPhaseWaitMs = zm_test::Scaled(60000);

// The lapse clock's start, and the time it stands at while paused (-1 while it runs).
std::atomic<qint64> g_lapseStart{0};
std::atomic<qint64> g_pausedAt{-1};

qint64 lapsedNow()
{
    const qint64 start = g_lapseStart;
    return start + kTimeLapse * (QDateTime::currentMSecsSinceEpoch() - start);
}

// From now on, kTimeLapse times as fast as the wall clock, but for pauses. It never falls behind
// the wall clock, from which the generators take the time of their start, and never goes back.
void runTheClockFast()
{
    g_lapseStart = QDateTime::currentMSecsSinceEpoch();
    g_pausedAt = -1;
    ZMCoreDateTimeKeeper::SetClock([] {
        const qint64 paused = g_pausedAt;
        if (paused < 0)
            return lapsedNow();
        return std::max(paused, QDateTime::currentMSecsSinceEpoch());
    });
}

} // namespace

// Set on an item, counts its paints and those that drew exactly what its paint before drew.
class PaintAudit : public QGraphicsEffect
{
public:
    int paints = 0;
    int unchanged = 0;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        const QImage image = drawn.toImage();
        ++paints;
        unchanged += image == m_Last;
        m_Last = image;
        painter->drawPixmap(offset, drawn);
    }

private:
    QImage m_Last;
};

class DemoProjectTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theDemoOpensWithItsScreenBuiltFromTheRuntimeItems();
    void theDemoFileIsReadableByEveryUserAndWritableByNone();
    void runningTheValueTextsAndTheRectangleFollowTheGenerators();
    void runningTheRingAndTheButtonFollowTheSine();
    void runningThePumpAndTheTankFollowTheGenerators();
    void runningThePipesAndTheBuildingFollowTheGenerators();
    void runningTheSwitchesAndSlidersFollowTheGenerators();
    void runningTheElectricalSymbolsFollowTheSine();
    void runningTheSymbolAndResourcesFollowTheGenerators();
    void runningTheVentilationElementsFollowTheSine();
    void theStopPutsTheResourcesSettingsBack();
    void aRunRepaintsAnItemOnlyWhenWhatItShowsChanged();
    void itsPictureValuesAndLabelsShowWhole();
    void stopAndCloseAreClean();
    void aHundredStartsAndStopsNeitherHangNorLeaveObjects();

private:
    void openDemo();
    void startAndWaitForCycles();
    void stop();
    ZMCoreBaseElement* find(const QString& name) const;
    ZMScreenEditorScreenWidget* screenWidget() const;
    double variable(const char* name) const;
    QColor rectangleColour() const;
    QColor grabbedAt(QPointF scenePoint) const;
    bool seenAtOneMoment(const std::function<bool()>& condition);
    QString turnsBetween(const std::function<QColor()>& colourNow, const QColor& one,
                         const QColor& other);

    // The whole cycles of the current run.
    std::shared_ptr<std::atomic<int>> m_pCycles;

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
};

void DemoProjectTest::init()
{
    runTheClockFast();
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    m_pWindow = std::make_unique<MainWindow>();
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
    // The generators' plug-in is the real one of the program directory.
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    m_pWindow->resize(900, 700);
    m_pWindow->show();
}

void DemoProjectTest::cleanup()
{
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
    ZMCoreDateTimeKeeper::SetClock({});
}

void DemoProjectTest::openDemo()
{
    const QString path = m_pDir->filePath(QStringLiteral("zm_demo.rtm"));
    QString error;
    QVERIFY2(zm_demo::WriteDemoProject(path, &error), qPrintable(error));
    m_pWindow->DoProjectOpen(path);
    QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
}

void DemoProjectTest::startAndWaitForCycles()
{
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
    ZMMainThread* thread = m_pWindow->MainThread();
    QVERIFY(thread);
    // A whole cycle of this run: its last stage, after the drivers, variables and screens. The
    // workstation's count of cycles would still show the run before until this one's cycles begin.
    auto cycles = std::make_shared<std::atomic<int>>(0);
    m_pCycles = cycles;
    connect(
        thread, &ZMMainThread::send, thread,
        [cycles](ZMMainThreadStage stage) {
            if (stage == ZMStageStatistics)
                ++*cycles;
        },
        Qt::DirectConnection);
    QVERIFY(QTest::qWaitFor([&] { return *cycles >= 1; }, zm_test::Scaled(5000)));
}

// Waits until condition holds at one moment of the generators. For each look the clock is paused
// and two whole cycles pass, so that the variables and every item show that one moment however
// long a grab of the screen takes on a loaded machine; then the clock runs on.
bool DemoProjectTest::seenAtOneMoment(const std::function<bool()>& condition)
{
    const auto atOneMoment = [&] {
        g_pausedAt = lapsedNow();
        const int from = *m_pCycles;
        const bool settled =
            QTest::qWaitFor([&] { return *m_pCycles >= from + 2; }, zm_test::Scaled(10000));
        const bool holds = settled && condition();
        g_pausedAt = -1;
        return holds;
    };
    return QTest::qWaitFor(atOneMoment, kPhaseWaitMs);
}

// Empty once colourNow() shows one of the two colours and then the other, each seen at one
// moment of the generators; otherwise what it showed.
QString DemoProjectTest::turnsBetween(const std::function<QColor()>& colourNow, const QColor& one,
                                      const QColor& other)
{
    QColor seen;
    if (!seenAtOneMoment([&] {
            seen = colourNow();
            return seen == one || seen == other;
        }))
        return QStringLiteral("showed %1, neither %2 nor %3")
            .arg(seen.name(), one.name(), other.name());
    const QColor next = seen == one ? other : one;
    if (!seenAtOneMoment([&] {
            seen = colourNow();
            return seen == next;
        }))
        return QStringLiteral("stayed %1, never %2").arg(seen.name(), next.name());
    return QString();
}

void DemoProjectTest::stop()
{
    m_pWindow->DoStartStop();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    QVERIFY(!m_pWindow->MainThread());
}

ZMCoreBaseElement* DemoProjectTest::find(const QString& name) const
{
    return zm_test::CoreElementNamed(m_pWindow->Core(), name);
}

ZMScreenEditorScreenWidget* DemoProjectTest::screenWidget() const
{
    ZMMainWidget* area = m_pWindow->MainWidget();
    return area && area->CurrentScreen() ? area->GetScreen(area->CurrentScreen()) : nullptr;
}

double DemoProjectTest::variable(const char* name) const
{
    auto* element = dynamic_cast<ZMCoreDatableElement*>(find(QLatin1String(name)));
    if (!element)
        return std::nan("");
    CZMData value;
    element->getData(value, true);
    return zm_values::ToNumber(value);
}

// The rectangle's colour at its centre in the grabbed screen widget.
QColor DemoProjectTest::rectangleColour() const
{
    ZMScreenEditorScreenWidget* widget = screenWidget();
    if (!widget)
        return QColor();
    const QImage image = widget->grab().toImage();
    QGraphicsView* view = widget->getView();
    const QPoint inView = view->mapFromScene(QPointF(20 + 145, 170 + 60));
    const QPoint inWidget = view->viewport()->mapTo(widget, inView);
    return image.pixelColor(inWidget * image.devicePixelRatio());
}

QColor DemoProjectTest::grabbedAt(QPointF scenePoint) const
{
    ZMScreenEditorScreenWidget* widget = screenWidget();
    if (!widget)
        return QColor();
    const QImage image = widget->grab().toImage();
    QGraphicsView* view = widget->getView();
    const QPoint inWidget = view->viewport()->mapTo(widget, view->mapFromScene(scenePoint));
    return image.pixelColor(inWidget * image.devicePixelRatio());
}

// The demo that scripts/run starts is the program's own file: the build writes it as one user,
// and every other user who starts the main job runs it (it holds no password).
void DemoProjectTest::theDemoFileIsReadableByEveryUserAndWritableByNone()
{
    const QString path = m_pDir->filePath(QStringLiteral("zm_demo.rtm"));
    QString error;
    QVERIFY2(zm_demo::WriteDemoProject(path, &error), qPrintable(error));
    const QFileDevice::Permissions mode = QFileInfo(path).permissions();
    QVERIFY(mode.testFlag(QFileDevice::ReadOther));
    QVERIFY(mode.testFlag(QFileDevice::ReadGroup));
    QVERIFY(!mode.testFlag(QFileDevice::WriteOther) && !mode.testFlag(QFileDevice::WriteGroup));
}

void DemoProjectTest::theDemoOpensWithItsScreenBuiltFromTheRuntimeItems()
{
    openDemo();
    ZMScreenEditorScreenWidget* widget = screenWidget();
    QVERIFY(widget);
    QCOMPARE(widget->getElement()->GetName(), QLatin1String(zm_demo::kScreenName));
    const auto item = [this](const char* name) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? element->GetGraphicsItem() : nullptr;
    };
    QVERIFY(dynamic_cast<ZMTextsHeadingAndValueGraphicsItem*>(item(zm_demo::kSineValueItem)));
    QVERIFY(dynamic_cast<ZMTextsHeadingAndValueGraphicsItem*>(item(zm_demo::kSawValueItem)));
    QVERIFY(dynamic_cast<ZMRectangleGraphicsItem*>(item(zm_demo::kRectangleItem)));
    QVERIFY(dynamic_cast<ZMHorizontalLineGraphicsItem*>(item(zm_demo::kLineItem)));
    QVERIFY(dynamic_cast<ZMTextsDateAndTimeGraphicsItem*>(item("Clock")));
    QVERIFY(dynamic_cast<ZMTextCurrentUserGraphicsItem*>(item("User")));
    QVERIFY(dynamic_cast<ZMHeading1GraphicsItem*>(item("Heading")));
    QVERIFY(dynamic_cast<ZMRingScaleGraphicsItem*>(item(zm_demo::kRingScaleItem)));
    QVERIFY(dynamic_cast<ZMPushButtonGraphicsItem*>(item(zm_demo::kPushButtonItem)));
    QVERIFY(dynamic_cast<ZMAnalogGaugeGraphicsItem*>(item(zm_demo::kAnalogGaugeItem)));
    QVERIFY(dynamic_cast<ZMLinearAnalogGaugeGraphicsItem*>(item(zm_demo::kLinearGaugeItem)));
    QVERIFY(
        dynamic_cast<ZMCustomizableButtonGraphicsItem*>(item(zm_demo::kCustomizableButtonItem)));
    QVERIFY(dynamic_cast<ZMCustomizableButtonSVGGraphicsItem*>(
        item(zm_demo::kCustomizableSvgButtonItem)));
    // Before the start the rectangle's colour, which the sine sets, was never read: its stored
    // grey is drawn in the not-current look, never as a current colour.
    auto* rectangle = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
        find(QLatin1String(zm_demo::kRectangleItem)));
    QVERIFY(zm_test::LookOf(rectangle).unreliable && zm_test::LookOf(rectangle).neverDelivered);
    QVERIFY(rectangleColour() != QColor(192, 192, 192));
    // The heading, which takes no value, keeps its look.
    QVERIFY(!zm_test::LookOf(
                 dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QStringLiteral("Heading"))))
                 .unreliable);
}

void DemoProjectTest::runningTheValueTextsAndTheRectangleFollowTheGenerators()
{
    openDemo();
    startAndWaitForCycles();
    // The generators feed the variables.
    QTRY_VERIFY(variable(zm_demo::kSineVariable) != 0.0);
    QTRY_VERIFY(variable(zm_demo::kSawVariable) != 0.0);
    const double saw = variable(zm_demo::kSawVariable);
    QTRY_VERIFY(variable(zm_demo::kSawVariable) != saw);
    // The value texts show the variables' values.
    const auto shown = [this](const char* item) {
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                find(QLatin1String(item)));
        const auto lock = element->SettingsReadLock();
        return element->GetSettings().Value();
    };
    QTRY_VERIFY(shown(zm_demo::kSineValueItem) != 0.0);
    QTRY_VERIFY(std::abs(shown(zm_demo::kSineValueItem) - variable(zm_demo::kSineVariable)) < 1.5);
    QTRY_VERIFY(std::abs(shown(zm_demo::kSawValueItem) - variable(zm_demo::kSawVariable)) < 2);

    // The line is shown while the saw is above 50.
    auto* line =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMLinesSettings_HorizontallLine>*>(
            find(QLatin1String(zm_demo::kLineItem)));
    QVERIFY(line);
    const auto lineShown = [line] {
        const auto lock = line->SettingsReadLock();
        return line->GetSettings().Visibility();
    };
    QTRY_COMPARE(lineShown(), variable(zm_demo::kSawVariable) > 50);

    // The rectangle is green while the sine is above 5, red otherwise, and turns with it.
    const QColor green(0, 192, 0), red(224, 0, 0);
    const QString turned = turnsBetween([&] { return rectangleColour(); }, green, red);
    QVERIFY2(turned.isEmpty(), qPrintable(turned));
    QVERIFY(rectangleColour() == green || rectangleColour() == red);
    stop();
}

void DemoProjectTest::runningTheRingAndTheButtonFollowTheSine()
{
    openDemo();
    startAndWaitForCycles();
    auto* ring =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMInstrumentationSettings_RingScale>*>(
            find(QLatin1String(zm_demo::kRingScaleItem)));
    QVERIFY(ring);
    const auto ringValue = [ring] {
        const auto lock = ring->SettingsReadLock();
        return ring->GetSettings().GetCurrentValue();
    };
    QTRY_VERIFY(ringValue() != 0.0);
    QTRY_VERIFY(std::abs(ringValue() - variable(zm_demo::kSineVariable)) < 1.5);

    // The ring (160 square at (20, 380), its band about 68 from the centre) is blue at three
    // o'clock once the sine passes a quarter of its range, and grey there below it.
    const QPointF threeOClock(100 + 68, 460);
    QVERIFY(seenAtOneMoment(
        [&] { return ringValue() > 3.5 && grabbedAt(threeOClock) == QColor(0, 0, 200); }));
    QVERIFY(seenAtOneMoment(
        [&] { return ringValue() < 1.5 && grabbedAt(threeOClock) == QColor(220, 220, 220); }));

    // The dial's value follows the saw.
    auto* dial =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMInstrumentationSettings_AnalogGauge>*>(
            find(QLatin1String(zm_demo::kAnalogGaugeItem)));
    QVERIFY(dial);
    const auto dialValue = [dial] {
        const auto lock = dial->SettingsReadLock();
        return dial->GetSettings().GetCurrentValue();
    };
    QTRY_VERIFY(std::abs(dialValue() - variable(zm_demo::kSawVariable)) < 2 && dialValue() != 0);
    auto* bar = dynamic_cast<
        ZMScreenSettingsGraphicsItemElement<ZMInstrumentationSettings_LinearAnalogGauge>*>(
        find(QLatin1String(zm_demo::kLinearGaugeItem)));
    QVERIFY(bar);
    const auto barValue = [bar] {
        const auto lock = bar->SettingsReadLock();
        return bar->GetSettings().GetCurrentValue();
    };
    QTRY_VERIFY(std::abs(barValue() - variable(zm_demo::kSawVariable)) < 2 && barValue() != 0);

    // The two-state button is down while the sine is above 5.
    auto* button =
        dynamic_cast<ZMPushButtonGraphicsItem*>(dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
                                                    find(QLatin1String(zm_demo::kPushButtonItem)))
                                                    ->GetGraphicsItem());
    QVERIFY(button);
    QVERIFY(
        seenAtOneMoment([&] { return button->isDown() && variable(zm_demo::kSineVariable) > 5; }));
    QVERIFY(
        seenAtOneMoment([&] { return !button->isDown() && variable(zm_demo::kSineVariable) < 5; }));

    // The customizable button is down while the saw is above 50.
    auto* customizable = dynamic_cast<ZMCustomizableButtonGraphicsItem*>(
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            find(QLatin1String(zm_demo::kCustomizableButtonItem)))
            ->GetGraphicsItem());
    QVERIFY(customizable);
    QVERIFY(seenAtOneMoment(
        [&] { return customizable->isDown() && variable(zm_demo::kSawVariable) > 50; }));
    QVERIFY(seenAtOneMoment(
        [&] { return !customizable->isDown() && variable(zm_demo::kSawVariable) < 50; }));
    stop();
}

void DemoProjectTest::runningThePumpAndTheTankFollowTheGenerators()
{
    openDemo();
    const auto item = [this](const char* name) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? element->GetGraphicsItem() : nullptr;
    };
    QVERIFY(dynamic_cast<ZMPumpGraphicsItem*>(item(zm_demo::kPumpItem)));
    QVERIFY(dynamic_cast<ZMCapacitiesTankGraphicsItem*>(item(zm_demo::kTankItem)));
    QVERIFY(dynamic_cast<ZMVentilatorGraphicsItem*>(item(zm_demo::kFanItem)));
    QVERIFY(
        dynamic_cast<ZMValveIsCustomizableGraphicsItem*>(item(zm_demo::kCustomizableValveItem)));
    QVERIFY(
        dynamic_cast<ZMDeviceIsCustomizableGraphicsItem*>(item(zm_demo::kCustomizableDeviceItem)));
    startAndWaitForCycles();

    // The pump's left half is green while the sine is above 5, red otherwise, and turns with it.
    const QColor green(0, 192, 0), red(224, 0, 0);
    const QPointF pumpLeft(20 + 20, 560 + 50);
    const QString turned = turnsBetween([&] { return grabbedAt(pumpLeft); }, green, red);
    QVERIFY2(turned.isEmpty(), qPrintable(turned));

    // The tank's transparency is the saw's value, cycle by cycle.
    auto* tank = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMCapacitiesSettings_Tank>*>(
        find(QLatin1String(zm_demo::kTankItem)));
    QVERIFY(tank);
    const auto transparency = [tank] {
        const auto lock = tank->SettingsReadLock();
        return tank->GetSettings().Transparency();
    };
    QTRY_VERIFY(std::abs(transparency() - variable(zm_demo::kSawVariable)) < 3);
    const int seen = transparency();
    QTRY_VERIFY(transparency() != seen);

    // The customizable device is green while the saw is above 50, red below.
    const QPointF deviceBody(522, 660);
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSawVariable) > 55 && grabbedAt(deviceBody) == green; }));
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSawVariable) < 45 && grabbedAt(deviceBody) == red; }));
    stop();
}

void DemoProjectTest::runningThePipesAndTheBuildingFollowTheGenerators()
{
    openDemo();
    const auto item = [this](const char* name) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? element->GetGraphicsItem() : nullptr;
    };
    QVERIFY(dynamic_cast<ZMVerticalPipeGraphicsItem*>(item(zm_demo::kVerticalPipeItem)));
    QVERIFY(dynamic_cast<ZMHorizontalPipeGraphicsItem*>(item(zm_demo::kHorizontalPipeItem)));
    QVERIFY(dynamic_cast<ZMCornerPipeGraphicsItem*>(item(zm_demo::kCornerPipeItem)));
    QVERIFY(dynamic_cast<ZMWallGraphicsItem*>(item(zm_demo::kWallItem)));
    QVERIFY(dynamic_cast<ZMDoor1GraphicsItem*>(item(zm_demo::kDoorItem)));
    QVERIFY(dynamic_cast<ZMDoor3GraphicsItem*>(item(zm_demo::kRevolvingDoorItem)));
    QVERIFY(dynamic_cast<ZMStairs4GraphicsItem*>(item(zm_demo::kStairsItem)));
    QVERIFY(dynamic_cast<ZMRectangularRoomGraphicsItem*>(item(zm_demo::kRoomItem)));
    startAndWaitForCycles();

    // The wall's band is green while the sine is above 5, red otherwise; the view is scrolled
    // down to the row below the window's first height.
    QVERIFY(screenWidget());
    screenWidget()->getView()->centerOn(QPointF(320, 780));
    const QColor green(0, 192, 0), red(224, 0, 0);
    const QPointF wallMiddle(20 + 110, 700 + 20);
    const QString turned = turnsBetween([&] { return grabbedAt(wallMiddle); }, green, red);
    QVERIFY2(turned.isEmpty(), qPrintable(turned));

    // The vertical pipe's transparency is the saw's value, cycle by cycle.
    auto* pipe = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMPipesSettings_VerticalPipe>*>(
        find(QLatin1String(zm_demo::kVerticalPipeItem)));
    QVERIFY(pipe);
    const auto transparency = [pipe] {
        const auto lock = pipe->SettingsReadLock();
        return pipe->GetSettings().Transparency();
    };
    QTRY_VERIFY(std::abs(transparency() - variable(zm_demo::kSawVariable)) < 3);
    const int seen = transparency();
    QTRY_VERIFY(transparency() != seen);
    stop();
}

void DemoProjectTest::runningTheSwitchesAndSlidersFollowTheGenerators()
{
    // Tall enough to show the row of switches and sliders below the process items.
    m_pWindow->resize(900, 1100);
    openDemo();
    const auto item = [this](const char* name) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? element->GetGraphicsItem() : nullptr;
    };
    auto* sw = dynamic_cast<ZMSwitch1GraphicsItem*>(item(zm_demo::kSwitchItem));
    auto* box = dynamic_cast<ZMCheckBoxGraphicsItem*>(item(zm_demo::kCheckBoxItem));
    auto* radio = dynamic_cast<ZMRadioButtonGraphicsItem*>(item(zm_demo::kRadioButtonItem));
    QVERIFY(sw && box && radio);
    QVERIFY(dynamic_cast<ZMProgressBarGraphicsItem*>(item(zm_demo::kProgressBarItem)));
    QVERIFY(dynamic_cast<ZMSliderGraphicsItem*>(item(zm_demo::kSliderItem)));
    QVERIFY(dynamic_cast<ZMRoundSliderGraphicsItem*>(item(zm_demo::kRoundSliderItem)));
    auto* timer = dynamic_cast<ZMTimerGraphicsItem*>(item(zm_demo::kTimerItem));
    QVERIFY(timer);
    startAndWaitForCycles();

    // The switch and the check box are on while the sine is above 5, and turn with it; the
    // timer's period runs just as long.
    QVERIFY(seenAtOneMoment([&] {
        return sw->IsDown() && box->IsDown() && timer->periodRunning() &&
               variable(zm_demo::kSineVariable) > 5.5;
    }));
    QVERIFY(seenAtOneMoment([&] {
        return !sw->IsDown() && !box->IsDown() && !timer->periodRunning() &&
               variable(zm_demo::kSineVariable) < 4.5;
    }));

    // The slider's value is the saw's, cycle by cycle, and so is the progress bar's.
    auto* slider = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(
        find(QLatin1String(zm_demo::kSliderItem)));
    QVERIFY(slider);
    const auto sliderValue = [slider] {
        const auto lock = slider->SettingsReadLock();
        return slider->GetSettings().CurrentValue();
    };
    QTRY_VERIFY(std::abs(sliderValue() - variable(zm_demo::kSawVariable)) < 3);
    const int seen = sliderValue();
    QTRY_VERIFY(sliderValue() != seen);

    // The progress bar (300 wide at (320, 910)) is red halfway along while the saw is above 55
    // and not red there while it is below 45; the view is scrolled down to its row. Halfway, each
    // state lasts about half a period, long enough to be sampled however slow the cycles run.
    screenWidget()->getView()->centerOn(QPointF(320, 960));
    const QPointF halfway(320 + 150, 925);
    const QColor red(255, 0, 0);
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSawVariable) > 55 && grabbedAt(halfway) == red; }));
    QVERIFY(seenAtOneMoment([&] {
        return variable(zm_demo::kSawVariable) < 45 && grabbedAt(halfway) != red &&
               grabbedAt(halfway).isValid();
    }));
    stop();
    QTRY_VERIFY(!timer->periodRunning());
}

// The row of electrical symbols, one of each kind: the switch's square is green while the sine
// is above 5 and red otherwise, and changes with it; every symbol's linked colour agrees.
void DemoProjectTest::runningTheElectricalSymbolsFollowTheSine()
{
    openDemo();
    auto* switchElement = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
        find(QLatin1String(zm_demo::kElectricalSwitchItem)));
    QVERIFY(switchElement);
    QVERIFY(dynamic_cast<ZMSwitchGraphicsItem*>(switchElement->GetGraphicsItem()));
    for (int id = 1601; id <= 1618; ++id) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            find(QStringLiteral("Electrical %1").arg(id)));
        QVERIFY2(element && element->GetGraphicsItem(), qPrintable(QString::number(id)));
        QCOMPARE(element->GetSubtype(), id);
    }
    QVERIFY(dynamic_cast<ZMBusGraphicsItem*>(
        dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QStringLiteral("Electrical 1618")))
            ->GetGraphicsItem()));
    startAndWaitForCycles();

    // The row lies below the window's first view: shown before it is grabbed.
    const QPointF square(20 + 30, 1120 + 30);
    screenWidget()->getView()->ensureVisible(QRectF(20, 1120, 600, 140));
    const QColor green(0, 192, 0), red(224, 0, 0);
    const QString turned = turnsBetween([&] { return grabbedAt(square); }, green, red);
    QVERIFY2(turned.isEmpty(), qPrintable(turned));

    auto* bus = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMElectroSettings_Bus>*>(
        find(QStringLiteral("Electrical 1618")));
    QVERIFY(bus);
    const auto marks = [bus] {
        const auto lock = bus->SettingsReadLock();
        return bus->GetSettings().GetMarkColor();
    };
    const auto expected = [this] {
        return variable(zm_demo::kSineVariable) > 5 ? QColor(0, 192, 0) : QColor(224, 0, 0);
    };
    QTRY_VERIFY(marks() == expected());
    stop();
}

// The row of the fire-alarm symbol and the resources: the symbol's background is yellow (state
// 1) while the sine is above 5 and white (state 0) otherwise, and the blue picture's level rises
// with the saw.
void DemoProjectTest::runningTheSymbolAndResourcesFollowTheGenerators()
{
    openDemo();
    const auto item = [this](const char* name) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? element->GetGraphicsItem() : nullptr;
    };
    QVERIFY(dynamic_cast<ZMDetector1GraphicsItem*>(item(zm_demo::kResourcesDetectorItem)));
    QVERIFY(dynamic_cast<ZMImageGraphicsItem*>(item(zm_demo::kResourcesImageItem)));
    QVERIFY(dynamic_cast<ZMSVGGraphicsItem*>(item(zm_demo::kResourcesSvgItem)));
    QVERIFY(dynamic_cast<ZMResourcesTextGraphicsItem*>(item(zm_demo::kResourcesTextItem)));
    QVERIFY(dynamic_cast<ZMVideoGraphicsItem*>(item(zm_demo::kResourcesVideoItem)));
    QVERIFY(dynamic_cast<ZMImageFromFileGraphicsItem*>(item(zm_demo::kResourcesImageFileItem)));
    startAndWaitForCycles();

    screenWidget()->getView()->ensureVisible(QRectF(20, 1420, 600, 140));
    const QPointF background(20 + 10, 1430 + 10);
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSineVariable) > 5.5 && grabbedAt(background) == yellow; }));
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSineVariable) < 4.5 && grabbedAt(background) == white; }));

    // 40 % down the picture: shown while more than 60 % of its height is.
    const QPointF level(110 + 50, 1430 + 40);
    const QColor blue(0, 0, 255);
    QVERIFY(seenAtOneMoment(
        [&] { return variable(zm_demo::kSawVariable) > 65 && grabbedAt(level) == blue; }));
    QVERIFY(seenAtOneMoment([&] {
        return variable(zm_demo::kSawVariable) < 55 && grabbedAt(level) != blue &&
               grabbedAt(level).isValid();
    }));
}

// The two rows of ventilation elements, one of each kind: the YZ element's face is green while
// the sine is above 5 and red otherwise, and changes with it; every element's linked colour
// agrees.
void DemoProjectTest::runningTheVentilationElementsFollowTheSine()
{
    openDemo();
    const auto element = [this](int id) {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
            find(QStringLiteral("Ventilation %1").arg(id)));
    };
    for (int id = 1700; id <= 1715; ++id) {
        QVERIFY2(element(id) && element(id)->GetGraphicsItem(), qPrintable(QString::number(id)));
        QCOMPARE(element(id)->GetSubtype(), id);
    }
    QVERIFY(dynamic_cast<ZMyzElemGraphicsItem*>(element(1715)->GetGraphicsItem()));
    QVERIFY(dynamic_cast<ZMzShutterGraphicsItem*>(element(1708)->GetGraphicsItem()));
    startAndWaitForCycles();

    // The rows lie below the window's first view: shown before they are grabbed.
    const QPointF face(20 + 72 * 7 + 50, 1285 + 70 + 30);
    screenWidget()->getView()->ensureVisible(QRectF(20, 1280, 600, 140));
    const QColor green(0, 192, 0), red(224, 0, 0);
    const QString turned = turnsBetween([&] { return grabbedAt(face); }, green, red);
    QVERIFY2(turned.isEmpty(), qPrintable(turned));

    const auto colours = [&] {
        auto* grid =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMVentilationSettings_Ygrid>*>(
                element(1704));
        auto* box =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMVentilationSettings_XtransitTwo>*>(
                element(1712));
        if (!grid || !box)
            return std::pair<QColor, QColor>();
        const auto gridLock = grid->SettingsReadLock();
        const auto boxLock = box->SettingsReadLock();
        return std::pair(grid->GetSettings().GetGridColor(), box->GetSettings().GetBorderColor());
    };
    const auto expected = [this] {
        const QColor colour =
            variable(zm_demo::kSineVariable) > 5 ? QColor(0, 192, 0) : QColor(224, 0, 0);
        return std::pair(colour, colour);
    };
    QTRY_VERIFY(colours() == expected());
    stop();
}

// Every item of the demo's screen shown at once, for ten seconds of cycles (50): the items linked
// to the saw repaint in nearly every cycle, the others only when their linked value crosses its
// limit, and none draws what it drew before (a few such paints are the view's: it repaints a
// two-pixel margin around what changed). An item with children (the video clip's player) is left
// out: its picture includes theirs.
void DemoProjectTest::aRunRepaintsAnItemOnlyWhenWhatItShowsChanged()
{
    m_pWindow->resize(900, 1750);
    openDemo();
    startAndWaitForCycles();
    QTest::qWait(1000); // past the first paints of the run
    std::map<QString, PaintAudit*> audits;
    for (QGraphicsItem* item : screenWidget()->getScene()->items()) {
        auto* rect = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(item);
        if (!rect || !rect->getHolder() || item->parentItem() || !item->childItems().isEmpty())
            continue;
        auto* audit = new PaintAudit;
        item->setGraphicsEffect(audit);
        audits[rect->getHolder()->GetName()] = audit;
    }
    QVERIFY(audits.size() > 60);
    QTest::qWait(4000); // twenty cycles: with the fast clock the sine crosses 5 about six times
    for (const auto& [name, audit] : audits)
        QVERIFY2(audit->unchanged <= 3, qPrintable(QStringLiteral("%1: %2 of %3 paints unchanged")
                                                       .arg(name)
                                                       .arg(audit->unchanged)
                                                       .arg(audit->paints)));
    // Setting the audit repaints each item once; the heading and the timer (which shows nothing
    // while its start follows the sine) are not repainted after that.
    QVERIFY(audits.at(QLatin1String(zm_demo::kSawValueItem))->paints >= 10);
    QVERIFY(audits.at(QLatin1String("Heading"))->paints <= 1);
    QVERIFY(audits.at(QLatin1String(zm_demo::kTimerItem))->paints <= 1);
    stop();
}

// What the links wrote into the vector picture's transparency (the saw) and the text's visibility
// (the sine above 5) during the run is undone by the stop: the items put back the settings they
// copied when the screen was shown (the picture) and at the start (the text).
// What an operator sees without faults: the image-from-file element shows the picture written
// beside the project (no grey marker), the value texts show whole numbers as their format says
// while the values run, and the check box's and radio button's labels fit on one line beside
// their indicators.
void DemoProjectTest::itsPictureValuesAndLabelsShowWhole()
{
    m_pWindow->resize(900, 1100);
    openDemo();
    const QString picture = m_pDir->filePath(QLatin1String(zm_demo::kPictureFile));
    QVERIFY(!QImage(picture).isNull());
    // The item's own paint: before the start its transparency, which the saw sets, was never
    // read, so the screen draws it in the not-current look above that paint.
    auto* fileElement = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
        find(QLatin1String(zm_demo::kResourcesImageFileItem)));
    QVERIFY(fileElement);
    QGraphicsItem* file = fileElement->GetGraphicsItem();
    QVERIFY(file);
    QImage painted(file->boundingRect().size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
    painted.fill(Qt::white);
    {
        QPainter painter(&painted);
        painter.translate(-file->boundingRect().topLeft());
        file->paint(&painter, nullptr, nullptr);
    }
    const QPointF inItem = file->mapFromScene(QPointF(500 + 10, 1500 + 5));
    const QPoint at = (inItem - file->boundingRect().topLeft()).toPoint();
    QCOMPARE(painted.pixelColor(at), QImage(picture).pixelColor(10, 5));

    startAndWaitForCycles();
    for (const char* name : {zm_demo::kSineValueItem, zm_demo::kSawValueItem}) {
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                find(QLatin1String(name)));
        QVERIFY(element);
        QTRY_VERIFY([element] {
            const auto lock = element->SettingsReadLock();
            const ZMTextSettings_HeadingAndValue& s = element->GetSettings();
            const QString text = zm_text_runtime::HeadingAndValueText(s);
            return s.Value() >= 1 && text == QString::number(qint64(s.Value()));
        }());
    }
    stop();

    const auto fits = [this](const char* name, auto* settings) {
        QVERIFY2(settings, name);
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(element->GetGraphicsItem());
        QVERIFY2(item, name);
        const QRectF r = item->getRect();
        // The label's room: right of the indicator, which takes three thirds of its size.
        const double room = r.width() - 3 * int(settings->GetSize() / 3.0);
        const QFontMetricsF metrics(zm_text_paint::ParseFont(settings->GetTextFont()));
        QVERIFY2(metrics.horizontalAdvance(settings->GetText()) <= room, name);
        QVERIFY2(metrics.height() <= r.height(), name);
    };
    const auto settingsOf = [this](const char* name, auto* type) {
        using S = std::remove_pointer_t<decltype(type)>;
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(find(QLatin1String(name)));
        return element ? &element->GetSettings() : nullptr;
    };
    fits(zm_demo::kCheckBoxItem,
         settingsOf(zm_demo::kCheckBoxItem, static_cast<ZMSwitchesSettings_CheckBox*>(nullptr)));
    fits(zm_demo::kRadioButtonItem,
         settingsOf(zm_demo::kRadioButtonItem,
                    static_cast<ZMSwitchesSettings_RadioButton*>(nullptr)));
}

void DemoProjectTest::theStopPutsTheResourcesSettingsBack()
{
    openDemo();
    auto* svg = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMResourcesSVGSettings>*>(
        find(QLatin1String(zm_demo::kResourcesSvgItem)));
    auto* text = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMResourcesTextSettings>*>(
        find(QLatin1String(zm_demo::kResourcesTextItem)));
    QVERIFY(svg && text);
    const auto transparency = [svg] {
        const auto lock = svg->SettingsReadLock();
        return svg->GetSettings().Transparency();
    };
    const auto visible = [text] {
        const auto lock = text->SettingsReadLock();
        return text->GetSettings().Visibility();
    };
    const int loadedTransparency = transparency();
    const bool loadedVisible = visible();
    QVERIFY(loadedVisible);
    startAndWaitForCycles();
    QVERIFY(seenAtOneMoment(
        [&] { return transparency() != loadedTransparency && visible() != loadedVisible; }));
    stop();
    QTRY_COMPARE(transparency(), loadedTransparency);
    QCOMPARE(visible(), loadedVisible);
    m_pWindow->OnProjectClose();
}

void DemoProjectTest::stopAndCloseAreClean()
{
    openDemo();
    startAndWaitForCycles();
    stop();
    QVERIFY(m_pBoxes->Boxes().isEmpty());
    m_pWindow->OnProjectClose();
    QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
    QVERIFY(!m_pWindow->MainWidget()->CurrentScreen());
    QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
}

void DemoProjectTest::aHundredStartsAndStopsNeitherHangNorLeaveObjects()
{
    openDemo();
    const auto objects = [this] { return m_pWindow->findChildren<QObject*>().size(); };
    startAndWaitForCycles();
    stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int before = objects();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 100; ++i) {
        startAndWaitForCycles();
        stop();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInfo("100 starts and stops took %lld ms", static_cast<long long>(clock.elapsed()));
    QCOMPARE(objects(), before);
    QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
    m_pWindow->OnProjectClose();
}

QTEST_MAIN(DemoProjectTest)
#include "tst_zm_demo_project.moc"
