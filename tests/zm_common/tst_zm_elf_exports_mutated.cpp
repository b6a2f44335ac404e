// A plug-in's ELF tables read from damaged copies of a real plug-in: whatever the file's headers,
// offsets and lengths say, looking at it reads nothing outside the file, ends soon, and either
// states nothing or states a descriptor whose texts lie within the file.

#include "zm_common/plugin_loading/zm_elf_exports.h"

#include "zm_common/plugins/zm_plugin_export.h"
#include "tests/zm_fuzz_mutations.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace zm_test;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A field of the ELF tables set to a value at or past the ends of its type: the offsets and
// lengths of the headers lie in the first bytes and in the section table at the end.
QByteArray withExtremeField(QByteArray bytes, QRandomGenerator& random, std::string& what)
{
    const quint64 extremes[] = {0,
                                1,
                                0x7fffffff,
                                0x80000000,
                                0xffffffff,
                                0x100000000,
                                0x7fffffffffffffff,
                                0x8000000000000000,
                                0xffffffffffffffff,
                                quint64(bytes.size()),
                                quint64(bytes.size() - 1)};
    const int width = random.bounded(2) ? 8 : 4;
    const int region = random.bounded(3);
    const int span = std::min(bytes.size() - width, 4096);
    int at = region == 0   ? random.bounded(64)
             : region == 1 ? bytes.size() - width - random.bounded(span)
                           : random.bounded(bytes.size() - width);
    at -= at % width;
    const quint64 value = extremes[random.bounded(int(std::size(extremes)))];
    std::memcpy(bytes.data() + at, &value, std::size_t(width));
    what += std::to_string(width) + " bytes at " + std::to_string(at) + " set to " +
            std::to_string(value) + "; ";
    return bytes;
}

TEST(ElfExportsMutated, EveryDamagedCopyOfAPluginStatesNothingOrADescriptorWithinIt)
{
    const QByteArray seed =
        readFile(QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin_zm_rw.so"));
    ASSERT_GT(seed.size(), 4096);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("libdamaged.so"));
    {
        // The seed states its descriptor, so that the damage meets every table on the way.
        const int fd =
            ::open(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin_zm_rw.so", O_RDONLY | O_CLOEXEC);
        zm_elf::PluginDescriptor descriptor;
        EXPECT_EQ(zm_elf::ReadPluginDescriptor(fd, kZMPluginDescriptorSymbol, descriptor),
                  zm_elf::DescriptorRead::Found);
        ::close(fd);
    }
    const quint32 generatorSeed = fuzzSeed();
    ZMFileMutator mutator(generatorSeed);
    QRandomGenerator random(generatorSeed);
    const int cases = fuzzCases(600);
    for (int i = 0; i < cases; ++i) {
        std::string what;
        const QByteArray bytes =
            i % 3 == 0 ? mutator.Mutate(seed, what) : withExtremeField(seed, random, what);
        const std::string trace = fuzzTrace(generatorSeed, i, what);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        (void)zm_elf::ExportsSymbol(path, kZMPluginDescriptorSymbol);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        zm_elf::PluginDescriptor descriptor;
        const zm_elf::DescriptorRead read =
            zm_elf::ReadPluginDescriptor(fd, kZMPluginDescriptorSymbol, descriptor);
        ::close(fd);
        if (read == zm_elf::DescriptorRead::Found) {
            EXPECT_LT(descriptor.family.size(), bytes.size()) << trace;
            EXPECT_LT(descriptor.buildId.size(), bytes.size()) << trace;
        }
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
