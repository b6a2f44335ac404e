#pragma once

// The time stamp of the element stage call in progress: refreshed by the stage dispatch just
// before each handler runs, so that every reader within one handler sees one and the same time.
//
// Ownership: a process-wide singleton; instance() creates it with the present local time,
// releaseInstance() deletes it.
// Thread: written and read by the runtime's worker thread only; no lock.
// Errors: none.

#include "zm_common/zm_lazy_singleton.h"

#include <QDateTime>
#include <QObject>

class ZMCoreDateTimeKeeper : public QObject, public ZMLazySingleton<ZMCoreDateTimeKeeper>
{
    Q_OBJECT

public:
    void setTime(const QDateTime& time)
    {
        m_Time = time;
        m_bStale = false;
    }
    // The stage dispatch's refresh before each handler: the clock is read only when a handler
    // asks for the time (most never do, and reading the local time costs more than most
    // handlers), at its first Time() within the call; later readers in the call see that stamp.
    void Refresh() { m_bStale = true; }
    const QDateTime& Time() const
    {
        if (m_bStale) {
            m_Time = QDateTime::currentDateTime();
            m_bStale = false;
        }
        return m_Time;
    }

private:
    friend class ZMLazySingleton<ZMCoreDateTimeKeeper>;
    ZMCoreDateTimeKeeper() : m_Time(QDateTime::currentDateTime()) {}
    ~ZMCoreDateTimeKeeper() override = default;

    mutable QDateTime m_Time;
    mutable bool m_bStale = false;
};

extern template class ZMLazySingleton<ZMCoreDateTimeKeeper>;
