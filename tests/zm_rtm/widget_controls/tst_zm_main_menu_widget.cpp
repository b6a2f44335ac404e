// The full-screen menu strip follows the load state and the current operator within one tick of
// its update timer.

#include "zm_rtm/widget_controls/zm_main_menu_widget.h"

#include "tests/zm_rtm/zm_users_test_support.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_work_icon.h"

#include <QtTest>

#include <memory>

// The strip is not told about changes; it polls the settings and the users container on its timer.
// Tests therefore change the shared state and either wait for a tick or call the update by hand.
class MainMenuWidgetTest : public QObject
{
    Q_OBJECT

private:
    // One tick of the strip's timer and a margin for a loaded machine.
    static constexpr int kWithinATick = ZMMainMenuWidget::kUpdatePeriodMs + 300;

    std::unique_ptr<zm_test::UsersFixture> m_pUsers;
    // Owned by the users fixture, so it is valid only between init and cleanup.
    ZMCoreUserStandardElement* m_pOperator = nullptr;

    // Finds a label by its object name, and gives null if the form has no such label.
    static QLabel* label(ZMMainMenuWidget& strip, const char* name)
    {
        return strip.findChild<QLabel*>(QString::fromLatin1(name));
    }

private slots:
    // Qt Test runs this before each test slot. The project starts out loaded but not running, with
    // an operator shown as "Abc D.".
    void init()
    {
        m_pUsers = std::make_unique<zm_test::UsersFixture>();
        m_pOperator = m_pUsers->AddUser(m_pUsers->AddGroup(), "op", QString());
        m_pOperator->GetSettings()->setSurname(QStringLiteral("Abc"));
        m_pOperator->GetSettings()->setName(QStringLiteral("Def"));
        m_pUsers->Container()->SetCurrent(m_pOperator);
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
    }
    void cleanup()
    {
        m_pUsers.reset();
        // Releasing the settings keeps a running state from leaking into the next test.
        zm_rtm::Settings::releaseInstance();
    }

    void formHasItsNamedParts()
    {
        ZMMainMenuWidget strip;
        QVERIFY(strip.findChild<ZMWorkIcon*>(QStringLiteral("lbWorkIcon")));
        QVERIFY(label(strip, "lbWork"));
        QVERIFY(label(strip, "lbFIO"));
        QVERIFY(strip.IsUpdating());
        strip.KillTimer();
        QVERIFY(!strip.IsUpdating());
    }

    void followsTheLoadStateWithinATick()
    {
        ZMMainMenuWidget strip;
        strip.show();
        auto* icon = strip.findChild<ZMWorkIcon*>(QStringLiteral("lbWorkIcon"));
        QLabel* work = label(strip, "lbWork");
        QLabel* fio = label(strip, "lbFIO");
        QVERIFY(!icon->isVisible());
        QVERIFY(work->text().isEmpty());

        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        // Only this text is waited for. The checks after it run at once, so a single tick must
        // update the icon, the lamp and the name together.
        QTRY_COMPARE_WITH_TIMEOUT(work->text(), QStringLiteral("Started"), kWithinATick);
        QVERIFY(icon->isVisible());
        QVERIFY(icon->IsBlinking());
        QVERIFY(fio->isVisible());
        QCOMPARE(fio->text(), QStringLiteral("Abc D."));

        // Another name for the operator shows on the next tick.
        m_pOperator->GetSettings()->setPatronymic(QStringLiteral("Ghi"));
        QTRY_COMPARE_WITH_TIMEOUT(fio->text(), QStringLiteral("Abc D. G."), kWithinATick);

        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(!icon->isVisible(), kWithinATick);
        QVERIFY(!icon->IsBlinking());
        QVERIFY(work->text().isEmpty());
        QVERIFY(!fio->isVisible());
        QVERIFY(fio->text().isEmpty());
    }

    // The tick repeats while running; the lamp keeps blinking instead of starting over.
    void runningTicksDoNotRestartTheLamp()
    {
        ZMMainMenuWidget strip;
        auto* icon = strip.findChild<ZMWorkIcon*>(QStringLiteral("lbWorkIcon"));
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        // The ticks are called directly and no event loop runs between them, so the real timers
        // cannot interfere. The first one starts the lamp and the icon's own tick moves it to the
        // green phase; a restart by the second strip tick would lose that phase.
        strip.OnUpdateTimer();
        icon->OnUpdateTimer();
        QVERIFY(icon->NextIsGreen());
        strip.OnUpdateTimer();
        QVERIFY(icon->NextIsGreen());
    }
};

QTEST_MAIN(MainMenuWidgetTest)
#include "tst_zm_main_menu_widget.moc"
