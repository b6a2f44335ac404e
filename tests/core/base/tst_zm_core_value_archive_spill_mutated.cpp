// The value archive's spill file from an earlier run, read back from damaged copies of a real one:
// whatever the file holds, opening it ends soon, and the samples it gives are samples that were
// written, never more than were written.

#include "core/base/zm_core_value_archive_spill.h"

#include "tests/zm_fuzz_mutations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using namespace zm_test;

constexpr Zm::uint64_t kBudget = 1 << 20;

std::vector<ZMArchiveSample> written()
{
    return {{7, QStringLiteral("Pressure"), 1.5, 1767000000000},
            {8, QStringLiteral("Давление"), -2e300, 1767000000001},
            {9, QString(), 0.0, -1},
            {2147483647, QStringLiteral("x"), 3.25, 9007199254740993}};
}

bool isWritten(const ZMArchiveSample& sample)
{
    const std::vector<ZMArchiveSample> all = written();
    return std::any_of(all.begin(), all.end(), [&sample](const ZMArchiveSample& w) {
        return w.id == sample.id && w.name == sample.name && w.value == sample.value &&
               w.timeMs == sample.timeMs;
    });
}

TEST(ValueArchiveSpillMutated, EveryDamagedCopyGivesOnlySamplesThatWereWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("archive.spill"));
    QByteArray seed;
    {
        // Two blocks, the first half stored: the header's mark and both block kinds are there.
        ZMValueArchiveSpill spill(path, kBudget);
        Zm::uint64_t dropped = 0;
        const std::vector<ZMArchiveSample> samples = written();
        ASSERT_TRUE(spill.Append({samples[0], samples[1]}, dropped));
        ASSERT_TRUE(spill.Append({samples[2], samples[3]}, dropped));
        ASSERT_TRUE(spill.Consume(1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seed = file.readAll();
    }
    const quint32 generatorSeed = fuzzSeed();
    ZMFileMutator mutator(generatorSeed);
    const int cases = fuzzCases(500);
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray bytes = mutator.Mutate(seed, what);
        const std::string trace = fuzzTrace(generatorSeed, i, what);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        ZMValueArchiveSpill spill(path, kBudget);
        if (!spill.Usable()) {
            EXPECT_FALSE(spill.Error().isEmpty()) << trace;
            continue;
        }
        // Four were written; a damaged mark may send the stored one again.
        EXPECT_LE(spill.Pending(), 4u) << trace;
        std::vector<ZMArchiveSample> read;
        EXPECT_EQ(spill.Read(100, read), std::size_t(spill.Pending())) << trace;
        for (const ZMArchiveSample& sample : read)
            EXPECT_TRUE(isWritten(sample)) << trace << " id " << sample.id;
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
