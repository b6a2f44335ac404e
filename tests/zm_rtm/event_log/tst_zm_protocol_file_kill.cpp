// A writer killed at any moment of a save leaves the old or the new complete log, never a
// damaged one; one killed after its temporary file was synced and before its rename leaves its
// newest records to the next start.

#include "zm_rtm/event_log/zm_protocol_file.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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
        ASSERT_TRUE(writer.waitForStarted(zm_test::Scaled(5000)));
        ASSERT_TRUE(writer.waitForReadyRead(zm_test::Scaled(10000)))
            << writer.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(1, 40000));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(zm_test::Scaled(5000)));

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

// Killed between the sync of its temporary file and its rename, the write leaves its records,
// whole, on disk: the next start takes them as the log, as the rename would have. One torn
// afterwards (a disk that lost its end) is kept aside under a name that says so, and the log
// stays as it was.
TEST(ProtocolFileKill, AWriteKilledBeforeItsRenameLeavesItsRecordsToTheNextStart)
{
    struct Case
    {
        const char* what;
        int cutBytes; // off the temporary file's end after the kill
        zm_protocol_file::LeftTemporary::Fate fate;
        int records; // in the log after the start
    };
    const Case cases[] = {
        {"as the kill left it", 0, zm_protocol_file::LeftTemporary::Taken, 5},
        {"torn at its end", 10, zm_protocol_file::LeftTemporary::Torn, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plant.zmptk"));
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZM_KILL_FOLDERS"), dir.path());
        environment.insert(QStringLiteral("ZM_KILL_AT"), QStringLiteral("rename:1"));
        writer.setProcessEnvironment(environment);
        writer.start(QStringLiteral(ZM_KILL_HELPER_PATH), {path});
        ASSERT_TRUE(writer.waitForStarted(zm_test::Scaled(5000)));
        ASSERT_TRUE(writer.waitForFinished(zm_test::Scaled(30000)));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << writer.readAllStandardError().toStdString();
        const QStringList left =
            QDir(dir.path()).entryList({QStringLiteral("plant.zmptk.??????")}, QDir::Files);
        ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
        const QString temporary = dir.filePath(left.first());
        QByteArray torn;
        if (c.cutBytes > 0) {
            QFile file(temporary);
            ASSERT_TRUE(file.resize(QFileInfo(temporary).size() - c.cutBytes));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            torn = file.readAll();
        }

        const QList<zm_protocol_file::LeftTemporary> outcomes =
            zm_protocol_file::RecoverTemporaries(path, QDateTime::currentDateTime());
        ASSERT_EQ(outcomes.size(), 1);
        EXPECT_EQ(outcomes.first().fate, c.fate)
            << zm_protocol_file::Describe(outcomes.first()).toStdString();
        EXPECT_FALSE(QFile::exists(temporary));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        boost::property_tree::ptree document;
        ASSERT_EQ(zm_protocol_file::Decode(file.readAll(), document).status,
                  zm_protocol_file::DecodeResult::Loaded);
        EXPECT_EQ(zm_protocol_file::Records(document).size(), c.records);
        if (c.cutBytes > 0) {
            const QString kept = outcomes.first().kept;
            EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("plant.zmptk.torn-")))
                << kept.toStdString();
            QFile keptFile(kept);
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(keptFile.readAll(), torn) << "kept as it was";
        }
    }
}
