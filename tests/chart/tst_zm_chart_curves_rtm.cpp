// The trend chart in the runtime's cycle: its element hands stages 0, 5 and 6 to the settings,
// whose curves sample the variables their links name into bounded point lists and hand each new
// list to the chart widget showing the element, which draws it on the GUI thread.

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "zm_common/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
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

    // One row per read stage: the time, the variable's value, whether a point is appended.
    const struct
    {
        qint64 at;
        double value;
        bool appended;
    } steps[] = {
        {10000, 5, true},  // no point yet
        {10200, 5, false}, // steady
        {11000, 5, false}, // exactly a second: still steady
        {11001, 5, true},  // more than a second
        {11100, 7, true},  // a change
        {11150, 7, false},
        {11160, std::nan(""), true}, // not a number counts as a change, every time
        {11170, std::nan(""), true},
    };
    QList<QPointF> expected;
    for (const auto& step : steps) {
        set(v, step.value);
        const size_t before = recorder.calls.size();
        settings().SampleCurves(step.at);
        EXPECT_EQ(recorder.calls.size() > before, step.appended) << step.at;
        if (step.appended)
            expected << QPointF(double(step.at), step.value);
    }
    const QList<QPointF> kept = curve(0).Points();
    ASSERT_EQ(kept.size(), expected.size());
    for (int i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].x(), expected[i].x());
        EXPECT_TRUE(kept[i].y() == expected[i].y() ||
                    (std::isnan(kept[i].y()) && std::isnan(expected[i].y())));
    }
    EXPECT_EQ(recorder.calls.back().first, 0);
    EXPECT_EQ(recorder.calls.back().second.size(), expected.size());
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
