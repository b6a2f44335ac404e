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

#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/base/zm_value_trust.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/zm_mainwindow_test_support.h"
#include "zm_common/zm_converters_helper.h"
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
        main->GetSettings().setSize(QSize(760, 700));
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
        levelInstruments(main, level);
        zm_demo::AddEventLogItem(main, QRectF(20, 160, 720, 300));
        levelTrend(main, level, QRectF(20, 470, 720, 220));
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

    // The slider and the gauge right of the level's text, both showing the level.
    static void levelInstruments(ZMCoreBaseElement* screen, ZMCoreVariableElement* level)
    {
        const QString asIs = ZMConvertersHelper::GetDefaultParams(
            dtLREAL, dtINT, ZMProcessing::No, QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0=0"));
        auto* slider =
            item<ZMProgressBarSettings_Slider>(screen, 2906, kLevelSlider, {340, 20, 240, 60});
        bind(slider->GetSettings().m_CurrentValue, slider, "Slider | Current Value", dtINT, level,
             asIs);
        auto* gauge = item<ZMInstrumentationSettings_AnalogGauge>(screen, 1001, kLevelGauge,
                                                                  {600, 10, 140, 140});
        gauge->GetSettings().SetIsHeading(false);
        bind(gauge->GetSettings().m_CurrentValue, gauge, "Progress bar | Current value", dtLREAL,
             level,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::No,
                                                  QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("0=0")));
    }

    // The level's trend over a minute, 0 to 1000 (the level sent by hand fits in it).
    void levelTrend(ZMCoreBaseElement* screen, ZMCoreVariableElement* level, QRectF r)
    {
        zm_widgets::LinkScreenWidgets();
        ZMScreenBaseGraphicsItemElement* trend =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, ZMScreenElementTypeIds::Chart, QString(), {},
                false, nullptr);
        trend->SetName(QLatin1String(kTrend));
        trend->SetLeft(r.left());
        trend->SetTop(r.top());
        trend->SetWidth(r.width());
        trend->SetHeight(r.height());
        screen->Add(trend);
        ZMChartSettings& chart =
            dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>*>(trend)
                ->GetSettings();
        chart.setRange(60);
        chart.setUnits(0); // seconds
        chart.setTimeSplitting(3);
        chart.setValuesMax(1000);
        ZMCurveSettings& curve = *chart.GetCurvesContainer()->GetCurvesSettings().first();
        curve.getLink()->AddLink(trend->GetID(), level->GetID(), ZMLinkType::property, tdIN,
                                 dtLREAL, false, curve.LinkSubname(),
                                 ZMConvertersHelper::GetDefaultParams(
                                     dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0=0")),
                                 QString(), true);
        level->GetSettings().GetLinks().AddLink(level->GetID(), trend->GetID(),
                                                ZMLinkType::property, tdOUT, dtLREAL, false,
                                                curve.LinkSubname(), QString(), QString(), true);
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
            rights.setReceipt(account->mayAll);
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
        // The event log's Save asks for its file; the step that saves answers it.
        if (!modal || qobject_cast<QFileDialog*>(modal))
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

inline ZMCoreBaseElement* named(const ChildElements_sp_t& list, const QString& name)
{
    for (const auto& element : list) {
        if (element->GetName() == name)
            return element.data();
        if (ZMCoreBaseElement* found = named(std::as_const(*element).GetChildren(), name))
            return found;
    }
    return nullptr;
}

inline double numberOf(ZMCoreBaseElement* element)
{
    CZMData data;
    dynamic_cast<IZMCoreDatableElement*>(element)->getData(data, true);
    return zm_values::ToNumber(data);
}

// The trust the item of element shows; a current one when it has no item.
inline ZMValueTrust LookOf(ZMScreenBaseGraphicsItemElement* element)
{
    auto* item =
        element ? dynamic_cast<ZMScreenBaseGraphicsRectItem*>(element->GetGraphicsItem()) : nullptr;
    return item ? item->ShownValueTrust() : ZMValueTrust();
}

// The number the level's text, the slider or the gauge holds to draw: its settings' value, read
// under their lock; -1 for another element.
inline double ShownNumber(ZMScreenBaseGraphicsItemElement* element)
{
    if (auto* text =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                element)) {
        const auto lock = text->SettingsReadLock();
        return text->GetSettings().Value();
    }
    if (auto* slider =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(
                element)) {
        const auto lock = slider->SettingsReadLock();
        return slider->GetSettings().CurrentValue();
    }
    if (auto* gauge = dynamic_cast<
            ZMScreenSettingsGraphicsItemElement<ZMInstrumentationSettings_AnalogGauge>*>(element)) {
        const auto lock = gauge->SettingsReadLock();
        return gauge->GetSettings().GetCurrentValue();
    }
    return -1;
}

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
