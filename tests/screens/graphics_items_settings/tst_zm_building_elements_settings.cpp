// The building elements' settings: each class's stored form against the project file the real
// project core writes (stored order differs from the sheet's), the sheets' groups with edits,
// undo and redo, stairs 4 taking the step sizes it does not show, links by display name through
// each class's own registry and the exhaustive link removal of doors 1 to 3.

#include "screens/graphics_items_settings/zm_building_elements_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

namespace {

using namespace zm_test;

// These rows end the stored form of each building class, in stored order. The sheet test builds
// its own tail from the same strings, so a changed default here moves both expectations.
const QStringList kBlock{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                         "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                         "rotation_start=false", "rotation_angle=1",  "transparency=0",
                         "visibility=true",      "tooltip=",          "layer=0"};
// Kept apart from kSizes because window 1 stores its opening colour between the two.
const QString kBorderColour = QStringLiteral("border_color=#FF000000");
// Walls and rooms do not use this list: they store a wall thickness of 20 and no box thickness, so
// their table entry spells its rows out.
const QStringList kSizes{"border_thickness=1", "wall_thickness=30", "box_thickness=30"};
const QStringList kFilling{"filling_color=#FFC0C0C0", "fill_gradient=0", "filling_style=0"};
const QStringList kLight{"light_source_color=#FFFFFFFF", "light_position=50"};

// Builds the stored rows of a window or door. The opening colour stands either second, right after
// the border colour (window 1), or after the border style (window 2 and the doors). Rows in extra
// go between the box thickness and the border style, which is where doors 1 to 3 keep their canvas
// thickness.
QStringList openable(const QString& colour, bool colourSecond, const QStringList& extra = {})
{
    const QString opening = QStringLiteral("opening_color=") + colour;
    QStringList rows{kBorderColour};
    if (colourSecond)
        rows << opening;
    rows << kSizes << extra << QStringLiteral("border_style=0");
    if (!colourSecond)
        rows << opening;
    // From here on the order is the same for both positions of the colour: with colourSecond false
    // the rows run border_style, opening_color, opening; with true they run border_style, opening.
    return rows + QStringList{"opening=false"} + kFilling + QStringList{"opening_filling_style=0"} +
           kLight + kBlock;
}

// Expected stored form of the whole family, grouped by equal rows. The table is built once, on the
// first call, and handed out by reference, so both checks of the first test read the same vector.
const std::vector<StoredDefaults>& buildings()
{
    // Each entry holds a label, the type ids that share the rows, and the rows in stored order. Id
    // 1518 stores the same as 1501 to 1505 although it stands outside their run of numbers.
    static const std::vector<StoredDefaults> table{
        {"wall, rooms, connectors and corners",
         {1501, 1502, 1503, 1504, 1505, 1518},
         QStringList{kBorderColour, "border_thickness=1", "wall_thickness=20", "border_style=0"} +
             kFilling + kLight + kBlock},
        {"window 1", {1506}, openable("#FF000000", true)},
        {"window 2", {1507}, openable("#FF0000FF", false)},
        {"doors 1 to 3", {1508, 1509, 1510}, openable("#FF000000", false, {"canvas_thickness=10"})},
        {"doors 4 to 6", {1511, 1512, 1513}, openable("#FF000000", false)},
        {"stairs",
         {1514, 1515, 1516, 1517},
         QStringList{kBorderColour} + kSizes + QStringList{"border_style=0"} + kBlock},
    };
    return table;
}

class BuildingSettingsTest : public ItemSettingsTest
{
};

TEST_F(BuildingSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids come from the family's own kinds macro, not from a second hand-written list, so the
    // table is set against what the program declares.
    expectTableHoldsTheFamily(buildings(), {ZM_BUILDING_KINDS(ZM_TEST_KIND_ID)});
    expectStoredDefaults(buildings(), m_Dir.filePath(QStringLiteral("buildings.zm_scada_prj")));
}

TEST_F(BuildingSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // sharedKinds takes a list of ids for each settings class, since several ids build the same
    // one: 1508, 1509 and 1510 are all Door_3 elements. Note that the grouping differs from the
    // stored table, where 1501 shares its rows with the rooms but has a class of its own.
    expectBothFactoriesBuild(sharedKinds({
        {{1501}, elementOf<ZMBuildingElementsSettings_Wall>()},
        {{1502, 1503, 1504, 1505, 1518}, elementOf<ZMBuildingElementsSettings_RectangularRoom>()},
        {{1506}, elementOf<ZMBuildingElementsSettings_Window_1>()},
        {{1507}, elementOf<ZMBuildingElementsSettings_Window_2>()},
        {{1508, 1509, 1510}, elementOf<ZMBuildingElementsSettings_Door_3>()},
        {{1511, 1512, 1513}, elementOf<ZMBuildingElementsSettings_Door_6>()},
        {{1514, 1515, 1516}, elementOf<ZMBuildingElementsSettings_Stairs_3>()},
        {{1517}, elementOf<ZMBuildingElementsSettings_Stairs_4>()},
    }));
}

// The settings' part of a description: from the first "Border" group on.
QStringList buildingSheet(const ptree& sheet)
{
    const QStringList rows = sheetRows(sheet);
    // indexOf with a QRegularExpression looks for a row that matches as a whole, so the pattern
    // needs its trailing ".*".
    const int first = rows.indexOf(QRegularExpression(QStringLiteral("^Border/.*")));
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // list, so this is an EXPECT and the function goes on.
    EXPECT_GE(first, 0);
    return rows.mid(first);
}

TEST_F(BuildingSettingsTest, SheetsShowTheGroupsInTheirOwnOrderAndEditsAreOneUndoStepEach)
{
    const QStringList border{"Border/border_color=#FF000000", "Border/border_thickness=1",
                             "Border/border_style=0"};
    const QStringList filling{"Filling/filling_color=#FFC0C0C0", "Filling/filling_style=0",
                              "Fill Gradient/fill_gradient=0",
                              "Fill Gradient/light_source_color=#FFFFFFFF",
                              "Fill Gradient/light_position=50"};
    // The sheet's last rows are the stored block with a group put before each row:
    // "rotation_speed=10" becomes "Rotation/rotation_speed=10", and "layer=0", which has no group,
    // becomes "/layer=0". The three prefixes tested below cover the rows of the Rotation group.
    QStringList tail;
    for (const QString& row : kBlock)
        tail << (row.startsWith(QLatin1String("rotation")) ||
                         row.startsWith(QLatin1String("direction")) ||
                         row.startsWith(QLatin1String("initial"))
                     ? QStringLiteral("Rotation/")
                     : QStringLiteral("/")) +
                    row;
    tail << QStringLiteral("events");
    // The sheet shows the switch before its colour, unlike window 1's stored form, where the
    // colour comes near the top. The colour is a parameter because window 2 starts with blue and
    // the others with black.
    const auto opening = [](const char* colour) {
        return QStringList{"Opening/opening=false",
                           QStringLiteral("Opening/opening_color=") + colour,
                           "Opening/opening_filling_style=0"};
    };
    // The sheet puts the box thickness before the wall thickness; the stored form in kSizes has
    // them the other way round.
    const QStringList doorSizes{"Sizes/box_thickness=30", "Sizes/wall_thickness=30"};
    // One item with its expected rows, and one edit to make on it: the key of a row and its new
    // text.
    struct Case
    {
        int typeId;
        QStringList rows;
        const char* key;
        const char* value;
    };
    // The cases take one or two ids from each kind of sheet and edit a different key in each,
    // among them fractions, a boolean, a colour and a style number. The last one, stairs 4, has no
    // Sizes group at all.
    const Case cases[] = {
        {1501, border + QStringList{"Sizes/wall_thickness=20"} + filling + tail, "fill_gradient",
         "3"},
        {1518, border + QStringList{"Sizes/wall_thickness=20"} + filling + tail, "wall_thickness",
         "12.5"},
        {1506, border + opening("#FF000000") + doorSizes + filling + tail, "opening", "true"},
        {1507, border + opening("#FF0000FF") + doorSizes + filling + tail, "opening_color",
         "#FF00FF00"},
        {1509,
         border + opening("#FF000000") + doorSizes + QStringList{"Sizes/canvas_thickness=10"} +
             filling + tail,
         "canvas_thickness", "4"},
        {1512, border + opening("#FF000000") + doorSizes + filling + tail, "box_thickness", "2.5"},
        {1515, border + QStringList{"Sizes/box_thickness=30", "Sizes/wall_thickness=30"} + tail,
         "border_style", "2"},
        {1517, border + tail, "rotation_type", "1"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        // The rows are read before the edit, while the item still has its defaults; after the edit
        // this comparison would depend on what undo and redo leave behind.
        EXPECT_EQ(buildingSheet(item->GetProperties(QFlags<GetPropertiesFlag>())), c.rows);
        expectEditUndoable(*item, c.key, c.value);
    }

    // The second half checks what the rows above do not show: label, editor and condition, joined
    // as "label:editor:condition". A row without a condition still ends in a colon.
    ZMBuildingElementsSettings_Door_6 door;
    ptree description;
    door.GetProperties(description);
    const std::pair<const char*, const char*> rows[] = {
        {"border_color", "Color:color:"},
        {"border_thickness", "Thickness:uint:"},
        {"opening", "Opening:bool:"},
        {"opening_color", "Color:color:disable_if_false:opening"},
        {"opening_filling_style", "Style:filling_style:disable_if_false:opening"},
        {"box_thickness", "Box thickness:uint:"},
        {"wall_thickness", "Wall Thickness:uint:"},
        {"fill_gradient", "Style:gradient_style:"},
        {"light_position", "Light Position:percent:disable_if_zero:fill_gradient"},
        {"rotation_speed", "Rotation Speed (ms):uint:disable_if_not_zero:rotation_type"},
    };
    for (const auto& [key, expected] : rows)
        EXPECT_EQ(sheetRow(description, key), expected) << key;
    ZMBuildingElementsSettings_Window_1 window;
    ptree windowSheet;
    window.GetProperties(windowSheet);
    // The small "t" matters: the same key is labelled "Wall Thickness" on the doors 4 to 6 sheet
    // above.
    EXPECT_EQ(sheetRow(windowSheet, "wall_thickness"), "Wall thickness:uint:");
    ZMBuildingElementsSettings_Stairs_3 stairs;
    ptree stairsSheet;
    stairs.GetProperties(stairsSheet);
    // Stairs keep the common keys box_thickness and wall_thickness but label them as the width and
    // the step of the steps.
    EXPECT_EQ(sheetRow(stairsSheet, "box_thickness"), "Width of steps:uint:");
    EXPECT_EQ(sheetRow(stairsSheet, "wall_thickness"), "Step of steps:uint:");
}

// Edited rows are taken by name from any group; stairs 4 takes the step sizes it does not show,
// the others pass over the keys they lack.
TEST_F(BuildingSettingsTest, EditedRowsAreTakenByNameAndOnlyByTheirOwnClass)
{
    // The rows stand in groups where the real sheet does not have them, and border_thickness comes
    // twice, 3 and then 4, so the results show that the name decides and that the later row wins.
    ptree sheet;
    ptree& rotation = zm_ptree::AppendGroup(sheet, QStringLiteral("Rotation"));
    zm_ptree::AppendProperty(rotation, "box_thickness", "12");
    // Text that is not a number leaves the field at its default, so wall thickness is expected to
    // stay 30.
    zm_ptree::AppendProperty(rotation, "wall_thickness", "word");
    zm_ptree::AppendProperty(rotation, "canvas_thickness", "7");
    zm_ptree::AppendProperty(rotation, "border_thickness", "3");
    zm_ptree::AppendProperty(rotation, "layer", "5");
    ptree& other = zm_ptree::AppendGroup(sheet, QStringLiteral("Other"));
    zm_ptree::AppendProperty(other, "border_thickness", "4");
    // A row with a name but no value attribute. The door below must keep its colour when it meets
    // this row.
    other.add_child("property", ptree()).put("<xmlattr>.name", "light_source_color");
    // Opening belongs to a group, so at the root it must have no effect: the door below stays
    // closed.
    zm_ptree::AppendProperty(sheet, "opening", "true");
    // This root row gives the expected layer 2; the 5 inside the Rotation group does not count.
    zm_ptree::AppendProperty(sheet, "layer", "2");

    ZMBuildingElementsSettings_Stairs_4 stairs;
    stairs.UpdateProperties(sheet);
    EXPECT_EQ(stairs.BoxThickness(), 12.0);
    EXPECT_EQ(stairs.WallThickness(), 30.0);
    EXPECT_EQ(stairs.BorderThickness(), 4.0);
    EXPECT_EQ(stairs.Layer(), 2);

    ZMBuildingElementsSettings_Door_6 door;
    // Red differs from the default white, so a colour reset to its default would be told apart
    // from one left alone.
    door.setLightSourceColor(Qt::red);
    door.UpdateProperties(sheet);
    EXPECT_EQ(door.BoxThickness(), 12.0);
    EXPECT_FALSE(door.Opening());
    EXPECT_EQ(door.LightSourceColor(), QColor(Qt::red));
    ptree saved;
    door.Save(saved, std::string());
    // The sheet offered canvas_thickness 7, which this class does not have; the value must not
    // turn up in its stored form either.
    EXPECT_EQ(valueOf(properties(saved), "canvas_thickness"), "<missing>");

    ZMBuildingElementsSettings_Door_3 leaf;
    leaf.UpdateProperties(sheet);
    EXPECT_EQ(leaf.CanvasThickness(), 7.0);

    // The unchanged description leaves every value as it was.
    ZMBuildingElementsSettings_Window_2 window;
    // The values are moved off their defaults first, and the colour is half transparent, so a
    // value or an alpha lost on the way through the sheet would show in the saved text.
    window.setOpening(true);
    window.setFillGradient(2);
    window.setLightSourceColor(QColor(255, 0, 0, 128));
    ptree description;
    window.GetProperties(description);
    ptree before;
    window.Save(before, std::string());
    window.UpdateProperties(description);
    ptree after;
    window.Save(after, std::string());
    EXPECT_EQ(toXml(after), toXml(before));
}

TEST_F(BuildingSettingsTest, StoredValuesFollowTheTextRules)
{
    ZMBuildingElementsSettings_Door_3 door;
    // One line for each reading rule: "1" is true, the later of two equal keys wins, spaces around
    // a number are passed over, and "word" or a fraction for the whole-number border style leaves
    // the default. The colour text starts with alpha: 80 in hex is 128.
    door.Load(propertiesNode({{"light_position", "50"},
                              {"light_source_color", "#80FF0000"},
                              {"opening", "1"},
                              {"border_thickness", "1"},
                              {"border_thickness", "3"},
                              {"box_thickness", "word"},
                              {"canvas_thickness", " 2.3 "},
                              {"border_style", "2.5"}}),
              std::string());
    EXPECT_EQ(door.LightSourceColor(), QColor(255, 0, 0, 128));
    EXPECT_TRUE(door.Opening());
    EXPECT_EQ(door.BorderThickness(), 3.0);
    EXPECT_EQ(door.BoxThickness(), 30.0);
    EXPECT_EQ(door.CanvasThickness(), 2.3);
    EXPECT_EQ(door.BorderStyle(), 0);
    ptree node;
    door.Save(node, std::string());
    EXPECT_EQ(valueOf(properties(node), "light_source_color"), "#80FF0000");
    // Numbers are written with 17 significant digits, which is enough to read the same double
    // back; 2.3 has no exact binary form and so comes out like this.
    EXPECT_EQ(valueOf(properties(node), "canvas_thickness"), "2.2999999999999998");

    // A doors 1 to 3 node read by doors 4 to 6 passes over the leaf thickness.
    ZMBuildingElementsSettings_Door_6 other;
    other.Load(node, std::string());
    EXPECT_EQ(other.BorderThickness(), 3.0);
    ptree otherNode;
    other.Save(otherNode, std::string());
    EXPECT_EQ(valueOf(properties(otherNode), "canvas_thickness"), "<missing>");

    ZMBuildingElementsSettings_Wall wall;
    // The short colour form doubles each digit, so "#F00" is FF0000 and opaque. Walls have no
    // opening, and that key is passed over.
    wall.Load(propertiesNode({{"light_source_color", "#F00"}, {"opening", "true"}}), std::string());
    EXPECT_EQ(wall.LightSourceColor(), QColor(Qt::red));
    // An empty colour text is a value: it replaces the red with an invalid colour. A sheet row
    // without any value, as tested above, leaves the colour alone.
    wall.Load(propertiesNode({{"light_source_color", ""}}), std::string());
    EXPECT_FALSE(wall.LightSourceColor().isValid());
}

TEST_F(BuildingSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    // The rotation and common entries close each class's registry, so the checks below name just
    // the class's own entries. Names and keys are parallel lists and must be extended in the same
    // order.
    const QStringList tail = rotationRegistry() + commonRegistry();
    const std::vector<std::string> tailKeys = joinedKeys({rotationKeys(), commonKeys()});
    const QString border = QStringLiteral("Border | Color:ZMLinkColor");
    const QString opening = QStringLiteral("Opening | Color:ZMLinkColor");
    const QString filling = QStringLiteral("Filling | Color:ZMLinkColor");
    // Takes its list by value and appends the shared keys to that copy, so tailKeys stays usable
    // for the next call.
    const auto keys = [&](std::vector<std::string> first) {
        first.insert(first.end(), tailKeys.begin(), tailKeys.end());
        return first;
    };
    LinkEnd end(nullptr, 4300, QStringLiteral("V"));
    ItemProject project;
    // The first argument is a null pointer that carries nothing but the settings type; it is not
    // dereferenced, and S is taken from its declared type.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        auto* element = expectRegistryLinks<S>(project, typeId, names + tail, registered, end);
        // Without an element there is nothing more to look at here; returning from the lambda lets
        // the checks of the other classes still run.
        if (element == nullptr)
            return;
        EXPECT_EQ(element->GetSettings().m_BorderColor.getFieldName(),
                  QStringLiteral("Border | Color"));
    };
    const QStringList walls{border, filling};
    const QStringList openable{border, opening, filling};
    const auto wallKeys = keys({"border_color", "filling_color"});
    const auto openableKeys = keys({"border_color", "opening_color", "filling_color"});
    check(static_cast<ZMBuildingElementsSettings_Wall*>(nullptr), 1501, walls, wallKeys);
    check(static_cast<ZMBuildingElementsSettings_RectangularRoom*>(nullptr), 1503, walls, wallKeys);
    check(static_cast<ZMBuildingElementsSettings_Window_1*>(nullptr), 1506, openable, openableKeys);
    check(static_cast<ZMBuildingElementsSettings_Window_2*>(nullptr), 1507, openable, openableKeys);
    check(static_cast<ZMBuildingElementsSettings_Door_3*>(nullptr), 1508, openable, openableKeys);
    check(static_cast<ZMBuildingElementsSettings_Door_6*>(nullptr), 1511, openable, openableKeys);
    // Stairs have neither an opening nor a filling, so the border colour is their one entry before
    // the shared tail.
    check(static_cast<ZMBuildingElementsSettings_Stairs_3*>(nullptr), 1514, {border},
          keys({"border_color"}));
    check(static_cast<ZMBuildingElementsSettings_Stairs_4*>(nullptr), 1517, {border},
          keys({"border_color"}));
}

// Doors 1 to 3 ask every field to give up a record; doors 4 to 6 stop at the first.
TEST_F(BuildingSettingsTest, DoorsOneToThreeRemoveARecordFromEveryField)
{
    // Gives both fields a record to the same target 4401 and the same property "s", so that one
    // RemoveLink call fits both of them.
    const auto linkBoth = [](ZMCoreBaseElement& item, ZMLinkBase& a, ZMLinkBase& b) {
        for (ZMLinkBase* field : {&a, &b})
            field->AddLink(item.GetID(), 4401, ZMLinkType::property, tdIN, dtDINT, false,
                           QStringLiteral("s"), QString(), QString(), false);
    };
    for (ZMLinkRemoveCmd command : {ZMLinkRemoveCmd::any, ZMLinkRemoveCmd::property}) {
        // The elements are made anew for each command, so no record from the first pass is left
        // for the second.
        ZMScreenSettingsGraphicsItemElement<ZMBuildingElementsSettings_Door_3> door(
            nullptr, ZMElementType::Screen_Graphics_Item, 4400, QStringLiteral("D"), 1509,
            QString(), std::any());
        auto& s = door.GetSettings();
        linkBoth(door, s.m_BorderColor, s.m_Tooltip);
        EXPECT_TRUE(door.RemoveLink(4401, QStringLiteral("s"), command));
        EXPECT_FALSE(s.m_BorderColor.IsLinks());
        EXPECT_FALSE(s.m_Tooltip.IsLinks());

        ZMScreenSettingsGraphicsItemElement<ZMBuildingElementsSettings_Door_6> other(
            nullptr, ZMElementType::Screen_Graphics_Item, 4402, QStringLiteral("E"), 1512,
            QString(), std::any());
        auto& o = other.GetSettings();
        linkBoth(other, o.m_BorderColor, o.m_Tooltip);
        // Both classes return true, so the result alone cannot tell them apart; the difference
        // shows in the tooltip field, which keeps its record here.
        EXPECT_TRUE(other.RemoveLink(4401, QStringLiteral("s"), command));
        EXPECT_FALSE(o.m_BorderColor.IsLinks());
        EXPECT_TRUE(o.m_Tooltip.IsLinks());
    }
}

} // namespace
