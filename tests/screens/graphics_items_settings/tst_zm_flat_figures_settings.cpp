// The flat figures' settings: each class's stored form against the project file the real project
// core writes, the property sheet's groups and its edits with undo and redo, links by display
// name through each class's own registry, the point list's stored form and damaged values.

#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <typeindex>

namespace {

using namespace zm_test;

// Each entry is one stored property as key=value. The lists below are joined with + in figures(),
// so the order of entries here is part of what is expected, not just their presence.
const QStringList kRotation{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                            "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                            "rotation_start=false", "rotation_angle=1"};
const QStringList kCommon{"transparency=0", "visibility=true", "tooltip=", "layer=0"};
// The contour doesn't use this list: its default thickness is 5, so its row in figures() spells
// the three border entries out.
const QStringList kBorder{"border_color=#FF000000", "border_thickness=1", "border_style=0"};
// is_filling has to stay the first entry, because kNoFillSwitch is cut from this list by position.
const QStringList kFilling{"is_filling=true", "filling_color=#FFC0C0C0",      "filling_style=0",
                           "fill_gradient=0", "light_source_color=#FFFFFFFF", "light_position=50"};
const QStringList kClipping{"clipping_enable=false", "clipping_percent=100"};
// mid(1) drops the first entry, is_filling=true, for the arrow, which stores the filling rows
// without the switch. kFilling has to be defined above this line, since namespace-scope objects of
// one file are initialized in order of definition.
const QStringList kNoFillSwitch = kFilling.mid(1);
// What the polygon, the closed curve and the arrow store before a point is set: the row is present
// with a value of its own rather than left out.
const QString kEmptyPoints = QStringLiteral("polygon=AAAAAA==");

// One row per settings class, with the ids that share it. The joined lists give the stored order:
// border, filling, the class's own rows, clipping where the class has it, rotation, and the shared
// rows last. For the ellipse, start_angle and sector therefore stand between light_position and
// clipping_enable.
const std::vector<StoredDefaults>& figures()
{
    // Built at the first call and kept, so both uses in the test below get a reference to the same
    // table.
    static const std::vector<StoredDefaults> table{
        {"rectangle, triangle, rhombus",
         {200, 202, 203},
         kBorder + kFilling + kClipping + kRotation + kCommon},
        {"rounded rectangle",
         {201},
         kBorder + kFilling + QStringList{"radius=10"} + kClipping + kRotation + kCommon},
        {"panel",
         {204},
         kBorder +
             QStringList{"filling_color=#FFC0C0C0", "filling_border_color=#FFC0C0C0",
                         "drowning=false", "drowning_thickness=10"} +
             kRotation + kCommon},
        {"contour",
         {205},
         QStringList{"border_color=#FF000000", "border_thickness=5", "border_style=0"} + kRotation +
             kCommon},
        {"ellipse",
         {206},
         kBorder + kFilling + QStringList{"start_angle=0", "sector=360"} + kClipping + kRotation +
             kCommon},
        {"container",
         {207},
         kBorder + kFilling + QStringList{"edge_height=30", "top_edge=true", "bottom_edge=true"} +
             kClipping + kRotation + kCommon},
        {"polygon", {208}, kBorder + kFilling + QStringList{kEmptyPoints} + kRotation + kCommon},
        {"closed curve",
         {209},
         kBorder + kFilling + QStringList{kEmptyPoints} + kRotation + kCommon},
        {"arrow", {210}, kBorder + kNoFillSwitch + QStringList{kEmptyPoints} + kRotation + kCommon},
    };
    return table;
}

class FlatFiguresTest : public ItemSettingsTest
{
protected:
    QString path(const char* name) const { return m_Dir.filePath(QString::fromLatin1(name)); }
};

// Every id of the family, saved in a project by the real core: each stores its class's keys in
// order with their defaults after the base part's, and reads them back through the project
// factory.
TEST_F(FlatFiguresTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids on the right are expanded from the family's own list, not typed here, so the table
    // is held against the list that defines the kinds.
    expectTableHoldsTheFamily(figures(), {ZM_FLAT_FIGURE_KINDS(ZM_TEST_KIND_ID)});
    const QString file = path("figures.zm_scada_prj");
    expectStoredDefaults(figures(), file);
}

// The family's ids with the settings class each is stored with, as the family's list gives them.
#define ZM_TEST_KIND_CLASS(id, name, picture, settings, ...) {id, typeid(settings)},
// std::type_index wraps the result of typeid, which can't be copied or ordered itself, so that it
// can be stored here and put in a std::set later. Ids with one settings class, such as 200, 202
// and 203, map to equal values.
const std::map<int, std::type_index> kListedClasses{ZM_FLAT_FIGURE_KINDS(ZM_TEST_KIND_CLASS)};
#undef ZM_TEST_KIND_CLASS

// The expected classes are written out by hand instead of being taken from kListedClasses: a list
// that names the wrong class for an id would otherwise agree with itself.
TEST_F(FlatFiguresTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    const std::vector<KindElement> kinds{
        {200, elementOf<ZMFlatFiguresSettings>()},
        {201, elementOf<ZMFlatFiguresSettings_Radius>()},
        {202, elementOf<ZMFlatFiguresSettings>()},
        {203, elementOf<ZMFlatFiguresSettings>()},
        {204, elementOf<ZMFlatFiguresSettings_Panel>()},
        {205, elementOf<ZMFlatFiguresSettings_Contour>()},
        {206, elementOf<ZMFlatFiguresSettings_Ellipse>()},
        {207, elementOf<ZMFlatFiguresSettings_Container>()},
        {208, elementOf<ZMFlatFiguresSettings_Polygon>()},
        {209, elementOf<ZMFlatFiguresSettings_ClosedLine>()},
        {210, elementOf<ZMFlatFiguresSettings_Arrow>()},
    };
    expectBothFactoriesBuild(kinds);
    // The ids are compared as sets, so the order of the rows doesn't matter, and a kind missing on
    // either side makes the sets differ.
    std::set<int> built;
    for (const KindElement& kind : kinds)
        built.insert(kind.typeId);
    std::set<int> listed;
    for (const auto& [id, settings] : kListedClasses)
        listed.insert(id);
    EXPECT_EQ(built, listed) << "give each kind of ZM_FLAT_FIGURE_KINDS its row above";
}

// The sheet's groups in order, and what an edit, its undo and its redo store.
TEST_F(FlatFiguresTest, SheetEditsAreOneUndoStepEach)
{
    // One edit for each settings class, not for each id: 202 and 203 have no row because they
    // share the class of 200.
    struct Edit
    {
        int typeId;
        // The last groups of the sheet, in order, without the ones that come before the figure's
        // own.
        QStringList groups;
        const char* key;
        const char* value;
        const char* stored; // the stored text of the edited value
    };
    // Each value differs from the default in figures(), for example radius 0 against 10 and layer
    // 4 against 0, so the edit is a real change that undo can take back. The contour's "red" also
    // shows that a colour name is stored in its #AARRGGBB form.
    const Edit edits[] = {
        {200,
         {"Border", "Filling", "Fill Gradient", "Clipping", "Rotation"},
         "border_thickness",
         "2.5",
         "2.5"},
        {201,
         {"Border", "Filling", "Fill Gradient", "Radius", "Clipping", "Rotation"},
         "radius",
         "0",
         "0"},
        {204, {"Border", "Filling", "Drowning", "Rotation"}, "drowning_thickness", "2.5", "2.5"},
        {205, {"Border", "Rotation"}, "border_color", "red", "#FFFF0000"},
        {206,
         {"Border", "Filling", "Fill Gradient", "Sector", "Clipping", "Rotation"},
         "sector",
         "90",
         "90"},
        {207,
         {"Border", "Filling", "Fill Gradient", "Edges", "Clipping", "Rotation"},
         "top_edge",
         "false",
         "false"},
        {208,
         {"Border", "Filling", "Fill Gradient", "Rotation"},
         "light_source_color",
         "#FF102030",
         "#FF102030"},
        {209, {"Border", "Filling", "Fill Gradient", "Rotation"}, "visibility", "false", "false"},
        {210, {"Border", "Filling", "Fill Gradient", "Rotation"}, "layer", "4", "4"},
    };
    // One project serves the whole loop, and each row adds a new item to it, so an edit of one
    // figure doesn't touch the sheet of the next.
    ItemProject project;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(e.typeId);
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
        QStringList groups;
        // Groups titled "Base" are skipped, and so are children that aren't groups. The default ""
        // lets a group without a title through as an empty name instead of throwing.
        for (const auto& child : sheet)
            if (child.first == "group" && child.second.get("<xmlattr>.title", "") != "Base")
                groups << QString::fromStdString(child.second.get("<xmlattr>.title", ""));
        // Only the tail is compared: for the contour, the last two groups have to be Border and
        // Rotation. A sheet with fewer groups than expected fails too, because the lists then
        // differ in length.
        EXPECT_EQ(groups.mid(groups.size() - e.groups.size()), e.groups);
        const QStringList rows = sheetRows(sheet);
        // The four shared rows lie at the top level, hence nothing before the slash, and the
        // events node closes the sheet after them: five entries in all.
        EXPECT_EQ(rows.mid(rows.size() - 5), (QStringList{"/transparency=0", "/visibility=true",
                                                          "/tooltip=", "/layer=0", "events"}));
        // This comes after the checks of the sheet because it changes the item, while sheet was
        // read from the item with its defaults.
        expectEditUndoable(*item, e.key, e.value, e.stored);
    }
    // Every settings class of the family has its edit above.
    std::set<std::type_index> edited;
    // The ids are turned into classes, so the edit of 200 also covers 202 and 203. at() throws for
    // an id that isn't in the family's list, which makes a mistyped typeId fail the test.
    for (const Edit& e : edits)
        edited.insert(kListedClasses.at(e.typeId));
    for (const auto& [id, settings] : kListedClasses)
        EXPECT_TRUE(edited.count(settings))
            << "the settings class of kind " << id << " has no edit above: add one";
}

// Every row of the rectangle's sheet as "group/key:title:editor:options"; the row groups are the
// ones every figure shares.
TEST_F(FlatFiguresTest, RectangleSheetRowsCarryTheirTitlesEditorsAndConditions)
{
    // The settings object is used by itself, without an element or a project, so the sheet holds
    // just what this class writes.
    ZMFlatFiguresSettings s;
    ptree sheet;
    s.GetProperties(sheet);
    QStringList rows;
    // A missing attribute gives empty text through the default "", so a row without editor options
    // ends in a colon. Rows at the top level are passed an empty group and begin with a slash.
    const auto describe = [&rows](const std::string& group, const ptree& row) {
        rows << QString::fromStdString(
            group + "/" + row.get("<xmlattr>.name", "") + ":" + row.get("<xmlattr>.title", "") +
            ":" + row.get("<xmlattr>.editor", "") + ":" + row.get("<xmlattr>.editor_options", ""));
    };
    // The walk keeps the order of the sheet and passes over the events node, which is neither a
    // property nor a group and is checked at the end of the test.
    for (const auto& child : sheet) {
        if (child.first == "property")
            describe("", child.second);
        else if (child.first == "group")
            for (const auto& row : child.second)
                if (row.first == "property")
                    describe(child.second.get("<xmlattr>.title", ""), row.second);
    }
    // The options have a colon of their own, as in disable_if_false:is_filling, so these texts are
    // for comparing whole, not for splitting. Speed, step and start carry disable_if_not_zero on
    // rotation_type and the angle carries disable_if_zero, so their conditions are opposites.
    const QStringList expected{
        "Border/border_color:Color:color:",
        "Border/border_thickness:Thickness:uint:",
        "Border/border_style:Style:border_style:",
        "Filling/is_filling:Filling:bool:",
        "Filling/filling_color:Color:color:disable_if_false:is_filling",
        "Filling/filling_style:Style:filling_style:disable_if_false:is_filling",
        "Fill Gradient/fill_gradient:Style:gradient_style:",
        "Fill Gradient/light_source_color:Color:color:disable_if_zero:fill_gradient",
        "Fill Gradient/light_position:Light Position:percent:disable_if_zero:fill_gradient",
        "Clipping/clipping_enable:Enable:bool:",
        "Clipping/clipping_percent:Percent:percent:disable_if_false:clipping_enable",
        "Rotation/rotation_type:Rotation Type:rotation_type_editor:",
        "Rotation/rotation_center:Center Of Rotation:rotation_center_editor:",
        "Rotation/direction_of_rotation:Direction Of Rotation:direction_of_rotation_editor:",
        "Rotation/initial_angle:Initial angle (degrees):double_angle_360:",
        "Rotation/rotation_speed:Rotation Speed (ms):uint:disable_if_not_zero:rotation_type",
        "Rotation/rotation_step:Step (degrees):double_angle_step:disable_if_not_zero:rotation_type",
        "Rotation/rotation_start:Rotation Start:bool:disable_if_not_zero:rotation_type",
        "Rotation/rotation_angle:Rotation Angle:rotation_angle:disable_if_zero:rotation_type",
        "/transparency:Transparency:percent:",
        "/visibility:Visibility:bool:",
        "/tooltip:Tooltip:text:",
        "/layer:Layer:layer:",
    };
    // Joined into one text of many lines, a mismatch is reported as a difference by lines, which
    // shows the row that changed.
    EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    // Link rows carry what the property sheet links through.
    const ptree& colour = sheet.front().second.get_child("property");
    EXPECT_EQ(colour.get("<xmlattr>.linkable", ""), "true");
    // The name is made of the group's title and the row's title. The same text, "Border | Color",
    // is the display name under which the registry test below finds the field.
    EXPECT_EQ(colour.get("<xmlattr>.field_name", ""), "Border | Color");
    EXPECT_EQ(sheet.back().first, "events");
}

// Rows are taken back only at the level the sheet shows them.
TEST_F(FlatFiguresTest, SheetRowsAtTheWrongLevelAreIgnored)
{
    ZMFlatFiguresSettings s;
    ptree tree;
    ptree& group = zm_ptree::AppendGroup(tree, QStringLiteral("Any"));
    // layer is a row of the top level, so inside a group it has to be passed over and stay 0.
    zm_ptree::AppendProperty(group, "layer", "5");
    // The opposite case: border_style belongs in a group, so this 3 at the top level must not
    // arrive.
    zm_ptree::AppendProperty(tree, "border_style", "3");
    zm_ptree::AppendProperty(tree, "light_source_color", "red"); // a group row at the root
    // No sheet row group has this title, yet border_thickness is taken from it below: the level
    // decides, not the title of the group.
    ptree& other = zm_ptree::AppendGroup(tree, QStringLiteral("Other"));
    // This row is at its proper level but has no value attribute, so it must leave the white
    // default alone instead of setting an empty colour.
    other.add_child("property", ptree()).put("<xmlattr>.name", "light_source_color");
    zm_ptree::AppendProperty(other, "border_thickness", "4");
    s.UpdateProperties(tree);
    EXPECT_EQ(s.Layer(), 0);
    EXPECT_EQ(s.BorderStyle(), 0);
    EXPECT_EQ(s.LightSourceColor(), QColor(Qt::white)); // no value: unchanged
    EXPECT_EQ(s.BorderThickness(), 4.0);

    // The unchanged description leaves everything as it was, links included.
    ZMFlatFiguresSettings_Ellipse e;
    // The sector gets a value other than its default and a link record, so the comparison below
    // would show the loss of either one.
    e.setLengthArc(-20);
    e.m_LengthArc.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("x"),
                          QString(), QString(), false);
    ptree description;
    e.GetProperties(description);
    // The saved form is taken before the sheet is applied, and the two XML texts are compared as a
    // whole, which covers the fields that have no check of their own.
    ptree before;
    e.Save(before, std::string());
    e.UpdateProperties(description);
    ptree after;
    e.Save(after, std::string());
    EXPECT_EQ(toXml(after), toXml(before));
}

TEST_F(FlatFiguresTest, StoredValuesFollowTheTextRules)
{
    ZMFlatFiguresSettings s;
    // Text that isn't a whole number, "12abc" or "1.5", leaves an integer at its default, while a
    // floating-point number may have spaces around it and an exponent. "1" counts as true. Of two
    // rows with one key the later wins, so fill_gradient ends as 3. An unknown colour name
    // replaces the default with an invalid colour, and a row without a value changes nothing.
    s.Load(propertiesNode({{"border_style", "12abc"},
                           {"light_position", "1.5"},
                           {"is_filling", "yes"},
                           {"clipping_enable", "1"},
                           {"light_source_color", "red"},
                           {"border_thickness", " 2.5e0 "},
                           {"fill_gradient", "2"},
                           {"fill_gradient", "3"},
                           {"filling_color", "no colour"},
                           {"clipping_percent", std::nullopt}}),
           std::string());
    EXPECT_EQ(s.BorderStyle(), 0);
    EXPECT_EQ(s.LightPosition(), 50);
    EXPECT_TRUE(s.GetIsFilling());
    EXPECT_TRUE(s.ClippingEnabled());
    EXPECT_EQ(s.BorderThickness(), 2.5);
    EXPECT_EQ(s.FillGradient(), 3);
    EXPECT_FALSE(s.FillingColor().isValid());
    EXPECT_EQ(s.ClippingPercent(), 100);
    ptree node;
    s.Save(node, std::string());
    // The colour was loaded by name and is saved as #AARRGGBB, so a load and a save can change the
    // text but not the colour.
    EXPECT_EQ(valueOf(properties(node), "light_source_color"), "#FFFF0000");

    // Keys of other figures are not this class's.
    ZMFlatFiguresSettings_Panel panel;
    // The panel has neither a filling switch nor clipping. Both keys are passed over at loading
    // and are absent when it is saved again, so they aren't carried along as unknown data.
    panel.Load(
        propertiesNode({{"is_filling", "false"}, {"clipping_percent", "5"}, {"drowning", "1"}}),
        std::string());
    EXPECT_TRUE(panel.Drowning());
    ptree saved;
    panel.Save(saved, std::string());
    EXPECT_EQ(valueOf(properties(saved), "is_filling"), "<missing>");
    EXPECT_EQ(valueOf(properties(saved), "clipping_percent"), "<missing>");

    // The contour keeps its own default width when the file has none.
    ZMFlatFiguresSettings_Contour contour;
    // Only the colour is given, so the 5 comes from the contour's own default and not from the 1
    // that the other figures start with.
    contour.Load(propertiesNode({{"border_color", "#FF00FF00"}}), std::string());
    EXPECT_EQ(contour.BorderThickness(), 5.0);
    EXPECT_EQ(contour.BorderColor(), QColor(Qt::green));
}

// The mode reaches every link field: link GUIDs travel only with the editor's snapshot modes.
TEST_F(FlatFiguresTest, LinkGuidsTravelOnlyInTheSnapshotModes)
{
    // The snapshot is written once and read twice, in the restoring mode and in the plain one, so
    // that the mode is the only difference between restored and plain.
    ZMFlatFiguresSettings_Ellipse original;
    ptree snapshot;
    original.Save(snapshot, "save guid");
    ZMFlatFiguresSettings_Ellipse restored;
    restored.Load(snapshot, "restore guid");
    ZMFlatFiguresSettings_Ellipse plain;
    plain.Load(snapshot, std::string());
    const std::vector<ZMLinkBase*> from = original.LinkFields();
    const std::vector<ZMLinkBase*> to = restored.LinkFields();
    const std::vector<ZMLinkBase*> other = plain.LinkFields();
    // Four fields of the ellipse itself (border colour, filling colour, sector and clipping
    // percent) and the rotation and shared ones. ASSERT stops the test before the loop uses the
    // indexes.
    ASSERT_EQ(from.size(), 9u);
    for (std::size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(to[i]->GetLinkGUID(), from[i]->GetLinkGUID()) << i;
        EXPECT_NE(other[i]->GetLinkGUID(), from[i]->GetLinkGUID()) << i;
    }
    // plain and original have different GUIDs by now, so equal texts show that a save in the plain
    // mode writes none of them.
    ptree again;
    plain.Save(again, std::string());
    ptree first;
    original.Save(first, std::string());
    EXPECT_EQ(toXml(again), toXml(first));
}

// --- Links by display name, each class with its own registry.

TEST_F(FlatFiguresTest, LinksByDisplayNameGoThroughEachClasssOwnRegistry)
{
    // These names close the list of every class, just as the rotation and shared keys close the
    // stored keys built by the lambda below.
    const QStringList common = rotationRegistry() + commonRegistry();
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    LinkEnd end(nullptr, 4000, QStringLiteral("V"));
    ItemProject project;
    // settingsTag is a null pointer that only carries the settings class into the generic lambda.
    // It isn't dereferenced: S is taken from its type.
    const auto check = [&](auto* settingsTag, int typeId, const QStringList& names,
                           const std::vector<std::string>& stored) {
        using S = std::remove_pointer_t<decltype(settingsTag)>;
        auto* element = expectRegistryLinks<S>(project, typeId, names + common, stored, end);
        // The return leaves this one check, so a failure for one class doesn't keep the others
        // from running.
        if (element == nullptr)
            return;
        // A link field that the class returns but the list of stored keys doesn't name makes the
        // counts differ and fails here.
        EXPECT_EQ(element->GetSettings().LinkFields().size(), stored.size());
    };
    // Each entry is the display name and the type of the link field. The three lists grow from one
    // another, so a change to border reaches every class below.
    const QStringList border{"Border | Color:ZMLinkColor"};
    const QStringList filled = border + QStringList{"Filling | Color:ZMLinkColor"};
    const QStringList clipped = filled + QStringList{"Clipping | Percent:ZMLinkInt"};
    check(static_cast<ZMFlatFiguresSettings*>(nullptr), 202, clipped,
          keys({"border_color", "filling_color", "clipping_percent"}));
    // The same names as for the rectangle's class: the radius can be edited but has no link, and
    // neither have the edges of the container.
    check(static_cast<ZMFlatFiguresSettings_Radius*>(nullptr), 201, clipped,
          keys({"border_color", "filling_color", "clipping_percent"}));
    // The panel has no clipping link, and its filling_border_color is shown under another name,
    // "Contour Color".
    check(static_cast<ZMFlatFiguresSettings_Panel*>(nullptr), 204,
          filled + QStringList{"Filling | Contour Color:ZMLinkColor"},
          keys({"border_color", "filling_color", "filling_border_color"}));
    check(static_cast<ZMFlatFiguresSettings_Contour*>(nullptr), 205, border,
          keys({"border_color"}));
    // The sector comes before the clipping percent here, as it does in the stored form.
    // start_angle has no link.
    check(static_cast<ZMFlatFiguresSettings_Ellipse*>(nullptr), 206,
          filled + QStringList{"Sector | Sector:ZMLinkInt", "Clipping | Percent:ZMLinkInt"},
          keys({"border_color", "filling_color", "sector", "clipping_percent"}));
    check(static_cast<ZMFlatFiguresSettings_Container*>(nullptr), 207, clipped,
          keys({"border_color", "filling_color", "clipping_percent"}));
    check(static_cast<ZMFlatFiguresSettings_Polygon*>(nullptr), 208, filled,
          keys({"border_color", "filling_color"}));
    check(static_cast<ZMFlatFiguresSettings_ClosedLine*>(nullptr), 209, filled,
          keys({"border_color", "filling_color"}));
    check(static_cast<ZMFlatFiguresSettings_Arrow*>(nullptr), 210, filled,
          keys({"border_color", "filling_color"}));
}

// A rectangle stops at the first field that removed a record.
TEST_F(FlatFiguresTest, RemoveLinkStopsAtTheFirstFieldThatHadOne)
{
    ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings> item(
        nullptr, ZMElementType::Screen_Graphics_Item, 4100, QStringLiteral("R"), 200, QString(),
        std::any());
    // Both fields get a record with the same id, 4101, and the same name, so the call below could
    // match either of them and the order of the fields decides.
    for (ZMLinkBase* field : {static_cast<ZMLinkBase*>(&item.GetSettings().m_BorderColor),
                              static_cast<ZMLinkBase*>(&item.GetSettings().m_FillingColor)})
        field->AddLink(4100, 4101, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("s"),
                       QString(), QString(), false);
    EXPECT_TRUE(item.RemoveLink(4101, QStringLiteral("s"), ZMLinkRemoveCmd::any));
    EXPECT_FALSE(item.GetSettings().m_BorderColor.IsLinks());
    EXPECT_TRUE(item.GetSettings().m_FillingColor.IsLinks());
}

// --- The point list.

QByteArray record(quint32 count, const std::vector<double>& numbers)
{
    // Builds a point list by hand: 4 bytes of count, then 8 bytes for each number, so two points
    // take 4 + 4 * 8 = 36 bytes. The count isn't checked against the numbers, which lets the
    // damage test pass one that doesn't fit.
    QByteArray bytes(4, '\0');
    qToBigEndian(count, bytes.data());
    for (double number : numbers) {
        quint64 bits = 0;
        // The bits are copied into an integer because the byte order is turned on whole integers;
        // reading the double through an integer pointer would be undefined behaviour.
        std::memcpy(&bits, &number, sizeof bits);
        char be[8];
        qToBigEndian(bits, be);
        // The length is given because the bytes may hold zeros, which would end the data early if
        // it were taken as a C string.
        bytes.append(be, 8);
    }
    return bytes;
}

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

// One text is spelled out in full, which pins the format itself; the round trip after it would
// also pass if saving and loading were changed together.
TEST_F(FlatFiguresTest, PointListsAreStoredAsBigEndianRecordsInBase64)
{
    ZMFlatFiguresSettings_Polygon polygon;
    EXPECT_TRUE(polygon.Polygon().isEmpty());
    // The setter returns true when it has changed the points and false when it has left them as
    // they were.
    EXPECT_TRUE(polygon.setPolygon(QPolygonF(QVector<QPointF>{QPointF(100, 0)})));
    ptree node;
    polygon.Save(node, std::string());
    EXPECT_EQ(valueOf(properties(node), "polygon"), "AAAAAUBZAAAAAAAAAAAAAAAAAAA=");

    // Numbers that a text with few digits would round or lose: fractions without an exact binary
    // form and one very close to zero.
    const QPolygonF points(
        QVector<QPointF>{QPointF(-0.1, 33.333333333333336), QPointF(1e-300, -7.5)});
    ZMFlatFiguresSettings_Arrow arrow;
    arrow.setPolygon(points);
    ptree stored;
    arrow.Save(stored, std::string());
    ZMFlatFiguresSettings_Arrow loaded;
    loaded.Load(stored, std::string());
    ASSERT_EQ(loaded.Polygon().size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Compared by bytes because the == of QPointF is fuzzy and would accept a slightly changed
        // number.
        EXPECT_EQ(std::memcmp(&loaded.Polygon()[i], &points[i], sizeof(QPointF)), 0);
    }
    // Loading appends; ToDefault keeps the points.
    loaded.Load(stored, std::string());
    EXPECT_EQ(loaded.Polygon().size(), 4);
    // The style is moved off its default first, so that the 0 after ToDefault shows a reset took
    // place while the points stayed.
    loaded.setBorderStyle(3);
    loaded.ToDefault();
    EXPECT_EQ(loaded.Polygon().size(), 4);
    EXPECT_EQ(loaded.BorderStyle(), 0);

    // Equal by Qt's fuzzy comparison: nothing stored.
    ZMFlatFiguresSettings_ClosedLine curve;
    curve.setPolygon(QPolygonF(QVector<QPointF>{QPointF(1, 1)}));
    // A difference of 1e-13 at 1 is below the tolerance of Qt's comparison of doubles, about
    // 1e-12, so the setter reports no change.
    EXPECT_FALSE(curve.setPolygon(QPolygonF(QVector<QPointF>{QPointF(1 + 1e-13, 1)})));
    EXPECT_TRUE(curve.setPolygon(QPolygonF()));
}

// A damaged point list is left out with a warning, never read past its end.
TEST_F(FlatFiguresTest, DamagedPointListsAddNothingAndWarn)
{
    QStringList warnings;
    // The handler holds a reference to the local list and is set on a shared instance, so it has
    // to be taken off before the test ends. The checks in between use EXPECT, which doesn't leave
    // the function early.
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&](ZMCoreMessageKind, const QString& text) { warnings << text; });
    struct Case
    {
        const char* name;
        std::string value;
        int points;
        bool warned;
    };
    const std::string twoPoints = base64(record(2, {1, 2, 3, 4}));
    // A count of 3 needs 4 + 3 * 16 = 52 bytes but finds 36, and the whole list is dropped, not
    // cut to two points. 0xFFFFFFF0 is -16 as a signed 32-bit number, and 16 bytes for each point
    // exceeds 32 bits, so a size computed that narrowly would be wrong. Bytes left over after the
    // last point and a line break inside the text are accepted without a warning.
    const Case cases[] = {
        {"count 3, two points", base64(record(3, {1, 2, 3, 4})), 0, true},
        {"count near 2^32", base64(record(0xFFFFFFF0u, {1, 2})), 0, true},
        {"half a point", base64(record(1, {1})), 0, true},
        {"bytes after the last point", base64(record(1, {1, 2, 3})), 1, false},
        {"line break inside", twoPoints.substr(0, 10) + "\n" + twoPoints.substr(10), 2, false},
        {"no Base64", "!!!", 0, false},
        {"empty", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a warning from an earlier case would count for the ones after it.
        warnings.clear();
        ZMFlatFiguresSettings_Polygon polygon;
        // border_style stands after the damaged row, so its 2 can arrive only if loading doesn't
        // stop there.
        polygon.Load(propertiesNode({{"polygon", c.value}, {"border_style", "2"}}), std::string());
        EXPECT_EQ(polygon.Polygon().size(), c.points);
        EXPECT_EQ(polygon.BorderStyle(), 2); // loading goes on
        EXPECT_EQ(!warnings.isEmpty(), c.warned);
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

} // namespace
