// The gauges' settings: each class's stored form against the project file the real project core
// writes, the sheet's groups in their own order with edits, undo and redo, links by display
// name, and the reading rules of damaged or unusual stored values.

#include "screens/graphics_items_settings/zm_instrumentation_settings.h"

#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;

// Every gauge's expected list ends with these twelve rows, so a key added to the common block is
// added here once, in its stored position. The first eight are the rotation rows, the same number
// as in the "Rotation:8" group of the sheet test.
const QStringList kBlock{"rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
                         "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
                         "rotation_start=false", "rotation_angle=1",  "transparency=0",
                         "visibility=true",      "tooltip=",          "layer=0"};

// The family comes from the running application, so the expected text follows the default font of
// the machine: font(14) gives that family followed by ",14". For this reason the lists that use it
// are built inside functions called from tests. A namespace constant would be filled before main,
// when no application exists yet.
QString font(int points)
{
    return QApplication::font().family() + QLatin1Char(',') + QString::number(points);
}

QStringList background()
{
    return {"is_fon=true", "fon_color=#FFA0A0A4", "border_thickness=1", "border_style=0",
            "border_color=#FF000000"};
}

// Only the flag depends on the argument. The text, font and colour are expected in the file even
// for a hidden heading, as the ring scale has by default.
QStringList heading(bool shown)
{
    return {shown ? "is_heading=true" : "is_heading=false", "heading=Heading",
            "heading_font=" + font(18), "heading_color=#FF000000"};
}

// Gives seven rows for each of three levels, 21 in all, level by level. Level 1 reads index 0 of
// each array and yields splitting1=5, dash_size1=20 and a 10 point font.
QStringList ticks()
{
    QStringList rows;
    const int splitting[] = {5, 1, 4};
    const int dash[] = {20, 15, 8};
    const int points[] = {10, 8, 7};
    for (int level = 1; level <= 3; ++level) {
        const QString n = QString::number(level);
        // Level 3 differs from the others in having its text switched off, yet its font and colour
        // rows are still expected.
        rows << "splitting" + n + "=" + QString::number(splitting[level - 1])
             << "dash_size" + n + "=" + QString::number(dash[level - 1])
             << "dash_color" + n + "=#FF000000"
             << "text" + n + (level < 3 ? "=true" : "=false") << "digits_after_decimal" + n + "=0"
             << "text_font" + n + "=" + font(points[level - 1]) << "text_color" + n + "=#FFFFFFFF";
    }
    return rows;
}

// Seven zones give 20 rows, not 21, because the last zone stores no size.
QStringList zones()
{
    const char* const colours[] = {"#FF0000FF", "#FFFF0000", "#FFFFFF00", "#FFFFFFFF",
                                   "#FFFFFF00", "#FFFF0000", "#FF0000FF"};
    const int sizes[] = {5, 10, 20, 80, 90, 95};
    QStringList rows;
    for (int zone = 1; zone <= 7; ++zone) {
        const QString n = QString::number(zone);
        rows << "zone" + n + "=true";
        // The sizes array has six entries, so this condition also keeps zone 7 from reading past
        // its end. Zone 6 takes index 5, which is 95.
        if (zone < 7)
            rows << "zone" + n + "_size=" + QString::number(sizes[zone - 1]);
        rows << "zone" + n + "_color=" + colours[zone - 1];
    }
    return rows;
}

// Joins the parts in stored order, with the class's own scale rows after the range and its marker
// rows between ticks and zones. This is not the sheet's order: current_value is stored after the
// zones but shown third in "Progress bar". The analog gauge comes to 76 rows and the linear one to
// 75, as it has no scale_angle.
QStringList dial(const QStringList& scale, const QStringList& marker)
{
    return background() + QStringList{"min_value=0", "max_value=100"} + scale + heading(true) +
           ticks() + marker + zones() +
           QStringList{"current_value=30", "digits_after_decimal=2", "text_font=" + font(14),
                       "text_color=#FF000000"} +
           kBlock;
}

// Each entry holds a label for messages, the type ids and the full list of expected rows. The ring
// scale is written out instead of going through dial(), since it has no ticks, zones or marker,
// places current_value right after max_value and defaults to 0 decimal digits where the dials have
// 2.
std::vector<StoredDefaults> gauges()
{
    // The tail of the scale rows common to both dials. Each dial puts its own thickness before it,
    // and the analog gauge also its angle.
    const QStringList scale{"scale_color=#FFFFFFFF", "scale_border_thickness=1",
                            "scale_border_color=#FF000000", "is_3d=false"};
    return {
        {"ring scale",
         {1000},
         background() +
             QStringList{"min_value=0", "max_value=100", "current_value=30",
                         "scale_color=#FF00FF00", "scale_fon_color=#FFC0C0C0", "scale_thickness=20",
                         "scale_edge=0"} +
             heading(false) +
             QStringList{"digits_after_decimal=0", "text_font=" + font(14),
                         "text_color=#FF000000"} +
             kBlock},
        {"analog gauge",
         {1001},
         dial(QStringList{"scale_thickness=20", "scale_angle=270"} + scale,
              {"needle_color=#FF00FF00", "needle_center_color=#FF00FF00"})},
        {"linear gauge",
         {1002},
         dial(QStringList{"scale_thickness=30"} + scale,
              {"slider_size=30", "slider_color=#FF00FF00"})},
    };
}

// Adds nothing to the shared fixture, which supplies m_Dir. The separate type gives these tests a
// suite name of their own.
class InstrumentationSettingsTest : public ItemSettingsTest
{
};

TEST_F(InstrumentationSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The second list is expanded from the ZM_GAUGE_KINDS macro and not typed here, so the table
    // is held against the kinds the program declares. A new gauge kind therefore needs an entry in
    // gauges() too.
    expectTableHoldsTheFamily(gauges(), {ZM_GAUGE_KINDS(ZM_TEST_KIND_ID)});
    const QString file = m_Dir.filePath(QStringLiteral("gauges.zm_scada_prj"));
    const std::vector<StoredDefaults> table = gauges();
    expectStoredDefaults(table, file);
}

TEST_F(InstrumentationSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // The stored table ties an id to rows, not to a C++ type, so the pairing of id and settings
    // class is spelled out here.
    expectBothFactoriesBuild({
        {1000, elementOf<ZMInstrumentationSettings_RingScale>()},
        {1001, elementOf<ZMInstrumentationSettings_AnalogGauge>()},
        {1002, elementOf<ZMInstrumentationSettings_LinearAnalogGauge>()},
    });
}

// The groups in sheet order with their row counts.
QStringList groupsOf(const ptree& sheet)
{
    QStringList groups;
    // Looks at direct children only, so their order is the order in the tree, and children with
    // other names are passed over. A group titled "Heading" with four properties becomes
    // "Heading:4"; one without a title would start with the colon.
    for (const auto& child : sheet)
        if (child.first == "group")
            groups << QString::fromStdString(child.second.get("<xmlattr>.title", "")) + ':' +
                          QString::number(child.second.count("property"));
    return groups;
}

TEST_F(InstrumentationSettingsTest, SheetShowsTheGroupsInTheirOrderAndEditsAreOneUndoStepEach)
{
    // Shared by both dials. The linear gauge takes mid(2) of it, dropping the first two groups,
    // because its "Progress bar" has 8 rows instead of 9.
    const QStringList dialGroups{"Background:5",  "Progress bar:9", "Heading:4",    "Text:3",
                                 "Splitting 1:7", "Splitting 2:7",  "Splitting 3:7"};
    // "Zone 7" has two rows where the others have three, matching the missing zone7_size in the
    // stored form.
    const QStringList zoneGroups{"Zone 1:3", "Zone 2:3", "Zone 3:3", "Zone 4:3",
                                 "Zone 5:3", "Zone 6:3", "Zone 7:2", "Rotation:8"};
    struct Case
    {
        int typeId;
        QStringList groups;
        QStringList progressBar;
        const char* key;
        const char* value;
    };
    // The edits cover different kinds of value: a number, a colour with its own alpha and a
    // Cyrillic text.
    const Case cases[] = {
        {1000,
         {"Background:5", "Progress bar:7", "Heading:4", "Text:3", "Rotation:8"},
         {"min_value", "max_value", "current_value", "scale_color", "scale_fon_color",
          "scale_thickness", "scale_edge"},
         "scale_edge",
         "1"},
        {1001,
         dialGroups + QStringList{"Needle:2"} + zoneGroups,
         {"min_value", "max_value", "current_value", "scale_thickness", "scale_angle",
          "scale_color", "scale_border_thickness", "scale_border_color", "is_3d"},
         "zone7_color",
         "#80112233"},
        {1002,
         QStringList{"Background:5", "Progress bar:8"} + dialGroups.mid(2) +
             QStringList{"Slider:2"} + zoneGroups,
         {"min_value", "max_value", "current_value", "scale_thickness", "scale_color",
          "scale_border_thickness", "scale_border_color", "is_3d"},
         "heading",
         "\u0414\u0430\u0432\u043b\u0435\u043d\u0438\u0435"},
    };
    ItemProject project;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        ZMScreenBaseGraphicsItemElement* item = project.Add(c.typeId);
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
        // Compares only the tail of the sheet, so groups that come before the class's own do not
        // matter. For the ring scale the last five groups are checked, and an extra group after
        // "Rotation" would fail the test.
        EXPECT_EQ(groupsOf(sheet).mid(groupsOf(sheet).size() - c.groups.size()), c.groups);
        QStringList progress;
        // The prefix "Progress bar/" is 13 characters long, so mid(13) leaves "scale_edge=0" and
        // section keeps the part before the first equals sign, "scale_edge". Values are left out
        // here; this checks which keys the group shows and in what order.
        for (const QString& row : sheetRows(sheet))
            if (row.startsWith(QLatin1String("Progress bar/")))
                progress << row.mid(13).section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(progress, c.progressBar);
        expectEditUndoable(*item, c.key, c.value);
    }
    // A settings object is enough for reading titles; no project or item is needed. Each row reads
    // as title, editor type and the condition that disables it, with nothing after the last colon
    // when there is no condition.
    ZMInstrumentationSettings_RingScale ring;
    ptree ringSheet;
    ring.GetProperties(ringSheet);
    EXPECT_EQ(sheetRow(ringSheet, "scale_color"), "Color:color:");
    EXPECT_EQ(sheetRow(ringSheet, "scale_thickness"), "Scale thickness:uint:");
    EXPECT_EQ(sheetRow(ringSheet, "fon_color"), "Background color:color:disable_if_false:is_fon");
    EXPECT_EQ(sheetRow(ringSheet, "heading"), "Heading text:text:disable_if_false:is_heading");
    EXPECT_EQ(sheetRow(ringSheet, "digits_after_decimal"), "Digits after decimal:uint:");
    EXPECT_EQ(sheetRow(ringSheet, "text_color"), "Color:color:");
    // The numbered fields depend on the field of their own level or zone, as dash_size2 does on
    // splitting2 and zone6_size on zone6. The key text_color is titled "Text color" here but
    // "Color" on the ring scale.
    ZMInstrumentationSettings_AnalogGauge dial;
    ptree dialSheet;
    dial.GetProperties(dialSheet);
    EXPECT_EQ(sheetRow(dialSheet, "scale_angle"), "Scale angle:angle_360:");
    EXPECT_EQ(sheetRow(dialSheet, "dash_size2"), "Dash size:percent:disable_if_zero:splitting2");
    EXPECT_EQ(sheetRow(dialSheet, "text_color3"), "Text color:color:disable_if_zero:splitting3");
    EXPECT_EQ(sheetRow(dialSheet, "zone6_size"), "Zone size:percent:disable_if_false:zone6");
    EXPECT_EQ(sheetRow(dialSheet, "needle_center_color"), "Center color:color:");
    EXPECT_EQ(sheetRow(dialSheet, "text_color"), "Text color:color:");
    EXPECT_EQ(sheetRow(dialSheet, "current_value"), "Current value:real:");
}

TEST_F(InstrumentationSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList range{"Progress bar | Minimum value:ZMLinkDouble",
                            "Progress bar | Maximum value:ZMLinkDouble",
                            "Progress bar | Current value:ZMLinkDouble"};
    const QStringList block = rotationRegistry() + commonRegistry();
    // Keys stand in the same order as the display names in range and block, so the two lists must
    // be changed together.
    std::vector<std::string> keys{"min_value",      "max_value",      "current_value",
                                  "rotation_start", "rotation_angle", "transparency",
                                  "visibility",     "tooltip"};
    // One far end serves all three classes. Being declared before the project, it is destroyed
    // after it.
    LinkEnd end(nullptr, 4600, QStringLiteral("V"));
    ItemProject project;
    // The tag pointer is null and never read. It only carries the settings class into the lambda,
    // where decltype recovers it for the explicit template argument.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& registered) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names, registered, end);
    };
    check(static_cast<ZMInstrumentationSettings_AnalogGauge*>(nullptr), 1001, range + block, keys);
    check(static_cast<ZMInstrumentationSettings_LinearAnalogGauge*>(nullptr), 1002, range + block,
          keys);
    std::vector<std::string> ringKeys = keys;
    // Index 3 is right after current_value, the place that the "Progress bar | Color" name takes
    // between range and block below.
    ringKeys.insert(ringKeys.begin() + 3, "scale_color");
    check(static_cast<ZMInstrumentationSettings_RingScale*>(nullptr), 1000,
          range + QStringList{"Progress bar | Color:ZMLinkColor"} + block, ringKeys);
}

TEST_F(InstrumentationSettingsTest, StoredValuesAreReadByTheirTypesRules)
{
    ZMInstrumentationSettings_AnalogGauge dial;
    // Feeds one node with both well-formed and odd values. The key without a value, the repeated
    // layer and the unknown key must not stop the others from being read.
    dial.Load(propertiesNode({{"border_thickness", "3.5"},
                              {"splitting1", " 7 "},
                              {"zone4_size", "12px"},
                              {"text3", "1"},
                              {"is_fon", "yes"},
                              {"fon_color", "#80FF0000"},
                              {"needle_center_color", "no colour"},
                              {"needle_color", std::nullopt},
                              {"heading", "\u0414\u0430\u0432\u043b\u0435\u043d\u0438\u0435"},
                              {"layer", "2"},
                              {"layer", "5"},
                              {"unknown", "1"}}),
              std::string());
    // A fraction is not accepted for a whole number, so the default 1 stays. Spaces around a
    // number are allowed, so " 7 " replaces the default 5, while "12px" is refused as a whole and
    // leaves zone 4 at 80.
    EXPECT_EQ(dial.GetBorderThickness(), 1);
    EXPECT_EQ(dial.GetSplitting1(), 7);
    EXPECT_EQ(dial.GetZone4Size(), 80);
    // "1" counts as true, which shows because text3 is false by default.
    EXPECT_TRUE(dial.GetText3());
    EXPECT_TRUE(dial.GetIsFon());
    // Alpha comes first in the stored text: the leading 80 is hexadecimal for 128.
    EXPECT_EQ(dial.GetFonColor(), QColor(255, 0, 0, 128));
    // Unreadable colour text does not fall back to the default green but leaves an invalid colour.
    // The needle colour, given without a value, does keep its default.
    EXPECT_FALSE(dial.GetNeedleCenterColor().isValid());
    EXPECT_EQ(dial.GetNeedleColor(), QColor(Qt::green));
    EXPECT_EQ(dial.GetHeading(),
              QString::fromUtf8("\u0414\u0430\u0432\u043b\u0435\u043d\u0438\u0435"));
    // With a repeated key the last value wins, 5 over 2.
    EXPECT_EQ(dial.Layer(), 5);
    // Set after loading so that the save below shows both a loaded value and one set from code;
    // 42.5 is written without padding zeros.
    dial.SetCurrentValue(42.5);
    ptree node;
    dial.Save(node, std::string());
    const Properties stored = properties(node);
    EXPECT_EQ(valueOf(stored, "fon_color"), "#80FF0000");
    EXPECT_EQ(valueOf(stored, "current_value"), "42.5");
    // An invalid colour is written as opaque black.
    EXPECT_EQ(valueOf(stored, "needle_center_color"), "#FF000000");
}

} // namespace
