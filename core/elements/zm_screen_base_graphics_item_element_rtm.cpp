// The screen element base in the runtime: the trust of the values its item draws, kept for an
// item attached later and marked lost when the run stops.

#include "core/elements/zm_screen_base_graphics_item_element.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/link_fields/zm_link_fields.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

void ZMScreenBaseGraphicsItemElement::showKeptTrust(IZMScreenBaseGraphicsItemInterface* item)
{
    // Looked at before the trust's lock: the settings' lock is never taken under it.
    const bool linked = takesLinkedValue(ValueLinkFields());
    ZMValueTrust kept;
    {
        std::lock_guard<std::mutex> lock(m_KeptTrustMutex);
        // Before the first read pass a linked value holds only what the project stored (a
        // design value, a 0), which no device gave: not current from the first paint on. A
        // plain picture or heading draws nothing linked and keeps its look.
        if (!m_bTrustKept && linked) {
            m_KeptTrust.unreliable = true;
            m_KeptTrust.neverDelivered = true;
            m_KeptTrust.since = ZMCoreDateTimeKeeper::ClockMs();
            m_KeptTrust.sourceId = 0;
            m_bTrustKept = true;
        }
        kept = m_KeptTrust;
    }
    item->SetValueTrust(kept);
}

void ZMScreenBaseGraphicsItemElement::KeepValueTrust(ZMValueTrust& trust)
{
    std::lock_guard<std::mutex> lock(m_KeptTrustMutex);
    if (trust.unreliable && trust.since == ZMValueTrust::kUndated)
        trust.since = m_bTrustKept && m_KeptTrust.unreliable ? m_KeptTrust.since
                                                             : ZMCoreDateTimeKeeper::ClockMs();
    m_KeptTrust = trust;
    m_bTrustKept = true;
}

namespace {

// Whether one of fields takes a linked value in (an event link passes none); the caller holds
// the settings' lock.
bool linkedIn(const std::vector<ZMLinkBase*>& fields)
{
    for (const ZMLinkBase* field : fields) {
        for (const LinkRecord& record : field->GetLinkRecords()) {
            if (record.direction == tdIN && !record.is_event)
                return true;
        }
    }
    return false;
}

} // namespace

bool ZMScreenBaseGraphicsItemElement::takesLinkedValue(const std::vector<ZMLinkBase*>& fields) const
{
    const auto lock = SettingsReadLock();
    return linkedIn(fields);
}

void ZMScreenBaseGraphicsItemElement::ShowValuesStopped(const std::vector<ZMLinkBase*>& fields)
{
    if (takesLinkedValue(fields))
        showValuesLostSince(ZMCoreDateTimeKeeper::ClockMs());
}

void ZMScreenBaseGraphicsItemElement::ShowValuesNotCurrent(qint64 sinceMs)
{
    // Never waits on the worker: settings it holds now are being served, not standing still.
    bool linked = false;
    {
        std::shared_lock<std::shared_mutex> lock(m_SettingsLock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        linked = linkedIn(ValueLinkFields());
    }
    if (linked)
        showValuesLostSince(sinceMs);
}

void ZMScreenBaseGraphicsItemElement::showValuesLostSince(qint64 sinceMs)
{
    ZMValueTrust lost;
    {
        std::lock_guard<std::mutex> lock(m_KeptTrustMutex);
        m_bTrustKept = true;
        // A value lost before stays lost since then, with its source named.
        if (!m_KeptTrust.unreliable) {
            m_KeptTrust.unreliable = true;
            m_KeptTrust.since = sinceMs;
            m_KeptTrust.sourceId = 0;
        }
        lost = m_KeptTrust;
    }
    if (const AttachedItem item = LockGraphicsElement())
        item->SetValueTrust(lost);
}

void ZMScreenBaseGraphicsItemElement::LeaveCopy(std::any copy,
                                                std::function<void(const std::any&)> putBack)
{
    std::lock_guard<std::mutex> lock(m_LeftCopyMutex);
    m_LeftCopy = std::move(copy);
    m_LeftPutBack = std::move(putBack);
}

std::any ZMScreenBaseGraphicsItemElement::TakeLeftCopy()
{
    std::lock_guard<std::mutex> lock(m_LeftCopyMutex);
    m_LeftPutBack = nullptr;
    return std::exchange(m_LeftCopy, std::any());
}

void ZMScreenBaseGraphicsItemElement::RunLeftPutBack()
{
    std::any copy;
    std::function<void(const std::any&)> putBack;
    {
        std::lock_guard<std::mutex> lock(m_LeftCopyMutex);
        copy = std::exchange(m_LeftCopy, std::any());
        putBack = std::exchange(m_LeftPutBack, nullptr);
    }
    // Outside the mutex: the put-back takes the settings' write lock.
    if (putBack && copy.has_value())
        putBack(copy);
}
