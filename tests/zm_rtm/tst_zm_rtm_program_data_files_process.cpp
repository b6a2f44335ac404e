// The runtime program started with "/run" (offscreen) from a program folder whose data files (the
// system messages, the message categories) are damaged: the station nobody watches runs its
// project without what it could not read, the file named on standard error, and does not wait
// for someone to answer the box that tells it.
//
// Each case runs a copy of the program folder: the program itself and its data folder copied,
// everything else linked to the build's, so that only the case's file is damaged.

#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr char kProgramDir[] = ZM_PROGRAM_DIR;
constexpr char kDataFolder[] = "Templates";
// How long a runtime may take to start on a machine busy with other tests.
const int kWaitMs = zm_test::Scaled(90000);

enum class Damage
{
    CutShort,
    Folder,
    OverTheBound,
};

// A copy of the program folder in folder: the program and the data folder copied, the rest
// linked.
bool copyProgramFolder(const QString& folder)
{
    const QDir build{QLatin1String(kProgramDir)};
    if (!QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(kDataFolder)))
        return false;
    for (const QString& name : build.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString from = build.filePath(name);
        const QString to = folder + QLatin1Char('/') + name;
        const bool done = name == QLatin1String("zm_rtm")      ? QFile::copy(from, to)
                          : name == QLatin1String(kDataFolder) ? true
                                                               : QFile::link(from, to);
        if (!done)
            return false;
    }
    const QDir data(build.filePath(QLatin1String(kDataFolder)));
    for (const QString& name : data.entryList(QDir::Files))
        if (!QFile::copy(data.filePath(name), folder + QLatin1Char('/') +
                                                  QLatin1String(kDataFolder) + QLatin1Char('/') +
                                                  name))
            return false;
    return true;
}

bool damage(const QString& path, Damage how)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    file.close();
    if (!file.remove())
        return false;
    if (how == Damage::Folder)
        return QDir().mkdir(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (how == Damage::CutShort)
        return file.write(text.left(text.size() / 2)) == text.size() / 2;
    // A sparse file far longer than any data file: read whole, it would take the memory.
    return file.resize(qint64(4) << 30);
}

// Whether a run is under way: its mark stands in the user's state folder. (The event log does not
// tell it without the system messages, whose texts its records take.)
bool runUnderWay(const QString& stateFolder)
{
    const QDir runs(stateFolder + QStringLiteral("/zm_scada/rtm/runs"));
    return !runs.entryList({QStringLiteral("*.run")}, QDir::Files).isEmpty();
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class RuntimeProgramDataFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void aDamagedDataFileIsNamedAndTheStationRunsWithoutIt_data();
    void aDamagedDataFileIsNamedAndTheStationRunsWithoutIt();

private:
    zm_test::RuntimeProjectBuilder m_Builder;
};

void RuntimeProgramDataFilesTest::aDamagedDataFileIsNamedAndTheStationRunsWithoutIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Damage>("how");
    for (const char* file : {"system.zmdic", "categories.zmdic"}) {
        QTest::addRow("%s cut short", file) << QString::fromLatin1(file) << Damage::CutShort;
        QTest::addRow("%s a folder", file) << QString::fromLatin1(file) << Damage::Folder;
        QTest::addRow("%s over the bound", file)
            << QString::fromLatin1(file) << Damage::OverTheBound;
    }
}

void RuntimeProgramDataFilesTest::aDamagedDataFileIsNamedAndTheStationRunsWithoutIt()
{
    QFETCH(QString, file);
    QFETCH(Damage, how);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(copyProgramFolder(program));
    const QString damaged =
        program + QLatin1Char('/') + QLatin1String(kDataFolder) + QLatin1Char('/') + file;
    QVERIFY(damage(damaged, how));
    const QString project = m_Builder.Write(dir, QStringLiteral("station.rtm"), {});
    QVERIFY(!project.isEmpty());
    for (const char* sub : {"home/.config", "home/.local/state", "tmp", "run"})
        QVERIFY(QDir().mkpath(dir.filePath(QLatin1String(sub))));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       dir.filePath(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       dir.filePath(QStringLiteral("home/.local/state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    runtime.setProcessEnvironment(environment);
    runtime.start(program + QStringLiteral("/zm_rtm"),
                  {QStringLiteral("/project"), project, QStringLiteral("/full_screen"),
                   QStringLiteral("/run"), QStringLiteral("/hide_menu")});
    QVERIFY(runtime.waitForStarted(kWaitMs));

    const QString state = dir.filePath(QStringLiteral("home/.local/state"));
    QElapsedTimer clock;
    clock.start();
    while (!runUnderWay(state) && clock.elapsed() < kWaitMs && runtime.state() == QProcess::Running)
        runtime.waitForFinished(zm_test::Scaled(200));
    const bool started = runUnderWay(state);
    runtime.kill();
    runtime.waitForFinished(kWaitMs);
    const QByteArray error = runtime.readAllStandardError();
    QVERIFY2(started, error.constData());
    QVERIFY2(error.contains(damaged.toLocal8Bit()), error.constData());
}

QTEST_MAIN(RuntimeProgramDataFilesTest)
#include "tst_zm_rtm_program_data_files_process.moc"
