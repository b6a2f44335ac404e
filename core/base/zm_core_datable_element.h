#pragma once

// The elements whose process value other elements read and write at run time (variables, system
// and message variables, driver tags and registers, generator and query tags, program and screen
// variables) derive from ZMCoreDatableElement. It keeps three slots:
//   value slot   the current value every reader sees;
//   output slot  for elements read and written (direction 2): the value writers want sent out;
//   test slot    what a driver in manual control uses instead of the device, kept in step with
//                the value slot by setData and edited by the debug windows;
// and a changed flag that tells the write side of the cycle that a value is waiting to go out.
// Callers reach the slots of any element through IZMCoreDatableElement
// (ZMCoreBaseElement::AsDatable(), which other elements answer with null).
//
// Ownership: the slots own their buffers (byte arrays and texts, copied deep); copies of other
// shapes copy payload and count.
// Thread: the worker thread in every stage, the GUI thread (operator commands, debug windows) and
// the R5 server's thread. Reads take the element's value lock shared, stores exclusively; the
// changed flag is atomic and taken without the lock. A caller never holds two value locks at once
// (copy the other element's value out first), except a program over its own variables.
// A value and its reliability mark go together: whoever hands a value on with its reliability
// (a link's pull, a driver's write, the R5 server, the archive) reads both in one step
// (getDataAndTrust, valueNumber with unreliable), and whoever changes both stores them in one
// (setDataAndTrust), or turns the mark unreliable before a store and reliable only after it. The
// mark alone stays atomic, so a reader of both under the shared lock never sees a value made of
// unreliable ones marked reliable, while the cycle's lone marks take no lock.
// Errors: taking the value lock again from the thread that holds it raises std::system_error
// (resource deadlock). A type or dimension mismatch is no error: the slot is replaced.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_value_number.h"
#include "zm_common/values/qzm_data.h"

#include <QVarLengthArray>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <utility>

// The read-and-written driver tags an element feeds over its outgoing links, as the element
// registry stood at generation: looked up again only when it changed, so an item's look at
// whether its value is what the device holds walks no link list in a cycle
// (zm_values::TagHoldingOther keeps it, under lock).
struct ZMFedTags
{
    std::mutex lock;
    std::uint64_t generation = std::numeric_limits<std::uint64_t>::max();
    QVarLengthArray<long, 2> ids;
};

class IZMCoreDatableElement
{
public:
    // Copies the value slot (valueSlot true) or the output slot out.
    virtual void getData(CZMData& data, bool valueSlot) = 0;
    // Copies the value slot out with whether it is unreliable (valueUnreliable), as one read.
    virtual void getDataAndTrust(CZMData& data, bool& unreliable) = 0;
    // Stores data into the value slot (valueSlot true) or the output slot. Unless force, a value
    // equal to the slot's is not stored and gives false; see ZMCoreDatableElement::IsSameData.
    // A stored value refreshes the test slot and, with markChanged, sets the changed flag.
    virtual bool setData(const CZMData& data, bool markChanged, bool force, bool valueSlot) = 0;
    // Stores data into the value slot as setData does and marks it unreliable or reliable
    // (setValueUnreliable) in the same step, also when the value equals the slot's.
    virtual bool setDataAndTrust(const CZMData& data, bool markChanged, bool force,
                                 bool unreliable) = 0;
    virtual bool dataChanged() const = 0;
    virtual void setDataChanged(bool changed) = 0;
    virtual void getTestData(CZMData& data) = 0;
    // Replaces the test slot; the changed flag stays as it is.
    virtual void setTestData(const CZMData& data) = 0;

    // --- The cycle's number copies, without copying a value out.
    // The value slot as a number (zm_values::ToNumber).
    virtual double valueNumber() = 0;
    // The value slot as the number it holds, a whole one exactly (zm_values::NumberOf), with why
    // it is no number in whyNot (a text, a byte buffer: zm_value_fit::NoNumberRefusal), empty
    // when it is one, and whether the value slot is unreliable, as one read.
    virtual zm_values::Number linkNumber(QString& whyNot, bool& unreliable) = 0;
    // What a variable does with the number of an incoming link: when the slot's type holds it as
    // that number (zm_value_fit::Refusal, a REAL or LREAL holding NaN and infinities) and it
    // differs from the value slot's number (a NaN always differs), the number converted into the
    // slot's dimension (zm_values::StoreLinkedNumber) is stored as setData(value, true, false,
    // true) stores it. refusal comes in as why the far value is no number (linkNumber), empty
    // when it is one, and goes out as why nothing was taken: that, or why the type cannot hold
    // number; empty when taken or equal. A slot without numbers (a text) is left as it is and
    // refuses nothing. The check, the comparison and the store are made under one lock. True when
    // stored.
    virtual bool storeDifferentNumber(const zm_values::Number& number, QString& refusal) = 0;
    // What a driver does with a device value: previous becomes the value slot's number
    // (CZMData::to_double), then a scalar of the slot's dimension holding reading
    // (CZMData::init_from_double) is stored as setData(value, false, false, true) stores it, and
    // stored becomes that scalar's number. One lock for all of it. True when stored.
    virtual bool storeReading(double reading, double& previous, double& stored) = 0;

    // --- Whether this station can vouch for the value slot (docs/behaviour.md, "What a value
    // from a driver means"): unreliable while a device value was never delivered or was lost
    // (the driver's last read failed), and while the value is derived from an unreliable one.
    // Atomic, taken without the value lock; the R5 server refuses an unreliable value.
    virtual bool valueUnreliable() const = 0;
    virtual void setValueUnreliable(bool unreliable) = 0;
    // A run starts: nothing has been delivered in it yet; unreliable as given (an element that
    // has no source is reliable from the start).
    virtual void restartValueTrust(bool unreliable) = 0;
    // Unreliable, and not once reliable since the run started: the slot holds no delivered value,
    // only its initial one.
    virtual bool valueNeverDelivered() const = 0;
    // When the value last turned unreliable (ZMCoreDateTimeKeeper::ClockMs); 0 while reliable.
    virtual qint64 valueUnreliableSince() const = 0;
    // The value slot holds the initial value of a variable without sources and nobody has stored
    // into it since the run started: no operator, program or device gave it, so no driver sends
    // it to a device.
    virtual bool valueInitialOnly() const = 0;

    // --- Who gave the value a slot holds (value slot: valueSlot true), so that what becomes of
    // its write is told in their name: the user an operator's command or another station's
    // write named. Every store into the slot forgets it; empty when nobody was named (a device,
    // a program, a default).
    virtual QString givenBy(bool valueSlot) = 0;
    virtual void setGivenBy(bool valueSlot, const QString& user) = 0;
    // Stores as setData does and, when stored, names user as who gave it, in one step: a link
    // pulled meanwhile takes the value with its giver, not without.
    virtual bool setDataGivenBy(const CZMData& data, bool markChanged, bool force, bool valueSlot,
                                const QString& user) = 0;

    // The read-and-written tags the element feeds (ZMFedTags); null for an element that keeps
    // none.
    virtual ZMFedTags* fedTags() { return nullptr; }

protected:
    ~IZMCoreDatableElement() = default;
};

// The value, output and test slots, the value lock and the changed flag of a value-holding
// element, with the operations of IZMCoreDatableElement (ZMValueSlotsElement holds one and
// answers with it).
class ZMValueSlots
{
public:
    void get(CZMData& data, bool valueSlot);
    void getWithTrust(CZMData& data, bool& unreliable);
    bool set(const CZMData& data, bool markChanged, bool force, bool valueSlot);
    bool setWithTrust(const CZMData& data, bool markChanged, bool force, bool unreliable);
    bool setGiven(const CZMData& data, bool markChanged, bool force, bool valueSlot,
                  const QString& user);
    bool changed() const { return m_bChanged.load(); }
    void setChanged(bool changed) { m_bChanged.store(changed); }
    bool unreliable() const { return m_bUnreliable.load(); }
    void setUnreliable(bool unreliable);
    void restartTrust(bool unreliable);
    bool neverDelivered() const { return m_bUnreliable.load() && !m_bDelivered.load(); }
    qint64 unreliableSince() const { return m_bUnreliable.load() ? m_iUnreliableSince.load() : 0; }
    bool initialOnly() const { return m_bInitialOnly.load(); }
    void markInitialOnly() { m_bInitialOnly.store(true); }
    void getTest(CZMData& data);
    void setTest(const CZMData& data);
    double valueNumber();
    zm_values::Number linkNumber(QString& whyNot, bool& unreliable);
    bool storeDifferentNumber(const zm_values::Number& number, QString& refusal);
    bool storeReading(double reading, double& previous, double& stored);
    // The value slot read and replaced as it is: no comparison, the test slot and the changed
    // flag untouched.
    void getValueAsIs(CZMData& data);
    void setValueAsIs(const CZMData& data);
    QString givenBy(bool valueSlot);
    void setGivenBy(bool valueSlot, const QString& user);

    // For a stage handler that sets the lock and the value slot up together.
    std::shared_mutex& lock() { return m_Lock; }
    CZMData& valueLocked() { return m_Value; }

private:
    bool storeLocked(const CZMData& data, bool markChanged, bool force, bool valueSlot);

    // What every store touches, together: the test slot follows the value slot.
    std::shared_mutex m_Lock;
    std::atomic<bool> m_bChanged{false};
    std::atomic<bool> m_bUnreliable{false};
    // Reliable once since the run started; the time of the last turn to unreliable.
    std::atomic<bool> m_bDelivered{false};
    std::atomic<qint64> m_iUnreliableSince{0};
    // Set by a variable's start, cleared by every store into the value slot.
    std::atomic<bool> m_bInitialOnly{false};
    CZMData m_Value;
    CZMData m_TestValue;
    CZMData m_OutputValue;
    // Who gave the value and the output slot's values (IZMCoreDatableElement::givenBy).
    QString m_sValueGivenBy;
    QString m_sOutputGivenBy;
};

// IZMCoreDatableElement on a Base element, each operation answered by its value slots: the
// variables' base (ZMCoreDatableElement) and the drivers that are values too
// (ZMCoreDatableDriverElement).
template <class Base> class ZMValueSlotsElement : public Base, public IZMCoreDatableElement
{
public:
    using Base::Base;

    IZMCoreDatableElement* AsDatable() override { return this; }

    void getData(CZMData& data, bool valueSlot) override { m_Slots.get(data, valueSlot); }
    void getDataAndTrust(CZMData& data, bool& unreliable) override
    {
        m_Slots.getWithTrust(data, unreliable);
    }
    bool setData(const CZMData& data, bool markChanged, bool force, bool valueSlot) override
    {
        return m_Slots.set(data, markChanged, force, valueSlot);
    }
    bool setDataAndTrust(const CZMData& data, bool markChanged, bool force,
                         bool unreliable) override
    {
        return m_Slots.setWithTrust(data, markChanged, force, unreliable);
    }
    bool dataChanged() const override { return m_Slots.changed(); }
    void setDataChanged(bool changed) override { m_Slots.setChanged(changed); }
    void getTestData(CZMData& data) override { m_Slots.getTest(data); }
    void setTestData(const CZMData& data) override { m_Slots.setTest(data); }
    double valueNumber() override { return m_Slots.valueNumber(); }
    zm_values::Number linkNumber(QString& whyNot, bool& unreliable) override
    {
        return m_Slots.linkNumber(whyNot, unreliable);
    }
    bool storeDifferentNumber(const zm_values::Number& number, QString& refusal) override
    {
        return m_Slots.storeDifferentNumber(number, refusal);
    }
    bool storeReading(double reading, double& previous, double& stored) override
    {
        return m_Slots.storeReading(reading, previous, stored);
    }
    bool valueUnreliable() const override { return m_Slots.unreliable(); }
    void setValueUnreliable(bool unreliable) override { m_Slots.setUnreliable(unreliable); }
    void restartValueTrust(bool unreliable) override { m_Slots.restartTrust(unreliable); }
    bool valueNeverDelivered() const override { return m_Slots.neverDelivered(); }
    qint64 valueUnreliableSince() const override { return m_Slots.unreliableSince(); }
    bool valueInitialOnly() const override { return m_Slots.initialOnly(); }
    QString givenBy(bool valueSlot) override { return m_Slots.givenBy(valueSlot); }
    void setGivenBy(bool valueSlot, const QString& user) override
    {
        m_Slots.setGivenBy(valueSlot, user);
    }
    bool setDataGivenBy(const CZMData& data, bool markChanged, bool force, bool valueSlot,
                        const QString& user) override
    {
        return m_Slots.setGiven(data, markChanged, force, valueSlot, user);
    }
    ZMFedTags* fedTags() override { return &m_FedTags; }

protected:
    ZMValueSlots m_Slots;

private:
    ZMFedTags m_FedTags;
};

class ZMCoreDatableElement : public ZMValueSlotsElement<ZMCoreBaseElement>
{
public:
    using ZMValueSlotsElement::ZMValueSlotsElement;

    CZMDirection GetDirection() override { return ZMCoreBaseElement::GetDirection(); }

    // A variable's start: the value slot holds only the initial value (valueInitialOnly).
    void markValueInitialOnly() { m_Slots.markInitialOnly(); }

    // The value slot, read and replaced as it is: no comparison, the test slot and the changed
    // flag untouched. The flag arguments are not used.
    void getOldData(CZMData& data, bool) { m_Slots.getValueAsIs(data); }
    void setOldData(CZMData& data, bool) { m_Slots.setValueAsIs(data); }

    // Whether storing incoming into a slot holding stored would change nothing: the same shape
    // and, for scalars, the same dimension and number (NaN equals nothing, a whole number of a
    // 64-bit kind compares in all its bits: zm_values::SameNumber); for typed slots the
    // same dimension; for byte arrays the same dimension and bytes; for texts the same units
    // (whatever their dimension). Values of other shapes never compare equal.
    static bool IsSameData(const CZMData& stored, const CZMData& incoming);

protected:
    // Stage 0: a run starts with no value waiting to go out.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
};

// The base of driver tag classes: a value-holding element whose value comes from a device, so
// it is unreliable from the start until its driver delivers one (ZMCoreDriverBaseElement marks
// it again when a run starts and ends).
class ZMCoreDriverTagElement : public ZMCoreDatableElement
{
public:
    template <class... Args>
    explicit ZMCoreDriverTagElement(Args&&... args)
        : ZMCoreDatableElement(std::forward<Args>(args)...)
    {
        setValueUnreliable(true);
    }

    // Whether the device answers but has not taken the tag's pending write within the driver's
    // answer bound: it refuses it, so the write, still asked for, is not on its way to the
    // device. The value path sets it (worker thread); the operator's items read it.
    bool writeRefused() const { return m_bWriteRefused; }
    void setWriteRefused(bool refused) { m_bWriteRefused = refused; }
    // Whether the device took the tag's last write but gave no reading since: the value the tag
    // holds was read before the write and says nothing of what the device holds now. The value
    // path sets and clears it (worker thread); the operator's items read it.
    bool readBackPending() const { return m_bReadBackPending; }
    void setReadBackPending(bool pending) { m_bReadBackPending = pending; }
    // How many of the tag's writes its driver gave up (its device did not take them in time and
    // does not answer), and why the last one was: whoever stored a write there from outside
    // (another station over R5) tells its writer. Set on the worker thread, which alone reads
    // the reason; the count may be read from any.
    quint64 writesGivenUp() const { return m_iWritesGivenUp.load(); }
    const QString& lastGiveUp() const { return m_sLastGiveUp; }
    void noteWriteGivenUp(const QString& why)
    {
        ++m_iWritesGivenUp;
        m_sLastGiveUp = why;
    }

private:
    std::atomic<bool> m_bWriteRefused{false};
    std::atomic<bool> m_bReadBackPending{false};
    std::atomic<quint64> m_iWritesGivenUp{0};
    QString m_sLastGiveUp;
};

// The slot a value stored from outside the cycle goes into (an operator's command, another
// station's write): false, the output slot, for a driver tag that is read and written, whose
// write stage sends that slot; true, the value slot that readers take, for every other element
// (variables are read and written too, but nothing reads their output slot).
bool ZMOutsideStoreIntoValueSlot(ZMCoreBaseElement* element);
