// The code templates dialog of an installation the engineer cannot write (the program folder
// root's, as after a system-wide install), run by the real main window in a process of another
// user (zm_ide_kill_save_helper's "templates"): the edit is kept in the user's own copy, said on
// standard error, the program's file stays as it was, and the next edit starts from the user's
// copy.

#include "tests/zm_other_user.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHelper[] = ZM_KILL_SAVE_HELPER;
// A start of the main window under the sanitizers on a machine loaded three times over.
const int kWaitMs = zm_test::Scaled(120000);

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class EditCodeTemplatesInstalledTest : public QObject
{
    Q_OBJECT

private slots:
    void anEditOfAFolderTheUserCannotWriteIsKeptInTheUsersOwnCopy();
};

void EditCodeTemplatesInstalledTest::anEditOfAFolderTheUserCannotWriteIsKeptInTheUsersOwnCopy()
{
    if (const QString why = zm_test::OtherUserUnavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    // The installation: root's folder and file, which the user may read only.
    const QString templates = dir.filePath(QStringLiteral("program/Templates"));
    QVERIFY(QDir().mkpath(templates));
    const QString shipped = templates + QStringLiteral("/codetemplates.st");
    QVERIFY(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/Templates/codetemplates.st"), shipped));
    const QByteArray installed = readFile(shipped);
    QVERIFY(installed.contains("<template "));
    // The user's home, the user's own.
    const QString home = dir.filePath(QStringLiteral("home"));
    for (const char* sub : {"", "/settings", "/run"}) {
        const QByteArray path = QFile::encodeName(home + QLatin1String(sub));
        QVERIFY(QDir().mkpath(QString::fromLocal8Bit(path)));
        QVERIFY(::chown(path.constData(), zm_test::kNobody, zm_test::kNobody) == 0);
        QVERIFY(::chmod(path.constData(), 0700) == 0);
    }
    const QString own = home + QStringLiteral("/.local/share/zm_scada/Templates/codetemplates.st");

    for (int edit = 1; edit <= 2; ++edit) {
        QProcess helper;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("ZM_SETTINGS_DIR"), home + QStringLiteral("/settings"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS"));
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory(home);
        helper.start(QStringLiteral("setpriv"),
                     zm_test::other_user_detail::asNobody(
                         {QLatin1String(kHelper), QStringLiteral("templates"), templates}));
        QVERIFY(helper.waitForFinished(kWaitMs));
        const QByteArray told = helper.readAllStandardError();
        QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
                 told.constData());
        // The program's file is as installed; the user's copy holds it and every edit.
        QCOMPARE(readFile(shipped), installed);
        const QByteArray kept = readFile(own);
        QVERIFY2(kept.contains("name=\"EDGE\""), kept.constData());
        QCOMPARE(kept.count("name=\"One more\""), edit);
        if (edit == 1)
            QVERIFY2(told.contains("zm_ide: the code templates are kept in " +
                                   QFile::encodeName(own) + ": " + QFile::encodeName(templates) +
                                   " cannot be written\n"),
                     told.constData());
    }
}

QTEST_GUILESS_MAIN(EditCodeTemplatesInstalledTest)
#include "tst_zm_edit_code_templates_installed.moc"
