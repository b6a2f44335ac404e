// The runtime's screen items raise their triggers through the installed event runner, which runs
// them as the operator's input of that kind on the element's events container: a press runs the
// press actions for their button only, a timeout the timer's, a trigger without actions nothing.

#include "zm_rtm/widgets/zm_screen_item_services_rtm.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zm_test;

namespace {

class ScreenItemEventRunner : public EventsTest
{
protected:
    ZMSingletonReset<ZMCoreRTMCommandContainer> m_commandBus;
    void SetUp() override
    {
        EventsTest::SetUp();
        zm_rtm::InstallScreenItemServices();
        QObject::connect(ZMCoreRTMCommandContainer::instance(),
                         &ZMCoreRTMCommandContainer::onExitProgram,
                         [this](int number, QString, bool) {
                             calls << QStringLiteral("ExitProgram %1").arg(number);
                         });
    }
    QStringList calls;
};

TEST_F(ScreenItemEventRunner, RaisedTriggersRunTheirActionsAsOperatorInput)
{
    ZMEventsContainer mouse(ZMContainerEventsType::Mouse);
    addAction(mouse, ZMEventID::MousePress, ZMEventAction::ExitProgram);
    const auto raise = [&mouse](ZMEventID trigger, Qt::MouseButton button) {
        return ZMScreenRuntimeItemServices::RunEvent(mouse, {trigger, button, QString()});
    };

    raise(ZMEventID::MousePress, Qt::RightButton);
    EXPECT_TRUE(calls.isEmpty()) << "the press actions are the left button's";
    raise(ZMEventID::MousePress, Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"ExitProgram 0"});

    calls.clear();
    raise(ZMEventID::MouseRelease, Qt::LeftButton);
    raise(ZMEventID::MouseEnter, Qt::NoButton);
    raise(ZMEventID::MouseLeave, Qt::NoButton);
    EXPECT_TRUE(calls.isEmpty()) << "triggers without actions run nothing";

    zm_rtm::RemoveScreenItemServices();
    raise(ZMEventID::MousePress, Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty()) << "without the runner no event runs";
}

} // namespace
