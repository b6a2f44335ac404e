// The trend chart in the runtime's cycle: its element hands stages 0, 5 and 6 to the settings,
// whose curves sample the variables their links name into bounded point lists and hand each new
// list to the chart widget showing the element, which draws it on the GUI thread. A source that
// is unreliable gives no point before its first value and one gap while it is lost; the widget
// draws each stretch between gaps as a series of its own; archived rows go in front of the
// sampled points with a gap between.

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_value_archive_queue.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QXYSeries>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Element = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

// Stands in for the chart widget: what the curves hand over, in order.
struct Recorder : IZMChartPointsReceiver
{
    void SafeUpdate(int index, const QList<QPointF>& points) override
    {
        calls.push_back({index, points});
    }
    std::vector<std::pair<int, QList<QPointF>>> calls;
};

// One read stage of curve 0's source: the time, the source's value and trust, and whether the
// stage appends a point (a gap where the value is not a number or not vouched for).
struct SampleStep
{
    qint64 at;
    double value;
    bool unreliable;
    bool appended;
};

class ChartCurvesRtmTest : public zm_test::FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        element = std::make_unique<Element>(nullptr, ZMElementType::Screen_Graphics_Item, 700,
                                            QStringLiteral("chart"), 2700, QString());
    }
    void TearDown() override
    {
        if (element)
            setReceiver(nullptr);
        element.reset();
        variables.clear();
        FactoryTest::TearDown();
    }

    ZMChartSettings& settings() { return element->GetSettings(); }
    ZMCurveSettings& curve(int i)
    {
        return *settings().GetCurvesContainer()->GetCurvesSettings()[i];
    }
    void addCurve()
    {
        auto& list = settings().GetCurvesContainer()->GetCurvesSettings();
        list << ZMCurveSettings_sp::create(list.size(), settings().m_iBuffer);
    }
    void setReceiver(IZMChartPointsReceiver* receiver)
    {
        std::lock_guard<std::mutex> lock(settings().PointsSlot()->lock);
        settings().PointsSlot()->receiver = receiver;
    }

    ZMCoreVariableElement* variable(double value)
    {
        auto* v =
            dynamic_cast<ZMCoreVariableElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                nullptr, ZMElementType::Channel, -1, QString()));
        variables.emplace_back(v);
        v->GetSettings().setDimension(dtLREAL);
        v->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        set(v, value);
        return v;
    }
    static void set(ZMCoreVariableElement* v, double value)
    {
        CZMData data;
        v->getData(data, true);
        data.init_from_double(value);
        v->setData(data, true, true, true);
    }
    // An incoming link of curve i from v, converting directly; params may hold a scale instead.
    void link(int i, ZMCoreBaseElement* v, const QString& params = QString())
    {
        const QString text = params.isEmpty()
                                 ? ZMConvertersHelper::GetDefaultParams(
                                       dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"),
                                       QStringLiteral("0"), QStringLiteral("0=0"))
                                 : params;
        curve(i).getLink()->AddLink(element->GetID(), v->GetID(), ZMLinkType::property, tdIN,
                                    dtLREAL, false, curve(i).LinkSubname(), text, QString(), true);
    }
    static QList<double> values(const QList<QPointF>& points)
    {
        QList<double> list;
        for (const QPointF& p : points)
            list << p.y();
        return list;
    }

    // Runs the stages on curve 0, fed from v: after each the receiver has been handed a list
    // exactly when a point was appended, and the curve keeps the points appended so far, each at
    // its stage's time.
    void sample(ZMCoreVariableElement* v, const Recorder& recorder,
                const std::vector<SampleStep>& steps)
    {
        QList<QPointF> expected;
        for (const SampleStep& step : steps) {
            set(v, step.value);
            v->setValueUnreliable(step.unreliable);
            const size_t before = recorder.calls.size();
            settings().SampleCurves(step.at);
            EXPECT_EQ(recorder.calls.size() > before, step.appended) << step.at;
            if (step.appended)
                expected << QPointF(double(step.at), step.unreliable ? std::nan("") : step.value);
            const QList<QPointF> kept = curve(0).Points();
            ASSERT_EQ(kept.size(), expected.size()) << step.at;
            for (int i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(kept[i].x(), expected[i].x()) << step.at;
                EXPECT_TRUE(kept[i].y() == expected[i].y() ||
                            (std::isnan(kept[i].y()) && std::isnan(expected[i].y())))
                    << step.at << ": point " << i << " is " << kept[i].y();
            }
        }
    }

    std::unique_ptr<Element> element;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> variables;
};

TEST_F(ChartCurvesRtmTest, ACurveKeepsChangesAndRepeatsASteadyValueOnlyAfterASecond)
{
    ZMCoreVariableElement* v = variable(5);
    link(0, v);
    Recorder recorder;
    setReceiver(&recorder);
    settings().ResetCurves(10000);

    sample(v, recorder,
           {
               {10000, 5, false, true},  // no point yet
               {10200, 5, false, false}, // steady
               {11000, 5, false, false}, // exactly a second: still steady
               {11001, 5, false, true},  // more than a second
               {11100, 7, false, true},  // a change
               {11150, 7, false, false},
               {11160, std::nan(""), false, true},  // not a number: a gap
               {11170, std::nan(""), false, false}, // one gap for the whole time without data
               {11180, 7, false, true}, // the first value after a gap, though it is the last one
           });
    EXPECT_EQ(recorder.calls.back().first, 0);
    EXPECT_EQ(recorder.calls.back().second.size(), curve(0).Points().size());
}

// A wall clock set back (NTP, by hand) by less or more than the curve holds: the points whose
// times the clock has not reached again go, and a gap parts what is left from the point of the
// new time, so the curve stays in time order and no line runs to a point in its future.
TEST_F(ChartCurvesRtmTest, AClockSetBackDropsThePointsOfTimesNotReachedAgainWithAGapBefore)
{
    const double gap = std::nan("");
    const struct
    {
        const char* what;
        qint64 backTo;
        QList<QPointF> expected;
    } cases[] = {
        {"into the curve", 1001500, {{1000000, 5}, {1001000, 6}, {1001000, gap}, {1001500, 8}}},
        {"past its first point", 900000, {{900000, 8}}},
    };
    ZMCoreVariableElement* v = variable(5);
    link(0, v);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings().ResetCurves(1000000);
        const std::pair<qint64, double> stages[] = {
            {1000000, 5}, {1001000, 6}, {1002000, 7}, {c.backTo, 8}};
        for (const auto& [at, value] : stages) {
            set(v, value);
            settings().SampleCurves(at);
        }
        const QList<QPointF> kept = curve(0).Points();
        ASSERT_EQ(kept.size(), c.expected.size());
        for (int i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x(), c.expected[i].x()) << "point " << i;
            EXPECT_TRUE(kept[i].y() == c.expected[i].y() ||
                        (std::isnan(kept[i].y()) && std::isnan(c.expected[i].y())))
                << "point " << i << " is " << kept[i].y();
        }
    }
}

TEST_F(ChartCurvesRtmTest, TheStagesResetSampleAndBoundEveryCurveByTheBufferSize)
{
    settings().setBufferSize(3);
    addCurve();
    ZMCoreVariableElement* a = variable(1);
    ZMCoreVariableElement* b = variable(100);
    link(0, a);
    // The second curve scales by its converter: values above 50 give 1, others 0.
    link(1, b,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("50"), QStringLiteral("0"),
                                              QStringLiteral("1=1,0=0")));
    Recorder recorder;
    setReceiver(&recorder);

    element->DoThreadInit(nullptr, 7, 9);
    for (int i = 0; i < 5; ++i) {
        set(a, 10 + i);
        set(b, i % 2 ? 10 : 100);
        element->DoThreadRead(nullptr);
        element->DoThreadWrite(nullptr);
    }
    EXPECT_EQ(values(curve(0).Points()), (QList<double>{12, 13, 14}));
    EXPECT_EQ(values(curve(1).Points()), (QList<double>{1, 0, 1}));
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().first, 1);
    EXPECT_EQ(recorder.calls.back().second.size(), 3);

    // A new start of the cycle begins without points; the link's far end still counts.
    element->DoThreadInit(nullptr, -1, -1);
    EXPECT_TRUE(curve(0).Points().isEmpty());
    EXPECT_TRUE(curve(1).Points().isEmpty());
}

TEST_F(ChartCurvesRtmTest, AnUnreliableSourceGivesNoPointUntilItsFirstValueAndOneGapWhileLost)
{
    ZMCoreVariableElement* v = variable(0);
    link(0, v);
    Recorder recorder;
    setReceiver(&recorder);
    settings().ResetCurves(0);
    sample(v, recorder,
           {
               {100, 0, true, false}, // never delivered: its initial 0 is no value of the device
               {1500, 0, true, false},
               {1600, 40, false, true},
               {1700, 41, false, true},
               {1800, 41, true, true},  // lost: its last value is no longer vouched for, a gap
               {3000, 41, true, false}, // a second on: still the one gap, no repeat
               {9000, 41, true, false},
               {9100, 41, false, true}, // back: the line resumes
           });
}

TEST_F(ChartCurvesRtmTest, TheWidgetDrawsEachStretchBetweenGapsAsASeriesOfItsOwn)
{
    ZMCoreVariableElement* v = variable(0);
    link(0, v);
    settings().setUseLegend(true);
    auto widget = std::make_unique<ZMGraphicsChartWidget>(nullptr);
    widget->setHolder(element.get());
    widget->init();
    element->DoThreadInit(nullptr, -1, -1);
    const auto stage = [&](double value, bool unreliable) {
        set(v, value);
        v->setValueUnreliable(unreliable);
        element->DoThreadRead(nullptr);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto drawn = [&] {
        QList<QList<double>> stretches;
        for (QtCharts::QXYSeries* series : widget->segments(0)) {
            QList<double> ys;
            for (const QPointF& p : series->pointsVector())
                ys << p.y();
            stretches << ys;
        }
        return stretches;
    };
    for (const auto& [value, unreliable] :
         std::vector<std::pair<double, bool>>{{0, true}, {10, false}, {11, false}, {11, true}})
        stage(value, unreliable);
    EXPECT_EQ(drawn(), (QList<QList<double>>{{10, 11}}));
    stage(12, false);
    stage(13, false);
    EXPECT_EQ(drawn(), (QList<QList<double>>{{10, 11}, {12, 13}}));
    ASSERT_EQ(widget->series().size(), 1);
    // The lead series, the curve's legend entry, draws the newest stretch.
    EXPECT_EQ(widget->series().first(), widget->segments(0).last());
    // One legend entry for the curve, however many stretches it has.
    int shown = 0;
    for (QtCharts::QLegendMarker* marker : widget->chart()->legend()->markers())
        shown += marker->isVisible();
    EXPECT_EQ(shown, 1);

    // The stretches the list no longer holds are emptied, not drawn from old points.
    settings().setBufferSize(2);
    stage(14, false);
    EXPECT_EQ(drawn(), (QList<QList<double>>{{13, 14}, {}}));
}

TEST_F(ChartCurvesRtmTest, ArchivedRowsOfTheSourceGoBeforeTheSampledPointsWithAGapBetween)
{
    // The archive holds the rows of the source the curve's variable is fed from; the curve's
    // value table makes tens of them.
    ZMCoreVariableElement* source = variable(0);
    ZMCoreVariableElement* level = variable(0);
    level->GetSettings().GetLinks().AddLink(level->GetID(), source->GetID(), ZMLinkType::property,
                                            tdIN, dtLREAL, false, QString(), QString(), QString(),
                                            true);
    link(0, level,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::Values,
                                              QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("1=10,2=20,2.5=25,3=30,4=40,5=50")));
    settings().setBufferSize(8);
    Recorder recorder;
    setReceiver(&recorder);
    settings().ResetCurves(0);
    set(level, 5);
    settings().SampleCurves(5000);
    ASSERT_EQ(values(curve(0).Points()), QList<double>{50});

    const auto row = [](long id, qint64 at, double value) {
        ZMArchiveSample sample;
        sample.id = id;
        sample.timeMs = at;
        sample.value = value;
        return sample;
    };
    settings().MergeHistory({row(source->GetID(), 1000, 1), row(level->GetID(), 1500, 9),
                             row(source->GetID(), 2000, 2), row(source->GetID(), 3000, 2.5),
                             row(source->GetID(), 3500, std::nan("")),
                             row(source->GetID(), 4000, 3), row(source->GetID(), 5000, 4)});
    QList<double> kept;
    QList<double> times;
    for (const QPointF& p : curve(0).Points()) {
        kept << (std::isnan(p.y()) ? -1 : p.y());
        times << p.x();
    }
    // Each row holds until the next (a step), a value up to the row of its loss too; the row at
    // the first sample's time and the row of another element are left out; the oldest go beyond
    // the buffer.
    EXPECT_EQ(kept, (QList<double>{20, 20, 25, 25, -1, 30, -1, 50}));
    EXPECT_EQ(times, (QList<double>{2000, 3000, 3000, 3500, 3500, 4000, 4000, 5000}));
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().second, curve(0).Points());

    // Nothing older than the sampled points: nothing changes, nothing is handed over.
    const size_t calls = recorder.calls.size();
    settings().MergeHistory({row(source->GetID(), 6000, 7)});
    EXPECT_EQ(recorder.calls.size(), calls);
}

TEST_F(ChartCurvesRtmTest, AFarEndThatIsGoneOrALinkOutGivesNoPoint)
{
    ZMCoreVariableElement* v = variable(3);
    link(0, v);
    curve(0).getLink()->AddLink(element->GetID(), 99999, ZMLinkType::property, tdOUT, dtLREAL,
                                false, curve(0).LinkSubname(), QString(), QString(), true);
    variables.clear(); // the variable leaves the project
    Recorder recorder;
    setReceiver(&recorder);
    settings().ResetCurves(0);
    settings().SampleCurves(5000);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(curve(0).Points().isEmpty());
}

TEST_F(ChartCurvesRtmTest, TheWidgetShowingTheElementDrawsTheCyclesPoints)
{
    ZMCoreVariableElement* v = variable(0);
    link(0, v);
    auto widget = std::make_unique<ZMGraphicsChartWidget>(nullptr);
    widget->setHolder(element.get());
    widget->init();
    element->DoThreadInit(nullptr, -1, -1);
    std::thread worker([&] {
        for (int i = 0; i < 4; ++i) {
            set(v, i);
            element->DoThreadRead(nullptr);
        }
    });
    worker.join();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(widget->series().size(), 1);
    EXPECT_EQ(widget->series()[0]->count(), 4);
    EXPECT_EQ(widget->RedrawCount(), 1);

    // A widget that goes first leaves the slot: the next hand-over reaches nobody.
    widget.reset();
    EXPECT_EQ(settings().PointsSlot()->receiver, nullptr);
    set(v, 9);
    element->DoThreadRead(nullptr);
    EXPECT_EQ(curve(0).Points().size(), 5);
}

// In the runtime nothing is bound by dropping: the chart offers no drop target, and its scroll
// buttons work.
TEST_F(ChartCurvesRtmTest, TheRuntimeChartTakesNoDropsAndKeepsItsButtonsEnabled)
{
    auto widget = std::make_unique<ZMGraphicsChartWidget>(nullptr);
    widget->setHolder(element.get());
    widget->init();
    EXPECT_FALSE(widget->acceptDrops());
    const QList<QToolButton*> buttons = widget->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 6);
    for (QToolButton* button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(ChartCurvesRtmTest, AWidgetOutlivingItsElementLeavesTheSharedSlotSafely)
{
    auto widget = std::make_unique<ZMGraphicsChartWidget>(nullptr);
    widget->setHolder(element.get());
    const std::weak_ptr<ZMChartPointsSlot> slot = settings().PointsSlot();
    EXPECT_EQ(slot.lock()->receiver, widget.get());
    element.reset();
    EXPECT_FALSE(slot.expired()); // the widget still holds it
    widget.reset();
    EXPECT_TRUE(slot.expired());
}

TEST_F(ChartCurvesRtmTest, TheEventLogsStageHooksChangeNothing)
{
    ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings> log(
        nullptr, ZMElementType::Screen_Graphics_Item, 701, QStringLiteral("log"), 2600, QString());
    log.GetSettings().setTransparency(30);
    log.DoThreadInit(nullptr, 1, 2);
    log.DoThreadRead(nullptr);
    log.DoThreadWrite(nullptr);
    EXPECT_EQ(log.GetSettings().Transparency(), 30);
}

} // namespace
