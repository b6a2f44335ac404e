// The development environment's start-up steps, as RunIDE goes through them: the crash trace's
// log folder beside the program, or in the user's own folders where the program's folder holds
// none; the splash held for its minimum while the event loop serves it, and closing itself after
// its lifetime; the main window inside the screen's available area, maximised and shown, with the
// project the command line names open once the event loop runs.

#include "zm_ide/main_window/zm_ide_startup.h"

#include "kit/splash/zm_splash_form.h"
#include "kit/zm_crash_trace.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

int visibleSplashes()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<ZMSplashForm*>(widget) && widget->isVisible();
    return count;
}

} // namespace

class IDEStartupTest : public QObject
{
    Q_OBJECT

private slots:
    void theCrashTraceLogsBesideTheProgramOrInTheUsersFolder()
    {
        QTemporaryDir program;
        QTemporaryDir home;
        const QByteArray savedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", home.path().toUtf8());
        {
            const auto beside = zm_ide::InstallCrashTrace(program.path() + "/");
            QVERIFY(beside);
            QCOMPARE(QString::fromStdString(beside->LogFolder()), program.path() + "/LOG/");
        }
        {
            // A program folder where no folder can be made: a plain file stands in its place.
            const QString blocked = program.path() + "/blocked";
            QFile file(blocked);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const auto own = zm_ide::InstallCrashTrace(blocked);
            QVERIFY(own);
            QVERIFY2(QString::fromStdString(own->LogFolder()).startsWith(home.path()),
                     own->LogFolder().c_str());
        }
        if (savedState.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", savedState);
    }

    void theSplashStaysItsMinimumAndClosesItselfAfterItsLifetime()
    {
        QElapsedTimer shown;
        shown.start();
        zm_ide::ShowStartSplash(300, 900);
        QVERIFY(shown.elapsed() >= 300);
        QCOMPARE(visibleSplashes(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(visibleSplashes(), 0, zm_test::Scaled(30000));
    }

    void theWindowIsMaximisedInsideTheScreenAndOpensTheNamedProject()
    {
        zm_ide_test::SettingsStore store;
        store.clear();
        QTemporaryDir folder;
        const QString project = zm_ide_test::fixtureCopy(folder.path(), "pump_station");
        {
            MainWindow window(nullptr);
            zm_ide::ShowMainWindow(window, {QStringLiteral("zm_ide"), project});
            QVERIFY(window.isVisible());
            QVERIFY(window.windowState() & Qt::WindowMaximized);
            QVERIFY(
                QGuiApplication::primaryScreen()->availableGeometry().contains(window.geometry()));
            QTRY_COMPARE_WITH_TIMEOUT(zm_ide::Settings::instance()->GetCurrentProjectFileName(),
                                      project, zm_test::Scaled(30000));
            QVERIFY(window.DoExit(false));
        }
        zm_ide::Settings::releaseInstance();
    }
};

QTEST_MAIN(IDEStartupTest)
#include "tst_zm_ide_startup.moc"
