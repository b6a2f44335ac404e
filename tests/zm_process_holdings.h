#pragma once

// What a process holds, read from /proc, for the tests that put a station or a window through
// many rounds of the same work and look whether anything is left behind: its descriptors by kind,
// its threads, its resident memory; the heap this process has in use, which AddressSanitizer
// reports without the freed memory it holds back in its quarantine; and a watch over the rounds,
// which may also count what the process has made by kind (its widgets by class, say): a dialog
// or a page made each round and never deleted is a handful of kilobytes, lost in the heap's
// slack over a short day, but one more of its class every round.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QString>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count of the bytes handed out and not freed (its header is not installed
// with GCC's runtime).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zm_test {

struct Holdings
{
    // By kind: "socket", "pipe", "anon_inode:[eventfd]" or the path of the file or terminal.
    std::map<std::string, int> descriptors;
    int descriptorCount = 0;
    int threads = 0;
    long residentKb = -1;
};

// What the process pid (this one by default) holds now; counts of 0 once it is gone.
inline Holdings HoldingsOf(qint64 pid = getpid())
{
    Holdings held;
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    const QDir::Filters entries = QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs;
    for (const QString& fd : QDir(folder + QStringLiteral("fd")).entryList(entries)) {
        char link[512];
        const ssize_t length = readlink(
            (folder + QStringLiteral("fd/") + fd).toLocal8Bit().constData(), link, sizeof link - 1);
        std::string target = length > 0 ? std::string(link, std::size_t(length)) : "?";
        // "socket:[12345]" and "pipe:[678]" by their kind alone.
        for (const char* kind : {"socket:", "pipe:"}) {
            if (target.rfind(kind, 0) == 0)
                target = std::string(kind, std::strlen(kind) - 1);
        }
        ++held.descriptors[target];
        ++held.descriptorCount;
    }
    held.threads = int(
        QDir(folder + QStringLiteral("task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size());
    QFile status(folder + QStringLiteral("status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                held.residentKb = line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return held;
}

// What a process has made, by kind: the count of each.
using Census = std::map<std::string, int>;

// The kinds now has more of than before, one "  N more KIND" a line.
inline std::string KindsGained(const Census& now, const Census& before)
{
    std::string more;
    for (const auto& [kind, count] : now) {
        const auto was = before.find(kind);
        const int extra = count - (was == before.end() ? 0 : was->second);
        if (extra > 0)
            more += "  " + std::to_string(extra) + " more " + kind + "\n";
    }
    return more;
}

// The kinds of descriptor now holds more of than before, one "  N more KIND" a line.
inline std::string DescriptorsGained(const Holdings& now, const Holdings& before)
{
    return KindsGained(now.descriptors, before.descriptors);
}

// The bytes of heap this process has handed out and not freed.
inline long long LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// The heap this GUI process has in use once the windows closed are gone (at the next turn of the
// event loop) and without Qt's pixmap cache, which Qt keeps within its own limit (10 MB) and
// which every widget drawn with icons fills.
inline long long SettledGuiHeapBytes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPixmapCache::clear();
    return LiveHeapBytes();
}

// Rounds of the same work done to the process pid: Warm() once warm-up is over, AfterRound()
// after each round, HeapGrowth() at the end. heap, where given, measures the heap in use (of this
// process: LiveHeapBytes after whatever settles it); census, where given, counts what this
// process has made by kind after each round, taken after heap (which settles what was deleted
// later), for KindsGrown() at the end.
class RoundsWatch
{
public:
    explicit RoundsWatch(qint64 pid, std::function<long long()> heap = nullptr,
                         std::function<Census()> census = nullptr)
        : m_iPid(pid), m_Heap(std::move(heap)), m_Census(std::move(census))
    {
    }

    // What the process holds once warm, where two looks half a second apart agree (a thread or
    // a connection of the last round may still be ending).
    void Warm()
    {
        m_Warm = HoldingsOf(m_iPid);
        for (int look = 0; look < 20; ++look) {
            QTest::qWait(500);
            const Holdings again = HoldingsOf(m_iPid);
            if (again.descriptorCount == m_Warm.descriptorCount && again.threads == m_Warm.threads)
                break;
            m_Warm = again;
        }
        m_iWarmHeap = m_Heap ? m_Heap() : -1;
        std::printf("after warm-up: %s", figures(m_Warm, m_iWarmHeap).c_str());
        std::fflush(stdout);
    }
    const Holdings& WarmHoldings() const { return m_Warm; }

    // Once round number is over: what the process took beyond what it held when warm, waited
    // up to waitMs to be given back; empty when it was.
    std::string AfterRound(int number, int waitMs)
    {
        Holdings now = HoldingsOf(m_iPid);
        QElapsedTimer clock;
        clock.start();
        while ((now.descriptorCount > m_Warm.descriptorCount || now.threads > m_Warm.threads) &&
               clock.elapsed() < waitMs) {
            QTest::qWait(100);
            now = HoldingsOf(m_iPid);
        }
        m_Last = now;
        const long long heap = m_Heap ? m_Heap() : -1;
        m_lHeaps.push_back(heap);
        ++m_iRounds;
        if (number == 1 || number % 10 == 0) {
            std::printf("after round %d: %s", number, figures(now, heap).c_str());
            std::fflush(stdout);
        }
        if (m_Census)
            m_lCensuses.push_back(m_Census());
        if (now.descriptorCount <= m_Warm.descriptorCount && now.threads <= m_Warm.threads)
            return std::string();
        return "after round " + std::to_string(number) + ": " + figures(now, heap) +
               "after warm-up: " + figures(m_Warm, m_iWarmHeap) + DescriptorsGained(now, m_Warm);
    }
    const Holdings& LastHoldings() const { return m_Last; }

    // The heap of the last rounds beside that of the first, the lowest of a few rounds each (a
    // window closed or a cache filled in one round makes another's look higher): empty when it
    // grew by at most slack and perRound for each round, otherwise by how much.
    std::string HeapGrowth(long long slack, long long perRound) const
    {
        if (!m_Heap || m_lHeaps.empty())
            return std::string();
        const int some = std::max(1, std::min(5, m_iRounds / 2));
        const long long first = *std::min_element(m_lHeaps.begin(), m_lHeaps.begin() + some);
        const long long last = *std::min_element(m_lHeaps.end() - some, m_lHeaps.end());
        const long long bound = slack + perRound * m_iRounds;
        if (last - first <= bound)
            return std::string();
        return "the heap grew by " + std::to_string((last - first) / 1024) + " kB over " +
               std::to_string(m_iRounds) + " rounds (" + std::to_string(first / 1024) + " kB to " +
               std::to_string(last / 1024) + " kB), more than " + std::to_string(bound / 1024) +
               " kB";
    }

    // The kinds of the census that the last rounds all hold more of than any of the first did,
    // the lowest of a few rounds against the highest of a few (a window may hold a dialog in one
    // round and not in the next): empty when none did, otherwise how many more of each.
    std::string KindsGrown() const
    {
        if (m_lCensuses.empty())
            return std::string();
        const int some = std::max(1, std::min(5, int(m_lCensuses.size()) / 2));
        const auto firstMost = [&](const std::string& kind) {
            int most = 0;
            for (auto census = m_lCensuses.begin(); census != m_lCensuses.begin() + some; ++census)
                most = std::max(most, census->count(kind) ? census->at(kind) : 0);
            return most;
        };
        Census grown;
        for (const auto& [kind, count] : m_lCensuses.back()) {
            int least = count;
            for (auto census = m_lCensuses.end() - some; census != m_lCensuses.end(); ++census)
                least = std::min(least, census->count(kind) ? census->at(kind) : 0);
            if (least > firstMost(kind))
                grown[kind] = least - firstMost(kind);
        }
        std::string text;
        for (const auto& [kind, more] : grown)
            text += "  " + std::to_string(more) + " more " + kind + "\n";
        if (text.empty())
            return text;
        return "over " + std::to_string(m_iRounds) + " rounds the process came to hold more of " +
               "what it makes each round:\n" + text;
    }

    // Warm(), then rounds of round(number) (false once it failed, which ends the day), each
    // followed by AfterRound, then KindsGrown and HeapGrowth: what went wrong first, empty when
    // all held or when a round failed.
    std::string Run(int rounds, int waitMs, const std::function<bool(int number)>& round,
                    long long slack, long long perRound)
    {
        Warm();
        for (int number = 1; number <= rounds; ++number) {
            if (!round(number))
                return std::string();
            std::string left = AfterRound(number, waitMs);
            if (!left.empty())
                return left;
        }
        const std::string grown = KindsGrown();
        return grown.empty() ? HeapGrowth(slack, perRound) : grown;
    }

private:
    static std::string figures(const Holdings& held, long long heap)
    {
        std::string text = std::to_string(held.descriptorCount) + " descriptors, " +
                           std::to_string(held.threads) + " threads, " +
                           std::to_string(held.residentKb) + " kB resident";
        if (heap >= 0)
            text += ", " + std::to_string(heap / 1024) + " kB of heap";
        return text + "\n";
    }

    qint64 m_iPid;
    std::function<long long()> m_Heap;
    std::function<Census()> m_Census;
    Holdings m_Warm;
    std::vector<Census> m_lCensuses;
    Holdings m_Last;
    long long m_iWarmHeap = -1;
    std::vector<long long> m_lHeaps;
    int m_iRounds = 0;
};

} // namespace zm_test
