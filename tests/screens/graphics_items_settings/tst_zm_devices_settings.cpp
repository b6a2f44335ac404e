// The process devices' settings: each class's stored form against the project file the real
// project core writes, the property sheet's groups and edits with undo and redo, links by display
// name through each class's own registry, and how one device reads another's stored rows.

#include "screens/graphics_items_settings/zm_devices_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

namespace {

using namespace zm_test;

const QStringList kBorder{"border_color=#FF000000", "border_thickness=1", "border_style=0"};
const QStringList kTwoFillings{"filling_color_left=#FF00FF00", "filling_color_right=#FFFFFF00"};
const QStringList kRotationAndCommon{
    "rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
    "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
    "rotation_start=false", "rotation_angle=1",  "transparency=0",
    "visibility=true",      "tooltip=",          "layer=0"};
const QStringList kIndicatorSwitch{"status_indicator_style=false", "indicator_color=#FF000000"};
const QStringList kIndicatorPicture{"status_indicator_style=0", "indicator_color=#FF000000"};
const QStringList kActuatorBorder{"actuator_border_thickness=1", "actuator_border_color=#FF000000"};

const std::vector<StoredDefaults>& devices()
{
    static const std::vector<StoredDefaults> table{
        {"pump, device 6",
         {402, 408},
         kBorder + kTwoFillings +
             QStringList{"orientation=0", "actuator_style=0", "actuator_color=#FF000000"} +
             kIndicatorSwitch + kRotationAndCommon},
        {"gate valves",
         {403, 404, 405},
         kBorder + kTwoFillings +
             QStringList{"orientation=0", "actuator_style=0", "actuator_color=#FF000000"} +
             kActuatorBorder + kRotationAndCommon},
        {"flap, device 5, channelled device",
         {401, 407, 400},
         kBorder + kTwoFillings + QStringList{"orientation=0"} + kIndicatorPicture +
             kRotationAndCommon},
        {"ventilator",
         {406},
         kBorder + kTwoFillings +
             QStringList{"filling_style=0", "center_color=#FF000000", "orientation=0"} +
             kRotationAndCommon},
        {"customizable valve",
         {409},
         kBorder +
             QStringList{"filling_color=#FFFFFF00", "orientation=0", "actuator_style=6",
                         "actuator_color=#FF000000"} +
             kActuatorBorder + kRotationAndCommon},
        {"customizable device",
         {410},
         kBorder +
             QStringList{"filling_color=#FFFFFF00", "orientation=0", "actuator_style=5",
                         "actuator_color=#FF000000"} +
             kIndicatorSwitch + kRotationAndCommon},
    };
    return table;
}

class DevicesSettingsTest : public ItemSettingsTest
{
};

TEST_F(DevicesSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    expectTableHoldsTheFamily(devices(), {ZM_DEVICE_KINDS(ZM_TEST_KIND_ID)});
    const QString file = m_Dir.filePath(QStringLiteral("devices.zm_scada_prj"));
    std::size_t placed = 0;
    for (const StoredDefaults& device : devices())
        placed += device.typeIds.size();
    ASSERT_EQ(placed, 11u);
    expectStoredDefaults(devices(), file);
}

TEST_F(DevicesSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    expectBothFactoriesBuild({
        {400, elementOf<ZMDevicesSettings_DeviceIsChanneled>()},
        {401, elementOf<ZMDevicesSettings_Flap>()},
        {402, elementOf<ZMDevicesSettings_Pump>()},
        {403, elementOf<ZMDevicesSettings_GateValve>()},
        {404, elementOf<ZMDevicesSettings_GateValve>()},
        {405, elementOf<ZMDevicesSettings_GateValve>()},
        {406, elementOf<ZMDevicesSettings_Ventilator>()},
        {407, elementOf<ZMDevicesSettings_Flap>()},
        {408, elementOf<ZMDevicesSettings_Pump>()},
        {409, elementOf<ZMDevicesSettings_ValveIsCustomizable>()},
        {410, elementOf<ZMDevicesSettings_DeviceIsCustomizable>()},
    });
}

// The groups and root rows of a description in order, as "group" or "/key".
QStringList sheetLayout(const ptree& sheet)
{
    QStringList layout;
    for (const auto& child : sheet) {
        if (child.first == "group")
            layout << QString::fromStdString(child.second.get("<xmlattr>.title", ""));
        else if (child.first == "property")
            layout << QString::fromStdString("/" + child.second.get("<xmlattr>.name", ""));
        else
            layout << QString::fromStdString(child.first);
    }
    return layout;
}

TEST_F(DevicesSettingsTest, SheetGroupsComeInTheirOrderWithOrientationBeforeTheRotation)
{
    const QStringList tail{"/orientation", "Rotation", "/transparency", "/visibility",
                           "/tooltip",     "/layer",   "events"};
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_Pump>()),
              QStringList({"Border", "Filling", "Actuator", "Status Indicator"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_GateValve>()),
              QStringList({"Border", "Filling", "Actuator"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_Flap>()),
              QStringList({"Border", "Filling", "Status Indicator"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_DeviceIsChanneled>()),
              QStringList({"Border", "Filling", "Status Indicator"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_Ventilator>()),
              QStringList({"Border", "Filling"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_ValveIsCustomizable>()),
              QStringList({"Border", "Filling", "Actuator"}) + tail);
    EXPECT_EQ(sheetLayout(described<ZMDevicesSettings_DeviceIsCustomizable>()),
              QStringList({"Border", "Filling", "Actuator", "Status Indicator"}) + tail);

    // Titles, editor kinds and enabling conditions where the classes differ.
    struct Row
    {
        ptree sheet;
        const char* key;
        const char* shown;
    };
    const ptree pump = described<ZMDevicesSettings_Pump>();
    const ptree valve = described<ZMDevicesSettings_GateValve>();
    const ptree flap = described<ZMDevicesSettings_Flap>();
    const ptree channelled = described<ZMDevicesSettings_DeviceIsChanneled>();
    const ptree fan = described<ZMDevicesSettings_Ventilator>();
    const ptree customValve = described<ZMDevicesSettings_ValveIsCustomizable>();
    const ptree customDevice = described<ZMDevicesSettings_DeviceIsCustomizable>();
    const Row rows[] = {
        {pump, "border_color", "Color:color:"},
        {pump, "border_thickness", "Thickness:uint:"},
        {pump, "filling_color_right", "Color 2:color:"},
        {pump, "actuator_style", "Type:actuator_type:"},
        {pump, "actuator_color", "Color:color:disable_if_zero:actuator_style"},
        {pump, "status_indicator_style", "Type:bool:"},
        {pump, "indicator_color", "Color:color:disable_if_false:status_indicator_style"},
        {pump, "rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {valve, "actuator_style", "Type:actuator_type2:"},
        {valve, "actuator_border_thickness",
         "Border Thickness:uint:disable_if_zero:actuator_style"},
        {valve, "actuator_border_color", "Border Color:color:disable_if_zero:actuator_style"},
        {flap, "status_indicator_style", "Type:status_indicator2:"},
        {flap, "indicator_color", "Color:color:disable_if_zero:status_indicator_style"},
        {channelled, "status_indicator_style", "Type:status_indicator1:"},
        {fan, "filling_style", "Filling Style:filling_style:"},
        {fan, "center_color", "Center Color:color:"},
        {customValve, "filling_color", "Color:color:"},
        {customValve, "actuator_style", "Type:actuator_type2:"},
        {customDevice, "actuator_style", "Type:actuator_type:"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetRow(row.sheet, row.key), row.shown) << row.key;
    // Link rows carry their field name, the registry's display name.
    for (const auto& child : fan)
        if (child.first == "group" && child.second.get("<xmlattr>.title", "") == "Filling")
            for (const auto& row : child.second)
                if (row.second.get("<xmlattr>.name", "") == "center_color") {
                    EXPECT_EQ(row.second.get("<xmlattr>.field_name", ""), "Filling | Center color");
                }
}

TEST_F(DevicesSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    expectEditsUndoable(project, {
                                     {402, "status_indicator_style", "true"},
                                     {404, "actuator_border_thickness", "3"},
                                     {405, "actuator_border_color", "#FF112233"},
                                     {407, "status_indicator_style", "3"},
                                     {406, "filling_style", "13"},
                                     {409, "filling_color", "#80FF0000"},
                                     {400, "orientation", "1"},
                                     {410, "actuator_style", "0"},
                                 });

    // A grouped row at the root and a root row inside a group are not the sheet's rows.
    ZMDevicesSettings_Flap flap;
    ptree edited;
    ptree& group = edited.add_child("group", ptree());
    addSheetRow(group, "orientation", "1");
    addSheetRow(group, "status_indicator_style", "2");
    addSheetRow(edited, "border_style", "4");
    flap.UpdateProperties(edited);
    EXPECT_EQ(flap.Orientation(), 0);
    EXPECT_EQ(flap.StatusIndicatorStyle(), 2);
    EXPECT_EQ(flap.BorderStyle(), 0);
}

TEST_F(DevicesSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList common = rotationRegistry() + commonRegistry();
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    const auto colours = [](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* name : names)
            out << QString::fromLatin1(name) + QStringLiteral(":ZMLinkColor");
        return out;
    };
    LinkEnd end(nullptr, 4500, QStringLiteral("V"));
    ItemProject project;
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + common, registered, end);
    };
    check(static_cast<ZMDevicesSettings_Pump*>(nullptr), 408,
          colours({"Border | Color", "Filling | Color 1", "Filling | Color 2", "Actuator | Color",
                   "Status indicator | Color"}),
          keys({"border_color", "filling_color_left", "filling_color_right", "actuator_color",
                "indicator_color"}));
    check(static_cast<ZMDevicesSettings_GateValve*>(nullptr), 405,
          colours({"Border | Color", "Filling | Color 1", "Filling | Color 2", "Actuator | Color",
                   "Actuator | Border Color"}),
          keys({"border_color", "filling_color_left", "filling_color_right", "actuator_color",
                "actuator_border_color"}));
    const QStringList indicated = colours(
        {"Border | Color", "Filling | Color 1", "Filling | Color 2", "Status indicator | Color"});
    const std::vector<std::string> indicatedKeys =
        keys({"border_color", "filling_color_left", "filling_color_right", "indicator_color"});
    check(static_cast<ZMDevicesSettings_Flap*>(nullptr), 401, indicated, indicatedKeys);
    check(static_cast<ZMDevicesSettings_DeviceIsChanneled*>(nullptr), 400, indicated,
          indicatedKeys);
    check(static_cast<ZMDevicesSettings_Ventilator*>(nullptr), 406,
          colours({"Border | Color", "Filling | Color 1", "Filling | Color 2",
                   "Filling | Center color"}),
          keys({"border_color", "filling_color_left", "filling_color_right", "center_color"}));
    check(static_cast<ZMDevicesSettings_ValveIsCustomizable*>(nullptr), 409,
          colours(
              {"Border | Color", "Filling | Color", "Actuator | Color", "Actuator | Border Color"}),
          keys({"border_color", "filling_color", "actuator_color", "actuator_border_color"}));
    check(static_cast<ZMDevicesSettings_DeviceIsCustomizable*>(nullptr), 410,
          colours({"Border | Color", "Filling | Color", "Actuator | Color",
                   "Status indicator | Color"}),
          keys({"border_color", "filling_color", "actuator_color", "indicator_color"}));
}

// A pump's stored rows read into the other devices: each takes the keys it has by its own rules
// and passes over the rest.
TEST_F(DevicesSettingsTest, EachDeviceReadsTheKeysItHasFromAnotherDevicesRows)
{
    ZMDevicesSettings_Pump pump;
    pump.setBorderStyle(2);
    pump.setFillingColorLeft(QColor(1, 2, 3));
    pump.setActuatorStyle(7);
    pump.setActuatorColor(QColor(4, 5, 6));
    pump.setStatusIndicatorStyle(true);
    pump.setIndicatorColor(QColor(7, 8, 9));
    pump.SetRotationStep(0.1);
    pump.setTooltip(QStringLiteral("Насос"));
    ptree stored;
    pump.Save(stored, std::string());

    ZMDevicesSettings_Pump again;
    again.Load(stored, std::string());
    EXPECT_TRUE(ZMDevicesSettings_Pump::Fields().Differences(pump, again).empty());

    ZMDevicesSettings_GateValve valve;
    valve.setActuatorBorderThickness(4);
    valve.Load(stored, std::string());
    EXPECT_EQ(valve.ActuatorStyle(), 7);
    EXPECT_EQ(valve.ActuatorColor(), QColor(4, 5, 6));
    EXPECT_EQ(valve.ActuatorBorderThickness(), 4);
    EXPECT_EQ(valve.ActuatorBorderColor(), QColor(Qt::black));
    EXPECT_EQ(valve.GetRotationStep(), 0.1);

    // The flap's indicator style is a number: the pump's "true" does not read.
    ZMDevicesSettings_Flap flap;
    flap.setStatusIndicatorStyle(2);
    flap.Load(stored, std::string());
    EXPECT_EQ(flap.StatusIndicatorStyle(), 2);
    EXPECT_EQ(flap.IndicatorColor(), QColor(7, 8, 9));
    EXPECT_EQ(flap.BorderStyle(), 2);
    flap.Load(propertiesNode({{"status_indicator_style", " 7 "}}), std::string());
    EXPECT_EQ(flap.StatusIndicatorStyle(), 7);

    ZMDevicesSettings_Ventilator fan;
    fan.Load(stored, std::string());
    EXPECT_EQ(fan.FillingColorLeft(), QColor(1, 2, 3));
    EXPECT_EQ(fan.CenterColor(), QColor(Qt::black));
    EXPECT_EQ(fan.Tooltip(), QStringLiteral("Насос"));

    // One filling colour: the pump's two are other keys.
    ZMDevicesSettings_DeviceIsCustomizable custom;
    custom.Load(stored, std::string());
    EXPECT_EQ(custom.FillingColor(), QColor(Qt::yellow));
    EXPECT_TRUE(custom.StatusIndicatorStyle());

    // The pump's flag reads "1", "0", "true" and "false" only; later duplicates win.
    ZMDevicesSettings_Pump flags;
    flags.Load(propertiesNode({{"status_indicator_style", "1"}, {"layer", "3"}, {"layer", "5"}}),
               std::string());
    EXPECT_TRUE(flags.StatusIndicatorStyle());
    EXPECT_EQ(flags.Layer(), 5);
    flags.Load(propertiesNode({{"status_indicator_style", "yes"}, {"Layer", "9"}, {"layer", "7x"}}),
               std::string());
    EXPECT_TRUE(flags.StatusIndicatorStyle());
    EXPECT_EQ(flags.Layer(), 5);
}

TEST_F(DevicesSettingsTest, ToDefaultDropsLinksAndGivesFreshFieldsAndEvents)
{
    ZMDevicesSettings_GateValve valve;
    const QString guid = valve.m_ActuatorBorderColor.GetLinkGUID();
    valve.m_ActuatorBorderColor.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false,
                                        QStringLiteral("s"), QString(), QString(), false);
    valve.setActuatorBorderColor(QColor(Qt::red));
    valve.setActuatorBorderThickness(9);
    valve.ToDefault();
    EXPECT_FALSE(valve.m_ActuatorBorderColor.IsLinks());
    EXPECT_NE(valve.m_ActuatorBorderColor.GetLinkGUID(), guid);
    EXPECT_EQ(valve.m_ActuatorBorderColor.getFieldName(),
              QStringLiteral("Actuator | Border Color"));
    EXPECT_EQ(valve.ActuatorBorderColor(), QColor(Qt::black));
    EXPECT_EQ(valve.ActuatorBorderThickness(), 1);
    ptree node;
    valve.Save(node, std::string());
    EXPECT_EQ(node.count("events"), 0u);
    EXPECT_EQ(node.count("property"), 22u);
}

} // namespace
