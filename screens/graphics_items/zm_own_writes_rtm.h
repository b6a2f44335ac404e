#pragma once

// The writes an operator's item asked of its devices with its last change, for the items whose
// shown state a bound variable also sets (the latching buttons, the toggle switch, the check box,
// the radio button and the slider). While a driver tag such a change passed a value to is
// still to be written (asked, and neither taken, refused nor given up), a value the binding
// brings back from that tag was read before the device took the write: it is older than what the
// operator asked for, so it redraws nothing, and the next click goes on from the state asked for
// last. So is a value of a tag that is read too, from the device's taking of the write until the
// device has given a reading since (ZMCoreDriverTagElement::readBackPending): the driver may
// still hold a reading from before the write. The first look after the device took the write
// (and read it back), or after it was given up, counts as waiting too (the binding may have
// brought an older value in just before); so does every look until the binding has read again
// when a tag written is also read. Each look while a write waits, and that first look after it,
// asks for one more after the binding's next read, so that what the binding has then is shown
// even when no later read changes it (else the item could show the older value for good: the
// value asked for may reach the binding before the device takes it, and its read-back then
// changes nothing). A change that passed a value to a variable waits as
// well, from its first look until the binding has read again. A write its answering device refuses
// (ZMCoreDriverTagElement::writeRefused) is not on its way: from that look on the item shows what
// the device holds.
//
// Thread: GUI thread. Errors: none.

#include <QList>

class ZMScreenBaseGraphicsRectItem;

class ZMOwnWrites
{
public:
    enum class Look
    {
        Settled, // no own write, or its wait is over
        Waiting, // the bound value may be older than the own write
        Refused, // the device refused the own write: the bound value is what it holds
    };

    // The change about to be raised passes values to the elements of targets.
    void Ask(const QList<long>& targets)
    {
        m_Targets = targets;
        m_bAwaitingBinding = false;
    }
    void Forget() { Ask({}); }
    // Where the last change's writes are now, for the item looking; an end of the wait forgets
    // them and has item look again after the next read. It reads the element registry, so it is
    // never called under an item's settings lock.
    Look Now(ZMScreenBaseGraphicsRectItem& item);

private:
    QList<long> m_Targets;
    // The writes are over; the binding's next read is still to come.
    bool m_bAwaitingBinding = false;
};
