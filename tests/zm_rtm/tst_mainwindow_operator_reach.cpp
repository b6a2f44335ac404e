// The operator's items bound to a variable that a device's input register feeds, worked with mouse
// events on a screen of the runtime's real main window against a libmodbus device of the test's
// own: each kind of item that writes follows the one rule. An item bound the usual way (the
// variable dragged onto its state, no action passing the state on) only shows: a click leaves it
// as it is and its tool tip says why, at once, as a slider that only shows says it. An item whose
// action passes a value to the fed variable (a switch, a slider, a pass-value dialog) or to the
// input register itself changes nothing, asks for no number, and the refusal naming why is one
// command record and the status bar's message; a button so refused is not down even while the
// mouse holds it (the fire-alarm family's button neither, whose pressed state the programs
// read). The device is given nothing.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_dezedo_a_button_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

using T = ZMElementType;
using ID = ZMEventID;
using Register = ZMCoreDriverModbusRegisterElement;

constexpr int kBoundMs = 20000;
constexpr int kRunning = 1; // the input register feeding the variable
constexpr int kInput = 2;   // an input register an item passes to itself
constexpr char kVariable[] = "Running";
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";

// How the runtime tells that a click cannot take effect.
enum class Told
{
    ToolTip, // the item only shows: its tool tip, at once
    Refusal  // its value is refused: a command record and the status bar's message
};

struct Row
{
    const char* name;
    Told told;
    const char* text; // the tool tip, or the refusal's reason; %1: the feeding register's id
    const char* target;
};

constexpr char kSwitchShows[] = "This switch only shows its state: no action under \"Switch On\" "
                                "or \"Switch Off\" passes it on, so it cannot be switched here.";
constexpr char kButtonShows[] =
    "This button only shows its state: no action under \"Pressing the Mouse\" or \"Releasing the "
    "Mouse\" acts on anything, so it cannot be pressed here.";
constexpr char kFed[] = "a link from \"Running register\" (id %1) sets its value";

const Row kRows[] = {
    {"Dragged switch", Told::ToolTip, kSwitchShows, ""},
    {"Dragged check box", Told::ToolTip, kSwitchShows, ""},
    {"Dragged radio button", Told::ToolTip, kSwitchShows, ""},
    {"Dragged button", Told::ToolTip, kButtonShows, ""},
    {"Passing switch", Told::Refusal, kFed, kVariable},
    {"Passing slider", Told::Refusal, kFed, kVariable},
    {"Asking button", Told::Refusal, kFed, kVariable},
    {"Input switch", Told::Refusal,
     "it is an input tag: its driver stores the device's reading each cycle", "Input register"},
    {"Passing fire-alarm button", Told::Refusal, kFed, kVariable},
    {"Latching fire-alarm button", Told::Refusal, kFed, kVariable},
};

class ReachProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        auto* driver = zm_test::AddModbusTcp(m_Tree, port, port);
        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(900, 400));
        m_pScreen = main;
        ZMCoreBaseElement* channels = m_Tree.Add(arm, T::Channels);
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(channels, T::Channel, QLatin1String(kVariable)));
        variable->GetSettings().setDimension(dtINT);
        variable->GetSettings().setInitialValue(QStringLiteral("0"));
        Register* feed =
            zm_test::AddHoldingRegister(m_Tree, driver, "Running register", kRunning, 0);
        m_lFeed = feed->GetID();
        zm_test::LinkIn(variable, feed);
        Register* input = zm_test::AddHoldingRegister(m_Tree, driver, "Input register", kInput, 0);

        // Bound the usual way: the variable dropped on the state, nothing else.
        bound<ZMSwitchesSettings_Switch1>(2901, kRows[0].name, {20, 20, 120, 50}, variable,
                                          "Switch on");
        bound<ZMSwitchesSettings_CheckBox>(2903, kRows[1].name, {160, 20, 200, 50}, variable,
                                           "CheckBox on");
        bound<ZMSwitchesSettings_RadioButton>(2904, kRows[2].name, {380, 20, 200, 50}, variable,
                                              "RadioButton on");
        auto* button = bound<ZMPushButtonSettings>(300, kRows[3].name, {600, 20, 200, 50}, variable,
                                                   "Button pressed");
        button->GetSettings().m_bTwoState = true;

        bool made = true;
        auto* sw = item<ZMSwitchesSettings_Switch1>(2901, kRows[4].name, {20, 120, 120, 50});
        made = passes(sw, ID::SwitchOn, variable, {{ZMEventAction::Value, "1"}}) && made;
        made = passes(sw, ID::SwitchOff, variable, {{ZMEventAction::Value, "0"}}) && made;
        auto* slider = item<ZMProgressBarSettings_Slider>(2906, kRows[5].name, {160, 120, 400, 60});
        made = zm_test::AddAction(*slider->GetSettings().GetEventsContainer(), slider,
                                  ID::ChangePosition, ZMEventAction::ChangePosition, variable) &&
               made;
        auto* asking = item<ZMPushButtonSettings>(300, kRows[6].name, {600, 120, 200, 50});
        made = passes(asking, ID::MousePress, variable, {{ZMEventAction::PassType, "1"}}) && made;
        auto* onInput = item<ZMSwitchesSettings_Switch1>(2901, kRows[7].name, {20, 220, 120, 50});
        made = passes(onInput, ID::SwitchOn, input, {{ZMEventAction::Value, "1"}}) && made;
        using Fire = ZMPushButtonSettings_CustomizableButtonDezedo;
        const QString fireLibrary = QStringLiteral("libzm_dezedo_a.so");
        auto* fire = zm_test::AddScreenItemOf<Fire>(m_pScreen, 23, kRows[8].name,
                                                    {160, 220, 200, 50}, fireLibrary);
        made =
            fire && passes(fire, ID::MousePress, variable, {{ZMEventAction::Value, "1"}}) && made;
        auto* latching = zm_test::AddScreenItemOf<Fire>(m_pScreen, 23, kRows[9].name,
                                                        {380, 220, 200, 50}, fireLibrary);
        made = latching && made;
        if (latching) {
            latching->GetSettings().m_bTwoState = true;
            made =
                passes(latching, ID::MousePress, variable, {{ZMEventAction::Value, "1"}}) && made;
        }

        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        const zm_test::ScreenOperator chief =
            zm_test::AddOperator(m_Tree, users, QLatin1String(kChief),
                                 QLatin1String(kChiefPassword), QLatin1String(kChief));
        chief.rights.setStartRTM(true);
        chief.rights.setStopRTM(true);
        chief.rights.setScreensID({main->GetID()});
        const QString path = dir.filePath(QStringLiteral("reach.rtm"));
        return made && m_Tree.Write(path) ? path : QString();
    }
    long feed() const { return m_lFeed; }

private:
    template <class S>
    ZMScreenSettingsGraphicsItemElement<S>* item(int type, const char* name, QRectF r)
    {
        return zm_test::AddScreenItemOf<S>(m_pScreen, type, name, r);
    }
    template <class S>
    ZMScreenSettingsGraphicsItemElement<S>* bound(int type, const char* name, QRectF r,
                                                  ZMCoreVariableElement* variable, const char* row)
    {
        auto* made = item<S>(type, name, r);
        zm_test::BindField(made->GetSettings().m_Down, made, row, dtBOOL, variable,
                           zm_test::AsIsParams(dtBOOL));
        return made;
    }
    template <class Element, class Target>
    static bool passes(Element* element, ID trigger, Target* target,
                       const QList<QPair<ZMEventAction, const char*>>& parameters)
    {
        return zm_test::AddAction(*element->GetSettings().GetEventsContainer(), element, trigger,
                                  ZMEventAction::PassValue, target, parameters);
    }

    zm_test::RuntimeProjectTree m_Tree;
    ZMCoreBaseElement* m_pScreen = nullptr;
    long m_lFeed = 0;
};

} // namespace

class MainWindowOperatorReachTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    QGraphicsItem* shown(const QString& name) const
    {
        ZMScreenBaseGraphicsItemElement* holder = hands().element(name);
        return holder ? holder->GetGraphicsItem() : nullptr;
    }
    // Where the operator clicks the item: the check square of a check box or a radio button, a
    // point on the slider's track away from its handle, else the middle.
    QPoint clickPoint(const QString& name) const
    {
        QGraphicsItem* item = shown(name);
        const QRectF r = item->boundingRect();
        QPointF local = r.center();
        if (name == QLatin1String(kRows[1].name) || name == QLatin1String(kRows[2].name))
            // The check square of the default "check_size" of 50.
            local =
                zm_switches_paint::IndicatorSquare(50, ZMItemPaintFrame{r, false, false}).center();
        if (name == QLatin1String(kRows[5].name))
            local = QPointF(r.left() + r.width() * 0.8, r.center().y());
        return view()->mapFromScene(item->mapToScene(local));
    }
    // Whether the item shows itself on or down.
    bool shownOn(const QString& name) const
    {
        view()->viewport()->grab();
        if (auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(name))
            return button->isDown();
        if (auto* sw = hands().graphicsItem<ZMSwitch1GraphicsItem>(name))
            return sw->IsDown();
        if (auto* box = hands().graphicsItem<ZMCheckBoxGraphicsItem>(name))
            return box->IsDown();
        if (auto* radio = hands().graphicsItem<ZMRadioButtonGraphicsItem>(name))
            return radio->IsDown();
        if (auto* fire = hands().graphicsItem<ZMCustomizableButtonGraphicsItemDezedo>(name))
            return fire->IsDown() || zm_fire_alarm_rtm::ButtonState(hands().element(name)) == 1;
        return false;
    }
    QString operatorMessage() const
    {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }
    static int commandRecords(const QString& text)
    {
        int found = 0;
        for (const ZMProtocolMessageItem& record :
             ZMProtocolSystem::instance()->GetListSnapshot().records)
            found +=
                record.getMessage() == text && record.getCategory() == QLatin1String("command");
        return found;
    }

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                device.setHolding(kRunning, 0);
                device.setHolding(kInput, 0);
            },
            [this](const QTemporaryDir& dir, int port) {
                ReachProject project;
                const QString path = project.Write(dir, port);
                m_lFeed = project.feed();
                return path;
            },
            1000, 560);
    }
    void cleanup() { tearDownDeviceWindow(); }

    void aClickThatCannotTakeEffectIsToldAsTheSlidersIs_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(kRows)); ++row)
            QTest::addRow("%s", kRows[row].name) << row;
    }
    // The operator clicks the item: it stays off through the next reads, no number is asked
    // for, the device is given nothing, and the click is told as the row says.
    void aClickThatCannotTakeEffectIsToldAsTheSlidersIs()
    {
        QFETCH(int, row);
        const Row& r = kRows[row];
        const QString name = QLatin1String(r.name);
        openAndStart(kChief, kChiefPassword);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && shown(name), kBoundMs);
        view()->viewport()->grab();
        letDevicePoll(3);
        QVERIFY(!shownOn(name));
        bool asked = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&asked] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();
            }
        });
        closer.start(20);
        const std::size_t before = m_pDevice->requests().size();
        QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, clickPoint(name));
        const bool held = shownOn(name);
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, clickPoint(name));
        QVERIFY(!held);
        if (r.told == Told::ToolTip) {
            QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QLatin1String(r.text), kBoundMs);
        } else {
            QString why = QLatin1String(r.text);
            if (why.contains(QLatin1String("%1")))
                why = why.arg(m_lFeed);
            const QString told = QStringLiteral("The change of \"%1\" was refused: %2.")
                                     .arg(QLatin1String(r.target), why);
            QTRY_COMPARE_WITH_TIMEOUT(commandRecords(told), 1, kBoundMs);
            QCOMPARE(operatorMessage(), told);
        }
        letDevicePoll(5);
        QVERIFY(!shownOn(name));
        QVERIFY(!asked);
        QVERIFY(writesTo(kRunning, before).empty());
        QVERIFY(writesTo(kInput, before).empty());
        QVERIFY(QToolTip::text().isEmpty() || r.told == Told::ToolTip);
    }

private:
    long m_lFeed = 0;
};

QTEST_MAIN(MainWindowOperatorReachTest)
#include "tst_mainwindow_operator_reach.moc"
