/*
 * Supplies the stage's stamp and the present time from one replaceable clock: the function given
 * to SetClock when there is one, the system clock otherwise.
 */
#include "core/base/zm_core_date_time_keeper.h"

namespace {

ZMCoreDateTimeKeeper::Clock& testClock()
{
    // Built at first use, so SetClock and ClockMs work before the singleton exists.
    static ZMCoreDateTimeKeeper::Clock clock;
    return clock;
}

} // namespace

template class ZMLazySingleton<ZMCoreDateTimeKeeper>;

void ZMCoreDateTimeKeeper::SetClock(Clock clock)
{
    testClock() = std::move(clock);
}

qint64 ZMCoreDateTimeKeeper::ClockMs()
{
    const Clock& clock = testClock();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void ZMCoreDateTimeKeeper::BeginStage()
{
    const Clock& clock = testClock();
    setTime(clock ? QDateTime::fromMSecsSinceEpoch(clock()) : QDateTime::currentDateTime());
}

QDateTime ZMCoreDateTimeKeeper::Now() const
{
    const Clock& clock = testClock();
    return QDateTime::fromMSecsSinceEpoch(clock ? clock() : QDateTime::currentMSecsSinceEpoch(),
                                          Qt::OffsetFromUTC, m_iOffsetFromUtc);
}
