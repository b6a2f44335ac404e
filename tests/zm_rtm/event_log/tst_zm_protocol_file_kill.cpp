// A writer killed at any moment of a save leaves the old or the new complete log, never a
// damaged one.

#include "zm_rtm/event_log/zm_protocol_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <boost/property_tree/ptree.hpp>

QByteArray logText(const char* word, int records); // shared with the helper

TEST(ProtocolFileKill, AKilledSaveLeavesTheOldOrTheNewCompleteLog)
{
    constexpr int kRecords = 3000;
    const QByteArray oldLog = logText("old", kRecords);
    const QByteArray newLog = logText("new", kRecords);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
    int sawOld = 0;
    int sawNew = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(ZM_HELPER_PATH), {path, QString::number(kRecords)});
        ASSERT_TRUE(writer.waitForStarted(5000));
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(1, 40000));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(5000));

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        ASSERT_TRUE(contents == oldLog || contents == newLog)
            << "round " << round << ": " << contents.size() << " bytes";
        (contents == oldLog ? sawOld : sawNew)++;
        boost::property_tree::ptree document;
        EXPECT_EQ(zm_protocol_file::Decode(contents, document).status,
                  zm_protocol_file::DecodeResult::Loaded);
    }
    EXPECT_EQ(sawOld + sawNew, 20);

    // A kill before the rename leaves the writer's temporary file; what the next start removes
    // leaves the log alone beside it.
    const QStringList removed = zm_protocol_file::RemoveStaleTemporaries(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("plant.zmptk")})
        << removed.size() << " removed";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents == oldLog || contents == newLog);
}
