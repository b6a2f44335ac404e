// Modbus registers and status variables in the stages of the run; the drivers' own stages are the
// driver base's.

#include "core/elements/zm_core_driver_modbus_elements.h"

namespace {

constexpr int kDirectionInput = 0;
constexpr int kDirectionOutput = 1;
constexpr int kDirectionInputOutput = 2;
constexpr int kErrorParameter = 1;

} // namespace

void ZMCoreDriverModbusErrorElement::OnThreadInit(ZMMainThread*, int, int)
{
    CZMData zero(Parameter() == kErrorParameter ? dtUINT : dtBOOL, zmdtValue, 0.0);
    setOldData(zero, true);
}

void ZMCoreDriverModbusErrorElement::OnThreadRead(ZMMainThread*)
{
    ZMCoreDriverBaseElement* driver = ZMTagDriverParent(this);
    if (!driver)
        return;
    QString params;
    int usage = 0;
    long messageLog = m_Settings.MessageLogIndex();
    bool manual = ManualControl();
    QString name = GetName();
    int kind = Parameter();
    driver->GetError(this, params, usage, messageLog, manual, name, kind);
}

void ZMCoreDriverModbusRegisterElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    // An input/output register sends its output slot: working at start, that is the default value
    // too, not whatever the slot held before.
    const bool atStart = m_Settings.Direction() != kDirectionInput && m_Settings.WorkAtStart();
    ZMStartTagValue(*this, m_Settings.DefaultValue(), m_Settings.Format(), false, atStart,
                    atStart && m_Settings.Direction() == kDirectionInputOutput);
}

// An output is never read and an input never written: the driver would drop them, after the
// argument copies and look-ups a forwarded call costs every cycle.
void ZMCoreDriverModbusRegisterElement::OnThreadRead(ZMMainThread*)
{
    if (m_Settings.Direction() == kDirectionOutput)
        return;
    if (ZMCoreDriverBaseElement* driver = ZMTagDriverParent(this))
        ZMForwardTagToDriver(*this, *driver, false);
}

void ZMCoreDriverModbusRegisterElement::OnThreadWrite(ZMMainThread*)
{
    if (m_Settings.Direction() == kDirectionInput)
        return;
    if (ZMCoreDriverBaseElement* driver = ZMTagDriverParent(this))
        ZMForwardTagToDriver(*this, *driver, true);
}
