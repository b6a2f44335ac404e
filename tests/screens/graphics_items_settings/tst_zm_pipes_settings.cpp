// The pipes' settings: each class's stored form against the project file the real project core
// writes, the sheet's groups with edits, undo and redo, the reading rules of edited rows, links by
// display name through each class's own registry, and the corner pipe passing over the keys it
// does not have.

#include "screens/graphics_items_settings/zm_pipes_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <optional>

namespace {

using namespace zm_test;

// Each entry is one stored row in the form key=value, with colours as #AARRGGBB. The entries
// follow the order of the stored keys, so moving one here changes what the order check expects.
const QStringList kGeneral{"is_gradient=true", "light_position=30", "border_color=#FF000000"};
const QStringList kCentre{"center_color=#FFA0A0A4", "center_gradient_color=#FFFFFFFF"};
const QStringList kFilling{"is_center_filling=false", "center_filling_style=8",
                           "center_filling_color=#FF000000", "center_filling_transparency=80",
                           "center_filling_height=100"};
// Twelve rows that end the stored form of all three pipe classes, the corner pipe included. The
// tooltip row has nothing after its equals sign because the default tooltip is an empty text.
const QStringList kBlock{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                         "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                         "rotation_start=false", "rotation_angle=1",  "transparency=0",
                         "visibility=true",      "tooltip=",          "layer=0"};

// Puts the ring's end before each of seven fixed rows, so ring("top") starts with
// "top_ring_type=1" and ring("bottom") with "bottom_ring_type=1". Both rings therefore share one
// set of defaults.
QStringList ring(const QString& end)
{
    QStringList rows;
    for (const char* row : {"type=1", "thickness=10", "width=10", "position=0", "color=#FFA0A0A4",
                            "gradient_color=#FFFFFFFF", "border_color=#FF000000"})
        rows << end + QStringLiteral("_ring_") + QLatin1String(row);
    return rows;
}

// Expected rows by class, joined in stored order: the centre and filling rows stand between the
// two rings, not after them. Ids 700 and 701 share one entry because vertical and horizontal pipes
// store the same keys and defaults.
const std::vector<StoredDefaults>& pipes()
{
    static const std::vector<StoredDefaults> table{
        {"straight pipes",
         {700, 701},
         kGeneral + ring("top") + kCentre + kFilling + ring("bottom") + kBlock},
        {"corner pipe", {702}, kGeneral + kCentre + kBlock},
    };
    return table;
}

class PipesSettingsTest : public ItemSettingsTest
{
};

TEST_F(PipesSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    expectTableHoldsTheFamily(pipes(), {ZM_PIPE_KINDS(ZM_TEST_KIND_ID)});
    // The totals catch a row lost from the lists above: 3 general + 2 centre + 12 common make 17
    // for the corner pipe, and two rings of 7 plus 5 filling rows bring a straight pipe to 36. The
    // first id is enough to choose, since 702 stands alone in its entry.
    for (const StoredDefaults& pipe : pipes())
        EXPECT_EQ(pipe.rows.size(), pipe.typeIds.front() == 702 ? 17 : 36) << pipe.name;
    expectStoredDefaults(
        pipes(), m_Dir.filePath(QStringLiteral("pipes.zm_scada_prj")),
        [](ZMScreenBaseGraphicsItemElement& item) { EXPECT_EQ(int(item.PropertiesFlags()), 0); });
}

TEST_F(PipesSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    expectBothFactoriesBuild({
        {700, elementOf<ZMPipesSettings_VerticalPipe>()},
        {701, elementOf<ZMPipesSettings_HorizontalPipe>()},
        {702, elementOf<ZMPipesSettings_CornerPipe>()},
    });
}

TEST_F(PipesSettingsTest, SheetShowsTheGroupsInOrderAndEditsAreOneUndoStepEach)
{
    // Collects the titles of the sheet's direct child groups in order. A group without a title
    // adds an empty string, so it would still show up as a difference.
    const auto groups = [](const ptree& sheet) {
        QStringList titles;
        for (const auto& child : sheet)
            if (child.first == "group")
                titles << QString::fromStdString(child.second.get("<xmlattr>.title", ""));
        return titles;
    };
    // Counts the rows from the first one under "General properties" to the end of the sheet. The
    // rows before it are left out because they are not among the pipe's stored rows.
    const auto pipeRows = [](const ptree& sheet) {
        QStringList rows = sheetRows(sheet);
        const int first =
            rows.indexOf(QRegularExpression(QStringLiteral("^General properties/.*")));
        EXPECT_GE(first, 0);
        return rows.mid(first).size();
    };
    struct Case
    {
        int typeId;
        QStringList groups;
        const char* key;
        const char* value;
    };
    const QStringList straight{"General properties", "Top ring", "Center part", "Bottom ring",
                               "Rotation"};
    const Case cases[] = {
        {700, straight, "top_ring_width", "35"},
        {701, straight, "center_filling_height", "40"},
        {702, {"General properties", "Center part", "Rotation"}, "border_color", "#80FF0000"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
        const QStringList shown = groups(sheet);
        // Groups shown ahead of "General properties" are cut off before comparing, so the check
        // covers the order of the pipe's own groups and that nothing follows the last of them.
        EXPECT_EQ(shown.mid(shown.indexOf(QStringLiteral("General properties"))), c.groups);
        // Every stored row once, then the events.
        EXPECT_EQ(pipeRows(sheet), (c.typeId == 702 ? 17 : 36) + 1);
        expectEditUndoable(*item, c.key, c.value);
    }

    // A settings object is asked directly here, without an element around it, so the description
    // holds what the settings class itself writes.
    ZMPipesSettings_VerticalPipe pipe;
    ptree description;
    pipe.GetProperties(description);
    // The expected text reads display name, editor type, then the condition that disables the row
    // and the key it depends on. A row without a condition still ends in a colon, as in
    // "Layer:layer:", while "disable_if_zero:top_ring_type" ties the ring's position to the ring's
    // type.
    const std::pair<const char*, const char*> rows[] = {
        {"is_gradient", "Fill gradient:bool:"},
        {"light_position", "Light position:percent:disable_if_false:is_gradient"},
        {"border_color", "Border color:color:"},
        {"top_ring_type", "Type:container_ring_type:"},
        {"top_ring_position", "Position:percent:disable_if_zero:top_ring_type"},
        {"bottom_ring_gradient_color", "Gradient color:color:disable_if_zero:bottom_ring_type"},
        {"is_center_filling", "Filling:bool:"},
        {"center_filling_style", "Filling style:filling_style:disable_if_false:is_center_filling"},
        {"center_filling_transparency",
         "Filling Transparency:percent:disable_if_false:is_center_filling"},
        {"rotation_start", "Rotation Start:bool:disable_if_not_zero:rotation_type"},
        {"rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {"layer", "Layer:layer:"},
    };
    for (const auto& [key, expected] : rows)
        EXPECT_EQ(sheetRow(description, key), expected) << key;
    // A horizontal pipe with the same values describes itself alike, link GUIDs apart.
    ZMPipesSettings_HorizontalPipe horizontal;
    ptree other;
    horizontal.GetProperties(other);
    EXPECT_EQ(sheetRows(other), sheetRows(description));
}

// Edited rows are read by their own rules: whole texts only, nothing clamped, colours by name,
// group rows from groups and root rows from the root; the corner pipe passes over ring and
// filling rows.
TEST_F(PipesSettingsTest, EditedRowsFollowTheReadingRules)
{
    struct Case
    {
        const char* key;
        // No value means the row gets no value attribute at all, which is a different input from
        // an empty text.
        std::optional<std::string> value;
        // Says where the row is put: straight under the sheet's root or inside a group. A row in
        // the wrong place must leave the stored value alone, so "layer" = "4" gives 0 in a group
        // and 4 at the root.
        bool atRoot;
        std::string stored; // the stored value afterwards
    };
    const Case cases[] = {
        {"top_ring_width", "35 ", false, "35"},
        {"top_ring_width", "35%", false, "10"},
        {"top_ring_width", "3.5", false, "10"},
        {"top_ring_width", "", false, "10"},
        {"top_ring_width", std::nullopt, false, "10"},
        // A sheet given a number outside the row's editor range takes it, as undo gives back a
        // stored one; the sheet's editor refuses such a number where it is typed.
        {"light_position", "-5", false, "-5"},
        {"light_position", "100", false, "100"},
        {"rotation_speed", "-20", false, "-20"},
        {"is_gradient", "0", false, "false"},
        {"is_gradient", "TRUE", false, "true"},
        {"is_gradient", "false", true, "true"},
        {"initial_angle", "1e2", false, "100"},
        {"initial_angle", "12,5", false, "0"},
        {"border_color", "red", false, "#FFFF0000"},
        {"border_color", std::nullopt, false, "#FF000000"},
        {"layer", "4", false, "0"},
        {"layer", "4", true, "4"},
        {"center_filling_height", "150", false, "150"},
        {"center_filling_height", "0", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.value_or("<none>"));
        // A new pipe for each case, so a refused row shows as the class default: "35%" leaves the
        // ring width at 10 and "12,5" leaves the initial angle at 0.
        ZMPipesSettings_VerticalPipe pipe;
        ptree sheet;
        // The group is titled "Any", which no pipe group is called. Rows are still taken from it,
        // so a row is found by its name and by being in a group, not by the title.
        ptree& parent = c.atRoot ? sheet : zm_ptree::AppendGroup(sheet, QStringLiteral("Any"));
        ptree& row = parent.add_child("property", ptree());
        row.put("<xmlattr>.name", c.key);
        if (c.value)
            row.put("<xmlattr>.value", *c.value);
        pipe.UpdateProperties(sheet);
        ptree node;
        // The result is read back from the saved form and not through getters, which lets one text
        // comparison serve numbers, flags and colours alike.
        pipe.Save(node, std::string());
        EXPECT_EQ(valueOf(properties(node), c.key), c.stored);
    }

    // An empty colour text is the invalid colour; the corner pipe has no rings and no filling.
    ZMPipesSettings_CornerPipe corner;
    ptree sheet;
    ptree& group = zm_ptree::AppendGroup(sheet, QStringLiteral("Center part"));
    for (const char* key : {"top_ring_type", "is_center_filling", "center_filling_height"})
        zm_ptree::AppendProperty(group, key, "0");
    zm_ptree::AppendProperty(group, "center_color", "");
    ptree before;
    // Saved before the edit so that the two stored forms can be compared at the end. The ring and
    // filling rows sent to the corner pipe must leave no trace in the second one.
    corner.Save(before, std::string());
    corner.UpdateProperties(sheet);
    EXPECT_FALSE(corner.GetCenterColor().isValid());
    // Qt::gray is #FFA0A0A4, the default centre colour. Putting it back undoes the one row that
    // was taken, so any difference left between the two saved forms comes from a row that should
    // have been passed over.
    corner.SetCenterColor(Qt::gray);
    ptree after;
    corner.Save(after, std::string());
    EXPECT_EQ(toXml(after), toXml(before));
}

TEST_F(PipesSettingsTest, StoredValuesFollowTheTextRulesAndEachClassReadsOnlyItsKeys)
{
    ZMPipesSettings_VerticalPipe vertical;
    // Numbers may have spaces around them, but "7px" and 99999999999, which is too large for a
    // 32-bit int, leave the defaults. An unreadable flag or a missing value also leaves the
    // default, while an unknown colour name gives an invalid colour. A key given twice ends with
    // its last value, so the light position is 5.
    vertical.Load(propertiesNode({{"layer", " 7 "},
                                  {"rotation_speed", "7px"},
                                  {"rotation_center", "99999999999"},
                                  {"is_gradient", "yes"},
                                  {"initial_angle", "1e2"},
                                  {"top_ring_color", "#80FF0000"},
                                  {"bottom_ring_color", "bogus"},
                                  {"center_color", std::nullopt},
                                  {"light_position", "2"},
                                  {"light_position", "5"}}),
                  std::string());
    EXPECT_EQ(vertical.Layer(), 7);
    EXPECT_EQ(vertical.GetRotationSpeed(), 10);
    EXPECT_EQ(vertical.GetRotationCenter(), 0);
    EXPECT_TRUE(vertical.GetIsGradient());
    EXPECT_EQ(vertical.GetInitialAngle(), 100.0);
    // The alpha comes first in the stored text: 0x80 is 128, and the remaining FF0000 is pure red.
    EXPECT_EQ(vertical.GetTopRingColor(), QColor(255, 0, 0, 128));
    EXPECT_FALSE(vertical.GetBottomRingColor().isValid());
    EXPECT_EQ(vertical.GetCenterColor(), QColor(Qt::gray));
    EXPECT_EQ(vertical.GetLightPosition(), 5);

    // A vertical pipe's node sets all of a horizontal pipe and the common keys of a corner pipe.
    vertical.BottomRingBorderColor(Qt::green);
    // These values differ from the defaults, so a key that the horizontal pipe failed to read
    // would change its saved form and break the comparison below.
    vertical.SetCenterFillingHeight(55);
    vertical.SetBorderColor(Qt::blue);
    vertical.setTooltip(QStringLiteral("pipe"));
    ptree node;
    vertical.Save(node, std::string());
    ZMPipesSettings_HorizontalPipe horizontal;
    horizontal.Load(node, std::string());
    ptree again;
    horizontal.Save(again, std::string());
    EXPECT_EQ(toXml(again), toXml(node));
    ZMPipesSettings_CornerPipe corner;
    corner.Load(node, std::string());
    EXPECT_EQ(corner.GetBorderColor(), QColor(Qt::blue));
    EXPECT_EQ(corner.Tooltip(), QStringLiteral("pipe"));
    ptree cornerNode;
    corner.Save(cornerNode, std::string());
    // The corner pipe does not carry unknown keys along: ring and filling values loaded from a
    // straight pipe's node are gone after its next save.
    EXPECT_EQ(valueOf(properties(cornerNode), "bottom_ring_border_color"), "<missing>");
    EXPECT_EQ(valueOf(properties(cornerNode), "center_filling_height"), "<missing>");
}

TEST_F(PipesSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList registry = rotationRegistry() + commonRegistry();
    const std::vector<std::string> keys = joinedKeys({rotationKeys(), commonKeys()});
    LinkEnd end(nullptr, 4300, QStringLiteral("V"));
    ItemProject project;
    // The pointer passed as tag is null and is never dereferenced. It only carries the settings
    // class into the generic lambda, where S is taken from its type.
    const auto check = [&](auto* tag, int typeId) {
        using S = std::remove_pointer_t<decltype(tag)>;
        SCOPED_TRACE(typeId);
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId));
        // The assertion returns from the lambda only, so a wrong element type for one id fails
        // here without a null access, and the other ids are still checked.
        ASSERT_NE(element, nullptr);
        project.Add(typeId);
        EXPECT_EQ(registryOf<S>(), registry);
        linkEveryRegisteredField(*element, keys, end);
        // No colour of a pipe is linkable.
        bool ok = true;
        // The tooltip's name is asked for as a colour link. The flag starts as true, so the false
        // expected below can only have been written by the call.
        attributes::GetValue<S, ZMLinkColor>(&element->GetSettings(), QStringLiteral("Tooltip"),
                                             &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(element->GetSettings().LinkFields().size(), 5u);
    };
    check(static_cast<ZMPipesSettings_VerticalPipe*>(nullptr), 700);
    check(static_cast<ZMPipesSettings_HorizontalPipe*>(nullptr), 701);
    check(static_cast<ZMPipesSettings_CornerPipe*>(nullptr), 702);

    // Each link field's field name is its registry name, and fresh objects differ in GUIDs.
    ZMPipesSettings_CornerPipe a;
    ZMPipesSettings_CornerPipe b;
    EXPECT_EQ(a.m_RotationAngle.getFieldName(), QStringLiteral("Rotation | Rotation Angle"));
    // Both objects are of one class and hold default values, so equal GUIDs would mean that links
    // to two separate pipes could not be told apart.
    EXPECT_NE(a.m_Tooltip.GetLinkGUID(), b.m_Tooltip.GetLinkGUID());
}

} // namespace
