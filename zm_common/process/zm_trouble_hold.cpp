/*
 * Turns a source's stream of good and bad answers into the few changes worth telling. bad() and
 * good() move the state; tellBad() and tellGood() call them and use the run flag read beforehand
 * to name the changes within a trouble. Telling() then makes the category and text from that
 * result.
 */
#include "zm_common/process/zm_trouble_hold.h"

#include <ctime>
#include <limits>
#include <utility>

ZMTroubleHold::ZMTroubleHold(std::chrono::milliseconds hold, Now now)
    : m_hold(hold), m_now(std::move(now))
{
}

bool ZMTroubleHold::bad()
{
    m_goodRun = false;
    if (m_inTrouble) {
        // Stops at the largest count, since one more would wrap to 0.
        if (m_badAnswers < std::numeric_limits<unsigned>::max())
            ++m_badAnswers;
        return false;
    }
    m_inTrouble = true;
    m_badAnswers = 1;
    return true;
}

bool ZMTroubleHold::good()
{
    if (!m_inTrouble)
        return false;
    const Clock::time_point now = m_now();
    if (!m_goodRun || now < m_goodSince) {
        m_goodRun = true;
        m_goodSince = now;
    }
    // With a hold of 5000 ms, good answers 0 and 4900 ms into the run return false and one at 5000
    // ms ends the trouble.
    if (now - m_goodSince < m_hold)
        return false;
    m_inTrouble = false;
    m_goodRun = false;
    return true;
}

std::string ZMTroubleHold::Meanwhile(unsigned badAnswers)
{
    return std::to_string(badAnswers) + (badAnswers == 1 ? " bad answer" : " bad answers") +
           " meanwhile";
}

ZMTroubleHold::Tell ZMTroubleHold::tellBad()
{
    // Read before bad() clears m_goodRun; afterwards a broken good run would look like one more
    // bad answer in a row.
    const bool broken = m_inTrouble && m_goodRun;
    if (bad())
        return Tell::Begins;
    return broken ? Tell::BadAgain : Tell::Nothing;
}

ZMTroubleHold::Tell ZMTroubleHold::tellGood()
{
    // Taken before good() sets the flag, so that just the first good answer of a run gives
    // GoodAgain.
    const bool running = m_goodRun;
    if (good())
        return Tell::Ends;
    return m_inTrouble && !running ? Tell::GoodAgain : Tell::Nothing;
}

ZMTroubleHold::Told ZMTroubleHold::Telling(Tell tell, const std::string& fault,
                                           const std::string& back, unsigned badAnswers,
                                           const char* faultCategory)
{
    switch (tell) {
    case Tell::Begins:
        return {faultCategory, fault};
    case Tell::BadAgain:
        return {kNotice, fault};
    case Tell::Ends:
        return {"normal", back + ": " + Meanwhile(badAnswers)};
    case Tell::GoodAgain: {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char time[16];
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        return {kNotice, back + " since " + time};
    }
    case Tell::Nothing:
        break;
    }
    return {"", std::string()};
}
