/*
 * Tells a fault only when the kind remembered under its key changes, and its end only when the key
 * was remembered. Both decisions are made under the mutex, where the host's callback is copied
 * too, and the text goes to tell after the lock is released.
 */
#include "drivers/database/zm_db/zm_database_events.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDatabaseEvents, "zm.db")

constexpr int kOnceKind = -1;

} // namespace

namespace zmdatabase {

void ZMDatabaseEvents::setCallback(CallbackData* callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCallback = callback;
}

void ZMDatabaseEvents::fault(const std::string& key, int kind, const char* category,
                             const std::string& text)
{
    CallbackData* callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_activeFaults.find(key);
        // Kind 1 told under a key returns here when it comes again; kind 2 replaces it and is told
        // without a cleared in between.
        if (found != m_activeFaults.end() && found->second == kind)
            return;
        m_activeFaults[key] = kind;
        callback = m_pCallback;
    }
    tell(callback, category, text);
}

void ZMDatabaseEvents::cleared(const std::string& key, const std::string& text)
{
    CallbackData* callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Nothing erased means no fault was standing, so repeated successes stay silent.
        if (m_activeFaults.erase(key) == 0)
            return;
        callback = m_pCallback;
    }
    tell(callback, kNormal, text);
}

void ZMDatabaseEvents::once(const std::string& key, const char* category, const std::string& text)
{
    fault(key, kOnceKind, category, text);
}

void ZMDatabaseEvents::tell(CallbackData* callback, const char* category, const std::string& text)
{
    // Outside the lock: the host's event log may take its own locks.
    qCWarning(lcDatabaseEvents, "libzm_db: %s", text.c_str());
    if (callback)
        callback->onMessage(category, text);
}

} // namespace zmdatabase
