// The ventilation duct elements' settings: each class's stored form against the project file the
// real project core writes, the property sheet's groups and edits with undo and redo, links by
// display name through each class's own registry, the text access of the registry, and how the
// rows are read (a node loaded into every projection, damaged values, the sheet's levels).

#include "screens/graphics_items_settings/zm_ventilation_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_common/zm_xml_test_support.h"
#include "core/base/zm_core_ide_services.h"

#include <stdexcept>

namespace {

using namespace zm_test;

// The twelve rows that close each kind's stored form: eight for rotation, then four common ones.
// The tests compare rows by position, so the order here is part of the expectation.
const QStringList kRotationAndCommon{
    "rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
    "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
    "rotation_start=false", "rotation_angle=1",  "transparency=0",
    "visibility=true",      "tooltip=",          "layer=0"};
// The six face colours in their stored order, which is not the sheet's order: the sheet starts
// with the left face. Bottom and left default to black, the others to white.
const QStringList kColours{"back_color=#FFFFFFFF", "front_color=#FFFFFFFF",
                           "top_color=#FFFFFFFF",  "bottom_color=#FF000000",
                           "left_color=#FF000000", "right_color=#FFFFFFFF"};
const QString kBorder = QStringLiteral("border_color=#FF000000");
const QString kThickness = QStringLiteral("border_thickness=2");
// Two rows kept as a pair. Most grids store them together, but the X grid has the border colour
// between them and takes them apart with first() and last().
const QStringList kGrid{"grid_color=#FF00FF00", "filling_style=13"};

QStringList sizes(int width, int height)
{
    return {QStringLiteral("m_width=%1").arg(width), QStringLiteral("m_height=%1").arg(height)};
}

QStringList backSizes(int width, int height)
{
    return {QStringLiteral("m_bwidth=%1").arg(width), QStringLiteral("m_bheight=%1").arg(height)};
}

// The six face flags (left, right, front, back, top, bottom) and the kind's own flag after them.
QStringList faces(const char* flags, const char* own = nullptr)
{
    const char* const keys[] = {"leftvis", "rightvis", "frontvis",
                                "backvis", "topvis",   "bottomvis"};
    QStringList rows;
    // The string must hold at least six characters, one for each key. "000111" turns on back, top
    // and bottom and leaves left, right and front off.
    for (int i = 0; i < 6; ++i)
        rows << QString::fromLatin1(keys[i]) + (flags[i] == '1' ? "=true" : "=false");
    if (own != nullptr)
        rows << QString::fromLatin1(own) + "=true";
    // The rotation and common rows are added here, so a call of this function has to come last in
    // a form. It gives 18 rows, or 19 with the kind's own flag.
    return rows + kRotationAndCommon;
}

// The names do not follow the kinds strictly: the Z box uses the first pattern, while the Z grid
// and the Z shutter use the second, together with the Y sizes.
const char* const kAlongX = "000111";
const char* const kAlongY = "110100";

// The groups of a stored form, in order.
QStringList joined(std::initializer_list<QStringList> groups)
{
    QStringList rows;
    for (const QStringList& group : groups)
        rows += group;
    return rows;
}

// Builds the expected stored form of each kind: a label for messages, its type id and its rows.
// The groups are the same pieces in different orders, because each class stores them in its own
// order; the Y box, for example, has the border colour before the face colours and the Z box after
// them.
std::vector<StoredDefaults> ventilation()
{
    // The two default sizes mirror each other, 30 by 70 and 70 by 30, so a kind given the wrong
    // one shows in both rows.
    const QStringList xSize = sizes(30, 70);
    const QStringList ySize = sizes(70, 30);
    const QStringList border{kBorder};
    const QStringList thickness{kThickness};
    // Shared by the X and Y shutters only. The Z shutter stores its shutter colour ahead of the
    // face colours and is therefore spelled out below.
    const QStringList shutterHead =
        joined({kColours, {"shutter_color=#FF00FF00"}, border, thickness, {"shutter_count=5"}});
    return {
        {"X-box", {1700}, joined({border, kColours, thickness, xSize, faces(kAlongX)})},
        {"X-grid",
         {1701},
         joined({kColours,
                 {kGrid.first()},
                 border,
                 {kGrid.last()},
                 thickness,
                 xSize,
                 faces(kAlongX, "gridvis")})},
        {"X-shutter", {1702}, joined({shutterHead, xSize, faces(kAlongX, "shuttervis")})},
        {"Y-box", {1703}, joined({border, kColours, thickness, ySize, faces(kAlongY)})},
        {"Y-grid",
         {1704},
         joined({border, kColours, thickness, kGrid, ySize, faces(kAlongY, "gridvis")})},
        {"Y-shutter", {1705}, joined({shutterHead, ySize, faces(kAlongY, "shuttervis")})},
        {"Z-box", {1706}, joined({kColours, border, thickness, xSize, faces(kAlongX)})},
        {"Z-grid",
         {1707},
         joined({kColours, border, thickness, kGrid, ySize, faces(kAlongY, "gridvis")})},
        {"Z-shutter",
         {1708},
         joined({{"shutter_color=#FF00FF00"},
                 kColours,
                 border,
                 thickness,
                 {"shutter_count=5"},
                 ySize,
                 faces(kAlongY, "shuttervis")})},
        {"X-transition 1",
         {1709},
         joined({kColours, border, thickness, sizes(25, 25), backSizes(50, 50), faces(kAlongX)})},
        {"Y-transition 1",
         {1710},
         joined({kColours, border, thickness, sizes(60, 40), backSizes(25, 30), faces(kAlongY)})},
        {"Z-transition 1",
         {1711},
         joined({border, kColours, thickness, sizes(60, 40), backSizes(25, 30), faces("100011")})},
        {"X-transition 2",
         {1712},
         joined({kColours, border, thickness, sizes(50, 50), backSizes(25, 25), faces(kAlongX)})},
        {"Y-transition 2",
         {1713},
         joined({border, thickness, kColours, sizes(25, 30), backSizes(60, 40), faces(kAlongY)})},
        {"Z-transition 2",
         {1714},
         joined({kColours, border, thickness, sizes(25, 30), backSizes(60, 40), faces("100011")})},
        {"YZ element",
         {1715},
         joined({{"filling_color=#FFFFFFFF", kBorder, kThickness, "border_style=0"},
                 kRotationAndCommon})},
    };
}

// Adds nothing to its base, which supplies the temporary directory used below; it gives these
// tests a suite name of their own.
class VentilationSettingsTest : public ItemSettingsTest
{
};

TEST_F(VentilationSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids on the right come from the macro list of the kinds, so the table written by hand is
    // held against that list and not against a second copy of itself.
    expectTableHoldsTheFamily(ventilation(), {ZM_VENTILATION_KINDS(ZM_TEST_KIND_ID)});
    const std::vector<StoredDefaults> table = ventilation();
    // Literal totals guard the helpers that build the table. The X box has 1 border colour, 6 face
    // colours, 1 thickness, 2 sizes and 18 rows from faces(), which makes 28.
    EXPECT_EQ(table[0].rows.size(), 28);
    // The grid's 31 are the box's 28 with the grid colour, the filling style and the grid's own
    // flag added.
    EXPECT_EQ(table[1].rows.size(), 31);
    EXPECT_EQ(table[2].rows.size(), 31);
    // A transition has the two back sizes on top of the box's 28 rows.
    EXPECT_EQ(table[9].rows.size(), 30);
    // Without faces or sizes only four rows of its own remain before the twelve common ones.
    EXPECT_EQ(table[15].rows.size(), 16);
    expectStoredDefaults(table, m_Dir.filePath(QStringLiteral("ventilation.zm_scada_prj")));
}

TEST_F(VentilationSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // The position in this list decides the id: the first class belongs to 1700 and the sixteenth
    // to 1715. A class moved or left out shifts the ids of those after it.
    expectBothFactoriesBuild(
        consecutiveKinds(1700, {
                                   elementOf<ZMVentilationSettings_Xbox>(),
                                   elementOf<ZMVentilationSettings_Xgrid>(),
                                   elementOf<ZMVentilationSettings_Xshutter>(),
                                   elementOf<ZMVentilationSettings_Ybox>(),
                                   elementOf<ZMVentilationSettings_Ygrid>(),
                                   elementOf<ZMVentilationSettings_Yshutter>(),
                                   elementOf<ZMVentilationSettings_Zbox>(),
                                   elementOf<ZMVentilationSettings_Zgrid>(),
                                   elementOf<ZMVentilationSettings_Zshutter>(),
                                   elementOf<ZMVentilationSettings_XtransitOne>(),
                                   elementOf<ZMVentilationSettings_YtransitOne>(),
                                   elementOf<ZMVentilationSettings_ZtransitOne>(),
                                   elementOf<ZMVentilationSettings_XtransitTwo>(),
                                   elementOf<ZMVentilationSettings_YtransitTwo>(),
                                   elementOf<ZMVentilationSettings_ZtransitTwo>(),
                                   elementOf<ZMVentilationSettings_XYZelem>(),
                               }));
}

TEST_F(VentilationSettingsTest, SheetGroupsRowsAndRulesOfEachKind)
{
    // The number in brackets is the count of rows in a group, and a leading slash marks a row at
    // the root of the sheet.
    const QStringList tail{"Rotation(8)", "/transparency", "/visibility",
                           "/tooltip",    "/layer",        "events"};
    // Builds the layout of a kind with faces. Only the first two counts vary, since such a kind
    // has six face colours whatever else it holds.
    const auto faced = [&](int general, int flags) {
        return QStringList{QStringLiteral("General properties(%1)").arg(general),
                           QStringLiteral("Faces Visibility(%1)").arg(flags), "Faces Colors(6)"} +
               tail;
    };
    // Four general rows are border colour, thickness, width and height. A grid or a shutter adds
    // two rows there and a seventh flag; a transition adds its two back sizes but keeps six flags.
    EXPECT_EQ(sheetLayout<ZMVentilationSettings_Zbox>(), faced(4, 6));
    EXPECT_EQ(sheetLayout<ZMVentilationSettings_Ygrid>(), faced(6, 7));
    EXPECT_EQ(sheetLayout<ZMVentilationSettings_Zshutter>(), faced(6, 7));
    EXPECT_EQ(sheetLayout<ZMVentilationSettings_YtransitTwo>(), faced(6, 6));
    EXPECT_EQ(sheetLayout<ZMVentilationSettings_XYZelem>(),
              QStringList{"General properties(4)"} + tail);

    // The projections differ in their stored order only: the sheets are the same.
    const ptree xgrid = described<ZMVentilationSettings_Xgrid>();
    const ptree zgrid = described<ZMVentilationSettings_Zgrid>();
    // Keeps only the part before the equals sign, because the default values do differ: the X grid
    // is 30 by 70 and the Z grid 70 by 30.
    const auto keysOf = [](const ptree& sheet) {
        QStringList keys;
        for (const QString& row : sheetRows(sheet))
            keys << row.section(QLatin1Char('='), 0, 0);
        return keys;
    };
    EXPECT_EQ(keysOf(xgrid), keysOf(zgrid));
    EXPECT_EQ(keysOf(described<ZMVentilationSettings_Xbox>()),
              keysOf(described<ZMVentilationSettings_Zbox>()));
    // The sheet puts the border colour first, although the X grid stores its grid colour before
    // it. The sheet's order and the stored order are checked apart for this reason.
    EXPECT_EQ(groupKeys(xgrid, "General properties"),
              QStringList({"border_color", "grid_color", "filling_style", "border_thickness",
                           "m_width", "m_height"}));
    const ptree shutter = described<ZMVentilationSettings_Xshutter>();
    EXPECT_EQ(groupKeys(shutter, "General properties"),
              QStringList({"border_color", "shutter_color", "border_thickness", "shutter_count",
                           "m_width", "m_height"}));
    const ptree transit = described<ZMVentilationSettings_ZtransitOne>();
    EXPECT_EQ(groupKeys(transit, "General properties"),
              QStringList({"border_color", "border_thickness", "m_width", "m_height", "m_bwidth",
                           "m_bheight"}));
    EXPECT_EQ(groupKeys(transit, "Faces Colors"),
              QStringList({"left_color", "right_color", "front_color", "back_color", "top_color",
                           "bottom_color"}));
    const ptree yz = described<ZMVentilationSettings_XYZelem>();
    EXPECT_EQ(groupKeys(yz, "General properties"),
              QStringList({"filling_color", "border_color", "border_thickness", "border_style"}));

    // Holds a pointer to a described sheet, not a copy, so the sheets have to live as long as the
    // table that follows.
    struct Row
    {
        const ptree* sheet;
        const char* key;
        const char* shown;
    };
    const ptree box = described<ZMVentilationSettings_Xbox>();
    const Row rows[] = {
        {&box, "border_color", "Border color:color:"},
        {&box, "border_thickness", "Thickness:percent:"},
        {&box, "m_width", "Width:percent:"},
        {&box, "leftvis", "Left Face:bool:"},
        {&box, "left_color", "Left Face Color:color:disable_if_false:leftvis"},
        {&box, "bottom_color", "Bottom Face Color:color:disable_if_false:bottomvis"},
        {&box, "rotation_speed", "Rotation Speed (ms):uint:disable_if_not_zero:rotation_type"},
        {&box, "rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {&box, "transparency", "Transparency:percent:"},
        {&box, "tooltip", "Tooltip:text:"},
        {&box, "layer", "Layer:layer:"},
        {&box, "m_bwidth", "<none>"},
        {&transit, "m_bwidth", "Back Face Width:percent:"},
        {&transit, "m_bheight", "Back Face Height:percent:"},
        {&transit, "top_color", "Top Face Color:color:disable_if_false:topvis"},
        {&xgrid, "grid_color", "Grid color:color:"},
        {&xgrid, "filling_style", "Style:filling_style:"},
        {&xgrid, "gridvis", "Grid :bool:"},
        {&xgrid, "left_color", "Left Face Color:color:"},
        {&shutter, "shutter_color", "Shutter Color:color:"},
        {&shutter, "shutter_count", "Shutter Count:shutter_count:"},
        {&shutter, "shuttervis", "Shutter:bool:"},
        {&shutter, "back_color", "Back Face Color:color:"},
        {&yz, "filling_color", "Color:color:"},
        {&yz, "border_style", "Style:border_style:"},
        {&yz, "m_width", "<none>"},
        {&yz, "leftvis", "<none>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetRow(*row.sheet, row.key), row.shown) << row.key;

    // Values are shown as stored, whatever the editors offer.
    ZMVentilationSettings_Xshutter odd;
    odd.SetShutterCount(2.5);
    // 0.1 has no exact binary form, so written with 17 significant digits it becomes
    // 0.10000000000000001, the text expected below.
    odd.SetBorderThickness(0.1);
    odd.SetRotationSpeed(-1);
    odd.SetElemWidth(-3);
    odd.SetFrontColor(QColor(255, 0, 0));
    // Colours are written with alpha first: opaque red gives #FFFF0000, and this fully transparent
    // black gives #00000000.
    odd.SetTopColor(QColor(0, 0, 0, 0));
    const QStringList shown = sheetRows(described(odd));
    for (const char* row :
         {"General properties/shutter_count=2.5",
          "General properties/border_thickness=0.10000000000000001",
          "General properties/m_width=-3", "Rotation/rotation_speed=-1",
          "Faces Colors/front_color=#FFFF0000", "Faces Colors/top_color=#00000000"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(row))) << row;
}

TEST_F(VentilationSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    // Seventeen edits on one project reach each of the sixteen ids at least once, with 1715 edited
    // twice. The tooltip is not Latin text, so its encoding is tried as well.
    expectEditsUndoable(project, {
                                     {1700, "back_color", "#80112233"},
                                     {1703, "m_width", "100"},
                                     {1706, "topvis", "false"},
                                     {1701, "grid_color", "#FFFF0000"},
                                     {1704, "filling_style", "4"},
                                     {1707, "gridvis", "false"},
                                     {1702, "shutter_count", "7.5"},
                                     {1705, "shutter_color", "#FF0000FF"},
                                     {1708, "shuttervis", "false"},
                                     {1709, "m_bwidth", "80"},
                                     {1713, "m_bheight", "0"},
                                     {1714, "border_thickness", "4"},
                                     {1715, "filling_color", "#FF102030"},
                                     {1715, "border_style", "3"},
                                     {1711, "rotation_step", "2.5"},
                                     {1712, "tooltip", "Приток П1"},
                                     {1710, "layer", "3"},
                                 });

    // A grouped row at the root and a root row inside a group are not the sheet's rows; any
    // group's rows are taken, whatever its title.
    ptree tree;
    // The tree mixes levels on purpose. In the group, m_bwidth and filling_style are in their
    // place and layer is not; at the root, only visibility is.
    ptree& group = tree.add_child("group", ptree());
    group.put("<xmlattr>.title", "Anything");
    addSheetRow(group, "m_bwidth", "33");
    addSheetRow(group, "layer", "4");
    addSheetRow(group, "filling_style", "2");
    addSheetRow(tree, "back_color", "#FFFF0000");
    addSheetRow(tree, "shutter_count", "9");
    addSheetRow(tree, "gridvis", "false");
    addSheetRow(tree, "m_bheight", "44");
    addSheetRow(tree, "visibility", "false");
    ZMVentilationSettings_YtransitOne transit;
    transit.UpdateProperties(tree);
    EXPECT_EQ(transit.GetBackWidth(), 33.0);
    // The row with 44 stood at the root, so the default 30 of this transition stays. The layer,
    // placed in the group, stays 0 for the opposite reason.
    EXPECT_EQ(transit.GetBackHeight(), 30.0);
    EXPECT_EQ(transit.Layer(), 0);
    EXPECT_EQ(transit.GetBackColor(), QColor(Qt::white));
    EXPECT_FALSE(transit.Visibility());
    ZMVentilationSettings_Zgrid grid;
    grid.UpdateProperties(tree);
    // The filling style is taken from the group titled "Anything", while the gridvis row at the
    // root is passed over and the flag keeps its default.
    EXPECT_EQ(grid.FillingStyle(), 2);
    EXPECT_TRUE(grid.GridVisibility());
    ZMVentilationSettings_Yshutter shutter;
    shutter.UpdateProperties(tree);
    EXPECT_EQ(shutter.GetShutterCount(), 5.0);

    // The unchanged description read back changes nothing, a thickness with a fraction included.
    ZMVentilationSettings_Xshutter original;
    original.SetBorderThickness(2.5);
    original.SetShutterCount(3.25);
    original.SetLeftColor(QColor(1, 2, 3, 4));
    original.setShutterVisibility(false);
    // The copy starts from the defaults, so each changed value can reach it only through the
    // sheet.
    ZMVentilationSettings_Xshutter copy;
    ptree sheet = described(original);
    copy.UpdateProperties(sheet);
    // Differences lists the keys of the fields that differ; an empty list means that the
    // fractions, the alpha of the colour and the flag all came through.
    EXPECT_TRUE(ZMVentilationSettings_Xshutter::Fields().Differences(original, copy).empty());
    ZMVentilationSettings_XYZelem yz;
    yz.SetBorderThickness(3.7);
    ptree valueless;
    // Builds a row that has a name but no value attribute. Such a row must leave the present 3.7
    // alone, not set it to zero.
    valueless.add_child("group.property.<xmlattr>.name", ptree("border_thickness"));
    yz.UpdateProperties(valueless);
    EXPECT_EQ(yz.GetBorderThickness(), 3.7);
}

// A stored thickness with a fraction stays through an edit of another row: the sheet hands back
// every row it shows, the thickness with it, so a whole-number reading of that row would turn
// 2.5 into 2 though the engineer edited only the tooltip. Every ventilation kind shows the row.
TEST_F(VentilationSettingsTest, AFractionalThicknessStaysThroughAnEditOfAnotherRow)
{
    ItemProject project;
    // Both ends are included, so the loop covers all sixteen ids, each as a new element in the
    // same project.
    for (int id = 1700; id <= 1715; ++id) {
        SCOPED_TRACE(id);
        ZMScreenBaseGraphicsItemElement* item = project.Add(id);
        ptree node;
        item->Save(node, std::string());
        // The fraction is put in by patching the element's own stored form and loading it back.
        // The lookup falls back to an empty text for children without a name, and put replaces the
        // value already there.
        for (auto& child : node)
            if (child.second.get("<xmlattr>.name", "") == "border_thickness")
                child.second.put("<xmlattr>.value", "2.5");
        item->Load(node, std::string());
        // Confirms that the patch took hold before the edit; without it, a failure at the end
        // could not be blamed on the edit.
        ASSERT_EQ(storedValue(*item, QStringLiteral("border_thickness")), QStringLiteral("2.5"));
        {
            // The editor is closed before the values are read, so the checks see the element as
            // the edit left it.
            EditedItem editor(*item);
            editor.Edit("tooltip", "Supply duct");
            EXPECT_EQ(editor.Stack().undoCount(), 1);
        }
        EXPECT_EQ(storedValue(*item, QStringLiteral("tooltip")), QStringLiteral("Supply duct"));
        EXPECT_EQ(storedValue(*item, QStringLiteral("border_thickness")), QStringLiteral("2.5"));
    }
}

TEST_F(VentilationSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    // These are the display names, group title included. The lists of keys further down name the
    // same fields by their stored keys.
    const QStringList border{"General properties | Border color:ZMLinkColor"};
    const QStringList common = rotationRegistry() + commonRegistry();
    // Joins the kind's own keys with the rotation and common ones in that order, matching the
    // order of the names.
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    LinkEnd end(nullptr, 4500, QStringLiteral("V"));
    ItemProject project;
    // The first argument is a typed null pointer that only carries the settings class into the
    // lambda; it is never dereferenced, and the class is recovered from its type.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + common, registered, end);
    };
    const std::vector<std::string> boxKeys = keys({"border_color"});
    const QStringList grid = border + QStringList{"General properties | Grid color:ZMLinkColor"};
    const std::vector<std::string> gridKeys = keys({"border_color", "grid_color"});
    const QStringList shutter =
        border + QStringList{"General properties | Shutter color:ZMLinkColor"};
    const std::vector<std::string> shutterKeys = keys({"border_color", "shutter_color"});
    // Of a box's own rows only the border colour can be linked; face colours, sizes and thickness
    // have no registry entry. Grids and shutters add one colour each, and transitions register the
    // same as boxes.
    check(static_cast<ZMVentilationSettings_Xbox*>(nullptr), 1700, border, boxKeys);
    check(static_cast<ZMVentilationSettings_Xgrid*>(nullptr), 1701, grid, gridKeys);
    check(static_cast<ZMVentilationSettings_Xshutter*>(nullptr), 1702, shutter, shutterKeys);
    check(static_cast<ZMVentilationSettings_Ybox*>(nullptr), 1703, border, boxKeys);
    check(static_cast<ZMVentilationSettings_Ygrid*>(nullptr), 1704, grid, gridKeys);
    check(static_cast<ZMVentilationSettings_Yshutter*>(nullptr), 1705, shutter, shutterKeys);
    check(static_cast<ZMVentilationSettings_Zbox*>(nullptr), 1706, border, boxKeys);
    check(static_cast<ZMVentilationSettings_Zgrid*>(nullptr), 1707, grid, gridKeys);
    check(static_cast<ZMVentilationSettings_Zshutter*>(nullptr), 1708, shutter, shutterKeys);
    check(static_cast<ZMVentilationSettings_XtransitOne*>(nullptr), 1709, border, boxKeys);
    check(static_cast<ZMVentilationSettings_YtransitOne*>(nullptr), 1710, border, boxKeys);
    check(static_cast<ZMVentilationSettings_ZtransitOne*>(nullptr), 1711, border, boxKeys);
    check(static_cast<ZMVentilationSettings_XtransitTwo*>(nullptr), 1712, border, boxKeys);
    check(static_cast<ZMVentilationSettings_YtransitTwo*>(nullptr), 1713, border, boxKeys);
    check(static_cast<ZMVentilationSettings_ZtransitTwo*>(nullptr), 1714, border, boxKeys);
    // The filling colour is registered ahead of the border colour here, so it stands first in both
    // lists.
    check(static_cast<ZMVentilationSettings_XYZelem*>(nullptr), 1715,
          QStringList{"General properties | Color:ZMLinkColor"} + border,
          keys({"filling_color", "border_color"}));
}

// Where the border colour and a second colour both hold a record to the same far end, RemoveLink
// takes it from the first field its kind tries: the grid colour of the Y and Z grids, the shutter
// colour of the Z shutter, the border colour everywhere else. GetLink answers with the border.
TEST_F(VentilationSettingsTest, RemoveLinkTakesTheRecordFromTheFieldItsKindTriesFirst)
{
    ItemProject project;
    // Returns which of the two fields lost its record. The last argument picks the kind's second
    // colour, so one body serves grids, shutters and the YZ element.
    const auto removedFrom = [&](auto* tag, int typeId, auto second) {
        using S = std::remove_pointer_t<decltype(tag)>;
        SCOPED_TRACE(typeId);
        auto* item = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId));
        // A fatal assertion returns without a value, which does not compile in a lambda that
        // returns a string. The check is therefore followed by an explicit return, and the empty
        // text matches neither expected answer.
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return std::string();
        S& settings = item->GetSettings();
        ZMLinkColor& other = second(settings);
        // Both fields get the same record, with far end 4600 and sub id "sub", so nothing but the
        // order of trying can decide which one loses it.
        for (ZMLinkBase* field :
             {static_cast<ZMLinkBase*>(&settings.m_bordColor), static_cast<ZMLinkBase*>(&other)})
            field->AddLink(item->GetID(), 4600, ZMLinkType::property, tdIN, dtDINT, false,
                           QStringLiteral("sub"), QString(), QString(), false);
        EXPECT_EQ(item->GetLink(item->GetID(), 4600, QStringLiteral("sub")),
                  static_cast<ZMLinkBase*>(&settings.m_bordColor));
        EXPECT_TRUE(item->RemoveLink(4600, QStringLiteral("sub"), ZMLinkRemoveCmd::property));
        // Exactly one of the two must still hold its record: the removal takes neither both nor
        // none.
        EXPECT_NE(settings.m_bordColor.IsLinks(), other.IsLinks());
        // If the second colour is still linked, the record came from the border.
        const std::string removed = other.IsLinks() ? "border" : "second";
        // Clears the record that is left, and the check after it shows that RemoveLinks reaches
        // both fields.
        item->RemoveLinks();
        EXPECT_FALSE(settings.m_bordColor.IsLinks() || other.IsLinks());
        return removed;
    };
    // The return type is spelled out as a reference; plain deduction would return a copy of the
    // link, and the records would go to that copy.
    const auto grid = [](auto& s) -> ZMLinkColor& { return s.m_GridColor; };
    const auto shutter = [](auto& s) -> ZMLinkColor& { return s.m_ShutterColor; };
    const auto filling = [](auto& s) -> ZMLinkColor& { return s.m_FillingColor; };
    // The order of trying is not the stored order. The X grid stores its grid colour first yet
    // gives up the border's record, and the Y grid stores the border first yet gives up the
    // grid's.
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Xgrid*>(nullptr), 1701, grid),
              "border");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Ygrid*>(nullptr), 1704, grid),
              "second");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Zgrid*>(nullptr), 1707, grid),
              "second");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Xshutter*>(nullptr), 1702, shutter),
              "border");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Yshutter*>(nullptr), 1705, shutter),
              "border");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_Zshutter*>(nullptr), 1708, shutter),
              "second");
    EXPECT_EQ(removedFrom(static_cast<ZMVentilationSettings_XYZelem*>(nullptr), 1715, filling),
              "border");
}

// The registry's fields are link fields: read or written as text they report a conversion error
// and leave the object as it was.
TEST_F(VentilationSettingsTest, RegistryFieldsRefuseTextAndLeaveTheObjectAsItWas)
{
    ZMVentilationSettings_Zshutter shutter;
    // A colour other than the default, so that a refused write which reset the field would show in
    // the comparison at the end.
    shutter.SetShutterColor(QColor(Qt::red));
    ptree before;
    // The same text is passed to both saves, so the two trees can differ only through the object
    // itself.
    shutter.Save(before, "save guid");
    for (const attributes::Attr& attr :
         attributes::GetAttributesArr<ZMVentilationSettings_Zshutter>()) {
        SCOPED_TRACE(attr.name.toStdString());
        auto* field = attributes::detail::findField<ZMVentilationSettings_Zshutter>(attr.name);
        ASSERT_NE(field, nullptr);
        // A whole number, a fraction and an empty text: the refusal must not depend on what the
        // text looks like.
        for (const QString& text : {QStringLiteral("5"), QStringLiteral("0.5"), QString()}) {
            // Starts as true, so finding false afterwards proves that the call set it before
            // throwing.
            bool ok = true;
            try {
                field->set(&shutter, text, &ok, 0);
                // Reached only if the write did not throw.
                ADD_FAILURE() << "written as text";
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "FieldHolder : set: convert error");
            }
            EXPECT_FALSE(ok);
        }
        bool ok = true;
        try {
            // Reading is refused in the same way as writing, but with a message of its own.
            field->get(&shutter, &ok, 10);
            ADD_FAILURE() << "read as text";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "FieldHolder : get: convert error");
        }
        EXPECT_FALSE(ok);
    }
    ptree after;
    shutter.Save(after, "save guid");
    // Compared as whole XML texts, so a change in any stored row counts, not only one in the
    // linked fields.
    EXPECT_EQ(toXml(after), toXml(before));
}

// One node loaded into the projections of a kind sets the same fields; readings keep the present
// value where the text does not read as the field's type.
TEST_F(VentilationSettingsTest, RowsAreReadByTheirKindWhateverTheProjection)
{
    // One node mixes readable, damaged and foreign rows: spaces around a flag, a decimal comma, a
    // key in the wrong case, and a key given twice with an unreadable second value. Each class
    // takes the rows it knows.
    const ptree node = propertiesNode({{"back_color", "red"},
                                       {"left_color", "#80FF0000"},
                                       {"border_color", "#FF0000FF"},
                                       {"m_width", "-5"},
                                       {"m_bwidth", "0"},
                                       {"m_bheight", "30.7"},
                                       {"topvis", " 1 "},
                                       {"bottomvis", "TRUE"},
                                       {"leftvis", "2"},
                                       {"rotation_step", "2.5e1"},
                                       {"initial_angle", "1,5"},
                                       {"Layer", "7"},
                                       {"shutter_count", "7.5"},
                                       {"shuttervis", "0"},
                                       {"filling_style", "5.5"},
                                       {"gridvis", "false"},
                                       {"rotation_speed", "20"},
                                       {"rotation_speed", "x"}});
    const auto expectFaced = [&](const auto& s) {
        // A new object of the same class supplies the defaults, because these differ by
        // projection: the bottom face is shown on the X shutter and hidden on the Y shutter.
        const std::decay_t<decltype(s)> fresh;
        EXPECT_EQ(s.GetBackColor(), QColor(Qt::red));
        // The text has alpha first and QColor takes it last: hexadecimal 80 is 128.
        EXPECT_EQ(s.GetLeftColor(), QColor(255, 0, 0, 128));
        EXPECT_EQ(s.GetBorderColor(), QColor(Qt::blue));
        // Kept as stored below its editor's 0 (drawn mirrored, as the painter draws it).
        EXPECT_EQ(s.GetElemWidth(), -5.0);
        EXPECT_TRUE(s.TopFaceVisibility());
        // "TRUE" in capitals and "2" are not read as flags, so both faces keep their defaults,
        // while " 1 " with its spaces was read as true above.
        EXPECT_EQ(s.BottomFaceVisibility(), fresh.BottomFaceVisibility());
        EXPECT_EQ(s.LeftFaceVisibility(), fresh.LeftFaceVisibility());
        // The exponent form is accepted, 2.5e1 being 25, but "1,5" with a comma is not a number
        // and leaves the initial angle at 0.
        EXPECT_EQ(s.GetRotationStep(), 25.0);
        EXPECT_EQ(s.GetInitialAngle(), 0.0);
        // Keys are matched by case, so the row named "Layer" does not set the layer.
        EXPECT_EQ(s.Layer(), 0);
        // The first row sets 20; the second, "x", cannot be read and leaves that 20 in place
        // instead of going back to the default 10.
        EXPECT_EQ(s.GetRotationSpeed(), 20);
    };
    ZMVentilationSettings_Xshutter xs;
    ZMVentilationSettings_Yshutter ys;
    ZMVentilationSettings_Zshutter zs;
    xs.Load(node, std::string());
    ys.Load(node, std::string());
    zs.Load(node, std::string());
    expectFaced(xs);
    expectFaced(ys);
    expectFaced(zs);
    // The three classes share this base, so one loop can check the shutter's own fields in all of
    // them.
    for (const auto* s : {static_cast<const zm_ventilation_parts::Shutter*>(&xs),
                          static_cast<const zm_ventilation_parts::Shutter*>(&ys),
                          static_cast<const zm_ventilation_parts::Shutter*>(&zs)}) {
        EXPECT_EQ(s->GetShutterCount(), 7.5);
        EXPECT_FALSE(s->ShutterVisibility());
    }

    ZMVentilationSettings_Xgrid grid;
    grid.Load(node, std::string());
    expectFaced(grid);
    // The style is a whole number, so "5.5" is unreadable and the default 13 stays, although the
    // shutter count took its fraction of 7.5.
    EXPECT_EQ(grid.FillingStyle(), 13);
    EXPECT_FALSE(grid.GridVisibility());
    // The node has no grid_color row, so the default #FF00FF00 remains, which is Qt::green.
    EXPECT_EQ(grid.GetGridColor(), QColor(Qt::green));

    ZMVentilationSettings_XtransitTwo transit;
    transit.Load(node, std::string());
    expectFaced(transit);
    EXPECT_EQ(transit.GetBackWidth(), 0.0);
    // The back height is read as a whole number: "30.7" is refused and the default 25 stays, while
    // the zero for the back width is a valid value and is taken.
    EXPECT_EQ(transit.GetBackHeight(), 25.0);

    // The YZ element has no faces: their rows are passed over.
    ZMVentilationSettings_XYZelem yz;
    yz.Load(node, std::string());
    ZMVentilationSettings_XYZelem fresh;
    // Only three known rows were readable and differ from the defaults: the border colour, the
    // speed of 20 against 10 and the step of 25 against 3.
    EXPECT_EQ(ZMVentilationSettings_XYZelem::Fields().Differences(yz, fresh),
              (std::vector<std::string>{"border_color", "rotation_speed", "rotation_step"}));

    // Colours: a text naming none is the invalid colour, a row without a value keeps the colour.
    ZMVentilationSettings_Ybox box;
    box.Load(propertiesNode({{"front_color", ""}, {"top_color", "nonsense"}}), std::string());
    EXPECT_FALSE(box.GetFrontColor().isValid());
    EXPECT_FALSE(box.GetTopColor().isValid());
    ptree noValue;
    // Creates a property with a name and no value attribute, which is not the same as the empty
    // value loaded above.
    noValue.add_child("property.<xmlattr>.name", ptree("back_color"));
    box.SetBackColor(QColor(1, 2, 3, 4));
    box.Load(noValue, std::string());
    EXPECT_EQ(box.GetBackColor(), QColor(1, 2, 3, 4));

    // Out-of-range numbers and codes: an int beyond its range or in hexadecimal is unreadable;
    // any readable code is kept as it is.
    ZMVentilationSettings_Zgrid z;
    // 4294967296 is 2 to the power of 32, beyond a 32-bit int, and "0x20" is not read as
    // hexadecimal. Both sizes keep the defaults, 30 and 70, while the codes -1 and 9 are stored
    // without a range check.
    z.Load(propertiesNode({{"m_height", "4294967296"},
                           {"m_width", "0x20"},
                           {"filling_style", "-1"},
                           {"rotation_type", "9"}}),
           std::string());
    EXPECT_EQ(z.GetElemHeight(), 30.0);
    EXPECT_EQ(z.GetElemWidth(), 70.0);
    EXPECT_EQ(z.FillingStyle(), -1);
    EXPECT_EQ(z.RotationType(), 9);
    ZMVentilationSettings_XYZelem styled;
    styled.Load(propertiesNode({{"border_style", "-4"}, {"filling_color", "#FF00FF00"}}),
                std::string());
    EXPECT_EQ(styled.BorderStyle(), -4);
    EXPECT_EQ(styled.GetFillingColor(), QColor(Qt::green));
}

// A new object holds exactly what ToDefault gives; the setters store what they are given.
TEST_F(VentilationSettingsTest, ConstructionIsTheDefaultsAndSettersStoreWhatTheyAreGiven)
{
    ZMVentilationSettings_YtransitTwo transit;
    // Remembered to tell a change of the value from a replacement of the link: setting the colour
    // keeps this GUID, and ToDefault gives a new one.
    const QString guid = transit.m_bordColor.GetLinkGUID();
    transit.SetElemWidth(7);
    transit.SetBackHeight(-3);
    // The sheet edits transparency as a percentage, but the setter has no such limit and keeps
    // 1000.
    transit.setTransparency(1000);
    transit.setLayer(-1);
    transit.SetBorderColor(QColor(Qt::red));
    EXPECT_EQ(transit.GetElemWidth(), 7.0);
    EXPECT_EQ(transit.GetBackHeight(), -3.0);
    EXPECT_EQ(transit.Transparency(), 1000);
    EXPECT_EQ(transit.Layer(), -1);
    EXPECT_EQ(transit.m_bordColor.GetLinkGUID(), guid);
    EXPECT_EQ(transit.m_bordColor.getFieldName(),
              QStringLiteral("General properties | Border color"));
    transit.ToDefault();
    // Two separate objects compare as equal although their links have different GUIDs, so
    // Differences looks at the values and not at the link identities.
    EXPECT_TRUE(ZMVentilationSettings_YtransitTwo::Fields()
                    .Differences(transit, ZMVentilationSettings_YtransitTwo())
                    .empty());
    EXPECT_NE(transit.m_bordColor.GetLinkGUID(), guid);

    ZMVentilationSettings_Zgrid grid;
    grid.setFillingStyle(99);
    EXPECT_EQ(grid.FillingStyle(), 99);
    ZMVentilationSettings_Xshutter shutter;
    shutter.SetShutterCount(2.5);
    EXPECT_EQ(shutter.GetShutterCount(), 2.5);
    shutter.SetBackColor(QColor());
    EXPECT_FALSE(shutter.GetBackColor().isValid());
    EXPECT_NE(shutter.GetEventsContainer(), nullptr);
    // Each object has an events container of its own. The temporary lives until the comparison is
    // finished, so both containers exist at that moment.
    EXPECT_NE(shutter.GetEventsContainer(), ZMVentilationSettings_Xshutter().GetEventsContainer());
}

// A stored event the element's events do not hold (another kind's trigger, no trigger id, no
// category) loses what it configured: loading says so, naming the element, and takes the events
// it holds.
TEST_F(VentilationSettingsTest, AStoredEventTheElementDoesNotHoldIsToldWhenLoaded)
{
    // The handler captures this list by reference and is kept by a service that outlives the test,
    // so it is cleared at the end.
    QStringList messages;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&messages](ZMCoreMessageKind, const QString& text) { messages << text; });
    // The child is copied into node, because the tree it is taken from is a temporary that ends
    // with this statement.
    const ptree node = fromXml(R"(<element>
        <property name="elementname" title="Supply box"/><property name="id" value="42"/>
        <events>
          <event title="Switch On" event_category="1" event_id="6">
            <event title="Call program" event_category="2" event_id="6" action="2"/></event>
          <event title="Pressing the Mouse" event_id="1">
            <event title="Sound Off" event_category="2" event_id="1" action="13"/></event>
          <event title="Mouse Enter" event_category="1" event_id="0"/>
          <event title="Mouse Leave" event_category="1" event_id="5">
            <event title="Sound Off" event_category="2" event_id="5" action="13"/></event>
        </events></element>)")
                           .get_child("element");
    // The expected parts of each message, in stored order. The second event has no category
    // attribute, so its category is reported as an empty text.
    const struct
    {
        const char* title;
        const char* category;
        const char* id;
    } refused[] = {
        {"Switch On", "1", "6"}, {"Pressing the Mouse", "", "1"}, {"Mouse Enter", "1", "0"}};
    ZMVentilationSettings_Xbox box;
    box.Load(node, std::string());
    QStringList expected;
    for (const auto& r : refused)
        expected << QStringLiteral("The element \"Supply box\" (id 42): the stored event \"%1\" "
                                   "(category \"%2\", id \"%3\") is none of the element's "
                                   "events; it is not loaded, and the next save leaves it out.")
                        .arg(QLatin1String(r.title), QLatin1String(r.category),
                             QLatin1String(r.id));
    // Joined into one text, the comparison checks wording, count and order together, and "Mouse
    // Leave" must cause no message.
    EXPECT_EQ(messages.join('\n').toStdString(), expected.join('\n').toStdString());
    const ZMEvents_t& events = box.GetEventsContainer()->GetEvents();
    // The element still has its own five events: refused ones are not added, and none of its own
    // is dropped.
    ASSERT_EQ(events.size(), 5);
    // The "Sound Off" action stored under the event without a category was not attached to the
    // first event.
    EXPECT_TRUE(events[0]->GetEvents().isEmpty());
    // "Mouse Leave", with category 1 and id 5, is one the element holds, so its single action is
    // loaded although its neighbours were refused.
    EXPECT_EQ(events[4]->GetEvents().size(), 1);
    // The handler refers to the local list, so it is taken away before that list is destroyed.
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

} // namespace
