// The value archive's rows without a number where a run's values end: at a stop of the cycle and
// at the close (EndValues), and, for a run that ended without either (killed, power lost), at the
// next start, from the file of the tags that run archived (RunFileName).
//
// The run file names every tag whose row with a number was made durable (written to the table or
// to the spill file) in this run or in the killed run before it, and its modification time is the
// last moment the run is known to have run: it is set before every durable step to the time of
// that step, so no row of the run is younger, and once a second while the writer waits. A tag is
// added to the file (a synced replacement) before its first such row goes; removals are never
// written, so a tag whose last row was an end already gets a second one, which draws the same gap.

#include "core/base/zm_core_value_archive.h"

#include "zm_common/files/zm_guarded_file.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRunFileHeader[] = "zm_archive_run 2";
// The format before, without the station's line: left by a run of an earlier version killed just
// before the upgrade.
constexpr char kEarlierRunFileHeader[] = "zm_archive_run 1";
// The second line names the station (StationOf its project) whose run wrote the file: a project
// folder copied or restored with its run file is another station, whose start must not end the
// original's values under its own name.
constexpr char kRunFileStation[] = "station\t";
// A run file holds a line per archived tag; more than this is no file of ours.
constexpr long long kLongestRunFile = 16 * 1024 * 1024;
constexpr std::chrono::milliseconds kAliveTouch(1000);

Zm::int64_t wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString ZMCoreValueArchive::RunFileName(const QString& spillFile)
{
    return spillFile.isEmpty() ? QString() : spillFile + QStringLiteral("-run");
}

void ZMCoreValueArchive::EndValues(const QDateTime& time)
{
    if (!m_WriterThread.joinable())
        return;
    std::map<long, QString> live;
    {
        std::lock_guard<std::mutex> lock(m_LiveMutex);
        live.swap(m_Live);
    }
    const double none = std::nan("");
    for (const auto& [id, name] : live)
        push({id, name, none, time.toMSecsSinceEpoch()});
}

void ZMCoreValueArchive::noteSample(long id, const QString& name, double current)
{
    std::lock_guard<std::mutex> lock(m_LiveMutex);
    if (std::isnan(current))
        m_Live.erase(id);
    else
        m_Live[id] = name;
}

void ZMCoreValueArchive::endKilledRun()
{
    const QString path = RunFileName(m_Options.spillFile);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    std::string why;
    const int fd = zm_guarded_file::OpenForReading(path.toStdString(), kLongestRunFile, why);
    struct stat info;
    std::string contents;
    const bool read =
        fd >= 0 && ::fstat(fd, &info) == 0 &&
        zm_guarded_file::ReadWhole(path.toStdString(), kLongestRunFile, contents, why);
    if (fd >= 0)
        ::close(fd);
    const QList<QByteArray> lines = QByteArray::fromStdString(contents).split('\n');
    // Its place beside the project is this project's already; its ids are held to the
    // project's own archived tags, and its ends to after each tag's newest row.
    const bool earlier = read && lines.value(0) == kEarlierRunFileHeader &&
                         m_Options.spillBesideProject && m_Options.awaitOwnTags;
    if (!read || (lines.value(0) != kRunFileHeader && !earlier)) {
        // Told to the operator as well as on standard error: the history before this start may
        // draw a value through the time the station was down.
        tell(tr("the run file \"%1\" cannot be read (%2); the rows of the run before may read as "
                "if its last values held on. The file is written anew by this run")
                 .arg(path, read ? tr("it is not a run file") : QString::fromStdString(why)),
             true);
        return;
    }
    const QByteArray named =
        lines.value(1).startsWith(kRunFileStation)
            ? QByteArray::fromPercentEncoding(lines.value(1).mid(int(sizeof kRunFileStation) - 1))
            : QByteArray();
    if (!earlier && (lines.size() < 2 || !lines.at(1).startsWith(kRunFileStation) ||
                     QString::fromUtf8(named) != m_Options.station)) {
        tell(tr("the run file \"%1\" was not left by a run of this station (it names \"%2\"): no "
                "values are ended from it. The file is written anew by this run")
                 .arg(path, QString::fromUtf8(named)),
             true);
        return;
    }
    const Zm::int64_t stamp =
        Zm::int64_t(info.st_mtim.tv_sec) * 1000 + Zm::int64_t(info.st_mtim.tv_nsec / 1000000);
    int unread = 0;
    int firstUnread = 0;
    m_bEarlierRunFile = earlier;
    for (int i = earlier ? 1 : 2; i < lines.size(); ++i) {
        const int tab = lines.at(i).indexOf('\t');
        bool number = false;
        const long id = lines.at(i).left(tab).toLong(&number);
        // Each line the file was written with ends in a line break: the text after the last
        // one is a cut line, whose tag still gets its end.
        const bool whole = i + 1 < lines.size();
        const bool readable = tab >= 0 && number;
        if (readable)
            m_RunFileIds.emplace(
                id, QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(i).mid(tab + 1))));
        if (!lines.at(i).isEmpty() && (!readable || !whole) && unread++ == 0)
            firstUnread = i + 1;
    }
    // The tags of lines that do not read get no end of the killed run: their rows would read as
    // if their last values held on through the time the station was down.
    if (unread > 0)
        tell(tr("%1 lines of the run file \"%2\" do not read whole (from line %3); the tags they "
                "named may read as if their last values held on after the run before this one was "
                "killed. The file is written anew by this run")
                 .arg(unread)
                 .arg(path)
                 .arg(firstUnread),
             true);
    // After the samples the run's journal kept, which it took after its file's last touch.
    m_iKilledRunEndMs = m_Options.killedRunEndMs != 0 ? m_Options.killedRunEndMs
                                                      : std::max(stamp, m_iJournalNewestMs + 1);
    m_iAliveMs = stamp;
    m_iKilledRunFileInode = Zm::uint64_t(info.st_ino);
    m_iKilledRunFileNs = Zm::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    m_bKilledRunEndsDue = true;
    // Before the run's own samples, as far as the queue has room: the rest follows from the
    // writer's loop.
    queueKilledRunEnds();
}

void ZMCoreValueArchive::queueKilledRunEnds()
{
    if (!m_bKilledRunEndsDue)
        return;
    // As many ends as the run had tags, a queue's room at a time, so that they never push the
    // oldest samples out: the writer writes (or spills) them between its passes.
    const double none = std::nan("");
    auto next = m_RunFileIds.lower_bound(m_iNextKilledRunEnd);
    for (; next != m_RunFileIds.end() && m_Queue.Size() + 1 < m_Queue.HighWater(); ++next) {
        m_UncheckedEnds.insert(next->first);
        m_Queue.Push({next->first, next->second, none, m_iKilledRunEndMs});
    }
    if (next == m_RunFileIds.end())
        m_bKilledRunEndsDue = false;
    else
        m_iNextKilledRunEnd = next->first;
}

bool ZMCoreValueArchive::writeRunFile()
{
    QByteArray text(kRunFileHeader);
    text +=
        '\n' + QByteArray(kRunFileStation) + m_Options.station.toUtf8().toPercentEncoding() + '\n';
    for (const auto& [id, name] : m_RunFileIds)
        text += QByteArray::number(qlonglong(id)) + '\t' + name.toUtf8().toPercentEncoding() + '\n';
    std::string why;
    if (zm_guarded_file::Replace(RunFileName(m_Options.spillFile).toStdString(), text.constData(),
                                 std::size_t(text.size()), 0600, why))
        return true;
    if (!m_bRunFileFailureTold)
        tell(tr("the run file \"%1\" cannot be written (%2); after a kill, the rows of this run "
                "may read as if its last values held on")
                 .arg(RunFileName(m_Options.spillFile), QString::fromStdString(why)),
             true);
    m_bRunFileFailureTold = true;
    return false;
}

void ZMCoreValueArchive::touchRunFile(Zm::int64_t ms)
{
    // A wall clock stepped back takes the stamp back with it: a kill is then told where this
    // station's clock stood when it last ran, after its last rows, not where it stood before the
    // step (the rows since would read as if their last values held on through the dead time).
    if (m_RunFileIds.empty() || ms == m_iAliveMs)
        return;
    const QString path = RunFileName(m_Options.spillFile);
    std::string why;
    const int fd = zm_guarded_file::OpenForReading(path.toStdString(), kLongestRunFile, why);
    if (fd < 0)
        return;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = long(ms % 1000) * 1000000L;
    if (::futimens(fd, times) == 0)
        m_iAliveMs = ms;
    ::close(fd);
    m_NextAliveTouch = Clock::now() + kAliveTouch;
}

void ZMCoreValueArchive::beforeDurable(const std::vector<ZMArchiveSample>& samples)
{
    // A watch writes the ends of a run that is over: the file stays as that run left it.
    if (m_Options.spillFile.isEmpty() || m_Options.endKilledRunOnly)
        return;
    applyOwnTags();
    bool added = false;
    for (const ZMArchiveSample& sample : samples) {
        if (!std::isnan(sample.value) && m_RunFileIds.emplace(sample.id, sample.name).second)
            added = true;
    }
    if (added)
        writeRunFile();
    touchRunFile(wallMs());
}

void ZMCoreValueArchive::keepRunAlive()
{
    applyOwnTags();
    if (!m_Options.endKilledRunOnly && Clock::now() >= m_NextAliveTouch)
        touchRunFile(wallMs());
}

void ZMCoreValueArchive::SetOwnTags(std::set<long> ids)
{
    std::lock_guard<std::mutex> lock(m_OwnTagsMutex);
    m_OwnTags = std::move(ids);
    m_bOwnTagsKnown = true;
}

bool ZMCoreValueArchive::applyOwnTags()
{
    if (!m_bOwnTagsKnown)
        return false;
    if (m_bOwnTagsApplied || m_Options.endKilledRunOnly)
        return true;
    m_bOwnTagsApplied = true;
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(m_OwnTagsMutex);
        for (auto tag = m_RunFileIds.begin(); tag != m_RunFileIds.end();) {
            if (m_OwnTags.count(tag->first) == 0) {
                tag = m_RunFileIds.erase(tag);
                removed = true;
            } else {
                ++tag;
            }
        }
    }
    // A run file left with ids of another project (an edited one, a planted file) would have
    // the watch end them after a kill of this run.
    if ((removed || m_bEarlierRunFile) && !m_Options.spillFile.isEmpty())
        writeRunFile();
    return true;
}

bool ZMCoreValueArchive::ownTag(long id)
{
    // A project that never told them (its load failed) leaves the ends of its own run file as
    // they are; one of the earlier format names no station, and ends nothing unchecked.
    if (!m_Options.awaitOwnTags)
        return true;
    if (!m_bOwnTagsKnown)
        return !m_bEarlierRunFile;
    std::lock_guard<std::mutex> lock(m_OwnTagsMutex);
    return m_OwnTags.count(id) > 0;
}

void ZMCoreValueArchive::closeRun()
{
    // Every end is in the table or in the spill file: the next start has nothing to add.
    if (m_Queue.Size() != 0 || m_Options.spillFile.isEmpty())
        return;
    const QByteArray path = RunFileName(m_Options.spillFile).toLocal8Bit();
    if (m_Options.endKilledRunOnly) {
        if (m_Options.keepRunFile)
            return;
        // A watch removes the file it read only: a new run that started meanwhile wrote one of
        // its own (renamed into place) or touched it, and a kill of that run needs it.
        struct stat info;
        if (!m_bKilledRunEndsDue && m_iKilledRunFileInode != 0 &&
            ::stat(path.constData(), &info) == 0 &&
            Zm::uint64_t(info.st_ino) == m_iKilledRunFileInode &&
            Zm::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec ==
                m_iKilledRunFileNs)
            ::unlink(path.constData());
        return;
    }
    ::unlink(path.constData());
}
