// The element events of the event log and the trend on a screen of the runtime's real main
// window, worked with mouse events on the screen's view as an operator works them, against a
// libmodbus device of the test's own. The project: the password system on with the user "chief",
// who has every right, a Modbus TCP driver "PLC" with an output register for each of the log's
// and the trend's "Pressing the Mouse", "Releasing the Mouse" and "Double Clicking the Mouse",
// each passing 1 to its register, and the level register the trend draws.
//
// A click and a double click on either widget work the widget and raise its element's events;
// what the widget does with the mouse itself raises none of them: a click on one of its tool
// buttons, and a right press that acknowledges a row of the log (the events answer the left
// button).

#include "zm_rtm/mainwindow.h"

#include "chart/zm_graphics_chart_widget.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/elements/zm_core_screen_element.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QGraphicsView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

using T = ZMElementType;
using ID = ZMEventID;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr char kEventLog[] = "EventLog";
constexpr char kTrend[] = "Trend";
// The first of each widget's three registers: pressing, releasing, double clicking.
constexpr int kLogFirst = 0;
constexpr int kTrendFirst = 3;
constexpr int kLevelAddress = 6;
constexpr std::uint16_t kUntouched = 77;
constexpr ID kTriggers[] = {ID::MousePress, ID::MouseRelease, ID::MouseDoubleClick};
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";

using Register = ZMCoreDriverModbusRegisterElement;

class WidgetEventsProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_widgets::LinkScreenWidgets();
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        m_pDriver = zm_test::AddModbusTcp(m_Tree, port, port);
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);
        zm_test::LinkIn(level, zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Level register",
                                                           kLevelAddress, 0));

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(760, 560));
        ZMScreenBaseGraphicsItemElement* log = zm_test::AddScreenItem(
            main, ZMScreenElementTypeIds::MessageLog, kEventLog, {10, 10, 740, 280});
        bool made = raises(log, eventsOf<ZMProtocolSettings>(log), kLogFirst);
        zm_test::AddTrend(main, kTrend, {10, 300, 740, 250}, level);
        ZMScreenBaseGraphicsItemElement* trend = nullptr;
        for (const auto& child : std::as_const(*main).GetChildren())
            if (child->GetName() == QLatin1String(kTrend))
                trend = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        made = trend && raises(trend, eventsOf<ZMChartSettings>(trend), kTrendFirst) && made;
        addChief(arm, main->GetID());
        const QString path = dir.filePath(QStringLiteral("widget_events.rtm"));
        return made && m_Tree.Write(path) ? path : QString();
    }

private:
    template <class S> static ZMEventsContainer& eventsOf(ZMScreenBaseGraphicsItemElement* item)
    {
        return *dynamic_cast<ZMWidgetSettingsGraphicsItemElement<S>*>(item)
                    ->GetSettings()
                    .GetEventsContainer();
    }
    // Each of the three triggers passes 1 to its own register from first on.
    bool raises(ZMScreenBaseGraphicsItemElement* item, ZMEventsContainer& events, int first)
    {
        bool made = true;
        int address = first;
        for (ID trigger : kTriggers) {
            const std::string name =
                std::string(item->GetName().toStdString()) + " " + std::to_string(address);
            Register* target =
                zm_test::AddHoldingRegister(m_Tree, m_pDriver, name.c_str(), address++, 1);
            made = zm_test::AddAction(events, item, trigger, ZMEventAction::PassValue, target,
                                      {{ZMEventAction::Value, "1"}}) &&
                   made;
        }
        return made;
    }
    void addChief(ZMCoreBaseElement* arm, long screen)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        const QString login = QLatin1String(kChief);
        const zm_test::ScreenOperator user =
            zm_test::AddOperator(m_Tree, users, login, QLatin1String(kChiefPassword), login);
        user.rights.setStartRTM(true);
        user.rights.setStopRTM(true);
        user.rights.setReceipt(true);
        user.rights.setScreensID({screen});
    }

    zm_test::RuntimeProjectTree m_Tree;
    ZMCoreDriverModbusTCPElement* m_pDriver = nullptr;
};

using Request = ZMModbusTestSlave::Request;

} // namespace

class MainWindowWidgetEventsTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    ZMGraphicsProtocolWidget* eventLog() const { return hands().eventLog(kEventLog); }
    ZMGraphicsChartWidget* trend() const { return hands().trend(kTrend); }

    // Whether any request from the one numbered from on wrote to one of the three registers
    // from first on.
    bool wroteTo(int first, std::size_t from) const
    {
        const std::vector<Request> requests = m_pDevice->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const Request& r = requests[i];
            if (isWrite(r) && r.address < first + 3 && first < r.address + r.count)
                return true;
        }
        return false;
    }
    // The three registers from first on: 1 where the trigger's action has passed its value.
    std::vector<int> raised(int first) const
    {
        return {m_pDevice->holding(first), m_pDevice->holding(first + 1),
                m_pDevice->holding(first + 2)};
    }
    QPoint middleOf(const char* name, QWidget* inside) const
    {
        return hands().onView(QLatin1String(name), inside);
    }
    void doubleClick(QPoint at) const
    {
        hands().move(at, Qt::NoButton);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    void start()
    {
        openAndStart(kChief, kChiefPassword);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && eventLog() && trend(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(eventLog()->currentModel()->rowCount() > 0, kBoundMs);
        letDevicePoll(3);
    }

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (int address = kLogFirst; address < kLevelAddress; ++address)
                    device.setHolding(address, kUntouched);
            },
            [](const QTemporaryDir& dir, int port) {
                return WidgetEventsProject().Write(dir, port);
            },
            1000, 760);
    }
    void cleanup() { tearDownDeviceWindow(); }

    // A click on the log's table or on the trend's chart raises "Pressing the Mouse" and
    // "Releasing the Mouse", a double click "Double Clicking the Mouse"; the log's click still
    // selects the row it hit.
    void aClickAndADoubleClickOnTheWidgetsRaiseTheirElementsEvents()
    {
        start();
        const std::vector<int> none{kUntouched, kUntouched, kUntouched};
        struct Case
        {
            const char* name;
            int first;
            QWidget* inside;
        };
        QTableView* table = eventLog()->tableView();
        for (const Case& c : {Case{kEventLog, kLogFirst, table->viewport()},
                              Case{kTrend, kTrendFirst, static_cast<QWidget*>(trend())}}) {
            const QPoint at =
                c.inside == table->viewport()
                    ? hands().onView(QLatin1String(c.name), c.inside,
                                     table->visualRect(table->model()->index(0, 1)).center())
                    : middleOf(c.name, c.inside);
            QCOMPARE(raised(c.first), none);
            hands().click(at);
            QCoreApplication::processEvents();
            QTRY_COMPARE_WITH_TIMEOUT(raised(c.first), (std::vector<int>{1, 1, kUntouched}),
                                      kBoundMs);
            doubleClick(at);
            QTRY_COMPARE_WITH_TIMEOUT(raised(c.first), (std::vector<int>{1, 1, 1}), kBoundMs);
        }
        QVERIFY(table->selectionModel()->isRowSelected(0, QModelIndex()));
    }

    // What the widgets do with the mouse themselves raises nothing: a click on a tool button of
    // either works the button only, a right press on a row acknowledges it and runs no action of
    // the left button; a left click on the table then raises the events.
    void theWidgetsOwnUseOfTheMouseRaisesNothing()
    {
        start();
        std::size_t before = m_pDevice->requests().size();
        QToolButton* autoscroll = eventLog()->button("tbAutoScroll");
        const bool following = autoscroll->isChecked();
        hands().click(middleOf(kEventLog, autoscroll));
        QCoreApplication::processEvents();
        QCOMPARE(autoscroll->isChecked(), !following);
        QToolButton* back = trend()->findChild<QToolButton*>(QStringLiteral("tbBackPage"));
        QVERIFY(back);
        hands().click(middleOf(kTrend, back));
        QCoreApplication::processEvents();

        hands().rightPressRow(QLatin1String(kEventLog), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ZMProtocolSystem::instance()
                                      ->GetListSnapshot()
                                      .records.first()
                                      .getConfirmationTime()
                                      .isEmpty(),
                                 kBoundMs);
        letDevicePoll(5);
        QVERIFY(!wroteTo(kLogFirst, before));
        QVERIFY(!wroteTo(kTrendFirst, before));

        QTableView* table = eventLog()->tableView();
        const QPoint row = hands().onView(QLatin1String(kEventLog), table->viewport(),
                                          table->visualRect(table->model()->index(0, 1)).center());
        hands().click(row);
        QTRY_VERIFY_WITH_TIMEOUT(wroteTo(kLogFirst, before), kBoundMs);
    }
};

QTEST_MAIN(MainWindowWidgetEventsTest)
#include "tst_mainwindow_widget_events.moc"
