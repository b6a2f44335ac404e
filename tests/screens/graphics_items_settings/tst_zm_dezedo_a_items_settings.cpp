// The fire-alarm device family's settings: each class's stored form against the project file the
// real project core writes, the property sheet's groups and edits with undo and redo, links by
// display name through each class's own registry, the reading rules of the stored rows, the KDRN
// controller's address step, the zone's outline and the control panel's driver kept in step.

#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace {

using namespace zm_test;
using T = ZMElementType;

// Handed to the shared helpers together with a type id, since an id such as 8 names a kind only
// within its library.
const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
// The combined detector is the one detector in the table below whose device name is not empty by
// default.
const QString kCombiName = QString::fromUtf8("Извещатель пожарный автоматический комбинированный");

// Row lists like this one are compared in order, so a row moved in a class's field table fails the
// test even when its value is right. The two linkable rotation rows are kept apart because most
// classes store other rows between the two parts: special_id in the detectors, three rows in the
// annunciator.
const QStringList kRotation{"rotation_type=0", "rotation_center=0", "direction_of_rotation=0",
                            "initial_angle=0", "rotation_speed=10", "rotation_step=3"};
const QStringList kRotationLinks{"rotation_start=false", "rotation_angle=1"};
// These four rows close the stored form of each class in the table. The first three can also carry
// links; layer cannot, and so it is missing from the link lists further down.
const QStringList kCommon{"transparency=0", "visibility=true", "tooltip=", "layer=0"};

QStringList detector(const QString& name = QString())
{
    // Gives 20 rows: five of the device, six of rotation, special_id, the two linkable rotation
    // rows, input_value and ethernet, and the four common ones. The test of stored rows counts the
    // same 20 in a saved combined detector.
    return QStringList{"device_name=" + name, "adress_IP=0", "register_adressIP=0",
                       "device_ppkpu=", "device_shleif=0"} +
           kRotation + QStringList{"special_id=0"} + kRotationLinks +
           QStringList{"input_value=0", "ethernet=0"} + kCommon;
}

// One list serves three checks: with "=0" added it gives the panel's stored rows, with "/" in
// front its sheet rows, and as it stands its link keys. The order here is therefore the order
// expected in all three.
const QStringList kStatusKeys{
    "value_opening_case",     "line_control_value1",         "line_control_value2",
    "line_control_value_RIP", "status_value_ethernet_portA", "status_value_ethernet_portB",
    "value_main_power220V",   "value_backup_power220V",      "value_main_backup_power220V"};

// Spreads one property over the button's five states. A state without a value of its own takes the
// first one, so {black} gives five black rows. The list must hold at least one value, because
// values[0] is evaluated for each state, needed or not.
QStringList perState(const QString& family, const QStringList& values)
{
    QStringList rows;
    const char* const states[] = {"for_everyone", "release", "press", "hover", "disable"};
    for (int i = 0; i < 5; ++i)
        rows << family + QLatin1String(states[i]) + QLatin1Char('=') + values.value(i, values[0]);
    return rows;
}

// The customizable button's rows; no picture is stored while there is none.
QStringList customizableButton()
{
    // The default font row follows the application's font, so the list is built when a test calls
    // for it and not as a constant during static initialisation. The fill colours are spelled out
    // for the five states because the pressed one, third in the list, is darker than the rest.
    const QString black = QStringLiteral("#FF000000");
    const QString gray = QStringLiteral("#FFA0A0A4");
    return QStringList{"is_3d=true", "border_thickness=1"} + perState("border_color_", {black}) +
           perState("fill_color_", {gray, gray, QStringLiteral("#FF808080"), gray, gray}) +
           QStringList{"fill_gradient=0"} + perState("light_source_color_", {"#FFFFFFFF"}) +
           QStringList{"light_position=30", "radius=0", "is_text=true"} +
           perState("text_", {"<text>"}) +
           QStringList{"text_font=" + QApplication::font().family() + ",12", "text_margin=5",
                       "text_alignment_w=1", "text_alignment_h=1"} +
           perState("text_color_", {black}) +
           QStringList{"is_image=false",      "image_location=0",    "separation_boundary=40",
                       "image_margin=5",      "image_alignment_w=1", "image_alignment_h=1",
                       "keep_size=true",      "track_mouse=true",    "two_state=false",
                       "down_on_start=false", "up_group=0",          "down=false",
                       "disable=false"} +
           kRotation + kRotationLinks + kCommon;
}

// Each entry holds a name for messages, the type ids that share one stored form, the rows in their
// stored order and the library. The ids 1 to 23 each occur once; 21, the zone, lies in the middle
// of the annunciator's 18, 19, 20 and 22, so that entry is not a plain range.
std::vector<StoredDefaults> fireAlarm()
{
    // The nine status rows come after ethernet and before the common rows, with zero as the
    // default of each.
    QStringList statuses;
    for (const QString& key : kStatusKeys)
        statuses << key + "=0";
    return {
        {"control panel",
         {1, 2, 3, 4, 5},
         QStringList{"ppkpu_name=", "ip_adress1_name=127.0.0.1", "ip_adress2_name=127.0.0.1",
                     "ppkpu_port1=1502", "ppkpu_port2=1502", "ppkpu_execution=0"} +
             kRotation + QStringList{"special_id=0"} + kRotationLinks +
             QStringList{"input_value=0", "ethernet=0"} + statuses + kCommon,
         kLibrary},
        {"thermal detector", {6}, detector(), kLibrary},
        {"smoke detector", {7}, detector(), kLibrary},
        {"manual call point", {8}, detector(), kLibrary},
        {"remote launch device", {9}, detector(), kLibrary},
        {"combined detector", {10}, detector(kCombiName), kLibrary},
        {"KDRN controller",
         {11, 12, 13, 14, 15, 16, 17},
         QStringList{"device_name=", "adress_IP=0", "adressIPOffset0=0", "adressIPOffset400=0",
                     "adressIPOffset600=0", "device_ppkpu=", "device_shleif=0"} +
             kRotation + QStringList{"special_id=0"} + kRotationLinks +
             QStringList{"input_value=0", "ethernet=0", "input_value_offset_400=0",
                         "input_value_offset_600=0"} +
             kCommon,
         kLibrary},
        {"annunciator",
         {18, 19, 20, 22},
         QStringList{"device_name=", "adress_IP=0", "notifier_number=0", "register_adressIP=0",
                     "device_ppkpu=", "device_shleif=0"} +
             kRotation + QStringList{"KDRN_id=0", "special_id=0", "KDRN_name="} + kRotationLinks +
             QStringList{"input_value=0", "ethernet=0"} + kCommon,
         kLibrary},
        {"zone",
         {21},
         QStringList{"border_color=#FF000000",
                     "device_name=",
                     "adress_IP=0",
                     "register_adressIP=0",
                     "device_ppkpu=",
                     "special_id=0",
                     "border_thickness=1",
                     "border_style=0",
                     "ethernet=1",
                     "is_filling=true",
                     "filling_color=#FF009000",
                     "filling_style=0",
                     "fill_gradient=0",
                     "light_source_color=#FFFFFFFF",
                     "light_position=50",
                     "polygon=AAAAAA==",
                     "rotation_type=0",
                     "rotation_center=0",
                     "direction_of_rotation=0",
                     "initial_angle=0",
                     "input_value=0",
                     "rotation_speed=10",
                     "rotation_step=3"} +
             kRotationLinks + kCommon,
         kLibrary},
        {"customizable button", {23}, customizableButton(), kLibrary},
    };
}

// Adds nothing to the shared fixture but a suite name of its own, and serves as the base of the
// driver tests at the end.
class FireAlarmSettingsTest : public ItemSettingsTest
{
};

TEST_F(FireAlarmSettingsTest, EveryLibraryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids come from the library's own macro and not from a second list typed here, so the
    // table is held against the kinds the program itself declares. A kind added to the macro needs
    // its id in fireAlarm() too.
    expectTableHoldsTheFamily(fireAlarm(), {ZM_FIRE_ALARM_LIBRARY_KINDS(ZM_TEST_KIND_ID)});
    expectStoredDefaults(fireAlarm(), m_Dir.filePath(QStringLiteral("fire.zm_scada_prj")));
}

TEST_F(FireAlarmSettingsTest, EachLibraryIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // The stored rows cannot tell the thermal, smoke, manual and remote launch kinds apart,
    // because their defaults are identical. This mapping does, by naming the settings class behind
    // each id, and it divides the ids just as the table of defaults does.
    expectBothFactoriesBuild(sharedKinds({
                                 {{1, 2, 3, 4, 5}, elementOf<ZMDezedoSettings>()},
                                 {{6}, elementOf<ZMThermalDetectorSettings>()},
                                 {{7}, elementOf<ZMFumeDetectorSettings>()},
                                 {{8}, elementOf<ZMManualDetectorSettings>()},
                                 {{9}, elementOf<ZMRemoteLaunchDetectorSettings>()},
                                 {{10}, elementOf<ZMCombiSettings>()},
                                 {idRange(11, 17), elementOf<ZMKDRNSettings>()},
                                 {{18, 19, 20, 22}, elementOf<ZMNotifierDetectorSettings>()},
                                 {{21}, elementOf<ZMZoneSettings>()},
                                 {{23}, elementOf<ZMPushButtonSettings_CustomizableButtonDezedo>()},
                             }),
                             kLibrary);
}

TEST_F(FireAlarmSettingsTest, SheetGroupsAndRowsOfEachClass)
{
    // In a layout list "Title(n)" stands for a group with n rows, and "/key" for a row directly at
    // the root of the sheet. Rotation(8) is the six plain rotation rows plus the two linkable
    // ones.
    const QStringList tail{"/transparency", "/visibility", "/tooltip", "/layer", "events"};
    const QStringList detectorSheet =
        QStringList{"Device settings(5)", "Rotation(8)", "/input_value", "/ethernet"} + tail;
    EXPECT_EQ(sheetLayout<ZMManualDetectorSettings>(), detectorSheet);
    EXPECT_EQ(sheetLayout<ZMThermalDetectorSettings>(), detectorSheet);
    EXPECT_EQ(sheetLayout<ZMRemoteLaunchDetectorSettings>(), detectorSheet);
    EXPECT_EQ(sheetLayout<ZMFumeDetectorSettings>(), detectorSheet);
    EXPECT_EQ(sheetLayout<ZMCombiSettings>(), detectorSheet);
    // Seven device rows: the detectors' single register row gives way to three, one for each
    // register offset. The two extra values stand at the root after ethernet.
    EXPECT_EQ(sheetLayout<ZMKDRNSettings>(),
              QStringList({"Device settings(7)", "Rotation(8)", "/input_value", "/ethernet",
                           "/input_value_offset_400", "/input_value_offset_600"}) +
                  tail);
    QStringList statuses;
    for (const QString& key : kStatusKeys)
        statuses << "/" + key;
    EXPECT_EQ(sheetLayout<ZMDezedoSettings>(),
              QStringList({"Settings(6)", "Rotation(8)", "/input_value", "/ethernet"}) + statuses +
                  tail);
    EXPECT_EQ(sheetLayout<ZMNotifierDetectorSettings>(),
              QStringList({"Device settings(7)", "Rotation(8)", "/input_value", "/ethernet"}) +
                  tail);
    // The zone has four device rows, as it lacks device_shleif. Its eleven other own rows from the
    // stored form appear here as three groups of three, while special_id and polygon get no row at
    // all.
    EXPECT_EQ(sheetLayout<ZMZoneSettings>(),
              QStringList({"Device settings(4)", "Border(3)", "Filling(3)", "Fill Gradient(3)",
                           "Rotation(8)", "/input_value", "/ethernet"}) +
                  tail);
    // The console class has no id in the table of defaults, so it is reached by its type alone. It
    // shows neither a device group nor an ethernet row.
    EXPECT_EQ(sheetLayout<ZMConsoleSettings>(),
              QStringList({"Rotation(8)", "/input_value"}) + tail);

    // Row order inside the device groups.
    const auto groupRows = [](const ptree& sheet, const std::string& group) {
        // Collects the row names of the groups with the given title, in sheet order. A title that
        // is not found gives an empty list, so a renamed group fails the comparison and does not
        // slip through.
        QStringList keys;
        for (const auto& child : sheet)
            if (child.first == "group" && child.second.get("<xmlattr>.title", "") == group)
                for (const auto& row : child.second)
                    if (row.first == "property")
                        keys << QString::fromStdString(row.second.get("<xmlattr>.name", ""));
        return keys;
    };
    // The sheet's order is not the stored one: KDRN_name closes the device group here, but is
    // stored after the rotation rows and special_id. KDRN_id is stored as well and has no row on
    // the sheet.
    EXPECT_EQ(groupRows(described<ZMNotifierDetectorSettings>(), "Device settings"),
              QStringList({"device_name", "adress_IP", "notifier_number", "register_adressIP",
                           "device_ppkpu", "device_shleif", "KDRN_name"}));
    EXPECT_EQ(groupRows(described<ZMKDRNSettings>(), "Device settings"),
              QStringList({"device_name", "adress_IP", "adressIPOffset0", "adressIPOffset400",
                           "adressIPOffset600", "device_ppkpu", "device_shleif"}));

    struct Row
    {
        ptree sheet;
        const char* key;
        const char* shown;
    };
    const ptree manual = described<ZMManualDetectorSettings>();
    const ptree kdrn = described<ZMKDRNSettings>();
    const ptree panel = described<ZMDezedoSettings>();
    const ptree notifier = described<ZMNotifierDetectorSettings>();
    const ptree zone = described<ZMZoneSettings>();
    // The rotation rows show both kinds of condition on one key: with rotation_type at 0 the speed
    // can be edited and the angle is disabled, with any other value it is the other way round. The
    // zone's colour and style of filling depend on a bool in the same manner, and its light rows
    // on fill_gradient.
    const Row rows[] = {
        {manual, "device_name", "Device name:text:"},
        {manual, "adress_IP", "Device adress:uint:"},
        {manual, "register_adressIP", "Device register adrress:uint:"},
        {manual, "device_ppkpu", "Device PPKP:text:"},
        {manual, "device_shleif", "Device shleif:uint:"},
        {manual, "rotation_speed", "Rotation Speed (ms):uint:disable_if_not_zero:rotation_type"},
        {manual, "rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {manual, "input_value", "Value:int:"},
        {manual, "ethernet", "Ethernet:int:"},
        {manual, "special_id", "<none>"},
        {kdrn, "adressIPOffset0", "Device register adrress:uint:"},
        {kdrn, "adressIPOffset600", "Device register adrress offset 600:uint:"},
        {kdrn, "input_value_offset_400", "Offset 400 Value:int:"},
        {kdrn, "register_adressIP", "<none>"},
        {panel, "ppkpu_name", "PPKPU name:text:"},
        {panel, "ip_adress2_name", "IP-address 2:text:"},
        {panel, "ppkpu_port1", "TCP Port 1:uint:"},
        {panel, "ppkpu_execution", "Type of PPKP execution:uint:"},
        {panel, "value_main_backup_power220V", "Status main/backup power 24V:int:"},
        {panel, "device_name", "<none>"},
        {notifier, "notifier_number", "Notifier number:uint:"},
        {notifier, "KDRN_name", "KDRN name:text:"},
        {notifier, "KDRN_id", "<none>"},
        {zone, "border_color", "Color:color:"},
        {zone, "border_thickness", "Thickness:uint:"},
        {zone, "border_style", "Style:border_style:"},
        {zone, "is_filling", "Filling:bool:"},
        {zone, "filling_color", "Color:color:disable_if_false:is_filling"},
        {zone, "filling_style", "Style:filling_style:disable_if_false:is_filling"},
        {zone, "fill_gradient", "Style:gradient_style:"},
        {zone, "light_source_color", "Color:color:disable_if_zero:fill_gradient"},
        {zone, "light_position", "Light Position:percent:disable_if_zero:fill_gradient"},
        {zone, "device_shleif", "<none>"},
        {zone, "polygon", "<none>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetRow(row.sheet, row.key), row.shown) << row.key;
    // Of the zone's own rows only the two colours carry links; the light colour is plain.
    for (const auto& child : zone)
        if (child.first == "group")
            for (const auto& row : child.second) {
                // The walk also meets the group's own attribute node, which has no name and is not
                // linkable, so both sides of the comparison are false for it. Rows at the root,
                // such as input_value, are not visited.
                const std::string key = row.second.get("<xmlattr>.name", "");
                const bool linkable = row.second.get("<xmlattr>.linkable", "") == "true";
                EXPECT_EQ(linkable, key == "border_color" || key == "filling_color" ||
                                        key == "rotation_start" || key == "rotation_angle")
                    << key;
            }
}

TEST_F(FireAlarmSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    // Each entry is a type id, a row key and the new value as the sheet would send it. Between
    // them the entries cover texts, integers, a double, bools and colours, in rows inside groups
    // as well as at the root (layer, the status values).
    expectEditsUndoable(project,
                        {
                            {8, "device_name", "Извещатель 1"},
                            {6, "adress_IP", "12"},
                            {7, "register_adressIP", "65535"},
                            {9, "device_shleif", "2"},
                            {10, "initial_angle", "45.5"},
                            {11, "adressIPOffset400", "1400"},
                            {12, "input_value_offset_600", "5"},
                            {1, "ppkpu_port2", "502"},
                            {3, "ip_adress1_name", "10.0.0.7"},
                            {2, "line_control_value_RIP", "4"},
                            {18, "notifier_number", "5"},
                            {20, "KDRN_name", "КДРН 2"},
                            {21, "light_source_color", "#80FF0000"},
                            {21, "is_filling", "false"},
                            {21, "border_color", "#FF00FF00"},
                            {22, "layer", "3"},
                            {23, "text_release", "Пуск"},
                            {23, "two_state", "true"},
                            {23, "border_color_hover", "#FF00FF00"},
                        },
                        kLibrary);

    // A grouped row at the root and a root row inside a group are not the sheet's rows; no row
    // reaches the special id.
    ptree tree;
    // The group is titled "Rotation" on purpose although device_name belongs to the device
    // settings. The name is still taken, which shows that the title plays no part and only the
    // level of a row decides. The layer row in the group and device_ppkpu at the root are both at
    // the wrong level and leave their defaults standing.
    ptree& group = tree.add_child("group", ptree());
    group.put("<xmlattr>.title", "Rotation");
    addSheetRow(group, "device_name", "In a group");
    addSheetRow(group, "layer", "4");
    addSheetRow(group, "special_id", "9");
    addSheetRow(tree, "device_ppkpu", "At the root");
    addSheetRow(tree, "special_id", "9");
    addSheetRow(tree, "visibility", "false");
    ZMFumeDetectorSettings fume;
    fume.UpdateProperties(tree);
    EXPECT_EQ(fume.NameDevice(), QStringLiteral("In a group"));
    EXPECT_EQ(fume.Layer(), 0);
    EXPECT_EQ(fume.PPKPU(), QString());
    EXPECT_EQ(fume.SpecialId(), 0);
    EXPECT_FALSE(fume.Visibility());

    // Integers as an input stream reads them, nothing else.
    struct Case
    {
        // Blanks around a number are accepted, but a letter or a fraction after it refuses the
        // whole text, so "12x" does not become 12. 3000000000 is refused because it exceeds the
        // largest 32-bit int, 2147483647.
        const char* value;
        int address;
    };
    // -3 lies outside the row's editor range and is taken as given, as undo gives a stored one
    // back (the sheet's editor refuses it where it is typed).
    const Case cases[] = {{"12", 12}, {" 12 ", 12}, {"-3", -3}, {"abc", 7},
                          {"12x", 7}, {"1.5", 7},   {"", 7},    {"3000000000", 7}};
    for (const Case& c : cases) {
        ZMManualDetectorSettings manual;
        // The start value 7 differs from the default 0, so a refused text shows up as 7 and cannot
        // be mistaken for an address that was reset.
        manual.setAdressIP(7);
        ptree sheet;
        ptree& device = sheet.add_child("group", ptree());
        addSheetRow(device, "adress_IP", c.value);
        manual.UpdateProperties(sheet);
        EXPECT_EQ(manual.AdressIP(), c.address) << c.value;
    }

    // The unchanged description read back changes nothing, texts and doubles included.
    ZMNotifierDetectorSettings notifier;
    // The values are those that a careless round trip would spoil: quotation marks and letters
    // outside ASCII, and 0.1, which has no exact binary form. Fields without a sheet row, such as
    // special_id, hold their defaults in both objects, so the comparison can take in the whole
    // field table.
    notifier.setNameDevice(QStringLiteral("Оповещатель «1»"));
    notifier.SetRotationStep(0.1);
    notifier.setKDRNName(QStringLiteral("КДРН"));
    ZMNotifierDetectorSettings copy;
    ptree sheet;
    notifier.GetProperties(sheet);
    copy.UpdateProperties(sheet);
    EXPECT_TRUE(ZMNotifierDetectorSettings::Fields().Differences(notifier, copy).empty());
}

TEST_F(FireAlarmSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    // Registry entries read "display name:link class". The names and the stored keys are two
    // parallel lists in the same order, so an entry added to one needs its partner at the same
    // place in the other.
    const QStringList rotation = rotationRegistry();
    const QStringList common = commonRegistry();
    const QStringList value{"Value:ZMLinkInt"};
    const QStringList ethernet{"Ethernet:ZMLinkInt"};
    using Keys = std::vector<std::string>;
    // Puts a class's own keys between the rotation and the common ones, the order most of these
    // classes register in. The zone does not follow it and spells out its keys in full.
    const auto keys = [](const Keys& middle) {
        return joinedKeys({rotationKeys(), middle, commonKeys()});
    };
    LinkEnd end(nullptr, 4600, QStringLiteral("V"));
    ItemProject project;
    // The null pointer passed as tag only carries a type: it is never dereferenced, and
    // remove_pointer_t turns it back into the settings class that expectRegistryLinks is
    // instantiated with.
    const auto check = [&](auto* tag, int typeId, const QStringList& names, const Keys& stored) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names, stored, end, kLibrary);
    };
    const QStringList detectorNames = rotation + value + ethernet + common;
    const Keys detectorKeys = keys({"input_value", "ethernet"});
    check(static_cast<ZMManualDetectorSettings*>(nullptr), 8, detectorNames, detectorKeys);
    check(static_cast<ZMThermalDetectorSettings*>(nullptr), 6, detectorNames, detectorKeys);
    check(static_cast<ZMRemoteLaunchDetectorSettings*>(nullptr), 9, detectorNames, detectorKeys);
    check(static_cast<ZMFumeDetectorSettings*>(nullptr), 7, detectorNames, detectorKeys);
    check(static_cast<ZMCombiSettings*>(nullptr), 10, detectorNames, detectorKeys);
    // The annunciator's additional rows, the notifier number and the KDRN name, take no links, so
    // its lists are exactly those of the detectors.
    check(static_cast<ZMNotifierDetectorSettings*>(nullptr), 19, detectorNames, detectorKeys);
    check(static_cast<ZMKDRNSettings*>(nullptr), 13,
          rotation + value + ethernet +
              QStringList{"Offset400Value:ZMLinkInt", "Offset600Value:ZMLinkInt"} + common,
          keys({"input_value", "ethernet", "input_value_offset_400", "input_value_offset_600"}));
    // Display names in the order of kStatusKeys, "ValueOpeningCase" for value_opening_case and so
    // on. The link class is appended in the loop because it is the same for all nine.
    QStringList statusNames{
        "ValueOpeningCase",    "LineControlValue1",        "LineControlValue2",
        "LineControlValueRIP", "StatusValueEthernetPortA", "StatusValueEthernetPortB",
        "ValueMainPower220V",  "ValueBackupPower220V",     "ValueMainBackupPower220V"};
    for (QString& name : statusNames)
        name += ":ZMLinkInt";
    // The panel registers ethernet before input_value, the reverse of the detectors, so the order
    // of these two is deliberate.
    Keys panelKeys{"ethernet", "input_value"};
    for (const QString& key : kStatusKeys)
        panelKeys.push_back(key.toStdString());
    check(static_cast<ZMDezedoSettings*>(nullptr), 4,
          rotation + ethernet + value + statusNames + common, keys(panelKeys));
    // Here the colours come first and rotation follows the value and ethernet. The display name of
    // a colour holds its group, "Border | Color" and "Filling | Color", which keeps the two apart
    // although both captions are "Color".
    check(static_cast<ZMZoneSettings*>(nullptr), 21,
          QStringList{"Border | Color:ZMLinkColor", "Filling | Color:ZMLinkColor"} + value +
              ethernet + rotation + common,
          Keys{"border_color", "filling_color", "input_value", "ethernet", "rotation_start",
               "rotation_angle", "transparency", "visibility", "tooltip"});
    check(static_cast<ZMPushButtonSettings_CustomizableButtonDezedo*>(nullptr), 23,
          rotation + QStringList{"Button pressed:ZMLinkBool", "Button prohibited:ZMLinkBool"} +
              common,
          keys({"down", "disable"}));

    // The link walk visits the panel's state word before its connection state, although the
    // registry lists them the other way round.
    auto* panel = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMDezedoSettings>*>(
        project.Add(1, kLibrary));
    // The cast yields null if the project built an element of another settings class. The
    // assertion ends the test there, before the pointer is used below.
    ASSERT_NE(panel, nullptr);
    // Both fields receive a link with the same ids and the same name, so GetLink can tell them
    // apart only by which one it meets first. The ethernet field is linked first; getting
    // m_InputValue back therefore shows the order of the walk and not the order in which the links
    // were added.
    for (ZMLinkBase* field : {static_cast<ZMLinkBase*>(&panel->GetSettings().m_Ethernet),
                              static_cast<ZMLinkBase*>(&panel->GetSettings().m_InputValue)})
        field->AddLink(panel->GetID(), 77, ZMLinkType::property, tdIN, dtDINT, false,
                       QStringLiteral("same"), QString(), QString(), false);
    EXPECT_EQ(panel->GetLink(panel->GetID(), 77, QStringLiteral("same")),
              &panel->GetSettings().m_InputValue);
}

// Every attribute of every row but the link GUIDs, which each object makes anew.
QStringList fullSheet(const ptree& sheet)
{
    // Flattens the tree into lines in document order, so two lists are equal only if rows and
    // attributes also stand in the same sequence. Property trees keep attributes in a child named
    // "<xmlattr>"; other children extend the path. The value of a row in a group thus becomes
    // "/group/property@value=..." with node names, not group titles, in the path.
    QStringList rows;
    std::function<void(const ptree&, const QString&)> walk = [&](const ptree& node,
                                                                 const QString& path) {
        for (const auto& child : node) {
            if (child.first == "<xmlattr>") {
                for (const auto& attribute : child.second)
                    if (attribute.first != "link_guid")
                        rows << path + QString::fromStdString("@" + attribute.first + "=" +
                                                              attribute.second.data());
            } else {
                walk(child.second, path + "/" + QString::fromStdString(child.first));
            }
        }
    };
    walk(sheet, QString());
    return rows;
}

// A picture in the form the project file holds it, PNG bytes as Base64 text. PNG is lossless, so
// the colour can be compared exactly after loading, and the uneven size of 3 by 2 makes (2, 1) the
// last pixel.
QByteArray pngText(QColor colour)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

TEST_F(FireAlarmSettingsTest, TheCustomizableButtonIsTheGeneralOneWithAPressedStateOfItsOwn)
{
    // The same sheet, row for row, from objects that differ from the defaults.
    const auto edited = [](auto& button) {
        // A generic lambda, so that both button classes go through the very same load and
        // description. It changes the object it is given: the pressed text and the picture stay in
        // the fire-alarm button and are what the save and reload further down rely on.
        button.Load(propertiesNode({{"text_press", "Стоп"},
                                    {"fill_gradient", "3"},
                                    {"two_state", "true"},
                                    {"image_key_for_everyone", "all.png"},
                                    {"image_for_everyone", pngText(Qt::red).toStdString()}}),
                    std::string());
        ptree sheet;
        button.GetProperties(sheet);
        return fullSheet(sheet);
    };
    ZMPushButtonSettings_CustomizableButtonDezedo fire;
    ZMPushButtonSettings_CustomizableButton general;
    const QStringList sheet = edited(fire);
    EXPECT_EQ(sheet, edited(general));
    EXPECT_TRUE(sheet.contains(QStringLiteral("/group/property@value=Стоп")));

    // "down" is the bindable value; the pressed state the runtime records is neither loaded,
    // stored nor reset.
    fire.setDown(true);
    // The node holds a single row. Rows missing from a node leave their fields alone, so the text
    // and picture loaded earlier survive this call. Down() follows the row while IsDown() keeps
    // what setDown() recorded.
    fire.Load(propertiesNode({{"down", "true"}}), std::string());
    EXPECT_TRUE(fire.Down());
    EXPECT_TRUE(fire.IsDown());
    fire.Load(propertiesNode({{"down", "false"}}), std::string());
    EXPECT_FALSE(fire.Down());
    EXPECT_TRUE(fire.IsDown());
    // The object is saved twice with nothing but the pressed state changed in between. Equal rows
    // therefore prove that this state is not written.
    ptree down;
    fire.Save(down, std::string());
    fire.setDown(false);
    ptree up;
    fire.Save(up, std::string());
    EXPECT_EQ(storedChildren(down), storedChildren(up));
    fire.setDown(true);
    fire.ToDefault();
    EXPECT_TRUE(fire.IsDown());

    // A picture comes back whole with its key; a slot without one stores neither.
    ZMPushButtonSettings_CustomizableButtonDezedo reloaded;
    // The second save was taken before ToDefault(), so it still holds the picture, its key and the
    // pressed text, although the button it came from has been reset since.
    reloaded.Load(up, std::string());
    EXPECT_EQ(reloaded.ImageKeyForEveryone(), QStringLiteral("all.png"));
    EXPECT_EQ(reloaded.ImageForEveryone().pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(reloaded.GetTextPress(), QStringLiteral("Стоп"));
    EXPECT_FALSE(storedChildren(up).join('\n').contains(QStringLiteral("press_image")));
    EXPECT_FALSE(reloaded.IsDown());
}

TEST_F(FireAlarmSettingsTest, StoredRowsReadByTheirTypesAndLaterDuplicatesWin)
{
    struct Case
    {
        const char* value;
        int speed;
    };
    // Stored integers follow the same reading rule as the sheet's. The refused texts leave the
    // default speed of 10, which is why a new object is made for each case.
    const Case speeds[] = {{"25", 25}, {" 25 ", 25}, {"25x", 10}, {"2.5", 10}, {"", 10}};
    for (const Case& c : speeds) {
        ZMThermalDetectorSettings thermal;
        thermal.Load(propertiesNode({{"rotation_speed", std::string(c.value)}}), std::string());
        EXPECT_EQ(thermal.GetRotationSpeed(), c.speed) << c.value;
    }
    ZMThermalDetectorSettings thermal;
    // An empty optional makes a row without any value, which differs from the empty text tried
    // above; both leave the default.
    thermal.Load(propertiesNode({{"rotation_speed", std::nullopt}}), std::string());
    EXPECT_EQ(thermal.GetRotationSpeed(), 10);

    // The largest special id the row keeps (2^53), 17 digits of the step, another class's keys
    // passed over.
    constexpr long kMostId = 9007199254740992L;
    ZMCombiSettings combi;
    combi.setSpecialId(kMostId);
    combi.SetRotationStep(0.1);
    combi.setAdressIP(17);
    combi.setValue(5);
    // The screen flag is a run-time value. It is switched off here so that the reloaded object,
    // whose flag is still on, shows that it was not stored.
    combi.setScreenOpenFlag(false);
    ptree stored;
    combi.Save(stored, std::string());
    EXPECT_EQ(stored.count("property"), 20u);
    EXPECT_EQ(storedChildren(stored).filter("special_id=").first(),
              QStringLiteral("special_id=9007199254740992"));
    // 17 significant digits are what a double needs to come back from text bit for bit. That is
    // why 0.1 is written as 0.10000000000000001, and why the reloaded step can be compared with ==
    // below.
    EXPECT_EQ(storedChildren(stored).filter("rotation_step=").first(),
              QStringLiteral("rotation_step=0.10000000000000001"));
    ZMCombiSettings again;
    again.Load(stored, std::string());
    EXPECT_TRUE(ZMCombiSettings::Fields().Differences(combi, again).empty());
    EXPECT_EQ(again.SpecialId(), kMostId);
    EXPECT_EQ(again.GetRotationStep(), 0.1);
    EXPECT_EQ(again.AdressIP(), 17);
    EXPECT_EQ(again.Value(), 5);
    EXPECT_TRUE(again.getScreenOpenFlag());
    // Saved twice into one node: the second copy wins.
    ptree twice = stored;
    combi.setAdressIP(18);
    combi.Save(twice, std::string());
    again.Load(twice, std::string());
    EXPECT_EQ(again.AdressIP(), 18);

    // The console reads none of the device rows nor the connection state.
    ZMConsoleSettings console;
    // The node is the one the combined detector saved, so it offers rows the console does not
    // have. Those are passed over, while the shared ones, special_id, input_value and the rotation
    // rows, are taken.
    console.Load(stored, std::string());
    EXPECT_EQ(console.SpecialId(), kMostId);
    EXPECT_EQ(console.Value(), 5);
    ptree consoleNode;
    console.Save(consoleNode, std::string());
    // mid(0, 5) keeps the first five rotation rows and drops "rotation_step=3", because the step
    // loaded from the detector is 0.1. The missing device and ethernet rows show that the console
    // does not pass on what it skipped.
    EXPECT_EQ(
        storedChildren(consoleNode),
        kRotation.mid(0, 5) +
            QStringList({"rotation_step=0.10000000000000001", "special_id=9007199254740992"}) +
            kRotationLinks +
            QStringList(
                {"input_value=5", "transparency=0", "visibility=true", "tooltip=", "layer=0"}));
    EXPECT_EQ(
        registryOf<ZMConsoleSettings>(),
        QStringList({"Rotation | Rotation Start:ZMLinkBool",
                     "Rotation | Rotation Angle:ZMLinkDouble", "Value:ZMLinkInt",
                     "Transparency:ZMLinkInt", "Visibility:ZMLinkBool", "Tooltip:ZMLinkString"}));

    // The annunciator's controller id needs more than 32 bits.
    ZMNotifierDetectorSettings notifier;
    // 4294967301 is 2^32 + 5, so an id cut to 32 bits anywhere on the way would come back as 5.
    notifier.setKDRNId(4294967301L);
    notifier.setNotifierNumber(5);
    ptree notifierNode;
    notifier.Save(notifierNode, std::string());
    ZMNotifierDetectorSettings loaded;
    loaded.Load(notifierNode, std::string());
    EXPECT_EQ(loaded.KDRNId(), 4294967301L);
    EXPECT_EQ(loaded.NotifierNumber(), 5);
    // An unreadable id keeps the value the object already has, which here is the loaded one and
    // not the default 0.
    loaded.Load(propertiesNode({{"KDRN_id", "x"}}), std::string());
    EXPECT_EQ(loaded.KDRNId(), 4294967301L);

    // ToDefault returns the stored fields, drops links and leaves the run-time values.
    ZMFumeDetectorSettings fume;
    fume.setNameDevice(QStringLiteral("Дым"));
    fume.setOldValue(12);
    fume.setScreenOpenFlag(false);
    // The link is there to be dropped. The field's display name must outlive that, since links are
    // found by it; the reset therefore clears the link records but leaves the field registered as
    // "Value".
    fume.m_InputValue.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("s"),
                              QString(), QString(), false);
    fume.ToDefault();
    EXPECT_EQ(fume.NameDevice(), QString());
    EXPECT_TRUE(fume.m_InputValue.GetLinkRecords().isEmpty());
    EXPECT_EQ(fume.m_InputValue.getFieldName(), QStringLiteral("Value"));
    EXPECT_EQ(fume.OldValue(), 12);
    EXPECT_FALSE(fume.getScreenOpenFlag());
}

TEST_F(FireAlarmSettingsTest, KdrnAddressAndFirstRegisterMoveTogetherOnlyThroughTheirSetters)
{
    ZMKDRNSettings kdrn;
    kdrn.setAdressIPOffset400(1400);
    kdrn.setAdressIPOffset600(1600);
    // Setting the first register also sets the address, which becomes the part below the
    // thousands: 3017 gives 17. The registers at offsets 400 and 600 were set beforehand, so that
    // the checks below can show that neither setter moves them.
    kdrn.setAdressIPOffset0(3017);
    EXPECT_EQ(kdrn.AdressIP(), 17);
    kdrn.setAdressIPOffset0(2045);
    // The other direction keeps the thousands of the register and replaces the rest: 2045 with
    // address 7 becomes 2000 + 7 = 2007.
    kdrn.setAdressIP(7);
    EXPECT_EQ(kdrn.AdressIPOffset0(), 2007);
    EXPECT_EQ(kdrn.AdressIPOffset400(), 1400);
    EXPECT_EQ(kdrn.AdressIPOffset600(), 1600);

    // The address is added to the register's thousands part, whatever its size: these numbers
    // only describe the controller, whose registers the device dialog places.
    const struct
    {
        int address;
        // Each case starts from 2045, whose thousands part is 2000. An address of 1000 or more
        // runs into the next thousands, 2000 + 1500 = 3500, and a negative one falls below, 2000 -
        // 1 = 1999. Nothing is clamped, and the address itself reads back as it was given.
        int offset0;
    } cases[] = {{0, 2000}, {399, 2399}, {400, 2400}, {999, 2999}, {1500, 3500}, {-1, 1999}};
    for (const auto& c : cases) {
        ZMKDRNSettings k;
        k.setAdressIPOffset0(2045);
        k.setAdressIP(c.address);
        EXPECT_EQ(k.AdressIPOffset0(), c.offset0) << c.address;
        EXPECT_EQ(k.AdressIP(), c.address) << c.address;
        // The property sheet given the address takes it as given and moves no register.
        ZMKDRNSettings sheetEdited;
        // This setter leaves the address at 45, so each address in the cases, 0 included, is a
        // visible change. The register staying at 2045 shows that the sheet writes the field
        // directly and does not pass through setAdressIP().
        sheetEdited.setAdressIPOffset0(2045);
        ptree sheet;
        addSheetRow(sheet.add_child("group", ptree()), "adress_IP",
                    std::to_string(c.address).c_str());
        sheetEdited.UpdateProperties(sheet);
        EXPECT_EQ(sheetEdited.AdressIP(), c.address) << c.address;
        EXPECT_EQ(sheetEdited.AdressIPOffset0(), 2045) << c.address;
    }
    // Its sheet row offers what the detectors' address rows offer.
    const auto addressRange = [](const auto& fields) {
        // Finds the address row in any class's field table and returns its editor limits. The
        // limits are doubles, as both returns of the lambda must have one type.
        for (const auto& row : fields.Rows())
            if (std::string(row.Key()) == "adress_IP")
                return std::make_pair(row.Lowest(), row.Highest());
        return std::make_pair(0.0, 0.0);
    };
    EXPECT_EQ(addressRange(ZMKDRNSettings::Fields()),
              addressRange(ZMManualDetectorSettings::Fields()));

    // Stored and edited values stay as they are, in disagreement too.
    ZMKDRNSettings loaded;
    // Address 7 and register 3005 contradict each other on purpose, and loading does not reconcile
    // them. register_adressIP is not a key of this class and is passed over; "x" is no number, so
    // that offset stays 0.
    loaded.Load(propertiesNode({{"adress_IP", "7"},
                                {"adressIPOffset0", "3005"},
                                {"register_adressIP", "9"},
                                {"adressIPOffset400", "x"}}),
                std::string());
    EXPECT_EQ(loaded.AdressIP(), 7);
    EXPECT_EQ(loaded.AdressIPOffset0(), 3005);
    EXPECT_EQ(loaded.AdressIPOffset400(), 0);
    ptree sheet;
    loaded.GetProperties(sheet);
    ZMKDRNSettings edited;
    // Going through the setters would show here: with 7 and then 3005 the address would end as 5.
    // Both numbers surviving proves that the sheet, too, assigns the fields independently of each
    // other.
    edited.UpdateProperties(sheet);
    EXPECT_EQ(edited.AdressIP(), 7);
    EXPECT_EQ(edited.AdressIPOffset0(), 3005);
}

// Builds a polygon row by hand: a big-endian 32-bit point count, then each coordinate as a
// big-endian 64-bit double, the whole as Base64. The count is a parameter of its own and not taken
// from the coordinates, so a test can make the two disagree.
ptree outlineNode(quint32 count, const std::vector<double>& coordinates)
{
    QByteArray record(4, '\0');
    qToBigEndian(count, record.data());
    for (double c : coordinates) {
        char bytes[8];
        quint64 bits = 0;
        // The double's bits are copied into an integer because the byte order is swapped on
        // integers; a plain conversion would change the value instead of keeping its bit pattern.
        std::memcpy(&bits, &c, 8);
        qToBigEndian(bits, bytes);
        record.append(bytes, 8);
    }
    return propertiesNode({{"polygon", record.toBase64().toStdString()}});
}

TEST_F(FireAlarmSettingsTest, ZoneOutlineAndColours)
{
    const QPolygonF triangle({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
    ZMZoneSettings zone;
    // setPolygon() reports whether the outline changed. The second call passes an equal copy and
    // so returns false.
    EXPECT_TRUE(zone.setPolygon(triangle));
    EXPECT_FALSE(zone.setPolygon(QPolygonF(triangle)));
    ptree stored;
    zone.Save(stored, std::string());
    // mid(8) cuts off the key, "polygon=" being eight characters long. The decoded record has 4
    // bytes of count and three points of two 8-byte doubles: 4 + 3 * 16 = 52.
    const QString text = storedChildren(stored).filter("polygon=").first().mid(8);
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).size(), 52);
    ZMZoneSettings again;
    again.Load(stored, std::string());
    EXPECT_EQ(again.Polygon(), triangle);
    EXPECT_TRUE(ZMZoneSettings::Fields().Differences(zone, again).empty());

    // An outline that does not add up is left out; ToDefault keeps the outline.
    ZMZoneSettings damaged;
    // The count says five points, which would need 4 + 5 * 16 = 84 bytes, but the six numbers make
    // only three points, 52 bytes in all. The outline stays empty and does not take the three
    // points that are there.
    damaged.Load(outlineNode(5, {0, 0, 1, 1, 2, 2}), std::string());
    EXPECT_TRUE(damaged.Polygon().isEmpty());
    // An empty text leaves the outline empty as well. device_shleif is a detector's key which the
    // zone does not have, and it is passed over.
    damaged.Load(propertiesNode({{"polygon", ""}, {"device_shleif", "3"}}), std::string());
    EXPECT_TRUE(damaged.Polygon().isEmpty());
    again.setFillingColor(Qt::red);
    again.ToDefault();
    EXPECT_EQ(again.Polygon(), triangle);
    // The default filling #FF009000 in decimal: hexadecimal 90 is 144. The ethernet value checked
    // next returns to 1, since the zone's default differs from the 0 of the other classes.
    EXPECT_EQ(again.FillingColor(), QColor(0, 144, 0));
    EXPECT_EQ(again.Ethernet(), 1);

    // The light source colour by its text; a text naming no colour is the invalid colour and a
    // row without value keeps it.
    const auto light = [](ZMZoneSettings& z, std::optional<std::string> value) {
        // Sends a sheet with nothing but this one row, inside a group because that is the level
        // the zone's colour rows belong to. The zone is passed by reference and keeps its colour
        // between calls, so the checks below depend on their order.
        ptree sheet;
        ptree& group = sheet.add_child("group", ptree());
        ptree& row = group.add_child("property", ptree());
        row.put("<xmlattr>.name", "light_source_color");
        if (value)
            row.put("<xmlattr>.value", *value);
        z.UpdateProperties(sheet);
        return z.LightSourceColor();
    };
    // The text has its alpha first: hexadecimal 80 is 128, followed by red 255. The next call
    // sends the row without a value and must find this same colour again.
    EXPECT_EQ(light(zone, "#80FF0000"), QColor(255, 0, 0, 128));
    EXPECT_EQ(light(zone, std::nullopt), QColor(255, 0, 0, 128));
    EXPECT_EQ(light(zone, "red"), QColor(Qt::red));
    EXPECT_FALSE(light(zone, "no colour").isValid());
}

// The data-sources folder with two drivers of the panel's name in two groups and a third
// directly in it.
class PanelDriversTest : public FireAlarmSettingsTest
{
protected:
    void SetUp() override
    {
        FireAlarmSettingsTest::SetUp();
        // Drivers 0 and 1 each get a group of their own and driver 2 goes directly into the
        // sources folder. All three carry the panel's name, so only their place can explain why
        // the third one is left alone.
        for (ZMCoreBaseElement* folder :
             {addNew(&m_Sources, T::Net_RS_Protocols), addNew(&m_Sources, T::Net_RS_Protocols),
              static_cast<ZMCoreBaseElement*>(&m_Sources)}) {
            auto* driver =
                dynamic_cast<ZMCoreDriverModbusTCPElement*>(AddModbusDriver(folder, T::Modbus));
            // A failed assertion ends SetUp() only, but the framework then does not run the test's
            // body, so the tests can index the three drivers without checking again.
            ASSERT_NE(driver, nullptr);
            driver->SetName(QStringLiteral("Panel"));
            m_lDrivers.push_back(driver);
        }
        m_Panel.setPPKPUame(QStringLiteral("Panel"));
        // The panel finds its drivers through this global container, so the folder has to be
        // entered there before a sheet is applied.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = &m_Sources;
    }
    void TearDown() override
    {
        // The folder is a member of the fixture and is destroyed with it. Without this reset the
        // global pointer would dangle into the next test.
        ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
        FireAlarmSettingsTest::TearDown();
    }
    // The panel's sheet with the row key set to value (none: the row loses its value).
    void edit(const std::string& key, std::optional<std::string> value)
    {
        // Starts from the panel's full description and alters one row, so UpdateProperties()
        // receives the other rows with their present values, as in a complete sheet. The tests
        // below need that: an edit of one port also brings the addresses and the name along.
        ptree sheet;
        m_Panel.GetProperties(sheet);
        for (auto& group : sheet)
            if (group.first == "group")
                for (auto& row : group.second)
                    if (row.second.get("<xmlattr>.name", "") == key) {
                        if (value)
                            row.second.put("<xmlattr>.value", *value);
                        else
                            row.second.get_child("<xmlattr>").erase("value");
                    }
        m_Panel.UpdateProperties(sheet);
    }

    // The root of the small project tree, without a parent. The vector below merely refers to the
    // drivers placed in this tree and frees nothing.
    ZMCoreBaseElement m_Sources{nullptr, T::Sources_Destinations, 1, QStringLiteral("Sources")};
    std::vector<ZMCoreDriverModbusTCPElement*> m_lDrivers;
    ZMDezedoSettings m_Panel;
};

TEST_F(PanelDriversTest, NameAddressesAndPortsReachTheDriversOfThePanelsNameInsideGroups)
{
    // The panel starts with port 1502, so 1503 is a real change. It reaches both grouped drivers,
    // not just the first one that has the name.
    edit("ppkpu_port1", "1503");
    EXPECT_EQ(m_Panel.Port1(), 1503);
    EXPECT_EQ(m_lDrivers[0]->GetSettings().Port1(), 1503);
    EXPECT_EQ(m_lDrivers[1]->GetSettings().Port1(), 1503);
    EXPECT_NE(m_lDrivers[2]->GetSettings().Port1(), 1503);
    // Any edit writes the panel's values again, an unreadable one the present value.
    m_lDrivers[0]->GetSettings().setIPAddress2(QStringLiteral("10.1.1.1"));
    // The driver is altered behind the panel's back. "many" is no number and leaves the panel at
    // 1503, yet the update still writes: the driver goes from 600 back to 1503, and its second
    // address returns to the panel's 127.0.0.1.
    m_lDrivers[0]->GetSettings().setPort1(600);
    edit("ppkpu_port1", "many");
    EXPECT_EQ(m_Panel.Port1(), 1503);
    EXPECT_EQ(m_lDrivers[0]->GetSettings().Port1(), 1503);
    EXPECT_EQ(m_lDrivers[0]->GetSettings().IPAddress2(), QStringLiteral("127.0.0.1"));

    // A new name is found under the old one, the address after it under the new one.
    ptree sheet;
    // Two rows change in one sheet, and the name row comes before the address row. The drivers
    // must be renamed while the old name still finds them; the address then finds them as "Panel
    // 2". If the panel alone were renamed, the address row would match no driver.
    m_Panel.GetProperties(sheet);
    for (auto& group : sheet)
        if (group.first == "group")
            for (auto& row : group.second) {
                const std::string name = row.second.get("<xmlattr>.name", "");
                if (name == "ppkpu_name")
                    row.second.put("<xmlattr>.value", "Panel 2");
                else if (name == "ip_adress1_name")
                    row.second.put("<xmlattr>.value", "10.0.0.2");
            }
    m_Panel.UpdateProperties(sheet);
    EXPECT_EQ(m_Panel.PPKPUame(), QStringLiteral("Panel 2"));
    for (int i : {0, 1}) {
        EXPECT_EQ(m_lDrivers[i]->GetName(), QStringLiteral("Panel 2"));
        EXPECT_EQ(m_lDrivers[i]->GetSettings().IPAddress1(), QStringLiteral("10.0.0.2"));
    }
    EXPECT_EQ(m_lDrivers[2]->GetName(), QStringLiteral("Panel"));

    // A name row at the root is not the sheet's; without a data-sources folder only the panel
    // changes.
    ptree root;
    ptree& row = root.add_child("property", ptree());
    row.put("<xmlattr>.name", "ppkpu_name");
    row.put("<xmlattr>.value", "Elsewhere");
    m_Panel.UpdateProperties(root);
    EXPECT_EQ(m_Panel.PPKPUame(), QStringLiteral("Panel 2"));
    // With the pointer cleared there is nowhere to look for drivers, and the edit must still go
    // through for the panel itself. The folder and its drivers live on in the fixture, so the last
    // check can still read the driver's unchanged name.
    ZMCoreConfigContainer::instance()->m_pSourcesDestinations = nullptr;
    edit("ppkpu_name", "Alone");
    EXPECT_EQ(m_Panel.PPKPUame(), QStringLiteral("Alone"));
    EXPECT_EQ(m_lDrivers[0]->GetName(), QStringLiteral("Panel 2"));
}

} // namespace
