// The vessels' settings: each class's stored form and defaults against the project file the real
// project core writes, the property sheet's seven groups with their enabling conditions and edits
// with undo and redo, the five links by display name, and the reading rules of stored values.

#include "screens/graphics_items_settings/zm_capacities_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

namespace {

using namespace zm_test;

// The stored rows of a vessel with its shape's numbers: top part, top ring, centre filling,
// bottom ring, bottom part.
QStringList vesselRows(std::vector<int> top, std::vector<int> ring, bool filling,
                       std::vector<int> centre, std::vector<int> bottomRing,
                       std::vector<int> bottom)
{
    const auto n = [](int value) { return QString::number(value); };
    return QStringList{"is_gradient=true",
                       "light_position=30",
                       "border_color=#FF000000",
                       "top_part_type=" + n(top[0]),
                       "top_part_height=" + n(top[1]),
                       "top_part_footing=" + n(top[2]),
                       "top_part_top=" + n(top[3]),
                       "top_part_color=#FFA0A0A4",
                       "top_part_gradient_color=#FFFFFFFF",
                       "top_ring_type=" + n(ring[0]),
                       "top_ring_thickness=" + n(ring[1]),
                       "top_ring_width=" + n(ring[2]),
                       "top_ring_position=" + n(ring[3]),
                       "top_ring_color=#FFA0A0A4",
                       "top_ring_gradient_color=#FFFFFFFF",
                       "top_ring_border_color=#FF000000",
                       "center_color=#FFA0A0A4",
                       "center_gradient_color=#FFFFFFFF",
                       filling ? "is_center_filling=true" : "is_center_filling=false",
                       "center_filling_style=" + n(centre[0]),
                       "center_filling_color=#FF000000",
                       "center_filling_transparency=" + n(centre[1]),
                       "center_filling_height=" + n(centre[2]),
                       "bottom_ring_type=" + n(bottomRing[0]),
                       "bottom_ring_thickness=" + n(bottomRing[1]),
                       "bottom_ring_width=" + n(bottomRing[2]),
                       "bottom_ring_position=" + n(bottomRing[3]),
                       "bottom_ring_color=#FFA0A0A4",
                       "bottom_ring_gradient_color=#FFFFFFFF",
                       "bottom_ring_border_color=#FF000000",
                       "bottom_part_type=" + n(bottom[0]),
                       "bottom_part_height=" + n(bottom[1]),
                       "bottom_part_footing=" + n(bottom[2]),
                       "bottom_part_top=" + n(bottom[3]),
                       "bottom_part_color=#FFA0A0A4",
                       "bottom_part_gradient_color=#FFFFFFFF",
                       "rotation_type=0",
                       "rotation_center=0",
                       "direction_of_rotation=0",
                       "initial_angle=0",
                       "rotation_speed=10",
                       "rotation_step=3",
                       "rotation_start=false",
                       "rotation_angle=1",
                       "transparency=0",
                       "visibility=true",
                       "tooltip=",
                       "layer=0"};
}

const std::vector<StoredDefaults>& vessels()
{
    static const std::vector<StoredDefaults> table{
        {"vertical capacity",
         {500},
         vesselRows({1, 40, 100, 50}, {2, 10, 10, 0}, false, {8, 80, 100}, {2, 10, 10, 0},
                    {1, 40, 100, 50})},
        {"horizontal capacity",
         {501},
         vesselRows({1, 30, 100, 50}, {1, 15, 15, 15}, false, {8, 80, 100}, {1, 15, 15, 15},
                    {1, 30, 100, 50})},
        {"column",
         {502},
         vesselRows({3, 20, 100, 30}, {1, 10, 30, 0}, true, {8, 50, 100}, {1, 10, 30, 100},
                    {2, 10, 90, 90})},
        {"bunker",
         {503},
         vesselRows({2, 5, 100, 95}, {1, 20, 15, 15}, true, {8, 50, 100}, {2, 10, 15, 10},
                    {2, 50, 100, 50})},
        {"reactor",
         {504},
         vesselRows({2, 25, 95, 50}, {2, 5, 5, 0}, true, {7, 20, 80}, {2, 5, 5, 0},
                    {2, 25, 95, 50})},
        {"tank",
         {505},
         vesselRows({2, 15, 80, 80}, {2, 10, 10, 0}, false, {8, 80, 100}, {2, 10, 10, -100},
                    {2, 25, 90, 90})},
        {"barrel",
         {506},
         vesselRows({2, 70, 100, 100}, {2, 20, 10, -100}, false, {8, 80, 100}, {2, 20, 10, -100},
                    {2, 70, 100, 100})},
    };
    return table;
}

class CapacitiesSettingsTest : public ItemSettingsTest
{
};

TEST_F(CapacitiesSettingsTest, EveryIdStoresTheVesselKeysInOrderWithItsOwnDefaults)
{
    expectTableHoldsTheFamily(vessels(), {ZM_VESSEL_KINDS(ZM_TEST_KIND_ID)});
    for (const StoredDefaults& vessel : vessels())
        EXPECT_EQ(vessel.rows.size(), 48) << vessel.name;
    expectStoredDefaults(vessels(), m_Dir.filePath(QStringLiteral("vessels.zm_scada_prj")));
}

TEST_F(CapacitiesSettingsTest, EachIdBuildsTheElementOfItsOwnClassThroughBothFactories)
{
    expectBothFactoriesBuild({
        {500, elementOf<ZMCapacitiesSettings_YContainer>()},
        {501, elementOf<ZMCapacitiesSettings_XContainer>()},
        {502, elementOf<ZMCapacitiesSettings_Column>()},
        {503, elementOf<ZMCapacitiesSettings_Bunker>()},
        {504, elementOf<ZMCapacitiesSettings_Reactor>()},
        {505, elementOf<ZMCapacitiesSettings_Tank>()},
        {506, elementOf<ZMCapacitiesSettings_Barrel>()},
    });
}

TEST_F(CapacitiesSettingsTest, SheetShowsThePartsFromTopToBottomWithTheirConditions)
{
    ZMCapacitiesSettings_Tank tank;
    ptree sheet;
    tank.GetProperties(sheet);
    QStringList layout;
    for (const auto& child : sheet)
        layout << QString::fromStdString(child.first == "group"
                                             ? child.second.get("<xmlattr>.title", "")
                                             : child.second.get("<xmlattr>.name", child.first));
    EXPECT_EQ(layout, QStringList({"General properties", "Top part", "Top ring", "Center part",
                                   "Bottom ring", "Bottom part", "Rotation", "transparency",
                                   "visibility", "tooltip", "layer", "events"}));
    const std::pair<const char*, const char*> rows[] = {
        {"is_gradient", "Fill gradient:bool:"},
        {"light_position", "Light position:percent:disable_if_false:is_gradient"},
        {"border_color", "Border color:color:"},
        {"top_part_type", "Type:container_part_type:"},
        {"top_part_height", "Height:percent:disable_if_zero:top_part_type"},
        {"top_part_top", "Top:percent:disable_if_hemisphere:top_part_type"},
        {"bottom_part_gradient_color", "Gradient color:color:disable_if_zero:bottom_part_type"},
        {"top_ring_type", "Type:container_ring_type:"},
        {"top_ring_position", "Position:int_-100_100:disable_if_zero:top_ring_type"},
        {"bottom_ring_border_color", "Border color:color:disable_if_zero:bottom_ring_type"},
        {"center_color", "Color:color:"},
        {"is_center_filling", "Filling:bool:"},
        {"center_filling_style", "Filling style:filling_style:disable_if_false:is_center_filling"},
        {"center_filling_height", "Filling height:percent:disable_if_false:is_center_filling"},
        {"rotation_start", "Rotation Start:bool:disable_if_not_zero:rotation_type"},
        {"layer", "Layer:layer:"},
    };
    for (const auto& [key, shown] : rows)
        EXPECT_EQ(sheetRow(sheet, key), shown) << key;
    // Only the five link fields are linkable rows.
    int linkable = 0;
    for (const auto& child : sheet) {
        if (child.first == "property")
            linkable += child.second.get("<xmlattr>.linkable", "") == "true";
        if (child.first == "group")
            for (const auto& row : child.second)
                linkable += row.second.get("<xmlattr>.linkable", "") == "true";
    }
    EXPECT_EQ(linkable, 5);

    // The description reads back to the same values, as the element's undo snapshot does.
    ZMCapacitiesSettings_Tank edited;
    edited.SetTopRingPosition(-35);
    edited.SetCenterFillingColor(QColor(255, 0, 0, 128));
    edited.SetIsGradient(false);
    ptree snapshot;
    edited.GetProperties(snapshot);
    ZMCapacitiesSettings_Tank restored;
    restored.UpdateProperties(snapshot);
    EXPECT_TRUE(ZMCapacitiesSettings_Tank::Fields().Differences(edited, restored).empty());
    EXPECT_NE(toXml(snapshot).find("#80FF0000"), std::string::npos);
}

TEST_F(CapacitiesSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    expectEditsUndoable(project, {
                                     {500, "top_ring_position", "-35"},
                                     {501, "is_gradient", "false"},
                                     {502, "center_filling_color", "#80FF0000"},
                                     {503, "bottom_part_type", "0"},
                                     {504, "rotation_angle", "45.5"},
                                     {505, "layer", "12"},
                                     {506, "light_position", "12"},
                                 });

    ZMCapacitiesSettings_Column column;
    ptree tree;
    ptree& group = tree.add_child("group", ptree());
    addSheetRow(group, "layer", "4");
    addSheetRow(group, "top_part_height", "7");
    addSheetRow(group, "top_part_height", "x");
    addSheetRow(tree, "top_ring_width", "99");
    column.UpdateProperties(tree);
    EXPECT_EQ(column.Layer(), 0);
    EXPECT_EQ(column.GetTopPartHeight(), 7);
    EXPECT_EQ(column.GetTopRingWidth(), 30);
}

TEST_F(CapacitiesSettingsTest, TheFiveLinkFieldsAreLinkedByDisplayNameInEveryClass)
{
    const QStringList names = rotationRegistry() + commonRegistry();
    const std::vector<std::string> keys = joinedKeys({rotationKeys(), commonKeys()});
    LinkEnd end(nullptr, 4600, QStringLiteral("V"));
    ItemProject project;
    const auto check = [&](auto* tag, int typeId) {
        using S = std::remove_pointer_t<decltype(tag)>;
        SCOPED_TRACE(typeId);
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId));
        ASSERT_NE(element, nullptr);
        project.Add(typeId);
        EXPECT_EQ(registryOf<S>(), names);
        linkEveryRegisteredField(*element, keys, end);
        // The colours are plain values: clearing the links leaves them.
        element->GetSettings().SetBorderColor(QColor(Qt::red));
        element->ClearLinks();
        EXPECT_EQ(element->GetSettings().GetBorderColor(), QColor(Qt::red));
    };
    check(static_cast<ZMCapacitiesSettings_YContainer*>(nullptr), 500);
    check(static_cast<ZMCapacitiesSettings_XContainer*>(nullptr), 501);
    check(static_cast<ZMCapacitiesSettings_Column*>(nullptr), 502);
    check(static_cast<ZMCapacitiesSettings_Bunker*>(nullptr), 503);
    check(static_cast<ZMCapacitiesSettings_Reactor*>(nullptr), 504);
    check(static_cast<ZMCapacitiesSettings_Tank*>(nullptr), 505);
    check(static_cast<ZMCapacitiesSettings_Barrel*>(nullptr), 506);
}

// How a stored value reads: numbers in the classic notation with blanks around, flags as the
// four words, colours by Qt's colour names; anything else keeps the value there was.
TEST_F(CapacitiesSettingsTest, StoredValuesReadByTheirKindAndAnythingElseKeepsTheValue)
{
    struct Case
    {
        const char* key;
        std::optional<std::string> stored;
        const char* expected; // the stored text after loading into a new barrel
    };
    const Case cases[] = {
        {"top_part_height", " 12 ", "12"},
        {"top_part_height", "+12", "12"},
        {"top_part_height", "-20", "-20"}, // below its editor's 0: as stored
        {"top_part_height", "2.5", "70"},
        {"top_part_height", "0x10", "70"},
        {"top_part_height", "", "70"},
        {"top_part_height", "4000000000", "70"},
        {"top_part_height", std::nullopt, "70"},
        {"is_gradient", "0", "false"},
        {"is_center_filling", "1", "true"},
        {"is_center_filling", "TRUE", "false"},
        {"is_center_filling", "2", "false"},
        {"initial_angle", "1.5e2", "150"},
        {"initial_angle", "1,5", "0"},
        {"rotation_step", "0.1", "0.10000000000000001"},
        {"border_color", "#80FF0000", "#80FF0000"},
        {"border_color", "#00FF00", "#FF00FF00"},
        {"border_color", std::nullopt, "#FF000000"},
        {"Border_Color", "#FF123456", "#FF000000"},
        {"light_position", "250", "250"}, // past its editor's 100: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.value_or("<none>"));
        ZMCapacitiesSettings_Barrel barrel;
        EXPECT_TRUE(barrel.Load(propertiesNode({{c.key, c.stored}}), "restore guid"));
        ptree node;
        barrel.Save(node, std::string());
        const std::string key = QString::fromLatin1(c.key).toLower().toStdString();
        EXPECT_EQ(valueOf(properties(node), key), c.expected);
    }
    // A colour that names no colour is stored as the invalid colour.
    ZMCapacitiesSettings_Barrel barrel;
    barrel.Load(propertiesNode({{"top_ring_color", "no colour"}}), std::string());
    EXPECT_FALSE(barrel.GetTopRingColor().isValid());
}

// A colour row without a value: the element holds the colour its file and its painting show,
// whether the row comes from the project file or from the property sheet.
TEST_F(CapacitiesSettingsTest, AColourWithoutAValueHoldsWhatItIsStoredAs)
{
    struct Case
    {
        const char* what;
        QColor before;
        bool fromSheet;
        QColor expected;
    };
    const QColor blackOpaque(Qt::black);
    const Case cases[] = {
        {"file, valid colour kept", QColor(0x12, 0x34, 0x56, 0x80), false,
         QColor(0x12, 0x34, 0x56, 0x80)},
        {"file, invalid colour is opaque black", QColor(), false, blackOpaque},
        {"sheet, valid colour kept", QColor(Qt::red), true, QColor(Qt::red)},
        {"sheet, invalid colour is opaque black", QColor(), true, blackOpaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZMCapacitiesSettings_Reactor reactor;
        reactor.SetCenterColor(c.before);
        ptree node = propertiesNode({{"center_color", std::nullopt}});
        if (c.fromSheet) {
            ptree sheet;
            sheet.add_child("group", node);
            reactor.UpdateProperties(sheet);
        } else {
            reactor.Load(node, std::string());
        }
        EXPECT_EQ(reactor.GetCenterColor(), c.expected);
    }
}

} // namespace
