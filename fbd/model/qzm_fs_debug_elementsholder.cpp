/*
 * Keeps the list of forced pins and registers under one lock, taken exclusively to change the list
 * and shared to query it. Elements leave singly or all together; either way they are first
 * unlinked under the lock and reset after it is released. The overloads for pins and registers
 * convert to the common interface and forward.
 */
#include "fbd/model/qzm_fs_debug_elementsholder.h"

#include "zm_common/process/zm_assert.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_registers.h"

#include <mutex>

template class ZMLazySingleton<ZMDebugElementsHolder>;

void ZMDebugElementsHolder::add(IZMDebugElement* element)
{
    std::unique_lock lock(m_Lock);
    if (!m_Elements.contains(element))
        m_Elements.append(element);
}

void ZMDebugElementsHolder::remove(IZMDebugElement* element)
{
    {
        std::unique_lock lock(m_Lock);
        // The list holds no duplicates, so one removal is enough, and of two competing calls only
        // one goes on to the reset.
        if (!m_Elements.removeOne(element))
            return;
    }
    element->ResetDebugMode();
}

void ZMDebugElementsHolder::clear()
{
    QList<IZMDebugElement*> held;
    {
        std::unique_lock lock(m_Lock);
        held.swap(m_Elements);
    }
    for (IZMDebugElement* element : held)
        element->ResetDebugMode();
}

bool ZMDebugElementsHolder::isElement(IZMDebugElement* element) const
{
    ZM_ASSERT(element != nullptr);
    std::shared_lock lock(m_Lock);
    return m_Elements.contains(element);
}

bool ZMDebugElementsHolder::isElements() const
{
    std::shared_lock lock(m_Lock);
    return !m_Elements.isEmpty();
}

void ZMDebugElementsHolder::remove(CZMEntry* pin)
{
    // Without the cast the call would pick this same overload again and recurse.
    remove(static_cast<IZMDebugElement*>(pin));
}

void ZMDebugElementsHolder::remove(CZMRegister* reg)
{
    remove(static_cast<IZMDebugElement*>(reg));
}

bool ZMDebugElementsHolder::isElement(CZMEntry* pin) const
{
    return isElement(static_cast<IZMDebugElement*>(pin));
}

bool ZMDebugElementsHolder::isElement(CZMRegister* reg) const
{
    return isElement(static_cast<IZMDebugElement*>(reg));
}
