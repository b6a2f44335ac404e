// What the system variables compute in stage 10: the cycle statistics of the workstation settings
// container, which it updated earlier in the same stage, and the clock read at the moment of the
// call (local time, at the offset from UTC of the stage's start).

#include "core/elements/zm_core_system_variable_element.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_value_links.h"

#include <QDateTime>

void ZMCoreSystemVariableElement::OnThreadInit(ZMMainThread*, int, int)
{
    // Gives the slot its LINT type as well as the zero: OnThreadRead later converts each number to
    // the type it finds there.
    CZMData zero(dtLINT, zmdtValue, 0);
    setOldData(zero, true);
}

void ZMCoreSystemVariableElement::OnThreadRead(ZMMainThread*)
{
    double number = 0;
    // Leaving here keeps the value of the previous cycle in the slot.
    if (!ParameterValue(number))
        return;
    CZMData value;
    // The present value is fetched first because StoreNumber needs its data type to convert to.
    getData(value, true);
    zm_values::StoreNumber(value, number);
    setData(value, true, false, true);
}

bool ZMCoreSystemVariableSystemElement::ParameterValue(double& number)
{
    // Without a container there are no statistics, so the variable keeps its last value instead of
    // falling to 0.
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
    if (!container)
        return false;
    switch (Parameter()) {
    case 0:
        number = double(container->GetStatisticCycle());
        return true;
    case 1:
        // The division is done in the getter's own type, before the conversion to double.
        number = double(container->GetStatisticCycle() / 1000);
        return true;
    case 2:
        number = double(container->GetCycleCount());
        return true;
    case 3:
        number = double(container->GetCalculatedDelta());
        return true;
    case 4:
        number = double(container->GetRealDelta());
        return true;
    default:
        return false;
    }
}

void ZMCoreSystemVariableDateTimeElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    // The common part runs first, so the slot is zeroed for every parameter, including those that
    // need no clock.
    ZMCoreSystemVariableElement::OnThreadInit(thread, count, index);
    if (Parameter() == 1 || Parameter() == 2)
        m_RunTimer.start();
}

bool ZMCoreSystemVariableDateTimeElement::ParameterValue(double& number)
{
    const QDateTime now = ZMCoreDateTimeKeeper::instance()->Now();
    const QTime time = now.time();
    // The timer is invalid until OnThreadInit has started it, and elapsed() means nothing before
    // that, so 0 stands in.
    const qint64 sinceStart = m_RunTimer.isValid() ? m_RunTimer.elapsed() : 0;
    switch (Parameter()) {
    case 0:
        // Counts from local midnight and so falls back to 0 each day: 01:00:00.250 gives 3600250.
        number = time.isValid() ? time.msecsSinceStartOfDay() : 0;
        break;
    case 1:
        number = double(sinceStart);
        break;
    case 2:
        // Whole seconds only, as both operands are integers: 2999 ms gives 2.
        number = double(sinceStart / 1000);
        break;
    case 3:
        number = time.second();
        break;
    case 4:
        number = time.minute();
        break;
    case 5:
        number = time.hour();
        break;
    case 6:
        // Qt counts Monday as 1 and Sunday as 7.
        number = now.date().dayOfWeek();
        break;
    default:
        number = 0;
        break;
    }
    // True even for an unknown index, so OnThreadRead stores the 0, whereas the system kind
    // reports false and keeps the old value.
    return true;
}
