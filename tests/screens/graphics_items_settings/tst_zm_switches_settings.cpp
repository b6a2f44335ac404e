// The settings of the switches, check boxes, radio buttons, progress bar and sliders: each class's
// stored form against the project file the real project core writes, the property sheet's groups,
// rows and enabling conditions, edits with undo and redo, links by display name through each
// class's own registry, and how each class reads its own keys.

#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_switches_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;

// Twelve rows in the order they are stored: eight of rotation, then transparency, visibility,
// tooltip and layer. Each kind in controls() ends with them, so a change to one default here
// changes the expectation for all six kinds. No row depends on a font, so the list can be built
// before the application exists.
const QStringList kRotationAndCommon{
    "rotation_type=0",      "rotation_center=0", "direction_of_rotation=0",
    "initial_angle=0",      "rotation_speed=10", "rotation_step=3",
    "rotation_start=false", "rotation_angle=1",  "transparency=0",
    "visibility=true",      "tooltip=",          "layer=0"};

// The eight indicator rows shared by the progress bar and both sliders. Only the font comes in
// from outside, because it depends on the running application.
QStringList indicator(const QString& font)
{
    return {"value_type=0",        "min_value=0",    "max_value=100",        "current_value=50",
            "clipping_percent=50", "show_text=true", "text_color=#FF000000", "text_font=" + font};
}

// Built after the application exists: the fonts follow the application font.
std::vector<StoredDefaults> controls()
{
    // The check box and radio button captions default to 16 points, the value text of the progress
    // family to 10. The stored form is the family, a comma and the size, as in "Sans,16".
    const QString caption = QApplication::font().family() + QStringLiteral(",16");
    const QString value = QApplication::font().family() + QStringLiteral(",10");
    // Stored order of the state rows for the check box and the radio button. The switch stores
    // up_group before switch_on_at_start, so it spells its four rows out below instead of taking
    // this list.
    const QStringList state{"switch_on_at_start=false", "up_group=0", "down=false",
                            "disable=false"};
    // Rows stand in stored order, and the order is part of the expectation. The position of each
    // kind matters too, since the size checks in the first test index this table from 0 to 4.
    return {
        {"switch",
         {2901},
         QStringList{"layout=0", "circle=#FFA0A0A4", "border_color=#FFFFFFFF", "bg_color=#FFFF0000",
                     "bg_color_on=#FF00FF00", "up_group=0", "switch_on_at_start=false",
                     "down=false", "disable=false", "thickness=2"} +
             kRotationAndCommon},
        {"check box",
         {2903},
         QStringList{"layout=0", "type=0", "check_size=50", "text=CheckBox", "alignement=0",
                     "text_color=#FF000000", "text_font=" + caption, "border_color=#FFFFFFFF",
                     "bg_color=#FFFF0000", "bg_color_on=#FF00FF00"} +
             state + kRotationAndCommon},
        {"radio button",
         {2904},
         QStringList{"text=RadioButton", "check_size=50", "alignment=0", "text_color=#FF000000",
                     "text_font=" + caption, "border_color=#FFFFFFFF", "bg_color_on=#FF00FF00"} +
             state + kRotationAndCommon},
        {"progress bar",
         {2905},
         QStringList{"border_color=#FF000000", "border_thickness=1", "border_style=0", "radius=25",
                     "filling_color=#FFFF0000", "filling_style=0", "fill_gradient=1",
                     "light_source_color=#FFFFFFFF", "light_position=50"} +
             indicator(value) + kRotationAndCommon},
        {"slider",
         {2906},
         QStringList{"border_color=#FF000000", "border_thickness=1", "border_style=0", "radius=25",
                     "filling_color=#FFFF0000", "filling_style=0", "left_color=#FF00FF00",
                     "right_color=#FFC0C0C0", "fill_gradient=1", "light_source_color=#FFFFFFFF",
                     "light_position=50"} +
             indicator(value) + kRotationAndCommon},
        {"round slider",
         {2907},
         QStringList{"border_color=#FF808080", "border_thickness=5", "border_style=0", "radius=25",
                     "filling_color=#FFC0C0C0", "filling_style=0", "left_color=#FFC0C0C0",
                     "right_color=#FFC0C0C0", "fill_gradient=3", "light_source_color=#FFFFFFFF",
                     "light_position=50"} +
             indicator(value) + kRotationAndCommon},
    };
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own for reports and
// filters.
class SwitchesSettingsTest : public ItemSettingsTest
{
};

TEST_F(SwitchesSettingsTest, EveryIdStoresItsClassKeysInOrderWithTheirDefaults)
{
    // The ids come from the kind lists themselves, so a kind added there without an entry in
    // controls() is noticed. No comma stands between the two macro calls: their expansions have to
    // supply the separators.
    expectTableHoldsTheFamily(
        controls(), {ZM_SWITCH_KINDS(ZM_TEST_KIND_ID) ZM_PROGRESS_KINDS(ZM_TEST_KIND_ID)});
    const std::vector<StoredDefaults> table = controls();
    // These sizes guard the expectation table rather than the stored output, so a row lost from a
    // shared list shows at once. The switch has 10 rows of its own and the 12 shared ones, which
    // makes 22.
    EXPECT_EQ(table[0].rows.size(), 22);
    EXPECT_EQ(table[1].rows.size(), 26);
    // Seven caption and colour rows, four state rows and the twelve shared ones. The radio button
    // has neither layout, type nor bg_color, hence three fewer than the check box.
    EXPECT_EQ(table[2].rows.size(), 23);
    EXPECT_EQ(table[3].rows.size(), 29);
    // The slider has the progress bar's 29 rows and adds left_color and right_color.
    EXPECT_EQ(table[4].rows.size(), 31);
    expectStoredDefaults(table, m_Dir.filePath(QStringLiteral("switches.zm_scada_prj")));
}

TEST_F(SwitchesSettingsTest, EachIdBuildsTheElementOfItsSettingsClassThroughBothFactories)
{
    // Pairs each type id with the element type made from its settings class. Stored projects carry
    // the id, so an id tied to another class would read the element's rows with the wrong set of
    // keys.
    expectBothFactoriesBuild({
        {2901, elementOf<ZMSwitchesSettings_Switch1>()},
        {2903, elementOf<ZMSwitchesSettings_CheckBox>()},
        {2904, elementOf<ZMSwitchesSettings_RadioButton>()},
        {2905, elementOf<ZMProgressBarSettings>()},
        {2906, elementOf<ZMProgressBarSettings_Slider>()},
        {2907, elementOf<ZMProgressBarSettings_RoundSlider>()},
    });
}

TEST_F(SwitchesSettingsTest, SheetGroupsRowsAndConditionsOfEachKind)
{
    // In this notation "Title(n)" is a group with n rows, "/key" is a row at the root of the
    // sheet, and "events" stands last without a slash. The order of the entries is checked as
    // well.
    const QStringList common{"/transparency", "/visibility", "/tooltip", "/layer", "events"};
    EXPECT_EQ(sheetLayout<ZMSwitchesSettings_Switch1>(),
              QStringList({"Switch(5)", "Rotation(8)", "/up_group", "/switch_on_at_start", "/down",
                           "/disable"}) +
                  common);
    // The check box and radio button show the start row before the group number, the reverse of
    // the switch above. In both cases the sheet follows the stored order.
    const QStringList state{"/switch_on_at_start", "/up_group", "/down", "/disable"};
    EXPECT_EQ(sheetLayout<ZMSwitchesSettings_CheckBox>(),
              QStringList({"CheckBox(9)", "Rotation(8)"}) + state + common);
    EXPECT_EQ(sheetLayout<ZMSwitchesSettings_RadioButton>(),
              QStringList({"RadioButton(7)", "Rotation(8)"}) + state + common);
    const QStringList bar{"Border(4)", "Filling(2)", "Fill Gradient(3)", "Indicator(8)",
                          "Rotation(8)"};
    EXPECT_EQ(sheetLayout<ZMProgressBarSettings>(), bar + common);
    // The sliders differ from the progress bar in two places: Filling grows from two rows to four
    // with the left and right colours, and the indicator group is titled "Slider".
    const QStringList slider{"Border(4)", "Filling(4)", "Fill Gradient(3)", "Slider(8)",
                             "Rotation(8)"};
    EXPECT_EQ(sheetLayout<ZMProgressBarSettings_Slider>(), slider + common);
    EXPECT_EQ(sheetLayout<ZMProgressBarSettings_RoundSlider>(), slider + common);

    // The sheets are kept in named variables because the Row entries below hold references to
    // them, not copies. They must live as long as the table is in use.
    const ptree sw = described<ZMSwitchesSettings_Switch1>();
    const ptree box = described<ZMSwitchesSettings_CheckBox>();
    const ptree radio = described<ZMSwitchesSettings_RadioButton>();
    const ptree pb = described<ZMProgressBarSettings>();
    const ptree slider2 = described<ZMProgressBarSettings_Slider>();
    const ptree round = described<ZMProgressBarSettings_RoundSlider>();
    EXPECT_EQ(groupKeys(sw, "Switch"),
              QStringList({"circle", "border_color", "bg_color", "bg_color_on", "thickness"}));
    // The sheet puts check_size before type, while the stored form has type first, so the two
    // orders have to be maintained separately. The misspelt "alignement" is the real key and must
    // stay as it is.
    EXPECT_EQ(groupKeys(box, "CheckBox"),
              QStringList({"check_size", "type", "text", "alignement", "text_color", "text_font",
                           "border_color", "bg_color", "bg_color_on"}));
    // Here too the sheet departs from the stored order: check_size comes before text, though the
    // file stores text first.
    EXPECT_EQ(groupKeys(radio, "RadioButton"),
              QStringList({"check_size", "text", "alignment", "text_color", "text_font",
                           "border_color", "bg_color_on"}));
    EXPECT_EQ(groupKeys(slider2, "Filling"),
              QStringList({"filling_color", "filling_style", "left_color", "right_color"}));

    struct Row
    {
        const ptree& sheet;
        const char* key;
        const char* shown;
    };
    // In the progress bar, value_type picks which inputs are open: at 0 the minimum and current
    // values can be edited and the percent is disabled, at any other value it is the reverse. The
    // slider's minimum is expected without a condition, unlike the progress bar's and round
    // slider's, so one common row for all three would fail here.
    const Row rows[] = {
        {sw, "circle", "Color:color:"},
        {sw, "bg_color", "Color OFF:color:"},
        {sw, "thickness", "Border Thickness:table_border_rad:"},
        {sw, "down", "Switch on:bool:"},
        {sw, "disable", "Switch prohibited:bool:"},
        {sw, "up_group", "Group:uint:"},
        {sw, "switch_on_at_start", "Switched on at Start:bool:"},
        {sw, "layout", "<none>"},
        {box, "type", "Indicator Type:cb_type:"},
        {box, "bg_color", "Color OFF:color:disable_if_not_zero:type"},
        {box, "alignement", "Alignment:horz_alignment:"},
        {box, "down", "CheckBox on:bool:"},
        {box, "layout", "<none>"},
        {radio, "check_size", "Size:percent:"},
        {radio, "text", "Text:text:"},
        {radio, "text_font", "Font:font:"},
        {radio, "disable", "RadioButton prohibited:bool:"},
        {radio, "rotation_angle", "Rotation Angle:rotation_angle:disable_if_zero:rotation_type"},
        {pb, "border_color", "Color:color:"},
        {pb, "border_thickness", "Thickness:table_border_rad:"},
        {pb, "radius", "Radius:progressbar_rad:"},
        {pb, "fill_gradient", "Style:gradient_style:"},
        {pb, "light_source_color", "Color:color:disable_if_zero:fill_gradient"},
        {pb, "light_position", "Light Position:percent:disable_if_zero:fill_gradient"},
        {pb, "min_value", "Minimum value:int:disable_if_not_zero:value_type"},
        {pb, "current_value", "Current value:int:disable_if_not_zero:value_type"},
        {pb, "clipping_percent", "Percent:percent:disable_if_zero:value_type"},
        {pb, "text_color", "Text Color:color:disable_if_false:show_text"},
        {pb, "text_font", "Font:font:disable_if_false:show_text"},
        {pb, "left_color", "<none>"},
        {slider2, "min_value", "Minimum value:int:"},
        {slider2, "max_value", "Maximum value:int:disable_if_not_zero:value_type"},
        {slider2, "right_color", "Color:color:"},
        {round, "min_value", "Minimum value:int:disable_if_not_zero:value_type"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetRow(row.sheet, row.key), row.shown) << row.key;

    // Ten link rows in the progress family, eight in the captioned switches, seven in the switch.
    const auto links = [](const ptree& sheet) {
        // Counts linkable rows at the root and one level down inside groups. Each comparison adds
        // 0 or 1, and a child without the attribute, such as a group's own attribute node, falls
        // back to an empty string and adds nothing.
        int n = 0;
        for (const auto& child : sheet) {
            if (child.first == "property")
                n += child.second.get("<xmlattr>.linkable", "") == "true";
            if (child.first == "group")
                for (const auto& row : child.second)
                    n += row.second.get("<xmlattr>.linkable", "") == "true";
        }
        return n;
    };
    // Seven are the two rotation links, down, disable, transparency, visibility and tooltip. The
    // check box adds its text. The progress family has no down or disable but adds two frame
    // colours, the current value, the percent and the text colour, giving ten.
    EXPECT_EQ(links(sw), 7);
    EXPECT_EQ(links(box), 8);
    EXPECT_EQ(links(pb), 10);
    EXPECT_EQ(links(round), 10);

    // Doubles as the property tree writes them; alpha first in colours.
    ZMProgressBarSettings thin;
    // 1.5 is exact in binary, so its text stays "1.5" whatever precision the writer uses.
    thin.setBorderThickness(1.5);
    // Alpha 128 is 80 in hexadecimal and is written before red, green and blue, which gives
    // #80FF0000.
    thin.setLightSourceColor(QColor(255, 0, 0, 128));
    ptree sheet;
    thin.GetProperties(sheet);
    EXPECT_TRUE(sheetRows(sheet).contains("Border/border_thickness=1.5"));
    EXPECT_TRUE(sheetRows(sheet).contains("Fill Gradient/light_source_color=#80FF0000"));
}

TEST_F(SwitchesSettingsTest, SheetEditsAreOneUndoStepEachAndOnlyAtTheirOwnLevel)
{
    ItemProject project;
    // Each value differs from the stored default, for example current_value goes from 50 to 70, so
    // that the edit and its undo both have something to change. The list mixes colours, whole and
    // fractional numbers, flags, fonts and a non-Latin text to take different value types through
    // the same path.
    expectEditsUndoable(project, {
                                     {2901, "circle", "#80FF0000"},
                                     {2901, "thickness", "4"},
                                     {2901, "up_group", "3"},
                                     {2901, "down", "true"},
                                     {2903, "type", "1"},
                                     {2903, "alignement", "2"},
                                     {2903, "text", "Насос"},
                                     {2904, "alignment", "1"},
                                     {2904, "text_font", "Serif,12,Bold"},
                                     {2904, "switch_on_at_start", "true"},
                                     {2905, "border_thickness", "2.5"},
                                     {2905, "current_value", "70"},
                                     {2905, "text_color", "#FF00FF00"},
                                     {2906, "left_color", "#FF0000FF"},
                                     {2906, "max_value", "250"},
                                     {2907, "clipping_percent", "10"},
                                     {2907, "value_type", "1"},
                                     {2907, "layer", "2"},
                                 });

    // A group row at the root and a root row inside a group are passed over; so are another
    // class's rows and the element's own location rows.
    ptree tree;
    ptree& group = tree.add_child("group", ptree());
    // No class has a group of this title, yet the thickness below is still taken from it. What
    // counts is whether a row sits in a group or at the root, not the name of the group.
    group.put("<xmlattr>.title", "Anything");
    addSheetRow(group, "layer", "4");
    addSheetRow(group, "thickness", "6");
    addSheetRow(group, "left_color", "#FF0000FF");
    addSheetRow(group, "width", "10");
    // circle belongs to a group, so at the root it must be ignored and the default gray stays.
    // up_group belongs at the root and is taken.
    addSheetRow(tree, "circle", "#FF0000FF");
    addSheetRow(tree, "up_group", "2");
    ZMSwitchesSettings_Switch1 sw;
    sw.UpdateProperties(tree);
    EXPECT_EQ(sw.Layer(), 0);
    EXPECT_EQ(sw.BorderThickness(), 6);
    EXPECT_EQ(sw.CircleColor(), QColor(Qt::gray));
    EXPECT_EQ(sw.GetUpGroup(), 2);
    ZMProgressBarSettings bar;
    bar.UpdateProperties(tree);
    ZMProgressBarSettings_Slider slider;
    // The same tree is read by another class: left_color, which the switch passed over, is a
    // slider key at its proper level and takes effect.
    slider.UpdateProperties(tree);
    EXPECT_EQ(slider.FillingColorLeft(), QColor(Qt::blue));

    // The unchanged description read back changes nothing.
    ZMProgressBarSettings_RoundSlider round;
    // Picks values that could be lost on the way through text: a negative number, a colour with
    // alpha 4, and an empty font that must not be replaced by the default one.
    round.setMinValue(-5);
    round.setFillingColorRight(QColor(1, 2, 3, 4));
    round.SetTextFont(QString());
    // Copied after the changes, so both objects start equal and any difference found at the end
    // was made by writing the sheet and reading it back.
    ZMProgressBarSettings_RoundSlider copy = round;
    ptree sheet;
    round.GetProperties(sheet);
    copy.UpdateProperties(sheet);
    EXPECT_TRUE(ZMProgressBarSettings_RoundSlider::Fields().Differences(round, copy).empty());
}

TEST_F(SwitchesSettingsTest, LinksByDisplayNameThroughEachClasssOwnRegistry)
{
    const QStringList rotation = rotationRegistry();
    const QStringList common = commonRegistry();
    // Declared before the project and so destroyed after it, which keeps the far end of the links
    // alive for as long as the project exists.
    LinkEnd end(nullptr, 4600, QStringLiteral("V"));
    ItemProject project;
    // The pointer argument only carries the settings type into the generic lambda. It is null at
    // each call and must never be dereferenced.
    const auto check = [&](auto* tag, int typeId, const QStringList& names,
                           const std::vector<std::string>& keys) {
        using S = std::remove_pointer_t<decltype(tag)>;
        expectRegistryLinks<S>(project, typeId, names + common, joinedKeys({keys, commonKeys()}),
                               end);
    };
    // Keys stand in the same order as the display names passed with them: rotation first, then the
    // state. Keep both lists in step when a link field is added.
    const std::vector<std::string> stateKeys{"rotation_start", "rotation_angle", "down", "disable"};
    check(static_cast<ZMSwitchesSettings_Switch1*>(nullptr), 2901,
          rotation + QStringList{"Switch on:ZMLinkBool", "Switch prohibited:ZMLinkBool"},
          stateKeys);
    std::vector<std::string> captioned{"text"};
    captioned.insert(captioned.end(), stateKeys.begin(), stateKeys.end());
    // A link inside a group is named by group and row, as in "CheckBox | Text", while down and
    // disable sit at the root and have bare names. The class prefix differs per kind, so the names
    // cannot be shared.
    check(static_cast<ZMSwitchesSettings_CheckBox*>(nullptr), 2903,
          QStringList{"CheckBox | Text:ZMLinkString"} + rotation +
              QStringList{"CheckBox on:ZMLinkBool", "CheckBox prohibited:ZMLinkBool"},
          captioned);
    check(static_cast<ZMSwitchesSettings_RadioButton*>(nullptr), 2904,
          QStringList{"RadioButton | Text:ZMLinkString"} + rotation +
              QStringList{"RadioButton on:ZMLinkBool", "RadioButton prohibited:ZMLinkBool"},
          captioned);
    // left_color and right_color are absent because they are not link fields, so the same seven
    // keys serve the progress bar and both sliders.
    const std::vector<std::string> progressKeys{
        "border_color", "filling_color",  "current_value", "clipping_percent",
        "text_color",   "rotation_start", "rotation_angle"};
    // Only the prefix changes between the kinds: "Slider" gives "Slider | Percent". Link names are
    // texts of their own, for the sheet's row title is "Current value" while the link is named
    // "Current Value".
    const auto progress = [&](const char* prefix) {
        const QString p = QString::fromLatin1(prefix);
        return QStringList{"Border | Color:ZMLinkColor", "Filling | Color:ZMLinkColor",
                           p + " | Current Value:ZMLinkInt", p + " | Percent:ZMLinkInt",
                           p + " | Text Color:ZMLinkColor"} +
               rotation;
    };
    check(static_cast<ZMProgressBarSettings*>(nullptr), 2905, progress("Indicator"), progressKeys);
    check(static_cast<ZMProgressBarSettings_Slider*>(nullptr), 2906, progress("Slider"),
          progressKeys);
    check(static_cast<ZMProgressBarSettings_RoundSlider*>(nullptr), 2907, progress("Slider"),
          progressKeys);
}

// The link operations visit the state before the rotation, though the registry and the stored
// file list the rotation first; a file stored in that order loads every link back to its field.
TEST_F(SwitchesSettingsTest, LinkOperationsVisitTheStateBeforeTheRotation)
{
    LinkEnd end(nullptr, 4601, QStringLiteral("V"));
    ItemProject project;
    // The part of the walk that is the same for the three kinds. In the registry the two rotation
    // names come before the state names instead.
    const QStringList tail{"Rotation | Rotation Start", "Rotation | Rotation Angle", "Transparency",
                           "Visibility", "Tooltip"};
    // The walks are collected while this array is being initialised, so all three elements have
    // been made before the first comparison, and the trace below covers only the comparisons.
    const struct
    {
        const char* name;
        QStringList walk;
        QStringList found;
    } cases[] = {
        {"switch", QStringList{"Switch on", "Switch prohibited"} + tail,
         linkWalkOf<ZMSwitchesSettings_Switch1>(project, 2901, end)},
        {"check box", QStringList{"CheckBox | Text", "CheckBox on", "CheckBox prohibited"} + tail,
         linkWalkOf<ZMSwitchesSettings_CheckBox>(project, 2903, end)},
        {"radio button",
         QStringList{"RadioButton | Text", "RadioButton on", "RadioButton prohibited"} + tail,
         linkWalkOf<ZMSwitchesSettings_RadioButton>(project, 2904, end)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.walk);
    }
}

TEST_F(SwitchesSettingsTest, EachKindReadsItsOwnKeysByTheirRules)
{
    // Every field non-default comes back; the progress family's layout is never stored.
    ZMProgressBarSettings_Slider slider;
    slider.setMinValue(-10);
    slider.setMaxValue(10);
    slider.setCurrentValue(3);
    slider.setClippingPercent(77);
    slider.setFillingColorRight(QColor(10, 20, 30, 40));
    // The layout is changed on purpose so that its absence from the stored form can be seen after
    // loading.
    slider.SetLayout(1);
    slider.SetTextEnabled(false);
    // 0.1 has no exact binary form, so the stored text needs enough digits to give back the very
    // same double; a shortened one could show up as a difference below.
    slider.setBorderThickness(0.1);
    ptree stored;
    slider.Save(stored, std::string());
    // Equal to the slider's row count in controls(): the changed layout adds no property.
    EXPECT_EQ(stored.count("property"), 31u);
    ZMProgressBarSettings_Slider again;
    again.Load(stored, std::string());
    EXPECT_EQ(again.GetLayout(), 0);
    // Set by hand because loading cannot restore it. With the layouts equal, the comparison speaks
    // only for what the stored form carries.
    again.SetLayout(1);
    EXPECT_TRUE(ZMProgressBarSettings_Slider::Fields().Differences(slider, again).empty());

    // The check box reads "alignement" only, the radio button "alignment" only.
    ZMSwitchesSettings_CheckBox box;
    // The layout in the same node is read, which shows that the load ran and that only the foreign
    // spelling was passed over.
    box.Load(propertiesNode({{"alignment", "2"}, {"layout", "1"}}), std::string());
    EXPECT_EQ(box.GetAlignement(), 0);
    EXPECT_EQ(box.GetLayout(), 1);
    ZMSwitchesSettings_RadioButton radio;
    radio.Load(propertiesNode({{"alignement", "2"}, {"bg_color", "#FF0000FF"}}), std::string());
    EXPECT_EQ(radio.GetAlignment(), 0);

    struct Case
    {
        const char* key;
        const char* value;
        bool start;
        int layer;
    };
    // A flag is true for "true" and "1" and false for the other texts here, "2" included. A number
    // may have spaces around it, but text, blanks, a fraction or 4294967296, which is 2 to the
    // power 32, give 0. "1.5" is not cut to 1.
    const Case cases[] = {
        {"switch_on_at_start", "true", true, 0},
        {"switch_on_at_start", "1", true, 0},
        {"switch_on_at_start", "2", false, 0},
        {"switch_on_at_start", "yes", false, 0},
        {"layer", "abc", false, 0},
        {"layer", "  ", false, 0},
        {"layer", " 12 ", false, 12},
        {"layer", "1.5", false, 0},
        {"layer", "4294967296", false, 0},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so no value carries over. Both fields are checked each
        // time, which also shows that reading one key leaves the other at its default.
        ZMSwitchesSettings_Switch1 s;
        s.Load(propertiesNode({{c.key, c.value}}), std::string());
        EXPECT_EQ(s.GetSwitchOnAtStart(), c.start) << c.key << "=" << c.value;
        EXPECT_EQ(s.Layer(), c.layer) << c.key << "=" << c.value;
    }

    // Duplicates: the later wins; colours: alpha kept, a text naming none is invalid.
    ZMSwitchesSettings_Switch1 sw;
    sw.Load(propertiesNode({{"layer", "1"},
                            {"layer", "2"},
                            {"circle", "#80FF0000"},
                            {"bg_color", "nonsense"},
                            {"bg_color_on", "#FF0000FF"}}),
            std::string());
    EXPECT_EQ(sw.Layer(), 2);
    EXPECT_EQ(sw.CircleColor(), QColor(255, 0, 0, 128));
    // An unreadable colour replaces the default red with an invalid one instead of leaving the
    // default in place, so code that uses the colour may meet an invalid value after loading.
    EXPECT_FALSE(sw.BackgroundColorOff().isValid());
    EXPECT_EQ(sw.BackgroundColorOn(), QColor(Qt::blue));

    // ToDefault drops links and actions and gives the kind's events.
    ZMSwitchesSettings_RadioButton linked;
    // Gives the field both a link and a non-default value, since ToDefault has to clear the two
    // separately.
    linked.m_Down.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("s"),
                          QString(), QString(), false);
    linked.SetDown(true);
    linked.ToDefault();
    EXPECT_FALSE(linked.GetDown());
    EXPECT_TRUE(linked.m_Down.GetLinkRecords().isEmpty());
    EXPECT_TRUE(linked.GetTextFont().endsWith(QLatin1String(",16")));
    // No ToDefault call is needed here: the constructor already sets the defaults, including the
    // font.
    EXPECT_EQ(ZMProgressBarSettings().GetTextFont(),
              QApplication::font().family() + QStringLiteral(",10"));
}

} // namespace
