#include "screens/graphics_items/zm_own_writes_rtm.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "zm_common/values/zm_direction.h"

ZMOwnWrites::Look ZMOwnWrites::Now(ZMScreenBaseGraphicsRectItem& item)
{
    if (m_Targets.isEmpty()) {
        if (m_bAwaitingBinding && item.LookAfterReadAsked())
            return Look::Waiting;
        m_bAwaitingBinding = false;
        return Look::Settled;
    }
    bool refused = false;
    bool readBack = false;
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        for (long id : qAsConst(m_Targets)) {
            // Only a driver's write stage clears the changed flag of what it sends; a variable
            // keeps it, and an input tag is never written. A variable holds the value at once,
            // but the binding shows it only from its next read: until then the next click goes
            // on from what was asked, not from a look older than it.
            ZMCoreBaseElement* element = reading.Find(id);
            auto* tag = dynamic_cast<ZMCoreDriverTagElement*>(element);
            if (!tag && element && element->AsDatable())
                readBack = true;
            if (!tag || element->GetDirection() == tdIN)
                continue;
            readBack = readBack || element->GetDirection() == tdINOUT;
            // Taken first, then read back: the flags are looked at in the order they go.
            const bool asked = tag->dataChanged();
            if (!asked && !tag->readBackPending())
                continue;
            if (!asked || !tag->writeRefused()) {
                // The wait may end with nothing the binding reads changing (the value asked
                // for is the one the tag holds): the item looks again after each read until
                // it has seen the wait end.
                item.AskLookAfterRead();
                return Look::Waiting;
            }
            refused = true;
        }
    }
    m_Targets.clear();
    if (refused)
        return Look::Refused;
    item.AskLookAfterRead();
    m_bAwaitingBinding = readBack;
    return Look::Waiting;
}
