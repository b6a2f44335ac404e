// The settings families as the runtime's library builds them: the project model's factory makes
// their elements from stored nodes, and the runtime binding reads and writes linked fields by
// display name through each class's registry.

#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_building_elements_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_instrumentation_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"
#include "screens/graphics_items_settings/zm_pipes_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "screens/graphics_items_settings/zm_devices_settings.h"
#include "screens/graphics_items_settings/zm_capacities_settings.h"
#include "screens/graphics_items_settings/zm_timer_settings.h"
#include "screens/graphics_items_settings/zm_electrical_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"
#include "screens/graphics_items_settings/zm_ventilation_settings.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_attributes.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

using namespace zm_test;

// Makes the one QApplication of the test process on the first call; later calls find it through
// instance() and do nothing. It is never deleted, so it lives until the process ends and tests can
// run in any order or alone.
void ensureApplication()
{
    // QApplication takes argc by reference and keeps using it and argv for its whole life, so all
    // three variables are static; as plain locals they would dangle once this function returned.
    static int argc = 1;
    static char name[] = "tst_zm_screen_item_settings_rtm";
    // The array ends in a null pointer as main's argv does, and name is a writable array because
    // argv holds char*, not const char*.
    static char* argv[] = {name, nullptr};
    // Qt allows a single application object per process, and every test's SetUp comes through
    // here, so a second construction has to be prevented.
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// The element the runtime's project load makes for typeId from node.
template <class S>
std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>> loaded(int typeId, long id,
                                                               const ptree& node)
{
    // The new element has no parent, and the unique_ptr owns it from the start, so the early
    // return below frees it. The type id alone picks the class here; the library name is left out.
    std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("R"), typeId, QString(),
        false));
    // The cast names the exact settings class, so a type id that the factory maps to another class
    // gives null here even when an element was made.
    auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element.get());
    EXPECT_NE(typed, nullptr);
    // EXPECT_NE records the failure but lets the function go on, and ASSERT_NE cannot be used in a
    // function that returns a value. Hence the explicit null return, which each caller must check
    // before using the element.
    if (typed == nullptr)
        return nullptr;
    // Ownership leaves the base class pointer only after the cast has succeeded. The same object
    // is wrapped again in the return below, so without this release two unique_ptrs would delete
    // it.
    element.release();
    typed->Load(node, std::string());
    return std::unique_ptr<ZMScreenSettingsGraphicsItemElement<S>>(typed);
}

// Fixture for tests that follow one path: build an element by type id, load stored properties into
// it, check them through the class's accessors, then read and write linked fields by display name
// and check the accessors again.
class ItemSettingsRtmTest : public CoreTest
{
protected:
    // The application is created before the base fixture's own set-up, so both that set-up and the
    // test bodies run with a QApplication in place.
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
};

// Covers one element each from the figures, texts and lines. The stored key and the display name
// of a field are separate names: "sector" is what the node holds, "Sector | Sector" is what the
// binding asks for.
TEST_F(ItemSettingsRtmTest, StoredValuesLoadAndLinkedFieldsAreBoundByDisplayName)
{
    // The type id and the template argument must agree: 206 has to make an element with
    // ZMFlatFiguresSettings_Ellipse settings, or loaded returns null. Values are given as text, so
    // Load has to turn "90" into an int and "2.5" into a double.
    auto ellipse = loaded<ZMFlatFiguresSettings_Ellipse>(
        206, 10, propertiesNode({{"sector", "90"}, {"border_thickness", "2.5"}}));
    ASSERT_NE(ellipse, nullptr);
    ZMFlatFiguresSettings_Ellipse& figure = ellipse->GetSettings();
    EXPECT_EQ(figure.LengthArc(), 90);
    // Exact comparison of doubles works because 2.5 has an exact binary form. The other fractions
    // used in these tests, such as 12.5, 7.5 and 71.5, were equally representable; a value like
    // 0.1 would need a tolerance.
    EXPECT_EQ(figure.BorderThickness(), 2.5);

    // The binding writes a linked value by display name; the graphics item reads the accessor.
    bool ok = false;
    // The second template argument is the link type of the field, here ZMLinkInt for a whole
    // number. The result goes into a separate local object, so changing its m_Value leaves the
    // figure at 90 until SetValue hands it back.
    ZMLinkInt sector = attributes::GetValue<ZMFlatFiguresSettings_Ellipse, ZMLinkInt>(
        &figure, QStringLiteral("Sector | Sector"), &ok);
    // An assertion and not an expectation: if the name was not found, the local holds nothing of
    // the field, and writing it back would make the later checks meaningless.
    ASSERT_TRUE(ok);
    sector.m_Value = 270;
    // The local is moved into the call and must not be read afterwards, which is why the result is
    // checked through the figure's accessor.
    attributes::SetValue(&figure, QStringLiteral("Sector | Sector"), std::move(sector), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(figure.LengthArc(), 270);

    auto value = loaded<ZMTextSettings_Heading2>(11, 11, propertiesNode({{"value", "12.5"}}));
    ASSERT_NE(value, nullptr);
    ZMLinkDouble shown = attributes::GetValue<ZMTextSettings_Heading2, ZMLinkDouble>(
        &value->GetSettings(), QStringLiteral("Value | Value"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown.m_Value, 12.5);

    auto line =
        loaded<ZMLinesSettings_BrokenLineWL>(105, 12, propertiesNode({{"labels_style", "0"}}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSettings().GetLabelsStyle(), 0);
    ZMLinkColor colour = attributes::GetValue<ZMLinesSettings_BrokenLineWL, ZMLinkColor>(
        &line->GetSettings(), QStringLiteral("Labels | Color"), &ok);
    ASSERT_TRUE(ok);
    // The node stores only labels_style, so the red read here is the colour the class starts with,
    // and it shows that loading leaves an unmentioned field at its default.
    EXPECT_EQ(colour.m_Value, QColor(Qt::red));
}

// The buttons' pressed state as the runtime binds it: by display name, in the registry's order.
TEST_F(ItemSettingsRtmTest, ButtonFieldsAreBoundByDisplayName)
{
    // The push button is stored as already pressed, so the write of false further down makes a
    // visible change and cannot pass by matching the initial state.
    auto push = loaded<ZMPushButtonSettings>(
        300, 20, propertiesNode({{"text", "Go"}, {"two_state", "true"}, {"down", "true"}}));
    ASSERT_NE(push, nullptr);
    ZMPushButtonSettings& button = push->GetSettings();
    EXPECT_EQ(button.GetText(), QStringLiteral("Go"));
    EXPECT_TRUE(button.GetDown());
    bool ok = false;
    // This display name has no group part before a bar. It is looked up as the whole string, so
    // "Button | Button pressed" would be a different name.
    ZMLinkBool down = attributes::GetValue<ZMPushButtonSettings, ZMLinkBool>(
        &button, QStringLiteral("Button pressed"), &ok);
    ASSERT_TRUE(ok);
    down.m_Value = false;
    attributes::SetValue(&button, QStringLiteral("Button pressed"), std::move(down), &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(button.GetDown());
    // Pins the order of the registry as well as its content: the text field has to stay first. The
    // registry is read after an element of the class has been built, since it is the first object
    // that fills it.
    EXPECT_EQ(attributes::GetAttributesArr<ZMPushButtonSettings>().front().name,
              QStringLiteral("Button | Text"));

    // These ids are checked for making some graphics item, without naming its settings class.
    // Adding the type id to 20 gives the element ids 321 and 322, distinct from each other and
    // from the push button's 20.
    for (int typeId : {301, 302}) {
        // The element is owned by the loop body, so each one is destroyed before the next is made.
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 20 + typeId, QStringLiteral("R"), typeId,
            QString(), false));
        EXPECT_NE(dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get()), nullptr);
    }
    auto svg = loaded<ZMSVGsButtonSettings>(302, 30, propertiesNode({{"disable", "true"}}));
    ASSERT_NE(svg, nullptr);
    EXPECT_TRUE(svg->GetSettings().Disabled());
    // The list is kept per class: the SVG button starts with a rotation field where the push
    // button starts with its text.
    EXPECT_EQ(attributes::GetAttributesArr<ZMSVGsButtonSettings>().front().name,
              QStringLiteral("Rotation | Rotation Start"));
}

// A gauge's value written by the binding through its display name.
TEST_F(ItemSettingsRtmTest, GaugeValuesAreBoundByDisplayName)
{
    // Both stored values go against what a reader might take for granted: a maximum of 250 and one
    // zone switched off. They are checked before the binding writes anything.
    auto dial = loaded<ZMInstrumentationSettings_AnalogGauge>(
        1001, 40, propertiesNode({{"max_value", "250"}, {"zone7", "false"}}));
    ASSERT_NE(dial, nullptr);
    ZMInstrumentationSettings_AnalogGauge& gauge = dial->GetSettings();
    EXPECT_EQ(gauge.GetMaxValue(), 250.0);
    EXPECT_FALSE(gauge.GetZone7());
    bool ok = false;
    ZMLinkDouble current =
        attributes::GetValue<ZMInstrumentationSettings_AnalogGauge, ZMLinkDouble>(
            &gauge, QStringLiteral("Progress bar | Current value"), &ok);
    ASSERT_TRUE(ok);
    // 71.5 lies below the loaded maximum of 250 and has a fraction, so a detour through an integer
    // on the way to the accessor would show as 71 or 72.
    current.m_Value = 71.5;
    attributes::SetValue(&gauge, QStringLiteral("Progress bar | Current value"), std::move(current),
                         &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(gauge.GetCurrentValue(), 71.5);
    // The neighbouring type ids get the element ids 1040 and 1042 and are checked for the common
    // item base alone.
    for (int typeId : {1000, 1002}) {
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, 40 + typeId, QStringLiteral("R"), typeId,
            QString(), false));
        EXPECT_NE(dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get()), nullptr);
    }
}

// The process devices and vessels in the runtime's build: the ids make their classes' elements,
// and the binding reaches the linked fields, in the registry's order, by display name.
TEST_F(ItemSettingsRtmTest, DevicesAndVesselsLoadAndBindTheirLinkedFields)
{
    auto valve = loaded<ZMDevicesSettings_GateValve>(
        404, 20, propertiesNode({{"actuator_border_thickness", "3"}, {"actuator_style", "4"}}));
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->GetSettings().ActuatorBorderThickness(), 3);
    EXPECT_EQ(valve->GetSettings().ActuatorStyle(), 4);
    bool ok = false;
    ZMLinkColor border = attributes::GetValue<ZMDevicesSettings_GateValve, ZMLinkColor>(
        &valve->GetSettings(), QStringLiteral("Actuator | Border Color"), &ok);
    ASSERT_TRUE(ok);
    // Blue is written as a whole colour link and read back through ActuatorBorderColor, which ties
    // the display name to that accessor and not to some other colour of the valve.
    border.m_Value = QColor(Qt::blue);
    attributes::SetValue(&valve->GetSettings(), QStringLiteral("Actuator | Border Color"),
                         std::move(border), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(valve->GetSettings().ActuatorBorderColor(), QColor(Qt::blue));
    // The count covers every field registered for the class, so adding or removing one makes this
    // check fail and the number has to be changed with it. The same holds for the other size
    // checks below.
    EXPECT_EQ(attributes::GetAttributesArr<ZMDevicesSettings_GateValve>().size(), 10u);

    auto tank = loaded<ZMCapacitiesSettings_Tank>(505, 21, propertiesNode({{"layer", "3"}}));
    ASSERT_NE(tank, nullptr);
    // The layer is stored among the properties but asked of the element itself, not of its
    // settings object.
    EXPECT_EQ(tank->GetLayerIndex(), 3);
    // No height is in the node, so 15 is the value the tank's class starts with, still there after
    // Load.
    EXPECT_EQ(tank->GetSettings().GetTopPartHeight(), 15);
    ZMLinkDouble angle = attributes::GetValue<ZMCapacitiesSettings_Tank, ZMLinkDouble>(
        &tank->GetSettings(), QStringLiteral("Rotation | Rotation Angle"), &ok);
    ASSERT_TRUE(ok);
    angle.m_Value = 90;
    attributes::SetValue(&tank->GetSettings(), QStringLiteral("Rotation | Rotation Angle"),
                         std::move(angle), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tank->GetSettings().GetRotationAngle(), 90);
    EXPECT_EQ(attributes::GetAttributesArr<ZMCapacitiesSettings_Tank>().size(), 5u);
}

// The pipes, building elements and timer of the runtime's build: loaded by the model's factory,
// their linked fields reached by display name in registry order.
TEST_F(ItemSettingsRtmTest, PipesBuildingsAndTheTimerLoadAndBindByDisplayName)
{
    // The layer and the tooltip come from the same node but end up in different places: the layer
    // in the element, the tooltip in its settings.
    auto pipe = loaded<ZMPipesSettings_CornerPipe>(
        702, 20, propertiesNode({{"tooltip", "hot"}, {"top_ring_type", "0"}, {"layer", "2"}}));
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->GetSettings().Tooltip(), QStringLiteral("hot"));
    EXPECT_EQ(pipe->GetLayerIndex(), 2);
    bool ok = false;
    ZMLinkDouble angle = attributes::GetValue<ZMPipesSettings_CornerPipe, ZMLinkDouble>(
        &pipe->GetSettings(), QStringLiteral("Rotation | Rotation Angle"), &ok);
    ASSERT_TRUE(ok);
    angle.m_Value = 90.0;
    attributes::SetValue(&pipe->GetSettings(), QStringLiteral("Rotation | Rotation Angle"),
                         std::move(angle), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pipe->GetSettings().GetRotationAngle(), 90.0);

    // Eight-digit colours are alpha first: #FF00FF00 is alpha FF, red 00, green FF, blue 00, which
    // is opaque Qt::green. Read with alpha last it would be a fully transparent magenta, and the
    // comparison below would fail.
    auto window = loaded<ZMBuildingElementsSettings_Window_2>(
        1507, 21, propertiesNode({{"opening", "true"}, {"opening_color", "#FF00FF00"}}));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetSettings().Opening());
    ZMLinkColor opening = attributes::GetValue<ZMBuildingElementsSettings_Window_2, ZMLinkColor>(
        &window->GetSettings(), QStringLiteral("Opening | Color"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(opening.m_Value, QColor(Qt::green));
    EXPECT_EQ(attributes::GetAttributesArr<ZMBuildingElementsSettings_Window_2>().size(), 8u);

    // The timer's value is checked through the link that the binding reads, so this covers both
    // the parsing of "250" and the lookup by a name without a group.
    auto timer = loaded<ZMTimerSettings>(600, 22, propertiesNode({{"interval", "250"}}));
    ASSERT_NE(timer, nullptr);
    ZMLinkInt interval = attributes::GetValue<ZMTimerSettings, ZMLinkInt>(
        &timer->GetSettings(), QStringLiteral("Interval"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(interval.m_Value, 250);
    // With no layer in the node the element reports layer 0.
    EXPECT_EQ(timer->GetLayerIndex(), 0);
}

// The electrical elements of the runtime's build: loaded by the model's factory, their linked
// fields reached by display name in registry order.
TEST_F(ItemSettingsRtmTest, ElectricalElementsLoadAndBindByDisplayName)
{
    auto bus = loaded<ZMElectroSettings_Bus>(
        1618, 23, propertiesNode({{"bus_size", "4"}, {"marks_step", "45"}, {"layer", "4"}}));
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->GetSettings().GetBusSize(), 4);
    EXPECT_EQ(bus->GetSettings().GetMarksStep(), 45);
    EXPECT_EQ(bus->GetLayerIndex(), 4);
    bool ok = false;
    ZMLinkColor marks = attributes::GetValue<ZMElectroSettings_Bus, ZMLinkColor>(
        &bus->GetSettings(), QStringLiteral("General properties | Points color"), &ok);
    ASSERT_TRUE(ok);
    // The node gives no mark colour, so black is the class's default. Checking it first proves
    // that the green seen after the write came from SetValue.
    EXPECT_EQ(marks.m_Value, QColor(Qt::black));
    marks.m_Value = QColor(Qt::green);
    attributes::SetValue(&bus->GetSettings(), QStringLiteral("General properties | Points color"),
                         std::move(marks), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bus->GetSettings().GetMarkColor(), QColor(Qt::green));
    EXPECT_EQ(attributes::GetAttributesArr<ZMElectroSettings_Bus>().size(), 7u);

    // The third colour has "filling_color3" as its stored key and "General properties | Color 3"
    // as its display name; a change to either one breaks a different step of this check.
    auto three = loaded<ZMElectroSettings_TransformatorThree>(
        1611, 24, propertiesNode({{"filling_color3", "#FF00FF00"}, {"outputs2", "false"}}));
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(three->GetSettings().GetOutputs2());
    ZMLinkColor third = attributes::GetValue<ZMElectroSettings_TransformatorThree, ZMLinkColor>(
        &three->GetSettings(), QStringLiteral("General properties | Color 3"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(third.m_Value, QColor(Qt::green));
    EXPECT_EQ(attributes::GetAttributesArr<ZMElectroSettings_TransformatorThree>().size(), 8u);
}

// The switches and sliders of the runtime's build: loaded by the model's factory, the state and
// the current value reached by display name, as the binding writes them every cycle.
TEST_F(ItemSettingsRtmTest, SwitchesAndSlidersLoadAndBindByDisplayName)
{
    // The stored key "down" and the display name "Switch on" lead to the same flag, the one
    // GetDown returns. It is loaded as true so that writing false can be told from the default.
    auto sw = loaded<ZMSwitchesSettings_Switch1>(
        2901, 25, propertiesNode({{"up_group", "2"}, {"down", "true"}, {"layer", "3"}}));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->GetSettings().GetUpGroup(), 2);
    EXPECT_TRUE(sw->GetSettings().GetDown());
    EXPECT_EQ(sw->GetLayerIndex(), 3);
    bool ok = false;
    ZMLinkBool down = attributes::GetValue<ZMSwitchesSettings_Switch1, ZMLinkBool>(
        &sw->GetSettings(), QStringLiteral("Switch on"), &ok);
    ASSERT_TRUE(ok);
    down.m_Value = false;
    attributes::SetValue(&sw->GetSettings(), QStringLiteral("Switch on"), std::move(down), &ok);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(sw->GetSettings().GetDown());
    EXPECT_EQ(attributes::GetAttributesArr<ZMSwitchesSettings_Switch1>().size(), 7u);

    // Both the loaded 120 and the written 300 stay under the stored maximum of 400, so this test
    // says nothing about values beyond the range.
    auto slider = loaded<ZMProgressBarSettings_Slider>(
        2906, 26, propertiesNode({{"max_value", "400"}, {"current_value", "120"}}));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetSettings().MaxValue(), 400);
    ZMLinkInt value = attributes::GetValue<ZMProgressBarSettings_Slider, ZMLinkInt>(
        &slider->GetSettings(), QStringLiteral("Slider | Current Value"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(value.m_Value, 120);
    value.m_Value = 300;
    attributes::SetValue(&slider->GetSettings(), QStringLiteral("Slider | Current Value"),
                         std::move(value), &ok);
    EXPECT_EQ(slider->GetSettings().CurrentValue(), 300);
    // Each class's registry is its own, filled by the first object of that class.
    const ZMProgressBarSettings bar;
    // Neither this object nor the one before it is read. They are declared for what their
    // constructors do, filling the registries counted below, so they must not be removed as unused
    // variables.
    const ZMProgressBarSettings_RoundSlider round;
    EXPECT_EQ(attributes::GetAttributesArr<ZMProgressBarSettings>().size(), 10u);
    EXPECT_EQ(attributes::GetAttributesArr<ZMProgressBarSettings_RoundSlider>().size(), 10u);
}

// The ventilation elements of the runtime's build: loaded by the model's factory, their linked
// fields reached by display name in registry order.
TEST_F(ItemSettingsRtmTest, VentilationElementsLoadAndBindByDisplayName)
{
    auto shutter = loaded<ZMVentilationSettings_Zshutter>(
        1708, 25,
        propertiesNode({{"shutter_count", "7.5"}, {"shutter_color", "#FFFF0000"}, {"layer", "2"}}));
    ASSERT_NE(shutter, nullptr);
    EXPECT_EQ(shutter->GetSettings().GetShutterCount(), 7.5);
    EXPECT_EQ(shutter->GetLayerIndex(), 2);
    bool ok = false;
    ZMLinkColor blade = attributes::GetValue<ZMVentilationSettings_Zshutter, ZMLinkColor>(
        &shutter->GetSettings(), QStringLiteral("General properties | Shutter color"), &ok);
    ASSERT_TRUE(ok);
    // #FFFF0000 is alpha FF, red FF, green 00, blue 00, hence opaque red.
    EXPECT_EQ(blade.m_Value, QColor(Qt::red));
    blade.m_Value = QColor(Qt::blue);
    attributes::SetValue(&shutter->GetSettings(),
                         QStringLiteral("General properties | Shutter color"), std::move(blade),
                         &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(shutter->GetSettings().GetShutterColor(), QColor(Qt::blue));
    // The border colour was neither stored nor written, so black here shows that the write to the
    // shutter colour did not reach the neighbouring colour field.
    EXPECT_EQ(shutter->GetSettings().GetBorderColor(), QColor(Qt::black));
    EXPECT_EQ(attributes::GetAttributesArr<ZMVentilationSettings_Zshutter>().size(), 7u);

    auto yz = loaded<ZMVentilationSettings_XYZelem>(
        1715, 26, propertiesNode({{"border_style", "2"}, {"m_width", "90"}}));
    ASSERT_NE(yz, nullptr);
    EXPECT_EQ(yz->GetSettings().BorderStyle(), 2);
    ZMLinkColor filling = attributes::GetValue<ZMVentilationSettings_XYZelem, ZMLinkColor>(
        &yz->GetSettings(), QStringLiteral("General properties | Color"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(filling.m_Value, QColor(Qt::white));
    EXPECT_EQ(attributes::GetAttributesArr<ZMVentilationSettings_XYZelem>().size(), 7u);
    auto transit =
        loaded<ZMVentilationSettings_XtransitOne>(1709, 27, propertiesNode({{"m_bwidth", "40"}}));
    ASSERT_NE(transit, nullptr);
    // The stored key "m_bwidth" is the one that feeds GetBackWidth.
    EXPECT_EQ(transit->GetSettings().GetBackWidth(), 40.0);
    EXPECT_EQ(attributes::GetAttributesArr<ZMVentilationSettings_XtransitOne>().size(), 6u);
}

// The fire-alarm symbols and the resource elements of the runtime's build: loaded by the model's
// factory, the state and the clip's play flag reached by display name as the binding writes them.
TEST_F(ItemSettingsRtmTest, DetectorAndResourceElementsLoadAndBindByDisplayName)
{
    // The stored key carries two indexes: in "state72" the 7 picks the entry Colors()[7] and the 2
    // picks its color2. The text #FF010203 gives alpha FF and then 01, 02, 03, which equals
    // QColor(1, 2, 3).
    auto detector = loaded<ZMDetectorSettings>(
        2507, 40, propertiesNode({{"detector_state", "3"}, {"state72", "#FF010203"}}));
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->GetSettings().Colors()[7].color2, QColor(1, 2, 3));
    bool ok = false;
    ZMLinkInt state = attributes::GetValue<ZMDetectorSettings, ZMLinkInt>(
        &detector->GetSettings(), QStringLiteral("State"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(state.m_Value, 3);
    // The state goes from the loaded 3 to 7, an index for which the colour table is known from the
    // check above to have an entry.
    state.m_Value = 7;
    attributes::SetValue(&detector->GetSettings(), QStringLiteral("State"), std::move(state), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(detector->GetSettings().DetectorState(), 7);
    EXPECT_EQ(attributes::GetAttributesArr<ZMDetectorSettings>().size(), 6u);

    auto video = loaded<ZMResourcesVideoSettings>(3002, 41, propertiesNode({{"volume", "70"}}));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetSettings().GetVolume(), 70);
    ZMLinkBool play = attributes::GetValue<ZMResourcesVideoSettings, ZMLinkBool>(
        &video->GetSettings(), QStringLiteral("Video Clip | Play"), &ok);
    ASSERT_TRUE(ok);
    // The node says nothing about playing, so the true read back below is the one written here.
    play.m_Value = true;
    attributes::SetValue(&video->GetSettings(), QStringLiteral("Video Clip | Play"),
                         std::move(play), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(video->GetSettings().GetPlay());

    auto file =
        loaded<ZMResourcesFromFile_Image>(2900, 42, propertiesNode({{"image_name", "./a.png"}}));
    ASSERT_NE(file, nullptr);
    // The path comes back exactly as stored, still relative to an unnamed folder; loading does not
    // make it absolute.
    EXPECT_EQ(file->GetSettings().GetImageFileName(), QStringLiteral("./a.png"));
    // An empty node is valid input: Load finds no properties and the element still comes back.
    // Each element is a temporary, destroyed at the end of its statement.
    EXPECT_NE(loaded<ZMResourcesImageSettings>(3000, 43, ptree()), nullptr);
    EXPECT_NE(loaded<ZMResourcesSVGSettings>(3001, 44, ptree()), nullptr);
    EXPECT_NE(loaded<ZMResourcesTextSettings>(3003, 45, ptree()), nullptr);
}

// The fire-alarm elements of the runtime's build: loaded by the model's factory under the
// element library's name, their state words reached by display name.
TEST_F(ItemSettingsRtmTest, FireAlarmElementsLoadAndBindByDisplayName)
{
    // The helper loaded cannot be used here because it passes no library name. The name matters:
    // type id 11 makes a ZMTextSettings_Heading2 element in the first test, and with the fire
    // alarm library's name it makes ZMKDRNSettings.
    std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, 31, QStringLiteral("R"), 11,
        QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName), false));
    // There is no release this time, so kdrn merely points into the object that element owns and
    // stays valid until the end of the test.
    auto* kdrn = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMKDRNSettings>*>(element.get());
    ASSERT_NE(kdrn, nullptr);
    // The keys mix several spellings, and each has to be given as the class stores it; a tidied-up
    // spelling would not reach its field.
    kdrn->Load(propertiesNode({{"adress_IP", "12"},
                               {"adressIPOffset0", "2012"},
                               {"input_value_offset_600", "9"},
                               {"special_id", "4294967301"},
                               {"layer", "2"}}),
               std::string());
    // A reference, not a copy, so the value that SetValue writes later is visible through it at
    // the end of the test.
    const ZMKDRNSettings& settings = kdrn->GetSettings();
    EXPECT_EQ(settings.AdressIP(), 12);
    EXPECT_EQ(settings.AdressIPOffset0(), 2012);
    EXPECT_EQ(settings.Offset600InputValue(), 9);
    // 4294967301 is 2^32 + 5, too large for 32 bits. If the id passed through a 32-bit integer on
    // loading it could come out as 5, so this check guards the wide type along the whole way.
    EXPECT_EQ(settings.SpecialId(), 4294967301L);
    EXPECT_EQ(kdrn->GetLayerIndex(), 2);
    bool ok = false;
    ZMLinkInt block = attributes::GetValue<ZMKDRNSettings, ZMLinkInt>(
        &kdrn->GetSettings(), QStringLiteral("Offset400Value"), &ok);
    ASSERT_TRUE(ok);
    block.m_Value = 33;
    attributes::SetValue(&kdrn->GetSettings(), QStringLiteral("Offset400Value"), std::move(block),
                         &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings.Offset400InputValue(), 33);
    EXPECT_EQ(attributes::GetAttributesArr<ZMKDRNSettings>().size(), 9u);
}

} // namespace
