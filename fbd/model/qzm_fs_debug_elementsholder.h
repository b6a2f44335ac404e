#pragma once

// The process-wide set of FBD pins and registers whose values the engineer has forced from the
// debug panel. A pin or register adds itself when a value is forced into it; releasing it ends
// its debug mode, which brings back the value and record it had before the first forced value.
//
// Ownership: the holder does not own its elements; one that is destroyed while held must be
// removed first. Thread: the GUI thread; the list is still guarded by a readers-writer lock, and
// an element's ResetDebugMode runs after the holder's lock is released, so a forced element that
// adds itself under its own lock never waits on the holder in the opposite order.
// Errors: isElement of a null element is a programming error (asserted).

#include "zm_common/process/zm_lazy_singleton.h"

#include <QList>

#include <shared_mutex>

class CZMEntry;
class CZMRegister;

// What the holder needs of a forced element.
class IZMDebugElement
{
public:
    virtual bool IsDebugMode() = 0;
    virtual void SetDebugMode(bool on) = 0;
    virtual bool ResetDebugMode() = 0;

protected:
    ~IZMDebugElement() = default;
};

class ZMDebugElementsHolder : public ZMLazySingleton<ZMDebugElementsHolder>
{
public:
    // The elements are left as they are.

    // Appends the element unless it is already held.
    void add(IZMDebugElement* element);
    // Takes a held element out and ends its debug mode; an element not held is left alone.
    void remove(IZMDebugElement* element);
    void remove(CZMEntry* pin);
    void remove(CZMRegister* reg);
    // Takes every element out, then ends their debug modes in the order they were added.
    void clear();
    bool isElement(IZMDebugElement* element) const;
    bool isElement(CZMEntry* pin) const;
    bool isElement(CZMRegister* reg) const;
    bool isElements() const;

private:
    friend class ZMLazySingleton<ZMDebugElementsHolder>;
    ZMDebugElementsHolder() = default;

    mutable std::shared_mutex m_Lock;
    QList<IZMDebugElement*> m_Elements;
};

extern template class ZMLazySingleton<ZMDebugElementsHolder>;
