// The run file a killed run left, read at the next start: lines that do not read whole are told,
// as the tags they named get no end of that run.

#include "core/base/zm_core_value_archive.h"

#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/core/base/zm_value_archive_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace zm_archive_test;

TEST(ValueArchiveRunFile, LinesOfAKilledRunsFileThatDoNotReadWholeAreTold)
{
    EnsureApplication();
    const struct
    {
        const char* what;
        QByteArray contents;
        const char* told; // nullptr: nothing told
    } cases[] = {
        {"whole", "zm_archive_run 1\n7\tPump\n9\tValve%201\n", nullptr},
        {"a line changed and the last one cut", "zm_archive_run 1\n7\tPump\nx7\tLevel\n9\tVal",
         "2 lines of the run file \"%1\" do not read whole (from line 3)"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ZMCoreValueArchive::Options options;
        options.spillFile = dir.filePath(QStringLiteral("station.zmspill"));
        options.reconnectDelayMs = 20;
        options.connectTimeoutSeconds = 1;
        const QString runFile = ZMCoreValueArchive::RunFileName(options.spillFile);
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        MessageRecorder messages;
        {
            ZMCoreValueArchive archive(ArchiveSettings(PortWithoutServer(), QStringLiteral("gone")),
                                       options);
        }
        if (c.told)
            EXPECT_TRUE(messages.Contains(QString::fromLatin1(c.told).arg(runFile)))
                << c.what << ": " << messages.Lines().join('\n').toStdString();
        else
            EXPECT_FALSE(messages.Contains(QStringLiteral("do not read whole")))
                << c.what << ": " << messages.Lines().join('\n').toStdString();
    }
}

} // namespace
