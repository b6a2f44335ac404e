/*
 * Turns single good and bad answers into two events: bad returns true when trouble begins, good
 * when the good answers have lasted for m_hold without a bad one between.
 */
#include "zm_common/zm_trouble_hold.h"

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
        // Stops at the largest value instead of wrapping to 0.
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
    // A clock that went back starts the good run anew. With a hold of 5 s, good answers at 10, 13
    // and 15 s end the trouble at 15.
    if (!m_goodRun || now < m_goodSince) {
        m_goodRun = true;
        m_goodSince = now;
    }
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
