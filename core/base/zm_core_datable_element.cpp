/*
 * Stores, compares and reads an element's value, output and test slots, with the marks for how far
 * the value can be relied on and who gave it. Readers copy out under a shared lock; stores that
 * compare take it exclusively and go through storeLocked, where IsSameData decides whether
 * anything changes. setUnreliable and restartTrust change atomics without locking, so a caller
 * that needs mark and value to agree holds the lock around both.
 */
#include "core/base/zm_core_datable_element.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_value_fit.h"
#include "core/base/zm_core_value_links.h"
#include "core/link_fields/zm_link_fields.h"

#include <cstring>
#include <mutex>

bool ZMCoreDatableElement::IsSameData(const CZMData& stored, const CZMData& incoming)
{
    if (stored.type != incoming.type)
        return false;
    switch (stored.type) {
    case zmdtValue:
        // A NaN compares unequal to everything, itself included, so it is always stored. A whole
        // number compares exactly: as doubles, a LINT's 2^53 + 1 equalled the 2^53 it replaces.
        if (stored.dimension != incoming.dimension)
            return false;
        if (isNumericDimension(stored.dimension))
            return zm_values::SameNumber(zm_values::NumberOf(stored),
                                         zm_values::NumberOf(incoming));
        return stored.to_double() == incoming.to_double();
    case zmdtDimension:
        return stored.dimension == incoming.dimension;
    case zmdtArray:
        // The count is tested first because memcmp must not be given a null pointer, even for
        // length zero. It counts bytes here, but char16_t units for a text, where 3 units compare
        // 6 bytes.
        return stored.dimension == incoming.dimension && stored.count == incoming.count &&
               (stored.count == 0 ||
                std::memcmp(stored.data.array, incoming.data.array, stored.count) == 0);
    case zmdtString:
        return stored.count == incoming.count &&
               (stored.count == 0 || std::memcmp(stored.data.text, incoming.data.text,
                                                 stored.count * sizeof(char16_t)) == 0);
    }
    return false;
}

void ZMValueSlots::get(CZMData& data, bool valueSlot)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    data = valueSlot ? m_Value : m_OutputValue;
}

void ZMValueSlots::getWithTrust(CZMData& data, bool& unreliable)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    data = m_Value;
    unreliable = m_bUnreliable.load();
}

// The caller holds m_Lock exclusively; taking it again here would deadlock. On false nothing was
// touched: giver, test slot and changed flag stay. With markChanged false the flag keeps its state
// and is not cleared.
bool ZMValueSlots::storeLocked(const CZMData& data, bool markChanged, bool force, bool valueSlot)
{
    CZMData& target = valueSlot ? m_Value : m_OutputValue;
    if (!force && ZMCoreDatableElement::IsSameData(target, data))
        return false;
    target = data;
    (valueSlot ? m_sValueGivenBy : m_sOutputGivenBy).clear();
    // The test slot follows what readers of the element see, which a store into the output slot
    // does not change.
    m_TestValue = m_Value;
    if (markChanged)
        m_bChanged.store(true);
    return true;
}

bool ZMValueSlots::set(const CZMData& data, bool markChanged, bool force, bool valueSlot)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    // Whoever stores gives the value, even one equal to the initial value.
    if (valueSlot)
        m_bInitialOnly.store(false);
    return storeLocked(data, markChanged, force, valueSlot);
}

bool ZMValueSlots::setWithTrust(const CZMData& data, bool markChanged, bool force, bool unreliable)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_bInitialOnly.store(false);
    const bool stored = storeLocked(data, markChanged, force, true);
    // The mark changes even when an equal value was not stored, so a delivery of the same number
    // still turns the value reliable.
    setUnreliable(unreliable);
    return stored;
}

bool ZMValueSlots::setGiven(const CZMData& data, bool markChanged, bool force, bool valueSlot,
                            const QString& user)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    if (valueSlot)
        m_bInitialOnly.store(false);
    // An equal value that is not forced keeps its earlier giver.
    if (!storeLocked(data, markChanged, force, valueSlot))
        return false;
    (valueSlot ? m_sValueGivenBy : m_sOutputGivenBy) = user;
    return true;
}

// m_bDelivered stays set through later losses, so neverDelivered can turn true again only after
// restartTrust. Marking an unreliable value again keeps the first time: turned at 1000 and marked
// again at 5000, unreliableSince still gives 1000.
void ZMValueSlots::setUnreliable(bool unreliable)
{
    if (!unreliable) {
        m_bDelivered.store(true);
        m_bUnreliable.store(false);
        return;
    }
    // The time goes first, so whoever sees the flag sees when it turned.
    if (!m_bUnreliable.load())
        m_iUnreliableSince.store(ZMCoreDateTimeKeeper::ClockMs());
    m_bUnreliable.store(true);
}

void ZMValueSlots::restartTrust(bool unreliable)
{
    m_bDelivered.store(false);
    m_iUnreliableSince.store(ZMCoreDateTimeKeeper::ClockMs());
    m_bUnreliable.store(unreliable);
}

void ZMValueSlots::getTest(CZMData& data)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    data = m_TestValue;
}

void ZMValueSlots::setTest(const CZMData& data)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_TestValue = data;
}

double ZMValueSlots::valueNumber()
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return zm_values::ToNumber(m_Value);
}

zm_values::Number ZMValueSlots::linkNumber(QString& whyNot, bool& unreliable)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    whyNot = zm_value_fit::NoNumberRefusal(m_Value);
    unreliable = m_bUnreliable.load();
    return zm_values::NumberOf(m_Value);
}

bool ZMValueSlots::storeDifferentNumber(const zm_values::Number& number, QString& refusal)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    // A slot without numbers (a text) takes no number and so refuses none: it stays as it is.
    if (!zm_value_fit::NoNumberRefusal(m_Value).isEmpty()) {
        refusal.clear();
        m_bInitialOnly.store(false);
        return false;
    }
    // Stored, a number the type cannot hold would become another that looks current.
    if (refusal.isEmpty())
        refusal = zm_value_fit::Refusal(m_Value, number, zm_value_fit::Taker::LinkedVariable);
    // A refused number returns before m_bInitialOnly is cleared, so the slot still counts as
    // holding only its initial value; an equal number clears the mark.
    if (!refusal.isEmpty())
        return false;
    m_bInitialOnly.store(false);
    if (zm_values::SameNumber(number, zm_values::NumberOf(m_Value))) // a NaN always differs
        return false;
    CZMData next(m_Value);
    zm_values::StoreLinkedNumber(next, number);
    // storeLocked compares once more, after the conversion, so a number that becomes the slot's
    // present value gives false.
    return storeLocked(next, true, false, true);
}

bool ZMValueSlots::storeReading(double reading, double& previous, double& stored)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_bInitialOnly.store(false);
    previous = m_Value.to_double();
    // A new scalar rather than a copy of m_Value, so a slot of another shape becomes a plain value
    // of the same dimension. previous and stored are filled in even when the reading is not
    // stored.
    CZMData next(m_Value.dimension, zmdtValue, 0.0);
    next.init_from_double(reading);
    stored = next.to_double();
    return storeLocked(next, false, false, true);
}

void ZMValueSlots::getValueAsIs(CZMData& data)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    data = m_Value;
}

void ZMValueSlots::setValueAsIs(const CZMData& data)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_bInitialOnly.store(false);
    m_Value = data;
    m_sValueGivenBy.clear();
}

QString ZMValueSlots::givenBy(bool valueSlot)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return valueSlot ? m_sValueGivenBy : m_sOutputGivenBy;
}

void ZMValueSlots::setGivenBy(bool valueSlot, const QString& user)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    (valueSlot ? m_sValueGivenBy : m_sOutputGivenBy) = user;
}

void ZMCoreDatableElement::OnThreadInit(ZMMainThread*, int, int)
{
    // storeLocked sets the flag under this lock, so the reset cannot fall into the middle of a
    // store.
    std::unique_lock<std::shared_mutex> lock(m_Slots.lock());
    m_Slots.setChanged(false);
}

bool ZMOutsideStoreIntoValueSlot(ZMCoreBaseElement* element)
{
    // The cast comes first, so a null element, or one that is no driver tag, gives true without
    // GetDirection being called.
    return !(dynamic_cast<ZMCoreDriverTagElement*>(element) && element->GetDirection() == tdINOUT);
}
