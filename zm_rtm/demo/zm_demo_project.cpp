/*
 * Builds the demo project as a tree of elements in memory and writes the picture file that one of
 * its items shows. BuildDemoProject creates the station, two variables and two generators that
 * feed them, then one screen whose items take their values from those variables. Builder creates
 * the elements and keeps the roots; Bind joins an item's field to a variable by their ids, so both
 * must exist before it is called. The screen is filled from top to bottom by helpers at fixed
 * coordinates, and most of them set the screen's height outright, so AddScreen's order of calls
 * matters.
 */
#include "zm_rtm/demo/zm_demo_project.h"

#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_building_elements_settings.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"
#include "screens/graphics_items_settings/zm_electrical_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_pipes_settings.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"
#include "screens/graphics_items_settings/zm_ventilation_settings.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_common/process/zm_assert.h"
#include "core/link_fields/zm_link_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <type_traits>

namespace zm_demo {

namespace {

using T = ZMElementType;

// The value texts' number format: whole numbers in base 10.
constexpr int kValueFormat = 1;
// The check box's and the radio button's labels, small enough to stay on one line beside the
// indicator.
constexpr int kSwitchLabelPoints = 11;

// Creates elements and hangs them into the tree. It keeps only the parentless elements itself, in
// shared pointers; everything else is handed to its parent. The raw pointers it returns are for
// setting up and linking while the tree is alive and must not be deleted by the caller.
class Builder
{
public:
    // With no parent the new element becomes a root of the project, otherwise a child of the
    // parent. An empty name is not written, so the element keeps whatever name the factory gave
    // it.
    ZMCoreBaseElement* Add(ZMCoreBaseElement* parent, T type, const QString& name = QString())
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        if (!name.isEmpty())
            element->SetName(name);
        if (parent)
            parent->Add(element);
        else
            m_lTop.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }

    // A screen item of typeId on screen at (x, y, w, h).
    template <class S>
    ZMScreenSettingsGraphicsItemElement<S>* Item(ZMCoreBaseElement* screen, int typeId,
                                                 const QString& name, QRectF r)
    {
        // S has to be the settings type of the element the factory makes for typeId. The compiler
        // cannot check that pairing: with a wrong one the dynamic_cast at the end gives null, and
        // the callers use the result straight away. Change the number and the template argument
        // together.
        ZMScreenBaseGraphicsItemElement* item =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, typeId, QString(), {}, false, nullptr);
        item->SetName(name);
        item->SetLeft(r.left());
        item->SetTop(r.top());
        item->SetWidth(r.width());
        item->SetHeight(r.height());
        screen->Add(item);
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(item);
    }

    // The list itself, by reference; BuildDemoProject copies it on return, and the copied shared
    // pointers keep the roots alive after the Builder is gone.
    ChildElements_sp_t& Top() { return m_lTop; }

    // The picture file that the image-from-file element shows, written beside the project.
    QString m_sPictureFile;

private:
    // Roots in the order they were added. An element that has a parent must not be put here as
    // well, or two owners would hold it.
    ChildElements_sp_t m_lTop;
};

// The item's field (display name fieldName) takes its value from variable through the
// converter text params; the variable keeps the mirrored record, as the editor binds them.
void Bind(ZMLinkBase& field, ZMCoreBaseElement* item, const QString& fieldName,
          CZMDataDimension fieldDimension, ZMCoreVariableElement* variable, const QString& params)
{
    // The link is stored twice, once at each end. This record, at the field, carries the direction
    // in, the field's own dimension and the converter text, so it is the one that says how the
    // value is turned into a colour, a flag or a number.
    field.AddLink(item->GetID(), variable->GetID(), ZMLinkType::property, tdIN, fieldDimension,
                  false, fieldName, params, QString(), true);
    // The variable's record swaps the two ids and points outwards. It holds the same field name
    // but no converter text, and its dimension is dtDINT whatever the field takes. Adding or
    // removing a link by hand means touching both records.
    variable->GetSettings().GetLinks().AddLink(variable->GetID(), item->GetID(),
                                               ZMLinkType::property, tdOUT, dtDINT, false,
                                               fieldName, QString(), QString(), true);
}

// Makes a floating-point variable that starts at 0; the initial value is given as text. The type
// matters to every Bind in the demo, as their converter texts are all built with dtLREAL as the
// source dimension.
ZMCoreVariableElement* Variable(Builder& b, ZMCoreBaseElement* channels, const char* name)
{
    auto* variable = dynamic_cast<ZMCoreVariableElement*>(b.Add(channels, T::Channel, name));
    variable->GetSettings().setDimension(dtLREAL);
    variable->GetSettings().setInitialValue(QStringLiteral("0"));
    return variable;
}

// A generator of kind type whose value the variable takes.
void Generator(Builder& b, ZMCoreBaseElement* group, T type, const char* name, double amplitude,
               int periodMs, ZMCoreVariableElement* variable)
{
    // The kind passed in must be one whose element is a ZMCoreGeneratorElement, since the cast
    // result is used unchecked.
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(b.Add(group, type, name));
    ZMGeneratorSettings& s = generator->GetSettings();
    s.setAmplitude(amplitude);
    s.SetPeriodMS(periodMs);
    s.setFormat(2);
    // As with Bind, the link has a record at each end: the variable takes the value in, the
    // generator gives it out. Both sides are dtLREAL and no converter text is given, so the
    // variable gets the generator's number as it is.
    variable->GetSettings().GetLinks().AddLink(variable->GetID(), generator->GetID(),
                                               ZMLinkType::property, tdIN, dtLREAL, false,
                                               QString(), QString(), QString(), true);
    s.GetLinks().AddLink(generator->GetID(), variable->GetID(), ZMLinkType::property, tdOUT,
                         dtLREAL, false, QString(), QString(), QString(), true);
}

// Shows a variable's number under a heading. The value passes through the converter without
// processing, from dtLREAL to dtLREAL; the text's shape is decided by the item's format alone.
void AddValueText(Builder& b, ZMCoreBaseElement* screen, const char* name, const QString& heading,
                  QRectF r, ZMCoreVariableElement* variable)
{
    auto* item = b.Item<ZMTextSettings_HeadingAndValue>(screen, 18, name, r);
    ZMTextSettings_HeadingAndValue& s = item->GetSettings();
    s.SetHeading(heading);
    s.SetTextFont(QStringLiteral("DejaVu Sans,14,Bold"));
    s.SetHeadingFont(QStringLiteral("DejaVu Sans,12"));
    s.SetFillingColor(QColor(235, 240, 250));
    // Whole numbers: the general format's text changes its length from cycle to cycle.
    s.setFormat(kValueFormat);
    Bind(s.m_Value, item, QStringLiteral("Value | Value"), dtLREAL, variable,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::No,
                                              QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0=0")));
}

// The ring fills with the sine (0 to 10), the dial's needle and the bar's pointer follow the saw
// (0 to 100); the
// two-state button is down while the sine is above 5.
void AddButtonAndGauges(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                        ZMCoreVariableElement* saw)
{
    auto* ring = b.Item<ZMInstrumentationSettings_RingScale>(screen, 1000, kRingScaleItem,
                                                             QRectF(20, 380, 160, 160));
    ZMInstrumentationSettings_RingScale& r = ring->GetSettings();
    r.SetMinValue(0);
    // The ring's limits have to match the sine generator's amplitude of 10: at a sine of 5 the
    // ring is half full. If the amplitude changes in BuildDemoProject, this limit has to follow.
    r.SetMaxValue(10);
    r.m_bIsHeading = false;
    r.SetScaleColor(QColor(0, 0, 200));
    r.SetScaleFonColor(QColor(220, 220, 220));
    Bind(r.m_CurrentValue, ring, QStringLiteral("Progress bar | Current value"), dtLREAL, sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::No,
                                              QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0=0")));

    auto* dial = b.Item<ZMInstrumentationSettings_AnalogGauge>(screen, 1001, kAnalogGaugeItem,
                                                               QRectF(190, 380, 160, 160));
    // No limits are set here, unlike for the ring: the dial runs on the limits its settings start
    // with, and takes the saw.
    dial->GetSettings().SetIsHeading(false);
    Bind(dial->GetSettings().m_CurrentValue, dial, QStringLiteral("Progress bar | Current value"),
         dtLREAL, saw,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::No,
                                              QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0=0")));

    // The bar gauge's pointer follows the saw too, in the free room right of the tank.
    auto* bar = b.Item<ZMInstrumentationSettings_LinearAnalogGauge>(screen, 1002, kLinearGaugeItem,
                                                                    QRectF(250, 560, 90, 130));
    // This gauge ends at 560 + 130 = 690, below the height of 560 the screen has at this point.
    // AddProcessItems, called next, raises the height to 700 and so makes room for it.
    ZMInstrumentationSettings_LinearAnalogGauge& g = bar->GetSettings();
    g.SetIsHeading(false);
    g.m_iSplitting1 = 4;
    g.m_iSplitting2 = 1;
    g.m_iScaleThickness = 12;
    g.m_iSliderSize = 8;
    g.m_sTextFont1 = zm_text_parts::DefaultFontText(7);
    g.m_TextColor1 = Qt::black;
    Bind(g.m_CurrentValue, bar, QStringLiteral("Progress bar | Current value"), dtLREAL, saw,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtLREAL, ZMProcessing::No,
                                              QStringLiteral("0"), QStringLiteral("0"),
                                              QStringLiteral("0=0")));

    auto* button =
        b.Item<ZMPushButtonSettings>(screen, 300, kPushButtonItem, QRectF(380, 430, 200, 50));
    ZMPushButtonSettings& p = button->GetSettings();
    p.SetText(QStringLiteral("Sine above 5"));
    p.m_bTwoState = true;
    // The converter compares the sine with 5 and then maps the outcome through the last text: a
    // sine of 7.2 is above 5, gives 1, and 1=1 sets the button down; a sine of 3 gives 0, and 0=0
    // lets it up. The other bindings with ValueMoreConst work in the same way and differ in limit
    // and mapped values.
    Bind(p.m_Down, button, QStringLiteral("Button pressed"), dtBOOL, sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("0"),
                                              QStringLiteral("1=1,0=0")));
}

// This helper and those declared below are defined after AddScreen, which calls them, so they need
// these declarations. A changed parameter list has to be changed in both places.
void AddProcessItems(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                     ZMCoreVariableElement* saw);
void AddPipesAndBuilding(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                         ZMCoreVariableElement* saw);

// Two customizable buttons, shaded in 3D, drawn pressed while the saw is above 50.
void AddCustomizableButtons(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* saw)
{
    // The parameters are generic because the two buttons have different settings types; the lambda
    // relies only on both having members of the same names. The settings passed must be those of
    // the button passed, as the link stores the button's id but is added to the field in s.
    const auto pressedAbove50 = [&](auto* button, auto& s, const QString& caption) {
        s.m_bIs3D = true;
        s.m_iRadius = 30;
        // Pressed and released share one caption, so the fill colour set on the next line is what
        // tells the two states apart.
        s.m_sTextRelease = s.m_sTextPress = caption;
        s.m_FillColorPress = QColor(0, 160, 0);
        Bind(s.m_Down, button, QStringLiteral("Button pressed"), dtBOOL, saw,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                                  QStringLiteral("50"), QStringLiteral("0"),
                                                  QStringLiteral("1=1,0=0")));
    };
    auto* button = b.Item<ZMPushButtonSettings_CustomizableButton>(
        screen, 303, kCustomizableButtonItem, QRectF(360, 560, 130, 40));
    pressedAbove50(button, button->GetSettings(), QStringLiteral("Saw above 50"));
    auto* svg = b.Item<ZMPushButtonSettings_CustomizableButton_SVG>(
        screen, 304, kCustomizableSvgButtonItem, QRectF(360, 620, 130, 40));
    pressedAbove50(svg, svg->GetSettings(), QStringLiteral("Saw above 50"));
}
void AddSwitchesDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                     ZMCoreVariableElement* saw);
void AddElectricalDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine);
void AddResourcesDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                      ZMCoreVariableElement* saw);
void AddVentilationDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine);

// Fills the start screen. The helpers must run in the order written: those that set a fixed height
// would cut the screen back if they ran after a later one. The height goes 560, 700, 880, 1090,
// 1280, 1560, and finally 1850 with the event log.
void AddScreen(Builder& b, ZMCoreBaseElement* graphics, ZMCoreVariableElement* sine,
               ZMCoreVariableElement* saw)
{
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(b.Add(graphics, T::Screen, kScreenName));
    screen->GetSettings().setSetAsStart(true);
    // Only the height for the rows placed directly here and by AddButtonAndGauges, the bar gauge
    // excepted; the later helpers raise it as they add rows below.
    screen->GetSettings().setSize(QSize(640, 560));

    auto* heading = b.Item<ZMTextSettings_Heading1>(screen, 10, QStringLiteral("Heading"),
                                                    QRectF(20, 20, 600, 50));
    heading->GetSettings().SetText(QStringLiteral("ZM SCADA demo: generator values"));
    heading->GetSettings().SetTextFont(QStringLiteral("DejaVu Sans,18,Bold"));

    AddValueText(b, screen, kSineValueItem, QStringLiteral("Sine"), QRectF(20, 90, 290, 60), sine);
    AddValueText(b, screen, kSawValueItem, QStringLiteral("Saw"), QRectF(330, 90, 290, 60), saw);

    // Green while the sine (0 to 10) is above its middle, red otherwise.
    auto* lamp =
        b.Item<ZMFlatFiguresSettings>(screen, 200, kRectangleItem, QRectF(20, 170, 290, 120));
    // The mapped values are colour texts with alpha first: #FF00C000 is opaque green and #FFE00000
    // opaque red. A sine of 8 is above 5, gives 1 and picks the green; a sine of 2 gives 0 and
    // picks the red.
    Bind(lamp->GetSettings().m_FillingColor, lamp, QStringLiteral("Filling | Color"), dtCOLOR, sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("#FF808080"),
                                              QStringLiteral("1=#FF00C000,0=#FFE00000")));

    // Shown only while the saw is above 50.
    auto* line =
        b.Item<ZMLinesSettings_HorizontallLine>(screen, 101, kLineItem, QRectF(330, 220, 290, 10));
    line->GetSettings().SetFillingColor(QColor(0, 0, 200));
    line->GetSettings().SetBorderThickness(6);
    // The same comparison as for the lamp, but with a flag as the result and the saw's middle, 50,
    // as the limit: a saw of 80 shows the line and a saw of 20 hides it.
    Bind(line->GetSettings().m_Visibility, line, QStringLiteral("Visibility"), dtBOOL, saw,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("50"), QStringLiteral("1"),
                                              QStringLiteral("1=1,0=0")));

    b.Item<ZMTextSettings_DateAndTime>(screen, 17, QStringLiteral("Clock"),
                                       QRectF(20, 310, 290, 50))
        ->GetSettings()
        .SetDateType(2);
    b.Item<ZMTextSettings_CurrentUser>(screen, 15, QStringLiteral("User"),
                                       QRectF(330, 310, 290, 50));
    AddButtonAndGauges(b, screen, sine, saw);
    AddProcessItems(b, screen, sine, saw);
    AddCustomizableButtons(b, screen, saw);
    AddPipesAndBuilding(b, screen, sine, saw);
    AddSwitchesDemo(b, screen, sine, saw);
    AddElectricalDemo(b, screen, sine);
    AddResourcesDemo(b, screen, sine, saw);
    AddVentilationDemo(b, screen, sine);
    // At the foot, below every row of elements.
    ZMScreenSettings& size = screen->GetSettings();
    // Read only now, after every helper has had its say on the height. With the present rows it is
    // 1560, so the event log starts at 1570, ends at 1830, and the final height of 1850 leaves 20
    // below it. New rows above move the log down by themselves, as long as their helper raises the
    // height.
    const int foot = size.getSize().height();
    AddEventLogItem(screen, QRectF(20, foot + 10, 600, 260));
    size.setSize(QSize(640, foot + 290));
}

// A pump whose left half turns green while the sine is above its middle, and a tank that fades
// out as the saw rises; the screen grows below the buttons and gauges for them.
void AddProcessItems(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                     ZMCoreVariableElement* saw)
{
    auto* pump = b.Item<ZMDevicesSettings_Pump>(screen, 402, kPumpItem, QRectF(20, 560, 100, 100));
    pump->GetSettings().setActuatorStyle(1);
    // The field name given to Bind is the text kept in both link records, while the first argument
    // picks the member that gets the link. Nothing checks that the two belong together, so
    // m_FillingColorLeft and "Color 1" have to be kept in step by hand.
    Bind(pump->GetSettings().m_FillingColorLeft, pump, QStringLiteral("Filling | Color 1"), dtCOLOR,
         sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("#FF808080"),
                                              QStringLiteral("1=#FF00C000,0=#FFE00000")));

    auto* tank =
        b.Item<ZMCapacitiesSettings_Tank>(screen, 505, kTankItem, QRectF(150, 560, 80, 120));
    // No processing, only a change from dtLREAL to dtINT: the saw's 0 to 100 is used directly as
    // the transparency, so a saw of 40 gives 40. This works because the saw's amplitude is 100.
    Bind(tank->GetSettings().m_Transparency, tank, QStringLiteral("Transparency"), dtINT, saw,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No, QStringLiteral("0"),
                                              QStringLiteral("0"), QStringLiteral("0=0")));
    // The fan's first colour follows the sine like the pump's; the customizable valve and device
    // turn green while the saw is above 50.
    auto* fan =
        b.Item<ZMDevicesSettings_Ventilator>(screen, 406, kFanItem, QRectF(510, 560, 60, 60));
    Bind(fan->GetSettings().m_FillingColorLeft, fan, QStringLiteral("Filling | Color 1"), dtCOLOR,
         sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("#FF808080"),
                                              QStringLiteral("1=#FF00C000,0=#FFE00000")));
    // Takes the item and its colour field apart, because Bind needs the item for its id and the
    // field to hold the link. The field must be a member of that same item's settings.
    const auto greenAbove50 = [&](auto* item, ZMLinkColor& colour) {
        Bind(colour, item, QStringLiteral("Filling | Color"), dtCOLOR, saw,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                                  QStringLiteral("50"), QStringLiteral("#FF808080"),
                                                  QStringLiteral("1=#FF00C000,0=#FFE00000")));
    };
    auto* valve = b.Item<ZMDevicesSettings_ValveIsCustomizable>(screen, 409, kCustomizableValveItem,
                                                                QRectF(580, 565, 50, 50));
    valve->GetSettings().setActuatorStyle(1);
    greenAbove50(valve, valve->GetSettings().m_FillingColor);
    auto* device = b.Item<ZMDevicesSettings_DeviceIsCustomizable>(
        screen, 410, kCustomizableDeviceItem, QRectF(510, 630, 60, 60));
    greenAbove50(device, device->GetSettings().m_FillingColor);
    // The lowest items of this band, the bar gauge and the customizable device, both end at 690.
    // The height is set outright and not compared with the present one, so this helper has to run
    // before those for the lower rows. The cast is needed because the screen comes in as its base
    // type.
    dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings().setSize(QSize(640, 700));
}

// Pipes fading out as the saw rises or shown while the sine is above its middle, a wall and a
// door filled green or red with the sine, a revolving door and a room fading with the saw and
// round stairs outlined green or red; the screen grows below the process items for them.
void AddPipesAndBuilding(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                         ZMCoreVariableElement* saw)
{
    // The converter texts are built once and shared: they describe only how a value is changed and
    // name neither the item nor the variable, which Bind adds.
    const QString sineColour = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst, QStringLiteral("5"),
        QStringLiteral("#FF808080"), QStringLiteral("1=#FF00C000,0=#FFE00000"));
    const QString sawPercent =
        ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No, QStringLiteral("0"),
                                             QStringLiteral("0"), QStringLiteral("0=0"));
    const QString transparency = QStringLiteral("Transparency");

    auto* vertical = b.Item<ZMPipesSettings_VerticalPipe>(screen, 700, kVerticalPipeItem,
                                                          QRectF(260, 700, 40, 160));
    Bind(vertical->GetSettings().m_Transparency, vertical, transparency, dtINT, saw, sawPercent);
    auto* horizontal = b.Item<ZMPipesSettings_HorizontalPipe>(screen, 701, kHorizontalPipeItem,
                                                              QRectF(320, 700, 200, 40));
    // The visibility gets its own text, since the result is a flag and not a colour or a number: a
    // sine of 6 gives 1 and shows the pipe, a sine of 4 gives 0 and hides it.
    Bind(horizontal->GetSettings().m_Visibility, horizontal, QStringLiteral("Visibility"), dtBOOL,
         sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("1"),
                                              QStringLiteral("1=1,0=0")));
    auto* corner =
        b.Item<ZMPipesSettings_CornerPipe>(screen, 702, kCornerPipeItem, QRectF(540, 700, 60, 60));
    Bind(corner->GetSettings().m_Transparency, corner, transparency, dtINT, saw, sawPercent);

    auto* wall =
        b.Item<ZMBuildingElementsSettings_Wall>(screen, 1501, kWallItem, QRectF(20, 700, 220, 40));
    Bind(wall->GetSettings().m_FillingColor, wall, QStringLiteral("Filling | Color"), dtCOLOR, sine,
         sineColour);
    auto* door = b.Item<ZMBuildingElementsSettings_Door_3>(screen, 1508, kDoorItem,
                                                           QRectF(20, 760, 100, 100));
    Bind(door->GetSettings().m_FillingColor, door, QStringLiteral("Filling | Color"), dtCOLOR, sine,
         sineColour);
    // The revolving door uses the same settings type as the door above. What makes it another
    // element is the type id, 1510 against 1508.
    auto* revolving = b.Item<ZMBuildingElementsSettings_Door_3>(screen, 1510, kRevolvingDoorItem,
                                                                QRectF(140, 760, 100, 100));
    Bind(revolving->GetSettings().m_Transparency, revolving, transparency, dtINT, saw, sawPercent);
    auto* stairs = b.Item<ZMBuildingElementsSettings_Stairs_4>(screen, 1517, kStairsItem,
                                                               QRectF(320, 760, 100, 100));
    // Here the border carries the bound colour, not the filling, so its thickness decides how much
    // of the green or red can be seen.
    stairs->GetSettings().setBorderThickness(3);
    Bind(stairs->GetSettings().m_BorderColor, stairs, QStringLiteral("Border | Color"), dtCOLOR,
         sine, sineColour);
    auto* room = b.Item<ZMBuildingElementsSettings_RectangularRoom>(screen, 1505, kRoomItem,
                                                                    QRectF(450, 760, 150, 100));
    Bind(room->GetSettings().m_Transparency, room, transparency, dtINT, saw, sawPercent);
    // The lowest items of this band end at 860, which leaves 20 before the new foot. The next
    // helper starts its row at 910.
    dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings().setSize(QSize(640, 880));
}

// The switch, the check box and the timer's start follow the sine above 5, the radio button the
// saw above 50; the progress bar and the slider show the saw, the round slider the sine. The
// screen grows below the process items for them.
void AddSwitchesDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                     ZMCoreVariableElement* saw)
{
    // Makes the converter text for a flag that is set above the given limit. The limit is passed
    // as plain Latin-1 text because the converter keeps its constants as text: above("50") with a
    // saw of 62 gives 1, with a saw of 31 gives 0.
    const auto above = [](const char* limit) {
        return ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                                    QLatin1String(limit), QStringLiteral("0"),
                                                    QStringLiteral("1=1,0=0"));
    };
    // Used for both the saw and the sine, as it depends only on the dimensions. The fields bound
    // with it take integers, so the sine's fraction is not shown by the round slider.
    const QString asInt =
        ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No, QStringLiteral("0"),
                                             QStringLiteral("0"), QStringLiteral("0=0"));
    auto* sw =
        b.Item<ZMSwitchesSettings_Switch1>(screen, 2901, kSwitchItem, QRectF(20, 910, 110, 40));
    Bind(sw->GetSettings().m_Down, sw, QStringLiteral("Switch on"), dtBOOL, sine, above("5"));

    auto* box =
        b.Item<ZMSwitchesSettings_CheckBox>(screen, 2903, kCheckBoxItem, QRectF(150, 910, 150, 40));
    box->GetSettings().SetText(QStringLiteral("Sine > 5"));
    box->GetSettings().SetSize(60);
    box->GetSettings().SetTextFont(zm_text_parts::DefaultFontText(kSwitchLabelPoints));
    Bind(box->GetSettings().m_Down, box, QStringLiteral("CheckBox on"), dtBOOL, sine, above("5"));

    auto* radio = b.Item<ZMSwitchesSettings_RadioButton>(screen, 2904, kRadioButtonItem,
                                                         QRectF(150, 970, 150, 40));
    radio->GetSettings().SetText(QStringLiteral("Saw > 50"));
    radio->GetSettings().SetSize(60);
    radio->GetSettings().SetTextFont(zm_text_parts::DefaultFontText(kSwitchLabelPoints));
    Bind(radio->GetSettings().m_Down, radio, QStringLiteral("RadioButton on"), dtBOOL, saw,
         above("50"));

    auto* bar =
        b.Item<ZMProgressBarSettings>(screen, 2905, kProgressBarItem, QRectF(320, 910, 300, 30));
    bar->GetSettings().setFillGradient(0);
    bar->GetSettings().setRadius(5);
    Bind(bar->GetSettings().m_CurrentValue, bar, QStringLiteral("Indicator | Current Value"), dtINT,
         saw, asInt);

    auto* slider =
        b.Item<ZMProgressBarSettings_Slider>(screen, 2906, kSliderItem, QRectF(320, 960, 300, 60));
    slider->GetSettings().setRadius(20);
    Bind(slider->GetSettings().m_CurrentValue, slider, QStringLiteral("Slider | Current Value"),
         dtINT, saw, asInt);

    auto* round = b.Item<ZMProgressBarSettings_RoundSlider>(screen, 2907, kRoundSliderItem,
                                                            QRectF(20, 970, 100, 100));
    // The sine reaches 10 at most, so the upper limit is set to that; the bar and the slider above
    // keep their own limits, as they take the saw.
    round->GetSettings().setMaxValue(10);
    Bind(round->GetSettings().m_CurrentValue, round, QStringLiteral("Slider | Current Value"),
         dtINT, sine, asInt);

    auto* timer = b.Item<ZMTimerSettings>(screen, 600, kTimerItem, QRectF(320, 1030, 30, 30));
    // Binds a flag and not a number: the timer's start is set while the sine is above 5 and
    // cleared otherwise, so it changes twice in each period of the generator.
    Bind(timer->GetSettings().m_Start, timer, QStringLiteral("Start"), dtBOOL, sine, above("5"));
    // The lowest item, the round slider, ends at 1070. The electrical rows start at 1120, beyond
    // this height, and their helper raises it again.
    dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings().setSize(QSize(640, 1090));
}

// One symbol of each electrical kind, in two rows below the switches and sliders, whose colour
// turns green while the sine is above its middle and red otherwise.
template <class S>
S& AddElectricalSymbol(Builder& b, ZMCoreBaseElement* screen, int typeId, QRectF r,
                       ZMCoreVariableElement* sine, const char* fieldName = nullptr,
                       ZMLinkColor S::*field = nullptr)
{
    // The type id 1600 gets its name from a constant; the others are numbered by type, so 1605
    // becomes "Electrical 1605". The names differ as long as each type id is added once.
    const QString name = typeId == 1600 ? QString::fromLatin1(kElectricalSwitchItem)
                                        : QStringLiteral("Electrical %1").arg(typeId);
    auto* item = b.Item<S>(screen, typeId, name, r);
    S& s = item->GetSettings();
    // Without a member pointer the link goes to m_FillingColor, with one it goes to that member.
    // Both arms are compiled for each S, so even a type that passes its own field must have an
    // m_FillingColor of type ZMLinkColor. As both arms name members of s, the result is the member
    // itself and the link is added to the settings, not to a copy.
    Bind(field ? s.*field : s.m_FillingColor, item,
         QLatin1String(fieldName ? fieldName : "General properties | Color"), dtCOLOR, sine,
         ZMConvertersHelper::GetDefaultParams(dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst,
                                              QStringLiteral("5"), QStringLiteral("#FF808080"),
                                              QStringLiteral("1=#FF00C000,0=#FFE00000")));
    // The reference lets a caller go on setting up the symbol, as is done for the text of type
    // 1617; it refers into the item, which stays in the tree.
    return s;
}

void AddElectricalDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine)
{
    // Cells are 62 apart across and 80 down, for symbols of 60 by 60. Cell (3, 1) is at x = 20 +
    // 186 = 206 and y = 1120 + 80 = 1200. Column 9 is the last that fits: it starts at 578 and
    // ends at 638 on a screen 640 wide.
    const auto at = [](int column, int row) {
        return QRectF(20 + 62 * column, 1120 + 80 * row, 60, 60);
    };
    AddElectricalSymbol<ZMElectroSettings_Switch>(b, screen, 1600, at(0, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Rolley>(b, screen, 1601, at(1, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Disconnector>(b, screen, 1602, at(2, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Separator>(b, screen, 1603, at(3, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Grounding>(b, screen, 1604, at(4, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_GroundingKnife>(b, screen, 1605, at(5, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Breaker>(b, screen, 1606, at(6, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_KnifeTwo>(b, screen, 1607, at(7, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_BreakerTwo>(b, screen, 1608, at(8, 0), sine);
    AddElectricalSymbol<ZMElectroSettings_Transformator>(b, screen, 1609, at(9, 0), sine);
    // Only the displayed field name differs here; the link still goes to m_FillingColor, as no
    // member pointer is passed. The same holds for the next symbol.
    AddElectricalSymbol<ZMElectroSettings_TransformatorTwo>(b, screen, 1610, at(0, 1), sine,
                                                            "General properties | Color 1");
    AddElectricalSymbol<ZMElectroSettings_TransformatorThree>(b, screen, 1611, at(1, 1), sine,
                                                              "General properties | Color 1");
    AddElectricalSymbol<ZMElectroSettings_Reactor>(b, screen, 1612, at(2, 1), sine);
    AddElectricalSymbol<ZMElectroSettings_DoubleReactor>(b, screen, 1613, at(3, 1), sine);
    AddElectricalSymbol<ZMElectroSettings_ReactorSh>(b, screen, 1614, at(4, 1), sine);
    AddElectricalSymbol<ZMElectroSettings_Armature>(b, screen, 1615, at(5, 1), sine);
    AddElectricalSymbol<ZMElectroSettings_Agregat>(b, screen, 1616, at(6, 1), sine);
    // This symbol shows a text, so the colour is bound to the text and not to the filling. Field
    // name and member pointer are given as a pair and must name the same field.
    ZMElectroSettings_Condition& condition = AddElectricalSymbol<ZMElectroSettings_Condition>(
        b, screen, 1617, at(7, 1), sine, "Text | Color", &ZMElectroSettings_Condition::m_TextColor);
    condition.SetText(QStringLiteral("ON"));
    condition.SetTextFont(QStringLiteral("DejaVu Sans,12,Bold"));
    AddElectricalSymbol<ZMElectroSettings_Bus>(b, screen, 1618, at(8, 1), sine,
                                               "General properties | Points color",
                                               &ZMElectroSettings_Bus::m_MarkColor);
    // The second row ends at 1200 + 60 = 1260. The ventilation rows begin at 1285, but
    // AddResourcesDemo runs in between and raises the height past them.
    dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings().setSize(QSize(640, 1280));
}

// A fire-alarm symbol in alarm (red on yellow) while the sine is above 5, a blue picture whose
// level is the saw, a vector picture fading with the saw, a text and a video clip's first frame
// shown while the sine is above 5, and the picture file written beside the project fading with
// the saw; the screen grows to the bottom of their row.
void AddResourcesDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine,
                      ZMCoreVariableElement* saw)
{
    // The type passed is used twice, as the converter's result and as the link's dimension, so the
    // two cannot disagree. It is dtINT for the detector's state and dtBOOL for the visibilities;
    // the comparison itself is the same and yields 1 or 0.
    const auto sineAbove5 = [&](auto* item, auto& field, const char* name, CZMDataDimension type) {
        Bind(field, item, QLatin1String(name), type, sine,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, type, ZMProcessing::ValueMoreConst,
                                                  QStringLiteral("5"), QStringLiteral("0"),
                                                  QStringLiteral("1=1,0=0")));
    };
    // Hands the saw to an integer field unchanged apart from the dimension, so a saw of 70 sets a
    // level or a transparency of 70. It takes only ZMLinkInt fields.
    const auto sawAsIs = [&](auto* item, ZMLinkInt& field, const char* name) {
        Bind(field, item, QLatin1String(name), dtINT, saw,
             ZMConvertersHelper::GetDefaultParams(dtLREAL, dtINT, ZMProcessing::No,
                                                  QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("0=0")));
    };
    auto* detector =
        b.Item<ZMDetectorSettings>(screen, 2502, kResourcesDetectorItem, QRectF(20, 1430, 64, 64));
    // Works on a copy of the colour pairs, changes one and writes the whole list back; without
    // setColors the settings would keep their old pairs. The list must already hold at least two
    // pairs, as entry 1 is replaced and not appended.
    QList<ZMDetectorSettings::ColorPair> colours = detector->GetSettings().Colors();
    colours[1] = {QColor(255, 0, 0), QColor(255, 255, 0)};
    detector->GetSettings().setColors(colours);
    // The state is 1 while the sine is above 5, which goes with the red and yellow pair put at
    // entry 1 above, and 0 otherwise, which goes with the untouched entry 0.
    sineAbove5(detector, detector->GetSettings().m_DetectorState, "State", dtINT);

    auto* image = b.Item<ZMResourcesImageSettings>(screen, 3000, kResourcesImageItem,
                                                   QRectF(110, 1430, 100, 100));
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    image->GetSettings().SetImage(picture);
    // The level bound on the next line is the clipping percentage, so clipping has to be switched
    // on for the saw to have something to move.
    image->GetSettings().m_bClippingEnable = true;
    sawAsIs(image, image->GetSettings().m_ClippingPercent, "Clipping | Percent");

    auto* svg = b.Item<ZMResourcesSVGSettings>(screen, 3001, kResourcesSvgItem,
                                               QRectF(230, 1430, 100, 100));
    // The picture is given as SVG text held in the program, so this item needs no file beside the
    // project.
    svg->GetSettings().SetImage(QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
        "<circle cx='20' cy='20' r='18' fill='#00a000'/></svg>"));
    sawAsIs(svg, svg->GetSettings().m_Transparency, "Transparency");

    auto* text = b.Item<ZMResourcesTextSettings>(screen, 3003, kResourcesTextItem,
                                                 QRectF(350, 1430, 130, 50));
    text->GetSettings().SetText(QStringLiteral("Sine above 5"));
    text->GetSettings().SetTextColor(QColor(200, 0, 0));
    text->GetSettings().SetTextFont(QStringLiteral("DejaVu Sans,12,Bold"));
    sineAbove5(text, text->GetSettings().m_Visibility, "Visibility", dtBOOL);

    auto* video = b.Item<ZMResourcesVideoSettings>(screen, 3002, kResourcesVideoItem,
                                                   QRectF(500, 1430, 120, 60));
    // A QPixmap needs a running QGuiApplication, so building the demo project requires one to have
    // been created first, even when nothing is shown.
    QPixmap frame(24, 12);
    frame.fill(QColor(255, 140, 0));
    video->GetSettings().SetFrame(frame);
    video->GetSettings().SetFileName(QStringLiteral("zm_demo_clip.avi"));
    sineAbove5(video, video->GetSettings().m_Visibility, "Visibility", dtBOOL);

    auto* file = b.Item<ZMResourcesFromFile_Image>(screen, 2900, kResourcesImageFileItem,
                                                   QRectF(500, 1500, 120, 50));
    // The path was put into the Builder before AddScreen was called. It is passed on as it is, so
    // the picture has to be written to the same path by WriteDemoPicture.
    file->GetSettings().SetImageFileName(b.m_sPictureFile);
    sawAsIs(file, file->GetSettings().m_Transparency, "Transparency");
    auto& size = dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings();
    // The lowest item ends at 1500 + 50 = 1550. This takes the larger of the present height and
    // 1560, so it never shrinks the screen; from 1280 it goes to 1560.
    size.setSize(QSize(640, std::max(size.getSize().height(), 1560)));
}

// One ventilation element of each kind, in two rows below the electrical symbols, sized down
// to fit their cells: the grids' grille, the shutters' plate and the YZ element's face turn
// green while the sine is above its middle and red otherwise, the others' border with them.
template <class S>
void AddVentilationElement(Builder& b, ZMCoreBaseElement* screen, int typeId, QRectF r,
                           ZMCoreVariableElement* sine)
{
    auto* item = b.Item<S>(screen, typeId, QStringLiteral("Ventilation %1").arg(typeId), r);
    S& s = item->GetSettings();
    const QString params = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtCOLOR, ZMProcessing::ValueMoreConst, QStringLiteral("5"),
        QStringLiteral("#FF808080"), QStringLiteral("1=#FF00C000,0=#FFE00000"));
    // The choice is made at compile time and the branches not taken are not compiled for S, so
    // each settings type needs only the members used in its own branch. The XYZ type comes first
    // because it is bound by its filling colour and is not scaled.
    if constexpr (std::is_same_v<S, ZMVentilationSettings_XYZelem>) {
        Bind(s.m_FillingColor, item, QStringLiteral("General properties | Color"), dtCOLOR, sine,
             params);
        return;
    } else {
        // The element is shrunk from its default size and not from the cell's, and the cast drops
        // the fraction: a default width of 90 gives 49.5 and is stored as 49.
        constexpr double kScale = 0.55;
        s.SetElemWidth(int(s.GetElemWidth() * kScale));
        s.SetElemHeight(int(s.GetElemHeight() * kScale));
        // Types with a separate back size have it shrunk by the same factor, so front and back
        // keep their proportions, apart from the dropped fractions.
        if constexpr (std::is_base_of_v<zm_ventilation_parts::BackSize, S>) {
            s.SetBackWidth(int(s.GetBackWidth() * kScale));
            s.SetBackHeight(int(s.GetBackHeight() * kScale));
        }
        // Grids are tested first, then shutters, and all that is left falls to the border. A new
        // kind of element with neither base therefore needs an m_bordColor and a
        // SetBorderThickness to compile.
        if constexpr (std::is_base_of_v<zm_ventilation_parts::Grid, S>) {
            s.setFillingStyle(0);
            Bind(s.m_GridColor, item, QStringLiteral("General properties | Grid color"), dtCOLOR,
                 sine, params);
        } else if constexpr (std::is_base_of_v<zm_ventilation_parts::Shutter, S>) {
            Bind(s.m_ShutterColor, item, QStringLiteral("General properties | Shutter color"),
                 dtCOLOR, sine, params);
        } else {
            s.SetBorderThickness(3);
            Bind(s.m_bordColor, item, QStringLiteral("General properties | Border color"), dtCOLOR,
                 sine, params);
        }
    }
}

void AddVentilationDemo(Builder& b, ZMCoreBaseElement* screen, ZMCoreVariableElement* sine)
{
    constexpr double kVentilationTop = 1285;
    // Eight cells to a row, with the column from the remainder and the row from the whole-number
    // division: cell 11 is column 3 of row 1, at x = 20 + 216 = 236 and y = 1285 + 70 = 1355.
    // Changing 8 to a floating-point number would break the row calculation.
    const auto at = [](int cell) {
        return QRectF(20 + 72 * (cell % 8), kVentilationTop + 70 * (cell / 8), 64, 60);
    };
    AddVentilationElement<ZMVentilationSettings_Xbox>(b, screen, 1700, at(0), sine);
    AddVentilationElement<ZMVentilationSettings_Xgrid>(b, screen, 1701, at(1), sine);
    AddVentilationElement<ZMVentilationSettings_Xshutter>(b, screen, 1702, at(2), sine);
    AddVentilationElement<ZMVentilationSettings_Ybox>(b, screen, 1703, at(3), sine);
    AddVentilationElement<ZMVentilationSettings_Ygrid>(b, screen, 1704, at(4), sine);
    AddVentilationElement<ZMVentilationSettings_Yshutter>(b, screen, 1705, at(5), sine);
    AddVentilationElement<ZMVentilationSettings_Zbox>(b, screen, 1706, at(6), sine);
    AddVentilationElement<ZMVentilationSettings_Zgrid>(b, screen, 1707, at(7), sine);
    AddVentilationElement<ZMVentilationSettings_Zshutter>(b, screen, 1708, at(8), sine);
    AddVentilationElement<ZMVentilationSettings_XtransitOne>(b, screen, 1709, at(9), sine);
    AddVentilationElement<ZMVentilationSettings_YtransitOne>(b, screen, 1710, at(10), sine);
    AddVentilationElement<ZMVentilationSettings_ZtransitOne>(b, screen, 1711, at(11), sine);
    AddVentilationElement<ZMVentilationSettings_XtransitTwo>(b, screen, 1712, at(12), sine);
    AddVentilationElement<ZMVentilationSettings_YtransitTwo>(b, screen, 1713, at(13), sine);
    AddVentilationElement<ZMVentilationSettings_ZtransitTwo>(b, screen, 1714, at(14), sine);
    // The YZ element keeps the proportions of its default size.
    AddVentilationElement<ZMVentilationSettings_XYZelem>(
        b, screen, 1715, QRectF(at(15).left(), at(15).top(), 100, 60), sine);
    // The second row ends at 1415, so 1420 is enough for this band. The height is raised only when
    // it is smaller: after AddResourcesDemo it is already 1560, and setting 1420 outright would
    // cut off that helper's row, which starts at 1430.
    ZMScreenSettings& size = dynamic_cast<ZMCoreScreenElement*>(screen)->GetSettings();
    if (size.getSize().height() < 1420)
        size.setSize(QSize(640, 1420));
}

// Adds the default user group with one user in it. The three rights, starting, stopping and
// debugging, are set on the group; the user itself gets only a name, a login and a surname.
void AddUsers(Builder& b, ZMCoreBaseElement* arm)
{
    ZMCoreBaseElement* users = b.Add(arm, T::Users);
    auto* group = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(b.Add(users, T::Default_Users));
    auto* user = dynamic_cast<ZMCoreUserDefaultElement*>(
        b.Add(group, T::Default_User, QStringLiteral("operator")));
    group->GetSettings()->setStartRTM(true);
    group->GetSettings()->setStopRTM(true);
    group->GetSettings()->setDebug(true);
    user->GetSettings()->setLogin(QStringLiteral("operator"));
    user->GetSettings()->setSurname(QStringLiteral("Operator"));
}

// A small landscape for the image-from-file element: sky, a hill and the sun.
QImage DemoPicture()
{
    // Painted from back to front, so the order of the calls matters: the second, darker hill
    // covers part of the first. Both hills are ellipses reaching below the picture's 50 rows, so
    // only their upper parts show, the first one from row 30 down.
    QImage picture(120, 50, QImage::Format_ARGB32);
    picture.fill(QColor(150, 200, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPointF(92, 14), 8, 8);
    painter.setBrush(QColor(70, 150, 70));
    painter.drawEllipse(QRectF(-30, 30, 120, 60));
    painter.setBrush(QColor(50, 120, 60));
    painter.drawEllipse(QRectF(50, 36, 110, 50));
    return picture;
}

} // namespace

// Returns false and fills error when the permissions cannot be set, for example because the file
// does not exist; so it has to be called after the file is written. error may be null and is left
// alone on success.
bool LetEveryUserRead(const QString& path, QString* error)
{
    // The full set and not an addition: permissions not listed here, such as execution or writing
    // by the group, are taken away where the file system keeps them.
    constexpr QFileDevice::Permissions kEveryoneReads =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
        QFileDevice::ReadOther;
    if (QFile::setPermissions(path, kEveryoneReads))
        return true;
    if (error)
        *error = path + QStringLiteral(": the file cannot be made readable by every user");
    return false;
}

// Writes the picture that the image-from-file item refers to, so pictureFile should be the path
// given to BuildDemoProject. The directory must exist, as saving does not create it. error may be
// null and is set only on failure.
bool WriteDemoPicture(const QString& pictureFile, QString* error)
{
    // The format is named outright, so the file is a PNG whatever its extension says.
    if (DemoPicture().save(pictureFile, "PNG"))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write the demo picture %1").arg(pictureFile);
    return false;
}

// Takes a screen and not a Builder, so it can add the log to a screen made elsewhere. It sets name
// and place as Builder's Item does but returns the base type, as no settings are changed here. The
// screen's size is left to the caller, which has to make room for r.
ZMCoreBaseElement* AddEventLogItem(ZMCoreBaseElement* screen, QRectF r)
{
    // The event-log widget's element comes with the screen widgets' libraries.
    zm_widgets::LinkScreenWidgets();
    ZMScreenBaseGraphicsItemElement* item =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            screen, T::Screen_Graphics_Item, ZMScreenElementTypeIds::MessageLog, QString(), {},
            false, nullptr);
    // The factory has to know the event-log type by now, which is why the widgets are linked
    // first; a null item would otherwise be used on the next line.
    ZM_ASSERT(item);
    item->SetName(QLatin1String(kEventLogItem));
    item->SetLeft(r.left());
    item->SetTop(r.top());
    item->SetWidth(r.width());
    item->SetHeight(r.height());
    screen->Add(item);
    return item;
}

// Returns two roots, the objects and then the sources, each holding its whole subtree. It writes
// no file: pictureFile is only noted for the item that shows it.
ChildElements_sp_t BuildDemoProject(const QString& pictureFile)
{
    Builder b;
    b.m_sPictureFile = pictureFile;
    ZMCoreBaseElement* arm = b.Add(b.Add(nullptr, T::Objects), T::ARM, QStringLiteral("Station"));
    ZMARMSettings& station = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
    station.setRecalculationPeriod(200);
    station.setDisablePasswordSystem(true);

    ZMCoreBaseElement* channels = b.Add(arm, T::Channels);
    // The variables come before the generators and the screen, since both sides of every link are
    // recorded by id and need the variable to exist.
    ZMCoreVariableElement* sine = Variable(b, channels, kSineVariable);
    ZMCoreVariableElement* saw = Variable(b, channels, kSawVariable);

    ZMCoreBaseElement* generators = b.Add(
        b.Add(b.Add(nullptr, T::Sources_Destinations), T::Generator_Source), T::Group_Generators);
    // The sine runs with amplitude 10 over 10 seconds, the saw with amplitude 100 over 20. The
    // screen depends on these amplitudes: the limits of 5 and 50 are their middles, and the saw
    // serves directly as a percentage. A new amplitude means going through the limits in the
    // screen helpers as well.
    Generator(b, generators, T::Generator1, "SineGenerator", 10, 10000, sine);
    Generator(b, generators, T::Generator, "SawGenerator", 100, 20000, saw);

    AddScreen(b, b.Add(arm, T::Graphic_Objects), sine, saw);
    AddUsers(b, arm);
    return b.Top();
}

} // namespace zm_demo
