// The development environment started as the engineer starts it, on a project that does not
// open: the box's reason also reaches standard error, so that it outlives the box and reaches
// the terminal or log the program was started from, with what to open instead.

#include "tests/zm_time_factor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr char kProgram[] = ZM_PROGRAM_DIR "/zm_ide";
// A start under the sanitizers on a machine loaded three times over.
const int kWaitMs = zm_test::Scaled(60000);

QByteArray pumpStation()
{
    QFile fixture(QStringLiteral(ZM_TEST_DATA_DIR "/zm_ide/pump_station.xml"));
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class Project
{
    CutShort,
    HoldsAControlCharacter,
    FolderAtItsName
};

} // namespace

class IDEApplicationProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void aProjectThatDoesNotOpenIsToldOnStandardErrorWithWhatToOpen_data();
    void aProjectThatDoesNotOpenIsToldOnStandardErrorWithWhatToOpen();
    void aFileSizeLimitFailsTheWritesInsteadOfEndingTheProgram();

private:
    // The program on project in a fresh home below dir, through the shell line prefix (empty:
    // started directly).
    static void start(QProcess& ide, const QTemporaryDir& dir, const QString& project,
                      const QString& prefix = QString());
    // Reads standard error until it holds expected or the program ends; what was read.
    static QByteArray waitForError(QProcess& ide, const QByteArray& expected);
};

void IDEApplicationProcessTest::aProjectThatDoesNotOpenIsToldOnStandardErrorWithWhatToOpen_data()
{
    QTest::addColumn<int>("project");
    QTest::addColumn<bool>("backup");
    // %1 is the project's path.
    QTest::addColumn<QString>("told");
    QTest::newRow("cut short, its backup beside it")
        << int(Project::CutShort) << true
        << QStringLiteral("zm_ide: Error: The file \"%1\" is damaged or cut short (line 4: "
                          "expected >). Open its backup \"%1~\" or another copy of the project.\n");
    QTest::newRow("a control character in a value, its backup beside it")
        << int(Project::HoldsAControlCharacter) << true
        << QStringLiteral("zm_ide: Error: The file \"%1\" is damaged: it holds the control "
                          "character U+0001. Error 6. Open its backup \"%1~\" or another copy "
                          "of the project.\n");
    QTest::newRow("a control character in a value, no backup")
        << int(Project::HoldsAControlCharacter) << false
        << QStringLiteral("zm_ide: Error: The file \"%1\" is damaged: it holds the control "
                          "character U+0001. Error 6. There is no backup \"%1~\" beside it: open "
                          "another copy of the project.\n");
    QTest::newRow("a folder at its name")
        << int(Project::FolderAtItsName) << false
        << QStringLiteral("zm_ide: Error: Error opening file \"%1\"! %1 is not a regular file "
                          "(a pipe, a folder or a device).\n");
}

void IDEApplicationProcessTest::aProjectThatDoesNotOpenIsToldOnStandardErrorWithWhatToOpen()
{
    QFETCH(int, project);
    QFETCH(bool, backup);
    QFETCH(QString, told);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pump station.zm_scada_prj"));
    const QByteArray xml = pumpStation();
    QVERIFY(!xml.isEmpty());
    switch (Project(project)) {
    case Project::CutShort:
        QVERIFY(writeFile(path, xml.left(100).toBase64()));
        break;
    case Project::HoldsAControlCharacter:
        QVERIFY(writeFile(
            path, QByteArray(xml).replace("\"Water works\"", "\"Water\x01works\"").toBase64()));
        break;
    case Project::FolderAtItsName:
        QVERIFY(QDir().mkpath(path));
        break;
    }
    if (backup)
        QVERIFY(writeFile(path + QLatin1Char('~'), xml.toBase64()));

    QProcess ide;
    start(ide, dir, path);
    const QByteArray expected = told.arg(path).toUtf8();
    QByteArray error = waitForError(ide, expected);
    // The box waits for the engineer: the program is still there to be ended.
    const bool running = ide.state() == QProcess::Running;
    ide.kill();
    ide.waitForFinished(kWaitMs);
    error += ide.readAllStandardError();
    QVERIFY2(error.contains(expected), error.constData());
    QVERIFY2(running, error.constData());
}

// A station under a file size limit (ulimit -f, a service's LimitFSIZE) of no bytes: every write
// of the open (the project's lock, the settings store) fails, told, and the program goes on,
// instead of ending with SIGXFSZ and the engineer's work.
void IDEApplicationProcessTest::aFileSizeLimitFailsTheWritesInsteadOfEndingTheProgram()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.zm_scada_prj"));
    QVERIFY(writeFile(path, pumpStation().toBase64()));
    QProcess ide;
    start(ide, dir, path, QStringLiteral("ulimit -f 0 && exec \"$0\" \"$@\""));
    const QByteArray expected =
        "(the system refused the write: a full disk or a file size limit): the recent projects "
        "and the program's options are not kept. Free space on the disk or raise the limit "
        "(ulimit -f).";
    QByteArray error = waitForError(ide, expected);
    const bool running = ide.state() == QProcess::Running;
    ide.kill();
    ide.waitForFinished(kWaitMs);
    error += ide.readAllStandardError();
    QVERIFY2(error.contains(expected), error.constData());
    QVERIFY2(running, error.constData());
}

void IDEApplicationProcessTest::start(QProcess& ide, const QTemporaryDir& dir,
                                      const QString& project, const QString& prefix)
{
    for (const char* sub : {"home", "run", "tmp"})
        QDir().mkpath(dir.filePath(QLatin1String(sub)));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    ide.setProcessEnvironment(environment);
    ide.setReadChannel(QProcess::StandardError);
    if (prefix.isEmpty())
        ide.start(QLatin1String(kProgram), {project});
    else
        ide.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"), prefix, QLatin1String(kProgram), project});
    QVERIFY2(ide.waitForStarted(kWaitMs), qPrintable(ide.errorString()));
}

QByteArray IDEApplicationProcessTest::waitForError(QProcess& ide, const QByteArray& expected)
{
    QByteArray error;
    QElapsedTimer clock;
    clock.start();
    while (!error.contains(expected) && clock.elapsed() < kWaitMs &&
           ide.state() == QProcess::Running) {
        ide.waitForReadyRead(zm_test::Scaled(1000));
        error += ide.readAllStandardError();
    }
    return error;
}

QTEST_GUILESS_MAIN(IDEApplicationProcessTest)
#include "tst_zm_ide_application_process.moc"
