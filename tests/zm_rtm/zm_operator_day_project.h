#pragma once

// The project of the operator's seeded day (tst_mainwindow_operator_day.cpp) and the operator's
// hands on its dialogs. The project: a workstation with the password system on, the users "boss"
// (every right, may operate both screens) and "guest" (no right, may operate none), a Modbus TCP
// driver "PLC" whose device is a libmodbus slave of the test's own on 127.0.0.1, reading the level
// from holding register 0 into the variable "Level" and writing "Setpoint" to register 1, "Level"
// back to register 2 and "Pump" to register 3; the start screen "Main" with the level's value
// text, a slider and a gauge showing the level, the pump's switch, a button that asks for the
// setpoint, a button to the screen "Second", the event log and the level's trend over a minute,
// and "Second" with the level again and a button back.
//
// Thread: the GUI thread. Errors: a project that cannot be written gives an empty path.

#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/dialogs/zm_pass_value_dialog.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

namespace operator_day {

using T = ZMElementType;

inline constexpr int kLevelAddress = 0;
inline constexpr int kSetpointAddress = 1;
inline constexpr int kEchoAddress = 2;
inline constexpr int kPumpAddress = 3;
// The level the debug window sends by hand.
inline constexpr int kManualLevel = 777;
// The names of the start screen's items that the day looks at.
inline constexpr char kLevelSlider[] = "LevelSlider";
inline constexpr char kLevelGauge[] = "LevelGauge";
inline constexpr char kTrend[] = "Trend";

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
    // maximumRecords: the event log's bound, when not 0.
    QString Write(const QTemporaryDir& dir, int port, unsigned maximumRecords = 0)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        if (maximumRecords != 0)
            arm->GetSettings().setMaximumNumberOfRecords(maximumRecords);
        ZMCoreBaseElement* channels = m_Tree.Add(arm, T::Channels);
        ZMCoreVariableElement* level = variable(channels, "Level");
        ZMCoreVariableElement* setpoint = variable(channels, "Setpoint");
        ZMCoreVariableElement* pump = variable(channels, "Pump");

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 700));
        auto* second =
            dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Second"));
        second->GetSettings().setSetAsStart(false);
        second->GetSettings().setSize(QSize(760, 520));

        levelText(main, level);
        auto* sw = zm_test::AddScreenItemOf<ZMSwitchesSettings_Switch1>(main, 2901, "PumpSwitch",
                                                                        {20, 90, 200, 50});
        zm_test::BindField(sw->GetSettings().m_Down, sw, "Switch on", dtBOOL, pump,
                           ZMConvertersHelper::GetDefaultParams(
                               dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst, QStringLiteral("0.5"),
                               QStringLiteral("0"), QStringLiteral("1=1,0=0")));
        if (!zm_test::AddAction(*sw->GetSettings().GetEventsContainer(), sw, ZMEventID::SwitchOn,
                                ZMEventAction::PassValue, pump, {{ZMEventAction::Value, "1"}}) ||
            !zm_test::AddAction(*sw->GetSettings().GetEventsContainer(), sw, ZMEventID::SwitchOff,
                                ZMEventAction::PassValue, pump, {{ZMEventAction::Value, "0"}}))
            return QString();
        auto* ask = zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, "SetpointButton",
                                                                   {240, 90, 160, 50});
        if (!zm_test::AddAction(*ask->GetSettings().GetEventsContainer(), ask,
                                ZMEventID::MousePress, ZMEventAction::PassValue, setpoint,
                                {{ZMEventAction::PassType, "1"}}) ||
            !toScreen(main, "ToSecond", second))
            return QString();
        levelInstruments(main, level);
        zm_demo::AddEventLogItem(main, QRectF(20, 160, 720, 300));
        levelTrend(main, level, QRectF(20, 470, 720, 220));
        levelText(second, level);
        if (!toScreen(second, "ToMain", main))
            return QString();

        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(m_Tree, port, port);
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
        return zm_test::AddHoldingRegister(m_Tree, driver, name, address, direction);
    }

    static void levelText(ZMCoreBaseElement* screen, ZMCoreVariableElement* level)
    {
        auto* text = zm_test::AddScreenItemOf<ZMTextSettings_HeadingAndValue>(
            screen, 18, "LevelText", {20, 20, 300, 60});
        text->GetSettings().SetHeading(QStringLiteral("Level"));
        zm_test::BindField(text->GetSettings().m_Value, text, "Value | Value", dtINT, level,
                           zm_test::AsIsParams(dtINT));
    }

    // The slider and the gauge right of the level's text, both showing the level.
    static void levelInstruments(ZMCoreBaseElement* screen, ZMCoreVariableElement* level)
    {
        auto* slider = zm_test::AddScreenItemOf<ZMProgressBarSettings_Slider>(
            screen, 2906, kLevelSlider, {340, 20, 240, 60});
        zm_test::BindField(slider->GetSettings().m_CurrentValue, slider, "Slider | Current Value",
                           dtINT, level, zm_test::AsIsParams(dtINT));
        auto* gauge = zm_test::AddScreenItemOf<ZMInstrumentationSettings_AnalogGauge>(
            screen, 1001, kLevelGauge, {600, 10, 140, 140});
        gauge->GetSettings().SetIsHeading(false);
        zm_test::BindField(gauge->GetSettings().m_CurrentValue, gauge,
                           "Progress bar | Current value", dtLREAL, level,
                           zm_test::AsIsParams(dtLREAL));
    }

    // The level's trend over a minute, 0 to 1000 (the level sent by hand fits in it).
    static void levelTrend(ZMCoreBaseElement* screen, ZMCoreVariableElement* level, QRectF r)
    {
        zm_widgets::LinkScreenWidgets();
        ZMChartSettings& chart = zm_test::AddTrend(screen, kTrend, r, level);
        chart.setRange(60);
        chart.setUnits(0); // seconds
        chart.setTimeSplitting(3);
        chart.setValuesMax(1000);
    }

    [[nodiscard]] static bool toScreen(ZMCoreBaseElement* screen, const char* name,
                                       ZMCoreScreenElement* to)
    {
        auto* button =
            zm_test::AddScreenItemOf<ZMPushButtonSettings>(screen, 300, name, {420, 90, 160, 50});
        return zm_test::AddAction(*button->GetSettings().GetEventsContainer(), button,
                                  ZMEventID::MousePress, ZMEventAction::OpenScreen, to);
    }

    void addUsers(ZMCoreBaseElement* arm, const QList<long>& screens)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        ZMCoreUsersDefaultGroupElement* defaults = zm_test::AddNobody(m_Tree, users);
        defaults->GetSettings()->setStartRTM(false);
        defaults->GetSettings()->setStopRTM(false);
        defaults->GetSettings()->setDebug(false);
        for (const Account* account : {&boss(), &guest()}) {
            const zm_test::ScreenOperator user = zm_test::AddOperator(
                m_Tree, users, account->login, account->password, account->login);
            user.rights.setStartRTM(account->mayAll);
            user.rights.setStopRTM(account->mayAll);
            user.rights.setDebug(account->mayAll);
            user.rights.setReceipt(account->mayAll);
            user.rights.setScreensID(account->mayAll ? screens : QList<long>());
            user.account.setResetPass(account->mayAll);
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
        // The event log's Save asks for its file and shows its saving window; the step that
        // saves answers them.
        if (!modal || qobject_cast<QFileDialog*>(modal) ||
            modal->objectName() == QLatin1String("savingWindow"))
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

// The levels the device held (and the one sent by hand) as the item of element may hold them:
// the slider as they came or brought within its range.
inline std::set<int> HeldLevels(ZMScreenBaseGraphicsItemElement* element,
                                const std::set<int>& levels)
{
    auto* slider =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(element);
    if (!slider)
        return levels;
    const auto lock = slider->SettingsReadLock();
    const ZMProgressBarSettings_Slider& s = slider->GetSettings();
    std::set<int> held = levels;
    for (int level : levels)
        held.insert(std::clamp(level, s.MinValue(), s.MaxValue()));
    return held;
}

} // namespace operator_day
