// The lines' settings: each class's stored form against the project file the real project core
// writes, the "Line" and "Labels" groups with edits, undo and redo, links by display name, the
// broken line with contour's exhaustive link removal, and the registry's refusal of text forms
// for link fields.

#include "screens/graphics_items_settings/zm_lines_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <stdexcept>

namespace {

using namespace zm_test;

// The unnamed namespace keeps this list local, so the gauges' test can have one of the same name.
const QStringList kBlock{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                         "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                         "rotation_start=false", "rotation_angle=1",  "transparency=0",
                         "visibility=true",      "tooltip=",          "layer=0"};
// The line with contour cannot use this list: it has more keys between these and its border_edge
// defaults to 1 instead of 0.
const QStringList kStroke{"filling_color=#FF000000", "border_style=0", "border_edge=0",
                          "border_thickness=2"};
// What a line with points stores before it is given any. The straight lines have no such row at
// all.
const QString kNoPoints = QStringLiteral("polygon=AAAAAA==");

// Built once, on the first call, and handed out by reference, so the callers must not expect a
// fresh copy. No row depends on the application's font, which lets the table be static. Ids
// sharing an entry must store exactly the same keys and defaults; a class that gains a key of its
// own needs its own entry.
const std::vector<StoredDefaults>& lines()
{
    static const std::vector<StoredDefaults> table{
        {"straight lines", {100, 101, 102}, kStroke + kBlock},
        {"broken and curved lines", {103, 106}, kStroke + QStringList{kNoPoints} + kBlock},
        {"broken line with contour",
         {104},
         QStringList{"filling_color=#FF000000", "border_color=#FFFFFFFF", "border_style=0",
                     "border_edge=1", "thickness=2", "border_thickness=2", kNoPoints} +
             kBlock},
        {"broken line with labels",
         {105},
         kStroke +
             QStringList{kNoPoints, "labels_style=4", "labels_color=#FFFF0000",
                         "labels_thickness=6", "labels_distance=50"} +
             kBlock},
    };
    return table;
}

// An empty type that gives the line tests their own suite name on top of the shared fixture.
class LinesSettingsTest : public ItemSettingsTest
{
};

TEST_F(LinesSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // As the ids are expanded from ZM_LINE_KINDS, a line kind added there must also be put into
    // one of the entries of lines().
    expectTableHoldsTheFamily(lines(), {ZM_LINE_KINDS(ZM_TEST_KIND_ID)});
    expectStoredDefaults(lines(), m_Dir.filePath(QStringLiteral("lines.zm_scada_prj")));
}

TEST_F(LinesSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // Ids that share one entry in the stored table, such as 100, 101 and 102, still have to build
    // different classes, so each of the seven is listed by itself.
    expectBothFactoriesBuild({
        {100, elementOf<ZMLinesSettings_VerticalLine>()},
        {101, elementOf<ZMLinesSettings_HorizontallLine>()},
        {102, elementOf<ZMLinesSettings_DiagonalLine>()},
        {103, elementOf<ZMLinesSettings_BrokenLine>()},
        {104, elementOf<ZMLinesSettings_BrokenLineWC>()},
        {105, elementOf<ZMLinesSettings_BrokenLineWL>()},
        {106, elementOf<ZMLinesSettings_CurvedLine>()},
    });
}

TEST_F(LinesSettingsTest, SheetShowsTheLineAndLabelGroupsAndEditsAreOneUndoStepEach)
{
    // Keeps only the two groups under test, so rows of "Rotation" and the other groups cannot
    // disturb the comparison. Joining them into one std::string checks keys, values and order at
    // once and prints readably on a mismatch.
    const auto lineRows = [](const ptree& sheet) {
        QStringList rows;
        for (const QString& row : sheetRows(sheet))
            if (row.startsWith(QLatin1String("Line/")) || row.startsWith(QLatin1String("Labels/")))
                rows << row;
        return rows.join(QLatin1Char(' ')).toStdString();
    };
    struct Case
    {
        int typeId;
        QStringList rows;
        const char* key;
        const char* value;
    };
    // Each expected row carries group, key and default value. The edits include the fractions 3.5
    // and 12.25, because thickness and distance are not limited to whole numbers here.
    const Case cases[] = {
        {101,
         {"Line/filling_color=#FF000000", "Line/border_style=0", "Line/border_edge=0",
          "Line/border_thickness=2"},
         "border_edge",
         "2"},
        {104,
         {"Line/filling_color=#FF000000", "Line/border_color=#FFFFFFFF", "Line/border_style=0",
          "Line/border_edge=1", "Line/thickness=2", "Line/border_thickness=2"},
         "thickness",
         "3.5"},
        {105,
         {"Line/filling_color=#FF000000", "Line/border_style=0", "Line/border_edge=0",
          "Line/border_thickness=2", "Labels/labels_style=4", "Labels/labels_color=#FFFF0000",
          "Labels/labels_thickness=6", "Labels/labels_distance=50"},
         "labels_distance",
         "12.25"},
        {106,
         {"Line/filling_color=#FF000000", "Line/border_style=0", "Line/border_edge=0",
          "Line/border_thickness=2"},
         "filling_color",
         "#FF00FF00"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
        EXPECT_EQ(lineRows(sheet), c.rows.join(QLatin1Char(' ')).toStdString());
        // The points are stored but must not appear as an editable row. The quotes belong to the
        // search text, so only a complete attribute value matches, not a longer word containing
        // it.
        EXPECT_EQ(toXml(sheet).find("\"polygon\""), std::string::npos);
        expectEditUndoable(*item, c.key, c.value);
    }
    // The titles are the sheet's own, not the registry's names.
    ZMLinesSettings_BrokenLineWC contour;
    ptree description;
    contour.GetProperties(description);
    EXPECT_EQ(sheetRow(description, "filling_color"), "Filling color:color:");
    EXPECT_EQ(sheetRow(description, "border_color"), "Border color:color:");
    EXPECT_EQ(sheetRow(description, "border_edge"), "Border edge:border_edge:");
    EXPECT_EQ(sheetRow(description, "thickness"), "Thickness:percent:");
    // The first letter of this title is the Cyrillic U+0421, which looks like a Latin C. It is
    // written as an escape because the same title typed with a Latin letter would not compare
    // equal.
    EXPECT_EQ(sheetRow(description, "border_thickness"), "\u0421ontour thickness:percent:");
    ZMLinesSettings_BrokenLineWL labelled;
    ptree labels;
    labelled.GetProperties(labels);
    // The same key is titled "Color" here and "Filling color" on the line with contour, so titles
    // cannot be shared between the classes.
    EXPECT_EQ(sheetRow(labels, "filling_color"), "Color:color:");
    EXPECT_EQ(sheetRow(labels, "labels_style"), "Labels style:labels_style:");
    // The three label fields depend on labels_style being other than zero, while labels_style
    // itself has no condition, so labels can be switched back on.
    EXPECT_EQ(sheetRow(labels, "labels_color"), "Labels color:color:disable_if_zero:labels_style");
    EXPECT_EQ(sheetRow(labels, "labels_thickness"),
              "Label size:percent:disable_if_zero:labels_style");
    EXPECT_EQ(sheetRow(labels, "labels_distance"), "Distance:uint:disable_if_zero:labels_style");
}

TEST_F(LinesSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList block = rotationRegistry() + commonRegistry();
    // A caller names only the link keys of its own class; the rotation and common ones are added
    // here.
    const auto keys = [](const std::vector<std::string>& first) {
        return joinedKeys({first, rotationKeys(), commonKeys()});
    };
    LinkEnd end(nullptr, 4300, QStringLiteral("V"));
    ItemProject project;
    // The null pointer serves only to name the settings class. Unlike the keys, the display names
    // get their common block inside this lambda, so callers pass just the names of the class
    // itself.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + block, registered, end);
    };
    const QStringList line{"Line | Color:ZMLinkColor"};
    check(static_cast<ZMLinesSettings_VerticalLine*>(nullptr), 100, line, keys({"filling_color"}));
    check(static_cast<ZMLinesSettings_HorizontallLine*>(nullptr), 101, line,
          keys({"filling_color"}));
    check(static_cast<ZMLinesSettings_DiagonalLine*>(nullptr), 102, line, keys({"filling_color"}));
    check(static_cast<ZMLinesSettings_BrokenLine*>(nullptr), 103, line, keys({"filling_color"}));
    check(static_cast<ZMLinesSettings_CurvedLine*>(nullptr), 106, line, keys({"filling_color"}));
    // The registry spells this name "Filling Color" with a capital, whereas the sheet title is
    // "Filling color". Links are looked up by the registry's spelling.
    check(static_cast<ZMLinesSettings_BrokenLineWC*>(nullptr), 104,
          {"Line | Filling Color:ZMLinkColor", "Line | Border color:ZMLinkColor"},
          keys({"filling_color", "border_color"}));
    // Both fields are called "Color"; the group before the bar is what tells them apart.
    check(static_cast<ZMLinesSettings_BrokenLineWL*>(nullptr), 105,
          {"Line | Color:ZMLinkColor", "Labels | Color:ZMLinkColor"},
          keys({"filling_color", "labels_color"}));
}

// Only the broken line with contour asks every field; a rectangle-like stop elsewhere.
TEST_F(LinesSettingsTest, TheContourLineRemovesARecordFromBothColours)
{
    // Puts the same record, with the same far id and the same name, into both fields, so that one
    // removal request matches either of them.
    const auto linkBoth = [](ZMCoreBaseElement& item, ZMLinkBase& a, ZMLinkBase& b) {
        for (ZMLinkBase* field : {&a, &b})
            field->AddLink(item.GetID(), 4401, ZMLinkType::property, tdIN, dtDINT, false,
                           QStringLiteral("s"), QString(), QString(), false);
    };
    // Both commands must clear both fields. The item is made anew in each pass, since the first
    // removal leaves nothing to remove.
    for (ZMLinkRemoveCmd command : {ZMLinkRemoveCmd::any, ZMLinkRemoveCmd::property}) {
        ZMScreenSettingsGraphicsItemElement<ZMLinesSettings_BrokenLineWC> contour(
            nullptr, ZMElementType::Screen_Graphics_Item, 4400, QStringLiteral("C"), 104, QString(),
            std::any());
        // Taken by reference, so the checks below see the fields that RemoveLink changes.
        auto& s = contour.GetSettings();
        linkBoth(contour, s.m_FillingColor, s.m_BorderColor);
        EXPECT_TRUE(contour.RemoveLink(4401, QStringLiteral("s"), command));
        EXPECT_FALSE(s.m_FillingColor.IsLinks());
        EXPECT_FALSE(s.m_BorderColor.IsLinks());
    }
    ZMScreenSettingsGraphicsItemElement<ZMLinesSettings_BrokenLineWL> labelled(
        nullptr, ZMElementType::Screen_Graphics_Item, 4402, QStringLiteral("L"), 105, QString(),
        std::any());
    auto& s = labelled.GetSettings();
    // The counterexample: the filling colour is asked first and gives up its record, then the
    // search ends and the labels colour keeps its own. RemoveLink returns true in both classes, so
    // only the state of the second field shows the difference.
    linkBoth(labelled, s.m_FillingColor, s.m_LabelsColor);
    EXPECT_TRUE(labelled.RemoveLink(4401, QStringLiteral("s"), ZMLinkRemoveCmd::any));
    EXPECT_FALSE(s.m_FillingColor.IsLinks());
    EXPECT_TRUE(s.m_LabelsColor.IsLinks());
}

// Link fields have no text form: reading or writing one as text through the registry is refused
// and changes nothing.
TEST_F(LinesSettingsTest, RegistryRefusesTextFormsOfLinkFields)
{
    ZMLinesSettings_DiagonalLine line;
    // Gives the line a link to lose, so the comparison at the end covers a filled link field and
    // not only empty ones.
    line.m_Transparency.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false,
                                QStringLiteral("t"), QString(), QString(), false);
    ptree before;
    line.Save(before, "save guid");
    // Goes through everything registered for the class, which means that each attribute of the
    // diagonal line is expected to be a link field. Registering one with a text form would make
    // this test fail.
    for (const attributes::Attr& attr :
         attributes::GetAttributesArr<ZMLinesSettings_DiagonalLine>()) {
        auto* field = attributes::detail::findField<ZMLinesSettings_DiagonalLine>(attr.name);
        ASSERT_NE(field, nullptr);
        // Starts as true so that the false checked after the call must have been written by the
        // call itself, before it threw.
        bool ok = true;
        try {
            // The failure line after the call is reached only if nothing was thrown. An exception
            // not derived from std::logic_error is not caught here and fails the test as well.
            field->get(&line, &ok, 10);
            ADD_FAILURE() << "read as text";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "FieldHolder : get: convert error");
        }
        EXPECT_FALSE(ok);
        // Reset because the refused read has just left it false, which would hide a write that
        // does not touch it.
        ok = true;
        try {
            field->set(&line, QStringLiteral("1"), &ok, 0);
            ADD_FAILURE() << "written as text";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "FieldHolder : set: convert error");
        }
        EXPECT_FALSE(ok);
    }
    ptree after;
    line.Save(after, "save guid");
    // Equal text before and after shows that none of the refused calls changed a stored value or
    // the link added above. Both saves use the same guid argument, so it cannot cause a
    // difference.
    EXPECT_EQ(toXml(after), toXml(before));
}

TEST_F(LinesSettingsTest, PointsLoadAppendAndStraightLinesPassThemOver)
{
    // Holds two points, as the checks below confirm, the second being (100, 50). It is kept as
    // bytes and encoded at run time, so the same text can be given to both the curve and the
    // straight line.
    QByteArray record = QByteArray::fromHex("00000002"
                                            "00000000000000000000000000000000"
                                            "40590000000000004049000000000000");
    const std::string text = record.toBase64().toStdString();
    ZMLinesSettings_CurvedLine curve;
    // A space and a line break are put after the seventh character, inside the encoded text, and
    // must be skipped on reading. For the numbers, " 3 " is read as 3, but "0x3" is not taken as
    // hexadecimal and border_edge keeps its default 0.
    curve.Load(propertiesNode({{"polygon", text.substr(0, 7) + " \n" + text.substr(7)},
                               {"border_style", " 3 "},
                               {"border_edge", "0x3"}}),
               std::string());
    // An assertion that ends the test, because the next line reads index 1 and would be out of
    // range with fewer points.
    ASSERT_EQ(curve.GetPolygon().size(), 2);
    EXPECT_EQ(curve.GetPolygon()[1], QPointF(100, 50));
    EXPECT_EQ(curve.GetBorderStyle(), 3);
    EXPECT_EQ(curve.GetBorderEdge(), 0);
    // Setting the points already held reports no change.
    EXPECT_FALSE(curve.SetPolygon(curve.GetPolygon()));
    // Resetting to defaults leaves the points alone, so the count is still 2 afterwards.
    curve.ToDefault();
    EXPECT_EQ(curve.GetPolygon().size(), 2);

    ZMLinesSettings_VerticalLine straight;
    // A straight line has no field for points, so the key is passed over without an error and does
    // not come back on saving; "<missing>" is what valueOf gives for an absent key.
    straight.Load(propertiesNode({{"polygon", text}}), std::string());
    ptree node;
    straight.Save(node, std::string());
    EXPECT_EQ(valueOf(properties(node), "polygon"), "<missing>");
}

} // namespace
