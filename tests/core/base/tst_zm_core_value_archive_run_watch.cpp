// The journal beside the spill file, which holds what the station hands its run's watch: a journal
// left by a run killed together with its watch gives the next start the samples that run had
// neither stored nor spilled, which go to the spill file once each, and a line the kill cut short
// is left aside. No server is reached: the samples wait in the spill file for one.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_spill.h"
#include "tests/core/base/zm_value_archive_test_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zm_archive_test;

constexpr Zm::uint64_t kBudget = 64u * 1024u * 1024u;
constexpr Zm::int64_t kStartMs = 1700000000000;
// Fewer than some journals below hold: the station also holds what it takes from its queue.
constexpr std::size_t kSmallQueue = 4;

// Archived, with no server to reach: the writer holds the spill file and keeps every sample in it.
ZMARMSettings unreachable()
{
    ZMARMSettings settings;
    settings.setUseArchive(true);
    settings.setMaximumArchiveDuration(1);
    return settings;
}

ZMCoreValueArchive::Options options(const QString& spillFile)
{
    ZMCoreValueArchive::Options options;
    options.spillFile = spillFile;
    options.spillWithinMs = 50;
    return options;
}

ZMArchiveSample sampleOf(int n)
{
    return {100 + n, QStringLiteral("Level %1").arg(n), 0.5 + n, kStartMs + n};
}

// The line the station hands its watch for the sample numbered n.
QByteArray lineOf(int n)
{
    const ZMArchiveSample sample = sampleOf(n);
    Zm::uint64_t bits = 0;
    std::memcpy(&bits, &sample.value, sizeof bits);
    return "s " + QByteArray::number(n) + ' ' + QByteArray::number(qlonglong(sample.id)) + ' ' +
           QByteArray::number(qlonglong(sample.timeMs)) + ' ' +
           QByteArray::number(qulonglong(bits), 16) + " =" +
           sample.name.toUtf8().toPercentEncoding() + '\n';
}

QByteArray linesOf(int first, int last)
{
    QByteArray lines;
    for (int n = first; n <= last; ++n)
        lines += lineOf(n);
    return lines;
}

// The samples the spill file holds, each as its number.
std::vector<int> spilledOf(const QString& spillFile)
{
    std::vector<int> numbers;
    if (!QFileInfo::exists(spillFile))
        return numbers;
    ZMValueArchiveSpill spill(spillFile, kBudget);
    std::vector<ZMArchiveSample> samples;
    spill.Read(std::size_t(spill.Pending()), samples);
    for (const ZMArchiveSample& sample : samples) {
        const int n = int(sample.id - 100);
        const ZMArchiveSample expected = sampleOf(n);
        if (sample.timeMs == expected.timeMs && sample.value == expected.value &&
            sample.name == expected.name)
            numbers.push_back(n);
        else
            numbers.push_back(-1);
    }
    return numbers;
}

TEST(ValueArchiveJournal, TheSamplesAJournalOfARunGoneHoldsReachTheSpillFileOnce)
{
    EnsureApplication();
    const struct
    {
        const char* what;
        std::vector<int> spilledBefore; // what the killed run had spilled
        QByteArray journal;
        std::vector<int> spilledAfter;
    } cases[] = {
        {"the samples after its last release",
         {},
         lineOf(1) + lineOf(2) + lineOf(3) + "r 1\n" + lineOf(4),
         {2, 3, 4}},
        {"a last line the kill cut short", {}, lineOf(1) + lineOf(2) + lineOf(3).left(12), {1, 2}},
        {"a commit in doubt among the lines", {}, lineOf(1) + "t 4711 12345\n" + lineOf(2), {1, 2}},
        {"spilled before the kill without a release",
         {1, 2},
         lineOf(1) + lineOf(2) + lineOf(3),
         {1, 2, 3}},
        {"everything released", {}, lineOf(1) + lineOf(2) + "r 2\n", {}},
        {"emptied by its watch", {5}, QByteArray(), {5}},
        // A spill of the whole queue under way at the kill, the queue filled again behind it.
        {"more than the queue holds", {}, linesOf(1, 10) + "r 1\n", {2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"samples the full queue dropped", {}, linesOf(1, 5) + "d 2\nd 3\n", {1, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString spillFile = dir.filePath(QStringLiteral("station.zmspill"));
        ZMCoreValueArchive::Options small = options(spillFile);
        small.queueCapacity = kSmallQueue;
        if (!c.spilledBefore.empty()) {
            ZMValueArchiveSpill spill(spillFile, kBudget);
            std::vector<ZMArchiveSample> samples;
            for (int n : c.spilledBefore)
                samples.push_back(sampleOf(n));
            Zm::uint64_t dropped = 0;
            ASSERT_TRUE(spill.Append(samples, dropped));
        }
        QFile journal(ZMCoreValueArchive::JournalName(spillFile));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write(c.journal), c.journal.size());
        journal.close();
        {
            ZMCoreValueArchive archive(unreachable(), small);
            EXPECT_TRUE(WaitFor([&] { return QFileInfo(journal.fileName()).size() == 0; }));
        }
        EXPECT_EQ(spilledOf(spillFile), c.spilledAfter);
        // What the next start found was taken: a start after it adds nothing again.
        {
            ZMCoreValueArchive archive(unreachable(), small);
        }
        EXPECT_EQ(spilledOf(spillFile), c.spilledAfter);
    }
}

// The station writes the journal as it hands its watch the lines: a kill of both leaves them on
// disk. Once the samples are spilled, the journal is empty again.
TEST(ValueArchiveJournal, ASampleTakenIsInTheJournalUntilItIsSpilled)
{
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString spillFile = dir.filePath(QStringLiteral("station.zmspill"));
    const QString journal = ZMCoreValueArchive::JournalName(spillFile);
    ZMCoreValueArchive::Options held = options(spillFile);
    // Held in memory for as long as the test looks.
    held.spillWithinMs = 3600 * 1000;
    {
        ZMCoreValueArchive archive(unreachable(), held);
        const ZMArchiveSample sample = sampleOf(1);
        archive.SaveToArchive(sample.id, sample.name, 0.0, sample.value, sample.timeMs);
        QByteArray text;
        EXPECT_TRUE(WaitFor([&] {
            QFile file(journal);
            text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return text.contains(lineOf(1).mid(1));
        })) << text.toStdString();
    }
    // Closed: spilled, with the end of its value, and released.
    EXPECT_EQ(QFileInfo(journal).size(), 0);
    EXPECT_EQ(spilledOf(spillFile).front(), 1);
}

// A journal that cannot be written is told once; the archive goes on and spills as before.
TEST(ValueArchiveJournal, AJournalThatCannotBeWrittenIsToldAndTheArchiveGoesOn)
{
    EnsureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString spillFile = dir.filePath(QStringLiteral("station.zmspill"));
    // Something else at its name.
    ASSERT_TRUE(QDir().mkpath(ZMCoreValueArchive::JournalName(spillFile)));
    NoticeRecorder notices;
    {
        ZMCoreValueArchive archive(unreachable(), options(spillFile));
        const ZMArchiveSample sample = sampleOf(1);
        archive.SaveToArchive(sample.id, sample.name, 0.0, sample.value, sample.timeMs);
    }
    EXPECT_EQ(notices.Count(QStringLiteral("the journal \"%1\" cannot be written")
                                .arg(ZMCoreValueArchive::JournalName(spillFile))),
              1)
        << notices.Dump();
    EXPECT_EQ(spilledOf(spillFile).front(), 1);
}

} // namespace
