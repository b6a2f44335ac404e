// The runtime program itself killed with SIGKILL while it writes its settings store: opening the
// project named on its command line, it records it among the recent projects. The kill comes
// right before one of the writes, renames or removals it makes in its configuration folder
// (tests/zm_kill_point.h, loaded with LD_PRELOAD), the calls drawn from a seed. After each kill
// the store is byte for byte as it was before, as an unstopped start leaves it, or one of the
// whole versions that start wrote on its way; the next start opens the project without a
// question and records it, whatever lock or temporary file the killed process left, an empty
// lock of the store among them, made right before the kill and younger than the age at which it
// would be taken for stale. (The stop writes the store through the same settings object as the
// start.)
//
// ZM_KILL_SAVE_SEED repeats a run's draw (the seed is printed).

#include "tests/zm_rtm/zm_runtime_project_test_support.h"

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_arm_element.h"
#include "zm_common/zm_project_in_use.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <utime.h>

namespace {

constexpr char kRuntime[] = ZM_PROGRAM_DIR "/zm_rtm";
constexpr char kPreload[] = ZM_KILL_POINT_PRELOAD;
// A runtime's start and end on a machine loaded three times over, under the sanitizers too.
constexpr int kRuntimeWaitMs = 90000;
constexpr int kDrawnWrites = 2;
// The runtime's settings store below its configuration folder.
constexpr char kStore[] = "Virelo/zm_rtm.conf";

using FileState = std::optional<QByteArray>;
using FolderState = QMap<QString, FileState>;
// What stands for the name of a room's folder in the files kept of it.
constexpr char kRoomMark[] = "(room)";

FileState stateOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A workstation without a password system (no login asked) and without a server.
bool writeProject(const QString& path)
{
    zm_test::RuntimeProjectTree tree;
    using T = ZMElementType;
    ZMCoreBaseElement* arm =
        tree.Add(tree.Add(nullptr, T::Objects, QString(), 100), T::ARM, QStringLiteral("Station"));
    dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setDisablePasswordSystem(true);
    tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, QStringLiteral("Main"));
    tree.Add(arm, T::Channels);
    return tree.Write(path, 5000);
}

struct Run
{
    bool ended = false;
    // Ran until its project was open and recorded in the store.
    bool recorded = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray output;
    bool killed() const { return ended && status == QProcess::CrashExit; }
    QString told() const
    {
        return QStringLiteral("ended %1, %2 %3, output:\n%4")
            .arg(ended ? QStringLiteral("yes") : QStringLiteral("no"),
                 status == QProcess::CrashExit ? QStringLiteral("by a signal")
                                               : QStringLiteral("with status"))
            .arg(code)
            .arg(QString::fromUtf8(output));
    }
};

ino_t inodeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A home of its own for each runtime: its configuration folder (the one watched), the folder of
// its single-instance lock, and two projects.
class Room
{
public:
    QString path() const { return m_Dir.path(); }
    QString config() const { return m_Dir.filePath(QStringLiteral("home/.config")); }
    QString project(const char* name) const
    {
        return m_Dir.filePath(QStringLiteral("projects/") + QLatin1String(name));
    }
    QString kept() const { return m_Dir.filePath(QStringLiteral("kept")); }
    QString counts() const { return m_Dir.filePath(QStringLiteral("counts")); }

    FolderState state() const
    {
        FolderState state;
        QDirIterator files(config(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            FileState bytes = stateOf(file);
            if (bytes)
                bytes->replace(QFileInfo(path()).fileName().toUtf8(), kRoomMark);
            state.insert(QDir(config()).relativeFilePath(file), bytes);
        }
        return state;
    }
    void furnish(const FolderState& settings) const
    {
        for (auto file = settings.cbegin(); file != settings.cend(); ++file) {
            const QString name = config() + QLatin1Char('/') + file.key();
            QDir().mkpath(QFileInfo(name).absolutePath());
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(*file.value())
                          .replace(kRoomMark, QFileInfo(path()).fileName().toUtf8()));
        }
    }

    // The runtime on project. Without killAt it runs until it has opened the project and
    // recorded it in the store, and the test ends it with SIGKILL (armed: its calls counted and
    // the versions of the store kept on the way); with killAt it runs until it dies at that call.
    Run run(const char* project, const QString& killAt = QString(), bool armed = false) const
    {
        for (const char* sub : {"home/.config", "tmp", "run"})
            QDir().mkpath(m_Dir.filePath(QLatin1String(sub)));
        QFile::setPermissions(m_Dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_Dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        environment.insert(QStringLiteral("TMPDIR"), m_Dir.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           m_Dir.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!killAt.isEmpty() || armed) {
            environment.insert(QStringLiteral("LD_PRELOAD"), QLatin1String(kPreload));
            // The address sanitizer's run-time wants to be the first library of the process.
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":verify_asan_link_order=0"));
            environment.insert(QStringLiteral("ZM_KILL_ARMED"), QStringLiteral("1"));
            environment.insert(QStringLiteral("ZM_KILL_FOLDERS"), config());
        }
        if (!killAt.isEmpty())
            environment.insert(QStringLiteral("ZM_KILL_AT"), killAt);
        if (armed) {
            QDir().mkpath(kept());
            environment.insert(QStringLiteral("ZM_KILL_KEEP"), kept());
            environment.insert(QStringLiteral("ZM_KILL_COUNTS"), counts());
        }
        const QString file = this->project(project);
        const QString store = config() + QLatin1Char('/') + QLatin1String(kStore);
        const ino_t before = inodeOf(store);
        QProcess runtime;
        runtime.setProcessEnvironment(environment);
        runtime.setProcessChannelMode(QProcess::MergedChannels);
        runtime.start(QLatin1String(kRuntime),
                      {QStringLiteral("/project"), file, QStringLiteral("/run")});
        Run result;
        QDeadlineTimer deadline(kRuntimeWaitMs);
        const auto recorded = [&] {
            // Held right before it is recorded; the record replaces the store.
            return ZMProjectInUse::IsHeld(file) && inodeOf(store) != before &&
                   stateOf(store).value_or(QByteArray()).contains(QFile::encodeName(file));
        };
        if (runtime.waitForStarted(kRuntimeWaitMs)) {
            while (runtime.state() == QProcess::Running && !deadline.hasExpired() &&
                   (!killAt.isEmpty() || !recorded())) {
                // A lock of the store left by a killed run stays younger than the age at which
                // it is taken for stale, as for a start that follows the kill at once, however
                // long this start takes on a loaded machine.
                ::utime(QFile::encodeName(store + QStringLiteral(".lock")).constData(), nullptr);
                runtime.waitForFinished(20);
            }
        }
        result.recorded = killAt.isEmpty() && runtime.state() == QProcess::Running && recorded();
        if (runtime.state() == QProcess::Running)
            runtime.kill();
        result.ended =
            runtime.waitForFinished(kRuntimeWaitMs) || runtime.state() == QProcess::NotRunning;
        result.status = runtime.exitStatus();
        result.code = runtime.exitCode();
        result.output = runtime.readAll();
        return result;
    }

private:
    QTemporaryDir m_Dir;
};

bool sameFile(const FileState& a, const FileState& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

QMap<QString, QList<FileState>> keptVersions(const Room& room)
{
    QMap<QString, QList<FileState>> versions;
    QFile index(room.kept() + QStringLiteral("/index"));
    if (!index.open(QIODevice::ReadOnly))
        return versions;
    const QByteArray mark = QFileInfo(room.path()).fileName().toUtf8();
    for (const QByteArray& line : index.readAll().split('\n')) {
        const int gap = line.indexOf(' ');
        if (gap < 0)
            continue;
        FileState bytes =
            stateOf(room.kept() + QLatin1Char('/') + QString::fromUtf8(line.left(gap)));
        if (bytes)
            bytes->replace(mark, kRoomMark);
        versions[QDir(room.config()).relativeFilePath(QString::fromUtf8(line.mid(gap + 1)))]
            << bytes;
    }
    return versions;
}

QMap<QString, long> countsOf(const Room& room)
{
    QMap<QString, long> counts;
    const FileState text = stateOf(room.counts());
    static const QRegularExpression line(QStringLiteral("counts: (.*)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(text.value_or("")));
    for (const QString& pair : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        counts.insert(pair.section(QLatin1Char('='), 0, 0),
                      pair.section(QLatin1Char('='), 1).toLong());
    return counts;
}

} // namespace

class RuntimeSettingsKillTest : public QObject
{
    Q_OBJECT

    // The store once the runtime ran project "a".
    FolderState m_Settings;
    quint32 m_uSeed = 0;

    void furnish(const Room& room)
    {
        QDir().mkpath(room.project("").chopped(1));
        QVERIFY(writeProject(room.project("a.rtm")));
        QVERIFY(writeProject(room.project("b.rtm")));
        room.furnish(m_Settings);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(QLatin1String(kRuntime)));
        QVERIFY(QFile::exists(QLatin1String(kPreload)));
        ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
        bool given = false;
        m_uSeed = qEnvironmentVariable("ZM_KILL_SAVE_SEED").toUInt(&given);
        if (!given)
            m_uSeed = QRandomGenerator::global()->generate();
        qInfo("seed %u (ZM_KILL_SAVE_SEED repeats it)", m_uSeed);

        Room first;
        furnish(first);
        const Run ran = first.run("a.rtm");
        QVERIFY2(ran.recorded, qPrintable(ran.told()));
        m_Settings = first.state();
        QVERIFY2(m_Settings.keys() == QStringList{QLatin1String(kStore)},
                 qPrintable(m_Settings.keys().join(QLatin1Char(' '))));
    }

    void aKilledWriteOfTheStoreLeavesAWholeVersionAndTheNextStartRuns()
    {
        QRandomGenerator draw(m_uSeed);
        Room reference;
        furnish(reference);
        const FolderState before = reference.state();
        const Run whole = reference.run("b.rtm", QString(), true);
        QVERIFY2(whole.recorded, qPrintable(whole.told()));
        const FolderState after = reference.state();
        QVERIFY2(after != before, "the runtime changed nothing in its store");
        const QMap<QString, QList<FileState>> between = keptVersions(reference);
        const QMap<QString, long> counts = countsOf(reference);
        QVERIFY2(counts.value(QStringLiteral("rename")) > 0, "the store was never replaced");

        QList<QString> points;
        for (const char* kind : {"rename", "unlink"}) {
            for (long at = 1; at <= counts.value(QLatin1String(kind)); ++at)
                points << QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(at);
        }
        const long writes = counts.value(QStringLiteral("write"));
        QList<long> chosen{1, writes};
        for (int i = 0; i < kDrawnWrites && writes > 2; ++i)
            chosen << 2 + long(draw.bounded(quint32(writes - 2)));
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (long at : chosen)
            points << QStringLiteral("write:%1").arg(at);

        const QString store = QLatin1String(kStore);
        for (const QString& point : points) {
            Room room;
            furnish(room);
            const Run killed = room.run("b.rtm", point);
            QVERIFY2(killed.killed(), qPrintable(point + QLatin1Char(' ') + killed.told()));
            const FileState now = room.state().value(store);
            const QList<FileState> passed = between.value(store);
            QVERIFY2(sameFile(now, before.value(store)) || sameFile(now, after.value(store)) ||
                         std::any_of(passed.cbegin(), passed.cend(),
                                     [&](const FileState& v) { return sameFile(now, v); }),
                     qPrintable(QStringLiteral("killed at %1: the store is neither the old nor "
                                               "the new one nor one on the way (%2 bytes)")
                                    .arg(point)
                                    .arg(now ? now->size() : -1)));
            const Run again = room.run("b.rtm");
            QVERIFY2(again.recorded,
                     qPrintable(QStringLiteral("after a kill at %1 (files: %2):\n%3")
                                    .arg(point, room.state().keys().join(QStringLiteral(", ")),
                                         again.told())));
            QVERIFY2(sameFile(room.state().value(store), after.value(store)),
                     qPrintable(QStringLiteral("after a kill at %1 and a start again, the store "
                                               "differs from an unstopped run's")
                                    .arg(point)));
        }
        qInfo("killed at %d points (%s)", int(points.size()),
              qPrintable(points.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(RuntimeSettingsKillTest)
#include "tst_zm_rtm_settings_kill.moc"
