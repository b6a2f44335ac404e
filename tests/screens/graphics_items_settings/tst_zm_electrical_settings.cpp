// The electrical single-line-diagram elements' settings: each class's stored form against the
// project file the real project core writes, the property sheet's groups and edits with undo and
// redo, links by display name through each class's own registry, and how each class reads its own
// keys and passes over another kind's.

#include "screens/graphics_items_settings/zm_electrical_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;

// Twelve rows that close the stored form of every kind in the table below: eight for the rotation,
// then transparency, visibility, tooltip and layer. The order matters, since the lists stand for
// the order in which the keys are stored.
const QStringList kRotationAndCommon{
    "rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
    "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
    "rotation_start=false", "rotation_angle=1",  "transparency=0",
    "visibility=true",      "tooltip=",          "layer=0"};
const QStringList kArrow{"arrow=false", "arrow_color=#FF000000"};

// Builds the expected rows of a kind with a single size of 50. The kind's own rows go between the
// border thickness and the rotation, so apparatus("grounding_size", {"jtip=false"}) gives 3 + 1 +
// 12 = 16 rows with jtip fourth.
QStringList apparatus(const char* sizeKey, const QStringList& own = {})
{
    return QStringList{"filling_color=#FF000000", QString::fromLatin1(sizeKey) + "=50",
                       "border_thickness=2"} +
           own + kRotationAndCommon;
}

// Gives the four rows of one coil, with the suffix added to each key. An empty suffix gives
// coil_color and coil_type for the transformer with one coil, while "2" gives coil_color2 and
// coil_type2. Only the colour differs between the coils' defaults.
QStringList winding(const QString& suffix, const char* colour)
{
    return {"coil_color" + suffix + "=" + colour, "coil_type" + suffix + "=0",
            "mark_type" + suffix + "=0", "outputs" + suffix + "=true"};
}

// Built after the application exists: the condition's font follows the application font.
std::vector<StoredDefaults> electrical()
{
    // Only the size 16 is fixed; the family is read from the running application, so the expected
    // text differs between machines and cannot be a constant.
    const QString font = QApplication::font().family() + QStringLiteral(",16");
    return {
        {"switch", {1600}, apparatus("switch_size")},
        {"roll-out trolley", {1601}, apparatus("rolley_size")},
        {"disconnector", {1602}, apparatus("disconnector_size")},
        {"separator", {1603}, apparatus("separator_size")},
        {"grounding", {1604}, apparatus("grounding_size", {"jtip=false"})},
        {"grounding knife", {1605}, apparatus("grounding_knife_size", {"grounding_color=0"})},
        {"breaker", {1606}, apparatus("breaker_size", {"grounding_color=0"})},
        {"knife 2", {1607}, apparatus("knife_two_size")},
        {"breaker 2", {1608}, apparatus("breaker_two_size")},
        {"transformer",
         {1609},
         QStringList{"filling_color=#FF000000", "transformator_size=30", "border_thickness=2"} +
             kArrow + winding(QString(), "#FFFF0000") + kRotationAndCommon},
        {"transformer 2",
         {1610},
         QStringList{"filling_color=#FF000000", "filling_color2=#FFFF0000",
                     "transformator_two_size=30", "border_thickness=2"} +
             kArrow + winding("1", "#FF000000") + winding("2", "#FFFF0000") + kRotationAndCommon},
        {"transformer 3",
         {1611},
         QStringList{"filling_color=#FF000000", "filling_color2=#FF0000FF",
                     "filling_color3=#FFFF0000", "transformator_three_size=30",
                     "border_thickness=2"} +
             kArrow + winding("1", "#FF000000") + winding("2", "#FF0000FF") +
             winding("3", "#FFFF0000") + kRotationAndCommon},
        {"reactor", {1612}, apparatus("reactor_size", kArrow)},
        {"twin reactor", {1613}, apparatus("double_reactor_size", kArrow)},
        {"shunt reactor", {1614}, apparatus("reactor_sh_size", kArrow)},
        {"shut-off valves", {1615}, apparatus("armature_size")},
        {"unit", {1616}, apparatus("agregat_size")},
        {"condition",
         {1617},
         QStringList{"filling_color=#FF000000", "condition_size=50", "border_thickness=2",
                     "text=<text>", "text_color=#FF000000", "text_font=" + font, "alignment=1"} +
             kRotationAndCommon},
        {"bus",
         {1618},
         QStringList{"filling_color=#FF0000FF", "mark_color=#FF000000", "bus_size=5",
                     "marks_step=30", "border_thickness=12"} +
             kRotationAndCommon},
    };
}

// Adds nothing to the base fixture, which supplies the temporary directory; it only gives these
// tests a suite name of their own.
class ElectricalSettingsTest : public ItemSettingsTest
{
};

TEST_F(ElectricalSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids come from the same macro list that names the electrical kinds, so a kind added there
    // without a row in the table is meant to show up here.
    expectTableHoldsTheFamily(electrical(), {ZM_ELECTRICAL_KINDS(ZM_TEST_KIND_ID)});
    const std::vector<StoredDefaults> table = electrical();
    // Index 17 is the condition, because the table runs without gaps from 1600 and 1617 - 1600 =
    // 17. A row inserted before it would shift this index. The text_font row has to exist, since
    // first() must not be called on an empty list.
    EXPECT_TRUE(table[17].rows.filter(QStringLiteral("text_font=")).first().endsWith(",16"));
    expectStoredDefaults(table, m_Dir.filePath(QStringLiteral("electrical.zm_scada_prj")));
}

TEST_F(ElectricalSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // The list is positional: the first entry stands for 1600, the next for 1601, and so on to the
    // bus at 1618. A class inserted or moved in the middle shifts the id expected for every class
    // after it.
    expectBothFactoriesBuild(
        consecutiveKinds(1600, {
                                   elementOf<ZMElectroSettings_Switch>(),
                                   elementOf<ZMElectroSettings_Rolley>(),
                                   elementOf<ZMElectroSettings_Disconnector>(),
                                   elementOf<ZMElectroSettings_Separator>(),
                                   elementOf<ZMElectroSettings_Grounding>(),
                                   elementOf<ZMElectroSettings_GroundingKnife>(),
                                   elementOf<ZMElectroSettings_Breaker>(),
                                   elementOf<ZMElectroSettings_KnifeTwo>(),
                                   elementOf<ZMElectroSettings_BreakerTwo>(),
                                   elementOf<ZMElectroSettings_Transformator>(),
                                   elementOf<ZMElectroSettings_TransformatorTwo>(),
                                   elementOf<ZMElectroSettings_TransformatorThree>(),
                                   elementOf<ZMElectroSettings_Reactor>(),
                                   elementOf<ZMElectroSettings_DoubleReactor>(),
                                   elementOf<ZMElectroSettings_ReactorSh>(),
                                   elementOf<ZMElectroSettings_Armature>(),
                                   elementOf<ZMElectroSettings_Agregat>(),
                                   elementOf<ZMElectroSettings_Condition>(),
                                   elementOf<ZMElectroSettings_Bus>(),
                               }));
}

TEST_F(ElectricalSettingsTest, SheetGroupsAndRowsOfEachKind)
{
    // The end part that every sheet checked here shares. A number in brackets is the count of rows
    // in a group, so Rotation(8) matches the eight rotation keys of the stored form, and a leading
    // slash marks a row that stands at the root outside any group.
    const QStringList tail{"Rotation(8)", "/transparency", "/visibility",
                           "/tooltip",    "/layer",        "events"};
    // The three rows are the colour, the size and the border thickness. The other counts build on
    // them: the grounding adds its J-tip for 4, and the reactor adds the arrow and its colour for
    // 5.
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Switch>(), QStringList{"General properties(3)"} + tail);
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Grounding>(),
              QStringList{"General properties(4)"} + tail);
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Reactor>(),
              QStringList{"General properties(5)"} + tail);
    // The coil's rows are counted in a group of their own, so General properties stays at 5, the
    // same as for a reactor. Each further winding adds one filling colour there, giving 6 and 7,
    // and one more Coil group of four rows.
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Transformator>(),
              QStringList({"General properties(5)", "Coil(4)"}) + tail);
    EXPECT_EQ(sheetLayout<ZMElectroSettings_TransformatorTwo>(),
              QStringList({"General properties(6)", "Coil 1(4)", "Coil 2(4)"}) + tail);
    EXPECT_EQ(sheetLayout<ZMElectroSettings_TransformatorThree>(),
              QStringList({"General properties(7)", "Coil 1(4)", "Coil 2(4)", "Coil 3(4)"}) + tail);
    // The condition's text, text colour, font and alignment form the Text group, which leaves only
    // the three basic rows in General properties.
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Condition>(),
              QStringList({"General properties(3)", "Text(4)"}) + tail);
    EXPECT_EQ(sheetLayout<ZMElectroSettings_Bus>(), QStringList{"General properties(5)"} + tail);

    // The shown text joins the row's title, its editor type and an optional condition with colons.
    // "Rotation Speed (ms):uint:disable_if_not_zero:rotation_type" is a uint row that depends on
    // the value of rotation_type, and a text ending in a bare colon has no condition.
    struct Row
    {
        ptree sheet;
        const char* key;
        const char* shown;
    };
    const ptree sw = described<ZMElectroSettings_Switch>();
    const ptree knife = described<ZMElectroSettings_GroundingKnife>();
    const ptree grounding = described<ZMElectroSettings_Grounding>();
    const ptree reactor = described<ZMElectroSettings_ReactorSh>();
    const ptree one = described<ZMElectroSettings_Transformator>();
    const ptree three = described<ZMElectroSettings_TransformatorThree>();
    const ptree condition = described<ZMElectroSettings_Condition>();
    const ptree bus = described<ZMElectroSettings_Bus>();
    const Row rows[] = {
        {sw, "filling_color", "Color:color:"},
        {sw, "switch_size", "Size:percent:"},
        {sw, "border_thickness", "Thickness:percent:"},
        {sw, "rotation_speed", "Rotation Speed (ms):uint:disable_if_not_zero:rotation_type"},
        {sw, "rotation_start", "Rotation Start:bool:disable_if_not_zero:rotation_type"},
        {sw, "rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {sw, "layer", "Layer:layer:"},
        {knife, "grounding_color", "Grounding Color:groundcolor:"},
        {grounding, "jtip", "J-Tip:bool:"},
        {reactor, "reactor_sh_size", "Size:percent:"},
        {reactor, "arrow", "Arrow:bool:"},
        {reactor, "arrow_color", "Arrow Color:color:"},
        {one, "coil_color", "Coil Color:color:"},
        {one, "coil_type", "Coil Type:coil:"},
        {one, "mark_type", "Mark Type:marks:"},
        {one, "outputs", "Outputs:bool:"},
        {three, "filling_color", "Color 1:color:"},
        {three, "filling_color3", "Color 3:color:"},
        {three, "mark_type3", "Mark Type 3:marks:"},
        {condition, "condition_size", "Size:percent:"},
        {condition, "text", "Text:text:"},
        {condition, "text_color", "Color:color:"},
        {condition, "text_font", "Font:font:"},
        {condition, "alignment", "Alignment:horz_alignment:"},
        {bus, "mark_color", "Points Color:color:"},
        {bus, "bus_size", "Points Size:bussizes:"},
        {bus, "marks_step", "Points Step:bussizes:"},
        {bus, "switch_size", "<none>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetRow(row.sheet, row.key), row.shown) << row.key;
    // The arrow and coil colours are plain rows; the filling colours carry links.
    EXPECT_EQ(sheetRows(one).filter("coil_color").size(), 1);
    // Only rows inside groups are visited, so the root rows such as transparency and tooltip are
    // outside this check.
    for (const auto& child : one)
        if (child.first == "group")
            for (const auto& row : child.second) {
                // Both lookups fall back to an empty text. A child without a name, such as the
                // group's own attribute node, therefore gives an empty key and no link, and the
                // comparison below holds for it too.
                const std::string key = row.second.get("<xmlattr>.name", "");
                const bool linkable = row.second.get("<xmlattr>.linkable", "") == "true";
                EXPECT_EQ(linkable, key == "filling_color" || key == "rotation_start" ||
                                        key == "rotation_angle")
                    << key;
            }
    // Values outside what the editors offer are shown as stored.
    ZMElectroSettings_Bus raised;
    // The values are set directly and read back from the description as text, so a sheet that
    // clamped them to its editors' range would show another number and the exact row would be
    // missing.
    raised.SetBusSize(150);
    raised.SetMarksStep(2);
    ptree sheet;
    raised.GetProperties(sheet);
    EXPECT_TRUE(sheetRows(sheet).contains("General properties/bus_size=150"));
    EXPECT_TRUE(sheetRows(sheet).contains("General properties/marks_step=2"));
}

TEST_F(ElectricalSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    // Each entry is a type id, a key and the new text. The values all differ from the stored
    // defaults above, for instance switch_size from 50 to 75 and alignment from 1 to 2, so every
    // edit is a real change that undo has to take back.
    expectEditsUndoable(project, {
                                     {1600, "switch_size", "75"},
                                     {1604, "jtip", "true"},
                                     {1606, "grounding_color", "1"},
                                     {1610, "filling_color2", "#80112233"},
                                     {1611, "coil_type3", "1"},
                                     {1609, "arrow_color", "#FF00FF00"},
                                     {1613, "arrow", "true"},
                                     {1617, "text", "Ввод 1"},
                                     {1617, "text_font", "Serif,12,Bold"},
                                     {1617, "alignment", "2"},
                                     {1618, "marks_step", "40"},
                                     {1618, "mark_color", "#FFFF0000"},
                                     {1616, "layer", "3"},
                                 });

    // A grouped row at the root and a root row inside a group are not the sheet's rows.
    ptree tree;
    ptree& group = tree.add_child("group", ptree());
    // The title matches no group of the real sheet, yet grounding_size below it is still applied.
    // A grouped row is thus found by its key and its depth, not by the title of its group.
    group.put("<xmlattr>.title", "Anything");
    addSheetRow(group, "grounding_size", "80");
    addSheetRow(group, "layer", "4");
    addSheetRow(tree, "jtip", "true");
    addSheetRow(tree, "arrow_color", "#FFFF0000");
    addSheetRow(tree, "visibility", "false");
    ZMElectroSettings_Grounding grounding;
    // Of the five rows two take effect: grounding_size, which is in a group, and visibility, which
    // is at the root. The layer inside the group and the jtip at the root are at the wrong level,
    // so the layer stays 0 and the J-tip stays false.
    grounding.UpdateProperties(tree);
    EXPECT_EQ(grounding.GetGroundingSize(), 80);
    EXPECT_EQ(grounding.Layer(), 0);
    EXPECT_FALSE(grounding.GetJTip());
    EXPECT_FALSE(grounding.Visibility());
    ZMElectroSettings_Reactor reactor;
    // The same tree given to a reactor: arrow_color is a key of its own, but it belongs in a group
    // and here stands at the root, so the colour keeps its default black.
    reactor.UpdateProperties(tree);
    EXPECT_EQ(reactor.GetArrowColor(), QColor(Qt::black));

    // The unchanged description read back changes nothing.
    ZMElectroSettings_TransformatorThree three;
    // The values are chosen to be easy to lose in text form: a coil type of 5, and a colour whose
    // alpha is only 4. The copy is taken after both are set, so a difference can come only from
    // writing the sheet and reading it back.
    three.SetCoilType2(5);
    three.SetArrowColor(QColor(1, 2, 3, 4));
    ZMElectroSettings_TransformatorThree copy = three;
    ptree sheet;
    three.GetProperties(sheet);
    copy.UpdateProperties(sheet);
    EXPECT_TRUE(ZMElectroSettings_TransformatorThree::Fields().Differences(three, copy).empty());
}

TEST_F(ElectricalSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList common = rotationRegistry() + commonRegistry();
    // Joins a class's own keys with the rotation and the common ones, in the same order in which
    // check joins the display names. The two lists describe the same fields and have to stay in
    // step.
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    LinkEnd end(nullptr, 4500, QStringLiteral("V"));
    ItemProject project;
    // The pointer passed as tag is null and is never dereferenced; it carries the settings class
    // to the template without building an object. The names are given without the rotation and
    // common ones, which are added here.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + common, registered, end);
    };
    const QStringList colour{"General properties | Color:ZMLinkColor"};
    const std::vector<std::string> colourKey = keys({"filling_color"});
    check(static_cast<ZMElectroSettings_Switch*>(nullptr), 1600, colour, colourKey);
    check(static_cast<ZMElectroSettings_Rolley*>(nullptr), 1601, colour, colourKey);
    check(static_cast<ZMElectroSettings_Disconnector*>(nullptr), 1602, colour, colourKey);
    check(static_cast<ZMElectroSettings_Separator*>(nullptr), 1603, colour, colourKey);
    check(static_cast<ZMElectroSettings_Grounding*>(nullptr), 1604, colour, colourKey);
    check(static_cast<ZMElectroSettings_GroundingKnife*>(nullptr), 1605, colour, colourKey);
    check(static_cast<ZMElectroSettings_Breaker*>(nullptr), 1606, colour, colourKey);
    check(static_cast<ZMElectroSettings_KnifeTwo*>(nullptr), 1607, colour, colourKey);
    check(static_cast<ZMElectroSettings_BreakerTwo*>(nullptr), 1608, colour, colourKey);
    check(static_cast<ZMElectroSettings_Transformator*>(nullptr), 1609, colour, colourKey);
    // Names and keys are numbered differently: the display names start at Color 1, while the first
    // key stays filling_color without a number and only the second is filling_color2.
    check(static_cast<ZMElectroSettings_TransformatorTwo*>(nullptr), 1610,
          {"General properties | Color 1:ZMLinkColor", "General properties | Color 2:ZMLinkColor"},
          keys({"filling_color", "filling_color2"}));
    check(static_cast<ZMElectroSettings_TransformatorThree*>(nullptr), 1611,
          {"General properties | Color 1:ZMLinkColor", "General properties | Color 2:ZMLinkColor",
           "General properties | Color 3:ZMLinkColor"},
          keys({"filling_color", "filling_color2", "filling_color3"}));
    check(static_cast<ZMElectroSettings_Reactor*>(nullptr), 1612, colour, colourKey);
    check(static_cast<ZMElectroSettings_DoubleReactor*>(nullptr), 1613, colour, colourKey);
    check(static_cast<ZMElectroSettings_ReactorSh*>(nullptr), 1614, colour, colourKey);
    check(static_cast<ZMElectroSettings_Armature*>(nullptr), 1615, colour, colourKey);
    check(static_cast<ZMElectroSettings_Agregat*>(nullptr), 1616, colour, colourKey);
    // Three of the condition's own fields can be linked. Its font and alignment are not in the
    // registry, although they share the Text group with two that are.
    check(static_cast<ZMElectroSettings_Condition*>(nullptr), 1617,
          colour + QStringList{"Text | Text:ZMLinkString", "Text | Color:ZMLinkColor"},
          keys({"filling_color", "text", "text_color"}));
    // The registry name is "Points color" with a small c, while the sheet titles the same row
    // "Points Color". Links are found by the registry name, so the two spellings are not
    // interchangeable.
    check(static_cast<ZMElectroSettings_Bus*>(nullptr), 1618,
          colour + QStringList{"General properties | Points color:ZMLinkColor"},
          keys({"filling_color", "mark_color"}));
}

// The condition visits its text after the rotation and the bus its marks' colour before the
// bar's, though both store and register them the other way; a reactor visits its fields as it
// registers them. A file stored in that order loads every link back to its field.
TEST_F(ElectricalSettingsTest, LinkOperationsVisitEachKindsFieldsInItsOwnOrder)
{
    LinkEnd end(nullptr, 4501, QStringLiteral("V"));
    ItemProject project;
    const QStringList rotation{"Rotation | Rotation Start", "Rotation | Rotation Angle"};
    const QStringList common{"Transparency", "Visibility", "Tooltip"};
    const QString colour = QStringLiteral("General properties | Color");
    // The found lists are filled while the array is being built, so all three walks have run
    // before the first comparison. The trace in the loop below therefore names the case for the
    // comparison only.
    const struct
    {
        const char* name;
        QStringList walk;
        QStringList found;
    } cases[] = {
        {"condition",
         QStringList{colour} + rotation + QStringList{"Text | Text", "Text | Color"} + common,
         linkWalkOf<ZMElectroSettings_Condition>(project, 1617, end)},
        {"bus", QStringList{"General properties | Points color", colour} + rotation + common,
         linkWalkOf<ZMElectroSettings_Bus>(project, 1618, end)},
        {"reactor", QStringList{colour} + rotation + common,
         linkWalkOf<ZMElectroSettings_Reactor>(project, 1612, end)},
    };
    // The lists are compared whole, so a field visited twice, left out or out of turn fails. Layer
    // appears in none of them, as it is not a linkable field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.walk);
    }
}

// Each class reads its own size key only, and its own flags and colours by their rules.
TEST_F(ElectricalSettingsTest, EachKindReadsItsOwnKeysAndPassesOverAnothersRows)
{
    ZMElectroSettings_Switch sw;
    sw.SetSwitchSize(75);
    sw.SetFillingColor(QColor(1, 2, 3));
    // 0.1 has no exact binary form, so the exact comparison after loading holds only if the text
    // keeps enough digits to give back the same double.
    sw.SetRotationStep(0.1);
    sw.setTooltip(QStringLiteral("Выключатель"));
    ptree stored;
    sw.Save(stored, std::string());
    // Three rows of its own and the twelve of the rotation and common part. Fields left at their
    // defaults are written as well, since only four values were changed.
    EXPECT_EQ(stored.count("property"), 15u);

    ZMElectroSettings_Switch again;
    again.Load(stored, std::string());
    EXPECT_TRUE(ZMElectroSettings_Switch::Fields().Differences(sw, again).empty());

    ZMElectroSettings_Armature valves;
    // The switch's rows are read by another class: the shared keys, such as the colour, rotation
    // step and tooltip, are taken over, while switch_size is not a key of the valves, whose size
    // stays at the default 50 and not 75.
    valves.Load(stored, std::string());
    EXPECT_EQ(valves.GetArmatureSize(), 50);
    EXPECT_EQ(valves.GetFillingColor(), QColor(1, 2, 3));
    EXPECT_EQ(valves.GetRotationStep(), 0.1);
    EXPECT_EQ(valves.Tooltip(), QStringLiteral("Выключатель"));

    // The size is what a switch holds after loading the single row made of key and value.
    struct Case
    {
        const char* key;
        const char* value;
        int size;
    };
    // A size past the editor's 100 percent draws the apparatus larger and is kept, as one below
    // its 0 is, whatever its size.
    const Case sizes[] = {{"switch_size", "200", 200},
                          {"switch_size", "20000", 20000},
                          {"switch_size", "2147483647", 2147483647},
                          {"switch_size", "-5", -5},
                          {"switch_size", " 75 ", 75},
                          {"switch_size", "50.5", 50},
                          {"switch_size", "75x", 50},
                          {"switch_size", "", 50},
                          {"rolley_size", "80", 50}};
    for (const Case& c : sizes) {
        // A new switch for each case, so that a text which is not read, such as "75x" or an empty
        // one, shows as the default 50 and not as a value left by the case before.
        ZMElectroSettings_Switch s;
        s.Load(propertiesNode({{c.key, c.value}}), std::string());
        EXPECT_EQ(s.GetSwitchSize(), c.size) << c.key << "=" << c.value;
    }

    // The J-tip reads "1", "0", "true" and "false" only.
    ZMElectroSettings_Grounding grounding;
    grounding.Load(propertiesNode({{"jtip", "1"}, {"grounding_color", "1"}}), std::string());
    EXPECT_TRUE(grounding.GetJTip());
    // The same object is loaded three times on purpose. After "1" has set the flag, "2" must leave
    // it true, which shows that an unreadable text keeps the present value and does not count as
    // false; only the "false" after it clears the flag.
    grounding.Load(propertiesNode({{"jtip", "2"}}), std::string());
    EXPECT_TRUE(grounding.GetJTip());
    grounding.Load(propertiesNode({{"jtip", "false"}}), std::string());
    EXPECT_FALSE(grounding.GetJTip());

    // Unknown codes are kept as stored; later duplicates win.
    ZMElectroSettings_Breaker breaker;
    breaker.Load(propertiesNode({{"grounding_color", "7"}, {"jtip", "true"}}), std::string());
    EXPECT_EQ(breaker.GetGroundingColor(), 7);
    ZMElectroSettings_Transformator one;
    // This transformer has one coil and its key has no number, so coil_type1 belongs to another
    // kind and the 5 stays. The two rotation_speed rows are applied in turn: 20 first, then 30,
    // which remains.
    one.Load(propertiesNode({{"coil_type", "5"},
                             {"mark_type", "-1"},
                             {"coil_type1", "1"},
                             {"rotation_speed", "20"},
                             {"rotation_speed", "30"}}),
             std::string());
    EXPECT_EQ(one.GetCoilType(), 5);
    EXPECT_EQ(one.GetMarkType(), -1);
    EXPECT_EQ(one.GetRotationSpeed(), 30);

    // Plain colours: any colour text, a text naming none is the invalid colour (written opaque
    // black), and a row without a value keeps the colour.
    one.Load(propertiesNode({{"coil_color", "#80FF0000"}, {"arrow_color", "red"}}), std::string());
    // The alpha comes first in the eight-digit form: 80 hex is 128, then FF for red and zeros for
    // green and blue.
    EXPECT_EQ(one.GetCoilColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(one.GetArrowColor(), QColor(Qt::red));
    ptree noValue;
    // The property has a name but no value attribute at all, which is not the same as an empty
    // value: here the half-transparent red loaded before must survive, while the empty text loaded
    // next makes the colour invalid.
    noValue.add_child("property", ptree()).put("<xmlattr>.name", "coil_color");
    one.Load(noValue, std::string());
    EXPECT_EQ(one.GetCoilColor(), QColor(255, 0, 0, 128));
    // Five hex digits are not a length QColor accepts, so the text names no colour, just like the
    // empty one.
    one.Load(propertiesNode({{"coil_color", "#12345"}, {"arrow_color", ""}}), std::string());
    EXPECT_FALSE(one.GetCoilColor().isValid());
    EXPECT_FALSE(one.GetArrowColor().isValid());
    ptree written;
    one.Save(written, std::string());
    for (const auto& child : written) {
        // The invalid state does not outlive a save: the row is written as #FF000000, so loading
        // it again gives a valid opaque black.
        if (child.second.get("<xmlattr>.name", "") == "coil_color") {
            EXPECT_EQ(child.second.get("<xmlattr>.value", ""), "#FF000000");
        }
    }

    // Another transformer's numbered keys and another reactor's size are passed over.
    ZMElectroSettings_DoubleReactor twin;
    // All three rows leave the twin reactor as it was. Its size key is double_reactor_size, so the
    // two other sizes are not its own, and "yes" is not a text the arrow flag accepts, so it stays
    // false.
    twin.Load(propertiesNode({{"reactor_size", "10"}, {"reactor_sh_size", "11"}, {"arrow", "yes"}}),
              std::string());
    EXPECT_EQ(twin.GetDoubleReactorSize(), 50);
    EXPECT_FALSE(twin.GetArrow());

    // The condition's font is taken as it is; a row without a value keeps it.
    ZMElectroSettings_Condition condition;
    // The default depends on the application's font, so it is remembered here and compared after
    // the load instead of being written out.
    const QString font = condition.GetTextFont();
    ptree fontless;
    fontless.add_child("property", ptree()).put("<xmlattr>.name", "text_font");
    condition.Load(fontless, std::string());
    EXPECT_EQ(condition.GetTextFont(), font);
    // The font text is not parsed on loading, so even a word that describes no font is stored
    // unchanged. The alignment likewise keeps a code of 7.
    condition.Load(propertiesNode({{"text_font", "whatever"}, {"alignment", "7"}}), std::string());
    EXPECT_EQ(condition.GetTextFont(), QStringLiteral("whatever"));
    EXPECT_EQ(condition.GetAlignment(), 7);
    // Neither load carried a text row, so the placeholder default is still in place.
    EXPECT_EQ(condition.GetText(), QStringLiteral("<text>"));
}

} // namespace
