// The runtime's dispatch of operator input: which trigger an input runs, the button check, the
// order and ordinals of actions, their linked targets and parameters as they reach the runtime
// command bus, and the counter.

#include "core/link_fields/zm_events_link_types.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QGraphicsSceneMouseEvent>
#include <QStringList>

using namespace zm_test;

namespace {

using ID = ZMEventID;
using A = ZMEventAction;

// A request without an element becomes a line with "null", which a test can compare, instead of a
// crash.
QString nameOf(ZMCoreBaseElement* element)
{
    return element ? element->GetName() : QStringLiteral("null");
}

// Every request on the command bus as one line of text.
class DispatchTest : public EventsTest
{
protected:
    ZMSingletonReset<ZMCoreRTMCommandContainer> m_commandBus;
    // The lambdas are connected without a context object, so Qt calls them directly from the
    // emitting code: when a handler returns, its requests are already in calls. They capture the
    // fixture, so the bus must not emit once the fixture is gone.
    void SetUp() override
    {
        EventsTest::SetUp();
        ZMCoreRTMCommandContainer* bus = ZMCoreRTMCommandContainer::instance();
        QObject::connect(
            bus, &ZMCoreRTMCommandContainer::onPassValue,
            [this](ZMCoreBaseElement* e, int n, double v, int type, QString m, bool log) {
                // The number after the name is the action's ordinal. "PassValue Level 0 5 0 'msg'
                // 1" reads as target Level, ordinal 0, value 5, pass type 0, message "msg" and log
                // on; arg writes the bool as 1 or 0.
                calls << QStringLiteral("PassValue %1 %2 %3 %4 '%5' %6")
                             .arg(nameOf(e))
                             .arg(n)
                             .arg(v)
                             .arg(type)
                             .arg(m)
                             .arg(log);
            });
        QObject::connect(bus, &ZMCoreRTMCommandContainer::onOpenScreen,
                         [this](ZMCoreBaseElement* e, int n, QString m, QString title) {
                             // Message and title go into one arg call, so a "%4" inside the
                             // message is not taken for the title's place.
                             calls << QStringLiteral("OpenScreen %1 %2 '%3' '%4'")
                                          .arg(nameOf(e))
                                          .arg(n)
                                          .arg(m, title);
                         });
        QObject::connect(bus, &ZMCoreRTMCommandContainer::onScreenLayer,
                         [this](ZMCoreBaseElement* e, int n, int layer, int action, QString) {
                             calls << QStringLiteral("ScreenLayer %1 %2 %3 %4")
                                          .arg(nameOf(e))
                                          .arg(n)
                                          .arg(layer)
                                          .arg(action);
                         });
        QObject::connect(bus, &ZMCoreRTMCommandContainer::onShowMessage,
                         [this](int n, QString m, QString, int, bool, bool) {
                             calls << QStringLiteral("ShowMessage %1 '%2'").arg(n).arg(m);
                         });
        QObject::connect(bus, &ZMCoreRTMCommandContainer::onChangePosition,
                         [this](ZMCoreBaseElement* e, int n, double v, QString) {
                             // Seventeen significant digits tell any two doubles apart, so
                             // rounding done before the request reaches the bus shows in the line.
                             // The default of six would hide it.
                             calls << QStringLiteral("ChangePosition %1 %2 %3")
                                          .arg(nameOf(e))
                                          .arg(n)
                                          .arg(v, 0, 'g', 17);
                         });
        QObject::connect(bus, &ZMCoreRTMCommandContainer::onExitProgram,
                         [this](int n, QString, bool question) {
                             calls << QStringLiteral("ExitProgram %1 %2").arg(n).arg(question);
                         });
    }
    // A pass-value action under trigger, linked to target, with its value and pass type.
    ZMEvent& passValue(ZMEventsContainer& events, ID trigger, LinkEnd* target, const char* value,
                       const char* type)
    {
        ZMEvent& action = addAction(events, trigger, A::PassValue);
        parameterOf(action, A::Value).SetEventValue(QString::fromLatin1(value));
        parameterOf(action, A::PassType).SetEventValue(QString::fromLatin1(type));
        // This parameter holds both the message text and the link to the target; with a null
        // target it stays unlinked. The link starts at item even when events is another container.
        parameterOf(action, A::PassValue).SetEventValue(QStringLiteral("msg"));
        if (target)
            linkParameterTo(*item, parameterOf(action, A::PassValue), *target);
        return action;
    }
    // Puts the selector in front of whatever the trigger already holds: "true" stands for the
    // right button, "false" for the left. It takes no ordinal, so the first action is still number
    // 0.
    void setRightButton(ZMEventsContainer& events, ID trigger, const char* value)
    {
        ZMEvent_sp selector = CreateEventTriggerParameter(trigger);
        selector->SetEventValue(QString::fromLatin1(value));
        events.GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents().prepend(selector);
    }
    // A false result does not mean that nothing ran: with pass type 0 the action runs and the
    // press still returns false.
    static bool press(ZMEventsContainer& events, Qt::MouseButton button)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(button);
        return events.mousePressEvent(&event);
    }

    QStringList calls;
};

TEST_F(DispatchTest, APressRunsOnlyForTheButtonTheSelectorNames)
{
    ZMEventsContainer& events = item->m_Events;
    setRightButton(events, ID::MousePress, "true");
    passValue(events, ID::MousePress, level.get(), "5", "0");

    EXPECT_FALSE(press(events, Qt::LeftButton));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(press(events, Qt::MiddleButton));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(press(events, Qt::RightButton));
    EXPECT_EQ(calls, QStringList{"PassValue Level 0 5 0 'msg' 1"});

    // Without a selector the left button is the one.
    ZMEventsContainer other(ZMContainerEventsType::Mouse);
    passValue(other, ID::MousePress, pump.get(), "1", "0");
    calls.clear();
    press(other, Qt::RightButton);
    EXPECT_TRUE(calls.isEmpty());
    press(other, Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"PassValue Pump 0 1 0 'msg' 1"});
}

TEST_F(DispatchTest, ActionsRunInOrderWithTheirOwnValuesTargetsAndOrdinals)
{
    ZMEventsContainer& events = item->m_Events;
    setRightButton(events, ID::MousePress, "false");
    passValue(events, ID::MousePress, level.get(), "2.5", "0");
    // "TRUE" in capitals reads as 1, so Pump gets the value 1. Its ordinal is also 1, as this is
    // the second action.
    passValue(events, ID::MousePress, pump.get(), "TRUE", "0");

    EXPECT_FALSE(press(events, Qt::LeftButton));
    EXPECT_EQ(calls,
              (QStringList{"PassValue Level 0 2.5 0 'msg' 1", "PassValue Pump 1 1 0 'msg' 1"}));
}

TEST_F(DispatchTest, PassTypeOneEndsThePressAndEveryLinkRecordIsATarget)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& action = passValue(events, ID::MousePress, level.get(), "7", "1");
    // A second record as a loaded runtime project holds it.
    parameterOf(action, A::PassValue)
        .GetLinks()
        .LoadLink(item->GetID(), pump->GetID(), ZMLinkType::event_link, tdOUT, dtDINT, true,
                  QStringLiteral("Connection"), QString(), QString());
    passValue(events, ID::MousePress, nullptr, "9", "1"); // no target: nothing, result unchanged

    EXPECT_TRUE(press(events, Qt::LeftButton));
    // Both lines have ordinal 0, because the number belongs to the action and not to the target.
    // The second action adds no line and does not undo the true result of the first.
    EXPECT_EQ(calls,
              (QStringList{"PassValue Level 0 7 1 'msg' 1", "PassValue Pump 0 7 1 'msg' 1"}));

    // The counter-check with pass type 0: the type, not the presence of a target, decides the
    // result.
    ZMEventsContainer zero(ZMContainerEventsType::Mouse);
    passValue(zero, ID::MousePress, level.get(), "7", "0");
    EXPECT_FALSE(press(zero, Qt::LeftButton));
}

TEST_F(DispatchTest, OpenScreenNamesTheLinkedScreenWithMessageAndTitle)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvent& action = addAction(events, ID::MouseRelease, A::OpenScreen);
    parameterOf(action, A::OpenScreen).SetEventValue(QStringLiteral("open it"));
    parameterOf(action, A::ScreenTitle).SetEventValue(QStringLiteral("Pumps"));
    linkParameterTo(*item, parameterOf(action, A::OpenScreen), *screen);

    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    events.mouseReleaseEvent(&release);
    // The name is "Screen 1"; the 0 after it is the ordinal.
    EXPECT_EQ(calls, QStringList{"OpenScreen Screen 1 0 'open it' 'Pumps'"});

    // An unlinked message action runs; a linked one does not.
    ZMEventsContainer hover(ZMContainerEventsType::Mouse);
    ZMEvent& exit = addAction(hover, ID::MouseEnter, A::ExitProgram);
    linkParameterTo(*item, parameterOf(exit, A::ExitProgram), *level);
    calls.clear();
    // No event object is passed, so the enter handler must do without one. The exit signal is
    // recorded too, so the empty list shows that the linked action was held back.
    hover.hoverEnterEvent(nullptr);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DispatchTest, SwitchWithoutButtonSkipsTheCheckAndShowsNoMessage)
{
    ZMEventsContainer events(ZMContainerEventsType::Switch);
    setRightButton(events, ID::SwitchOn, "true");
    addAction(events, ID::SwitchOn, A::ShowMessage);
    passValue(events, ID::SwitchOn, level.get(), "3", "0");

    // Without a button the selector is not consulted, so the value is passed although the right
    // button is selected. Its ordinal is 1: the message action before it sends nothing but keeps
    // place 0.
    events.switchEvent(Qt::NoButton, true);
    EXPECT_EQ(calls, QStringList{"PassValue Level 1 3 0 'msg' 1"});
    calls.clear();
    events.switchEvent(Qt::LeftButton, true); // right button selected
    events.switchEvent(Qt::NoButton, false);  // switch off has nothing configured
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DispatchTest, APositionTravelsAsTextOfSixDigitsAndNeedsAButton)
{
    ZMEventsContainer events(ZMContainerEventsType::Slider);
    ZMEvent& action = addAction(events, ID::ChangePosition, A::ChangePosition);
    linkParameterTo(*item, parameterOf(action, A::ChangePosition), *level);

    // Unlike a switch, a position change without a button runs nothing.
    events.changePositionEvent(Qt::NoButton, 1.0);
    EXPECT_TRUE(calls.isEmpty());
    events.changePositionEvent(Qt::LeftButton, 2.718281828);
    // The value is turned into text on the way, which keeps six significant digits: 2.718281828
    // arrives as 2.71828.
    EXPECT_EQ(calls, QStringList{"ChangePosition Level 0 2.71828"});
}

TEST_F(DispatchTest, TheCounterStepsAndWrapsWithinItsRange)
{
    struct Case
    {
        const char* minimum;
        const char* maximum;
        const char* current;
        const char* next;
    };
    // A count at or below the minimum steps to the minimum plus one: -4 in 1..3 gives 2, and 5 in
    // 5..5 gives 6. Otherwise a count at or above the maximum goes back to the minimum, as 3 and 7
    // in 1..3 do, and one in between grows by one.
    const Case cases[] = {
        {"1", "3", "3", "1"},
        {"1", "3", "7", "1"},
        {"1", "3", "1", "2"},
        {"5", "5", "5", "6"},
        {"1", "3", "-4", "2"},
        // The largest 32-bit value has no next: beyond the maximum the count goes back to the
        // minimum, a maximum of the largest value included.
        {"0", "2147483647", "2147483647", "0"},
        {"-5", "2147483647", "2147483646", "2147483647"},
        {"5", "5", "2147483647", "5"},
        {"2147483647", "2147483647", "2147483647", "2147483647"},
        {"-2147483648", "-2147483648", "2147483647", "-2147483648"},
    };
    for (const Case& c : cases) {
        ZMEventsContainer events(ZMContainerEventsType::Timer);
        ZMEvent& action = addAction(events, ID::Timeout, A::Counter);
        parameterOf(action, A::CounterMinimum).SetEventValue(QString::fromLatin1(c.minimum));
        parameterOf(action, A::CounterMaximum).SetEventValue(QString::fromLatin1(c.maximum));
        // CounterStart holds the current count: the step reads it here and stores the next one in
        // the same parameter, where the check below finds it. Each row therefore needs its own
        // container.
        parameterOf(action, A::CounterStart).SetEventValue(QString::fromLatin1(c.current));
        linkParameterTo(*item, parameterOf(action, A::Counter), *level);

        // On this Timer container the call without an event runs the Timeout trigger.
        EXPECT_TRUE(events.mousePressEvent()) << c.current;
        EXPECT_EQ(events.GetStrParameter(ID::Timeout, A::CounterStart, 0),
                  QString::fromLatin1(c.next))
            << c.minimum << ".." << c.maximum << " from " << c.current;
    }
}

TEST_F(DispatchTest, ParametersReadAsNumbersFlagsAndTexts)
{
    ZMEventsContainer events(ZMContainerEventsType::Mouse);
    ZMEvent& action = addAction(events, ID::MousePress, A::PassValue);
    ZMEvent& value = parameterOf(action, A::Value);
    const ZMEvents_t& list = events.GetEvents();
    struct Case
    {
        const char* text;
        int asInt;
        double asDouble;
        bool asFlag;
    };
    // Of these texts only "1" and "true" are set flags, so "2" is 2 as a number but false as a
    // flag. A number is read from the front of the text: "3.9x" gives 3.9, and as an int it is cut
    // to 3, not rounded to 4.
    const Case cases[] = {{"", 0, 0.0, false},    {"2", 2, 2.0, false},     {"1", 1, 1.0, true},
                          {"true", 1, 1.0, true}, {"False", 0, 0.0, false}, {"3.9x", 3, 3.9, false},
                          {"abc", 0, 0.0, false}};
    for (const Case& c : cases) {
        value.SetEventValue(QString::fromLatin1(c.text));
        bool found = false;
        EXPECT_EQ(ZMEventsContainer::GetParameter0<int>(list, ID::MousePress, A::Value, &found, 0),
                  c.asInt)
            << c.text;
        EXPECT_TRUE(found);
        EXPECT_DOUBLE_EQ(
            ZMEventsContainer::GetParameter0<double>(list, ID::MousePress, A::Value, &found, 0),
            c.asDouble)
            << c.text;
        EXPECT_EQ(ZMEventsContainer::GetParameter0<bool>(list, ID::MousePress, A::Value, &found, 0),
                  c.asFlag)
            << c.text;
    }
    // Starts as true, so the false below must have been written by the call. A pass-value action
    // has no SoundFile parameter.
    bool found = true;
    EXPECT_EQ(ZMEventsContainer::GetParameter0<int>(list, ID::MousePress, A::SoundFile, &found, 0),
              0);
    EXPECT_FALSE(found);
    // The last argument picks by position, counted from 0, so 1 asks for a second value that does
    // not exist. The answer is an empty text, with found set to false.
    EXPECT_EQ(ZMEventsContainer::GetStrParameter0(list, ID::MousePress, A::Value, &found, 1),
              QString());
    EXPECT_FALSE(found);
}

TEST_F(DispatchTest, CodesThatAreNoActionsAndLayerZeroDoNothing)
{
    ZMEventsContainer& events = item->m_Events;
    ZMEvents_t none;
    // Some of these codes do exist, but for parameters: 16 is the pass type and 17 the value. Run
    // as actions, they must be refused.
    for (int code : {0, 6, 7, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29})
        EXPECT_FALSE(events.DoEvents(ID::MousePress, static_cast<A>(code), none, 0, QString()))
            << code;

    ZMEvent& layer = addAction(events, ID::MousePress, A::ScreenLayer);
    parameterOf(layer, A::LayerNumber).SetEventValue(QStringLiteral("0"));
    linkParameterTo(*item, parameterOf(layer, A::ScreenLayer), *screen);
    press(events, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty());
    // The same action is changed in place, and the next press reads the new values: layer 3 and
    // layer action 1 now reach the bus, where layer 0 sent nothing.
    parameterOf(layer, A::LayerNumber).SetEventValue(QStringLiteral("3"));
    parameterOf(layer, A::LayerAction).SetEventValue(QStringLiteral("1"));
    press(events, Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"ScreenLayer Screen 1 0 3 1"});
}

} // namespace
