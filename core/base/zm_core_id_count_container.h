#pragma once

// The element id counter: hands out the ids of new elements. Its value is stored with the project
// ("id_count" of the project settings) and restored on opening, so ids never repeat within a
// project across sessions.
//
// Ownership: a process-wide singleton (instance() creates it, releaseInstance() deletes it); it
// lives until the main window goes. It owns nothing.
// Thread: GUI thread only; no lock.
// Errors: none.

#include "zm_common/process/zm_lazy_singleton.h"

#include <limits>

class ZMIDCountContainer : public ZMLazySingleton<ZMIDCountContainer>
{
public:
    // The largest id the counter hands out and the largest counter a project file may store. The
    // counter stops there rather than run past the largest number into negative ids and the "no
    // id" value -1.
    static constexpr long kLastID = std::numeric_limits<long>::max() - 1;

    // The current id, then one more (post-increment). At kLastID the counter stays: it hands out
    // kLastID while no element holds it, then the lowest id that no registered element holds.
    long GetID();
    long GetCurrentID() const { return m_lCurrentID; }
    void SetCurrentID(long id) { m_lCurrentID = id; }

    ZMIDCountContainer(const ZMIDCountContainer&) = delete;
    ZMIDCountContainer& operator=(const ZMIDCountContainer&) = delete;

protected:
    friend class ZMLazySingleton<ZMIDCountContainer>;
    ZMIDCountContainer() = default;
    virtual ~ZMIDCountContainer() = default;

private:
    long m_lCurrentID = 0;
};

extern template class ZMLazySingleton<ZMIDCountContainer>;
