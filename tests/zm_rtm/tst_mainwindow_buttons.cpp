// Buttons and figures on a screen of the runtime's real main window, worked with mouse events on
// the screen's view as an operator works them, against a libmodbus device of the test's own. The
// project: the password system on with the user "chief", who may operate the screen, a Modbus TCP
// driver "PLC" with the output registers "Pump", "Fan", "Mode", "Hits" and "Hover" and the input
// register "Shade", and the start screen with
// - "Pump", a two-state button passing 1 to "Pump" as it goes down and 0 as it comes up;
// - "Fan", the same for "Fan", its events answering the right mouse button;
// - "Mode A" and "Mode B", two-state push buttons of group 1, and "Mode C", a two-state
//   customizable button of group 1, passing 1, 2 and 3 to "Mode" as they go down;
// - "Latched image" and "Latched push", a button with images and a push button, two-state and
//   down on start;
// - "Under", a plain button passing 1 to "Hits" at its press, and "Cover", a rectangle over it
//   whose transparency "Shade" sets, passing 2 to "Hits";
// - "Picture", a button with images that keeps its 32 x 32 picture's size, passing 5 to "Hits";
// - "Pointer", an arrow passing 1 to "Hover" as the pointer comes over it and 0 as it leaves;
// - "Valve", a two-state button passing 1 and 0 to "Valve register", which also reads, its
//   "Button pressed" bound to that register;
// - "Lamp", the same for the coil "Lamp coil";
// - "Lamp switch", "Lamp check box" and "Lamp radio button", a toggle switch, a check box and a
//   radio button passing 1 and 0 to a coil of their own as they switch on and off, their state
//   bound to it;
// - "Run in" and "Run in-out", two-state buttons passing 1 and 0 to the variables "Running in" and
//   "Running in-out", each fed by a link from a register of the device (one read only, one read
//   and written), their "Button pressed" bound to that variable;
// - "Watch", a two-state button passing nothing, its "Button pressed" bound to "Running in";
// - "Pump command", a two-state button passing 1 and 0 to a coil, its "Button pressed" bound to
//   the variable "Pump running", which another register (read only) feeds;
// - "Shaded", a vector picture whose transparency the register "Shaded register" sets, and "To
//   second", a button opening the screen "Second" in the place of this one.
// The user "guest" may start the project but not operate its screen.
//
// A latching button latches its variable: the first click leaves it at 1, the second at 0, and
// only the mouse button its events name works it; a group releases only the buttons of its own
// class; a stop leaves the button with images down as it started and the push button up. What is
// not drawn takes no press: the cover made invisible by a shade above 100 lets the press through
// to the button beneath, its bound transparency taken as the shade holds it. A button with images
// answers only on its picture, and every "Mouse Enter" of the arrow is followed by its "Mouse
// Leave". A press the silent device never took is not shown once it answers again, and quick
// clicks on a button or a switch bound to its coil each reach a slow device, while a click whose
// write the device refuses with an exception is not shown once the driver has that answer. A
// click that cannot take effect (a variable its register feeds, a user who may not operate the
// screen) changes nothing, and is refused and told as a slider's change is; a button bound to
// its variable shows the variable whatever its click writes. A screen left while
// the run shades its picture looks as it was made after the stop.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "screens/graphics_items/zm_switches_painting.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <chrono>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using T = ZMElementType;
using ID = ZMEventID;

// A wait for the runtime, far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
constexpr int kPump = 0;
constexpr int kFan = 1;
constexpr int kMode = 2;
constexpr int kHits = 3;
constexpr int kHover = 4;
constexpr int kShade = 5;
constexpr int kValve = 6;
constexpr int kLamp = 8; // a coil, and the switches' coils after it
constexpr int kRunIn = 12;
constexpr int kRunInOut = 13;
constexpr int kShaded = 14;
constexpr int kPumpFeedback = 15; // a register the command coil's pump sets, not the runtime
constexpr int kPumpCommand = 16;  // a coil
// The vector picture's own transparency, and the one its register gives it during a run.
constexpr int kDesignShade = 0;
constexpr std::uint16_t kRunShade = 40;
// The Modbus functions.
constexpr int kReadRegisters = 3;
constexpr int kWriteCoil = 5;
constexpr int kWriteCoils = 15;
// How long the slow device takes over each answer: longer than the runtime's cycle, well inside
// the driver's answer time-out while both connections wait their turn.
constexpr int kSlowAnswerMs = 200;
// How long the slow device takes over the read after an answered write: the driver reads the
// register back no sooner than that.
constexpr int kSlowReadBackMs = 300;
// Nothing of the cover is drawn at this shade, and the press must go to the button beneath.
constexpr std::uint16_t kBeyondFullShade = 150;
// Each register's first value, which none of the actions passes.
constexpr std::uint16_t kUntouched = 77;

constexpr char kPumpButton[] = "Pump";
constexpr char kFanButton[] = "Fan";
constexpr char kModeA[] = "Mode A";
constexpr char kModeB[] = "Mode B";
constexpr char kModeC[] = "Mode C";
constexpr char kLatchedImage[] = "Latched image";
constexpr char kLatchedPush[] = "Latched push";
constexpr char kUnder[] = "Under";
constexpr char kCover[] = "Cover";
constexpr char kPicture[] = "Picture";
constexpr char kPointer[] = "Pointer";
constexpr char kValveButton[] = "Valve";
constexpr char kLampButton[] = "Lamp";
constexpr char kLampSwitch[] = "Lamp switch";
constexpr char kLampCheckBox[] = "Lamp check box";
constexpr char kLampRadioButton[] = "Lamp radio button";
constexpr char kRunInButton[] = "Run in";
constexpr char kRunInOutButton[] = "Run in-out";
constexpr char kWatchButton[] = "Watch";
constexpr char kShadedPicture[] = "Shaded";
constexpr char kToSecond[] = "To second";
constexpr char kRunningIn[] = "Running in";
constexpr char kRunningInOut[] = "Running in-out";
constexpr char kPumpCommandButton[] = "Pump command";
constexpr char kPumpRunning[] = "Pump running";
constexpr char kStoredDown[] = "Stored down";
constexpr char kStoredLatch[] = "Stored latch";
constexpr char kTracker[] = "Tracker";
constexpr char kGroupX[] = "Group X";
constexpr char kGroupY[] = "Group Y";

// The operator's two-state items bound to a coil of their own, and those coils.
enum class Flipped
{
    PushButton,
    ToggleSwitch,
    CheckBox,
    RadioButton
};
struct FlippedItem
{
    Flipped kind;
    const char* name;
    int coil;
};
constexpr FlippedItem kFlipped[] = {
    {Flipped::PushButton, kLampButton, kLamp},
    {Flipped::ToggleSwitch, kLampSwitch, kLamp + 1},
    {Flipped::CheckBox, kLampCheckBox, kLamp + 2},
    {Flipped::RadioButton, kLampRadioButton, kLamp + 3},
};
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";
constexpr char kGuest[] = "guest";
constexpr char kGuestPassword[] = "guest-1";

using Register = ZMCoreDriverModbusRegisterElement;

// --- The project.

class ButtonsProject
{
public:
    QString Write(const QTemporaryDir& dir, int port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        ZMCoreARMElement* arm = zm_test::AddStation(m_Tree, true);
        m_pDriver = zm_test::AddModbusTcp(m_Tree, port, port);
        ZMCoreBaseElement* graphics = m_Tree.Add(arm, T::Graphic_Objects);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(900, 500));
        m_pScreen = main;

        Register* pump = output("Pump register", kPump);
        Register* fan = output("Fan register", kFan);
        Register* mode = output("Mode register", kMode);
        Register* hits = output("Hits register", kHits);
        Register* hover = output("Hover register", kHover);
        Register* shade =
            zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Shade register", kShade, 0);

        bool made = latching(kPumpButton, {20, 20, 200, 50}, pump, false);
        made = latching(kFanButton, {240, 20, 200, 50}, fan, true) && made;
        made = group(mode) && made;
        made = latchedAtStart() && made;
        made = covered(hits, shade) && made;
        made = picture(hits) && made;
        made = arrow(hover) && made;
        made = readBack() && made;
        made = coilReadBack() && made;
        made = coilSwitches() && made;
        ZMCoreBaseElement* channels = m_Tree.Add(arm, T::Channels);
        made = fedVariable(channels, kRunInButton, kRunningIn, kRunIn, 0, 600) && made;
        made = fedVariable(channels, kRunInOutButton, kRunningInOut, kRunInOut, 2, 750) && made;
        made = commandWithFeedback(channels) && made;
        made = leftScreen(graphics) && made;
        ownPressState();
        addChief(arm, main->GetID());
        const QString path = dir.filePath(QStringLiteral("buttons.rtm"));
        return made && m_Tree.Write(path) ? path : QString();
    }

private:
    Register* output(const char* name, int address)
    {
        return zm_test::AddHoldingRegister(m_Tree, m_pDriver, name, address, 1);
    }
    template <class S>
    ZMScreenSettingsGraphicsItemElement<S>* item(int type, const char* name, QRectF r)
    {
        return zm_test::AddScreenItemOf<S>(m_pScreen, type, name, r);
    }
    // The action passing value to target under the element's trigger.
    template <class Element>
    static bool passes(Element* element, ID trigger, Register* target, const char* value)
    {
        return zm_test::AddAction(*element->GetSettings().GetEventsContainer(), element, trigger,
                                  ZMEventAction::PassValue, target,
                                  {{ZMEventAction::Value, value}});
    }
    // The trigger answers the right mouse button.
    static void answersRight(ZMEventsContainer& events, ID trigger)
    {
        ZMEvent_sp selector = CreateEventTriggerParameter(trigger);
        selector->SetEventValue(QStringLiteral("true"));
        events.GetNode(ZMEventNodeType::Event_Category, trigger)->GetEvents().append(selector);
    }

    bool latching(const char* name, QRectF r, Register* target, bool right)
    {
        auto* button = item<ZMPushButtonSettings>(300, name, r);
        button->GetSettings().m_bTwoState = true;
        if (right) {
            answersRight(*button->GetSettings().GetEventsContainer(), ID::MousePress);
            answersRight(*button->GetSettings().GetEventsContainer(), ID::MouseRelease);
        }
        return passes(button, ID::MousePress, target, "1") &&
               passes(button, ID::MouseRelease, target, "0");
    }
    bool group(Register* mode)
    {
        auto* a = item<ZMPushButtonSettings>(300, kModeA, {20, 100, 120, 40});
        auto* b = item<ZMPushButtonSettings>(300, kModeB, {160, 100, 120, 40});
        auto* c = item<ZMPushButtonSettings_CustomizableButton>(303, kModeC, {300, 100, 120, 40});
        for (ZMPushButtonSettings* s : {&a->GetSettings(), &b->GetSettings()}) {
            s->m_bTwoState = true;
            s->m_iUpGroup = 1;
        }
        c->GetSettings().m_bTwoState = true;
        c->GetSettings().m_iUpGroup = 1;
        return passes(a, ID::MousePress, mode, "1") && passes(b, ID::MousePress, mode, "2") &&
               passes(c, ID::MousePress, mode, "3");
    }
    bool latchedAtStart()
    {
        auto* image = item<ZMImagesButtonSettings>(301, kLatchedImage, {460, 100, 100, 40});
        image->GetSettings().m_bTwoState = image->GetSettings().m_bDownOnStart = true;
        auto* push = item<ZMPushButtonSettings>(300, kLatchedPush, {580, 100, 120, 40});
        push->GetSettings().m_bTwoState = push->GetSettings().m_bDownOnStart = true;
        return true;
    }
    bool covered(Register* hits, Register* shade)
    {
        auto* under = item<ZMPushButtonSettings>(300, kUnder, {20, 180, 200, 60});
        auto* cover = item<ZMFlatFiguresSettings>(200, kCover, {20, 180, 200, 60});
        zm_test::BindField(cover->GetSettings().m_Transparency, cover, "Transparency", dtINT, shade,
                           zm_test::AsIsParams(dtINT));
        return passes(under, ID::MousePress, hits, "1") && passes(cover, ID::MousePress, hits, "2");
    }
    bool picture(Register* hits)
    {
        auto* button = item<ZMImagesButtonSettings>(301, kPicture, {260, 180, 200, 50});
        ZMImagesButtonSettings& s = button->GetSettings();
        s.m_bKeepSize = true;
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(Qt::blue);
        s.m_ReleasePicture = {QStringLiteral("square"), square, {}};
        s.m_PressPicture = s.m_ReleasePicture;
        s.m_HoverPicture = s.m_ReleasePicture;
        return passes(button, ID::MousePress, hits, "5");
    }
    bool arrow(Register* hover)
    {
        auto* pointer = item<ZMFlatFiguresSettings_Arrow>(210, kPointer, {500, 180, 160, 160});
        return passes(pointer, ID::MouseEnter, hover, "1") &&
               passes(pointer, ID::MouseLeave, hover, "0");
    }

    // "Valve", a two-state button passing 1 and 0 to a register that also reads, its "Button
    // pressed" bound to that register.
    bool readBack()
    {
        Register* valve =
            zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Valve register", kValve, 2);
        m_lValveId = valve->GetID();
        auto* button = item<ZMPushButtonSettings>(300, kValveButton, {20, 380, 200, 50});
        button->GetSettings().m_bTwoState = true;
        zm_test::BindField(button->GetSettings().m_Down, button, "Button pressed", dtBOOL, valve,
                           zm_test::AsIsParams(dtBOOL));
        return passes(button, ID::MousePress, valve, "1") &&
               passes(button, ID::MouseRelease, valve, "0");
    }

    // "Lamp", as "Valve" for the coil "Lamp coil".
    bool coilReadBack()
    {
        Register* lamp = zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Lamp coil", kLamp, 2);
        lamp->GetSettings().setRegisterType(QStringLiteral("COILS"));
        m_Coils.insert(kLamp, lamp->GetID());
        auto* button = item<ZMPushButtonSettings>(300, kLampButton, {260, 380, 200, 50});
        button->GetSettings().m_bTwoState = true;
        zm_test::BindField(button->GetSettings().m_Down, button, "Button pressed", dtBOOL, lamp,
                           zm_test::AsIsParams(dtBOOL));
        return passes(button, ID::MousePress, lamp, "1") &&
               passes(button, ID::MouseRelease, lamp, "0");
    }

    // The switches, each passing 1 to its coil as it switches on and 0 as it switches off, its
    // state bound to that coil.
    bool coilSwitches()
    {
        return coilSwitch<ZMSwitchesSettings_Switch1>(2901, kFlipped[1], {20, 440, 120, 50},
                                                      "Switch on") &&
               coilSwitch<ZMSwitchesSettings_CheckBox>(2903, kFlipped[2], {160, 440, 200, 50},
                                                       "CheckBox on") &&
               coilSwitch<ZMSwitchesSettings_RadioButton>(2904, kFlipped[3], {380, 440, 200, 50},
                                                          "RadioButton on");
    }
    template <class S>
    bool coilSwitch(int type, const FlippedItem& flipped, QRectF r, const char* onField)
    {
        const QByteArray coilName = QByteArray(flipped.name) + " coil";
        Register* coil =
            zm_test::AddHoldingRegister(m_Tree, m_pDriver, coilName.constData(), flipped.coil, 2);
        coil->GetSettings().setRegisterType(QStringLiteral("COILS"));
        m_Coils.insert(flipped.coil, coil->GetID());
        auto* item = this->item<S>(type, flipped.name, r);
        zm_test::BindField(item->GetSettings().m_Down, item, onField, dtBOOL, coil,
                           zm_test::AsIsParams(dtBOOL));
        return passes(item, ID::SwitchOn, coil, "1") && passes(item, ID::SwitchOff, coil, "0");
    }

    // A two-state button passing 1 and 0 to the variable variableName, which a link from the
    // register at address of that direction feeds, its "Button pressed" bound to the variable.
    bool fedVariable(ZMCoreBaseElement* channels, const char* buttonName, const char* variableName,
                     int address, int direction, qreal left)
    {
        auto* variable = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(channels, T::Channel, QLatin1String(variableName)));
        variable->GetSettings().setDimension(dtINT);
        variable->GetSettings().setInitialValue(QStringLiteral("0"));
        const QByteArray registerName = QByteArray(variableName) + " register";
        Register* feed = zm_test::AddHoldingRegister(m_Tree, m_pDriver, registerName.constData(),
                                                     address, direction);
        m_Feeds.insert(QLatin1String(variableName), feed->GetID());
        zm_test::LinkIn(variable, feed);
        auto* button = item<ZMPushButtonSettings>(300, buttonName, {left, 380, 130, 40});
        button->GetSettings().m_bTwoState = true;
        zm_test::BindField(button->GetSettings().m_Down, button, "Button pressed", dtBOOL, variable,
                           zm_test::AsIsParams(dtBOOL));
        if (address == kRunIn) {
            auto* watch = item<ZMPushButtonSettings>(300, kWatchButton, {600, 440, 130, 40});
            watch->GetSettings().m_bTwoState = true;
            zm_test::BindField(watch->GetSettings().m_Down, watch, "Button pressed", dtBOOL,
                               variable, zm_test::AsIsParams(dtBOOL));
        }
        return zm_test::AddAction(*button->GetSettings().GetEventsContainer(), button,
                                  ID::MousePress, ZMEventAction::PassValue, variable,
                                  {{ZMEventAction::Value, "1"}}) &&
               zm_test::AddAction(*button->GetSettings().GetEventsContainer(), button,
                                  ID::MouseRelease, ZMEventAction::PassValue, variable,
                                  {{ZMEventAction::Value, "0"}});
    }

    // "Pump command", a two-state button passing 1 and 0 to the coil "Pump command coil", its
    // "Button pressed" bound to the variable "Pump running", which the read-only register "Pump
    // running register" feeds: the pump, not the click, says whether it runs.
    bool commandWithFeedback(ZMCoreBaseElement* channels)
    {
        auto* running = dynamic_cast<ZMCoreVariableElement*>(
            m_Tree.Add(channels, T::Channel, QLatin1String(kPumpRunning)));
        running->GetSettings().setDimension(dtINT);
        running->GetSettings().setInitialValue(QStringLiteral("0"));
        zm_test::LinkIn(running, zm_test::AddHoldingRegister(
                                     m_Tree, m_pDriver, "Pump running register", kPumpFeedback, 0));
        Register* coil =
            zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Pump command coil", kPumpCommand, 1);
        coil->GetSettings().setRegisterType(QStringLiteral("COILS"));
        auto* button = item<ZMPushButtonSettings>(300, kPumpCommandButton, {740, 440, 130, 40});
        button->GetSettings().m_bTwoState = true;
        zm_test::BindField(button->GetSettings().m_Down, button, "Button pressed", dtBOOL, running,
                           zm_test::AsIsParams(dtBOOL));
        return passes(button, ID::MousePress, coil, "1") &&
               passes(button, ID::MouseRelease, coil, "0");
    }

    // "Stored down", a plain button, and "Stored latch", a two-state one, both stored with
    // "Button pressed" set and no link; "Tracker", a plain button tracking the mouse; "Group X"
    // and "Group Y", two-state push buttons of group 2, both down on start.
    void ownPressState()
    {
        auto* stored = item<ZMPushButtonSettings>(300, kStoredDown, {20, 260, 90, 40});
        stored->GetSettings().m_Down.m_Value = true;
        auto* latch = item<ZMPushButtonSettings>(300, kStoredLatch, {120, 260, 90, 40});
        latch->GetSettings().m_bTwoState = true;
        latch->GetSettings().m_Down.m_Value = true;
        auto* tracker = item<ZMPushButtonSettings>(300, kTracker, {220, 260, 90, 40});
        tracker->GetSettings().m_bTrackMouse = true;
        for (const auto& [name, left] : {std::pair(kGroupX, 320), std::pair(kGroupY, 410)}) {
            auto* button = item<ZMPushButtonSettings>(300, name, {qreal(left), 260, 80, 40});
            ZMPushButtonSettings& s = button->GetSettings();
            s.m_bTwoState = s.m_bDownOnStart = true;
            s.m_iUpGroup = 2;
        }
    }

    // "Shaded" and "To second", with the screen "Second".
    bool leftScreen(ZMCoreBaseElement* graphics)
    {
        auto* second =
            dynamic_cast<ZMCoreScreenElement*>(m_Tree.Add(graphics, T::Screen, "Second"));
        second->GetSettings().setSize(QSize(900, 500));
        auto* picture = item<ZMResourcesSVGSettings>(3001, kShadedPicture, {480, 20, 80, 50});
        picture->GetSettings().setTransparency(kDesignShade);
        m_lShadedId = picture->GetID();
        zm_test::BindField(
            picture->GetSettings().m_Transparency, picture, "Transparency", dtINT,
            zm_test::AddHoldingRegister(m_Tree, m_pDriver, "Shaded register", kShaded, 0),
            zm_test::AsIsParams(dtINT));
        auto* button = item<ZMPushButtonSettings>(300, kToSecond, {600, 20, 120, 50});
        return zm_test::AddAction(*button->GetSettings().GetEventsContainer(), button,
                                  ID::MousePress, ZMEventAction::OpenScreen, second);
    }

public:
    long shadedId() const { return m_lShadedId; }
    long valveId() const { return m_lValveId; }
    // The id of the register feeding each fed variable, by the variable's name.
    QHash<QString, long> feeds() const { return m_Feeds; }
    // The id of each flipped item's coil, by its address.
    QHash<int, long> coils() const { return m_Coils; }

private:
    long m_lValveId = 0;
    long m_lShadedId = 0;
    QHash<QString, long> m_Feeds;
    QHash<int, long> m_Coils;

    void addChief(ZMCoreBaseElement* arm, long screen)
    {
        ZMCoreBaseElement* users = m_Tree.Add(arm, T::Users);
        zm_test::AddNobody(m_Tree, users);
        const QString login = QLatin1String(kChief);
        const zm_test::ScreenOperator user =
            zm_test::AddOperator(m_Tree, users, login, QLatin1String(kChiefPassword), login);
        user.rights.setStartRTM(true);
        user.rights.setStopRTM(true);
        user.rights.setScreensID({screen});
        const zm_test::ScreenOperator guest =
            zm_test::AddOperator(m_Tree, users, QLatin1String(kGuest),
                                 QLatin1String(kGuestPassword), QLatin1String(kGuest));
        guest.rights.setStartRTM(true);
        guest.rights.setStopRTM(true);
    }

    zm_test::RuntimeProjectTree m_Tree;
    ZMCoreDriverModbusTCPElement* m_pDriver = nullptr;
    ZMCoreBaseElement* m_pScreen = nullptr;
};

using Request = ZMModbusTestSlave::Request;

} // namespace

class MainWindowButtonsTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    // --- Looking.

    QGraphicsItem* shown(const char* name) const
    {
        ZMScreenBaseGraphicsItemElement* holder = hands().element(QLatin1String(name));
        return holder ? holder->GetGraphicsItem() : nullptr;
    }
    template <class Button> bool isDown(const char* name) const
    {
        auto* button = hands().graphicsItem<Button>(QLatin1String(name));
        return button && button->isDown();
    }

    // --- The operator's hands on the screen's view.

    // Where the point local of the named item lies on the viewport.
    QPoint onView(const char* name, QPointF local) const
    {
        QGraphicsItem* item = shown(name);
        return view()->mapFromScene(item->mapToScene(item->boundingRect().topLeft() + local));
    }
    QPoint middleOf(const char* name) const
    {
        return onView(name,
                      shown(name)->boundingRect().center() - shown(name)->boundingRect().topLeft());
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) const
    {
        hands().click(at, button);
        QCoreApplication::processEvents();
    }
    // The screen painted as a visible window paints it (the offscreen one paints only when
    // asked).
    void paintView() const { view()->viewport()->grab(); }

    // The values the device was given at coil from the request numbered from on.
    std::vector<std::uint16_t> coilWrites(int coil, std::size_t from) const
    {
        std::vector<std::uint16_t> values;
        const std::vector<Request> requests = m_pDevice->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const Request& r = requests[i];
            if ((r.function == kWriteCoil || r.function == kWriteCoils) && r.address <= coil &&
                std::size_t(coil - r.address) < r.values.size())
                values.push_back(r.values[std::size_t(coil - r.address)]);
        }
        return values;
    }
    // A row for each of the flipped items, by its name.
    static void addFlippedRows()
    {
        QTest::addColumn<int>("item");
        for (int item = 0; item < int(std::size(kFlipped)); ++item)
            QTest::addRow("%s", kFlipped[item].name) << item;
    }
    static QString listed(const std::vector<std::uint16_t>& values)
    {
        QStringList texts;
        for (std::uint16_t v : values)
            texts << QString::number(v);
        return texts.join(QStringLiteral(", "));
    }
    // The item's bound state as the binding left it; -1 without the item.
    template <class S> int boundDown(const char* name) const
    {
        auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(
            hands().element(QLatin1String(name)));
        if (!holder)
            return -1;
        const auto lock = holder->SettingsReadLock();
        return holder->GetSettings().GetDown() ? 1 : 0;
    }
    // Calls look with the settings class and the item class of kind.
    template <class S, class Item> struct KindOf
    {
        using Settings = S;
        using Shown = Item;
    };
    template <class Look> static auto withKind(Flipped kind, Look look)
    {
        switch (kind) {
        case Flipped::ToggleSwitch:
            return look(KindOf<ZMSwitchesSettings_Switch1, ZMSwitch1GraphicsItem>());
        case Flipped::CheckBox:
            return look(KindOf<ZMSwitchesSettings_CheckBox, ZMCheckBoxGraphicsItem>());
        case Flipped::RadioButton:
            return look(KindOf<ZMSwitchesSettings_RadioButton, ZMRadioButtonGraphicsItem>());
        case Flipped::PushButton:
            break;
        }
        return look(KindOf<ZMPushButtonSettings, ZMPushButtonGraphicsItem>());
    }
    int boundDown(const FlippedItem& f) const
    {
        return withKind(f.kind,
                        [&](auto k) { return boundDown<typename decltype(k)::Settings>(f.name); });
    }
    static bool downOf(const ZMPushButtonGraphicsItem& button) { return button.isDown(); }
    template <class Switch> static bool downOf(const Switch& on) { return on.IsDown(); }
    // What the item shows: down, or switched on.
    bool shownOn(const FlippedItem& f) const
    {
        return withKind(f.kind, [&](auto k) {
            auto* item = hands().graphicsItem<typename decltype(k)::Shown>(QLatin1String(f.name));
            return item && downOf(*item);
        });
    }
    // Whether the item shows its bound state as current. A switch announces its start state
    // (passes it to its coil) at its first paint with a current state, or at the operator's
    // first click when none came before.
    bool shownCurrent(const FlippedItem& f) const
    {
        return withKind(f.kind, [&](auto k) {
            auto* item = hands().graphicsItem<typename decltype(k)::Shown>(QLatin1String(f.name));
            return item && item->ValueShown() == zm_unreliable_look::Shown::Current;
        });
    }
    // Waits until the item has announced its start, and the announcement has gone, so that the
    // device's writes counted from then on are the clicks' own.
    bool startAnnounced(const FlippedItem& f) const
    {
        paintView();
        return shownCurrent(f) && !pending(m_Coils.value(f.coil));
    }
    // Where the operator clicks the item: the middle of its check square when it has one (the
    // check box, the radio button), else its middle.
    QPoint clickPoint(const FlippedItem& f) const
    {
        return withKind(f.kind, [&](auto k) {
            using S = typename decltype(k)::Settings;
            if constexpr (std::is_base_of_v<zm_switch_parts::Caption, S>) {
                auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(
                    hands().element(QLatin1String(f.name)));
                const QRectF r = shown(f.name)->boundingRect();
                const auto lock = holder->SettingsReadLock();
                const QRectF square = zm_switches_paint::IndicatorSquare(
                    holder->GetSettings().GetSize(), ZMItemPaintFrame{r, false, false});
                return onView(f.name, square.center() - r.topLeft());
            } else {
                return middleOf(f.name);
            }
        });
    }

    // Whether the named latching button or toggle switch shows itself down or on.
    bool shownDown(const QString& name) const
    {
        paintView();
        if (auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(name))
            return button->isDown();
        auto* on = hands().graphicsItem<ZMSwitch1GraphicsItem>(name);
        return on && on->IsDown();
    }
    // The operator's message on the status bar; empty while none is shown.
    QString operatorMessage() const
    {
        auto* label =
            m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("operatorMessageLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }
    // The command records whose message is text.
    static int commandRecords(const QString& text)
    {
        int found = 0;
        for (const ZMProtocolMessageItem& record :
             ZMProtocolSystem::instance()->GetListSnapshot().records)
            if (record.getMessage() == text && record.getCategory() == QLatin1String("command"))
                ++found;
        return found;
    }

    bool valveShownUnreliable() const
    {
        paintView();
        auto* button = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(kValveButton));
        return !button || button->ValueShown() != zm_unreliable_look::Shown::Current;
    }
    // Whether the runtime still has the valve's command to send.
    bool valvePending() const { return pending(m_lValveId); }
    // Whether the runtime still has a command to send to the register or coil of id.
    static bool pending(long id)
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* tag = reading.Find(id);
        return !tag || !tag->AsDatable() || tag->AsDatable()->dataChanged();
    }

    void start(const char* login = kChief, const char* password = kChiefPassword)
    {
        openAndStart(login, password);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && shown(kPointer), kBoundMs);
        // The device answers: the shade it holds has reached the cover.
        QTRY_VERIFY_WITH_TIMEOUT(coverTransparency() != 0, kBoundMs);
        paintView();
        letDevicePoll(5);
    }
    int coverTransparency() const
    {
        auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>*>(
            hands().element(QLatin1String(kCover)));
        if (!holder)
            return -1;
        const auto lock = holder->SettingsReadLock();
        return holder->GetSettings().Transparency();
    }

private slots:
    void init()
    {
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                for (int address : {kPump, kFan, kMode, kHits, kHover})
                    device.setHolding(address, kUntouched);
                device.setHolding(kValve, 0);
                device.setHolding(kRunIn, 0);
                device.setHolding(kRunInOut, 0);
                device.setHolding(kShaded, kRunShade);
                device.setHolding(kShade, kBeyondFullShade);
            },
            [this](const QTemporaryDir& dir, int port) {
                ButtonsProject project;
                const QString path = project.Write(dir, port);
                m_lValveId = project.valveId();
                m_Feeds = project.feeds();
                m_Coils = project.coils();
                m_lShadedId = project.shadedId();
                return path;
            },
            1000, 640);
    }
    void cleanup()
    {
        tearDownDeviceWindow();
        ZMValuePathDriverInterpetator::SetSteadyClock({});
    }

private:
    long m_lValveId = 0;
    long m_lShadedId = 0;
    QHash<QString, long> m_Feeds;
    QHash<int, long> m_Coils;

private slots:

    // The first click latches the pump and leaves its register at 1, the second releases it and
    // leaves 0; each click passes one value, the one of the way the button went.
    void aLatchingButtonLatchesItsVariable()
    {
        start();
        const std::size_t before = m_pDevice->requests().size();
        click(middleOf(kPumpButton));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kPump)), 1, kBoundMs);
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kPumpButton));
        letDevicePoll(5);
        QCOMPARE(int(m_pDevice->holding(kPump)), 1);

        click(middleOf(kPumpButton));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kPump)), 0, kBoundMs);
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kPumpButton));
        letDevicePoll(5);
        QCOMPARE(writesTo(kPump, before), (std::vector<std::uint16_t>{1, 0}));
    }

    // The press state is the button's own: a stored "Button pressed" with no link starts neither
    // the plain nor the two-state button pressed. Of two buttons of one group both down on
    // start, a click on one brings the other up and leaves itself down.
    void theButtonsOwnPressStateStartsAsItsKindSays()
    {
        start();
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kStoredDown));
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kStoredLatch));
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kGroupX));
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kGroupY));
        click(middleOf(kGroupX));
        paintView();
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kGroupX));
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kGroupY));
        click(middleOf(kStoredLatch));
        paintView();
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kStoredLatch));
    }

    // A button tracking the mouse lights up under the pointer only while the project runs.
    void aTrackingButtonLightsUpOnlyWhileTheProjectRuns()
    {
        zm_e2e::LoginAnswers answers({{QLatin1String(kChief), QLatin1String(kChiefPassword)}});
        m_pWindow->DoProjectOpen(m_sProject);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->isVisible() && shown(kTracker), kBoundMs);
        const auto lit = [this] {
            paintView();
            auto* b = hands().graphicsItem<ZMPushButtonGraphicsItem>(QLatin1String(kTracker));
            return b && b->isLit();
        };
        const QPoint away = onView(kTracker, QPointF(-40, -40));
        hands().move(away, Qt::NoButton);
        hands().move(middleOf(kTracker), Qt::NoButton);
        QVERIFY(!lit());
        hands().move(away, Qt::NoButton);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        hands().move(middleOf(kTracker), Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(lit(), kBoundMs);
        hands().move(away, Qt::NoButton);
        QTRY_VERIFY_WITH_TIMEOUT(!lit(), kBoundMs);
    }

    // The fan's events answer the right button: a left click changes nothing and writes
    // nothing, a right click latches it.
    void onlyTheMouseButtonTheEventsNameWorksTheButton()
    {
        start();
        const std::size_t before = m_pDevice->requests().size();
        click(middleOf(kFanButton), Qt::LeftButton);
        letDevicePoll(5);
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kFanButton));
        QVERIFY(writesTo(kFan, before).empty());

        click(middleOf(kFanButton), Qt::RightButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kFan)), 1, kBoundMs);
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kFanButton));
        click(middleOf(kFanButton), Qt::RightButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kFan)), 0, kBoundMs);
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kFanButton));
    }

    // A button of group 1 going down releases the other push button of group 1, not the
    // customizable button of the same group number; a latched button of a group clicked again
    // stays down.
    void aGroupReleasesOnlyButtonsOfItsOwnClass()
    {
        start();
        click(middleOf(kModeA));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kMode)), 1, kBoundMs);
        click(middleOf(kModeC));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kMode)), 3, kBoundMs);
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kModeA));
        click(middleOf(kModeB));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kMode)), 2, kBoundMs);
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kModeA));
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kModeB));
        QVERIFY(isDown<ZMCustomizableButtonGraphicsItem>(kModeC));
        click(middleOf(kModeB));
        paintView();
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kModeB));
    }

    // Both latched buttons show down from the start; the stop leaves the button with images
    // down and brings the push button up.
    void aStopLeavesTheButtonWithImagesDownAsItStarted()
    {
        start();
        QVERIFY(isDown<ZMImagesButtonGraphicsItem>(kLatchedImage));
        QVERIFY(isDown<ZMPushButtonGraphicsItem>(kLatchedPush));
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(!isDown<ZMPushButtonGraphicsItem>(kLatchedPush), kBoundMs);
        QVERIFY(isDown<ZMImagesButtonGraphicsItem>(kLatchedImage));
    }

    // The shade of 150 draws nothing of the cover: its transparency takes the 150 as 100 would
    // be, and the click goes to the button beneath, whose press passes 1; the cover's 2 is never
    // passed.
    void whatIsNotDrawnTakesNoPress()
    {
        start();
        QTRY_COMPARE_WITH_TIMEOUT(coverTransparency(), 150, kBoundMs);
        paintView();
        const std::size_t before = m_pDevice->requests().size();
        click(middleOf(kCover));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kHits)), 1, kBoundMs);
        letDevicePoll(5);
        QCOMPARE(writesTo(kHits, before), std::vector<std::uint16_t>{1});
    }

    // The button with images that keeps its picture's size answers on its 32 x 32 picture and
    // not on the empty rest of its item.
    void aButtonWithImagesAnswersOnlyOnItsPicture()
    {
        start();
        const std::size_t before = m_pDevice->requests().size();
        click(onView(kPicture, {120, 25}));
        click(onView(kPicture, {40, 10}));
        letDevicePoll(5);
        QVERIFY(writesTo(kHits, before).empty());
        click(onView(kPicture, {16, 16}));
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kHits)), 5, kBoundMs);
    }

    // A click on a button whose bound register's device does not answer: the command is given
    // up, and once the device answers again the button shows what it holds, up, not the press
    // that never reached it.
    void aPressTheDeviceNeverTookIsNotShownOnceItAnswersAgain()
    {
        start();
        paintView();
        QTRY_VERIFY_WITH_TIMEOUT(!valveShownUnreliable(), kBoundMs);
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kValveButton));
        m_pDevice->setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(valveShownUnreliable(), kBoundMs);
        click(middleOf(kValveButton));
        QTRY_VERIFY_WITH_TIMEOUT(!valvePending(), kBoundMs);
        // The write may have gone out to the silent device, which takes nothing it does not
        // answer; once given up it is never sent again.
        const std::size_t answering = m_pDevice->requests().size();
        m_pDevice->setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(!valveShownUnreliable(), kBoundMs);
        letDevicePoll(5);
        paintView();
        QVERIFY(!isDown<ZMPushButtonGraphicsItem>(kValveButton));
        QCOMPARE(int(m_pDevice->holding(kValve)), 0);
        QCOMPARE(listed(writesTo(kValve, answering)), listed({}));
    }

    void aClickTheDeviceTakesIsShownWithNothingElseToRepaint_data() { addFlippedRows(); }
    // The operator clicks the item and looks: the window paints only what asks for it, and
    // once the device has taken the write and the screen has read it back, nothing else on the
    // screen changes. The item shows the state the device holds, not the one before the click.
    void aClickTheDeviceTakesIsShownWithNothingElseToRepaint()
    {
        QFETCH(int, item);
        const FlippedItem& flipped = kFlipped[item];
        start();
        QTRY_COMPARE_WITH_TIMEOUT(boundDown(flipped), 0, kBoundMs);
        paintView();
        QVERIFY(!shownOn(flipped));
        click(clickPoint(flipped));
        QTRY_VERIFY_WITH_TIMEOUT(m_pDevice->coil(flipped.coil), kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(boundDown(flipped), 1, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(shownOn(flipped), kBoundMs);
    }

    void quickClicksOnAnItemBoundToItsCoilEachReachTheDevice_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("clicks");
        for (int item = 0; item < int(std::size(kFlipped)); ++item)
            for (int clicks : {1, 2, 3, 4})
                QTest::addRow("%s, %d clicks", kFlipped[item].name, clicks) << item << clicks;
    }
    // The operator clicks the item again as soon as the slow device has the last write, before
    // the screen has read it back. While that write is on its way, the read-back of the write
    // before it, older than the click, reaches the item's bound state. (The device refuses the
    // other registers' block, so its every read between two writes is one of the coils.) Each
    // click goes on from the state the operator asked for last: the device gets 1, 0, 1, ... one
    // write per click, and the coil and the item end as the last click left them.
    void quickClicksOnAnItemBoundToItsCoilEachReachTheDevice()
    {
        QFETCH(int, item);
        QFETCH(int, clicks);
        const FlippedItem& flipped = kFlipped[item];
        start();
        QTRY_COMPARE_WITH_TIMEOUT(boundDown(flipped), 0, kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(startAnnounced(flipped), kBoundMs);
        m_pDevice->refuse(kReadRegisters, kShade);
        m_pDevice->setAnswerTime(std::chrono::milliseconds(kSlowAnswerMs));
        letDevicePoll(2);
        const std::size_t before = m_pDevice->requests().size();
        const auto writes = [&] { return coilWrites(flipped.coil, before); };
        std::vector<std::uint16_t> asked;
        for (int k = 0; k < clicks; ++k) {
            paintView();
            click(clickPoint(flipped));
            asked.push_back(k % 2 == 0 ? 1 : 0);
            QTRY_VERIFY2_WITH_TIMEOUT(
                writes() == asked,
                qPrintable(QStringLiteral("after click %1 the device got %2 (shown %3, bound %4, "
                                          "coil %5, pending %6, told \"%7\")")
                               .arg(k + 1)
                               .arg(listed(writes()))
                               .arg(shownOn(flipped))
                               .arg(boundDown(flipped))
                               .arg(m_pDevice->coil(flipped.coil))
                               .arg(pending(m_Coils.value(flipped.coil)))
                               .arg(operatorMessage())),
                kBoundMs);
            if (k == 0)
                continue;
            // The older read-back, unless the device took this write before reading the coil.
            const bool older = asked[std::size_t(k - 1)] != 0;
            const bool now = asked[std::size_t(k)] != 0;
            QTRY_VERIFY_WITH_TIMEOUT(
                boundDown(flipped) == int(older) || m_pDevice->coil(flipped.coil) == now, kBoundMs);
        }
        const bool last = clicks % 2 == 1;
        QTRY_COMPARE_WITH_TIMEOUT(m_pDevice->coil(flipped.coil), last, kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(boundDown(flipped), int(last), kBoundMs);
        letDevicePoll(5);
        // As the window paints it: the first look after the last write may hold the value back.
        QTRY_COMPARE_WITH_TIMEOUT(shownOn(flipped), last, kBoundMs);
        QCOMPARE(listed(writes()), listed(asked));
        QCOMPARE(m_pDevice->coil(flipped.coil), last);
    }

    void aClickJustAfterTheDeviceAnsweredTheLastGoesOnFromIt_data()
    {
        QTest::addColumn<int>("item"); // -1 for "Valve", else the flipped item
        QTest::newRow("a latching button bound to its register") << -1;
        for (int item = 0; item < int(std::size(kFlipped)); ++item)
            QTest::addRow("%s", kFlipped[item].name) << item;
    }
    // The operator clicks the item again as soon as the slow device has answered the first
    // click's write, before the driver has read the register back: the second click goes on
    // from the state the first asked for, so the device gets 1 and then 0, and the item and the
    // register end up, as the operator left them, off.
    void aClickJustAfterTheDeviceAnsweredTheLastGoesOnFromIt()
    {
        QFETCH(int, item);
        const bool valve = item < 0;
        const int address = valve ? kValve : kFlipped[item].coil;
        const long id = valve ? m_lValveId : m_Coils.value(address);
        const auto clickIt = [&] {
            paintView();
            click(valve ? middleOf(kValveButton) : clickPoint(kFlipped[item]));
        };
        const auto on = [&] { return valve ? shownDown(kValveButton) : shownOn(kFlipped[item]); };
        const auto held = [&] {
            return valve ? m_pDevice->holding(address) != 0 : m_pDevice->coil(address);
        };
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!on() && !held(), kBoundMs);
        if (!valve)
            QTRY_VERIFY_WITH_TIMEOUT(startAnnounced(kFlipped[item]), kBoundMs);
        // As above: between two writes of a coil the device reads only the coils.
        if (!valve)
            m_pDevice->refuse(kReadRegisters, kShade);
        m_pDevice->setAnswerTime(std::chrono::milliseconds(kSlowReadBackMs));
        letDevicePoll(2);
        const std::size_t before = m_pDevice->requests().size();
        const auto writes = [&] {
            return valve ? writesTo(address, before) : coilWrites(address, before);
        };
        clickIt();
        QTRY_VERIFY2_WITH_TIMEOUT(writes() == std::vector<std::uint16_t>{1} && !pending(id),
                                  qPrintable(QStringLiteral("the device got %1, %2")
                                                 .arg(listed(writes()))
                                                 .arg(pending(id) ? "still pending" : "taken")),
                                  kBoundMs);
        clickIt();
        QTRY_COMPARE_WITH_TIMEOUT(listed(writes()), listed({1, 0}), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!on(), kBoundMs);
        letDevicePoll(3);
        QVERIFY(!on());
        QVERIFY(!held());
        QCOMPARE(listed(writes()), listed({1, 0}));
    }

    void anItemWhoseWriteTheDeviceRefusesShowsWhatTheDeviceHolds_data() { addFlippedRows(); }
    // The device answers every write of the item's coil with an exception, so the click's write
    // never takes effect, while it answers the reads. Once the driver has that answer, the item
    // shows what the coil holds, off, not the click: the value path's steady clock stands still,
    // so the driver's answer bound never passes.
    void anItemWhoseWriteTheDeviceRefusesShowsWhatTheDeviceHolds()
    {
        QFETCH(int, item);
        const FlippedItem& flipped = kFlipped[item];
        ZMValuePathDriverInterpetator::SetSteadyClock([] { return qint64(5'000'000); });
        start();
        QTRY_COMPARE_WITH_TIMEOUT(boundDown(flipped), 0, kBoundMs);
        m_pDevice->refuse(kWriteCoil, flipped.coil);
        m_pDevice->refuse(kWriteCoils, flipped.coil);
        const std::size_t before = m_pDevice->requests().size();
        paintView();
        click(clickPoint(flipped));
        QTRY_VERIFY_WITH_TIMEOUT(!coilWrites(flipped.coil, before).empty(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT((paintView(), !shownOn(flipped)), kBoundMs);
        letDevicePoll(5);
        paintView();
        QVERIFY(!shownOn(flipped));
        QCOMPARE(m_pDevice->coil(flipped.coil), false);
        QCOMPARE(boundDown(flipped), 0);
    }

    void aClickThatCannotTakeEffectChangesNothingAndIsToldWhy_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("why");
        const QString guest = QLatin1String(kGuest);
        const QString noRight = QStringLiteral("the user may not operate the screen \"Main\"");
        QTest::newRow("a variable its read-only register feeds")
            << QString(kChief) << QString(kRunInButton) << QString(kRunningIn) << kRunIn
            << QStringLiteral("a link from \"Running in register\" (id %1) sets its value");
        QTest::newRow("a variable its read-and-write register feeds")
            << QString(kChief) << QString(kRunInOutButton) << QString(kRunningInOut) << kRunInOut
            << QStringLiteral("a link from \"Running in-out register\" (id %1) sets its value");
        QTest::newRow("a latching button, a user who may not operate the screen")
            << guest << QString(kPumpButton) << QStringLiteral("Pump register") << kPump << noRight;
        QTest::newRow("a toggle switch, a user who may not operate the screen")
            << guest << QString(kLampSwitch) << QStringLiteral("Lamp switch coil")
            << kFlipped[1].coil << noRight;
    }
    // The operator clicks an item whose change cannot take effect: it stays as it was (the
    // button up, the switch off) through the next reads, the device is given nothing, and the
    // refusal, naming why, is one command record and the status bar's message, as a slider's.
    void aClickThatCannotTakeEffectChangesNothingAndIsToldWhy()
    {
        QFETCH(QString, login);
        QFETCH(QString, item);
        QFETCH(QString, target);
        QFETCH(int, address);
        QFETCH(QString, why);
        const QByteArray password = login.toLatin1() + "-1";
        start(login.toLatin1().constData(), password.constData());
        QVERIFY(!shownDown(item));
        if (why.contains(QLatin1String("%1")))
            why = why.arg(m_Feeds.value(target));
        const QString told =
            QStringLiteral("The change of \"%1\" was refused: %2.").arg(target, why);
        const std::size_t before = m_pDevice->requests().size();
        const QByteArray name = item.toLatin1();
        click(middleOf(name.constData()));
        QTRY_COMPARE_WITH_TIMEOUT(commandRecords(told), 1, kBoundMs);
        QCOMPARE(operatorMessage(), told);
        QVERIFY(!shownDown(item));
        letDevicePoll(5);
        QVERIFY(!shownDown(item));
        QVERIFY(writesTo(address, before).empty());
        QVERIFY(coilWrites(address, before).empty());
        QCOMPARE(commandRecords(told), 1);
    }

    void aBoundButtonShowsItsVariableWhateverItsClickPasses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("feed");
        QTest::addColumn<int>("coil"); // where its clicks write; -1 for nowhere
        QTest::newRow("a click passing nothing") << QString(kWatchButton) << kRunIn << -1;
        QTest::newRow("a click writing a coil that another register reports")
            << QString(kPumpCommandButton) << kPumpFeedback << kPumpCommand;
    }
    // A button bound to its variable shows the variable throughout, whatever its clicks pass:
    // down while the register feeding the variable holds 1, through clicks that ask to come up
    // (and reach the device, which leaves the register as it is); up once it holds 0, through a
    // click that asks to go down. Each click asks for the way the button is shown to go.
    void aBoundButtonShowsItsVariableWhateverItsClickPasses()
    {
        QFETCH(QString, button);
        QFETCH(int, feed);
        QFETCH(int, coil);
        start();
        const std::size_t before = m_pDevice->requests().size();
        const auto written = [&] {
            return coil < 0 ? std::vector<std::uint16_t>{} : coilWrites(coil, before);
        };
        std::vector<std::uint16_t> asked;
        const auto clickAsking = [&](std::uint16_t value) {
            click(middleOf(button.toLatin1().constData()));
            if (coil >= 0)
                asked.push_back(value);
            QTRY_COMPARE_WITH_TIMEOUT(listed(written()), listed(asked), kBoundMs);
        };
        m_pDevice->setHolding(feed, 1);
        QTRY_VERIFY_WITH_TIMEOUT(shownDown(button), kBoundMs);
        for (int k = 0; k < 2; ++k) {
            clickAsking(0);
            QVERIFY(shownDown(button));
            letDevicePoll(3);
            QVERIFY(shownDown(button));
        }
        m_pDevice->setHolding(feed, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!shownDown(button), kBoundMs);
        clickAsking(1);
        QVERIFY(!shownDown(button));
        letDevicePoll(3);
        QVERIFY(!shownDown(button));
        QCOMPARE(listed(written()), listed(asked));
    }

    // The operator leaves the screen while the run has shaded its picture, and stops the run:
    // the picture's element holds its own transparency again, not the run's, so the screen shown
    // after the stop looks as it was made.
    void aScreenLeftDuringTheRunShowsItsOwnLookAfterTheStop()
    {
        start();
        const auto shade = [this] {
            const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
            auto* holder =
                dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMResourcesSVGSettings>*>(
                    reading.Find(m_lShadedId));
            if (!holder)
                return -1;
            const auto lock = holder->SettingsReadLock();
            return holder->GetSettings().Transparency();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shade(), int(kRunShade), kBoundMs);
        click(middleOf(kToSecond));
        QTRY_VERIFY_WITH_TIMEOUT(!hands().element(QLatin1String(kShadedPicture)), kBoundMs);
        letDevicePoll(3);
        QCOMPARE(shade(), int(kRunShade));
        m_pWindow->DoStartStop();
        QTRY_COMPARE_WITH_TIMEOUT(state(), zm_rtm::ProjectLoaded, kBoundMs);
        QTRY_COMPARE_WITH_TIMEOUT(shade(), kDesignShade, kBoundMs);
    }

    // The pointer comes in at a corner of the arrow's rectangle outside the arrow, moves onto
    // the arrow, back to the corner and out: "Mouse Enter" as it reaches the arrow, "Mouse
    // Leave" as it leaves it, so the register ends at 0.
    void everyMouseEnterOfTheArrowIsFollowedByItsLeave()
    {
        start();
        auto* arrow = hands().graphicsItem<ZMArrowGraphicsItem>(QLatin1String(kPointer));
        QVERIFY(arrow);
        const QPainterPath outline = arrow->rotatePath();
        QVERIFY(!outline.isEmpty());
        const QRectF r = arrow->boundingRect();
        // A corner outside the outline, and the outline's own inside.
        QPointF corner;
        for (QPointF p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const QPointF in = p + (r.center() - p) * 0.04;
            if (!outline.contains(arrow->mapToScene(in)))
                corner = in;
        }
        QVERIFY(!corner.isNull());
        QPointF inside = r.center();
        QVERIFY(outline.contains(arrow->mapToScene(inside)));
        const auto at = [&](QPointF p) { return view()->mapFromScene(arrow->mapToScene(p)); };
        const QPoint outsideItem = at(r.bottomRight() + QPointF(30, 30));

        const std::size_t before = m_pDevice->requests().size();
        hands().move(outsideItem, Qt::NoButton);
        hands().move(at(corner), Qt::NoButton);
        hands().move(at(inside), Qt::NoButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kHover)), 1, kBoundMs);
        hands().move(at(corner), Qt::NoButton);
        hands().move(outsideItem, Qt::NoButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_pDevice->holding(kHover)), 0, kBoundMs);
        letDevicePoll(5);
        QCOMPARE(writesTo(kHover, before), (std::vector<std::uint16_t>{1, 0}));
    }
};

QTEST_MAIN(MainWindowButtonsTest)
#include "tst_mainwindow_buttons.moc"
