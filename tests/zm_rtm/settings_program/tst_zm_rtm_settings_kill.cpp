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

#include "tests/zm_kill_test_support.h"
#include "tests/zm_rtm/zm_runtime_project_test_support.h"
#include "tests/zm_time_factor.h"

#include "core/base/zm_core_program_files.h"
#include "core/elements/zm_core_arm_element.h"
#include "zm_common/files/zm_project_in_use.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

using namespace zm_kill_test;

constexpr char kRuntime[] = ZM_PROGRAM_DIR "/zm_rtm";
constexpr char kPreload[] = ZM_KILL_POINT_PRELOAD;
// A runtime's start and end on a machine loaded three times over, under the sanitizers too.
const int kRuntimeWaitMs = zm_test::Scaled(90000);
constexpr int kDrawnWrites = 2;
// The runtime's settings store below its configuration folder.
constexpr char kStore[] = "Virelo/zm_rtm.conf";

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

    FolderState state() const { return FolderStateOf(config(), path()); }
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
            // LD_PRELOAD ends a name at a blank: a checkout whose path holds one is reached
            // through a link in the test's own folder.
            const QString preload = m_Dir.filePath(QStringLiteral("zm_kill_point.so"));
            if (!QFileInfo::exists(preload))
                QFile::link(QLatin1String(kPreload), preload);
            environment.insert(QStringLiteral("LD_PRELOAD"), preload);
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
                   StateOf(store).value_or(QByteArray()).contains(QFile::encodeName(file));
        };
        if (runtime.waitForStarted(kRuntimeWaitMs)) {
            while (runtime.state() == QProcess::Running && !deadline.hasExpired() &&
                   (!killAt.isEmpty() || !recorded())) {
                // A lock of the store left by a killed run stays younger than the age at which
                // it is taken for stale, as for a start that follows the kill at once, however
                // long this start takes on a loaded machine.
                ::utime(QFile::encodeName(store + QStringLiteral(".lock")).constData(), nullptr);
                runtime.waitForFinished(zm_test::Scaled(20));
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
        m_uSeed = KillSeed();
        qInfo("seed %u (ZM_KILL_SAVE_SEED repeats it)", m_uSeed);

        Room first;
        furnish(first);
        const Run ran = first.run("a.rtm");
        QVERIFY2(ran.recorded, qPrintable(ran.told()));
        m_Settings = first.state();
        // The run is ended with SIGKILL, which may come while it writes the store again and so
        // leave the store's lock; the next start takes such a lock for stale (tested apart).
        m_Settings.remove(QLatin1String(kStore) + QStringLiteral(".lock"));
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
        const QMap<QString, QList<FileState>> between =
            KeptVersions(reference.kept(), reference.path(), reference.config());
        const QMap<QString, long> counts =
            CountsOf(StateOf(reference.counts()).value_or(QByteArray()));
        QVERIFY2(counts.value(QStringLiteral("rename")) > 0, "the store was never replaced");

        const QList<KillPoint> points = KillPoints(counts, draw, kDrawnWrites);

        const QString store = QLatin1String(kStore);
        for (const KillPoint& killPoint : points) {
            const QString point = killPoint.Text();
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
        QStringList told;
        for (const KillPoint& point : points)
            told << point.Text();
        qInfo("killed at %d points (%s)", int(points.size()),
              qPrintable(told.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(RuntimeSettingsKillTest)
#include "tst_zm_rtm_settings_kill.moc"
