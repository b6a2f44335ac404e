// The runtime half of the manual's chapter "Users, groups and screen rights", in the runtime's
// real main window: the project the development environment's half exported
// (tst_e2e_users_rights_ide) opens with the new user's login; the user may start it, and the
// status bar names the user; while it runs, Stop and Debug stay grey, since the group has neither
// right, and the start screen is one the user may operate. Actions > Change user, answered first
// with the user's own login and then with the administrator's, gives the controls to the
// administrator, who may stop it.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/e2e/zm_e2e_users_rights.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

namespace names = zm_e2e::users_rights;

QString runtimeFile()
{
    return QStringLiteral(ZM_E2E_DIR "/") + names::kRuntimeFile;
}

} // namespace

class UsersRightsRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    QAction* action(const char* name) const
    {
        return m_pWindow->findChild<QAction*>(QLatin1String(name));
    }

    // The status bar's label that shows text, or null.
    QLabel* statusLabel(const QString& text) const
    {
        for (QLabel* label : m_pWindow->statusBar()->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(runtimeFile()),
                 "the development environment's half has not exported the project");
        openWindow(1300, 950);
    }

    void cleanupTestCase() { closeWindow(); }

    void theUserOfTheGroupLogsInAndStartsTheProject()
    {
        zm_e2e::LoginAnswers login(
            {{QLatin1String(names::kLogin), QLatin1String(names::kPassword)}});
        m_pWindow->DoProjectOpen(runtimeFile());
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(login.left(), 0);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QAction* startStop = action("actionStart_Stop");
        QVERIFY(startStop);
        m_pWindow->OnUpdateTimer();
        QVERIFY(startStop->isEnabled());
        QCOMPARE(startStop->text(), QString("Start"));
        startStop->trigger();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        m_pWindow->OnUpdateTimer();
        QVERIFY(statusLabel(QStringLiteral("Smith A.")));
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_users_01_operator.png"));
    }

    // The group has neither "Stop RTM" nor "Debug": both entries are grey and the project goes
    // on; the start screen is in its "Access to screens".
    void stopAndDebugAreRefusedAndTheStartScreenMayBeOperated()
    {
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        m_pWindow->OnUpdateTimer();
        QAction* startStop = action("actionStart_Stop");
        QCOMPARE(startStop->text(), QString("Stop"));
        QVERIFY(!startStop->isEnabled());
        QVERIFY(!action("actionDebug")->isEnabled());
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        const ChildElements_sp_t& screens = *m_pWindow->Core()->GetScreens();
        QVERIFY(!screens.isEmpty());
        for (const auto& screen : screens) {
            QCOMPARE(ZMUsersContainer::instance()->GetOperateScreenRoot(screen->GetID()),
                     screen->GetName() == QLatin1String("Start screen"));
        }
    }

    // Actions > Change user: the current user's login first, then the administrator's, who
    // may stop the project.
    void changeUserToTheAdministratorWhoMayStopIt()
    {
        zm_e2e::LoginAnswers logins(
            {{QLatin1String(names::kLogin), QLatin1String(names::kPassword)},
             {QStringLiteral("admin"), QLatin1String(names::kAdministratorPassword)}});
        QAction* change = action("actionChange_user");
        QVERIFY(change && change->isEnabled());
        change->trigger();
        QCOMPARE(logins.left(), 0);
        m_pWindow->OnUpdateTimer();
        QAction* startStop = action("actionStart_Stop");
        QVERIFY(startStop->isEnabled());
        QVERIFY(action("actionDebug")->isEnabled());
        startStop->trigger();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(UsersRightsRtmTest)
#include "tst_e2e_users_rights_rtm.moc"
