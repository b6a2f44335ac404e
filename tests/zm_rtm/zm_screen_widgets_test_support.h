#pragma once

// What the tests of the event log and the trend on a runtime screen share: the project, the
// runtime's real main window that runs it against a libmodbus device of the test's own, and the
// operator's hands on the screen's view (zm_runtime_screen_hands.h), which hands the mouse events
// to the embedded widgets.
//
// The project: the password system on, the users "clerk" (every right but "Receipt") and "chief"
// (every right), an event log of at most 1000 records, a Modbus TCP driver "PLC" on the device
// with the level register, which counts up at every answer, and the stage register, whose values
// the plain dictionary "Stages" names; the variable "Level" read from the level register, and the
// start screen with the event log and a trend of "Level" over a window of two seconds. Each
// widget's Visibility and Transparency are bound to registers of their own (kLooks), which the
// device starts at shown (1) and clear (0).

#include "zm_rtm/mainwindow.h"

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QGraphicsView>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVector>

#include <memory>

namespace zm_screen_widgets_test {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr int kLevelAddress = 0;
constexpr int kStageAddress = 1;
// The row of the dictionary "Stages" for the stage register's value kStage: "##" is the value.
constexpr int kStage = 7;
constexpr char kStageMessage[] = "Pressure stage ## reached";
constexpr char kEventLog[] = "EventLog";
constexpr char kTrend[] = "Trend";
// The registers of the widgets' Visibility and Transparency.
struct LookRegisters
{
    const char* widget;
    int visibility;
    int transparency;
};
constexpr LookRegisters kLooks[] = {{kEventLog, 2, 3}, {kTrend, 4, 5}};

struct Account
{
    const char* login;
    const char* password;
    const char* surname;
    bool receipt;
};
const Account kClerk{"clerk", "clerk-1", "Clerk", false};
const Account kChief{"chief", "chief-1", "Chief", true};
// How the records and the confirmations name the two ("Surname N.").
inline QString recordName(const Account& account)
{
    return QLatin1String(account.surname) + QStringLiteral(" O.");
}

// --- The project.

class WidgetsProject
{
public:
    // Where the event log stands on the screen.
    QRectF logRect{10, 10, 740, 280};

    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_widgets::LinkScreenWidgets();
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        arm->GetSettings().setMaximumNumberOfRecords(1000);
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);
        level->GetSettings().setInitialValue(QStringLiteral("0"));

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 560));
        ZMScreenBaseGraphicsItemElement* log =
            zm_test::AddScreenItem(main, ZMScreenElementTypeIds::MessageLog, kEventLog, logRect);
        ZMChartSettings& chart = zm_test::AddTrend(main, kTrend, {10, 300, 740, 250}, level);
        chart.setRange(2);
        chart.setUnits(0); // seconds
        chart.setTimeSplitting(2);

        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(m_Tree, port, port);
        zm_test::LinkIn(
            level, zm_test::AddHoldingRegister(m_Tree, driver, "Level register", kLevelAddress, 0));
        addStages(arm, driver);
        bindLook(log,
                 dynamic_cast<ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>*>(log)
                     ->GetSettings(),
                 driver, kLooks[0]);
        ZMScreenBaseGraphicsItemElement* trend = nullptr;
        for (const auto& child : std::as_const(*main).GetChildren())
            if (child->GetName() == QLatin1String(kTrend))
                trend = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        bindLook(trend, chart, driver, kLooks[1]);

        addUsers(arm, main->GetID());
        const QString path = dir.filePath(QStringLiteral("screen_widgets.rtm"));
        return m_Tree.Write(path) ? path : QString();
    }

private:
    // The stage register, its values named by the plain dictionary "Stages".
    void addStages(ZMCoreBaseElement* arm, ZMCoreBaseElement* driver)
    {
        // The system dictionary comes first in every project.
        ZMCoreBaseElement* dictionaries = m_Tree.Add(arm, T::Message_Dictionaries);
        m_Tree.Add(dictionaries, T::Message_System_Dictionary, QStringLiteral("System"));
        auto* stages = dynamic_cast<ZMCoreMessageDictionaryElement*>(
            m_Tree.Add(dictionaries, T::Message_Dictionary, QStringLiteral("Stages")));
        ZMDictionaryMessageItem row;
        row.value = kStage;
        row.category = QStringLiteral("normal");
        row.message = QLatin1String(kStageMessage);
        row.sound = QStringLiteral("none");
        stages->GetSettings()->SetMessagesList({row});
        zm_test::AddHoldingRegister(m_Tree, driver, "Stage register", kStageAddress, 0)
            ->GetSettings()
            .setMessageLogIndex(int(stages->GetID()));
    }

    // The widget's Visibility and Transparency bound to the registers of look.
    template <class S>
    void bindLook(ZMScreenBaseGraphicsItemElement* widget, S& settings, ZMCoreBaseElement* driver,
                  const LookRegisters& look)
    {
        const QByteArray name = QByteArray(look.widget) + " shown";
        zm_test::BindField(
            settings.m_Visibility, widget, "Visibility", dtBOOL,
            zm_test::AddHoldingRegister(m_Tree, driver, name.constData(), look.visibility, 0),
            zm_test::AsIsParams(dtBOOL));
        const QByteArray shade = QByteArray(look.widget) + " shade";
        zm_test::BindField(
            settings.m_Transparency, widget, "Transparency", dtINT,
            zm_test::AddHoldingRegister(m_Tree, driver, shade.constData(), look.transparency, 0),
            zm_test::AsIsParams(dtINT));
    }

    void addUsers(ZMCoreBaseElement* arm, long screen)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        for (const Account* account : {&kClerk, &kChief}) {
            const zm_test::ScreenOperator user = zm_test::AddOperator(
                m_Tree, users, QLatin1String(account->login), QLatin1String(account->password),
                QLatin1String(account->surname));
            user.rights.setStartRTM(true);
            user.rights.setStopRTM(true);
            user.rights.setDebug(true);
            user.rights.setReceipt(account->receipt);
            user.rights.setScreensID({screen});
        }
    }

    zm_test::RuntimeProjectTree m_Tree;
};

using zm_test::ModalAnswer;
using zm_test::ScreenHands;

// The base of a test class on the project above; init() and cleanup() call setUp() and tearDown().
class ScreenWidgetsWindowTest : public zm_test::DeviceWindowTest
{
protected:
    // --- Looking.

    ZMGraphicsProtocolWidget* eventLog() const { return hands().eventLog(kEventLog); }
    ZMGraphicsChartWidget* trend() const { return hands().trend(kTrend); }
    QString operatorMessage() const
    {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }
    static QList<ZMProtocolMessageItem> records()
    {
        return ZMProtocolSystem::instance()->GetListSnapshot().records;
    }

    // --- The operator's hands on the screen's view.

    // A click on the middle of child, a widget inside the named item's embedded widget.
    void clickOn(const char* itemName, QWidget* child) const
    {
        const ScreenHands hands = this->hands();
        hands.click(hands.onView(itemName, child));
    }
    // A drag as a hand makes it: steps of a few pixels, then one quick jump.
    void drag(QPoint from, QPoint by) const
    {
        QVector<QPoint> path;
        for (int step = 1; step <= 10; ++step)
            path << from + by * step / 20;
        path << from + by;
        hands().drag(from, path);
    }
    QToolButton* logButton(const char* name) const { return eventLog()->button(name); }
    QToolButton* trendButton(const char* name) const
    {
        return trend()->findChild<QToolButton*>(QLatin1String(name));
    }
    // A right press on the message cell of the table's row.
    void rightPressRow(int row) const { hands().rightPressRow(kEventLog, row); }

    // The project opened with the login of account and started.
    void startAs(const Account& account)
    {
        openAndStart(account.login, account.password);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog() && trend(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(eventLog()->currentModel()->rowCount() > 0, kBoundMs);
    }

    void setUp()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                device.countUp(kLevelAddress);
                for (const LookRegisters& look : kLooks)
                    device.setHolding(look.visibility, 1);
            },
            [](const QTemporaryDir& dir, int port) { return WidgetsProject().Write(dir, port); },
            1000, 760);
    }
    void tearDown() { tearDownDeviceWindow(); }
};

} // namespace zm_screen_widgets_test
