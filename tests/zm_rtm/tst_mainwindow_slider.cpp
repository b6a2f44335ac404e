// Sliders on a screen of the runtime's real main window, worked with mouse events on the screen's
// view as an operator works them, against a libmodbus device of the test's own. The project: the
// password system on, the users "chief" (may operate the screen) and "guest" (may start the
// project but operate no screen), a Modbus TCP driver "PLC" with three holding registers, and the
// start screen with
// - "Setpoint", a slider that shows the output register "Setpoint register" and passes its
//   position to it through its "Change Position" action;
// - "Shown", a slider that shows the input register "Shown register" and passes its position to
//   nothing: it only shows, so the operator cannot set it;
// - "Pump", a switch that passes 1 to the output register "Pump register" when switched on.
//
// A drag of "Setpoint" writes the value it is released at to the device, once, and the slider
// keeps showing it. Dragged at a hand's pace over many cycles (the register written only, or read
// and written; the device quick or slow to take a write), the slider shows where the pointer is
// and, after the release, the released value: never a reading older than the operator's value;
// a write the device refuses ends with the slider showing what the device holds. "Shown" is marked
// as one that cannot be set: its track washed grey, the reason in its tooltip and at a press, which
// moves nothing and writes nothing. A guest's drag is refused and told on the status bar and in one
// command record, in the words a switch's refusal is told with, and nothing is written. A
// setpoint slider on a variable that feeds the register is marked as not what the device holds
// once another master changes the register at the device.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items/zm_progressbar_painting.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <modbus/modbus.h>

#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QStringList>
#include <QToolTip>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using T = ZMElementType;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr int kSetpointAddress = 0;
constexpr int kShownAddress = 1;
constexpr int kPumpAddress = 2;
constexpr std::uint16_t kShownValue = 42;
constexpr char kSetpoint[] = "Setpoint";
constexpr char kShown[] = "Shown";
constexpr char kPump[] = "Pump";

struct Account
{
    const char* login;
    const char* password;
    bool operates;
};
const Account kChief{"chief", "chief-1", true};
const Account kGuest{"guest", "guest-1", false};

// --- The project.

class SliderProject
{
public:
    // How the setpoint slider is fed: the register itself; the variable "Setpoint value", which
    // feeds the setpoint register, as a drag of the variable onto the register links them; or
    // that variable fed by the ST program "Ramp" of programCode() from the shown register.
    enum class Feed
    {
        Register,
        Variable,
        Program
    };
    explicit SliderProject(int setpointDirection = 1, Feed feed = Feed::Register)
        : m_iSetpointDirection(setpointDirection), m_Feed(feed)
    {
    }
    // The code of "Ramp", with its input "a" and output "b" (INT).
    static QByteArray& programCode()
    {
        static QByteArray code;
        return code;
    }
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);

        ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(m_Tree, port, port);
        auto* setpoint = zm_test::AddHoldingRegister(m_Tree, driver, "Setpoint register",
                                                     kSetpointAddress, m_iSetpointDirection);
        auto* shown =
            zm_test::AddHoldingRegister(m_Tree, driver, "Shown register", kShownAddress, 0);
        auto* pump = zm_test::AddHoldingRegister(m_Tree, driver, "Pump register", kPumpAddress, 1);

        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(700, 320));
        ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>* operated = nullptr;
        bool acts = false;
        if (m_Feed != Feed::Register) {
            auto* value = dynamic_cast<ZMCoreVariableElement*>(
                m_Tree.Add(m_Tree.Add(arm, T::Channels), T::Channel, "Setpoint value"));
            value->GetSettings().setDimension(dtINT);
            value->GetSettings().setInitialValue(QStringLiteral("0"));
            zm_test::LinkBothHalves(setpoint, value);
            if (m_Feed == Feed::Program)
                ramp(arm, shown, value);
            operated = slider(main, kSetpoint, {20, 20, 440, 60}, value);
            acts =
                zm_test::AddAction(*operated->GetSettings().GetEventsContainer(), operated,
                                   ZMEventID::ChangePosition, ZMEventAction::ChangePosition, value);
        } else {
            operated = slider(main, kSetpoint, {20, 20, 440, 60}, setpoint);
            acts = zm_test::AddAction(*operated->GetSettings().GetEventsContainer(), operated,
                                      ZMEventID::ChangePosition, ZMEventAction::ChangePosition,
                                      setpoint);
        }
        if (!acts)
            return QString();
        slider(main, kShown, {20, 120, 440, 60}, shown);
        auto* sw = zm_test::AddScreenItemOf<ZMSwitchesSettings_Switch1>(main, 2901, kPump,
                                                                        {20, 220, 110, 40});
        if (!zm_test::AddAction(*sw->GetSettings().GetEventsContainer(), sw, ZMEventID::SwitchOn,
                                ZMEventAction::PassValue, pump, {{ZMEventAction::Value, "1"}}))
            return QString();

        addUsers(arm, main->GetID());
        const QString path = dir.filePath(QStringLiteral("slider.rtm"));
        return m_Tree.Write(path) ? path : QString();
    }

private:
    // A slider over 0..100 showing the register's value ("Slider | Current Value").
    template <class Source>
    static ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*
    slider(ZMCoreBaseElement* screen, const char* name, QRectF r, Source* source)
    {
        auto* element =
            zm_test::AddScreenItemOf<ZMProgressBarSettings_Slider>(screen, 2906, name, r);
        ZMProgressBarSettings_Slider& s = element->GetSettings();
        s.setRadius(20);
        s.setMinValue(0);
        s.setMaxValue(100);
        s.setCurrentValue(0);
        zm_test::BindField(s.m_CurrentValue, element, "Slider | Current Value", dtINT, source,
                           zm_test::AsIsParams(dtINT));
        return element;
    }

    void addUsers(ZMCoreBaseElement* arm, long screen)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        for (const Account* account : {&kChief, &kGuest}) {
            const QString login = QLatin1String(account->login);
            const zm_test::ScreenOperator user =
                zm_test::AddOperator(m_Tree, users, login, QLatin1String(account->password), login);
            user.rights.setStartRTM(true);
            user.rights.setStopRTM(true);
            user.rights.setScreensID(account->operates ? QList<long>{screen} : QList<long>{});
        }
    }

    // The ST program "Ramp": its input "a" from from, its output "b" into to.
    void ramp(ZMCoreBaseElement* arm, ZMCoreDriverModbusRegisterElement* from,
              ZMCoreVariableElement* to)
    {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
            m_Tree.Add(m_Tree.Add(arm, T::Programs), T::Program_ST, QStringLiteral("Ramp")));
        program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(programCode()));
        const auto variable = [&](const char* name, CZMDirection direction) {
            auto* made = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
                m_Tree.Add(program, T::Program_ST_Variable, QLatin1String(name)));
            made->GetSettings().setVariableName(QLatin1String(name));
            made->GetSettings().setVariableText(QLatin1String(name) + QStringLiteral(" : INT;"));
            made->GetSettings().setDirection(direction);
            return made;
        };
        zm_test::LinkBothHalves(variable("a", tdIN), from);
        zm_test::LinkBothHalves(to, variable("b", tdOUT));
    }

    zm_test::RuntimeProjectTree m_Tree;
    int m_iSetpointDirection;
    Feed m_Feed;
};

// Someone else at the device: another Modbus master writes value into the holding register at
// address, as a panel or a second station would.
bool writeFromOutside(int port, int address, std::uint16_t value)
{
    modbus_t* master = modbus_new_tcp("127.0.0.1", port);
    if (!master)
        return false;
    const bool written =
        modbus_connect(master) == 0 && modbus_write_register(master, address, value) == 1;
    modbus_close(master);
    modbus_free(master);
    return written;
}

using Request = ZMModbusTestSlave::Request;
constexpr int kWriteRegisterFunction = 6;
constexpr int kWriteRegistersFunction = 16;

} // namespace

class MainWindowSliderTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    // --- Looking.

    ZMSliderGraphicsItem* slider(const char* name) const
    {
        return hands().graphicsItem<ZMSliderGraphicsItem>(name);
    }
    int sliderValue(const char* name) const
    {
        auto* holder =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(
                hands().element(name));
        if (!holder)
            return -1;
        const auto lock = holder->SettingsReadLock();
        return holder->GetSettings().CurrentValue();
    }
    QString operatorMessage() const
    {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }
    static int recordsWith(const QString& text)
    {
        int found = 0;
        for (const ZMProtocolMessageItem& record :
             ZMProtocolSystem::instance()->GetListSnapshot().records)
            found += record.getMessage() == text ? 1 : 0;
        return found;
    }
    // What the item looks like, painted as the view paints it.
    static QImage picture(QGraphicsItem* shown)
    {
        const QRectF r = shown->boundingRect();
        QImage image(r.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-r.topLeft());
        QStyleOptionGraphicsItem option;
        shown->paint(&painter, &option, nullptr);
        return image;
    }

    // --- The operator's hands on the screen's view.

    // Where the point of the slider's track at fraction of its travel lies on the viewport.
    QPoint onTrack(const char* name, double fraction) const
    {
        ZMSliderGraphicsItem* shown = slider(name);
        const QRectF r = shown->boundingRect();
        const double radius = 20;
        const QPointF local(r.left() + radius + fraction * (r.width() - 2 * radius),
                            r.center().y());
        return view()->mapFromScene(shown->mapToScene(local));
    }
    // A drag as a hand makes it: pressed on the track, moved in steps, released.
    void drag(QPoint from, QPoint to) const
    {
        QVector<QPoint> path;
        for (int step = 1; step <= 8; ++step)
            path << from + (to - from) * step / 8;
        hands().drag(from, path);
    }
    // The value a pointer on the track at fraction gives the slider (its range 0 to 100).
    static int valueAt(double fraction) { return int(std::floor(fraction * 100 + 0.5)); }

    // The project opened with the login of account and started, the device answering.
    void startAs(const Account& account)
    {
        openAndStart(account.login, account.password);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(
            view() && view()->isVisible() && slider(kSetpoint) && slider(kShown), kBoundMs);
        // The device answers, and the start's announcement of the shown value (made by the
        // run's first paint) has gone out.
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(kShown), int(kShownValue), kBoundMs);
        paintView();
        letDevicePoll(10);
    }
    // The screen painted as a visible window paints it (the offscreen one paints only when
    // asked).
    void paintView() const { view()->viewport()->grab(); }

    // The project again with the setpoint register of this direction (1 written only, 2 read
    // and written), the device's writes taking writeMs each.
    void restartWith(int direction, int writeMs,
                     SliderProject::Feed feed = SliderProject::Feed::Register)
    {
        tearDownDeviceWindow();
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) { device.setHolding(kShownAddress, kShownValue); },
            [direction, feed](const QTemporaryDir& dir, int port) {
                return SliderProject(direction, feed).Write(dir, port);
            },
            900, 600);
        m_pDevice->setWriteAnswerTime(std::chrono::milliseconds(writeMs));
    }
    // What the operator sees of the setpoint slider now, painted as the view paints it.
    int shownNow() const
    {
        paintView();
        return slider(kSetpoint)->ShownValue();
    }
    // A drag at a hand's pace over several cycles, from a tenth of the travel to to: after each
    // move the slider is looked at; each look that differs from the pointer's value is told in
    // wrong. The trail of what was seen and what the device held is printed.
    void dragAtAHandsPace(double to, QStringList& wrong, QString& trail)
    {
        const QPoint from = onTrack(kSetpoint, 0.1);
        hands().move(from, Qt::NoButton);
        QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 20; ++step) {
            // On a whole value, where no rounding of the pixel decides it.
            const double fraction = (10 + (valueAt(to) - 10) * step / 20) / 100.0;
            hands().move(onTrack(kSetpoint, fraction), Qt::LeftButton);
            // The hand's pace: the cycle reads and writes meanwhile.
            QTest::qWait(40);
            const int shown = shownNow();
            const int held = int(m_pDevice->holding(kSetpointAddress));
            trail += QStringLiteral(" %1/%2").arg(shown).arg(held);
            if (shown != valueAt(fraction))
                wrong << QStringLiteral("at %1 the slider showed %2 (the device held %3)")
                             .arg(valueAt(fraction))
                             .arg(shown)
                             .arg(held);
        }
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                            onTrack(kSetpoint, to));
    }

private slots:
    void initTestCase()
    {
        // Each run loops until its budget stops it, so every run fails, whatever "a" holds.
        QTemporaryDir folder;
        const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
            folder.path(),
            "PROGRAM Ramp VAR_INPUT a : INT; END_VAR VAR_OUTPUT b : INT; END_VAR\n"
            "b := a; WHILE a >= 0 DO b := a; END_WHILE; END_PROGRAM\n",
            {});
        QVERIFY2(compiled.exitCode == 0, compiled.console.constData());
        SliderProject::programCode() = compiled.code;
    }
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) { device.setHolding(kShownAddress, kShownValue); },
            [](const QTemporaryDir& dir, int port) { return SliderProject().Write(dir, port); },
            900, 600);
    }
    void cleanup() { tearDownDeviceWindow(); }

    // A drag from a third of the travel to three quarters: the device is given the value the
    // slider was released at once, never the same value twice in a row, and holds it; the slider
    // shows it; only values the pointer passed over are written on the way.
    void aDragWritesTheReleasedValueOnceAndTheDeviceHoldsIt()
    {
        startAs(kChief);
        QVERIFY(!slider(kSetpoint)->OnlyShows());
        const std::size_t before = m_pDevice->requests().size();
        const int released = valueAt(0.75);
        drag(onTrack(kSetpoint, 1.0 / 3), onTrack(kSetpoint, 0.75));
        paintView();
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kSetpointAddress)), released, kBoundMs);
        letDevicePoll(10);
        const std::vector<std::uint16_t> writes = writesTo(kSetpointAddress, before);
        QVERIFY(!writes.empty());
        QCOMPARE(int(writes.back()), released);
        QCOMPARE(int(std::count(writes.begin(), writes.end(), std::uint16_t(released))), 1);
        for (std::size_t i = 0; i < writes.size(); ++i) {
            QVERIFY2(writes[i] >= valueAt(1.0 / 3) && writes[i] <= released,
                     qPrintable(QString::number(writes[i])));
            QVERIFY(i == 0 || writes[i] > writes[i - 1]);
        }
        QCOMPARE(int(m_pDevice->holding(kSetpointAddress)), released);
        QCOMPARE(sliderValue(kSetpoint), released);
    }

    void aDragAtAHandsPaceShowsTheOperatorsValueUntilTheDeviceHoldsIt_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("writeMs");
        QTest::newRow("read and written, a device quick to write") << 2 << 0;
        QTest::newRow("read and written, a device slow to write") << 2 << 150;
        QTest::newRow("written only, a device slow to write") << 1 << 150;
    }
    // The operator drags the setpoint over many cycles while the driver writes and reads the
    // register. The slider shows where the pointer is all along, never a reading older than the
    // operator's value; after the release it keeps the released value until the device holds
    // it, and then goes on showing it. The device is given rising values the pointer passed,
    // the released one last, and holds it.
    void aDragAtAHandsPaceShowsTheOperatorsValueUntilTheDeviceHoldsIt()
    {
        QFETCH(int, direction);
        QFETCH(int, writeMs);
        restartWith(direction, writeMs);
        startAs(kChief);
        const std::size_t before = m_pDevice->requests().size();
        const int released = valueAt(0.8);
        QStringList wrong;
        QString trail;
        dragAtAHandsPace(0.8, wrong, trail);
        trail += QStringLiteral(" | let go at %1:").arg(released);
        // Until the device holds the released value, and as long again after it.
        for (int look = 0, heldSince = -1; heldSince < 0 || look < 2 * heldSince + 10; ++look) {
            const int shown = shownNow();
            const int held = int(m_pDevice->holding(kSetpointAddress));
            trail += QStringLiteral(" %1/%2").arg(shown).arg(held);
            if (shown != released)
                wrong << QStringLiteral("after the release the slider showed %1 (the device "
                                        "held %2)")
                             .arg(shown)
                             .arg(held);
            if (heldSince < 0 && held == released)
                heldSince = look;
            QVERIFY2(look < 2000, qPrintable(trail));
            letDevicePoll(1);
        }
        qInfo().noquote() << "shown/held:" << trail;
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
        letDevicePoll(10);
        const std::vector<std::uint16_t> writes = writesTo(kSetpointAddress, before);
        QVERIFY(!writes.empty());
        QCOMPARE(int(writes.back()), released);
        for (std::size_t i = 1; i < writes.size(); ++i)
            QVERIFY2(writes[i] > writes[i - 1], qPrintable(QString::number(writes[i])));
        QCOMPARE(int(m_pDevice->holding(kSetpointAddress)), released);
        QCOMPARE(shownNow(), released);
    }

    // The device refuses every write of the read-and-written setpoint and answers its reads:
    // once the driver has the refusal the slider shows what the device holds, the value it
    // started with, not the operator's, and the refusal is in the event log.
    void aDragTheDeviceRefusesEndsShowingWhatTheDeviceHolds()
    {
        restartWith(2, 0);
        m_pDevice->setHolding(kSetpointAddress, 7);
        m_pDevice->refuse(kWriteRegisterFunction, kSetpointAddress);
        m_pDevice->refuse(kWriteRegistersFunction, kSetpointAddress);
        startAs(kChief);
        QTRY_COMPARE_WITH_TIMEOUT(shownNow(), 7, kBoundMs);
        const std::size_t before = m_pDevice->requests().size();
        drag(onTrack(kSetpoint, 0.3), onTrack(kSetpoint, 0.6));
        QTRY_VERIFY_WITH_TIMEOUT(!writesTo(kSetpointAddress, before).empty(), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(shownNow(), 7, kBoundMs);
        letDevicePoll(10);
        QCOMPARE(shownNow(), 7);
        QCOMPARE(int(m_pDevice->holding(kSetpointAddress)), 7);
        int told = 0;
        for (const ZMProtocolMessageItem& record :
             ZMProtocolSystem::instance()->GetListSnapshot().records)
            told += record.getMessage().contains(QStringLiteral("refused the write")) ? 1 : 0;
        QVERIFY(told > 0);
    }

    // The device refuses every write of the setpoint register, which is only written, so no
    // read tells what it holds (7): once the driver has the refusal, of the run's announcement
    // of 0 and of the operator's drag, the slider no longer shows the value asked for as
    // current, but marked unreliable. Once the device takes the write (the value stays pending
    // meanwhile), the value is current.
    void aWriteOnlyValueTheDeviceRefusesIsNotShownAsCurrentUntilTaken()
    {
        restartWith(1, 0);
        m_pDevice->setHolding(kSetpointAddress, 7);
        m_pDevice->refuse(kWriteRegisterFunction, kSetpointAddress);
        m_pDevice->refuse(kWriteRegistersFunction, kSetpointAddress);
        startAs(kChief);
        const auto current = [this] {
            paintView();
            return slider(kSetpoint)->ValueShown() == zm_unreliable_look::Shown::Current;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!current(), kBoundMs);
        const std::size_t before = m_pDevice->requests().size();
        const int released = valueAt(0.6);
        drag(onTrack(kSetpoint, 0.3), onTrack(kSetpoint, 0.6));
        QTRY_VERIFY_WITH_TIMEOUT(!writesTo(kSetpointAddress, before).empty(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!current(), kBoundMs);
        letDevicePoll(10);
        QVERIFY(!current());
        QCOMPARE(int(m_pDevice->holding(kSetpointAddress)), 7);

        m_pDevice->unrefuse(kWriteRegisterFunction, kSetpointAddress);
        m_pDevice->unrefuse(kWriteRegistersFunction, kSetpointAddress);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kSetpointAddress)), released, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(current(), kBoundMs);
        QCOMPARE(shownNow(), released);
    }

    // The setpoint slider sets a variable that feeds the read-and-written register. Once the
    // device took the operator's value, someone at the device writes it 50, then 33: the slider,
    // which still shows the variable's value, is marked as not what the device holds, its tooltip
    // naming the register and what it holds now. The operator's next value, taken by the device,
    // is current again.
    void aSliderOnAVariableFeedingARegisterChangedAtTheDeviceIsMarked()
    {
        restartWith(2, 0, SliderProject::Feed::Variable);
        startAs(kChief);
        const auto current = [this] {
            paintView();
            return slider(kSetpoint)->ValueShown() == zm_unreliable_look::Shown::Current;
        };
        const auto tip = [this] { return slider(kSetpoint)->ValueTrustToolTip(); };
        drag(onTrack(kSetpoint, 0.3), onTrack(kSetpoint, 0.8));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kSetpointAddress)), valueAt(0.8),
                                  kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(current(), kBoundMs);

        const QString source = QStringLiteral("driver \"PLC\", tag \"Setpoint register\"");
        for (const std::uint16_t outside : {std::uint16_t(50), std::uint16_t(33)}) {
            QVERIFY(writeFromOutside(m_pDevice->port(), kSetpointAddress, outside));
            QTRY_VERIFY2_WITH_TIMEOUT(
                tip().contains(QStringLiteral("%1 reads %2.").arg(source).arg(outside)),
                qPrintable(tip()), kBoundMs);
            QVERIFY2(!current(), qPrintable(tip()));
            QVERIFY2(tip().startsWith(QStringLiteral("Not what the device holds since ")),
                     qPrintable(tip()));
            QCOMPARE(sliderValue(kSetpoint), valueAt(0.8));
        }

        drag(onTrack(kSetpoint, 0.3), onTrack(kSetpoint, 0.6));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kSetpointAddress)), valueAt(0.6),
                                  kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(current(), kBoundMs);
        QCOMPARE(shownNow(), valueAt(0.6));
    }

    // The setpoint's variable is fed by "Ramp", whose every run its budget stops, from the
    // shown register. At the start the register has not answered yet; once it is current, the
    // slider is still not current, and its tooltip, with the pointer resting on it, names the
    // program and its runs, not the register that is current by now.
    void aValueAFailingProgramFeedsNamesTheProgramInItsTooltip()
    {
        restartWith(2, 0, SliderProject::Feed::Program);
        startAs(kChief);
        hands().move(onTrack(kSetpoint, 0.5), Qt::NoButton);
        const QString program =
            QStringLiteral("source: program \"Ramp\", whose runs do not end within their budget.");
        QTRY_VERIFY2_WITH_TIMEOUT(slider(kSetpoint)->toolTip().contains(program),
                                  qPrintable(slider(kSetpoint)->toolTip()), kBoundMs);
        QVERIFY(!slider(kSetpoint)->toolTip().contains(QStringLiteral("Shown register")));
        QVERIFY(slider(kSetpoint)->ValueShown() != zm_unreliable_look::Shown::Current);
        // The pointer leaves and comes back: the same words.
        hands().move(onTrack(kShown, 0.5), Qt::NoButton);
        hands().move(onTrack(kSetpoint, 0.4), Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(slider(kSetpoint)->toolTip().contains(program), kBoundMs);
    }

    // The slider that passes its position to nothing is marked: its track washed grey where the
    // operated one's is not, its tooltip and a press on it saying why. The press moves nothing and
    // nothing is written.
    void aSliderThatOnlyShowsSaysSoAndMovesNothing()
    {
        startAs(kChief);
        ZMSliderGraphicsItem* shown = slider(kShown);
        // Beyond both handles (42 and 0), in the middle of the track: the right-hand colour, or
        // the wash over it.
        const QPoint beyond(int(shown->boundingRect().width() * 0.8),
                            int(shown->boundingRect().height() / 2));
        const QColor washed = picture(shown).pixelColor(beyond);
        const QColor plain = picture(slider(kSetpoint)).pixelColor(beyond);
        QVERIFY2(washed != plain, qPrintable(washed.name()));
        QCOMPARE(washed.red(), washed.blue()); // grey
        QCOMPARE(washed.green(), washed.blue());

        const QString why = QStringLiteral(
            "This slider only shows its value: no \"Change Position\" action passes its position "
            "on, so it cannot be set here.");
        hands().move(onTrack(kShown, 0.5), Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(shown->toolTip().contains(why), kBoundMs);
        QVERIFY(!slider(kSetpoint)->toolTip().contains(why));

        const std::size_t before = m_pDevice->requests().size();
        QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, onTrack(kShown, 0.9));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), why, kBoundMs);
        drag(onTrack(kShown, 0.9), onTrack(kShown, 0.1));
        letDevicePoll(10);
        QCOMPARE(sliderValue(kShown), int(kShownValue));
        QVERIFY(writesTo(kShownAddress, before).empty());
        QVERIFY(shown->OnlyShows());
    }

    // A guest may start the project but operate no screen: the drag and the switch's click are
    // refused, each told on the status bar and in one command record in the same words, and
    // nothing reaches the device.
    void aUserWithoutTheRightIsToldAsASwitchsRefusalIsTold()
    {
        startAs(kGuest);
        const auto refusal = [](const char* target) {
            return QStringLiteral("The change of \"%1\" was refused: the user may not operate the "
                                  "screen \"Main\".")
                .arg(QLatin1String(target));
        };
        const std::size_t before = m_pDevice->requests().size();
        drag(onTrack(kSetpoint, 0.2), onTrack(kSetpoint, 0.9));
        QTRY_COMPARE_WITH_TIMEOUT(operatorMessage(), refusal("Setpoint register"), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(recordsWith(refusal("Setpoint register")), 1, kBoundMs);

        auto* sw = hands().graphicsItem<ZMSwitch1GraphicsItem>(kPump);
        QVERIFY(sw);
        const QPoint onSwitch = view()->mapFromScene(sw->mapToScene(sw->boundingRect().center()));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, onSwitch);
        QTRY_COMPARE_WITH_TIMEOUT(operatorMessage(), refusal("Pump register"), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(recordsWith(refusal("Pump register")), 1, kBoundMs);

        letDevicePoll(10);
        QCOMPARE(recordsWith(refusal("Setpoint register")), 1);
        QVERIFY(writesTo(kSetpointAddress, before).empty());
        QVERIFY(writesTo(kPumpAddress, before).empty());
        QTRY_COMPARE_WITH_TIMEOUT(sliderValue(kSetpoint), 0, kBoundMs);
    }
};

QTEST_MAIN(MainWindowSliderTest)
#include "tst_mainwindow_slider.moc"
