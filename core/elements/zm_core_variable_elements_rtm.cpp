// What the variables do in the runtime's cycle: project variables in their stages, the message
// variable in stage 10, and the program and screen variables in the hooks their parents call.
// All of them copy numbers through zm_values (core/base/zm_core_value_links.h).

#include "core/base/zm_core_value_fit.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_variable_element.h"

#include <utility>

namespace {

ZMCoreSystemMessageVariableElement::MessageLog& messageLog()
{
    static ZMCoreSystemMessageVariableElement::MessageLog log;
    return log;
}

// The initial value straight into the value slot: no comparison, the changed flag and the test
// slot untouched. Without sources nobody has given the value yet; with them, their trust tells.
void setInitialValue(ZMCoreDatableElement& element, const QString& text, CZMDataDimension dimension,
                     const ZMLinkBase& links)
{
    CZMData value = zm_values::InitialValue(text, dimension);
    element.setOldData(value, true);
    if (!zm_values::HasIncomingValueLinks(links))
        element.markValueInitialOnly();
}

} // namespace

// --- Project variables

void ZMCoreVariableElement::OnThreadInit(ZMMainThread*, int, int)
{
    m_IncomingLinks.Restart(m_Settings.GetLinks(), *this);
    setInitialValue(*this, m_Settings.InitialValue(), m_Settings.Dimension(),
                    m_Settings.GetLinks());
}

void ZMCoreVariableElement::OnThreadRead(ZMMainThread*)
{
    m_IncomingLinks.Pull(m_Settings.GetLinks(), *this);
}

// --- The message variable

void ZMCoreSystemMessageVariableElement::SetMessageLog(MessageLog log)
{
    messageLog() = std::move(log);
}

void ZMCoreSystemMessageVariableElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    // The value is the 64-bit number the variable declares, so that a state word of 16 or 32 bits
    // reaches its dictionary whole; the number of the run before stays.
    CZMData mine;
    getData(mine, true);
    if (mine.dimension != GetDimension()) {
        CZMData whole(GetDimension(), zmdtValue, 0);
        zm_values::StoreNumber(whole, zm_values::ToNumber(mine));
        setOldData(whole, true);
    }
    restartValueTrust(zm_values::HasIncomingValueLinks(m_Settings.GetLinks()));
    m_Refusals.Clear();
}

void ZMCoreSystemMessageVariableElement::OnThreadRead(ZMMainThread*)
{
    const long dictionaryId = m_Settings.MessageLogIndex();
    double oldNumber = 0;
    bool logPending = false;
    const QList<LinkRecord> records = m_Settings.GetLinks().GetLinkRecords();
    CZMData far;
    CZMData mine;
    bool linked = false;
    bool unreliable = false;
    for (const LinkRecord& record : records) {
        if (record.direction != tdIN)
            continue;
        if (record.is_event) {
            // A change stored by someone else since the last cycle is the message's cause.
            if (dataChanged()) {
                getData(mine, true);
                oldNumber = zm_values::ToNumber(mine);
                logPending = true;
                setDataChanged(false);
            }
            continue;
        }
        bool other = false;
        bool taken = false;
        zm_values::Number number;
        zm_values::WithValueElement(record.external_id, [&](IZMCoreDatableElement& element) {
            other = &element != this;
            if (!other)
                return;
            bool farUnreliable = false;
            element.getDataAndTrust(far, farUnreliable);
            unreliable = unreliable || farUnreliable;
            // Nothing delivered in this run yet: the source holds its start value, which no device
            // or program gave. The number the run before left stays until one is given.
            if (element.valueNeverDelivered())
                return;
            getData(mine, true);
            // As every variable: a value the 64-bit number cannot hold is not taken.
            number = zm_values::NumberOf(far);
            QString refusal = zm_value_fit::NoNumberRefusal(far);
            const bool noNumber = !refusal.isEmpty();
            if (!noNumber)
                refusal = zm_value_fit::Refusal(mine, number, zm_value_fit::Taker::LinkedVariable);
            taken = refusal.isEmpty();
            if (taken)
                m_Refusals.Taken(element, *this);
            else
                m_Refusals.Refused(element, *this, number, noNumber, refusal);
        });
        if (!other)
            continue;
        linked = true;
        if (!taken) {
            unreliable = true;
            continue;
        }
        oldNumber = zm_values::ToNumber(mine);
        if (!zm_values::SameNumber(number, zm_values::NumberOf(mine))) {
            zm_values::StoreLinkedNumber(mine, number);
            // A number the variable keeps only in part (a fraction, a NaN) differs from it in
            // every cycle; only a value that changes is a message. Not marked changed: the mark
            // is an event link's cause, a store by someone else, and this change is logged now.
            // Made of an unreliable value, it is marked so before it is stored.
            if (unreliable)
                setValueUnreliable(true);
            logPending = setData(mine, false, false, true) || logPending;
        }
    }
    // As every variable: unreliable while one of its sources is (zm_values::IncomingLinks::Pull).
    if (linked)
        setValueUnreliable(unreliable);
    if (dictionaryId < 1 || !logPending || !messageLog())
        return;
    getData(mine, true);
    messageLog()(QDateTime::currentDateTimeUtc(), dictionaryId, oldNumber,
                 zm_values::ToNumber(mine), GetName(), valueUnreliable());
}

// --- Program and screen variables

template <class Settings> void ZMCoreProgramVariableElement<Settings>::DoThreadInit(ZMMainThread*)
{
    m_IncomingLinks.Restart(this->m_Settings.GetLinks(), *this);
    setInitialValue(*this, this->m_Settings.InitialValue(), this->m_Settings.Dimension(),
                    this->m_Settings.GetLinks());
}

template <class Settings> void ZMCoreProgramVariableElement<Settings>::DoThreadRead(ZMMainThread*)
{
    m_IncomingLinks.Pull(this->m_Settings.GetLinks(), *this);
}

template void ZMCoreProgramSTElement_Variable::DoThreadInit(ZMMainThread*);
template void ZMCoreProgramSTElement_Variable::DoThreadRead(ZMMainThread*);
template void ZMCoreProgramFBDElement_Variable::DoThreadInit(ZMMainThread*);
template void ZMCoreProgramFBDElement_Variable::DoThreadRead(ZMMainThread*);

void ZMCoreScreenElement_Variable::DoThreadInit(ZMMainThread*)
{
    m_IncomingLinks.Restart(m_Settings.GetLinks(), *this);
    setInitialValue(*this, m_Settings.InitialValue(), m_Settings.Dimension(),
                    m_Settings.GetLinks());
}

void ZMCoreScreenElement_Variable::DoThreadRead(ZMMainThread*)
{
    m_IncomingLinks.Pull(m_Settings.GetLinks(), *this);
}
