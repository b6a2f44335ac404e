// Two development environments open at once on one settings store, each the real main window in
// a process of its own (the kill test's helper): the one that closes last, or opens a project
// after the other wrote, writes only what it changed itself. Before, it wrote back what it had
// read at its start, so the projects the other had opened meanwhile fell off the recent list and
// the options the other had applied were undone.

#include "tests/zm_time_factor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr char kHelper[] = ZM_KILL_SAVE_HELPER;
// A helper's start and a project opened, on a machine loaded three times over.
const int kWaitMs = zm_test::Scaled(180000);
constexpr char kOptionsKey[] = "ProgramSettings129";

} // namespace

class TwoEnvironmentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void whatAnotherWroteMeanwhileIsKeptByTheOneThatWritesLast_data();
    void whatAnotherWroteMeanwhileIsKeptByTheOneThatWritesLast();

private:
    QString project(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }
    QString settings() const { return m_Dir.filePath(QStringLiteral("settings")); }
    QString store() const { return settings() + QStringLiteral("/Virelo/zm_ide.conf"); }
    // The helper started with arguments on the settings store; ended by its test.
    std::unique_ptr<QProcess> start(const QStringList& arguments) const;
    // Runs the helper to its end; its exit code, with what it said in told.
    int run(const QStringList& arguments, QByteArray& told) const;
    QStringList recent() const;

    QTemporaryDir m_Dir;
};

void TwoEnvironmentsTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(kHelper)));
    QFile fixture(QStringLiteral(ZM_TEST_DATA_DIR "/zm_ide/pump_station.xml"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray stored = fixture.readAll().toBase64();
    for (const char* name : {"first.prj", "second.prj", "third.prj"}) {
        QFile file(project(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), qint64(stored.size()));
    }
}

std::unique_ptr<QProcess> TwoEnvironmentsTest::start(const QStringList& arguments) const
{
    QDir().mkpath(settings());
    auto helper = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZM_SETTINGS_DIR"), settings());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper->setProcessEnvironment(environment);
    // Beside the helper lie the data files the main window reads from "Templates".
    helper->setWorkingDirectory(QFileInfo(QLatin1String(kHelper)).absolutePath());
    helper->start(QLatin1String(kHelper), arguments);
    return helper;
}

int TwoEnvironmentsTest::run(const QStringList& arguments, QByteArray& told) const
{
    const std::unique_ptr<QProcess> helper = start(arguments);
    const bool ended = helper->waitForFinished(kWaitMs);
    told = helper->readAllStandardOutput() + helper->readAllStandardError();
    if (!ended)
        helper->kill();
    return ended && helper->exitStatus() == QProcess::NormalExit ? helper->exitCode() : -1;
}

QStringList TwoEnvironmentsTest::recent() const
{
    QSettings stored(store(), QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("Recent"));
    QStringList names;
    for (int i = 1; stored.contains(QStringLiteral("Recent_%1").arg(i)); ++i)
        names << stored.value(QStringLiteral("Recent_%1").arg(i)).toString();
    return names;
}

void TwoEnvironmentsTest::whatAnotherWroteMeanwhileIsKeptByTheOneThatWritesLast_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("closed with its project")
        << QString() << QStringList{project("second.prj"), project("first.prj")};
    QTest::newRow("another project opened, then closed")
        << project("third.prj")
        << QStringList{project("third.prj"), project("second.prj"), project("first.prj")};
}

void TwoEnvironmentsTest::whatAnotherWroteMeanwhileIsKeptByTheOneThatWritesLast()
{
    QFETCH(QString, next);
    QFETCH(QStringList, expected);
    QDir(settings()).removeRecursively();
    // An engineer's earlier day: the store holds the options and the first project.
    QByteArray told;
    QVERIFY2(run({QStringLiteral("open"), project("first.prj")}, told) == 0, told.constData());
    QCOMPARE(recent(), QStringList{project("first.prj")});

    // One environment stays open on the first project...
    const std::unique_ptr<QProcess> open =
        start({QStringLiteral("hold"), project("first.prj"), next});
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("held\n") && open->state() != QProcess::NotRunning &&
           clock.elapsed() < kWaitMs) {
        open->waitForReadyRead(zm_test::Scaled(200));
        said += open->readAllStandardOutput();
    }
    QVERIFY2(said.contains("held\n"), (said + open->readAllStandardError()).constData());
    // ...while a second one opens another project and closes...
    QVERIFY2(run({QStringLiteral("open"), project("second.prj")}, told) == 0, told.constData());
    QCOMPARE(recent(), (QStringList{project("second.prj"), project("first.prj")}));
    // ...and the engineer applies other options in a third (the store written as it writes it).
    QByteArray options;
    {
        QSettings stored(store(), QSettings::IniFormat);
        options = stored.value(QLatin1String(kOptionsKey)).toByteArray();
        QVERIFY(!options.isEmpty());
        options[options.size() / 2] = char(options.at(options.size() / 2) ^ 0x01);
        stored.setValue(QLatin1String(kOptionsKey), options);
        stored.sync();
        QCOMPARE(stored.status(), QSettings::NoError);
    }

    open->write("go\n");
    open->closeWriteChannel();
    QVERIFY(open->waitForFinished(kWaitMs));
    said += open->readAllStandardOutput() + open->readAllStandardError();
    QVERIFY2(open->exitStatus() == QProcess::NormalExit && open->exitCode() == 0, said.constData());
    QSettings stored(store(), QSettings::IniFormat);
    QCOMPARE(stored.value(QLatin1String(kOptionsKey)).toByteArray(), options);
    QCOMPARE(recent(), expected);
}

QTEST_GUILESS_MAIN(TwoEnvironmentsTest)
#include "tst_zm_ide_two_environments_process.moc"
