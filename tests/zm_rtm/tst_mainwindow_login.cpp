// The main window with the password system on: the login when a project opens (accepted,
// cancelled, three wrong attempts), and the start and stop rights that the commands check
// themselves, so the "/run" option cannot pass them by, and what a user without rights is told
// of the refusals (a drag on a screen the user may not operate, the greyed Stop and Exit, the
// close button), the debug window a new user without its right does not take over, and the windows
// one user opened that another user, logged in meanwhile, cannot use with the first one's rights.
// The login dialog is answered through its widgets while it runs modal, as an operator would.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_main_thread.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"
#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_operator_strip.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Answers the login dialogs that open, one attempt per Done: each attempt is a login and a
// password, typed with the keys and entered with Return; kClose, or the attempts used up, presses
// Close. Message boxes the dialog shows (wrong login) are closed. The operator waits out every
// wait the failed logins ask for: the throttle's clock is stepped over it.
class LoginAnswerer : public QObject
{
public:
    using Attempt = QPair<QString, QString>;
    static inline const Attempt kClose{QStringLiteral("(Close)"), QString()};

    // endCode: how the dialog ends once the attempts are used up; -1 presses Close.
    explicit LoginAnswerer(QList<Attempt> attempts, int endCode = -1)
        : m_lAttempts(std::move(attempts)), m_iEndCode(endCode)
    {
        ZMLoginThrottle::instance().SetClock([this] { return m_iNowMs; });
        connect(&m_Timer, &QTimer::timeout, this, &LoginAnswerer::answer);
        m_Timer.start(10);
    }
    ~LoginAnswerer() override { ZMLoginThrottle::instance().SetClock({}); }
    int DialogsSeen() const { return m_iAnswered; }
    int BoxesClosed() const { return m_iBoxes; }
    // The dialog counted dialogNumber (from 1) is left as it is while meanwhile runs, and until
    // nested more dialogs over it have been answered: what happens while it waits for its user.
    void Meanwhile(int dialogNumber, int nested, std::function<void()> meanwhile)
    {
        m_iMeanwhileAt = dialogNumber;
        m_iNested = nested;
        m_Meanwhile = std::move(meanwhile);
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++m_iBoxes;
            box->done(QMessageBox::Ok);
            return;
        }
        // A login or password dialog, or the operator-name dialog (surname and name).
        auto* login = modal->findChild<QLineEdit*>(QStringLiteral("leLogin"));
        auto* password = modal->findChild<QLineEdit*>(QStringLiteral("lePassword"));
        if (!login || !password) {
            login = modal->findChild<QLineEdit*>(QStringLiteral("leSurname"));
            password = modal->findChild<QLineEdit*>(QStringLiteral("leName"));
        }
        if (!login || !password)
            return;
        if (modal == m_pWaiting) {
            if (m_iAnswered < m_iWaitUntil)
                return;
            m_pWaiting = nullptr;
        } else if (m_Meanwhile && m_iAnswered + 1 == m_iMeanwhileAt) {
            ++m_iAnswered;
            m_pWaiting = modal;
            m_iWaitUntil = m_iAnswered + m_iNested;
            // Raised from the event loop the dialog runs, as a request of the cycle comes.
            QTimer::singleShot(0, this, std::exchange(m_Meanwhile, {}));
            return;
        }
        ++m_iAnswered;
        if (m_lAttempts.isEmpty() || m_lAttempts.first() == kClose) {
            if (!m_lAttempts.isEmpty())
                m_lAttempts.removeFirst();
            if (m_iEndCode >= 0 && m_lAttempts.isEmpty()) {
                // Hidden with a result of its own, the dialog's exec() ends with that code.
                auto* dialog = static_cast<QDialog*>(modal);
                dialog->setResult(m_iEndCode);
                dialog->hide();
            } else
                modal->findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
            return;
        }
        const Attempt attempt = m_lAttempts.takeFirst();
        m_iNowMs += ZMLoginThrottle::instance().RemainingWaitMs();
        type(login, attempt.first);
        type(password, attempt.second);
        QTest::keyClick(password, Qt::Key_Return);
    }
    static void type(QLineEdit* field, const QString& text)
    {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    QList<Attempt> m_lAttempts;
    int m_iEndCode;
    QTimer m_Timer;
    int m_iAnswered = 0;
    int m_iBoxes = 0;
    qint64 m_iNowMs = 1000000;
    int m_iMeanwhileAt = 0;
    int m_iNested = 0;
    std::function<void()> m_Meanwhile;
    QWidget* m_pWaiting = nullptr;
    int m_iWaitUntil = 0;
};

} // namespace

class MainWindowLoginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void anAcceptedLoginOpensTheProjectWithThatUserCurrent();
    void aCancelledLoginClosesTheProject();
    void aProjectNobodyCanLogInToSaysSoBeforeTheLogin_data();
    void aProjectNobodyCanLogInToSaysSoBeforeTheLogin();
    void threeWrongLoginsCloseTheProject();
    void aDialogEndedOtherwiseCountsAsNoLogin();
    void typosInEarlierDialogsNeitherCloseTheProjectNorRefuseTheStop_data();
    void typosInEarlierDialogsNeitherCloseTheProjectNorRefuseTheStop();
    void theStartCommandChecksTheStartRight_data();
    void theStartCommandChecksTheStartRight();
    void theStopCommandChecksTheStopRight();
    void whileRunningTheRefreshShowsTheOperatorAndThePasswordCommands_data();
    void whileRunningTheRefreshShowsTheOperatorAndThePasswordCommands();
    void stoppingWithAuthorisationOnExitAsksTheCurrentUser();
    void theSystemsStopAsksNobodyWhateverTheRights_data();
    void theSystemsStopAsksNobodyWhateverTheRights();
    void aRestrictedUsersRefusalsAreToldWhereTheOperatorLooks();
    void aNewUserWithoutTheDebugRightDoesNotTakeOverTheDebugWindow_data();
    void aNewUserWithoutTheDebugRightDoesNotTakeOverTheDebugWindow();
    void theCommandsFollowTheNewUserAtOnce();
    void aWindowLeftOpenGivesTheNextUserNoneOfTheFirstUsersRights_data();
    void aWindowLeftOpenGivesTheNextUserNoneOfTheFirstUsersRights();
    void aScreensExitCommandWithoutTheStopRightSaysWhy_data();
    void aScreensExitCommandWithoutTheStopRightSaysWhy();
    void aNewExportLeavesARemovedOrCutUserNoneOfTheOldRights_data();
    void aNewExportLeavesARemovedOrCutUserNoneOfTheOldRights();

private:
    QString project(const zm_test::TestProject& shape);
    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    static zm_test::TestProject withUsers(bool start, bool stop)
    {
        zm_test::TestProject shape;
        shape.passwordSystem = true;
        zm_test::TestUser ann{
            QStringLiteral("ann"), QStringLiteral("pw-1"), start, stop, true, false,
            QStringLiteral("Abc"), QStringLiteral("Def")};
        shape.users.push_back(ann);
        return shape;
    }

    std::unique_ptr<zm_test::TemporarySettingsStore> m_pStore;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<zm_test::MessageBoxRecorder> m_pBoxes;
    std::unique_ptr<MainWindow> m_pWindow;
    zm_test::RuntimeProjectBuilder m_Builder;
};

QString MainWindowLoginTest::project(const zm_test::TestProject& shape)
{
    const QString path = m_Builder.Write(*m_pDir, QStringLiteral("login.rtm"), shape);
    [&] { QVERIFY(!path.isEmpty()); }();
    return path;
}

void MainWindowLoginTest::initTestCase()
{
    ZMCoreProgramFiles::SetTemplatesDirPath(QStringLiteral(ZM_PROGRAM_DIR "/Templates"));
}

void MainWindowLoginTest::init()
{
    m_pStore = std::make_unique<zm_test::TemporarySettingsStore>();
    m_pDir = std::make_unique<QTemporaryDir>();
    m_pBoxes = std::make_unique<zm_test::MessageBoxRecorder>();
    zm_rtm::Settings::releaseInstance();
    // Each case is a run of its own: no failed logins of an earlier case make it wait.
    ZMLoginThrottle::instance().Reset();
    m_pWindow = std::make_unique<MainWindow>();
    m_pWindow->show();
}

void MainWindowLoginTest::cleanup()
{
    m_pWindow.reset();
    zm_rtm::Settings::releaseInstance();
    m_pBoxes.reset();
    m_pDir.reset();
    m_pStore.reset();
}

void MainWindowLoginTest::anAcceptedLoginOpensTheProjectWithThatUserCurrent()
{
    const QString path = project(withUsers(true, true));
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(answers.DialogsSeen(), 1);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QVERIFY(m_pWindow->Core());
    ZMCoreBaseElement* current = ZMUsersContainer::instance()->GetCurrent();
    QVERIFY(current);
    QCOMPARE(current->GetName(), QStringLiteral("ann"));
    QCOMPARE(ZMUsersContainer::instance()->GetCurrentFIO(), QStringLiteral("Abc D."));
    m_pWindow->OnProjectClose();
    QCOMPARE(zm_test::LoggedCodes(path), (QList<int>{0, 7, 3}));
}

void MainWindowLoginTest::aCancelledLoginClosesTheProject()
{
    const QString path = project(withUsers(true, true));
    LoginAnswerer answers({});
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(answers.DialogsSeen(), 1);
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("ZM SCADA"));
}

void MainWindowLoginTest::aProjectNobodyCanLogInToSaysSoBeforeTheLogin_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("told");
    QTest::newRow("a user with a login and a password") << QStringLiteral("pw-1") << false;
    QTest::newRow("no user with a password") << QString() << true;
}

// The export only warns of a project nobody can log in to: the runtime's event log (and its
// standard error) says so as the project opens, before the login dialog that would refuse all.
void MainWindowLoginTest::aProjectNobodyCanLogInToSaysSoBeforeTheLogin()
{
    QFETCH(QString, password);
    QFETCH(bool, told);
    zm_test::TestProject shape = withUsers(true, true);
    shape.users.front().password = password;
    const QString path = project(shape);
    // Three refused attempts close the project, which writes its event log.
    const LoginAnswerer::Attempt wrong{QStringLiteral("ann"), QStringLiteral("pw-2")};
    LoginAnswerer answers({wrong, wrong, wrong});
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(answers.DialogsSeen(), 3);
    QTRY_COMPARE(state(), zm_rtm::NoProject);
    const QString line =
        QStringLiteral("warning | Nobody can log in to the project %1: its password system is on "
                       "and no user has a login and a password. Set a user's login and password, "
                       "or tick \"Disable the password system\", in the development environment "
                       "and export the project again.")
            .arg(path);
    const QStringList logged = zm_test::LoggedTexts(path);
    QVERIFY2(logged.contains(line) == told, qPrintable(logged.join('\n')));
}

void MainWindowLoginTest::threeWrongLoginsCloseTheProject()
{
    const QString path = project(withUsers(true, true));
    // A login that differs only in letter case is as wrong as a wrong password.
    LoginAnswerer answers({{QStringLiteral("Ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("ann"), QStringLiteral("pw-2")},
                           {QStringLiteral("bob"), QString()}});
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(answers.DialogsSeen(), 3);
    QTRY_COMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
    QVERIFY(!m_pWindow->MainThread());
    QCOMPARE(zm_test::LoggedCodes(path), (QList<int>{11, 11, 11, 9, 3}));
}

void MainWindowLoginTest::aDialogEndedOtherwiseCountsAsNoLogin()
{
    // Neither Accepted nor Rejected: only the dialog's own verdict says whether a user logged in.
    const QString path = project(withUsers(true, true));
    LoginAnswerer answers({}, 2);
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(answers.DialogsSeen(), 1);
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->Core());
}

void MainWindowLoginTest::typosInEarlierDialogsNeitherCloseTheProjectNorRefuseTheStop_data()
{
    QTest::addColumn<bool>("confirmingTheStop");
    QTest::newRow("logging in as the project opens") << false;
    QTest::newRow("confirming the stop") << true;
}

// Two typos in a dialog the operator closed, then one in the next: the next dialog still has
// attempts left, and the right password, once the wait is over, opens the project or stops it.
void MainWindowLoginTest::typosInEarlierDialogsNeitherCloseTheProjectNorRefuseTheStop()
{
    QFETCH(bool, confirmingTheStop);
    zm_test::TestProject shape = withUsers(true, true);
    shape.authorizationOnExit = true;
    const QString path = project(shape);
    const LoginAnswerer::Attempt right{QStringLiteral("ann"), QStringLiteral("pw-1")};
    const LoginAnswerer::Attempt typo{QStringLiteral("ann"), QStringLiteral("pw-11")};
    QList<LoginAnswerer::Attempt> attempts{typo, typo, LoginAnswerer::kClose, typo, right};
    if (confirmingTheStop)
        attempts.prepend(right);
    LoginAnswerer answers(attempts);
    if (confirmingTheStop) {
        m_pWindow->DoProjectOpen(path);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QVERIFY(!m_pWindow->MainThread());
    } else {
        m_pWindow->DoProjectOpen(path);
        QTRY_COMPARE(state(), zm_rtm::NoProject);
        m_pWindow->DoProjectOpen(path);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), QStringLiteral("ann"));
    }
    QCOMPARE(answers.DialogsSeen(), confirmingTheStop ? 6 : 5);
    const QList<int> codes = zm_test::LoggedCodes(path);
    QStringList logged;
    for (int code : codes)
        logged << QString::number(code);
    // Neither the login refused (9) nor the confirmation refused (12).
    QVERIFY2(!codes.contains(9) && !codes.contains(12), qPrintable(logged.join(' ')));
}

void MainWindowLoginTest::theStartCommandChecksTheStartRight_data()
{
    QTest::addColumn<bool>("startRight");
    QTest::newRow("without the start right") << false;
    QTest::newRow("with the start right") << true;
}

void MainWindowLoginTest::theStartCommandChecksTheStartRight()
{
    QFETCH(bool, startRight);
    const QString path = project(withUsers(startRight, true));
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(path);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    // The menu is greyed out, but the option calls the command directly.
    m_pWindow->OnUpdateTimer();
    QCOMPARE(m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"))->isEnabled(),
             startRight);
    // The status bar says why, and tells a user without the right from nobody logged in yet (as
    // while the login dialog waits).
    const auto reason = [this] {
        m_pWindow->OnUpdateTimer();
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("startReasonLabel"));
        return label && !label->isHidden() ? label->text() : QString();
    };
    if (!startRight) {
        QVERIFY2(reason().startsWith("Start is disabled: the user logged in has no right"),
                 qPrintable(reason()));
        ZMCoreBaseElement* ann = ZMUsersContainer::instance()->GetCurrent();
        ZMUsersContainer::instance()->SetCurrent(nullptr);
        QCOMPARE(reason(), QStringLiteral("Start is disabled: nobody is logged in; open the "
                                          "project again to log in."));
        ZMUsersContainer::instance()->SetCurrent(ann);
    } else {
        QCOMPARE(reason(), QString());
    }
    m_pWindow->DoProjectRun({QStringLiteral("/run")});
    QCOMPARE(state(), startRight ? zm_rtm::ProjectRunning : zm_rtm::ProjectLoaded);
    QCOMPARE(bool(m_pWindow->MainThread()), startRight);
}

void MainWindowLoginTest::theStopCommandChecksTheStopRight()
{
    const QString path = project(withUsers(true, false));
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(path);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QVERIFY(m_pWindow->MainThread());
    // Nor does closing the project stop it.
    m_pWindow->OnProjectClose();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QVERIFY(m_pWindow->Core());
}

void MainWindowLoginTest::whileRunningTheRefreshShowsTheOperatorAndThePasswordCommands_data()
{
    QTest::addColumn<bool>("resetRight");
    QTest::newRow("without the reset right") << false;
    QTest::newRow("with the reset right") << true;
}

void MainWindowLoginTest::whileRunningTheRefreshShowsTheOperatorAndThePasswordCommands()
{
    QFETCH(bool, resetRight);
    zm_test::TestProject shape = withUsers(true, true);
    shape.users.front().resetPassword = resetRight;
    shape.users.front().debug = false;
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(project(shape));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->OnUpdateTimer();
    const auto enabled = [this](const char* name) {
        return m_pWindow->findChild<QAction*>(QLatin1String(name))->isEnabled();
    };
    QVERIFY(enabled("actionChange_user"));
    QCOMPARE(enabled("actionChange_Password"), resetRight);
    QVERIFY(!enabled("actionDebug"));
    QVERIFY(enabled("actionStart_Stop"));
    bool operatorShown = false;
    for (QLabel* label : m_pWindow->statusBar()->findChildren<QLabel*>())
        operatorShown |= label->text() == QStringLiteral("Abc D.");
    QVERIFY(operatorShown);
}

void MainWindowLoginTest::stoppingWithAuthorisationOnExitAsksTheCurrentUser()
{
    zm_test::TestProject shape = withUsers(true, true);
    shape.authorizationOnExit = true;
    const QString path = project(shape);
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("ann"), QStringLiteral("wrong")},
                           {QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(path);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->DoStartStop();
    QCOMPARE(answers.DialogsSeen(), 3);
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    QVERIFY(!m_pWindow->MainThread());
}

void MainWindowLoginTest::aRestrictedUsersRefusalsAreToldWhereTheOperatorLooks()
{
    // Ann's group may operate no screen and has no right to stop.
    zm_test::TestProject shape = withUsers(true, false);
    shape.variables = QStringList{QStringLiteral("Flow")};
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(project(shape));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    ZMCoreBaseElement* screen =
        zm_test::ElementNamed(*m_pWindow->Core()->GetScreens(), QStringLiteral("Main"));
    ZMCoreBaseElement* variable =
        zm_test::ElementNamed(*m_pWindow->Core()->GetVariables(), QStringLiteral("Flow"));
    QVERIFY(screen && variable);
    // Each move of a slider's drag passes a value, as one gesture of the operator's.
    const auto move = [&](Zm::uint64_t gesture, double value) {
        const ZMCoreRTMCommandContainer::OperatorInput input(screen, gesture);
        ZMCoreRTMCommandContainer::instance()->ChangePosition(variable, 0, value, QString());
    };
    const auto statusBarMessage = [this] {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    };
    const auto stripLines = [this] {
        const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
        return strip->isVisible() ? strip->text().split(QLatin1Char('\n')) : QStringList();
    };
    const QString refused = QStringLiteral(
        "The change of \"Flow\" was refused: the user may not operate the screen \"Main\".");

    Zm::uint64_t press = ZMCoreRTMCommandContainer::NewOperatorGesture();
    move(press, 2);
    QCOMPARE(statusBarMessage(), refused);
    // Once the message has gone, the rest of the same drag does not bring it back.
    m_pWindow->TellOperator(QString());
    for (double value : {3.0, 4.0, 5.0})
        move(press, value);
    QVERIFY(statusBarMessage().isEmpty());

    // In full screen the next press is told on the strip over the screens.
    m_pWindow->OnFullScreen();
    press = ZMCoreRTMCommandContainer::NewOperatorGesture();
    for (double value : {6.0, 7.0})
        move(press, value);
    QCOMPARE(stripLines(), QStringList{refused});

    // Stop and Exit are greyed, each saying which right it lacks; the close button says why it
    // does nothing.
    m_pWindow->OnUpdateTimer();
    const auto action = [this](const char* name) {
        return m_pWindow->findChild<QAction*>(QLatin1String(name));
    };
    QVERIFY(!action("actionStart_Stop")->isEnabled());
    QCOMPARE(action("actionStart_Stop")->toolTip(),
             QStringLiteral("Needs the right \"Stop RTM\"."));
    QVERIFY(!action("actionExit")->isEnabled());
    QCOMPARE(action("actionExit")->toolTip(),
             QStringLiteral("Stop the project first; stopping needs the right \"Stop RTM\"."));
    QVERIFY(!m_pWindow->close());
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QCOMPARE(stripLines(),
             QStringList{"The program cannot be closed while the project runs, and the user "
                         "logged in has no right \"Stop RTM\" to stop it: Actions > Change user "
                         "logs in a user who has it."});
    QVERIFY(m_pBoxes->Boxes().isEmpty());
}

void MainWindowLoginTest::theSystemsStopAsksNobodyWhateverTheRights_data()
{
    QTest::addColumn<bool>("stopRight");
    QTest::addColumn<bool>("authorizationOnExit");
    QTest::newRow("a user without the stop right") << false << false;
    QTest::newRow("a login asked on every stop") << true << true;
}

void MainWindowLoginTest::theSystemsStopAsksNobodyWhateverTheRights()
{
    QFETCH(bool, stopRight);
    QFETCH(bool, authorizationOnExit);
    zm_test::TestProject shape = withUsers(true, stopRight);
    shape.authorizationOnExit = authorizationOnExit;
    const QString path = project(shape);
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(path);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);

    m_pWindow->StopForShutdown(QStringLiteral("SIGTERM"));
    QCOMPARE(answers.DialogsSeen(), 1); // the login that opened the project
    QVERIFY(m_pBoxes->Boxes().isEmpty());
    QCOMPARE(state(), zm_rtm::NoProject);
    QVERIFY(!m_pWindow->MainThread());
    QVERIFY(!m_pWindow->Core());
    QFile log(path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".zmptk"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString records = QString::fromUtf8(QByteArray::fromBase64(log.readAll()));
    const int signal =
        records.indexOf(QStringLiteral("The runtime was stopped by signal SIGTERM."));
    QVERIFY2(signal >= 0, qPrintable(records));
    QVERIFY(records.indexOf(QStringLiteral("The project is stopped")) > signal);
}

void MainWindowLoginTest::aNewUserWithoutTheDebugRightDoesNotTakeOverTheDebugWindow_data()
{
    QTest::addColumn<bool>("debugRight");
    QTest::newRow("a new user without the debug right") << false;
    QTest::newRow("a new user with the debug right") << true;
}

void MainWindowLoginTest::aNewUserWithoutTheDebugRightDoesNotTakeOverTheDebugWindow()
{
    QFETCH(bool, debugRight);
    zm_test::TestProject shape = withUsers(true, true);
    shape.variables = QStringList{QStringLiteral("Flow")};
    shape.users.push_back({QStringLiteral("bob"), QStringLiteral("pw-2"), true, true, debugRight,
                           false, QStringLiteral("Ghi"), QStringLiteral("Jkl")});
    // Ann opens the project; later she confirms herself and Bob logs in.
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("bob"), QStringLiteral("pw-2")}});
    m_pWindow->DoProjectOpen(project(shape));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->OnUpdateTimer();
    m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"))->trigger();
    QVERIFY(ZMRTMDebugContainer::instance()->IsWindowOpen());

    m_pWindow->findChild<QAction*>(QStringLiteral("actionChange_user"))->trigger();
    QCOMPARE(answers.DialogsSeen(), 3);
    QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), QStringLiteral("bob"));
    QCOMPARE(ZMRTMDebugContainer::instance()->IsWindowOpen(), debugRight);
}

// A user logged in through Change user gets the new user's commands at once, not at the next
// refresh: the keys pressed right after the login (Ctrl+D, the Actions menu's Change Password)
// do what the new user may, and nothing the user before may have done.
void MainWindowLoginTest::theCommandsFollowTheNewUserAtOnce()
{
    zm_test::TestProject shape;
    shape.passwordSystem = true;
    shape.variables = QStringList{QStringLiteral("Flow")};
    shape.users.push_back({QStringLiteral("ann"), QStringLiteral("pw-1"), true, true, true, true,
                           QStringLiteral("Abc"), QStringLiteral("Def")});
    shape.users.push_back({QStringLiteral("bob"), QStringLiteral("pw-2"), true, false, false, false,
                           QStringLiteral("Ghi"), QStringLiteral("Jkl")});
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("ann"), QStringLiteral("pw-1")},
                           {QStringLiteral("bob"), QStringLiteral("pw-2")}});
    m_pWindow->DoProjectOpen(project(shape));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->OnUpdateTimer();
    auto* debug = m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"));
    auto* password = m_pWindow->findChild<QAction*>(QStringLiteral("actionChange_Password"));
    QVERIFY(debug->isEnabled() && password->isEnabled());

    m_pWindow->findChild<QAction*>(QStringLiteral("actionChange_user"))->trigger();
    QCOMPARE(answers.DialogsSeen(), 3);
    QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), QStringLiteral("bob"));
    m_pWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
    QTest::keyClick(m_pWindow.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());
    QVERIFY(!debug->isEnabled());
    QVERIFY(!password->isEnabled());
    // The commands themselves ask too, however they are reached.
    m_pWindow->OnDebug();
    QVERIFY(!ZMRTMDebugContainer::instance()->IsWindowOpen());
    password->trigger();
    QCOMPARE(answers.DialogsSeen(), 3);
}

void MainWindowLoginTest::aWindowLeftOpenGivesTheNextUserNoneOfTheFirstUsersRights_data()
{
    // Ann may stop and change her password; Bob may do neither. While a window Ann opened waits,
    // the cycle asks for a change of user and Bob logs in; then the window Ann opened is used.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("waitingDialog");
    QTest::addColumn<QList<LoginAnswerer::Attempt>>("inTheWindow");
    QTest::addColumn<QString>("told");
    const LoginAnswerer::Attempt bob{QStringLiteral("bob"), QStringLiteral("pw-2")};
    const LoginAnswerer::Attempt newPassword{QStringLiteral("New-pw-9"),
                                             QStringLiteral("New-pw-9")};
    QTest::newRow("the confirmation of a stop")
        << "stop" << 2 << QList<LoginAnswerer::Attempt>{bob}
        << "The project was not stopped: the user logged in, \"Ghi J.\", has no right \"Stop "
           "RTM\"; Actions > Change user logs in a user who has it.";
    QTest::newRow("the confirmation before Change Password")
        << "password" << 2 << QList<LoginAnswerer::Attempt>{bob}
        << "Change Password was refused: the user logged in now, \"Ghi J.\", has no right "
           "\"Change Password\".";
    QTest::newRow("the new password window")
        << "password" << 3
        << QList<LoginAnswerer::Attempt>{{QStringLiteral("ann"), QStringLiteral("pw-1")},
                                         newPassword}
        << "The new password was not set: this window was opened for \"Abc D.\", and \"Ghi J.\" "
           "has logged in since. Give Change Password again as the user logged in.";
    QTest::newRow("the operator-name window")
        << "name" << 2
        << QList<LoginAnswerer::Attempt>{{QStringLiteral("Xyz"), QStringLiteral("Uvw")}}
        << "The name was not changed: this window was opened for \"Abc D.\", and \"Ghi J.\" has "
           "logged in since. Change the name again as the user logged in.";
}

void MainWindowLoginTest::aWindowLeftOpenGivesTheNextUserNoneOfTheFirstUsersRights()
{
    QFETCH(QString, command);
    QFETCH(int, waitingDialog);
    QFETCH(QList<LoginAnswerer::Attempt>, inTheWindow);
    QFETCH(QString, told);
    zm_test::TestProject shape;
    shape.passwordSystem = true;
    shape.authorizationOnExit = true;
    shape.variables = QStringList{QStringLiteral("Flow")};
    shape.users.push_back({QStringLiteral("ann"), QStringLiteral("pw-1"), true, true, true, true,
                           QStringLiteral("Abc"), QStringLiteral("Def")});
    shape.users.push_back({QStringLiteral("bob"), QStringLiteral("pw-2"), true, false, false, false,
                           QStringLiteral("Ghi"), QStringLiteral("Jkl")});
    const LoginAnswerer::Attempt ann{QStringLiteral("ann"), QStringLiteral("pw-1")};
    // The login as the project opens, Ann confirming the command, then over the waiting window
    // the change of user: Ann confirms herself and Bob logs in.
    QList<LoginAnswerer::Attempt> attempts{ann};
    if (waitingDialog == 3)
        attempts << ann;
    attempts << ann << LoginAnswerer::Attempt{QStringLiteral("bob"), QStringLiteral("pw-2")}
             << inTheWindow;
    LoginAnswerer answers(attempts);
    answers.Meanwhile(waitingDialog, 2, [] {
        ZMCoreRTMCommandContainer::instance()->ChangeUser(0, QStringLiteral("Shift change"));
    });
    const QString path = project(shape);
    m_pWindow->DoProjectOpen(path);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->OnUpdateTimer();
    const char* action = command == QLatin1String("stop")       ? "actionStart_Stop"
                         : command == QLatin1String("password") ? "actionChange_Password"
                                                                : "actionChange_Name";
    m_pWindow->findChild<QAction*>(QLatin1String(action))->trigger();
    QCOMPARE(answers.DialogsSeen(), attempts.size() + 1);
    ZMUsersContainer* users = ZMUsersContainer::instance();
    QCOMPARE(users->GetCurrent()->GetName(), QStringLiteral("bob"));

    // Nothing Bob may not do was done, nor anything Ann did not finish.
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QVERIFY(m_pWindow->MainThread());
    QVERIFY(users->FindUser(QStringLiteral("ann"), QStringLiteral("pw-1")));
    QVERIFY(users->FindUser(QStringLiteral("bob"), QStringLiteral("pw-2")));
    QCOMPARE(users->GetCurrentFIO(), QStringLiteral("Ghi J."));
    users->SetCurrent(users->GetUser(QStringLiteral("ann")));
    QCOMPARE(users->GetCurrentFIO(), QStringLiteral("Abc D."));
    users->SetCurrent(users->GetUser(QStringLiteral("bob")));
    // And Bob is told why, where he looks.
    QStringList toldAt = m_pBoxes->Texts();
    if (const ZMOperatorStrip* strip = m_pWindow->OperatorStrip(); strip->isVisible())
        toldAt << strip->text();
    if (auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        label && label->isVisible())
        toldAt << label->text();
    QVERIFY2(toldAt.contains(told), qPrintable(toldAt.join(QLatin1Char('\n'))));
}

void MainWindowLoginTest::aScreensExitCommandWithoutTheStopRightSaysWhy_data()
{
    QTest::addColumn<bool>("passwordSystem");
    QTest::addColumn<QString>("told");
    QTest::newRow("the user logged in")
        << true
        << "The project was not stopped: the user logged in, \"Abc D.\", has no right \"Stop "
           "RTM\"; Actions > Change user logs in a user who has it.";
    QTest::newRow("the password system off")
        << false
        << "The project was not stopped: the default user's group has no right \"Stop RTM\" "
           "(set it in the project's users and export it again).";
}

// A screen's exit command stops the project first: a user without the right to stop, the
// default user's group while the password system is off as well, is asked nothing more, the
// project runs on and the operator is told why, where the menu's greyed Stop would have said it.
void MainWindowLoginTest::aScreensExitCommandWithoutTheStopRightSaysWhy()
{
    QFETCH(bool, passwordSystem);
    QFETCH(QString, told);
    zm_test::TestProject shape = withUsers(true, false);
    shape.passwordSystem = passwordSystem;
    shape.defaultUser.stop = false;
    LoginAnswerer answers({{QStringLiteral("ann"), QStringLiteral("pw-1")}});
    m_pWindow->DoProjectOpen(project(shape));
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    ZMCoreRTMCommandContainer::instance()->ExitProgram(0, QStringLiteral("Leave?"), true);
    auto* label =
        m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
    QTRY_VERIFY(label && label->isVisible());
    QCOMPARE(label->text(), told);
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    QVERIFY(m_pWindow->isVisible());
}

void MainWindowLoginTest::aNewExportLeavesARemovedOrCutUserNoneOfTheOldRights_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("the user removed") << true;
    QTest::newRow("the user's rights cut") << false;
}

// Bob may do everything in the export the station ran; the engineer exports the project again
// with Bob gone, or with his group's rights cut, at the same place, and the project is opened
// again: Bob logs in no more, or logs in with none of the rights he had.
void MainWindowLoginTest::aNewExportLeavesARemovedOrCutUserNoneOfTheOldRights()
{
    QFETCH(bool, removed);
    const LoginAnswerer::Attempt bob{QStringLiteral("bob"), QStringLiteral("pw-2")};
    zm_test::TestProject shape = withUsers(true, true);
    shape.users.push_back({bob.first, bob.second, true, true, true, true, QStringLiteral("Ghi"),
                           QStringLiteral("Jkl")});
    LoginAnswerer answers({bob, bob, bob, bob});
    const QString path = project(shape);
    m_pWindow->DoProjectOpen(path);
    m_pWindow->DoStartStop();
    QCOMPARE(state(), zm_rtm::ProjectRunning);
    m_pWindow->OnUpdateTimer();
    QVERIFY(m_pWindow->findChild<QAction*>(QStringLiteral("actionDebug"))->isEnabled());
    m_pWindow->DoStartStop();
    m_pWindow->OnProjectClose();
    QCOMPARE(state(), zm_rtm::NoProject);

    if (removed)
        shape.users.pop_back();
    else
        shape.users.back() = {bob.first,
                              bob.second,
                              false,
                              false,
                              false,
                              false,
                              QStringLiteral("Ghi"),
                              QStringLiteral("Jkl")};
    QCOMPARE(project(shape), path);
    m_pWindow->DoProjectOpen(path);
    if (removed) {
        QTRY_COMPARE(state(), zm_rtm::NoProject);
        QCOMPARE(answers.DialogsSeen(), 4);
        return;
    }
    QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), bob.first);
    m_pWindow->OnUpdateTimer();
    QVERIFY(!m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"))->isEnabled());
    m_pWindow->DoProjectRun({QStringLiteral("/run")});
    QCOMPARE(state(), zm_rtm::ProjectLoaded);
    ZMUsersContainer* users = ZMUsersContainer::instance();
    QVERIFY(!users->GetStartRTMRoot() && !users->GetStopRTMRoot() && !users->GetDebugRoot() &&
            !users->GetReceiptRoot() && !users->GetResetPasRoot());
}

QTEST_MAIN(MainWindowLoginTest)
#include "tst_mainwindow_login.moc"
