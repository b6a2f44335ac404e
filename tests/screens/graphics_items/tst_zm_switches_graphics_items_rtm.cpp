// The runtime's switches, check box, radio button, sliders and timer, made by the runtime's item
// factory for elements of the real element factory and driven through a real scene under
// synthesised mouse input: the start state announced and written (before an operator's input
// that comes ahead of the run's first paint), the operator's switch on the hit area only, groups,
// prohibition, the stop's reset, a slider dragged writing its value and raising "Change Position"
// (never a variable directly; a click on its handle or beside its track writes nothing), a zero
// range, and which raises are the operator's (they name the item's element as origin). The
// round slider only shows where the pointer puts it. The timer's period follows what the binding
// writes and the run's stages, only while what it is bound to is current, and nothing else wakes
// the GUI thread for it.

#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_time_factor.h"
#include "zm_common/values/zm_converters_helper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <typeindex>
#include <vector>

namespace {

using namespace zm_test;

class SwitchesRtmTest : public RuntimeSceneTest
{
protected:
    SwitchesRtmTest()
        : RuntimeSceneTest({ZMEventID::SwitchOn, ZMEventID::SwitchOff, ZMEventID::ChangePosition,
                            ZMEventID::Timeout})
    {
    }

    // The triggers raised by the item's events, with their values.
    std::vector<std::pair<ZMEventID, QString>> raisedBy(IZMScreenBaseGraphicsItemInterface* item)
    {
        std::vector<std::pair<ZMEventID, QString>> out;
        for (const Raised& r : raisedOf(item))
            out.emplace_back(r.trigger, r.value);
        return out;
    }
};

using Raises = std::vector<std::pair<ZMEventID, QString>>;
const ZMEventID kOn = ZMEventID::SwitchOn;
const ZMEventID kOff = ZMEventID::SwitchOff;
const QString kNoButton = QStringLiteral("no_button");

TEST_F(SwitchesRtmTest, FactoryMakesEachRuntimeItem)
{
    const std::vector<std::pair<int, std::type_index>> rows = {
        {600, typeid(ZMTimerGraphicsItem)},        {2901, typeid(ZMSwitch1GraphicsItem)},
        {2903, typeid(ZMCheckBoxGraphicsItem)},    {2904, typeid(ZMRadioButtonGraphicsItem)},
        {2905, typeid(ZMProgressBarGraphicsItem)}, {2906, typeid(ZMSliderGraphicsItem)},
        {2907, typeid(ZMRoundSliderGraphicsItem)},
    };
    for (const auto& [id, type] : rows) {
        auto* item = add<IZMScreenBaseGraphicsItemInterface>(id, QRectF(0, 0, 50, 50));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(std::type_index(typeid(*item)), type) << id;
        EXPECT_EQ(dynamic_cast<IZMButtonGraphicsItem*>(item) != nullptr, id >= 2901 && id <= 2904)
            << id;
    }
}

TEST_F(SwitchesRtmTest, SwitchAnnouncesItsStartStateAndTheOperatorSwitchesIt)
{
    auto* sw = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, 0, 200, 50));
    auto& s = settingsOf<ZMSwitchesSettings_Switch1>(sw);
    s.SetSwitchOnAtStart(true);
    painted(sw);
    EXPECT_TRUE(sw->IsDown());
    EXPECT_TRUE(s.GetDown());
    EXPECT_EQ(raisedBy(sw), (Raises{{kOn, kNoButton}}));
    // The operator's click switches it off and writes "down" at once.
    click({100, 25});
    EXPECT_FALSE(sw->IsDown());
    EXPECT_FALSE(s.GetDown());
    EXPECT_EQ(raisedBy(sw).back(), std::make_pair(kOff, QString()));
    // Prohibited: the operator's click changes nothing.
    s.SetDisabled(true);
    click({100, 25});
    EXPECT_FALSE(sw->IsDown());
    EXPECT_EQ(raisedBy(sw).size(), 2u);
    // After the start hold, a bound "down" drives the item at the next paint.
    s.SetDisabled(false);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    s.SetDown(true);
    painted(sw);
    EXPECT_TRUE(sw->IsDown());
    // The stop takes the start state again without raising anything.
    s.SetSwitchOnAtStart(false);
    m_bRunning = false;
    sw->SetDefaultButtonsPressState();
    EXPECT_FALSE(sw->IsDown());
    EXPECT_EQ(raisedBy(sw).size(), 2u);
    click({100, 25});
    EXPECT_FALSE(sw->IsDown());
}

TEST_F(SwitchesRtmTest, AClickBeforeTheRunsFirstPaintLeavesTheStartItsOwnState)
{
    auto* sw = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, 0, 200, 50));
    m_bRunning = false;
    painted(sw); // shown off while the project is stopped
    m_lRaised.clear();
    // The run starts and the operator clicks before the screen is painted again.
    m_bRunning = true;
    click({100, 25});
    painted(sw);
    // The start announces the state shown before the click, as nobody's; the click is the
    // operator's, so a user who may not operate the screen can be refused it.
    EXPECT_EQ(raisedBy(sw), (Raises{{kOff, kNoButton}, {kOn, QString()}}));
    ASSERT_EQ(m_lRaised.size(), 2u);
    EXPECT_EQ(m_lRaised[0].origin, nullptr);
    EXPECT_EQ(m_lRaised[1].origin, sw->getHolder());
}

// The start announces a switch's state to its actions only once that state is current: taken
// from a "down" not read yet, or whose source is lost, it would go on as if it were. The
// "switch on at start" state is the switch's own and goes at once; an operator who switched first
// is not undone by the announcement.
TEST_F(SwitchesRtmTest, ASwitchAnnouncesAStartStateFromItsVariableOnlyOnceItIsCurrent)
{
    struct Case
    {
        const char* what;
        bool neverDelivered;
        bool onAtStart;
        bool operatorFirst;
        Raises atStart, onceCurrent;
    };
    const Raises none;
    const Raises announced{{kOn, kNoButton}};
    const Raises switched{{kOn, QString()}};
    const Case cases[] = {
        {"source lost", false, false, false, none, announced},
        {"never delivered", true, false, false, none, announced},
        {"on at start", false, true, false, announced, none},
        {"operator first", false, false, true, switched, none},
    };
    double top = 0;
    for (const Case& c : cases) {
        auto* sw = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, top, 200, 50));
        auto& s = settingsOf<ZMSwitchesSettings_Switch1>(sw);
        s.SetSwitchOnAtStart(c.onAtStart);
        ZMValueTrust lost;
        lost.unreliable = true;
        lost.neverDelivered = c.neverDelivered;
        lost.since = 1;
        sw->SetValueTrust(lost);
        QCoreApplication::sendPostedEvents();
        painted(sw);
        if (c.operatorFirst)
            click({100, top + 25});
        EXPECT_EQ(raisedBy(sw), c.atStart) << c.what;
        m_lRaised.clear();
        // The binding delivers "on".
        s.SetDown(true);
        sw->SetValueTrust(ZMValueTrust());
        QCoreApplication::sendPostedEvents();
        painted(sw);
        painted(sw);
        EXPECT_EQ(raisedBy(sw), c.onceCurrent) << c.what;
        EXPECT_TRUE(sw->IsDown()) << c.what;
        m_lRaised.clear();
        top += 60;
    }
}

TEST_F(SwitchesRtmTest, CheckBoxSwitchesOnItsIndicatorOnlyAndGroupsKeepOneOn)
{
    auto* a = add<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto* b = add<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 100, 200, 50));
    auto* other = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, 200, 200, 50));
    for (auto* item : {static_cast<IZMScreenBaseGraphicsItemInterface*>(a),
                       static_cast<IZMScreenBaseGraphicsItemInterface*>(b)}) {
        auto& s = settingsOf<ZMSwitchesSettings_CheckBox>(item);
        s.SetSize(30); // the square from 10 to 20 across, 19 to 29 down
        s.SetUpGroup(1);
    }
    settingsOf<ZMSwitchesSettings_Switch1>(other).SetUpGroup(1);
    settingsOf<ZMSwitchesSettings_Switch1>(other).SetDown(true);
    for (QGraphicsItem* item : m_pScene->items())
        painted(item);
    m_lRaised.clear();
    // Beside the indicator nothing happens.
    click({100, 25});
    EXPECT_FALSE(a->IsDown());
    click({15, 24});
    EXPECT_TRUE(a->IsDown());
    click({15, 124});
    EXPECT_TRUE(b->IsDown());
    EXPECT_FALSE(a->IsDown());
    EXPECT_EQ(raisedBy(a), (Raises{{kOn, QString()}, {kOff, kNoButton}}));
    EXPECT_EQ(raisedBy(b), (Raises{{kOn, QString()}}));
    // Pressed again, a member of a group that is on stays on; another class is not its group.
    click({15, 124});
    EXPECT_TRUE(b->IsDown());
    EXPECT_TRUE(other->IsDown());

    // Toggle switches of a group switch the others off before announcing themselves.
    auto* second = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, 300, 200, 50));
    settingsOf<ZMSwitchesSettings_Switch1>(second).SetUpGroup(1);
    painted(second);
    m_lRaised.clear();
    click({100, 325});
    EXPECT_TRUE(second->IsDown());
    EXPECT_FALSE(other->IsDown());
    ASSERT_EQ(m_lRaised.size(), 2u);
    EXPECT_EQ(m_lRaised[0].by, other->GetEventsContainer());
    EXPECT_EQ(m_lRaised[0].trigger, kOff);
    EXPECT_EQ(m_lRaised[1].by, second->GetEventsContainer());
    EXPECT_EQ(m_lRaised[1].trigger, kOn);
}

// The check box's press and release take the button its "Releasing the Mouse" event wants.
// The operator's clicks and drags name the item's element, also for the group member a click
// switches off; the start announcements and the stop's reset name none, so the command paths
// never refuse them for the user's rights nor let the operator's own pass unchecked.
TEST_F(SwitchesRtmTest, OnlyTheOperatorsInputNamesTheItemAsItsOrigin)
{
    auto* a = add<ZMRadioButtonGraphicsItem>(2904, QRectF(0, 0, 200, 50));
    auto* b = add<ZMRadioButtonGraphicsItem>(2904, QRectF(0, 100, 200, 50));
    auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, 200, 200, 100));
    for (auto* r : {a, b}) {
        settingsOf<ZMSwitchesSettings_RadioButton>(r).SetSize(30);
        settingsOf<ZMSwitchesSettings_RadioButton>(r).SetUpGroup(1);
    }
    settingsOf<ZMSwitchesSettings_RadioButton>(a).SetSwitchOnAtStart(true);
    for (QGraphicsItem* item : m_pScene->items())
        painted(item);
    ASSERT_EQ(m_lRaised.size(), 4u); // a on, b off, the slider's value for each button
    for (const Raised& r : m_lRaised)
        EXPECT_EQ(r.origin, nullptr) << static_cast<int>(r.trigger);
    m_lRaised.clear();

    click(zm_switches_paint::IndicatorSquare(30, {b->boundingRect(), false, false}).center());
    mouse(QEvent::GraphicsSceneMousePress, {100, 250});
    mouse(QEvent::GraphicsSceneMouseMove, {145, 250});
    mouse(QEvent::GraphicsSceneMouseMove, {250, 250});
    mouse(QEvent::GraphicsSceneMouseRelease, {250, 250});
    struct Expected
    {
        IZMScreenBaseGraphicsItemInterface* by;
        ZMEventID trigger;
        IZMScreenBaseGraphicsItemInterface* origin;
    };
    const Expected expected[] = {{b, kOn, b},
                                 {a, kOff, b},
                                 {slider, ZMEventID::ChangePosition, slider},
                                 {slider, ZMEventID::ChangePosition, slider}};
    ASSERT_EQ(m_lRaised.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(m_lRaised[i].by, expected[i].by->GetEventsContainer()) << i;
        EXPECT_EQ(m_lRaised[i].trigger, expected[i].trigger) << i;
        EXPECT_EQ(m_lRaised[i].origin, expected[i].origin->getHolder()) << i;
    }

    // Set back while the project runs (a stop that is not yet complete): none either.
    m_lRaised.clear();
    b->SetDefaultButtonsPressState();
    ASSERT_EQ(m_lRaised.size(), 1u);
    EXPECT_EQ(m_lRaised[0].origin, nullptr);
}

TEST_F(SwitchesRtmTest, CheckBoxTakesTheButtonItsReleaseEventWants)
{
    auto* box = add<ZMCheckBoxGraphicsItem>(2903, QRectF(0, 0, 200, 50));
    auto& s = settingsOf<ZMSwitchesSettings_CheckBox>(box);
    s.SetSize(30);
    ZMEvent* release =
        s.GetEventsContainer()->GetNode(ZMEventNodeType::Event_Category, ZMEventID::MouseRelease);
    ASSERT_NE(release, nullptr);
    ZMEvent_sp right = CreateEventTriggerParameter(ZMEventID::MouseRelease);
    right->SetEventValue(QStringLiteral("true"));
    release->GetEvents().append(right);
    painted(box);
    click({15, 24});
    EXPECT_FALSE(box->IsDown());
    click({15, 24}, Qt::RightButton);
    EXPECT_TRUE(box->IsDown());
}

// Each of a toggle switch's mouse events takes the button it is set for: the press's actions
// run for the press's button, and the switching comes with the release's button, also when the
// two differ (the press of the release's button is taken, so that its release comes back).
class SwitchButtonsTest : public RuntimeSceneTest
{
protected:
    SwitchButtonsTest() : RuntimeSceneTest({ZMEventID::SwitchOn, ZMEventID::MousePress}) {}
};

TEST_F(SwitchButtonsTest, EachOfAToggleSwitchsMouseEventsTakesItsOwnButton)
{
    const struct
    {
        bool pressRight, releaseRight;
        Qt::MouseButton clicked;
        bool pressed, switched;
    } rows[] = {
        {false, false, Qt::LeftButton, true, true}, {false, false, Qt::RightButton, false, false},
        {false, true, Qt::LeftButton, true, false}, {false, true, Qt::RightButton, false, true},
        {true, false, Qt::LeftButton, false, true}, {true, false, Qt::RightButton, true, false},
        {true, true, Qt::RightButton, true, true},  {true, true, Qt::LeftButton, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pressRight << row.releaseRight << row.clicked);
        auto* sw = add<ZMSwitch1GraphicsItem>(2901, QRectF(0, 0, 200, 50));
        auto& s = settingsOf<ZMSwitchesSettings_Switch1>(sw);
        for (auto [trigger, right] : {std::make_pair(ZMEventID::MousePress, row.pressRight),
                                      std::make_pair(ZMEventID::MouseRelease, row.releaseRight)}) {
            ZMEvent* node =
                s.GetEventsContainer()->GetNode(ZMEventNodeType::Event_Category, trigger);
            ASSERT_NE(node, nullptr);
            ZMEvent_sp parameter = CreateEventTriggerParameter(trigger);
            parameter->SetEventValue(right ? QStringLiteral("true") : QStringLiteral("false"));
            node->GetEvents().append(parameter);
        }
        painted(sw);
        m_lRaised.clear();
        click({100, 25}, row.clicked);
        EXPECT_EQ(sw->IsDown(), row.switched);
        EXPECT_EQ(s.GetDown(), row.switched);
        std::vector<ZMEventID> expected;
        if (row.pressed)
            expected.push_back(ZMEventID::MousePress);
        if (row.switched)
            expected.push_back(ZMEventID::SwitchOn);
        std::vector<ZMEventID> raised;
        for (const Raised& r : raisedOf(sw))
            raised.push_back(r.trigger);
        EXPECT_EQ(raised, expected);
        m_pScene->removeItem(sw);
    }
}

TEST_F(SwitchesRtmTest, SliderDraggedWritesItsValueAndRaisesChangePosition)
{
    auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 200, 100));
    auto& s = settingsOf<ZMProgressBarSettings_Slider>(slider);
    painted(slider);
    // The start announces the value once for each button.
    ASSERT_EQ(m_lRaised.size(), 2u);
    EXPECT_EQ(m_lRaised[0].button, Qt::LeftButton);
    EXPECT_EQ(m_lRaised[1].button, Qt::RightButton);
    EXPECT_EQ(m_lRaised[1].value, QStringLiteral("50"));
    m_lRaised.clear();
    // The handle's centre travels from x 25 to 175 over 0..100.
    mouse(QEvent::GraphicsSceneMousePress, {100, 50});
    mouse(QEvent::GraphicsSceneMouseMove, {145, 50});
    mouse(QEvent::GraphicsSceneMouseMove, {250, 50});
    mouse(QEvent::GraphicsSceneMouseRelease, {250, 50});
    EXPECT_EQ(s.CurrentValue(), 100);
    EXPECT_EQ(raisedBy(slider), (Raises{{ZMEventID::ChangePosition, QStringLiteral("80")},
                                        {ZMEventID::ChangePosition, QStringLiteral("100")}}));
    // The percent is written with value type 1.
    s.setValueType(1);
    click({25, 50});
    EXPECT_EQ(s.ClippingPercent(), 0);
    // A zero range or a travel of no length never divides by zero.
    s.setValueType(0);
    s.setMinValue(7);
    s.setMaxValue(7);
    click({140, 50});
    EXPECT_EQ(s.CurrentValue(), 7);
    slider->setRect(QRectF(0, 0, 40, 30));
    s.setMaxValue(20);
    click({10, 15});
    EXPECT_EQ(s.CurrentValue(), 7);
    // Not running: no drag.
    m_bRunning = false;
    slider->setRect(QRectF(0, 0, 200, 100));
    click({170, 50});
    EXPECT_EQ(s.CurrentValue(), 7);
}

// The start announces the slider's value to its "Change Position" actions only once the value
// is current: a value not read yet, or whose source is lost, would go on as if it were. The
// binding's good value comes with its repaint; an operator who moved the slider first is not
// undone by the announcement.
TEST_F(SwitchesRtmTest, ASliderAnnouncesItsStartValueOnlyOnceItIsCurrent)
{
    struct Case
    {
        const char* what;
        bool neverDelivered;
        bool operatorFirst;
        Raises atStart, onceCurrent;
    };
    const Raises none;
    const Raises announced{{ZMEventID::ChangePosition, QStringLiteral("70")},
                           {ZMEventID::ChangePosition, QStringLiteral("70")}};
    const Raises dragged{{ZMEventID::ChangePosition, QStringLiteral("100")}};
    const Case cases[] = {
        {"source lost", false, false, none, announced},
        {"never delivered", true, false, none, announced},
        {"operator first", false, true, dragged, none},
    };
    double top = 0;
    for (const Case& c : cases) {
        auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, top, 200, 100));
        auto& s = settingsOf<ZMProgressBarSettings_Slider>(slider);
        ZMValueTrust lost;
        lost.unreliable = true;
        lost.neverDelivered = c.neverDelivered;
        lost.since = 1;
        slider->SetValueTrust(lost);
        QCoreApplication::sendPostedEvents();
        painted(slider);
        if (c.operatorFirst) {
            // The handle dragged past the track's far end.
            mouse(QEvent::GraphicsSceneMousePress, {100, top + 50});
            mouse(QEvent::GraphicsSceneMouseMove, {250, top + 50});
            mouse(QEvent::GraphicsSceneMouseRelease, {250, top + 50});
        }
        EXPECT_EQ(raisedBy(slider), c.atStart) << c.what;
        m_lRaised.clear();
        s.setCurrentValue(70);
        slider->SetValueTrust(ZMValueTrust());
        QCoreApplication::sendPostedEvents();
        painted(slider);
        painted(slider);
        EXPECT_EQ(raisedBy(slider), c.onceCurrent) << c.what;
        m_lRaised.clear();
        top += 110;
    }
}

// A slider whose position the operator may not pass on (no right to the screen, or a target
// that would not take it) stays where it is through the whole press and drag: the check is
// asked once for the press, with the elements its position goes to, and nothing is raised.
TEST_F(SwitchesRtmTest, ASliderTheOperatorMayNotMoveStaysWhereItIs)
{
    const long kTarget = 4711;
    for (const bool may : {false, true}) {
        SCOPED_TRACE(may);
        auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 200, 100));
        auto& s = settingsOf<ZMProgressBarSettings_Slider>(slider);
        ZMEvent* node = s.GetEventsContainer()->GetNode(ZMEventNodeType::Event_Category,
                                                        ZMEventID::ChangePosition);
        ASSERT_NE(node, nullptr);
        ZMEvent_sp action =
            CreateEventAction(ZMEventID::ChangePosition, ZMEventAction::ChangePosition);
        ASSERT_FALSE(action.isNull());
        node->GetEvents().append(action);
        for (const ZMEvent_sp& parameter : action->GetEvents())
            if (parameter->GetEventAction() == ZMEventAction::ChangePosition)
                parameter->GetLinks().AddLink(
                    slider->getHolder()->GetID(), kTarget, ZMLinkType::event_link, tdOUT, dtDINT,
                    true, parameter->GetEventSubName(), QString(), QString(), false);
        std::vector<QList<long>> asked;
        ZMScreenRuntimeItemServices::SetChangeCheck(
            [&](ZMCoreBaseElement* origin, const QList<long>& targets) {
                EXPECT_EQ(origin, slider->getHolder());
                asked.push_back(targets);
                return may;
            });
        painted(slider);
        m_lRaised.clear();
        mouse(QEvent::GraphicsSceneMousePress, {100, 50});
        mouse(QEvent::GraphicsSceneMouseMove, {145, 50});
        mouse(QEvent::GraphicsSceneMouseRelease, {145, 50});
        ZMScreenRuntimeItemServices::SetChangeCheck({});
        EXPECT_EQ(asked, (std::vector<QList<long>>{{kTarget}}));
        EXPECT_EQ(s.CurrentValue(), may ? 80 : 50);
        EXPECT_EQ(raisedBy(slider).size(), may ? 1u : 0u);
        m_pScene->removeItem(slider);
    }
}

// A click sets the value only on the track beside the handle: on the handle, which the operator
// grabs to drag, and in the margin of one radius at either end it writes and raises nothing,
// also on letting go. Whole values round halves up, below zero too.
TEST_F(SwitchesRtmTest, ASliderClickSetsAValueOnlyOnTheTrackBesideTheHandle)
{
    // 200 wide, radius 25: the track from x 25 to 175 over 0..100; the value 50 puts the
    // handle from x 75 to 125.
    const struct
    {
        const char* where;
        double x;
        int value; // -1: nothing written or raised
    } kCases[] = {
        {"on the handle beside its centre", 110, -1},
        {"on the handle's edge", 75, -1},
        {"in the left margin", 10, -1},
        {"in the right margin", 190, -1},
        {"on the track right of the handle", 145, 80},
        {"at the track's left end", 25, 0},
        {"at the track's right end", 175, 100},
    };
    auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 200, 100));
    auto& s = settingsOf<ZMProgressBarSettings_Slider>(slider);
    for (const auto& c : kCases) {
        s.setCurrentValue(50);
        painted(slider);
        m_lRaised.clear();
        click({c.x, 50});
        if (c.value < 0) {
            EXPECT_EQ(s.CurrentValue(), 50) << c.where;
            EXPECT_TRUE(raisedBy(slider).empty()) << c.where;
        } else {
            EXPECT_EQ(s.CurrentValue(), c.value) << c.where;
            EXPECT_EQ(raisedBy(slider),
                      (Raises{{ZMEventID::ChangePosition, QString::number(c.value)}}))
                << c.where;
        }
    }
    // Grabbed on the handle, a drag carries the value along.
    s.setCurrentValue(50);
    painted(slider);
    mouse(QEvent::GraphicsSceneMousePress, {110, 50});
    mouse(QEvent::GraphicsSceneMouseMove, {145, 50});
    mouse(QEvent::GraphicsSceneMouseRelease, {145, 50});
    EXPECT_EQ(s.CurrentValue(), 80);
    // The bounds take the pen's half pixel on each side: 151 wide, a track of 101 from x 24.5.
    // From -202 to 0, x 124.25 lies halfway between -3 and -2, which gives -2.
    slider->setRect(QRectF(0, 0, 150, 100));
    s.setMinValue(-202);
    s.setMaxValue(0);
    s.setCurrentValue(-202);
    painted(slider);
    click({124.25, 50});
    EXPECT_EQ(s.CurrentValue(), -2);
}

// A refused change leaves the variable as it was, and the binding writes its value back while
// the operator still holds the button: the pointer resting there is not a second change.
TEST_F(SwitchesRtmTest, SliderRaisesAValueOncePerPressThoughTheBindingWritesAnotherBack)
{
    auto* slider = add<ZMSliderGraphicsItem>(2906, QRectF(0, 0, 200, 100));
    auto& s = settingsOf<ZMProgressBarSettings_Slider>(slider);
    painted(slider);
    m_lRaised.clear();
    mouse(QEvent::GraphicsSceneMousePress, {145, 50});
    s.setCurrentValue(30);
    mouse(QEvent::GraphicsSceneMouseMove, {145, 50});
    mouse(QEvent::GraphicsSceneMouseRelease, {145, 50});
    EXPECT_EQ(s.CurrentValue(), 30);
    EXPECT_EQ(raisedBy(slider), (Raises{{ZMEventID::ChangePosition, QStringLiteral("80")}}));
    ASSERT_EQ(m_lRaised.size(), 1u);
    const Zm::uint64_t first = m_lRaised[0].gesture;
    EXPECT_NE(first, 0u) << "a press is one gesture of the operator's";
    // Another value in the same press, and the same value in a new press, are changes again;
    // the values of one press share its gesture.
    m_lRaised.clear();
    mouse(QEvent::GraphicsSceneMousePress, {145, 50});
    s.setCurrentValue(30);
    mouse(QEvent::GraphicsSceneMouseMove, {100, 50});
    mouse(QEvent::GraphicsSceneMouseRelease, {100, 50});
    EXPECT_EQ(s.CurrentValue(), 50);
    EXPECT_EQ(raisedBy(slider), (Raises{{ZMEventID::ChangePosition, QStringLiteral("80")},
                                        {ZMEventID::ChangePosition, QStringLiteral("50")}}));
    ASSERT_EQ(m_lRaised.size(), 2u);
    EXPECT_NE(m_lRaised[0].gesture, first);
    EXPECT_NE(m_lRaised[0].gesture, 0u);
    EXPECT_EQ(m_lRaised[1].gesture, m_lRaised[0].gesture);
}

TEST_F(SwitchesRtmTest, RoundSliderShowsWhereThePointerPutsItAndWritesNothing)
{
    auto* round = add<ZMRoundSliderGraphicsItem>(2907, QRectF(0, 0, 100, 100));
    auto& s = settingsOf<ZMProgressBarSettings_RoundSlider>(round);
    painted(round);
    // Nothing is announced at the start.
    EXPECT_TRUE(m_lRaised.empty());
    EXPECT_EQ(round->ValueText(), QStringLiteral("50"));
    const auto handleAt = [&](QPointF centre) {
        return std::hypot(round->HandleRect().center().x() - centre.x(),
                          round->HandleRect().center().y() - centre.y()) < 0.01;
    };
    EXPECT_TRUE(handleAt({50, 10}));

    struct Case
    {
        int minimum, maximum, valueType;
        QPointF press;
        const char* text;
        QPointF handle; // on the circle of radius 40 around the centre (50, 50)
    };
    const Case cases[] = {
        {0, 100, 0, {5, 50}, "0", {10, 50}},
        {0, 100, 0, {50, 5}, "50", {50, 10}},
        {0, 100, 0, {95, 50}, "100", {90, 50}},
        {0, 100, 0, {80, 20}, "75", {78.28, 21.72}},
        {0, 99, 0, {50, 5}, "50", {50, 10}}, // 49.5 rounds away from zero
        {0, 100, 1, {50, 5}, "50 %", {50, 10}},
        {-10, 10, 0, {5, 50}, "-10", {10, 50}},
        // Every digit of a whole value, never 1e+06.
        {0, 2000000, 0, {50, 5}, "1000000", {50, 10}},
    };
    for (const Case& c : cases) {
        s.setMinValue(c.minimum);
        s.setMaxValue(c.maximum);
        s.setCurrentValue(0);
        s.setValueType(c.valueType);
        painted(round);
        const QString atRest = round->ValueText();
        mouse(QEvent::GraphicsSceneMousePress, c.press);
        EXPECT_TRUE(round->IsPressed()) << c.text;
        EXPECT_EQ(round->ValueText(), QString::fromLatin1(c.text));
        EXPECT_TRUE(handleAt(c.handle)) << c.text;
        // The settings keep their value; while held, the next paint keeps the pointer's place.
        painted(round);
        EXPECT_EQ(s.CurrentValue(), 0) << c.text;
        EXPECT_EQ(round->ValueText(), QString::fromLatin1(c.text));
        // Let go, the look follows the value again.
        mouse(QEvent::GraphicsSceneMouseRelease, c.press);
        EXPECT_FALSE(round->IsPressed()) << c.text;
        painted(round);
        EXPECT_EQ(round->ValueText(), atRest) << c.text;
    }
    s.setMinValue(0);
    s.setMaxValue(2000000);
    s.setValueType(0);
    s.setCurrentValue(1234567);
    painted(round);
    EXPECT_EQ(round->ValueText(), QStringLiteral("1234567"));
    s.setMaxValue(100);
    EXPECT_EQ(s.ClippingPercent(), 50);
    EXPECT_TRUE(m_lRaised.empty());

    // Below the centre, on the handle, or not running: nothing moves.
    painted(round);
    click({50, 10});
    for (const QPointF at : {QPointF(50, 95), round->HandleRect().center()}) {
        click(at);
        EXPECT_EQ(round->ValueText(), QStringLiteral("50")) << at.x() << "," << at.y();
    }
    // A drag moves the handle while the pointer stays on it.
    mouse(QEvent::GraphicsSceneMousePress, {50, 10});
    mouse(QEvent::GraphicsSceneMouseMove, {53, 10});
    EXPECT_EQ(round->ValueText(), QStringLiteral("52"));
    mouse(QEvent::GraphicsSceneMouseMove, {80, 30});
    mouse(QEvent::GraphicsSceneMouseRelease, {80, 30});
    EXPECT_EQ(round->ValueText(), QStringLiteral("52"));
    // A value the links write after the release moves the handle and the text, in the run.
    s.setCurrentValue(70);
    painted(round);
    EXPECT_EQ(round->ValueText(), QStringLiteral("70"));
    click({95, 50});
    EXPECT_EQ(round->ValueText(), QStringLiteral("100"));
    m_bRunning = false;
    click({5, 50});
    EXPECT_EQ(round->ValueText(), QStringLiteral("100"));
    // After the run the settings' value shows again.
    painted(round);
    EXPECT_FALSE(round->IsPressed());
    s.setCurrentValue(30);
    painted(round);
    EXPECT_EQ(round->ValueText(), QStringLiteral("30"));
    EXPECT_TRUE(m_lRaised.empty());
}

TEST_F(SwitchesRtmTest, UprightRoundSliderRunsFromTheTopOverTheRightToTheBottom)
{
    auto* round = add<ZMRoundSliderGraphicsItem>(2907, QRectF(0, 0, 100, 200));
    auto& s = settingsOf<ZMProgressBarSettings_RoundSlider>(round);
    // The first paint finds the shape upright; the next one draws it so.
    painted(round);
    painted(round);
    EXPECT_EQ(s.GetLayout(), 1);
    struct Case
    {
        QPointF press;
        const char* text;
    };
    for (const Case& c : {Case{{50, 5}, "0"}, Case{{95, 100}, "50"}, Case{{50, 195}, "100"},
                          Case{{5, 100}, "100"}}) {
        click(c.press);
        EXPECT_EQ(round->ValueText(), QString::fromLatin1(c.text)) << c.press.x();
    }
    EXPECT_EQ(s.CurrentValue(), 50);
    EXPECT_TRUE(m_lRaised.empty());
}

// Turns the event loop for ms milliseconds.
void spin(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The timer events the GUI thread handles while it lives: how often something woke it by a timer.
class TimerEventCounter : public QObject
{
public:
    TimerEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerEventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
    int count = 0;
};

class TimerRtmTest : public SwitchesRtmTest
{
protected:
    void SetUp() override
    {
        SwitchesRtmTest::SetUp();
        m_pTimer = add<ZMTimerGraphicsItem>(600, QRectF(0, 0, 50, 50));
    }
    ZMTimerSettings& settings() { return settingsOf<ZMTimerSettings>(m_pTimer); }
    // What the read stage does when the link of "interval" or "start" wrote: the write under the
    // settings lock and the item's repaint request, on a worker thread; then the GUI thread
    // serves the request.
    void bind(const std::function<void(ZMTimerSettings&)>& write)
    {
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(holder());
        std::thread worker([&] {
            {
                const auto lock = element->SettingsWriteLock();
                write(element->GetSettings());
            }
            m_pTimer->SafeUpdate(std::any());
        });
        worker.join();
        spin(10);
    }
    // The run's start and stop stages, as the worker thread runs them for the item.
    void startStage()
    {
        onWorker([this] { m_pTimer->ExecuteThreadStart(nullptr, 1, 0); });
    }
    void stopStage()
    {
        onWorker([this] { m_pTimer->ExecuteThreadStop(nullptr, 1, 0); });
    }
    void onWorker(const std::function<void()>& work)
    {
        std::thread worker(work);
        worker.join();
        spin(10);
    }
    ZMScreenBaseGraphicsItemElement* holder()
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pTimer->getHolder());
    }
    std::size_t timeouts() { return raisedBy(m_pTimer).size(); }
    // Turns the event loop until at least count timeouts were raised, at most as long as a hang
    // takes on this machine: it decides by the periods that ended, not by how long they took.
    bool waitForTimeouts(std::size_t count)
    {
        QElapsedTimer clock;
        clock.start();
        while (timeouts() < count && clock.elapsed() < zm_test::Scaled(5000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return timeouts() >= count;
    }

    ZMTimerGraphicsItem* m_pTimer = nullptr;
};

TEST_F(TimerRtmTest, MadeDuringARunItTimesAtOnceAndFollowsWhatTheBindingWrites)
{
    // Made while the project runs, with a stored start: timing without waiting for a stage.
    settings().setInterval(20);
    settings().setStart(true);
    ASSERT_TRUE(waitForTimeouts(6));
    EXPECT_TRUE(m_pTimer->periodRunning());
    EXPECT_EQ(m_pTimer->periodInterval(), 20);
    for (const auto& raised : raisedBy(m_pTimer))
        EXPECT_EQ(raised.first, ZMEventID::Timeout);

    // "start" linked off: nothing more.
    bind([](ZMTimerSettings& s) { s.setStart(false); });
    EXPECT_FALSE(m_pTimer->periodRunning());
    std::size_t before = timeouts();
    spin(100);
    EXPECT_EQ(timeouts(), before);

    // On again with an interval of 0: it would fire without pause, so it raises nothing.
    bind([](ZMTimerSettings& s) {
        s.setStart(true);
        s.setInterval(0);
    });
    EXPECT_FALSE(m_pTimer->periodRunning());
    spin(100);
    EXPECT_EQ(timeouts(), before);

    // A new interval takes effect; requests that leave it as it was (another field written, the
    // same value again, or nothing) keep the period going rather than starting it anew each time.
    // A long interval, so that a write comes well within a period however loaded the machine.
    constexpr int interval = 60000;
    bind([](ZMTimerSettings& s) { s.setInterval(interval); });
    EXPECT_TRUE(m_pTimer->periodRunning());
    EXPECT_EQ(m_pTimer->periodInterval(), interval);
    const std::function<void(ZMTimerSettings&)> unchanged[] = {
        [](ZMTimerSettings& s) { s.setInterval(interval); },
        [](ZMTimerSettings& s) { s.setStart(true); },
        [](ZMTimerSettings&) {},
    };
    // Some of the period gone by, more than a write takes: a period started anew by a write
    // would count the whole interval again, more than was left before it.
    QElapsedTimer waited;
    waited.start();
    while (m_pTimer->periodRemaining() > interval - 300 && waited.elapsed() < zm_test::Scaled(5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_LE(m_pTimer->periodRemaining(), interval - 300);
    for (const auto& write : unchanged) {
        const int left = m_pTimer->periodRemaining();
        bind(write);
        EXPECT_TRUE(m_pTimer->periodRunning());
        EXPECT_LE(m_pTimer->periodRemaining(), left);
    }
    // Written again at every turn of the loop, the period still ends at its interval.
    bind([](ZMTimerSettings& s) { s.setInterval(50); });
    EXPECT_EQ(m_pTimer->periodInterval(), 50);
    before = timeouts();
    QElapsedTimer clock;
    clock.start();
    while (timeouts() < before + 3 && clock.elapsed() < zm_test::Scaled(5000))
        bind([](ZMTimerSettings& s) { s.setInterval(50); });
    EXPECT_GE(timeouts() - before, 3u);
    EXPECT_EQ(m_pTimer->paintedOpacity(), 0.0);
}

// An interval the timer cannot run is no silent refusal: standard error (a station nobody
// watches keeps it in its journal) names the timer and what to give it, once for each such value
// it is started with, however often a binding writes it again.
TEST_F(TimerRtmTest, AnIntervalItCannotRunIsToldOnceForEachValue)
{
    zm_test::PrintedLines::Install();
    const auto told = [] {
        QStringList lines;
        for (const QString& line : zm_test::PrintedLines::Lines())
            if (line.contains(QStringLiteral("raises no \"Timeout\"")))
                lines << line;
        return lines;
    };
    const QString name = holder()->GetName();
    const auto line = [&name](int interval) {
        return QStringLiteral("Timer \"%1\": an interval of %2 ms raises no \"Timeout\". Give it "
                              "an interval of 1 ms or more.")
            .arg(name)
            .arg(interval);
    };
    bind([](ZMTimerSettings& s) {
        s.setInterval(0);
        s.setStart(true);
    });
    bind([](ZMTimerSettings& s) { s.setInterval(0); });
    EXPECT_EQ(told(), QStringList({line(0)}));
    bind([](ZMTimerSettings& s) { s.setInterval(-5); });
    EXPECT_EQ(told(), QStringList({line(0), line(-5)}));
    // Stopped by its start, nothing is told: only a start with such an interval is refused.
    bind([](ZMTimerSettings& s) {
        s.setStart(false);
        s.setInterval(-7);
    });
    EXPECT_EQ(told().size(), 2);
    // Once it ran at an interval of its own, the same refused value is told again.
    bind([](ZMTimerSettings& s) {
        s.setStart(true);
        s.setInterval(100);
    });
    EXPECT_TRUE(m_pTimer->periodRunning());
    bind([](ZMTimerSettings& s) { s.setInterval(0); });
    EXPECT_FALSE(m_pTimer->periodRunning());
    EXPECT_EQ(told(), QStringList({line(0), line(-5), line(0)}));
    zm_test::PrintedLines::Uninstall();
}

TEST_F(TimerRtmTest, ItWakesTheGuiThreadOnlyAtItsPeriodsAndTheRunsStartAndStop)
{
    // A stored start while the project is stopped: the item sleeps, the GUI thread too.
    m_bRunning = false;
    settings().setInterval(50);
    settings().setStart(true);
    bind([](ZMTimerSettings&) {});
    {
        TimerEventCounter woken;
        spin(300);
        EXPECT_LE(woken.count, 1);
    }
    EXPECT_FALSE(m_pTimer->periodRunning());
    EXPECT_EQ(timeouts(), 0u);

    // The run's start stage: the period runs, and it is all that wakes the GUI thread (a poll of
    // the settings every few milliseconds would wake it a hundred times meanwhile).
    m_bRunning = true;
    startStage();
    EXPECT_TRUE(m_pTimer->periodRunning());
    EXPECT_EQ(m_pTimer->periodInterval(), 50);
    {
        TimerEventCounter woken;
        ASSERT_TRUE(waitForTimeouts(5));
        EXPECT_LE(woken.count, static_cast<int>(timeouts()) + 3);
    }

    // The stop stage ends the period while the load state still says running (the window
    // changes it once the worker has gone).
    stopStage();
    EXPECT_FALSE(m_pTimer->periodRunning());
    std::size_t before = timeouts();
    spin(150);
    EXPECT_EQ(timeouts(), before);

    // A run that ends without its stop stage (the worker was ended): its next tick raises
    // nothing and the period stops.
    startStage();
    EXPECT_TRUE(m_pTimer->periodRunning());
    m_bRunning = false;
    before = timeouts();
    spin(150);
    EXPECT_EQ(timeouts(), before);
    EXPECT_FALSE(m_pTimer->periodRunning());
}

// A timer times on its "start" and "interval" only while they are current: bound to a variable
// not read yet, or whose source is lost, it would raise "Timeout" on the value stored in the
// project (or on the variable's initial one) as if it were current. It follows the value once
// that is current; a timer bound to nothing keeps its stored start as its own. The binding is the
// read stage's, on a worker thread; each period is stepped, none is waited for.
TEST_F(SwitchesRtmTest, ABoundTimerTimesOnlyOnAStartAndIntervalThatAreCurrent)
{
    enum class Source
    {
        NotRead,
        Current,
        Lost
    };
    struct Case
    {
        const char* what;
        bool startBound, intervalBound;
        int interval;
    };
    // Stored: started, an interval no test run outlasts.
    const int stored = 60000;
    const Case cases[] = {
        {"start bound", true, false, stored},
        {"interval bound", false, true, 40000},
        {"bound to nothing", false, false, stored},
    };
    struct Phase
    {
        const char* what;
        bool read;
        Source source;
    };
    const Phase phases[] = {
        {"before the first read", false, Source::NotRead},
        {"not read yet", true, Source::NotRead},
        {"delivered", true, Source::Current},
        {"source lost", true, Source::Lost},
        {"delivered again", true, Source::Current},
    };
    // ">= 1" gives the first result.
    const auto atLeastOne = [](const char* yes, const char* no) {
        return ZMConvertersHelper::GetDefaultParams(
            dtLREAL, dtLREAL, ZMProcessing::ValueMoreOrEqualConst, QStringLiteral("1"), QString(),
            QStringLiteral("1=%1,0=%2").arg(QLatin1String(yes), QLatin1String(no)));
    };
    double top = 0;
    for (const Case& c : cases) {
        std::unique_ptr<ZMCoreBaseElement> variable(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Channel, 0,
                                                             QString()));
        auto* datable = dynamic_cast<IZMCoreDatableElement*>(variable.get());
        ASSERT_NE(datable, nullptr);
        datable->setData(CZMData(dtLREAL, zmdtValue, 1.0), true, false, true);
        datable->restartValueTrust(true);
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(addElement(600));
        ASSERT_NE(element, nullptr);
        ZMTimerSettings& s = element->GetSettings();
        s.setStart(true);
        s.setInterval(stored);
        LinkRecord link;
        link.self_id = element->GetID();
        link.external_id = variable->GetID();
        link.link_type = ZMLinkType::property;
        link.direction = tdIN;
        link.dimension = dtLREAL;
        if (c.startBound) {
            link.params = atLeastOne("true", "false");
            s.m_Start.GetLinkRecords().append(link);
        }
        if (c.intervalBound) {
            link.params = atLeastOne("40000", "0");
            s.m_Interval.GetLinkRecords().append(link);
        }
        auto* timer =
            dynamic_cast<ZMTimerGraphicsItem*>(addItem(element, 600, QRectF(0, top, 50, 50)));
        ASSERT_NE(timer, nullptr);
        top += 60;
        for (const Phase& p : phases) {
            if (p.source != Source::NotRead)
                datable->setValueUnreliable(p.source == Source::Lost);
            if (p.read) {
                std::thread worker([element] { element->DoThreadRead(nullptr); });
                worker.join();
            }
            QCoreApplication::sendPostedEvents();
            const bool times = (!c.startBound && !c.intervalBound) || p.source == Source::Current;
            EXPECT_EQ(timer->periodRunning(), times) << c.what << ", " << p.what;
            if (!times)
                continue;
            EXPECT_EQ(timer->periodInterval(), c.interval) << c.what << ", " << p.what;
            // One period ends.
            m_lRaised.clear();
            timer->expire();
            EXPECT_EQ(raisedBy(timer), (Raises{{ZMEventID::Timeout, QString()}}))
                << c.what << ", " << p.what;
        }
    }
}

} // namespace
