// File > Save (with its backup copy), File > Save as, F5's export for the runtime, File > New,
// the settings store's recent projects and layout and the ST code templates, each run by the real
// main window in a helper process (zm_ide_kill_save_helper.cpp) on the pump station enlarged to a
// few megabytes, and killed with SIGKILL right before one of the writes, renames or removals it
// makes in the project's folder (the settings store's for the recent projects), the calls drawn
// from a seed. After each kill every file of the folder is byte for byte as it was before the
// command or as the command leaves it when it is not killed, never cut or mixed; what the killed
// process left over (its lock, a temporary file, an empty lock of the settings store younger than
// the age at which it would be taken for stale) does not stop the next start: the same command run
// again opens the project without a question and does its work.
//
// ZM_KILL_SAVE_SEED repeats a run's draw (the seed is printed); ZM_KILL_SAVE_EVERY_WRITE=1 kills
// at every write instead of a drawn few.

#include "tests/zm_kill_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>

#include <utime.h>

namespace {

using namespace zm_kill_test;

constexpr char kHelper[] = ZM_KILL_SAVE_HELPER;
// A helper's start, a project of several megabytes opened and written, on a machine loaded three
// times over.
const int kHelperWaitMs = zm_test::Scaled(180000);
// Enough tags for a project file of many write blocks.
constexpr int kPairs = 1500;
// Writes drawn for each command besides its first and last one.
constexpr int kDrawnWrites = 2;
// Code templates enough for a file of a few megabytes.
constexpr int kCodeTemplates = 40000;
// The lock the settings store takes beside itself while it is written.
constexpr char kStoreLock[] = "/Virelo/zm_ide.conf.lock";

// A project file holds Base64 of its XML; the time of the save is the one part that differs
// between two saves of the same project. In the settings store the docks' layout may differ by
// a pixel between two starts, as the window settles in the offscreen platform.
QByteArray comparable(const QString& name, const FileState& state)
{
    if (!state)
        return QByteArrayLiteral("(absent)");
    if (name.endsWith(QLatin1String(".conf"))) {
        QList<QByteArray> lines = state->split('\n');
        for (QByteArray& line : lines) {
            if (line.startsWith("State="))
                line = QByteArrayLiteral("State=(layout)");
        }
        return lines.join('\n');
    }
    if (!name.endsWith(QLatin1String(".prj")) && !name.endsWith(QLatin1String(".prj~")) &&
        !name.endsWith(QLatin1String(".rtm")))
        return *state;
    QString xml = QString::fromUtf8(QByteArray::fromBase64(*state));
    static const QRegularExpression saved(
        QStringLiteral("\\d\\d:\\d\\d:\\d\\d \\d\\d-\\d\\d-\\d\\d\\d\\d"));
    xml.replace(saved, QStringLiteral("(time)"));
    return xml.toUtf8();
}

bool sameFile(const QString& name, const FileState& a, const FileState& b)
{
    return a.has_value() == b.has_value() && comparable(name, a) == comparable(name, b);
}

// The first line where a differs from b, for a failure's message.
QString firstDifference(const QString& name, const FileState& a, const FileState& b)
{
    const QList<QByteArray> left = comparable(name, a).split('\n');
    const QList<QByteArray> right = comparable(name, b).split('\n');
    for (int i = 0; i < std::max(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i))
            return QStringLiteral("line %1: \"%2\" against \"%3\"")
                .arg(i + 1)
                .arg(QString::fromUtf8(left.value(i).left(200)),
                     QString::fromUtf8(right.value(i).left(200)));
    }
    return QStringLiteral("no line differs");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

struct Run
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
    bool killed() const { return finished && status == QProcess::CrashExit; }
    bool succeeded() const { return finished && status == QProcess::NormalExit && code == 0; }
    QByteArray told() const { return "standard output:\n" + out + "standard error:\n" + err; }
};

// One kill point: "write:3".
// Where the helper works: the project's folder (every write there counts), the settings store
// and the templates' folder.
class Room
{
public:
    QString project(const char* name = "plant.main.prj") const
    {
        return m_Dir.filePath(QStringLiteral("project/") + QLatin1String(name));
    }
    QString projectFolder() const { return m_Dir.filePath(QStringLiteral("project")); }
    QString settings() const { return m_Dir.filePath(QStringLiteral("settings")); }
    QString templateFile() const { return m_Dir.filePath(QStringLiteral("templates/big.prj")); }
    QString path() const { return m_Dir.path(); }
    // The folder whose files a command is judged by, and where its kill points lie.
    QString watched(const QString& command) const
    {
        return command == QLatin1String("recent") ? settings() : projectFolder();
    }
    FolderState state(const QString& command) const
    {
        return FolderStateOf(watched(command), path());
    }

    // The folder where a pass that is not killed keeps the versions its renames put in place.
    QString kept() const { return m_Dir.filePath(QStringLiteral("kept")); }

    Run run(const QStringList& arguments, const QString& killAt = QString(),
            bool keep = false) const
    {
        QDir().mkpath(settings());
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZM_SETTINGS_DIR"), settings());
        environment.insert(QStringLiteral("ZM_KILL_FOLDERS"), watched(arguments.value(0)));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!killAt.isEmpty())
            environment.insert(QStringLiteral("ZM_KILL_AT"), killAt);
        if (keep) {
            QDir().mkpath(kept());
            environment.insert(QStringLiteral("ZM_KILL_KEEP"), kept());
        }
        helper.setProcessEnvironment(environment);
        // Beside the helper lie the data files the main window reads from "Templates".
        helper.setWorkingDirectory(QFileInfo(QLatin1String(kHelper)).absolutePath());
        helper.start(QLatin1String(kHelper), arguments);
        Run result;
        QDeadlineTimer deadline(kHelperWaitMs);
        if (helper.waitForStarted(kHelperWaitMs)) {
            const QByteArray lock = QFile::encodeName(settings() + QLatin1String(kStoreLock));
            while (helper.state() == QProcess::Running && !deadline.hasExpired()) {
                // A lock of the settings store left by a killed run stays younger than the age
                // at which it is taken for stale, as for a start that follows the kill at once,
                // however long this start takes on a loaded machine.
                ::utime(lock.constData(), nullptr);
                helper.waitForFinished(zm_test::Scaled(20));
            }
        }
        result.finished = helper.state() == QProcess::NotRunning;
        if (!result.finished) {
            helper.kill();
            helper.waitForFinished(kHelperWaitMs);
        }
        result.status = helper.exitStatus();
        result.code = helper.exitCode();
        result.out = helper.readAllStandardOutput();
        result.err = helper.readAllStandardError();
        return result;
    }

private:
    QTemporaryDir m_Dir;
};

} // namespace

class MainWindowKillSaveTest : public QObject
{
    Q_OBJECT

private:
    // The big project and its runtime file, the small pump station an older file holds, and the
    // settings store once the big project was opened.
    QByteArray m_Project;
    QByteArray m_Runtime;
    QByteArray m_Small;
    FolderState m_Settings;
    // The engineer's ST code templates, many of them.
    QByteArray m_CodeTemplates;
    quint32 m_uSeed = 0;

    // A room holding the big project with an older backup, its runtime file, an older project
    // under the second name, the big project as a template and the settings store.
    void furnish(const Room& room) const
    {
        writeFile(room.project(), m_Project);
        writeFile(room.project("plant.main.prj~"), m_Small);
        writeFile(room.projectFolder() + QStringLiteral("/plant.main/Pump station/plant.main.rtm"),
                  m_Runtime);
        writeFile(room.project("other.prj"), m_Small);
        writeFile(room.templateFile(), m_Project);
        writeFile(room.projectFolder() + QStringLiteral("/codetemplates.st"), m_CodeTemplates);
        for (auto file = m_Settings.cbegin(); file != m_Settings.cend(); ++file)
            writeFile(room.settings() + QLatin1Char('/') + file.key(),
                      QByteArray(*file.value())
                          .replace(kRoomMark, QFileInfo(room.path()).fileName().toUtf8()));
    }

    QStringList arguments(const Room& room, const QString& command) const
    {
        if (command == QLatin1String("saveas"))
            return {command, room.project(), room.project("other.prj")};
        if (command == QLatin1String("new"))
            return {command, room.templateFile(), room.project("other.prj")};
        if (command == QLatin1String("templates"))
            return {command, room.projectFolder()};
        // Another project than the last one: the recent projects change.
        if (command == QLatin1String("recent"))
            return {command, room.project("other.prj")};
        return {command, room.project()};
    }

private slots:
    void initTestCase()
    {
        m_uSeed = KillSeed();
        qInfo("seed %u (ZM_KILL_SAVE_SEED repeats it)", m_uSeed);
        QFile fixture(QStringLiteral(ZM_TEST_DATA_DIR "/zm_ide/pump_station.xml"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        m_Small = fixture.readAll().toBase64();

        Room room;
        writeFile(room.project(), m_Small);
        const Run prepared =
            room.run({QStringLiteral("prepare"), room.project(), QString::number(kPairs)});
        QVERIFY2(prepared.succeeded(), prepared.told().constData());
        m_Project = *StateOf(room.project());
        const FileState runtime = StateOf(
            room.projectFolder() + QStringLiteral("/plant.main/Pump station/plant.main.rtm"));
        QVERIFY2(runtime, "the export wrote no runtime file");
        m_Runtime = *runtime;
        m_Settings = FolderStateOf(room.settings(), room.path());
        m_CodeTemplates = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<templates>\n";
        for (int i = 0; i < kCodeTemplates; ++i)
            m_CodeTemplates += QByteArrayLiteral("\t<template name=\"loop ") +
                               QByteArray::number(i) +
                               "\" description=\"a counted loop\" text=\"FOR i := 1 TO " +
                               QByteArray::number(i) + " DO;r;    x := x + i;;r;END_FOR;\"/>\n";
        m_CodeTemplates += "</templates>\n";
        qInfo("project %d bytes, runtime file %d bytes", int(m_Project.size()),
              int(m_Runtime.size()));
    }

    void aKilledCommandLeavesEveryFileOldOrNewAndTheNextStartGoesOn_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save with its backup") << QStringLiteral("save");
        QTest::newRow("save as over an older file") << QStringLiteral("saveas");
        QTest::newRow("export for the runtime") << QStringLiteral("export");
        QTest::newRow("new project over an older file") << QStringLiteral("new");
        QTest::newRow("recent projects and layout") << QStringLiteral("recent");
        QTest::newRow("code templates") << QStringLiteral("templates");
    }

    void aKilledCommandLeavesEveryFileOldOrNewAndTheNextStartGoesOn()
    {
        QFETCH(QString, command);
        QRandomGenerator draw(m_uSeed);

        // The command's outcome when nothing stops it, and the calls it makes.
        Room reference;
        furnish(reference);
        const FolderState before = reference.state(command);
        const Run whole = reference.run(arguments(reference, command), QString(), true);
        QVERIFY2(whole.succeeded(), whole.told().constData());
        const FolderState after = reference.state(command);
        // Between them, what the command wrote as a whole on its way (the settings store is
        // written at each step of a start).
        const QMap<QString, QList<FileState>> between =
            KeptVersions(reference.kept(), reference.path(), reference.watched(command));
        QVERIFY2(after != before, "the command changed nothing");
        const QList<KillPoint> points = KillPoints(CountsOf(whole.out), draw, kDrawnWrites);
        QVERIFY2(!points.isEmpty(), whole.out.constData());

        QStringList names = before.keys() + after.keys();
        names.removeDuplicates();
        for (const KillPoint& point : points) {
            Room room;
            furnish(room);
            const Run killed = room.run(arguments(room, command), point.Text());
            QVERIFY2(killed.killed(), qPrintable(point.Text() + QLatin1Char('\n') +
                                                 QString::fromUtf8(killed.told())));
            const FolderState left = room.state(command);
            for (const QString& name : names) {
                const FileState now = left.value(name);
                const QList<FileState> passed = between.value(name);
                QVERIFY2(
                    sameFile(name, now, before.value(name)) ||
                        sameFile(name, now, after.value(name)) ||
                        std::any_of(passed.cbegin(), passed.cend(),
                                    [&](const FileState& v) { return sameFile(name, now, v); }),
                    qPrintable(QStringLiteral("killed at %1: %2 is neither the old nor the "
                                              "new file nor one it was on the way (%3 "
                                              "bytes; against the new one at %4)")
                                   .arg(point.Text(), name)
                                   .arg(now ? now->size() : -1)
                                   .arg(firstDifference(name, now, after.value(name)))));
            }
            QStringList leftOver;
            for (auto file = left.cbegin(); file != left.cend(); ++file) {
                if (!names.contains(file.key()))
                    leftOver << file.key();
            }
            const bool untouched = std::all_of(names.cbegin(), names.cend(), [&](const QString& n) {
                return sameFile(n, left.value(n), before.value(n));
            });

            // The next start: the same command again, which opens the project first.
            const Run again = room.run(arguments(room, command));
            QVERIFY2(again.succeeded(),
                     qPrintable(QStringLiteral("after a kill at %1 (left over: %2):\n%3")
                                    .arg(point.Text(), leftOver.join(QStringLiteral(", ")),
                                         QString::fromUtf8(again.told()))));
            if (!untouched)
                continue;
            // Killed before anything changed, the command run again ends as if never stopped.
            const FolderState redone = room.state(command);
            for (const QString& name : names)
                QVERIFY2(sameFile(name, redone.value(name), after.value(name)),
                         qPrintable(QStringLiteral("after a kill at %1 and the command again, "
                                                   "%2 differs from an unstopped run's at %3")
                                        .arg(point.Text(), name,
                                             firstDifference(name, redone.value(name),
                                                             after.value(name)))));
        }
        qInfo("%s: killed at %d points (%s)", qPrintable(command), int(points.size()),
              qPrintable(std::accumulate(points.cbegin(), points.cend(), QString(),
                                         [](const QString& text, const KillPoint& p) {
                                             return text + p.Text() + QLatin1Char(' ');
                                         })));
    }
};

QTEST_GUILESS_MAIN(MainWindowKillSaveTest)
#include "tst_zm_ide_mainwindow_kill_save.moc"
