#pragma once

// A file size limit on the test's own process for the scope of one object: a write that would
// make a file longer than the limit takes what fits and the next one fails with EFBIG ("File too
// large"), as a full disk fails it with ENOSPC, also for root, whom a read-only folder does not
// stop. SIGXFSZ is ignored meanwhile, so the write fails instead of ending the test. Children
// started meanwhile inherit the limit (a shell lifts it with "ulimit -f unlimited").
//
// Thread: the test's; one at a time. Errors: Set() false when the limit could not be set.

#include <csignal>

#include <sys/resource.h>

namespace zm_test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        m_bSignal = sigaction(SIGXFSZ, &ignore, &m_PreviousAction) == 0;
        m_bLimit = getrlimit(RLIMIT_FSIZE, &m_PreviousLimit) == 0;
        rlimit limit = m_PreviousLimit;
        limit.rlim_cur = bytes;
        m_bLimit = m_bLimit && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return m_bSignal && m_bLimit; }
    // Restores the limit and the signal's action before the scope ends.
    void Lift()
    {
        if (m_bLimit)
            setrlimit(RLIMIT_FSIZE, &m_PreviousLimit);
        if (m_bSignal)
            sigaction(SIGXFSZ, &m_PreviousAction, nullptr);
        m_bLimit = m_bSignal = false;
    }

private:
    struct sigaction m_PreviousAction = {};
    rlimit m_PreviousLimit = {};
    bool m_bSignal = false;
    bool m_bLimit = false;
};

} // namespace zm_test
