// The run file a killed run left, read at the next start: lines that do not read whole, and a file
// that does not read at all, are told to the operator (the event log) and on standard error, as
// the tags they named get no end of that run.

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
        {"whole", "zm_archive_run 2\nstation\thost%3A%2Fp\n7\tPump\n9\tValve%201\n", nullptr},
        {"a line changed and the last one cut",
         "zm_archive_run 2\nstation\thost%3A%2Fp\n7\tPump\nx7\tLevel\n9\tVal",
         "2 lines of the run file \"%1\" do not read whole (from line 4)"},
        {"a header of another file", "zm_archive_run 9\n7\tPump\n",
         "the run file \"%1\" cannot be read"},
        // A project folder copied with its run file, and a file that names no station.
        {"another station's", "zm_archive_run 2\nstation\thost%3A%2Fq\n7\tPump\n",
         "the run file \"%1\" was not left by a run of this station (it names \"host:/q\")"},
        {"an earlier version's", "zm_archive_run 1\n7\tPump\n",
         "the run file \"%1\" cannot be read"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ZMCoreValueArchive::Options options;
        options.spillFile = dir.filePath(QStringLiteral("station.zmspill"));
        options.reconnectDelayMs = 20;
        options.connectTimeoutSeconds = 1;
        options.station = QStringLiteral("host:/p");
        const QString runFile = ZMCoreValueArchive::RunFileName(options.spillFile);
        {
            QFile file(runFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        MessageRecorder messages;
        NoticeRecorder notices;
        {
            ZMCoreValueArchive archive(ArchiveSettings(PortWithoutServer(), QStringLiteral("gone")),
                                       options);
        }
        if (c.told) {
            const QString told = QString::fromLatin1(c.told).arg(runFile);
            EXPECT_TRUE(messages.Contains(told))
                << c.what << ": " << messages.Lines().join('\n').toStdString();
            int malfunctions = 0;
            for (const ZMValueArchiveNotice& notice : notices.All())
                malfunctions += notice.malfunction && notice.text.contains(told) ? 1 : 0;
            EXPECT_EQ(malfunctions, 1) << c.what << ": " << notices.Dump();
        } else
            EXPECT_FALSE(messages.Contains(QStringLiteral("do not read whole")))
                << c.what << ": " << messages.Lines().join('\n').toStdString();
    }
}

} // namespace
