// The value archive's spill file on a real disk: samples come back in order across blocks and
// reopenings, a torn end is cut off while the blocks before it stay, a damaged block is skipped
// and the blocks after it are kept, a damaged header sends everything again, the budget drops
// the oldest blocks and the file never outgrows it, a full disk fails an append without losing
// what the file holds, and a file that is not a spill file is left alone, as is anything at its
// name or at its temporary file's name that is not the station's own regular file (a symbolic
// link, a folder, a fifo, a hard link, another user's file): no link is followed, no file cut.

#include "core/base/zm_core_value_archive_spill.h"

#include "tests/core/base/zm_spill_file_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<ZMArchiveSample> samples(long first, long count)
{
    std::vector<ZMArchiveSample> out;
    for (long id = first; id < first + count; ++id)
        out.push_back({id, QStringLiteral("Bäcken %1 €").arg(id), id + 0.25, 1700000000000 + id});
    return out;
}

std::vector<long> ids(const std::vector<ZMArchiveSample>& list)
{
    std::vector<long> out;
    for (const ZMArchiveSample& sample : list)
        out.push_back(sample.id);
    return out;
}

std::vector<long> range(long first, long count)
{
    std::vector<long> out;
    for (long id = first; id < first + count; ++id)
        out.push_back(id);
    return out;
}

std::vector<ZMArchiveSample> readAll(ZMValueArchiveSpill& spill)
{
    std::vector<ZMArchiveSample> out;
    spill.Read(std::size_t(spill.Pending()), out);
    return out;
}

class ValueArchiveSpill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_sPath = m_Dir.filePath(QStringLiteral("station.zmspill"));
    }
    void append(ZMValueArchiveSpill& spill, const std::vector<ZMArchiveSample>& list)
    {
        Zm::uint64_t dropped = 0;
        ASSERT_TRUE(spill.Append(list, dropped)) << spill.Error().toStdString();
        EXPECT_EQ(dropped, 0u);
    }
    void resize(qint64 size)
    {
        QFile file(m_sPath);
        ASSERT_TRUE(file.resize(size));
    }

    QTemporaryDir m_Dir;
    QString m_sPath;
    static constexpr Zm::uint64_t kLargeBudget = 64u * 1024u * 1024u;
};

TEST_F(ValueArchiveSpill, SamplesComeBackInOrderAcrossBlocksAndReopeningsAndTheEmptyFileGoes)
{
    const long total = long(ZMValueArchiveSpill::kBlockSamples) * 2 + 100;
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        EXPECT_FALSE(QFileInfo::exists(m_sPath)) << "no file before the first append";
        append(spill, samples(0, total));
        EXPECT_EQ(spill.Pending(), Zm::uint64_t(total));
        std::vector<ZMArchiveSample> first;
        EXPECT_EQ(spill.Read(5000, first), 5000u);
        EXPECT_EQ(ids(first), range(0, 5000));
        ASSERT_TRUE(spill.Consume(5000));
    }
    ZMValueArchiveSpill again(m_sPath, kLargeBudget);
    ASSERT_TRUE(again.Usable()) << again.Error().toStdString();
    EXPECT_EQ(again.Pending(), Zm::uint64_t(total - 5000));
    const std::vector<ZMArchiveSample> rest = readAll(again);
    EXPECT_EQ(ids(rest), range(5000, total - 5000));
    const ZMArchiveSample& one = rest.front();
    EXPECT_EQ(one.name, QStringLiteral("Bäcken 5000 €"));
    EXPECT_EQ(one.value, 5000.25);
    EXPECT_EQ(one.timeMs, 1700000005000);
    ASSERT_TRUE(again.Consume(rest.size()));
    EXPECT_EQ(again.Pending(), 0u);
    EXPECT_FALSE(QFileInfo::exists(m_sPath)) << "a file with nothing to send is removed";
    append(again, samples(9, 1));
    EXPECT_EQ(ids(readAll(again)), range(9, 1));
}

// The newest waiting samples, oldest first, as many as asked and no more than wait: within the
// last block, across blocks, from a first block partly stored, and all of them.
TEST_F(ValueArchiveSpill, TheNewestSamplesComeBackInOrderAcrossBlocks)
{
    const long block = long(ZMValueArchiveSpill::kBlockSamples);
    ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
    append(spill, samples(0, block + 10));
    append(spill, samples(block + 10, 5));
    ASSERT_TRUE(spill.Consume(7));
    const long waiting = block + 15 - 7;
    const struct
    {
        std::size_t asked;
        long first; // of the samples given
        long count;
    } cases[] = {{0, 0, 0},
                 {3, block + 12, 3},
                 {5, block + 10, 5},
                 {20, block - 5, 20},
                 {std::size_t(waiting), 7, waiting},
                 {std::size_t(waiting) + 100, 7, waiting}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        std::vector<ZMArchiveSample> newest{samples(-1, 1)};
        EXPECT_EQ(spill.ReadNewest(c.asked, newest), std::size_t(c.count));
        newest.erase(newest.begin());
        EXPECT_EQ(ids(newest), range(c.first, c.count));
    }
    EXPECT_EQ(spill.Pending(), Zm::uint64_t(waiting));
}

// A file of an earlier build, kept byte for byte: its three samples appended, the first stored,
// two more appended. The checksums in it (the header's 0xAE478552, the blocks' 0x612922FF and
// 0x41E8B219, CRC-32 as zlib computes it) must still check, and the same steps must write the
// same bytes, so that a station keeps the samples it spilled before an update.
const char kEarlierFile[] =
    // header: the oldest block at 32, one of its samples stored
    "5a4d5350494c4c31200000000000000001000000528547ae0000000000000000"
    // block of three samples, then its payload
    "5a4d53426400000003000000ff222961"
    "01000000000000000068e5cf8b01000000000000000029400a0050756d70312e466c6f7702000000"
    "000000006468e5cf8b010000000000000000d0bf0b0042c3a4636b656e20e282ac03000000000000"
    "00c868e5cf8b0100009c7500883ce4377e010054"
    // block of two samples, then its payload
    "5a4d5342390000000200000019b2e841"
    "2800000000000000e86be5cf8b0100000000000000001c40050056616c76652900000000000000e9"
    "6be5cf8b01000000000000000000000000";

TEST_F(ValueArchiveSpill, AFileOfAnEarlierBuildChecksAndTheSameStepsWriteItsBytes)
{
    const QByteArray earlier = QByteArray::fromHex(kEarlierFile);
    {
        QFile file(m_sPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        ASSERT_TRUE(spill.Usable()) << spill.Error().toStdString();
        EXPECT_EQ(spill.DamagedBytes(), 0u);
        EXPECT_EQ(spill.TornBytes(), 0u);
        const std::vector<ZMArchiveSample> read = readAll(spill);
        ASSERT_EQ(ids(read), (std::vector<long>{2, 3, 40, 41}));
        EXPECT_EQ(read[0].name, QStringLiteral("Bäcken €"));
        EXPECT_EQ(read[0].value, -0.25);
        EXPECT_EQ(read[0].timeMs, 1700000000100);
        EXPECT_EQ(read[1].value, 1e300);
        EXPECT_EQ(read[2].name, QStringLiteral("Valve"));
        EXPECT_EQ(read[3].name, QString());
        EXPECT_EQ(read[3].timeMs, 1700000001001);
    }
    ASSERT_TRUE(QFile::remove(m_sPath));
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        append(spill, {{1, QStringLiteral("Pump1.Flow"), 12.5, 1700000000000},
                       {2, QStringLiteral("Bäcken €"), -0.25, 1700000000100},
                       {3, QStringLiteral("T"), 1e300, 1700000000200}});
        ASSERT_TRUE(spill.Consume(1));
        append(spill, {{40, QStringLiteral("Valve"), 7, 1700000001000},
                       {41, QString(), 0, 1700000001001}});
    }
    QFile file(m_sPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toHex(), earlier.toHex());
}

// Where a kill or a power cut may leave the file, and what reads back from it: three blocks of
// 100 samples, then the file cut or extended.
TEST_F(ValueArchiveSpill, ATornEndIsCutOffAndTheBlocksBeforeItStay)
{
    struct Case
    {
        const char* what;
        std::function<qint64(qint64 size, qint64 lastBlock)> newSize;
        long kept;
    };
    const Case cases[] = {
        {"one byte of the last block missing", [](qint64 s, qint64) { return s - 1; }, 200},
        {"only half of the last block", [](qint64 s, qint64 b) { return b + (s - b) / 2; }, 200},
        {"only the last block's header", [](qint64, qint64 b) { return b + 16; }, 200},
        {"part of the last block's header", [](qint64, qint64 b) { return b + 3; }, 200},
        {"zeros after the last block", [](qint64 s, qint64) { return s + 4096; }, 300},
        {"nothing torn", [](qint64 s, qint64) { return s; }, 300},
        {"the header torn at the making", [](qint64, qint64) { return 10; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_sPath);
        qint64 lastBlock = 0;
        {
            ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
            append(spill, samples(0, 100));
            append(spill, samples(100, 100));
            lastBlock = QFileInfo(m_sPath).size();
            append(spill, samples(200, 100));
        }
        resize(c.newSize(QFileInfo(m_sPath).size(), lastBlock));
        ZMValueArchiveSpill reopened(m_sPath, kLargeBudget);
        ASSERT_TRUE(reopened.Usable()) << reopened.Error().toStdString();
        EXPECT_EQ(ids(readAll(reopened)), range(0, c.kept));
        // Appends go on after what was kept, and read back.
        append(reopened, samples(1000, 5));
        std::vector<long> expected = range(0, c.kept);
        for (long id = 1000; id < 1005; ++id)
            expected.push_back(id);
        EXPECT_EQ(ids(readAll(reopened)), expected);
    }
}

// A file of ten blocks of 1000 samples, damaged on the disk in one place: the blocks that check
// are all read, in order, what the damage cost is counted, and the file is mended so that a
// later start finds nothing to tell.
TEST_F(ValueArchiveSpill, ADamagedBlockIsSkippedAndEveryBlockThatChecksIsRead)
{
    constexpr long kBlock = 1000;
    struct Case
    {
        const char* what;
        int block; // of the ten, from 0
        qint64 at; // from the block's start; its header is 16 bytes
        std::function<char(char)> change;
        long stored;               // samples stored before the damage
        long lostFirst, lostCount; // the samples lost
        Zm::uint64_t damagedSamples;
        bool wholeBlockDamaged;
    };
    const auto flip = [](char c) { return char(c ^ 0x10); };
    const auto raise = [](char c) { return char(c + 2); }; // + 512 samples
    const auto lower = [](char c) { return char(c - 2); };
    const Case cases[] = {
        {"a payload byte of the fourth block flipped", 3, 40, flip, 0, 3000, 1000, 1000, true},
        {"the fourth block's count raised", 3, 9, raise, 0, 0, 0, 0, false},
        {"the fourth block's count lowered", 3, 9, lower, 0, 0, 0, 0, false},
        {"the fourth block's length damaged", 3, 6, flip, 0, 3000, 1000, 1000, true},
        {"the fourth block's checksum damaged", 3, 13, flip, 0, 3000, 1000, 1000, true},
        {"the fourth block's magic damaged", 3, 1, flip, 0, 3000, 1000, 1000, true},
        {"a payload byte of the last block flipped", 9, 500, flip, 0, 9000, 1000, 1000, true},
        {"the first block damaged after 300 of it were stored", 0, 100, flip, 300, 0, 1000, 700,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_sPath);
        {
            ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
            for (long b = 0; b < 10; ++b)
                append(spill, samples(b * kBlock, kBlock));
            if (c.stored > 0) {
                std::vector<ZMArchiveSample> some;
                ASSERT_EQ(spill.Read(std::size_t(c.stored), some), std::size_t(c.stored));
                ASSERT_TRUE(spill.Consume(some.size()));
            }
        }
        const std::vector<qint64> blocks = zm_archive_test::BlockOffsets(m_sPath);
        ASSERT_EQ(blocks.size(), 10u);
        const qint64 blockStart = blocks[std::size_t(c.block)];
        const qint64 blockSize =
            (c.block + 1 < 10 ? blocks[std::size_t(c.block) + 1] : QFileInfo(m_sPath).size()) -
            blockStart;
        zm_archive_test::ChangeByte(m_sPath, blockStart + c.at, c.change);

        std::vector<long> expected;
        for (long id = c.stored; id < 10 * kBlock; ++id) {
            if (id < c.lostFirst || id >= c.lostFirst + c.lostCount)
                expected.push_back(id);
        }
        {
            ZMValueArchiveSpill reopened(m_sPath, kLargeBudget);
            ASSERT_TRUE(reopened.Usable()) << reopened.Error().toStdString();
            EXPECT_EQ(reopened.Pending(), Zm::uint64_t(expected.size()));
            EXPECT_EQ(ids(readAll(reopened)), expected);
            EXPECT_EQ(reopened.DamagedSamples(), c.damagedSamples);
            EXPECT_FALSE(reopened.DamageUncounted());
            EXPECT_EQ(reopened.TornBytes(), 0u);
            // The damage is the one block, whatever part of it was hit.
            EXPECT_EQ(reopened.DamagedBytes(), c.wholeBlockDamaged ? Zm::uint64_t(blockSize) : 0u);
            // Appends go on after what was kept.
            append(reopened, samples(50000, 3));
        }
        for (long id = 50000; id < 50003; ++id)
            expected.push_back(id);
        ZMValueArchiveSpill again(m_sPath, kLargeBudget);
        EXPECT_EQ(again.DamagedBytes(), 0u) << "the damage is told once";
        EXPECT_EQ(ids(readAll(again)), expected);
    }
}

// Damage past what any header can tell: the samples in it are not known, and the operator
// must hear that more may be lost; the blocks around it still come back.
TEST_F(ValueArchiveSpill, DamageWithoutABelievableHeaderSaysTheLossIsNotFullyCounted)
{
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        for (long b = 0; b < 4; ++b)
            append(spill, samples(b * 100, 100));
    }
    const std::vector<qint64> blocks = zm_archive_test::BlockOffsets(m_sPath);
    ASSERT_EQ(blocks.size(), 4u);
    // The second block's header zeroed: neither its magic nor its count can be believed.
    for (qint64 at = 0; at < 16; ++at)
        zm_archive_test::ChangeByte(m_sPath, blocks[1] + at, [](char) { return '\0'; });
    ZMValueArchiveSpill reopened(m_sPath, kLargeBudget);
    std::vector<long> expected = range(0, 100);
    for (long id = 200; id < 400; ++id)
        expected.push_back(id);
    EXPECT_EQ(ids(readAll(reopened)), expected);
    EXPECT_EQ(reopened.DamagedBytes(), Zm::uint64_t(blocks[2] - blocks[1]));
    EXPECT_TRUE(reopened.DamageUncounted());
}

// A real full disk: an append fails with the system's reason and takes nothing, what the file
// holds stays readable, and once space returns the same file takes samples again.
TEST_F(ValueArchiveSpill, AFullDiskFailsAnAppendAndTheFileTakesSamplesOnceSpaceReturns)
{
    zm_archive_test::SmallDisk disk(m_Dir.filePath(QStringLiteral("small")));
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Case
    {
        const char* what;
        long before;         // samples in the file before the disk fills
        Zm::uint64_t budget; // small enough that the append must first make room
    };
    const Case cases[] = {
        {"a file with samples", 100, kLargeBudget},
        {"no file yet", 0, kLargeBudget},
        {"a file at its budget", 250, 12 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = m_Dir.filePath(QStringLiteral("small/station.zmspill"));
        QFile::remove(path);
        ZMValueArchiveSpill spill(path, c.budget);
        if (c.before > 0)
            append(spill, samples(0, c.before));
        disk.Fill();
        Zm::uint64_t dropped = 0;
        EXPECT_FALSE(spill.Append(samples(1000, 100), dropped));
        EXPECT_EQ(dropped, 0u) << "nothing was dropped for an append that did not happen";
        EXPECT_TRUE(spill.Error().contains(QStringLiteral("No space left on device")))
            << spill.Error().toStdString();
        EXPECT_TRUE(spill.Usable());
        EXPECT_EQ(ids(readAll(spill)), range(0, c.before));
        disk.Free();

        ASSERT_TRUE(spill.Append(samples(1000, 100), dropped)) << spill.Error().toStdString();
        std::vector<long> expected = range(0, c.before);
        for (long id = 1000; id < 1100; ++id)
            expected.push_back(id);
        const std::vector<long> after = ids(readAll(spill));
        // A file at its budget gives way to the new samples, oldest first.
        ASSERT_LE(after.size() + dropped, expected.size());
        EXPECT_EQ(after.size() + dropped, expected.size());
        EXPECT_EQ(after, std::vector<long>(expected.begin() + long(dropped), expected.end()));
        ZMValueArchiveSpill reopened(path, c.budget);
        EXPECT_EQ(ids(readAll(reopened)), after);
    }
}

TEST_F(ValueArchiveSpill, ADamagedHeaderSendsTheWholeFileAgainRatherThanLoseASample)
{
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        append(spill, samples(0, 50));
        append(spill, samples(50, 50));
        ASSERT_TRUE(spill.Consume(70));
    }
    {
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        EXPECT_EQ(ids(readAll(spill)), range(70, 30));
    }
    QFile file(m_sPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(9);
    file.write("\x7f", 1); // inside the stored offset: the header's check fails
    file.close();
    ZMValueArchiveSpill damaged(m_sPath, kLargeBudget);
    EXPECT_EQ(ids(readAll(damaged)), range(0, 100));
}

TEST_F(ValueArchiveSpill, TheBudgetDropsTheOldestSamplesAndTheFileNeverOutgrowsIt)
{
    constexpr Zm::uint64_t kBudget = 16 * 1024;
    ZMValueArchiveSpill spill(m_sPath, kBudget);
    Zm::uint64_t droppedInAll = 0;
    long next = 0;
    for (int round = 0; round < 100; ++round, next += 40) {
        Zm::uint64_t dropped = 0;
        ASSERT_TRUE(spill.Append(samples(next, 40), dropped)) << spill.Error().toStdString();
        droppedInAll += dropped;
        ASSERT_LE(Zm::uint64_t(QFileInfo(m_sPath).size()), kBudget) << "round " << round;
        // Reading and storing some now and then, as the writer does while the server is slow.
        if (round % 10 == 9) {
            std::vector<ZMArchiveSample> some;
            spill.Consume(spill.Read(30, some));
        }
    }
    EXPECT_GT(droppedInAll, 0u);
    // What is left is the newest, without a gap.
    const std::vector<long> left = ids(readAll(spill));
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.back(), next - 1);
    EXPECT_EQ(left, range(left.front(), long(left.size())));

    // Samples that alone pass the budget keep only their newest blocks.
    ZMValueArchiveSpill tiny(m_Dir.filePath(QStringLiteral("tiny.zmspill")), 4096);
    Zm::uint64_t dropped = 0;
    const long many = long(ZMValueArchiveSpill::kBlockSamples) * 3;
    ASSERT_TRUE(tiny.Append(samples(0, many), dropped));
    EXPECT_EQ(dropped, Zm::uint64_t(many));
    EXPECT_EQ(tiny.Pending(), 0u);
}

TEST_F(ValueArchiveSpill, AFileThatIsNotASpillFileIsNeverWritten)
{
    QFile other(m_sPath);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("the engineer's notes, not samples\n");
    other.close();
    ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
    EXPECT_FALSE(spill.Usable());
    EXPECT_TRUE(spill.Error().contains(QStringLiteral("not a spill file")));
    Zm::uint64_t dropped = 0;
    EXPECT_FALSE(spill.Append(samples(0, 5), dropped));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("the engineer's notes, not samples\n"));
}

// What a name holds, byte for byte, and what it is: to see that nothing was written through it.
struct Seen
{
    bool exists = false;
    bool link = false;
    QByteArray bytes;
    bool operator==(const Seen& other) const
    {
        return exists == other.exists && link == other.link && bytes == other.bytes;
    }
};

Seen seen(const QString& path)
{
    Seen s;
    const QFileInfo info(path);
    s.link = info.isSymLink();
    s.exists = info.exists() || s.link;
    QFile file(path);
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        s.bytes = file.readAll();
    return s;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

constexpr char kNotes[] = "9 bytes!\n";

// Planted at the spill file's name before the runtime starts, one kind per row: the file is
// refused with the reason and its path, nothing is written through the name or to what it
// points at, and the samples stay with the caller.
TEST_F(ValueArchiveSpill, ANameThatIsNotTheStationsOwnFileIsNeitherFollowedNorCut)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& name, const QString& target)> plant;
        const char* reason;
        bool needsRoot;
    };
    const auto spillFile = [](const QString& path) {
        ZMValueArchiveSpill made(path, kLargeBudget);
        Zm::uint64_t dropped = 0;
        ASSERT_TRUE(made.Append(samples(0, 10), dropped));
    };
    const Case cases[] = {
        {"a link to a small file",
         [](const QString& name, const QString& target) {
             writeFile(target, kNotes);
             ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()),
                       0);
         },
         "is a symbolic link", false},
        {"a link to a name that does not exist",
         [](const QString& name, const QString& target) {
             ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()),
                       0);
         },
         "is a symbolic link", false},
        {"a link to a spill file",
         [&](const QString& name, const QString& target) {
             spillFile(target);
             ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()),
                       0);
         },
         "is a symbolic link", false},
        {"a small file that is no spill file",
         [](const QString& name, const QString&) { writeFile(name, kNotes); },
         "is not a spill file", false},
        {"a folder", [](const QString& name, const QString&) { ASSERT_TRUE(QDir().mkdir(name)); },
         "is a folder", false},
        {"a fifo",
         [](const QString& name, const QString&) {
             ASSERT_EQ(::mkfifo(name.toLocal8Bit().constData(), 0600), 0);
         },
         "is not a regular file", false},
        {"a spill file with a second name",
         [&](const QString& name, const QString& target) {
             spillFile(target);
             ASSERT_EQ(::link(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0);
         },
         "has another name as well", false},
        {"another user's spill file",
         [&](const QString& name, const QString&) {
             spillFile(name);
             ASSERT_EQ(::chown(name.toLocal8Bit().constData(), 65534, 65534), 0);
         },
         "belongs to another user", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("station.zmspill"));
        const QString target = dir.filePath(QStringLiteral("notes.txt"));
        ASSERT_NO_FATAL_FAILURE(c.plant(name, target));
        const Seen atName = seen(name);
        const Seen atTarget = seen(target);
        {
            ZMValueArchiveSpill spill(name, kLargeBudget);
            EXPECT_FALSE(spill.Usable());
            EXPECT_TRUE(spill.Error().contains(c.reason)) << spill.Error().toStdString();
            EXPECT_TRUE(spill.Error().contains(name)) << spill.Error().toStdString();
            EXPECT_EQ(spill.Pending(), 0u);
            Zm::uint64_t dropped = 0;
            EXPECT_FALSE(spill.Append(samples(100, 5000), dropped));
            EXPECT_EQ(dropped, 0u);
        }
        EXPECT_TRUE(seen(name) == atName) << "the name is left as it was";
        EXPECT_TRUE(seen(target) == atTarget) << "what it points at is left as it was";
        EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".tmp")));
    }
}

// While there is no file (none yet, or the last one was sent and removed) something takes the
// name: the appends fail as on a full disk, and once it is gone the file is made again.
TEST_F(ValueArchiveSpill, ANamePlantedWhileThereIsNoFileRefusesTheAppendsUntilItIsGone)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& name, const QString& target)> plant;
        const char* reason;
        bool sentBefore; // a file was made, sent and removed before
    };
    const auto link = [](const QString& name, const QString& target) {
        ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0);
    };
    const Case cases[] = {
        {"a link to a small file, before the first append",
         [&](const QString& name, const QString& target) {
             writeFile(target, kNotes);
             link(name, target);
         },
         "is a symbolic link", false},
        {"a link to a name that does not exist, after the file was sent", link,
         "is a symbolic link", true},
        {"a small file that is no spill file, after the file was sent",
         [](const QString& name, const QString&) { writeFile(name, kNotes); },
         "is not a spill file", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = m_Dir.filePath(QStringLiteral("notes.txt"));
        QFile::remove(m_sPath);
        QFile::remove(target);
        ZMValueArchiveSpill spill(m_sPath, kLargeBudget);
        if (c.sentBefore) {
            append(spill, samples(0, 10));
            ASSERT_TRUE(spill.Consume(10));
            ASSERT_FALSE(QFileInfo::exists(m_sPath));
        }
        ASSERT_NO_FATAL_FAILURE(c.plant(m_sPath, target));
        const Seen atName = seen(m_sPath);
        const Seen atTarget = seen(target);
        Zm::uint64_t dropped = 0;
        EXPECT_FALSE(spill.Append(samples(100, 50), dropped));
        EXPECT_TRUE(spill.Usable());
        EXPECT_TRUE(spill.Error().contains(c.reason)) << spill.Error().toStdString();
        EXPECT_TRUE(spill.Error().contains(m_sPath)) << spill.Error().toStdString();
        EXPECT_EQ(spill.Pending(), 0u);
        EXPECT_TRUE(seen(m_sPath) == atName);
        EXPECT_TRUE(seen(target) == atTarget);

        ASSERT_TRUE(QFile::remove(m_sPath));
        append(spill, samples(100, 50));
        EXPECT_EQ(ids(readAll(spill)), range(100, 50));
        EXPECT_FALSE(QFileInfo(m_sPath).isSymLink());
        EXPECT_TRUE(seen(target) == atTarget);
    }
}

// The rewrite that makes room goes through "<name>.tmp": something planted there is neither
// followed nor cut, and the append that needed the room fails with the file as it was; a
// temporary file a killed rewrite left is replaced.
TEST_F(ValueArchiveSpill, TheTemporaryFileOfARewriteIsMadeAnewAndNeverFollowed)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& temporary, const QString& target)> plant;
        const char* reason; // empty: the rewrite goes on
    };
    const Case cases[] = {
        {"a link to a small file",
         [](const QString& temporary, const QString& target) {
             writeFile(target, kNotes);
             ASSERT_EQ(
                 ::symlink(target.toLocal8Bit().constData(), temporary.toLocal8Bit().constData()),
                 0);
         },
         "is a symbolic link"},
        {"a link to a name that does not exist",
         [](const QString& temporary, const QString& target) {
             ASSERT_EQ(
                 ::symlink(target.toLocal8Bit().constData(), temporary.toLocal8Bit().constData()),
                 0);
         },
         "is a symbolic link"},
        {"a small file that is no spill file",
         [](const QString& temporary, const QString&) { writeFile(temporary, kNotes); },
         "is not a spill file"},
        {"what a killed rewrite left",
         [](const QString& temporary, const QString&) {
             writeFile(temporary, QByteArray("ZMSPILL1") + QByteArray(100, '\0'));
         },
         ""},
    };
    constexpr Zm::uint64_t kBudget = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString temporary = m_sPath + QStringLiteral(".tmp");
        const QString target = m_Dir.filePath(QStringLiteral("notes.txt"));
        QFile::remove(m_sPath);
        QFile::remove(temporary);
        QFile::remove(target);
        ZMValueArchiveSpill spill(m_sPath, kBudget);
        append(spill, samples(0, 40));
        append(spill, samples(40, 40));
        ASSERT_TRUE(spill.Consume(40)); // room that a rewrite gives without a loss
        ASSERT_NO_FATAL_FAILURE(c.plant(temporary, target));
        const Seen atTemporary = seen(temporary);
        const Seen atTarget = seen(target);
        const Seen before = seen(m_sPath);
        Zm::uint64_t dropped = 0;
        const bool appended = spill.Append(samples(80, 40), dropped);
        EXPECT_EQ(dropped, 0u);
        EXPECT_TRUE(seen(target) == atTarget);
        if (*c.reason == '\0') {
            EXPECT_TRUE(appended) << spill.Error().toStdString();
            EXPECT_EQ(ids(readAll(spill)), range(40, 80));
            EXPECT_FALSE(QFileInfo::exists(temporary));
            continue;
        }
        EXPECT_FALSE(appended);
        EXPECT_TRUE(spill.Usable());
        EXPECT_TRUE(spill.Error().contains(c.reason)) << spill.Error().toStdString();
        EXPECT_TRUE(spill.Error().contains(temporary)) << spill.Error().toStdString();
        EXPECT_TRUE(seen(temporary) == atTemporary);
        EXPECT_TRUE(seen(m_sPath) == before) << "the file stays as it was";
        EXPECT_EQ(ids(readAll(spill)), range(40, 40));
    }
}

} // namespace
