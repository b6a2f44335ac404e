#pragma once

// The writes an operator's two-state item asked of its devices with its last change, for the
// items whose shown state a bound variable also sets (the latching buttons, the toggle switch,
// the check box and the radio button). While a driver tag such a change passed a value to is
// still to be written (asked, and neither taken nor given up), a value the binding brings back
// from that tag was read before the device took the write: it is older than what the operator
// asked for, so it redraws nothing, and the next click goes on from the state asked for last.
// The first look after the wait counts as waiting too (the binding may have brought such a value
// in just before).
//
// Thread: GUI thread. Errors: none.

#include <QList>

class ZMOwnWrites
{
public:
    // The change about to be raised passes values to the elements of targets.
    void Ask(const QList<long>& targets) { m_Targets = targets; }
    void Forget() { m_Targets.clear(); }
    // Whether a driver tag of the last change still waits to be written, or has just ceased to:
    // true at the first look after that too, which forgets them. It reads the element registry,
    // so it is never called under an item's settings lock.
    bool Waits();

private:
    QList<long> m_Targets;
};
