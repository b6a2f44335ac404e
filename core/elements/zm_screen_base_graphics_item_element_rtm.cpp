// The screen element base in the runtime: the trust of the values its item draws, kept for an
// item attached later and marked lost when the run stops.

#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/link_fields/zm_link_fields.h"

#include <mutex>

void ZMScreenBaseGraphicsItemElement::showKeptTrust(IZMScreenBaseGraphicsItemInterface* item)
{
    ZMValueTrust kept;
    {
        std::lock_guard<std::mutex> lock(m_KeptTrustMutex);
        kept = m_KeptTrust;
    }
    item->SetValueTrust(kept);
}

void ZMScreenBaseGraphicsItemElement::ShowValuesStopped(const std::vector<ZMLinkBase*>& fields)
{
    bool linked = false;
    {
        const auto lock = SettingsReadLock();
        for (const ZMLinkBase* field : fields) {
            for (const LinkRecord& record : field->GetLinkRecords())
                linked = linked || (record.direction == tdIN && !record.is_event);
        }
    }
    if (!linked)
        return;
    ZMValueTrust stopped;
    {
        std::lock_guard<std::mutex> lock(m_KeptTrustMutex);
        // A value lost before the stop stays lost since then, with its source named.
        if (!m_KeptTrust.unreliable) {
            m_KeptTrust.unreliable = true;
            m_KeptTrust.since = ZMCoreDateTimeKeeper::ClockMs();
            m_KeptTrust.sourceId = 0;
        }
        stopped = m_KeptTrust;
    }
    if (const AttachedItem item = LockGraphicsElement())
        item->SetValueTrust(stopped);
}
