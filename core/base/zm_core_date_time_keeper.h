#pragma once

// The time stamp of the element stage call in progress: refreshed by the stage dispatch just
// before each handler runs, so that every reader within one handler sees one and the same time.
//
// Ownership: a process-wide singleton; instance() creates it with the present local time,
// releaseInstance() deletes it.
// Thread: written and read by the runtime's worker thread only; no lock.
// Errors: none.

#include <QDateTime>
#include <QObject>

class ZMCoreDateTimeKeeper : public QObject
{
    Q_OBJECT

public:
    static ZMCoreDateTimeKeeper* instance();
    static void releaseInstance();
    static bool isInstance();

    void setTime(const QDateTime& time) { m_Time = time; }
    const QDateTime& Time() const { return m_Time; }

private:
    ZMCoreDateTimeKeeper() : m_Time(QDateTime::currentDateTime()) {}
    ~ZMCoreDateTimeKeeper() override = default;

    static ZMCoreDateTimeKeeper* s_pInstance;
    QDateTime m_Time;
};
