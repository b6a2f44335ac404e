// The login dialog in its three modes and the password dialog: logins checked exactly against the
// stored verifiers, the count of failed attempts with its event-log codes, which user becomes
// current, the one success flag, the new verifier of a reset, the shared window rectangle, and no
// password in anything that leaves the dialogs.

#include "zm_rtm/dialogs/zm_rtm_login_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"
#include "zm_rtm/dialogs/zm_rtm_reset_password_dialog.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/zm_rtm/dialogs/zm_dialogs_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>
#include <utility>

namespace {

using zm_test::DialogRecorder;
using zm_test::UsersFixture;

void type(QDialog& dialog, const QString& first, const QString& second)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("leLogin"))->setText(first);
    dialog.findChild<QLineEdit*>(QStringLiteral("lePassword"))->setText(second);
}

void attempt(ZMRTMLoginDialog& dialog, const QString& login, const QString& password)
{
    type(dialog, login, password);
    dialog.on_pbDone_clicked();
}

// Shown and active, as the operator meets it, so that keys and clicks reach its fields.
void showReady(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// Each field emptied and typed with the keys, then Return, which presses the default "Done".
void enter(QDialog& dialog, const QString& login, const QString& password)
{
    const std::pair<const char*, QString> fields[] = {{"leLogin", login}, {"lePassword", password}};
    for (const auto& [name, text] : fields) {
        auto* field = dialog.findChild<QLineEdit*>(QLatin1String(name));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QCOMPARE(field->text(), text);
    }
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("lePassword")), Qt::Key_Return);
}

const QString kAttemptsLeft = QStringLiteral(
    "The username or password was entered incorrectly, try again. You have %1 attempts left");

} // namespace

class LoginDialogTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_SettingsDir;
    std::unique_ptr<UsersFixture> m_pUsers;
    std::unique_ptr<DialogRecorder> m_pRecorder;
    ZMCoreUserStandardElement* m_pOperator = nullptr;
    ZMCoreUserStandardElement* m_pEngineer = nullptr;
    // The throttle's clock, stepped by the tests.
    qint64 m_iNowMs = 1000000;

    void waitOut() { m_iNowMs += ZMLoginThrottle::instance().RemainingWaitMs(); }

    // The workstation's password rules, in the settings the open project would give.
    static void useRules(int minimumLength, bool complexity)
    {
        ZMARMSettings settings;
        settings.setDisablePasswordSystem(false);
        settings.setMinimumPasswordLength(minimumLength);
        settings.setPasswordComplexity(complexity);
        ZMCoreArmSettingsContainer::releaseInstance();
        ZMCoreArmSettingsContainer::instance(settings, nullptr);
    }

private slots:
    void initTestCase() { zm_test::SetUpDialogTests(m_SettingsDir); }

    // Two groups: "op" with the password "secret", then "eng" with "Tr0ub4dor".
    void init()
    {
        m_pUsers = std::make_unique<UsersFixture>();
        m_pOperator = m_pUsers->AddUser(m_pUsers->AddGroup(), "op", "secret");
        m_pEngineer = m_pUsers->AddUser(m_pUsers->AddGroup(), "eng", "Tr0ub4dor");
        m_pUsers->Container();
        m_pRecorder = std::make_unique<DialogRecorder>();
        ZMLoginThrottle::instance().Reset();
        ZMLoginThrottle::instance().SetClock([this] { return m_iNowMs; });
    }
    void cleanup()
    {
        ZMLoginThrottle::instance().Reset();
        m_pRecorder.reset();
        m_pUsers.reset();
    }

    void threeFailuresCloseTheDialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("codes");
        QTest::addColumn<int>("faultLogins");
        // The last refusal says what follows from it.
        QTest::addColumn<QString>("followed");
        QTest::newRow("opening a project") << 1 << QVector<int>{11, 11, 11, 9} << 1
                                           << "the project is closed; open it again to log in.";
        QTest::newRow("confirming the current user")
            << 2 << QVector<int>{10, 10, 10, 12} << 0
            << "the confirmation is refused, and what it was asked for is not done.";
        QTest::newRow("choosing a new user") << 3 << QVector<int>{11, 11, 11, 9} << 0
                                             << "the user logged in before stays logged in.";
    }
    void threeFailuresCloseTheDialog()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, codes);
        QFETCH(int, faultLogins);
        QFETCH(QString, followed);
        ZMUsersContainer* users = ZMUsersContainer::instance();
        users->SetCurrent(m_pEngineer);
        QSignalSpy faults(users, &ZMUsersContainer::onFaultLogin);

        ZMRTMLoginDialog dialog(mode, QStringLiteral("Enter the login and password"));
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        attempt(dialog, "op", "wrong");
        attempt(dialog, "op", "wrong");
        QCOMPARE(destroyed.count(), 0);
        attempt(dialog, "op", "wrong");

        QCOMPARE(m_pRecorder->systemCodes, codes);
        QCOMPARE(m_pRecorder->criticalTexts,
                 QStringList({kAttemptsLeft.arg(2), kAttemptsLeft.arg(1),
                              kAttemptsLeft.arg(0) + QStringLiteral(": ") + followed}));
        QCOMPARE(m_pRecorder->criticalTitles.value(0),
                 zm_rtm::Settings::instance()->GetProgramTitle());
        QCOMPARE(faults.count(), faultLogins);
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(!dialog.IsAccepted());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Whoever was current stays so.
        QCOMPARE(users->GetCurrent(), m_pEngineer);

        // A new dialog gives no fresh attempts at once: until the wait is over an attempt is
        // refused unchecked, even with the right password.
        m_pRecorder->criticalTexts.clear();
        m_pRecorder->systemCodes.clear();
        ZMRTMLoginDialog next(mode, QString());
        m_iNowMs += ZMLoginThrottle::WaitAfter(3) - 1;
        attempt(next, "op", "secret");
        QVERIFY(!next.IsAccepted());
        QCOMPARE(m_pRecorder->criticalTexts,
                 QStringList{"Too many failed attempts: wait 1 s before the next one."});
        QVERIFY(m_pRecorder->systemCodes.isEmpty());
        QCOMPARE(next.FailedAttempts(), 0);
        m_iNowMs += 1;
        attempt(next, "op", "wrong");
        QCOMPARE(m_pRecorder->criticalTexts.last(), kAttemptsLeft.arg(2));
        QCOMPARE(ZMLoginThrottle::instance().RemainingWaitMs(), ZMLoginThrottle::WaitAfter(4));
    }

    // Each dialog gives three attempts of its own, whatever failed in earlier ones: a typo after
    // them never ends the new dialog, so it never closes the project nor refuses the
    // confirmation. The station's failures in a row still pace every attempt, typed and entered
    // with the keys as the operator does.
    void eachDialogGivesThreeAttemptsOfItsOwn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<QVector<int>>("codes");
        QTest::newRow("opening a project, two typos in a dialog closed")
            << 1 << 2 << QVector<int>{11, 11};
        QTest::newRow("confirming the current user, two typos in a dialog closed")
            << 2 << 2 << QVector<int>{10, 10};
        QTest::newRow("confirming the current user, a dialog used up")
            << 2 << 3 << QVector<int>{10, 10};
        QTest::newRow("choosing a new user, two dialogs used up") << 3 << 6 << QVector<int>{11, 11};
    }
    void eachDialogGivesThreeAttemptsOfItsOwn()
    {
        QFETCH(int, mode);
        QFETCH(int, earlier);
        QFETCH(QVector<int>, codes);
        ZMUsersContainer* users = ZMUsersContainer::instance();
        users->SetCurrent(m_pOperator);
        QSignalSpy faults(users, &ZMUsersContainer::onFaultLogin);
        for (int made = 0; made < earlier;) {
            ZMRTMLoginDialog dialog(mode, QString());
            showReady(dialog);
            for (int i = 0; i < ZMRTMLoginDialog::kAttempts && made < earlier; ++i, ++made) {
                waitOut();
                enter(dialog, "op", "wrong");
            }
            if (dialog.isVisible())
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pbCancel")),
                                  Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        }
        const int earlierFaults = faults.count();
        m_pRecorder->systemCodes.clear();
        m_pRecorder->criticalTexts.clear();

        ZMRTMLoginDialog dialog(mode, QString());
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        showReady(dialog);
        for (int failed = 1; failed < ZMRTMLoginDialog::kAttempts; ++failed) {
            waitOut();
            enter(dialog, "op", "wrong");
            QCOMPARE(m_pRecorder->criticalTexts.last(),
                     kAttemptsLeft.arg(ZMRTMLoginDialog::kAttempts - failed));
            QVERIFY(dialog.isVisible());
            QCOMPARE(ZMLoginThrottle::instance().RemainingWaitMs(),
                     ZMLoginThrottle::WaitAfter(earlier + failed));
        }
        QCOMPARE(destroyed.count(), 0);
        QCOMPARE(faults.count(), earlierFaults);
        QCOMPARE(m_pRecorder->systemCodes, codes);

        // Entered during the wait, even the right password is refused unchecked and uncounted.
        enter(dialog, "op", "secret");
        QVERIFY(!dialog.IsAccepted());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.FailedAttempts(), ZMRTMLoginDialog::kAttempts - 1);
        waitOut();
        enter(dialog, "op", "secret");
        QVERIFY(dialog.IsAccepted());
        QCOMPARE(destroyed.count(), 1);
        QCOMPARE(users->GetCurrent(), m_pOperator);
        QCOMPARE(ZMLoginThrottle::instance().Failures(), 0);
    }

    // No wait for the first failures, then one that doubles up to a bound, never overflowing.
    void theWaitGrowsToItsBound()
    {
        const QList<QPair<int, qint64>> waits = {
            {0, 0},       {1, 0},
            {2, 0},       {3, 5000},
            {4, 10000},   {5, 20000},
            {8, 160000},  {9, 300000},
            {40, 300000}, {std::numeric_limits<int>::max(), 300000}};
        for (const auto& [failures, wait] : waits)
            QCOMPARE(ZMLoginThrottle::WaitAfter(failures), wait);
    }

    // Each is one failed attempt: nothing becomes current, the dialog stays open.
    void nearMissesAreRefused_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("login in other letter case") << "OP"
                                                    << "secret";
        QTest::newRow("password in other letter case") << "op"
                                                       << "Secret";
        QTest::newRow("login with a blank") << "op "
                                            << "secret";
        QTest::newRow("password with a blank") << "op"
                                               << "secret ";
        QTest::newRow("another user's password") << "op"
                                                 << "Tr0ub4dor";
        QTest::newRow("nothing typed") << ""
                                       << "";
    }
    void nearMissesAreRefused()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        attempt(dialog, login, password);
        QVERIFY(!dialog.IsAccepted());
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
        QCOMPARE(m_pRecorder->systemCodes, QVector<int>{11});
        QCOMPARE(dialog.FailedAttempts(), 1);
        QCOMPARE(destroyed.count(), 0);
    }

    // A refused password is emptied from its field, ready to be typed again, and the refusal is
    // told; the login stays as typed. A refusal kept the wrong password for the next Return.
    void aRefusedPasswordIsEmptiedAndTold_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("opening a project") << int(ZMRTMLoginDialog::OpenProject);
        QTest::newRow("confirming the current user") << int(ZMRTMLoginDialog::ConfirmCurrentUser);
        QTest::newRow("choosing a new user") << int(ZMRTMLoginDialog::ChangeUser);
    }
    void aRefusedPasswordIsEmptiedAndTold()
    {
        QFETCH(int, mode);
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMLoginDialog dialog(mode, QString());
        showReady(dialog);
        enter(dialog, "op", "wrong");
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("lePassword"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(password->text(), QString());
        QVERIFY(password->hasFocus());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("leLogin"))->text(), "op");
        QCOMPARE(m_pRecorder->criticalTexts, QStringList{kAttemptsLeft.arg(2)});
        // The right password typed into the emptied field is taken.
        waitOut();
        QTest::keyClicks(password, "secret");
        QTest::keyClick(password, Qt::Key_Return);
        QVERIFY(dialog.IsAccepted());
    }

    // A default user nobody set up has neither login nor password; empty fields do not log in
    // as that user.
    void blankAccountIsNoOneToLogInAs()
    {
        UsersFixture users;
        ZMCoreUserDefaultElement* blank = users.AddBlankDefaultUser(users.AddDefaultGroup());
        users.Container();
        QVERIFY(blank->GetSettings()->CheckPassword(QString()));
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
        attempt(dialog, QString(), QString());
        QVERIFY(!dialog.IsAccepted());
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
    }

    // An account with a login and no password (a runtime file the export's check never saw)
    // logs nobody in with empty password field: anyone who knows the login would be let in. The
    // refusal says why and where to mend it, and names no password.
    void anAccountWithoutAPasswordLogsNobodyIn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byDefault");
        for (const int mode :
             {int(ZMRTMLoginDialog::OpenProject), int(ZMRTMLoginDialog::ChangeUser)}) {
            const QByteArray when =
                mode == ZMRTMLoginDialog::OpenProject ? "opening a project" : "choosing a new user";
            QTest::newRow(when + ", a standard user") << mode << false;
            QTest::newRow(when + ", the default group's only user") << mode << true;
        }
    }
    void anAccountWithoutAPasswordLogsNobodyIn()
    {
        QFETCH(int, mode);
        QFETCH(bool, byDefault);
        UsersFixture users;
        ZMCoreUserStandardElement* shift = users.AddUser(users.AddGroup(), "shift", QString());
        ZMCoreUserDefaultElement* chief = users.AddBlankDefaultUser(users.AddDefaultGroup());
        chief->GetSettings()->setLogin("chief");
        const QString login = byDefault ? "chief" : "shift";
        QVERIFY(!(byDefault ? chief->GetSettings()->HasPassword()
                            : shift->GetSettings()->HasPassword()));
        users.Container()->SetCurrent(nullptr);

        ZMRTMLoginDialog dialog(mode, QString());
        showReady(dialog);
        enter(dialog, login, QString());
        QVERIFY(!dialog.IsAccepted());
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
        QCOMPARE(dialog.FailedAttempts(), 1);
        QCOMPARE(m_pRecorder->criticalTexts.size(), 1);
        const QString told = m_pRecorder->criticalTexts.first();
        QVERIFY2(told.contains(QStringLiteral("\"%1\" has no password").arg(login)) &&
                     told.contains("user's page") && told.contains("2 attempts left"),
                 qPrintable(told));
        QCOMPARE(m_pRecorder->customMessages.size(), 1);
        QVERIFY(m_pRecorder->customMessages.first().message.contains(login));
        // Anything else typed is a wrong password, as for any other account.
        m_pRecorder->criticalTexts.clear();
        waitOut();
        enter(dialog, login, "guess");
        QCOMPARE(m_pRecorder->criticalTexts, QStringList{kAttemptsLeft.arg(1)});
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
    }

    // An account the engineer marked "Temporarily unavailable" logs nobody in, with its right
    // password typed on the keys as well, and the refusal says why rather than blaming the
    // password; the default group's only user, whose mark the development environment keeps
    // set and greyed, still logs in.
    void anUnavailableAccountLogsNobodyIn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("accepted");
        for (const int mode :
             {int(ZMRTMLoginDialog::OpenProject), int(ZMRTMLoginDialog::ChangeUser)}) {
            const QByteArray when =
                mode == ZMRTMLoginDialog::OpenProject ? "opening a project" : "choosing a new user";
            QTest::newRow(when + ", a standard user marked") << mode << "standard" << false;
            QTest::newRow(when + ", a default user marked beside another")
                << mode << "default beside another" << false;
            QTest::newRow(when + ", the default group's only user")
                << mode << "default alone" << true;
        }
    }
    void anUnavailableAccountLogsNobodyIn()
    {
        QFETCH(int, mode);
        QFETCH(QString, account);
        QFETCH(bool, accepted);
        UsersFixture users;
        ZMCoreUsersDefaultGroupElement* byDefault = users.AddDefaultGroup();
        ZMCoreUserDefaultElement* chief = users.AddBlankDefaultUser(byDefault);
        chief->GetSettings()->setLogin("chief");
        chief->GetSettings()->setPassword("Ch1ef-pass");
        QVERIFY(chief->GetSettings()->Unavailable());
        ZMCoreUserStandardElement* shift = users.AddUser(users.AddGroup(), "shift", "Sh1ft-pass");
        ZMCoreBaseElement* user = chief;
        QString login = "chief";
        QString password = "Ch1ef-pass";
        if (account == "standard") {
            shift->GetSettings()->setUnavailable(true);
            user = shift;
            login = "shift";
            password = "Sh1ft-pass";
        } else if (account == "default beside another") {
            users.AddBlankDefaultUser(byDefault)->GetSettings()->setUnavailable(false);
        }
        users.Container()->SetCurrent(nullptr);

        ZMRTMLoginDialog dialog(mode, QString());
        showReady(dialog);
        enter(dialog, login, password);
        QCOMPARE(dialog.IsAccepted(), accepted);
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), accepted ? user : nullptr);
        if (accepted)
            return;
        QCOMPARE(dialog.FailedAttempts(), 1);
        QCOMPARE(m_pRecorder->criticalTexts.size(), 1);
        const QString told = m_pRecorder->criticalTexts.first();
        QVERIFY2(told.contains(QStringLiteral("\"%1\" is temporarily unavailable").arg(login)) &&
                     told.contains("Temporarily unavailable") && told.contains("2 attempts left"),
                 qPrintable(told));
        QVERIFY(m_pRecorder->systemCodes.isEmpty());
        QCOMPARE(m_pRecorder->customMessages.size(), 1);
        QVERIFY(m_pRecorder->customMessages.first().message.contains(login));
        QVERIFY(!m_pRecorder->customMessages.first().message.contains(password));

        // A wrong password for the same account is a wrong password, as for any other.
        m_pRecorder->criticalTexts.clear();
        enter(dialog, login, password + "x");
        QCOMPARE(m_pRecorder->criticalTexts, QStringList{kAttemptsLeft.arg(1)});
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
    }

    void loginMakesTheUserCurrent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("codes");
        QTest::newRow("opening a project") << 1 << QVector<int>{};
        QTest::newRow("choosing a new user") << 3 << QVector<int>{7};
    }
    void loginMakesTheUserCurrent()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, codes);
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMLoginDialog dialog(mode, QString());
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        attempt(dialog, "eng", "Tr0ub4dor");
        QVERIFY(dialog.IsAccepted());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), m_pEngineer);
        QCOMPARE(m_pRecorder->systemCodes, codes);
        for (const QString& sender : qAsConst(m_pRecorder->systemSenders))
            QCOMPARE(sender, QStringLiteral("System"));
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(m_pRecorder->criticalTexts.isEmpty());
    }

    // Two users with the same login and password: groups in list order, then users in child
    // order; the first one found becomes current.
    void firstMatchInListOrderBecomesCurrent()
    {
        UsersFixture users;
        ZMCoreUsersStandardGroupElement* first = users.AddGroup();
        users.AddUser(first, "other", "twin-pw");
        ZMCoreUserStandardElement* expected = users.AddUser(first, "twin", "twin-pw");
        users.AddUser(users.AddGroup(), "twin", "twin-pw");
        users.Container();
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::ChangeUser, QString());
        attempt(dialog, "twin", "twin-pw");
        QVERIFY(dialog.IsAccepted());
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), expected);
    }

    // Confirmation takes only the current user's login and password, never another user's.
    void confirmationTakesOnlyTheCurrentUser()
    {
        ZMUsersContainer* users = ZMUsersContainer::instance();
        users->SetCurrent(m_pOperator);
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::ConfirmCurrentUser, QString());
        attempt(dialog, "eng", "Tr0ub4dor");
        QVERIFY(!dialog.IsAccepted());
        QCOMPARE(users->GetCurrent(), m_pOperator);
        attempt(dialog, "op", "secret");
        QVERIFY(dialog.IsAccepted());
        QCOMPARE(users->GetCurrent(), m_pOperator);
        QCOMPARE(m_pRecorder->systemCodes, QVector<int>({10, 8}));

        users->SetCurrent(nullptr);
        ZMRTMLoginDialog nobody(ZMRTMLoginDialog::ConfirmCurrentUser, QString());
        attempt(nobody, "op", "secret");
        QVERIFY(!nobody.IsAccepted());
    }

    // Ending the dialog any other way than by a verified login is no success, whatever the
    // caller or a key asks for.
    void onlyAVerifiedLoginIsAccepted()
    {
        {
            ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
            dialog.accept();
            QVERIFY(!dialog.IsAccepted());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
            QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
            type(dialog, "op", "secret");
            dialog.on_pbCancel_clicked();
            QVERIFY(!dialog.IsAccepted());
            QCOMPARE(destroyed.count(), 1);
            QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), nullptr);
        }
        {
            // Escape in the modal loop.
            ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
            QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
            QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
            QCOMPARE(dialog.exec(), int(QDialog::Rejected));
            QVERIFY(!dialog.IsAccepted());
            QCOMPARE(destroyed.count(), 1);
        }
    }

    // The modal run as the main window does it: filled and clicked from inside the loop.
    void modalLoginEndsAccepted()
    {
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::OpenProject, QString());
        QTimer::singleShot(0, &dialog, [&] {
            type(dialog, "op", "secret");
            dialog.findChild<QPushButton*>(QStringLiteral("pbDone"))->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.IsAccepted());
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent(), m_pOperator);
    }

    void differentEntriesKeepTheOldPassword()
    {
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMResetPasswordDialog dialog;
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        type(dialog, "new-one", "new-onE");
        dialog.on_pbDone_clicked();
        QCOMPARE(m_pRecorder->criticalTexts,
                 QStringList{QStringLiteral("Passwords do not match, repeat the attempt")});
        QVERIFY(!dialog.IsChanged());
        QCOMPARE(destroyed.count(), 0);
        QVERIFY(m_pRecorder->systemCodes.isEmpty());
        QVERIFY(m_pOperator->GetSettings()->CheckPassword("secret"));
        QVERIFY(!m_pOperator->GetSettings()->CheckPassword("new-one"));
    }

    void equalEntriesStoreANewVerifier()
    {
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMResetPasswordDialog dialog;
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        type(dialog, "n3w pass", "n3w pass");
        dialog.on_pbDone_clicked();
        QVERIFY(dialog.IsChanged());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(destroyed.count(), 1);
        QCOMPARE(m_pRecorder->systemCodes, QVector<int>{13});
        QVERIFY(m_pOperator->GetSettings()->CheckPassword("n3w pass"));
        QVERIFY(!m_pOperator->GetSettings()->CheckPassword("secret"));
        QVERIFY(m_pEngineer->GetSettings()->CheckPassword("Tr0ub4dor"));

        // The new password is the one the login takes from now on.
        ZMRTMLoginDialog login(ZMRTMLoginDialog::ConfirmCurrentUser, QString());
        attempt(login, "op", "n3w pass");
        QVERIFY(login.IsAccepted());
    }

    // What the operator types and clicks: a new password that is empty or that the workstation's
    // rules refuse is not stored, whatever the two fields agree on; the dialog says why, stays
    // open, and the old password still logs in.
    void refusedNewPasswordsChangeNothing_data()
    {
        QTest::addColumn<int>("minimumLength");
        QTest::addColumn<bool>("complexity");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty, the shortest rules") << 4 << false << QString() << "it is empty";
        QTest::newRow("empty under rules") << 4 << false << QString() << "it is empty";
        QTest::newRow("too short") << 8 << false << "Ab1defg"
                                   << "ask for at least 8 characters";
        QTest::newRow("blanks do not count") << 8 << false << "  Ab1de  "
                                             << "ask for at least 8 characters";
        QTest::newRow("no digit") << 6 << true << "Abcdefgh"
                                  << "at least 6 characters, with a digit, an upper-case and a "
                                     "lower-case letter";
    }
    void refusedNewPasswordsChangeNothing()
    {
        QFETCH(int, minimumLength);
        QFETCH(bool, complexity);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        useRules(minimumLength, complexity);
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);

        ZMRTMResetPasswordDialog dialog;
        dialog.show();
        QSignalSpy destroyed(&dialog, &ZMRTMLoginFormDialog::onDestroy);
        for (const char* field : {"leLogin", "lePassword"})
            QTest::keyClicks(dialog.findChild<QLineEdit*>(field), typed);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pbDone")), Qt::LeftButton);

        QCOMPARE(m_pRecorder->criticalTexts.size(), 1);
        QVERIFY2(m_pRecorder->criticalTexts.first().contains(reason),
                 qPrintable(m_pRecorder->criticalTexts.first()));
        QVERIFY(m_pRecorder->criticalTexts.first().contains(QStringLiteral("in both fields")));
        QVERIFY(!dialog.IsChanged());
        QCOMPARE(destroyed.count(), 0);
        QVERIFY(m_pRecorder->systemCodes.isEmpty());
        ZMRTMLoginDialog login(ZMRTMLoginDialog::ConfirmCurrentUser, QString());
        attempt(login, "op", "secret");
        QVERIFY(login.IsAccepted());
    }

    // A password that meets the rules is taken as typed, blanks and all.
    void newPasswordMeetingTheRulesIsStoredAsTyped()
    {
        useRules(8, true);
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMResetPasswordDialog dialog;
        dialog.show();
        for (const char* field : {"leLogin", "lePassword"})
            QTest::keyClicks(dialog.findChild<QLineEdit*>(field), QStringLiteral(" Pump 42a"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pbDone")), Qt::LeftButton);
        QVERIFY(m_pRecorder->criticalTexts.isEmpty());
        QVERIFY(dialog.IsChanged());
        QCOMPARE(m_pRecorder->systemCodes, QVector<int>{13});
        QVERIFY(m_pOperator->GetSettings()->CheckPassword(" Pump 42a"));
        QVERIFY(!m_pOperator->GetSettings()->CheckPassword("Pump 42a"));
    }

    // The runtime keeps no project file, so a new password lasts until the project is closed,
    // and the old one logs in again after a restart: the operator who set it is told so, with
    // what keeps it, once it is taken and only then.
    void aNewPasswordSaysHowLongItHolds()
    {
        ZMUsersContainer::instance()->SetCurrent(m_pOperator);
        ZMRTMResetPasswordDialog dialog;
        showReady(dialog);
        enter(dialog, "Pump-42a", "Pump-42b");
        QVERIFY(m_pRecorder->informationTexts.isEmpty());
        enter(dialog, "Pump-42a", "Pump-42a");
        QVERIFY(dialog.IsChanged());
        QCOMPARE(m_pRecorder->informationTexts.size(), 1);
        const QString told = m_pRecorder->informationTexts.first();
        QVERIFY2(told.contains("until the project is closed") &&
                     told.contains("development environment") && !told.contains("Pump-42a"),
                 qPrintable(told));
    }

    void bothEntryFieldsHideWhatIsTyped()
    {
        ZMRTMResetPasswordDialog reset;
        for (const char* name : {"leLogin", "lePassword"})
            QCOMPARE(reset.findChild<QLineEdit*>(name)->echoMode(), QLineEdit::Password);
        ZMRTMLoginDialog login(ZMRTMLoginDialog::OpenProject, QString());
        QCOMPARE(login.findChild<QLineEdit*>("leLogin")->echoMode(), QLineEdit::Normal);
        QCOMPARE(login.findChild<QLineEdit*>("lePassword")->echoMode(), QLineEdit::Password);
    }

    // Neither dialog puts a typed password into the event log, a message box or the program's
    // log output, whether the attempt fails or succeeds.
    void passwordsNeverLeaveTheDialogs()
    {
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { logged.append(text); });
        {
            ZMRTMLoginDialog failing(ZMRTMLoginDialog::OpenProject, QString());
            for (int i = 0; i < ZMRTMLoginDialog::kAttempts; ++i)
                attempt(failing, "op", "wrong-guess");
            waitOut();
            ZMRTMLoginDialog passing(ZMRTMLoginDialog::ChangeUser, QString());
            attempt(passing, "op", "secret");
            ZMRTMResetPasswordDialog mismatch;
            type(mismatch, "fresh-secret", "fresh-secreT");
            mismatch.on_pbDone_clicked();
            ZMRTMResetPasswordDialog reset;
            type(reset, "fresh-secret", "fresh-secret");
            reset.on_pbDone_clicked();
        }
        qInstallMessageHandler(previous);
        const QStringList texts = m_pRecorder->AllTexts() + logged;
        for (const char* secret : {"wrong-guess", "secret", "fresh-secret", "fresh-secreT"})
            QVERIFY2(texts.filter(secret).isEmpty(), secret);
        QCOMPARE(m_pRecorder->systemCodes, QVector<int>({11, 11, 11, 9, 7, 13}));
    }

    void formShowsTheCaptionAndRetranslates()
    {
        ZMRTMLoginDialog dialog(ZMRTMLoginDialog::ChangeUser,
                                QStringLiteral("Enter the login password of the new user"));
        auto* caption = dialog.findChild<QLabel*>(QStringLiteral("laLogin"));
        QCOMPARE(caption->text(), QStringLiteral("Enter the login password of the new user"));
        QCOMPARE(dialog.windowTitle(), zm_rtm::Settings::instance()->GetProgramTitle());
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&dialog, &change);
        QCOMPARE(caption->text(), QStringLiteral("Open a session"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Opening of the session"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pbDone"))->text(),
                 QStringLiteral("Done"));
    }

    // The two dialogs keep one window rectangle: where one was left the other opens.
    void bothDialogsShareOneRectangle()
    {
        const QRect rectangle(123, 77, 260, 230);
        {
            ZMRTMLoginDialog login(ZMRTMLoginDialog::OpenProject, QString());
            login.setGeometry(rectangle);
            login.on_pbCancel_clicked();
        }
        ZMRTMResetPasswordDialog reset;
        QCOMPARE(reset.geometry(), rectangle);
        const QRect moved(40, 50, 300, 240);
        reset.setGeometry(moved);
        reset.close();
        ZMRTMLoginDialog again(ZMRTMLoginDialog::ChangeUser, QString());
        QCOMPARE(again.geometry(), moved);
    }
};

QTEST_MAIN(LoginDialogTest)
#include "tst_zm_rtm_login_dialog.moc"
