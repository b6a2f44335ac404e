#pragma once

// The time stamp of the stage in progress: the local time read once when the project core begins
// a stage, so every element of the stage sees one and the same time, and the offset from UTC it
// had then, so Now() gives the present local time from the UTC clock alone.
//
// Reading the local time makes the C library look at the time zone's rules (with TZ unset it
// checks /etc/localtime on disk at every reading), which costs more than most elements' whole
// stage call; once per stage it is noise. A change of time zone or daylight saving time is seen
// at the next stage.
//
// The time comes from the system clock, or from a clock a test sets (SetClock), so that a test
// steps the stamps (and what is computed from them, such as the generators' values) instead of
// waiting for them.
//
// Ownership: a process-wide singleton; instance() creates it with the present local time,
// releaseInstance() deletes it.
// Thread: written and read by the runtime's worker thread only; no lock. SetClock while no cycle
// runs.
// Errors: none.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class ZMCoreDateTimeKeeper : public QObject, public ZMLazySingleton<ZMCoreDateTimeKeeper>
{
    Q_OBJECT

public:
    void setTime(const QDateTime& time)
    {
        m_iOffsetFromUtc = time.offsetFromUtc();
        m_Time = QDateTime::fromMSecsSinceEpoch(time.toMSecsSinceEpoch(), Qt::OffsetFromUTC,
                                                m_iOffsetFromUtc);
    }
    // The stage's stamp: the one reading of the local time for the whole stage.
    void BeginStage();
    // The stage's stamp as a local time with a fixed offset from UTC: the same date, time of day
    // and instant as the local time, but arithmetic and conversions on it need no time zone
    // look-up (each one on a Qt::LocalTime value does one).
    const QDateTime& Time() const { return m_Time; }
    // The present time, local at the stage's offset from UTC, from the UTC clock alone.
    QDateTime Now() const;

    // Milliseconds since the epoch; a test replaces the clock (null restores the system's).
    using Clock = std::function<qint64()>;
    static void SetClock(Clock clock);
    // That clock's present reading, on any thread.
    static qint64 ClockMs();

private:
    friend class ZMLazySingleton<ZMCoreDateTimeKeeper>;
    ZMCoreDateTimeKeeper() { BeginStage(); }
    ~ZMCoreDateTimeKeeper() override = default;

    QDateTime m_Time;
    int m_iOffsetFromUtc = 0;
};

extern template class ZMLazySingleton<ZMCoreDateTimeKeeper>;
