#pragma once

// The event-log records of one source's trouble (a device, a line, a block, a remote value):
// one record when the trouble begins, and one when the source has answered well again for the
// hold, with the count of bad answers in between. A bad answer within the hold after a good run
// began continues the trouble and tells nothing new, so a noisy source that fails every few polls
// makes two records, not two per bad answer. Only the records wait: whoever keeps the values
// marks each bad answer's value unreliable at once, as before.
//
// The hold (five seconds) is longer than the retry of a device that gave no answer (two
// seconds) and the R5 client's reconnection (one second), so the retries of one outage make one
// trouble, and it spans many polls at any usual poll or cycle period, so that a source failing a
// third of its answers is almost never taken for a good one; an operator still hears within a few
// seconds that a mended source is good.
//
// While a trouble lasts, what its source does now is no record but is told to the operator's
// notice of it at once: the first good answer after a bad one ("... since hh:mm:ss") and a bad
// answer that breaks such a run of good ones, so that the notice never says more than is true.
//
// Clock: steady by default; a test hands its own and steps it. A clock that goes back starts the
// good run again from where it stands.
// Thread: none of its own; one object is used by one thread at a time. Errors: none.

#include <chrono>
#include <functional>
#include <string>

class ZMTroubleHold
{
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    static constexpr std::chrono::milliseconds kHold{5000};
    // The category of a text that tells what a lasting trouble's source does meanwhile: for the
    // operator's notice of the trouble, never a record.
    static constexpr const char* kNotice = "notice";

    // What a bad or good answer has to tell: the trouble's beginning or end (a record), or,
    // while it lasts, that its source answers well again or failed again (a notice).
    enum class Tell
    {
        Nothing,
        Begins,
        Ends,
        GoodAgain,
        BadAgain
    };
    // One told change as the operator reads it: its category ("malfunction" or the fault
    // category given, "normal", kNotice) and its text.
    struct Told
    {
        const char* category;
        std::string text;
    };

    explicit ZMTroubleHold(std::chrono::milliseconds hold = kHold, Now now = Clock::now);

    // A bad answer; true when it begins a trouble (the record to make).
    bool bad();
    // A good answer; true when it ends the trouble (the record to make, with meanwhile()): the
    // source has answered well for the hold since its first good answer after the last bad one.
    bool good();
    // bad() and good() with what each has to tell.
    Tell tellBad();
    Tell tellGood();
    bool inTrouble() const { return m_inTrouble; }
    // The bad answers of the trouble that lasts or has just ended, its first one included.
    unsigned badAnswers() const { return m_badAnswers; }
    // "N bad answers meanwhile", the end record's addition.
    static std::string Meanwhile(unsigned badAnswers);
    // The one way a source's trouble is told: fault is what went wrong ("Device 1 does not answer
    // on /dev/ttyS0: no reply"), back its return ("Device 1 answers again on /dev/ttyS0"). Begins
    // and BadAgain say fault; Ends says back with ": N bad answers meanwhile"; GoodAgain says back
    // with " since hh:mm:ss", the local time now. Nothing gives an empty category.
    static Told Telling(Tell tell, const std::string& fault, const std::string& back,
                        unsigned badAnswers, const char* faultCategory = "malfunction");

private:
    std::chrono::milliseconds m_hold;
    Now m_now;
    bool m_inTrouble = false;
    bool m_goodRun = false; // good answers since the last bad one
    Clock::time_point m_goodSince;
    unsigned m_badAnswers = 0;
};
