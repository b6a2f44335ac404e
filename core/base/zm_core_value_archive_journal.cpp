// The journal beside the spill file: the station writes to it the lines it hands its run's
// watch (zm_core_value_archive_hand_lines.h), emptied whenever nothing it queued is outstanding.
// A kill of the station and its watch at the same moment (a cgroup's kill) leaves them there, and
// the next start, once it holds the spill file, adds the samples neither stored nor spilled to
// it, as the watch adds its input. A watch that added its samples to the spill file empties the
// journal, so that the next start adds none of them again.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_hand_lines.h"
#include "core/base/zm_core_value_archive_spill.h"

#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using zm_archive_lines::HandedLines;

namespace {

// What a journal holds, read as the watch reads its input: a line the kill cut short is left
// aside.
HandedLines journalHanded(int fd, std::size_t capacity)
{
    QByteArray text;
    std::vector<char> buffer(std::size_t(1) << 16);
    for (ssize_t n = 0; (n = ::pread(fd, buffer.data(), buffer.size(), text.size())) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer.data(), int(n));
    }
    HandedLines handed;
    handed.capacity = capacity;
    handed.read(text);
    return handed;
}

} // namespace

QString ZMCoreValueArchive::JournalName(const QString& spillFile)
{
    return spillFile.isEmpty() ? QString() : spillFile + QStringLiteral("-journal");
}

bool ZMCoreValueArchive::addLeftToSpill(ZMValueArchiveSpill& spill,
                                        std::vector<ZMArchiveSample>& left)
{
    Zm::uint64_t dropped = 0;
    zm_archive_lines::dropSpilled(spill, left);
    if (!left.empty() && spill.Budget() > 0 && spill.Usable() && spill.Append(left, dropped))
        left.clear();
    return left.empty();
}

bool ZMCoreValueArchive::emptyJournal(int fd, const QByteArray& doubtLine)
{
    return ::ftruncate(fd, 0) == 0 &&
           (doubtLine.isEmpty() || zm_archive_lines::writeAll(fd, doubtLine));
}

void ZMCoreValueArchive::readJournal()
{
    const Zm::uint64_t budget = Zm::uint64_t(m_Settings.ArchiveSpillBudgetKB()) * 1024u;
    // Without a spill file there is nowhere to add what a journal would keep.
    if (m_Options.spillFile.isEmpty() || m_Options.endKilledRunOnly || budget == 0)
        return;
    const QString path = JournalName(m_Options.spillFile);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        tell(tr("the journal \"%1\" cannot be written (%2): should this station and its run's "
                "watch be killed at the same moment, the samples it has not yet stored nor "
                "spilled are lost")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
             true);
        return;
    }
    m_iJournalOpenFd = fd;
    // Its ends go after the samples it kept (taken after its run file's last touch). What they
    // are is read again once the spill file is held: a run that still holds it writes on.
    for (const ZMArchiveSample& sample :
         journalHanded(fd, heldAtMost(m_Options.queueCapacity)).left())
        m_iJournalNewestMs = std::max(m_iJournalNewestMs, sample.timeMs);
}

void ZMCoreValueArchive::replayJournal()
{
    if (m_iJournalOpenFd < 0)
        return;
    const HandedLines handed = journalHanded(m_iJournalOpenFd, heldAtMost(m_Options.queueCapacity));
    std::vector<ZMArchiveSample> left = handed.left();
    const std::size_t kept = left.size();
    // Settled before anything is written, as the watch settles it.
    if (m_sInDoubtTransaction.isEmpty() && !handed.transaction.isEmpty()) {
        m_sInDoubtTransaction = handed.transaction;
        m_iInDoubtSession = handed.session;
    }
    if (!m_pSpill || !addLeftToSpill(*m_pSpill, left)) {
        tell(tr("%1 samples of the run before, which its journal \"%2\" kept, cannot be added "
                "to the spill file: they are sent from memory, and lost should this run be "
                "killed before")
                 .arg(left.size())
                 .arg(JournalName(m_Options.spillFile)),
             true);
        for (ZMArchiveSample& sample : left)
            sample.handed = 0;
        putBack(left);
    } else if (kept > 0) {
        qWarning().noquote() << tr("The value archive added %1 samples of the run before, which "
                                   "its journal \"%2\" kept, to the spill file.")
                                    .arg(kept)
                                    .arg(JournalName(m_Options.spillFile));
        // The server may hold some of them already (a commit in doubt): the table is asked.
        m_bEarlierSpill = true;
        std::lock_guard<std::mutex> lock(m_StatusMutex);
        m_Status.spilled = m_pSpill->Pending();
    }
    std::lock_guard<std::mutex> writing(m_WritingMutex);
    std::lock_guard<std::mutex> lock(m_HandMutex);
    m_iJournalFd = m_iJournalOpenFd;
    rewriteJournalLocked();
}

void ZMCoreValueArchive::rewriteJournalLocked()
{
    const std::vector<QByteArray> held = heldLinesLocked();
    m_iJournalBytes = 0;
    if (!emptyJournal(m_iJournalFd, QByteArray())) {
        journalFailedLocked(errno);
        return;
    }
    for (const QByteArray& line : held)
        toJournalLocked(line);
}

void ZMCoreValueArchive::toJournalLocked(const QByteArray& line)
{
    if (m_iJournalFd < 0)
        return;
    // One write a line, as to the watch: a kill after it leaves the line in the page cache.
    ssize_t written = -1;
    do {
        written = ::write(m_iJournalFd, line.constData(), std::size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    if (written == line.size())
        m_iJournalBytes += Zm::uint64_t(written);
    else
        journalFailedLocked(written < 0 ? errno : ENOSPC);
}

void ZMCoreValueArchive::journalFailedLocked(int error)
{
    // A line cut short would spoil the next: the journal is emptied and not written again.
    if (::ftruncate(m_iJournalFd, 0) != 0)
        ::unlink(QFile::encodeName(JournalName(m_Options.spillFile)).constData());
    m_iJournalFd = -1;
    if (m_bJournalFailureTold)
        return;
    m_bJournalFailureTold = true;
    qWarning().noquote() << tr("The value archive's journal \"%1\" takes no more lines (%2): "
                               "should the station and its run's watch be killed at the same "
                               "moment, the samples not yet stored nor spilled are lost.")
                                .arg(JournalName(m_Options.spillFile),
                                     QString::fromLocal8Bit(std::strerror(error)));
}

void ZMCoreValueArchive::compactJournal()
{
    constexpr Zm::uint64_t kJournalBound = 8u << 20;
    if (m_iJournalBytes.load() < kJournalBound)
        return;
    std::lock_guard<std::mutex> writing(m_WritingMutex);
    std::lock_guard<std::mutex> lock(m_HandMutex);
    if (m_iJournalFd >= 0)
        rewriteJournalLocked();
}
