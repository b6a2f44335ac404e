// An operator's working day at the runtime's real main window, drawn from a seed. The project: a
// workstation with the password system on, the users "boss" (every right, may operate both
// screens) and "guest" (no right, may operate none), a Modbus TCP driver "PLC" whose device is a
// libmodbus slave of the test's own on 127.0.0.1, reading the level from holding register 0 into
// the variable "Level" and writing "Setpoint" to register 1, "Level" back to register 2 and
// "Pump" to register 3; the start screen "Main" with the level's value text, the pump's switch, a
// button that asks for the setpoint, a button to the screen "Second" and the event log, and
// "Second" with the level again and a button back.
//
// Steps drawn from the seed log in and out (right and wrong passwords, the login wait, stepped
// through the throttle's clock), change the password, switch screens, operate the switch and the
// setpoint button with and without the right, put the level register under manual control in the
// debug window and back, filter and scroll the event log, go full screen and back, stop and start
// with and without the right, while the device goes away and comes back. After every step: no
// dialog is left open and the window answers; the level's text is never drawn as current while
// its device is gone, and shows the device's level once it is back; a refused change is told and
// stores nothing; every value written to the device was the setpoint entered, the pump's state, or
// a level the device served (or the one sent by hand); the notices on the status bar or the strip
// are those of the faults present; the event log grows by a bounded number of records; the debug
// window is open only for a user with the right while the project runs; a stopped project has no
// worker and no driver notice, a started one cycles and shows a screen.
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
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_soak_day.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "zm_common/zm_converters_helper.h"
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

#include <functional>
#include <memory>
#include <set>

namespace {

using T = ZMElementType;

constexpr int kDefaultSteps = 24;
const quint32 kSeeds[] = {20261230u, 13u, 31u};
// A step's wait, far beyond what it takes on a machine loaded three times over; the device's
// return waits for the driver's own pause and the trouble's hold of five seconds too.
constexpr int kBoundMs = 20000;
constexpr int kReturnBoundMs = 40000;
// What one step may add to the event log: a login's records, a start's or stop's, the loss or
// return of both connections and of each value read, a command and its refusal.
constexpr int kRecordsPerStep = 16;

constexpr int kLevelAddress = 0;
constexpr int kSetpointAddress = 1;
constexpr int kEchoAddress = 2;
constexpr int kPumpAddress = 3;
// The level the debug window sends by hand.
constexpr int kManualLevel = 777;

struct Account
{
    QString login;
    QString password;
    bool mayAll; // every right, and both screens
};

// --- The project.

class DayProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreBaseElement* arm = m_Tree.Add(m_Tree.Add(nullptr, T::Objects), T::ARM, "Station");
        ZMARMSettings& settings = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
        settings.setRecalculationPeriod(50);
        settings.setDisablePasswordSystem(false);
        ZMCoreBaseElement* channels = m_Tree.Add(arm, T::Channels);
        ZMCoreVariableElement* level = variable(channels, "Level");
        ZMCoreVariableElement* setpoint = variable(channels, "Setpoint");
        ZMCoreVariableElement* pump = variable(channels, "Pump");

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 520));
        auto* second =
            dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Second"));
        second->GetSettings().setSetAsStart(false);
        second->GetSettings().setSize(QSize(760, 520));

        levelText(main, level);
        auto* sw = item<ZMSwitchesSettings_Switch1>(main, 2901, "PumpSwitch", {20, 90, 200, 50});
        bind(sw->GetSettings().m_Down, sw, "Switch on", dtBOOL, pump,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                                  QStringLiteral("0.5"), QStringLiteral("0"),
                                                  QStringLiteral("1=1,0=0")));
        act(*sw->GetSettings().GetEventsContainer(), sw, ZMEventID::SwitchOn,
            ZMEventAction::PassValue, pump, {{ZMEventAction::Value, "1"}});
        act(*sw->GetSettings().GetEventsContainer(), sw, ZMEventID::SwitchOff,
            ZMEventAction::PassValue, pump, {{ZMEventAction::Value, "0"}});
        auto* ask = item<ZMPushButtonSettings>(main, 300, "SetpointButton", {240, 90, 160, 50});
        act(*ask->GetSettings().GetEventsContainer(), ask, ZMEventID::MousePress,
            ZMEventAction::PassValue, setpoint, {{ZMEventAction::PassType, "1"}});
        toScreen(main, "ToSecond", second);
        zm_demo::AddEventLogItem(main, QRectF(20, 160, 720, 340));
        levelText(second, level);
        toScreen(second, "ToMain", main);

        ZMCoreBaseElement* protocols =
            m_Tree.Add(m_Tree.Add(nullptr, T::Sources_Destinations), T::Net_RS_Protocols);
        auto* driver =
            dynamic_cast<ZMCoreDriverModbusTCPElement*>(m_Tree.Add(protocols, T::Modbus, "PLC"));
        ZMDriverModbusTCPSettings& tcp = driver->GetSettings();
        tcp.setIPAddress1(QStringLiteral("127.0.0.1"));
        tcp.setPort1(port);
        tcp.setIPAddress2(QStringLiteral("127.0.0.1"));
        tcp.setPort2(port);
        tcp.setPollSycle(0); // 0.1 s
        zm_test::LinkIn(level, registerOf(driver, "Level register", kLevelAddress, 0));
        zm_test::LinkIn(registerOf(driver, "Setpoint register", kSetpointAddress, 1), setpoint);
        zm_test::LinkIn(registerOf(driver, "Echo register", kEchoAddress, 1), level);
        zm_test::LinkIn(registerOf(driver, "Pump register", kPumpAddress, 1), pump);

        addUsers(arm, {main->GetID(), second->GetID()});
        const QString path = dir.filePath(QStringLiteral("operator_day.rtm"));
        return m_Tree.Write(path) ? path : QString();
    }

    static const Account& boss()
    {
        static const Account account{QStringLiteral("boss"), QStringLiteral("boss-1"), true};
        return account;
    }
    static const Account& guest()
    {
        static const Account account{QStringLiteral("guest"), QStringLiteral("guest-1"), false};
        return account;
    }

private:
    ZMCoreVariableElement* variable(ZMCoreBaseElement* channels, const char* name)
    {
        auto* v = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(channels, T::Channel, QLatin1String(name)));
        v->GetSettings().setDimension(dtLREAL);
        v->GetSettings().setInitialValue(QStringLiteral("0"));
        return v;
    }

    ZMCoreDriverModbusRegisterElement* registerOf(ZMCoreBaseElement* driver, const char* name,
                                                  int address, int direction)
    {
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
            m_Tree.Add(driver, T::Modbus_Register, QLatin1String(name)));
        reg->GetSettings().setRegisterType(QStringLiteral("HOLDING REGISTERS"));
        reg->GetSettings().setRegisterAddress(address);
        reg->GetSettings().setDirection(direction);
        reg->GetSettings().setFormat(0);
        return reg;
    }

    template <class S>
    static ZMScreenSettingsGraphicsItemElement<S>* item(ZMCoreBaseElement* screen, int typeId,
                                                        const char* name, QRectF r)
    {
        ZMScreenBaseGraphicsItemElement* element =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, typeId, QString(), {}, false, nullptr);
        element->SetName(QLatin1String(name));
        element->SetLeft(r.left());
        element->SetTop(r.top());
        element->SetWidth(r.width());
        element->SetHeight(r.height());
        screen->Add(element);
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element);
    }

    static void bind(ZMLinkBase& field, ZMCoreBaseElement* item, const char* fieldName,
                     CZMDataDimension dimension, ZMCoreVariableElement* variable,
                     const QString& params)
    {
        const QString name = QLatin1String(fieldName);
        field.AddLink(item->GetID(), variable->GetID(), ZMLinkType::property, tdIN, dimension,
                      false, name, params, QString(), true);
        variable->GetSettings().GetLinks().AddLink(variable->GetID(), item->GetID(),
                                                   ZMLinkType::property, tdOUT, dtDINT, false, name,
                                                   QString(), QString(), true);
    }

    // The action of code under trigger, its target parameter linked to target, the other
    // parameters given their values.
    template <class Target>
    static void act(ZMEventsContainer& events, ZMCoreBaseElement* item, ZMEventID trigger,
                    ZMEventAction code, Target* target,
                    const QList<QPair<ZMEventAction, const char*>>& values)
    {
        ZMEvent_sp action = CreateEventAction(trigger, code);
        QVERIFY(!action.isNull());
        events.GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents().append(action);
        for (const ZMEvent_sp& parameter : action->GetEvents()) {
            for (const auto& value : values) {
                if (parameter->GetEventAction() == value.first)
                    parameter->SetEventValue(QLatin1String(value.second));
            }
            if (parameter->GetEventAction() != code)
                continue;
            parameter->GetLinks().AddLink(item->GetID(), target->GetID(), ZMLinkType::event_link,
                                          tdOUT, dtDINT, true, parameter->GetEventSubName(),
                                          QString(), QString(), false);
            target->GetSettings().GetLinks().AddLink(
                target->GetID(), item->GetID(), ZMLinkType::event_link, tdIN, dtDINT, true,
                parameter->GetEventSubName(), QString(), QString(), false);
        }
    }

    static void levelText(ZMCoreBaseElement* screen, ZMCoreVariableElement* level)
    {
        auto* text =
            item<ZMTextSettings_HeadingAndValue>(screen, 18, "LevelText", {20, 20, 300, 60});
        text->GetSettings().SetHeading(QStringLiteral("Level"));
        bind(text->GetSettings().m_Value, text, "Value | Value", dtINT, level,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No,
                                                  QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("0=0")));
    }

    static void toScreen(ZMCoreBaseElement* screen, const char* name, ZMCoreScreenElement* to)
    {
        auto* button = item<ZMPushButtonSettings>(screen, 300, name, {420, 90, 160, 50});
        act(*button->GetSettings().GetEventsContainer(), button, ZMEventID::MousePress,
            ZMEventAction::OpenScreen, to, {});
    }

    void addUsers(ZMCoreBaseElement* arm, const QList<long>& screens)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        auto* defaults =
            dynamic_cast<ZMCoreUsersDefaultGroupElement*>(m_Tree.Add(users, T::Default_Users));
        auto* nobody = dynamic_cast<ZMCoreUserDefaultElement*>(
            m_Tree.Add(defaults, T::Default_User, QStringLiteral("nobody")));
        defaults->GetSettings()->setStartRTM(false);
        defaults->GetSettings()->setStopRTM(false);
        defaults->GetSettings()->setDebug(false);
        nobody->GetSettings()->setLogin(QStringLiteral("nobody"));
        nobody->GetSettings()->setPassword(QStringLiteral("nobody-1"));
        for (const Account* account : {&boss(), &guest()}) {
            auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
                m_Tree.Add(users, T::Group_Users, account->login + QStringLiteral("s")));
            auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
                m_Tree.Add(group, T::Standard_User, account->login));
            ZMUsersStandardGroupSettings& rights = *group->GetSettings();
            rights.setStartRTM(account->mayAll);
            rights.setStopRTM(account->mayAll);
            rights.setDebug(account->mayAll);
            rights.setScreensID(account->mayAll ? screens : QList<long>());
            user->GetSettings()->setLogin(account->login);
            user->GetSettings()->setPassword(account->password);
            user->GetSettings()->setResetPass(account->mayAll);
            user->GetSettings()->setSurname(account->login);
            user->GetSettings()->setName(QStringLiteral("Operator"));
        }
    }

    zm_test::RuntimeProjectTree m_Tree;
};

// --- The operator's hands on the dialogs.

// Answers the modal dialogs as they come, one answer each time one is up: a login (login and
// password typed, Done), the pass-value dialog (the number, OK). A dialog up with no answer left
// is closed and counted as unexpected.
class Hands : public QObject
{
public:
    Hands()
    {
        connect(&m_Timer, &QTimer::timeout, this, [this] { answer(); });
        m_Timer.start(10);
    }
    void login(const QString& login, const QString& password)
    {
        m_lAnswers.append({login, password, 0.0});
    }
    void number(double value) { m_lAnswers.append({QString(), QString(), value}); }
    bool done() const { return m_lAnswers.isEmpty(); }
    int unexpected() const { return m_iUnexpected; }
    void forget() { m_lAnswers.clear(); }

private:
    struct Answer
    {
        QString login;
        QString password;
        double number;
    };

    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* login = modal->findChild<QLineEdit*>(QStringLiteral("leLogin"));
        auto* password = modal->findChild<QLineEdit*>(QStringLiteral("lePassword"));
        auto* value = modal->findChild<QDoubleSpinBox*>(QStringLiteral("cbValue"));
        if (m_lAnswers.isEmpty()) {
            ++m_iUnexpected;
            if (auto* cancel = modal->findChild<QPushButton*>(QStringLiteral("pbCancel")))
                cancel->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        const Answer next = m_lAnswers.takeFirst();
        if (login && password) {
            if (next.login.isNull()) { // an answer of no login: the operator gives up
                modal->findChild<QPushButton*>(QStringLiteral("pbCancel"))->click();
                return;
            }
            login->setText(next.login);
            password->setText(next.password);
            modal->findChild<QPushButton*>(QStringLiteral("pbDone"))->click();
        } else if (value) {
            value->setValue(next.number);
            qobject_cast<ZMPassValueDialog*>(modal)->on_pbOK_clicked();
        } else {
            ++m_iUnexpected;
            qobject_cast<QDialog*>(modal)->reject();
        }
    }

    QList<Answer> m_lAnswers;
    int m_iUnexpected = 0;
    QTimer m_Timer;
};

ZMCoreBaseElement* named(const ChildElements_sp_t& list, const QString& name)
{
    for (const auto& element : list) {
        if (element->GetName() == name)
            return element.data();
        if (ZMCoreBaseElement* found = named(std::as_const(*element).GetChildren(), name))
            return found;
    }
    return nullptr;
}

double numberOf(ZMCoreBaseElement* element)
{
    CZMData data;
    dynamic_cast<IZMCoreDatableElement*>(element)->getData(data, true);
    return zm_values::ToNumber(data);
}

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
        ZMCore* core = m_pWindow->Core();
        if (!core)
            return nullptr;
        for (ChildElements_sp_t* list :
             {core->GetScreens(), core->GetVariables(), core->GetDrivers()})
            if (ZMCoreBaseElement* found = named(*list, QLatin1String(name)))
                return found;
        return nullptr;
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
        const double before = numberOf(element("Pump"));
        QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(before != 0), kBoundMs);
        m_pWindow->TellOperator(QString());
        press("PumpSwitch");
        if (mayAll()) {
            const double after = before == 0 ? 1.0 : 0.0;
            QTRY_COMPARE_WITH_TIMEOUT(numberOf(element("Pump")), after, kBoundMs);
            QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(after), kBoundMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("refused")), kBoundMs);
        QVERIFY2(operatorMessage().contains(QLatin1String("\"Pump\"")),
                 qPrintable(operatorMessage()));
        QCOMPARE(numberOf(element("Pump")), before);
        // The switch goes back to what the pump's variable says.
        QTRY_COMPARE_WITH_TIMEOUT(drawnDown(), int(before != 0), kBoundMs);
    }

    // The setpoint button: the number asked for and stored with the right; refused without it,
    // no number asked.
    void enterSetpoint()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        const double before = numberOf(element("Setpoint"));
        m_pWindow->TellOperator(QString());
        const int entered = 1 + int(m_Random.bounded(500u));
        if (mayAll())
            m_pHands->number(entered);
        press("SetpointButton");
        if (mayAll()) {
            waitForHands();
            m_Setpoints.insert(entered);
            QTRY_COMPARE_WITH_TIMEOUT(numberOf(element("Setpoint")), double(entered), kBoundMs);
            QTRY_COMPARE_WITH_TIMEOUT(
                m_pDevice ? int(m_pDevice->holding(kSetpointAddress)) : entered, entered, kBoundMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(operatorMessage().contains(QLatin1String("refused")), kBoundMs);
        QVERIFY2(operatorMessage().contains(QLatin1String("\"Setpoint\"")),
                 qPrintable(operatorMessage()));
        QCOMPARE(numberOf(element("Setpoint")), before);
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

    // The event log on the start screen filtered to one category and back, scrolled both ways.
    void lookAtTheEventLog()
    {
        if (!running() || currentScreenName() != QLatin1String("Main"))
            return;
        ZMGraphicsProtocolWidget* log = eventLog();
        QVERIFY(log);
        const char* categories[] = {"system", "malfunction", "normal", "command"};
        ZMProtocolFilterRules rules;
        rules.categoryConsidered = true;
        rules.category = QLatin1String(categories[m_Random.bounded(4u)]);
        log->ApplyFilter(rules);
        const QAbstractItemModel* model = log->currentModel();
        for (int r = 0; r < model->rowCount(); ++r)
            QVERIFY2(model->index(r, 0).data(Qt::DisplayRole).isValid(), "an empty row");
        log->on_tbUp_clicked();
        log->on_tbDown_clicked();
        log->ResetFilter();
        QCOMPARE(log->currentModel()->rowCount(), log->getModel()->rowCount());
    }

    ZMGraphicsProtocolWidget* eventLog() const
    {
        ZMScreenBaseGraphicsItemElement* item = shown(zm_demo::kEventLogItem);
        auto* widgetItem =
            item ? dynamic_cast<ZMGraphicsGeneralWidgetItem*>(item->GetGraphicsItem()) : nullptr;
        return widgetItem ? dynamic_cast<ZMGraphicsProtocolWidget*>(widgetItem->graphicsWidget())
                          : nullptr;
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
                       numberOf(element("Level")) == kManualLevel;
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
                   numberOf(element("Level")) == m_iLevel;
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
            {"full screen", &OperatorDayTest::fullScreen, 1},
            {"start or stop", &OperatorDayTest::startStop, 2},
            {"close and open again", &OperatorDayTest::reopen, 1},
            {"device away or back", &OperatorDayTest::deviceAwayOrBack, 2},
            {"the level moves", &OperatorDayTest::levelMoves, 2},
        };
        zm_test::RunSoakDay(
            seed, steps, m_Random, kinds,
            [&](int step, const Kind& kind) {
                qInfo("seed %u step %d: %s as %s", seed, step, kind.name, qPrintable(m_sUser));
                m_iStepRecords = newestSerial();
                (this->*kind.step)();
            },
            [this] { checkAfterStep(); });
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
        m_sProject = DayProject().Write(*m_pDir, m_iPort);
        QVERIFY(!m_sProject.isEmpty());
        m_Passwords.clear();
        for (const Account* a : {&DayProject::boss(), &DayProject::guest()})
            m_Passwords[a->login] = a->password;
        openWindow(1000, 760);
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
};

QTEST_MAIN(OperatorDayTest)
#include "tst_mainwindow_operator_day.moc"
