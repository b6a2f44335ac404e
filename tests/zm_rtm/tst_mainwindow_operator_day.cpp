// An operator's working day at the runtime's real main window, drawn from a seed, on the project
// of zm_operator_day_project.h: a libmodbus device of the test's own feeds the level, which the
// start screen shows as a text, on a slider, on a gauge and in a trend beside the event log.
//
// Steps drawn from the seed log in and out (right and wrong passwords, the login wait, stepped
// through the throttle's clock), change the password, switch screens, operate the switch and the
// setpoint button with and without the right, put the level register under manual control in the
// debug window and back, work the event log with the mouse (filter to one category, save the
// rows as CSV and compare the file with the table, scroll, reset), acknowledge a record with a
// right press with and without the right "Receipt", scroll the trend back and forth, go full
// screen and back, stop and start with and without the right, while the device goes away and
// comes back. The day ends with the event log, an acknowledgement, the trend and a Stop on the
// running start screen (where the user of the day's end may start it), whatever the seed drew.
// After every step: no dialog is left open and the window answers; the level's text, the slider and
// the gauge are never drawn as current while the device is gone, and show the device's level once
// it is back; after Stop they show the look with their last level (or none), never a made-up 0; a
// refused change is told and stores nothing; every value written to the device was the setpoint
// entered, the pump's state, or a level the device served (or the one sent by hand); the notices on
// the status bar or the strip are those of the faults present; the event log grows by a bounded
// number of records; the debug window is open only for a user with the right while the project
// runs; a stopped project has no worker and no driver notice, a started one cycles and shows a
// screen.
//
// ZM_SOAK_SEED runs one seed alone and ZM_SOAK_STEPS sets the steps of each seed's day: a failure
// names its seed and step, and ZM_SOAK_SEED=<seed> ZM_SOAK_STEPS=<steps> replays it. The device
// and the driver run in real time, so every wait is for a condition.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_protocol_filter.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/zm_operator_day_project.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_process_holdings.h"
#include "tests/zm_widget_census.h"
#include "tests/zm_soak_day.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_time_factor.h"
#include "tests/zm_rtm/zm_file_chooser_answer.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"
#include "zm_rtm/debug_window/zm_rtm_debug_dialog.h"
#include "zm_rtm/debug_window/zm_rtm_debug_models.h"
#include "zm_rtm/debug_window/zm_rtm_debug_tabs.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/dialogs/zm_pass_value_dialog.h"
#include "zm_rtm/dialogs/zm_rtm_login_throttle.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widget_controls/zm_rtm_debug_value_control.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_operator_strip.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace {

using namespace operator_day;

constexpr int kDefaultSteps = 24;
const quint32 kSeeds[] = {20261230u, 13u, 31u};
// A step's wait, far beyond what it takes on a machine loaded three times over; the device's
// return waits for the driver's own pause and the trouble's hold of five seconds too.
const int kBoundMs = zm_test::Scaled(20000);
const int kReturnBoundMs = zm_test::Scaled(40000);
// What one step may add to the event log: a login's records, a start's or stop's, the loss or
// return of both connections and of each value read, a command and its refusal.
constexpr int kRecordsPerStep = 16;
// The long day of the same work: its rounds after warm-up, its event log's bound (which the
// warm-up fills: a full log of the default 10,000 records holds megabytes) and how much its heap
// in use may grow. A round leaves Qt a few kB of its own (hashes filled while the screens'
// embedded widgets paint, some 3 kB a round here); a window, a model or its connections left
// behind by each round is more than the bound allows over the day.
constexpr int kLongDayRounds = 60;
constexpr unsigned kLongDayRecords = 40;
constexpr long long kLongDayHeapSlack = 256 * 1024;
constexpr long long kLongDayHeapPerRound = 8 * 1024;

} // namespace

class OperatorDayTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    using Step = void (OperatorDayTest::*)();
    struct Kind
    {
        const char* name;
        Step step;
        int weight;
    };

    // --- What the day knows of the world.
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    const int m_iPort = zm_test::FreeLoopbackPort();
    QString m_sProject;
    QRandomGenerator m_Random;
    std::unique_ptr<Hands> m_pHands;
    // The login throttle's clock, which the day steps past a login wait.
    qint64 m_iClock = 1'900'000'000'000;
    // The logged-in user and the passwords as they stand now.
    QString m_sUser;
    QMap<QString, QString> m_Passwords;
    int m_iLevel = 40;
    std::set<int> m_Levels;        // every level the device held, and the one sent by hand
    std::set<int> m_Setpoints{0};  // every setpoint entered with the right
    int m_iStepRecords = 0;        // the event log's newest serial before the step
    bool m_bLevelSeenDead = false; // the text was drawn as not current in this outage
    int m_iSaves = 0;              // the event log's files saved today

    // --- Looking.

    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    bool running() const { return state() == zm_rtm::ProjectRunning; }
    const Account& account(const QString& login) const
    {
        return login == DayProject::boss().login ? DayProject::boss() : DayProject::guest();
    }
    bool mayAll() const { return account(m_sUser).mayAll; }
    ZMCoreBaseElement* element(const char* name) const
    {
        return zm_test::CoreElementNamed(m_pWindow->Core(), QLatin1String(name));
    }
    ZMCoreScreenElement* currentScreen() const
    {
        return m_pWindow->MainWidget() ? m_pWindow->MainWidget()->CurrentScreen() : nullptr;
    }
    QString currentScreenName() const
    {
        ZMCoreScreenElement* screen = currentScreen();
        return screen ? screen->GetName() : QString();
    }
    // The element of that name on the current screen.
    ZMScreenBaseGraphicsItemElement* shown(const char* name) const
    {
        ZMCoreScreenElement* screen = currentScreen();
        if (!screen)
            return nullptr;
        for (const auto& child : std::as_const(*screen).GetChildren()) {
            if (child->GetName() == QLatin1String(name))
                return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        }
        return nullptr;
    }
    ZMScreenBaseGraphicsRectItem* levelItem() const
    {
        ZMScreenBaseGraphicsItemElement* text = shown("LevelText");
        return text ? dynamic_cast<ZMScreenBaseGraphicsRectItem*>(text->GetGraphicsItem())
                    : nullptr;
    }
    QString operatorMessage() const
    {
        if (m_pWindow->statusBar()->isVisible()) {
            auto* label =
                m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
            return label && label->isVisible() ? label->text() : QString();
        }
        const ZMOperatorStrip* strip = m_pWindow->OperatorStrip();
        return strip->isVisible() ? strip->text() : QString();
    }
    // The driver notices shown where the operator looks now.
    QStringList shownNotices() const
    {
        QString text;
        if (m_pWindow->statusBar()->isVisible()) {
            auto* label = m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("healthLabel"));
            text = label && label->isVisible() ? label->text() : QString();
        } else if (m_pWindow->OperatorStrip()->isVisible()) {
            text = m_pWindow->OperatorStrip()->text();
        }
        QStringList notices;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\n;]"))))
            if (line.contains(QLatin1String("PLC, connection")))
                notices << line.trimmed();
        return notices;
    }
    qint64 newestSerial() const
    {
        if (!ZMProtocolSystem::isInstance())
            return -1;
        Zm::int64_t serial = -1;
        ZMProtocolSystem::instance()->ReturnLastMessageItem(serial);
        return serial;
    }
    QAction* action(const char* name) const
    {
        return m_pWindow->findChild<QAction*>(QLatin1String(name));
    }
    // The writes the device received since the last look, by register.
    QMap<int, QList<int>> takeWrites()
    {
        QMap<int, QList<int>> writes;
        if (!m_pDevice)
            return writes;
        for (const ZMModbusTestSlave::Request& request : m_pDevice->requests()) {
            if (request.function != 6 && request.function != 16)
                continue;
            for (std::size_t i = 0; i < request.values.size(); ++i)
                writes[request.address + int(i)] << request.values[i];
        }
        m_pDevice->clearRequests();
        return writes;
    }

    // --- The operator's hands on the window.

    // A press and release at the centre of the named item of the current screen, as a hand
    // presses what it sees.
    void press(const char* name)
    {
        ZMScreenBaseGraphicsItemElement* item = shown(name);
        QVERIFY2(item, name);
        ZMScreenEditorScreenWidget* widget = m_pWindow->MainWidget()->GetScreen(currentScreen());
        QVERIFY(widget);
        QGraphicsView* view = widget->getView();
        const QPoint at = view->mapFromScene(QPointF(item->GetLeft() + item->GetWidth() / 2,
                                                     item->GetTop() + item->GetHeight() / 2));
        QVERIFY2(
            QTest::qWaitFor([view, at] { return view->isVisible() && view->itemAt(at); }, kBoundMs),
            name);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void waitForHands()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_pHands->done() && !QApplication::activeModalWidget(), kBoundMs);
    }
    bool cycling() const
    {
        const ZMMainThread* thread = m_pWindow->MainThread();
        const int stage = thread ? thread->Stage() : ZMStageInit;
        return stage >= ZMStageDriversRead && stage <= ZMStageStatistics;
    }
    void refreshMenus() { m_pWindow->OnUpdateTimer(); }

    // --- The steps.

    // Actions > Change user: the current user confirmed, then the other user with the right
    // password (or, while the login wait lasts, refused without a check).
    void changeUser()
    {
        const QString other = m_sUser == DayProject::boss().login ? DayProject::guest().login
                                                                  : DayProject::boss().login;
        if (!changeUserOffered())
            return;
        const bool waiting = ZMLoginThrottle::instance().RemainingWaitMs() > 0;
        m_pBoxes->Clear();
        m_pHands->login(m_sUser, m_Passwords[m_sUser]);
        if (waiting)
            m_pHands->login(QString(), QString()); // told to wait, the operator gives up
        else
            m_pHands->login(other, m_Passwords[other]);
        action("actionChange_user")->trigger();
        waitForHands();
        if (waiting) {
            QVERIFY2(m_pBoxes->Texts().join('|').contains(QLatin1String("wait")),
                     qPrintable(m_pBoxes->Texts().join('|')));
            return;
        }
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_sUser = other;
    }

    // The other user tried with wrong passwords, one to three times, then given up.
    void wrongPassword()
    {
        const QString other = m_sUser == DayProject::boss().login ? DayProject::guest().login
                                                                  : DayProject::boss().login;
        if (!changeUserOffered())
            return;
        const bool waiting = ZMLoginThrottle::instance().RemainingWaitMs() > 0;
        const int tries = 1 + int(m_Random.bounded(3u));
        m_pBoxes->Clear();
        m_pHands->login(m_sUser, m_Passwords[m_sUser]);
        if (!waiting) {
            for (int i = 0; i < tries; ++i)
                m_pHands->login(other, QStringLiteral("wrong-%1").arg(i));
        }
        // The dialog stays for another attempt until three failed: then the operator gives up.
        if (waiting || tries < 3)
            m_pHands->login(QString(), QString());
        const int before = ZMLoginThrottle::instance().Failures();
        action("actionChange_user")->trigger();
        waitForHands();
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), m_sUser);
        if (waiting) {
            QCOMPARE(ZMLoginThrottle::instance().Failures(), before);
            return;
        }
        // The confirmation of the current user ended the row of failures.
        QCOMPARE(ZMLoginThrottle::instance().Failures(), tries);
        QCOMPARE(m_pBoxes->Boxes().size(), tries);
    }

    // Actions > Change user is offered while the project runs.
    bool changeUserOffered()
    {
        refreshMenus();
        const bool offered = action("actionChange_user")->isEnabled();
        [&] { QCOMPARE(offered, running()); }();
        return offered && !QTest::currentTestFailed();
    }

    // File > Close on a stopped project and the project opened again, with the login of one of
    // the users (after the login wait, if one lasts): the only way to another user while it is
    // stopped. The passwords changed in the run are the project's again.
    void reopen()
    {
        if (state() != zm_rtm::ProjectLoaded)
            return;
        action("actionClose")->trigger();
        QCOMPARE(state(), zm_rtm::NoProject);
        waitOutTheLoginWait();
        for (const Account* a : {&DayProject::boss(), &DayProject::guest()})
            m_Passwords[a->login] = a->password;
        m_sUser = m_Random.bounded(2u) ? DayProject::boss().login : DayProject::guest().login;
        m_pHands->login(m_sUser, m_Passwords[m_sUser]);
        m_pWindow->DoProjectOpen(m_sProject);
        waitForHands();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
    }

    // The login wait passes on the throttle's clock.
    void waitOutTheLoginWait()
    {
        m_iClock += ZMLoginThrottle::kLongestWaitMs;
        QCOMPARE(ZMLoginThrottle::instance().RemainingWaitMs(), 0);
    }

    // Actions > Change Password, where the user has the right: the current password, then the
    // new one twice.
    void changePassword()
    {
        refreshMenus();
        QAction* change = action("actionChange_Password");
        QCOMPARE(change->isEnabled(), running() && mayAll());
        if (!change->isEnabled() || ZMLoginThrottle::instance().RemainingWaitMs() > 0)
            return;
        const QString renewed = m_sUser + QStringLiteral("-%1").arg(m_Random.bounded(1000u));
        m_pHands->login(m_sUser, m_Passwords[m_sUser]);
        m_pHands->login(renewed, renewed);
        change->trigger();
        waitForHands();
        m_Passwords[m_sUser] = renewed;
        QVERIFY(ZMUsersContainer::instance()->FindUser(m_sUser, renewed));
    }

    // A stopped project started where the user may, and the start screen shown.
    void backToTheStartScreen()
    {
        if (!running() && mayAll() && state() == zm_rtm::ProjectLoaded)
            startStop();
        if (running() && currentScreenName() != QLatin1String("Main"))
            switchScreen();
    }
    void stopAtTheEnd()
    {
        if (running())
            startStop();
    }

    void switchScreen()
    {
        if (!running())
            return;
        const bool onMain = currentScreenName() == QLatin1String("Main");
        press(onMain ? "ToSecond" : "ToMain");
        QTRY_COMPARE_WITH_TIMEOUT(currentScreenName(), QLatin1String(onMain ? "Second" : "Main"),
                                  kBoundMs);
    }

    // The pump's switch clicked once it shows the pump's state, as a hand clicks what it sees:
    // stored and shown with the right, refused and told without it.
    void operateSwitch()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        const auto drawnDown = [this]() -> int {
            ZMScreenBaseGraphicsItemElement* item = shown("PumpSwitch");
            auto* sw =
                item ? dynamic_cast<ZMSwitch1GraphicsItem*>(item->GetGraphicsItem()) : nullptr;
            return sw ? int(sw->IsDown()) : -1;
        };
        const double before = zm_test::NumberOf(element("Pump"));
        QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(before != 0), kBoundMs);
        m_pWindow->TellOperator(QString());
        press("PumpSwitch");
        if (mayAll()) {
            const double after = before == 0 ? 1.0 : 0.0;
            QTRY_COMPARE_WITH_TIMEOUT(zm_test::NumberOf(element("Pump")), after, kBoundMs);
            QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(after), kBoundMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("refused")), kBoundMs);
        QVERIFY2(operatorMessage().contains(QLatin1String("\"Pump\"")),
                 qPrintable(operatorMessage()));
        QCOMPARE(zm_test::NumberOf(element("Pump")), before);
        // The switch goes back to what the pump's variable says.
        QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(before != 0), kBoundMs);
    }

    // The setpoint button: the number asked for and stored with the right; refused without it,
    // no number asked.
    void enterSetpoint()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        const double before = zm_test::NumberOf(element("Setpoint"));
        m_pWindow->TellOperator(QString());
        const int entered = 1 + int(m_Random.bounded(500u));
        if (mayAll())
            m_pHands->number(entered);
        press("SetpointButton");
        if (mayAll()) {
            waitForHands();
            m_Setpoints.insert(entered);
            QTRY_COMPARE_WITH_TIMEOUT(zm_test::NumberOf(element("Setpoint")), double(entered),
                                      kBoundMs);
            QTRY_COMPARE_WITH_TIMEOUT(
                m_pDevice ? int(m_pDevice->holding(kSetpointAddress)) : entered, entered, kBoundMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("refused")), kBoundMs);
        QVERIFY2(operatorMessage().contains(QLatin1String("\"Setpoint\"")),
                 qPrintable(operatorMessage()));
        QCOMPARE(zm_test::NumberOf(element("Setpoint")), before);
    }

    // View > Debug where it is offered: the debug window opened, or closed when it is open.
    void debugWindow()
    {
        refreshMenus();
        QAction* debug = action("actionDebug");
        QCOMPARE(debug->isEnabled(), running() && mayAll());
        if (debugDialog()) {
            debug->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!debugOpen(), kBoundMs);
            QVERIFY(!levelRegister()->ManualControl());
            m_bLevelSeenDead = false;
            return;
        }
        if (!debug->isEnabled())
            return;
        debug->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(debugDialog() && debugDialog()->isVisible(), kBoundMs);
    }

    // In the open debug window, the level register put under manual control with a level of
    // the operator's, or given back to the device.
    void manualControl()
    {
        ZMRTMDebugDialog* dialog = debugDialog();
        if (!dialog || !running())
            return;
        dialog->tabWidget()->setCurrentIndex(0);
        QTreeView* tree = dialog->driversTab()->treeView();
        const QModelIndex row = rowNamed(tree->model(), QStringLiteral("Level register"));
        QVERIFY(row.isValid());
        tree->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
        tree->setCurrentIndex(row);
        auto* manual = dialog->findChild<QToolButton*>(QStringLiteral("tbManualControl"));
        QTRY_VERIFY_WITH_TIMEOUT(manual->isEnabled(), kBoundMs);
        const bool wasManual = levelRegister()->ManualControl();
        manual->click();
        QCOMPARE(levelRegister()->ManualControl(), !wasManual);
        // The next read tells again what the device gives, or that it gives nothing.
        m_bLevelSeenDead = false;
        if (wasManual)
            return;
        auto* value = dialog->findChild<ZMRTMDebugValueControl*>();
        QLineEdit* editor =
            value->uintEditor()->isVisible() ? value->uintEditor() : value->doubleEditor();
        editor->setText(QString::number(kManualLevel));
        dialog->findChild<QToolButton*>(QStringLiteral("tbSend"))->click();
        m_Levels.insert(kManualLevel);
    }

    ZMRTMDebugDialog* debugDialog() const
    {
        if (!debugOpen())
            return nullptr;
        ZMRTMDebugDialog* dialog = m_pWindow->findChild<ZMRTMDebugDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    static bool debugOpen()
    {
        return ZMRTMDebugContainer::isInstance() && ZMRTMDebugContainer::instance()->IsWindowOpen();
    }
    ZMCoreManualControl* levelRegister() const
    {
        ZMCoreBaseElement* found = element("Level register");
        ZMCoreManualControl* manual = found ? found->AsManualControl() : nullptr;
        [&] { QVERIFY(manual); }();
        return manual;
    }

    QModelIndex rowNamed(QAbstractItemModel* model, const QString& name,
                         const QModelIndex& parent = QModelIndex())
    {
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            if (index.data().toString() == name)
                return index;
            const QModelIndex found = rowNamed(model, name, index);
            if (found.isValid())
                return found;
        }
        return {};
    }

    // The event log on the start screen worked with the mouse: "Filter" opens the dialog, whose
    // category rule (one of the categories it offers, picked with the keys) leaves that
    // category's rows; "Save"
    // writes the rows the table shows; "Go to Up" and "Go to Down" scroll; "Reset" shows every
    // row again.
    void lookAtTheEventLog()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        ZMGraphicsProtocolWidget* log = eventLog();
        QVERIFY(log);
        const QString name = QLatin1String(zm_demo::kEventLogItem);
        bringIntoView(name);
        const zm_test::ScreenHands hands = this->hands();
        hands.click(hands.onView(name, log->button("tbFilter")));
        ZMProtocolFilter* dialog = log->filterDialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kBoundMs);
        auto* rule = dialog->findChild<QGroupBox*>(QStringLiteral("gbCategory"));
        if (!rule->isChecked())
            QTest::keyClick(rule, Qt::Key_Space);
        // One of the categories the dialog offers, picked with the keys.
        auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cbCategories"));
        QVERIFY(categories->count() > 0);
        const int pick = int(m_Random.bounded(quint32(categories->count())));
        QTest::keyClick(categories, Qt::Key_Home);
        for (int i = 0; i < pick; ++i)
            QTest::keyClick(categories, Qt::Key_Down);
        QCOMPARE(categories->currentIndex(), pick);
        const QString category = categories->currentData().toString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbApply")),
                          Qt::LeftButton);
        const QAbstractItemModel* shownRows = log->currentModel();
        for (int r = 0; r < shownRows->rowCount(); ++r)
            QCOMPARE(shownRows->index(r, ZMGraphicsProtocolWidgetModel::kCategoryColumn)
                         .data()
                         .toString(),
                     category);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbOK")), Qt::LeftButton);

        // A new file each time: the dialog would ask before it replaces one.
        const QString file = m_pDir->filePath(QStringLiteral("log-%1.csv").arg(++m_iSaves));
        // The rows go on coming while the file is written and while the saving window waits
        // for "Ok", and a full log lets its oldest go meanwhile: the file holds, each once and
        // as the table shows them, the rows from those shown when the file was chosen (but for
        // the oldest gone since) up to some that came after.
        QStringList shownWhenChosen;
        zm_test::ModalAnswer save([&file, &shownWhenChosen, log](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            if (!chooser)
                return false;
            shownWhenChosen = zm_test::ScreenHands::tableLines(*log->currentModel());
            zm_test::ChooseInFileDialog(*chooser, file);
            return true;
        });
        zm_test::ModalAnswer saved(zm_test::PressOkOfTheSavingWindow);
        hands.click(hands.onView(name, log->button("tbSave")));
        QVERIFY(save.answered());
        QVERIFY(saved.answered());
        const QStringList written = zm_test::ScreenHands::fileLines(file);
        const QStringList shownNow = zm_test::ScreenHands::tableLines(*log->currentModel());
        // The rows shown from the choice to now: those then, and those of now past the longest
        // run that ends them.
        int kept = int(std::min(shownWhenChosen.size(), shownNow.size()));
        while (kept > 0 &&
               shownWhenChosen.mid(shownWhenChosen.size() - kept) != shownNow.mid(0, kept))
            --kept;
        const QStringList seen = shownWhenChosen + shownNow.mid(kept);
        const int gone = int(shownWhenChosen.size()) - kept;
        bool holds = false;
        for (int from = 0; from <= gone && !holds; ++from)
            holds = from + written.size() >= shownWhenChosen.size() &&
                    seen.mid(from, written.size()) == written;
        QVERIFY2(holds,
                 qPrintable(QStringLiteral("%1 rows written, %2 shown when chosen, %3 now:\n")
                                .arg(written.size())
                                .arg(shownWhenChosen.size())
                                .arg(shownNow.size()) +
                            written.join(QLatin1Char('\n'))));

        QScrollBar* scroll = log->tableView()->verticalScrollBar();
        hands.click(hands.onView(name, log->button("tbDown")));
        QCOMPARE(scroll->value(), scroll->maximum());
        hands.click(hands.onView(name, log->button("tbUp")));
        QCOMPARE(scroll->value(), 0);

        hands.click(hands.onView(name, log->button("tbFilter")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kBoundMs);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbReset")),
                          Qt::LeftButton);
        QCOMPARE(log->currentModel()->rowCount(), log->getModel()->rowCount());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pbCancel")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), kBoundMs);
    }

    // A right press on a record not yet acknowledged: with the right "Receipt" it is
    // acknowledged with the time and the user's name; without it the operator is told which
    // right is missing and the record stays as it was.
    void acknowledgeARecord()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        ZMGraphicsProtocolWidget* log = eventLog();
        QVERIFY(log);
        const QString name = QLatin1String(zm_demo::kEventLogItem);
        bringIntoView(name);
        const QAbstractItemModel* rows = log->tableView()->model();
        QList<int> open;
        for (int r = 0; r < rows->rowCount(); ++r)
            if (confirmationOf(*rows, r).isEmpty())
                open << r;
        if (open.isEmpty())
            return;
        const int row = open.at(int(m_Random.bounded(quint32(open.size()))));
        // The row's time and text name its record wherever later rows put it.
        const QString record =
            rows->index(row, 0).data().toString() + QLatin1Char('|') +
            rows->index(row, zm_test::ScreenHands::kMessageColumn).data().toString();
        m_pWindow->TellOperator(QString());
        QVERIFY2(hands().rightPressRow(name, row), qPrintable(record));
        const auto confirmation = [&] {
            const QAbstractItemModel* now = log->tableView()->model();
            for (int r = 0; r < now->rowCount(); ++r)
                if (now->index(r, 0).data().toString() + QLatin1Char('|') +
                        now->index(r, zm_test::ScreenHands::kMessageColumn).data().toString() ==
                    record)
                    return confirmationOf(*now, r);
            return QStringLiteral("(the record is gone)");
        };
        if (mayAll()) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                confirmation().endsWith(QLatin1Char(' ') + m_sUser + QStringLiteral(" O.")),
                qPrintable(record + QStringLiteral(": ") + confirmation()), kBoundMs);
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("\"Receipt\"")),
                                  qPrintable(operatorMessage()), kBoundMs);
        QVERIFY2(confirmation().isEmpty(),
                 qPrintable(record + QStringLiteral(": ") + confirmation()));
    }
    static QString confirmationOf(const QAbstractItemModel& rows, int row)
    {
        return rows.index(row, ZMGraphicsProtocolWidgetModel::kConfirmationColumn)
            .data()
            .toString();
    }

    // The trend's "Page back" stops following and shows the window before; "By the end"
    // follows the newest points again.
    void scrollTheTrend()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        ZMGraphicsChartWidget* chart = hands().trend(QLatin1String(kTrend));
        QVERIFY(chart);
        bringIntoView(QLatin1String(kTrend));
        const auto button = [chart](const char* name) {
            return chart->findChild<QToolButton*>(QLatin1String(name));
        };
        const zm_test::ScreenHands hands = this->hands();
        const qint64 end = chart->Window().End();
        hands.click(hands.onView(QLatin1String(kTrend), button("tbBackPage")));
        QVERIFY(!chart->Window().Following());
        QVERIFY(chart->Window().End() <= end - chart->Window().Range() / 2);
        hands.click(hands.onView(QLatin1String(kTrend), button("tbByEnd")));
        QVERIFY(chart->Window().Following());
    }

    ZMGraphicsProtocolWidget* eventLog() const
    {
        return hands().eventLog(QLatin1String(zm_demo::kEventLogItem));
    }
    zm_test::ScreenHands hands() const { return zm_test::ScreenHands(m_pWindow.get()); }
    // The view scrolled, as the operator scrolls it, so the named item is in sight.
    void bringIntoView(const QString& name) const
    {
        ZMScreenBaseGraphicsItemElement* item = hands().element(name);
        QGraphicsView* view = hands().view();
        QVERIFY(item && view);
        view->ensureVisible(
            QRectF(item->GetLeft(), item->GetTop(), item->GetWidth(), item->GetHeight()), 0, 0);
    }

    void fullScreen()
    {
        const bool was = m_pWindow->statusBar()->isVisible();
        action("actionFull_Screen")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_pWindow->statusBar()->isVisible(), !was, kBoundMs);
    }

    // File > Start/Stop where it is offered; where it is greyed, the command all the same (as a
    // screen's command or "/run" would give it), which must change nothing.
    void startStop()
    {
        refreshMenus();
        const bool wasRunning = running();
        QAction* startStop = action("actionStart_Stop");
        QCOMPARE(startStop->isEnabled(), mayAll());
        if (startStop->isEnabled())
            startStop->trigger();
        else
            m_pWindow->DoStartStop();
        QCOMPARE(running(), mayAll() ? !wasRunning : wasRunning);
        m_bLevelSeenDead = false;
        if (mayAll() && wasRunning)
            checkStoppedLook();
        if (mayAll())
            return;
        // The greyed command names the right it needs; a stopped project says why it waits.
        QVERIFY2(startStop->toolTip().startsWith(QLatin1String("Needs the right")),
                 qPrintable(startStop->toolTip()));
        refreshMenus();
        auto* reason =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("startReasonLabel"));
        if (!wasRunning && m_pWindow->statusBar()->isVisible())
            QVERIFY(reason && reason->isVisible() &&
                    reason->text().startsWith(QLatin1String("Start is disabled")));
    }

    // The device switched off (listener and connections closed) or on again with a new level.
    void deviceAwayOrBack()
    {
        if (m_pDevice) {
            takeWrites();
            m_pDevice.reset();
            return;
        }
        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_iPort);
        newLevel();
    }

    // The device's level moves on.
    void levelMoves()
    {
        if (m_pDevice)
            newLevel();
    }

    void newLevel()
    {
        m_iLevel = 40 + int(m_Random.bounded(60u));
        m_Levels.insert(m_iLevel);
        m_pDevice->setHolding(kLevelAddress, quint16(m_iLevel));
    }

    // --- What holds after every step.

    void checkAfterStep()
    {
        QVERIFY2(!QApplication::activeModalWidget(), "a dialog stayed open");
        QCOMPARE(m_pHands->unexpected(), 0);
        bool answered = false;
        QTimer::singleShot(0, this, [&answered] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kBoundMs);
        QCOMPARE(ZMUsersContainer::instance()->GetCurrent()->GetName(), m_sUser);

        checkRunState();
        checkLevelLook();
        checkInstrumentsLook();
        checkNotices();
        checkWrites();
        const qint64 serial = newestSerial();
        QVERIFY2(serial - m_iStepRecords <= kRecordsPerStep,
                 qPrintable(QStringLiteral("%1 records in one step").arg(serial - m_iStepRecords)));
    }

    void checkRunState()
    {
        QCOMPARE(bool(m_pWindow->MainThread()), running());
        // Only a user with the right works in the debug window, and only while the project runs.
        QVERIFY2(!debugOpen() || (running() && mayAll()),
                 qPrintable(QStringLiteral("the debug window is open for %1").arg(m_sUser)));
        if (!running()) {
            QVERIFY(state() == zm_rtm::ProjectLoaded);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(cycling(), kBoundMs);
        QVERIFY(currentScreen());
    }

    // What the slider and the gauge show of the level (the slider's number, the gauge's needle):
    // marked as not current once the level's text is, while the device is gone; the device's
    // level, current, once it is back.
    void checkInstrumentsLook()
    {
        if (!running() || currentScreenName() != QLatin1String("Main") ||
            levelRegister()->ManualControl())
            return;
        for (const char* name : {kLevelSlider, kLevelGauge}) {
            if (!m_pDevice) {
                if (m_bLevelSeenDead)
                    QTRY_VERIFY2_WITH_TIMEOUT(lookOf(name).unreliable, name, kBoundMs);
                continue;
            }
            QTRY_VERIFY2_WITH_TIMEOUT(!lookOf(name).unreliable && shownNumber(name) == m_iLevel,
                                      qPrintable(QStringLiteral("%1 shows %2, the device %3")
                                                     .arg(QLatin1String(name))
                                                     .arg(shownNumber(name))
                                                     .arg(m_iLevel)),
                                      kReturnBoundMs);
        }
    }

    // After Stop every value the screen shows is not current: drawn with the look, as its last
    // value or as none, never a made-up 0.
    void checkStoppedLook()
    {
        QStringList names{QStringLiteral("LevelText")};
        if (currentScreenName() == QLatin1String("Main"))
            names << QLatin1String(kLevelSlider) << QLatin1String(kLevelGauge);
        for (const QString& name : std::as_const(names)) {
            const QByteArray label = name.toUtf8();
            QTRY_VERIFY2_WITH_TIMEOUT(lookOf(label.constData()).unreliable, label.constData(),
                                      kBoundMs);
            if (lookOf(label.constData()).neverDelivered)
                continue; // "---"
            const double last = shownNumber(label.constData());
            QVERIFY2(heldLevels(label.constData()).count(int(last)),
                     qPrintable(QStringLiteral("%1 shows %2 after Stop, a level the device never "
                                               "held")
                                    .arg(name)
                                    .arg(last)));
        }
    }

    ZMValueTrust lookOf(const char* name) const { return zm_test::LookOf(shown(name)); }
    double shownNumber(const char* name) const { return zm_test::ShownNumber(shown(name)); }
    std::set<int> heldLevels(const char* name) const { return HeldLevels(shown(name), m_Levels); }

    // The level's text: never drawn as current while the device is gone; the device's level,
    // current, once it is back.
    void checkLevelLook()
    {
        if (!running())
            return;
        ZMScreenBaseGraphicsRectItem* text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = levelItem()) != nullptr, kBoundMs);
        if (levelRegister()->ManualControl()) {
            const auto shownByHand = [this] {
                ZMScreenBaseGraphicsRectItem* item = levelItem();
                return item && !item->ShownValueTrust().unreliable &&
                       zm_test::NumberOf(element("Level")) == kManualLevel;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(shownByHand(), "the level sent by hand is not shown",
                                      kBoundMs);
            return;
        }
        if (!m_pDevice) {
            if (m_bLevelSeenDead) {
                QVERIFY2(text->ShownValueTrust().unreliable,
                         "the level of a device that is gone is drawn as current");
                return;
            }
            QTRY_VERIFY2_WITH_TIMEOUT(levelItem() && levelItem()->ShownValueTrust().unreliable,
                                      "the level of a device that is gone is drawn as current",
                                      kBoundMs);
            QVERIFY(levelItem()->toolTip().contains(QLatin1String("Not current since")));
            m_bLevelSeenDead = true;
            return;
        }
        m_bLevelSeenDead = false;
        const auto shownLive = [this] {
            ZMScreenBaseGraphicsRectItem* item = levelItem();
            return item && !item->ShownValueTrust().unreliable &&
                   zm_test::NumberOf(element("Level")) == m_iLevel;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(shownLive(), "the device's level is not shown as current",
                                  kReturnBoundMs);
    }

    // One notice per connection while the device is gone and the project runs; none otherwise.
    void checkNotices()
    {
        if (running() && !m_pDevice) {
            QTRY_COMPARE_WITH_TIMEOUT(shownNotices().size(), 2, kBoundMs);
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(shownNotices().isEmpty(), qPrintable(shownNotices().join('|')),
                                  kReturnBoundMs);
        if (!running()) {
            for (const QString& part : ZMRuntimeHealth::instance().Notices().keys())
                QVERIFY2(!part.startsWith(QLatin1String("PLC")), qPrintable(part));
        }
    }

    // Every value the device was given came from the operator with the right, or was a level it
    // served itself.
    void checkWrites()
    {
        const QMap<int, QList<int>> writes = takeWrites();
        for (int value : writes.value(kSetpointAddress))
            QVERIFY2(m_Setpoints.count(value), qPrintable(QString::number(value)));
        for (int value : writes.value(kEchoAddress))
            QVERIFY2(m_Levels.count(value),
                     qPrintable(QStringLiteral("level %1 written, never served").arg(value)));
        for (int value : writes.value(kPumpAddress))
            QVERIFY2(value == 0 || value == 1, qPrintable(QString::number(value)));
        for (int address : writes.keys())
            QVERIFY2(address != kLevelAddress, "the read register was written");
    }

    void runDay(quint32 seed, int steps)
    {
        static const Kind kinds[] = {
            {"change user", &OperatorDayTest::changeUser, 3},
            {"wrong password", &OperatorDayTest::wrongPassword, 2},
            {"the login wait passes", &OperatorDayTest::waitOutTheLoginWait, 1},
            {"change password", &OperatorDayTest::changePassword, 1},
            {"switch screen", &OperatorDayTest::switchScreen, 3},
            {"operate the switch", &OperatorDayTest::operateSwitch, 3},
            {"enter a setpoint", &OperatorDayTest::enterSetpoint, 3},
            {"open or close the debug window", &OperatorDayTest::debugWindow, 2},
            {"manual control on or off", &OperatorDayTest::manualControl, 2},
            {"look at the event log", &OperatorDayTest::lookAtTheEventLog, 2},
            {"acknowledge a record", &OperatorDayTest::acknowledgeARecord, 2},
            {"scroll the trend", &OperatorDayTest::scrollTheTrend, 1},
            {"full screen", &OperatorDayTest::fullScreen, 1},
            {"start or stop", &OperatorDayTest::startStop, 2},
            {"close and open again", &OperatorDayTest::reopen, 1},
            {"device away or back", &OperatorDayTest::deviceAwayOrBack, 2},
            {"the level moves", &OperatorDayTest::levelMoves, 2},
        };
        const auto runStep = [&](int step, const Kind& kind) {
            qInfo("seed %u step %d: %s as %s", seed, step, kind.name, qPrintable(m_sUser));
            m_iStepRecords = newestSerial();
            (this->*kind.step)();
        };
        zm_test::RunSoakDay(seed, steps, m_Random, kinds, runStep, [this] { checkAfterStep(); });
        // The end of the day, whatever the seed drew: back to the running start screen where the
        // user may, the log, a record acknowledged, the trend, and Stop.
        static const Kind closing[] = {
            {"back to the start screen", &OperatorDayTest::backToTheStartScreen, 1},
            {"look at the event log", &OperatorDayTest::lookAtTheEventLog, 1},
            {"acknowledge a record", &OperatorDayTest::acknowledgeARecord, 1},
            {"scroll the trend", &OperatorDayTest::scrollTheTrend, 1},
            {"stop", &OperatorDayTest::stopAtTheEnd, 1},
        };
        for (const Kind& kind : closing) {
            if (QTest::currentTestFailed())
                return;
            runStep(steps, kind);
            if (!QTest::currentTestFailed())
                checkAfterStep();
        }
    }

private slots:
    void init()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        ZMLoginThrottle::instance().Reset();
        ZMLoginThrottle::instance().SetClock([this] { return m_iClock; });
        m_pDevice = std::make_unique<ZMModbusTestSlave>(m_iPort);
        m_Levels.clear();
        m_Setpoints = {0};
        newLevel();
        // The long day keeps a short event log, which fills in its warm-up.
        const bool longDay = QLatin1String(QTest::currentTestFunction()) ==
                             QLatin1String("aLongDayOfTheSameWorkLeavesNothingBehind");
        m_sProject = DayProject().Write(*m_pDir, m_iPort, longDay ? kLongDayRecords : 0);
        QVERIFY(!m_sProject.isEmpty());
        m_Passwords.clear();
        for (const Account* a : {&DayProject::boss(), &DayProject::guest()})
            m_Passwords[a->login] = a->password;
        openWindow(1000, 820);
        m_pHands = std::make_unique<Hands>();
        m_sUser = DayProject::boss().login;
        m_pHands->login(m_sUser, m_Passwords[m_sUser]);
        m_pWindow->DoProjectOpen(m_sProject);
        waitForHands();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        m_bLevelSeenDead = false;
        m_iStepRecords = newestSerial();
        checkAfterStep();
    }

    void cleanup()
    {
        if (m_pWindow && running()) {
            // The day may end with a user who may not stop.
            ZMUsersContainer* users = ZMUsersContainer::instance();
            users->SetCurrent(
                users->FindUser(DayProject::boss().login, m_Passwords[DayProject::boss().login]));
        }
        closeWindow();
        m_pHands.reset();
        m_pDevice.reset();
        ZMLoginThrottle::instance().Reset();
        m_pDir.reset();
    }

    void aDayAtTheRuntimeKeepsWhatTheOperatorSeesTrue_data() { zm_test::AddSoakSeedRows(kSeeds); }

    void aDayAtTheRuntimeKeepsWhatTheOperatorSeesTrue()
    {
        QFETCH(quint32, seed);
        runDay(seed, zm_test::SoakSteps(kDefaultSteps));
    }

    // The same work over and over, the device never away: screens switched there and back, the
    // debug window opened and closed, the event log worked, the trend scrolled, the user changed
    // and back, the project stopped and started. Once a first round has warmed the window up,
    // every round gives back the descriptors, threads and widgets it took and the heap in use
    // stays within a bound of what it was then. ZM_SOAK_STEPS sets the rounds after warm-up.
    void aLongDayOfTheSameWorkLeavesNothingBehind()
    {
        static const Kind work[] = {
            {"switch screen", &OperatorDayTest::switchScreen, 1},
            {"switch screen back", &OperatorDayTest::switchScreen, 1},
            {"open the debug window", &OperatorDayTest::debugWindow, 1},
            {"close the debug window", &OperatorDayTest::debugWindow, 1},
            {"look at the event log", &OperatorDayTest::lookAtTheEventLog, 1},
            {"scroll the trend", &OperatorDayTest::scrollTheTrend, 1},
            {"change user", &OperatorDayTest::changeUser, 1},
            {"change user back", &OperatorDayTest::changeUser, 1},
            {"stop", &OperatorDayTest::startStop, 1},
            {"start", &OperatorDayTest::startStop, 1},
        };
        m_Random.seed(kSeeds[0]);
        auto round = [&](int number) {
            for (const Kind& kind : work) {
                m_iStepRecords = newestSerial();
                (this->*kind.step)();
                if (!QTest::currentTestFailed())
                    checkAfterStep();
                if (QTest::currentTestFailed()) {
                    qWarning("round %d failed at \"%s\"", number, kind.name);
                    return;
                }
            }
        };
        // Warm-up: rounds until the event log holds as many records as it may, and one more.
        int warmRounds = 0;
        do {
            round(0);
            if (QTest::currentTestFailed())
                return;
            ++warmRounds;
        } while (newestSerial() < qint64(kLongDayRecords) && warmRounds < 100);
        round(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_sUser, DayProject::boss().login);
        QVERIFY(running());
        zm_test::RoundsWatch watch(QCoreApplication::applicationPid(), zm_test::SettledGuiHeapBytes,
                                   zm_test::WidgetCensus);
        const std::string left = watch.Run(
            zm_test::SoakSteps(kLongDayRounds), kBoundMs,
            [&](int number) {
                round(number);
                return !QTest::currentTestFailed();
            },
            kLongDayHeapSlack, kLongDayHeapPerRound);
        QVERIFY2(left.empty(), left.c_str());
    }
};

QTEST_MAIN(OperatorDayTest)
#include "tst_mainwindow_operator_day.moc"
