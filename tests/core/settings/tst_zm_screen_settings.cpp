/*
 * Checks how a screen's settings pass between the live object, the stored tree of Save and Load,
 * and the property sheet that GetProperties builds and UpdateProperties reads back. Each test gets
 * its own screen and reaches the settings through it; the screen is also where a layer change
 * shows up as a need to repaint. Layers get the closest look: a mask says which of the twelve are
 * switched on, while visibility and links belong to the layer itself. The last tests reach the
 * same layers by position, through a field registry shared by the whole settings type.
 */
#include "core/settings/zm_screen_settings.h"

#include "core/elements/zm_core_screen_element.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zm_test;

namespace {

// Gives each test a fresh screen with default settings. The screen is built after the base has set
// up and destroyed before the base tears down, so it does not outlive what the base provides.
class ScreenSettingsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 40, QStringLiteral("S"), false, -1, QString());
    }
    void TearDown() override
    {
        m_pScreen.reset();
        CoreTest::TearDown();
    }
    ZMScreenSettings& settings() { return m_pScreen->GetSettings(); }

    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
};

// What a fresh screen saves, in saved order. layer_flags has to stay last, because the layer test
// replaces the last entry and appends the layer rows after it.
const QStringList kFreshStored = {"variables_panel_width=200",
                                  "size_width=1024",
                                  "size_height=768",
                                  "color=#FFDCDCDC",
                                  "set_as_start=false",
                                  "popup_window=false",
                                  "panel=false",
                                  "popup_group=0",
                                  "near_cursor=false",
                                  "popup_pos_x=200",
                                  "popup_pos_y=200",
                                  "global_coordinates=false",
                                  "show_on_start=false",
                                  "popup_title=",
                                  "scale_content=false",
                                  "hot_key=No",
                                  "layer_flags=1"};

TEST_F(ScreenSettingsTest, FreshSettingsStoreSeventeenPropertiesAndNoLayer)
{
    ptree node;
    settings().Save(node, std::string());
    EXPECT_EQ(storedProperties(node), kFreshStored);
    EXPECT_EQ(node.count("link"), 0u);

    ptree sheet;
    settings().GetProperties(sheet);
    EXPECT_TRUE(groupRows(sheet, "Layers").isEmpty());
    // Of the 17 stored properties three have no row in the sheet: variables_panel_width, hot_key
    // and layer_flags. That leaves 14.
    EXPECT_EQ(groupRows(sheet, "Screen").size(), 14);
    EXPECT_EQ(sheet.get_child("triggers").size(), 3u);
}

// Every shown field away from its default: the description has the rows, titles, editors and
// options the screen always showed, and taken back into fresh settings it gives every field.
TEST_F(ScreenSettingsTest, SheetDescribesEveryFieldAndGivesItBack)
{
    // Start screen and pop-up window are both on, although the sheet's options turn one off when
    // the other goes on. The setters and UpdateProperties keep such a combination as given; the
    // options merely describe the rule to the sheet.
    ZMScreenSettings& s = settings();
    s.setSize(QSize(800, 600));
    s.setSetAsStart(true);
    s.setPopupWindow(true);
    s.setPanel(true);
    s.setPopupGroup(3);
    s.setNearTheCursor(true);
    s.setPopupPosX(-5);
    s.setPopupPosY(40);
    s.setGlobalCoordinates(true);
    s.setPopupShowOnStart(true);
    s.setPopupTitle(QStringLiteral("Насос <1>"));
    s.setScaleContent(true);
    s.setLayerFlags(3, true);
    s.SetLayerVisible(3, false);
    ptree sheet;
    s.GetProperties(sheet);
    const std::string described = body(sheet);
    // Compared as one text, so the order of rows and attributes counts as well as the values. The
    // Layers group is cut off here; its row is checked through the visibility of layer 3 at the
    // end.
    EXPECT_EQ(
        described.substr(0, described.find("<group title=\"Layers\">")),
        "<triggers>"
        "<trigger type=\"one_only_on\" value=\"panel;near_cursor\"/>"
        "<trigger type=\"null_if_unchecked_one_if_checked\" value=\"popup_window;popup_group\"/>"
        "<trigger type=\"null_if_checked\" value=\"set_as_start;popup_group\"/>"
        "</triggers>"
        "<group title=\"Screen\">"
        // The sides' own range, not the editor kind's 0 to 65535, is what the sheet offers.
        "<property name=\"size_width\" title=\"Width\" editor=\"uint\" value=\"800\" "
        "lowest=\"0\" highest=\"8192\"/>"
        "<property name=\"size_height\" title=\"Height\" editor=\"uint\" value=\"600\" "
        "lowest=\"0\" highest=\"8192\"/>"
        "<property name=\"color\" title=\"Color\" editor=\"color\" value=\"#FFDCDCDC\"/>"
        "<property name=\"set_as_start\" title=\"Set As Start\" editor=\"bool\" value=\"true\" "
        "editor_options=\"false_if_true:popup_window\"/>"
        "<property name=\"popup_window\" title=\"Pop-up Window\" editor=\"bool\" value=\"true\" "
        "editor_options=\"false_if_true:set_as_start\"/>"
        "<property name=\"popup_group\" title=\"Group\" editor=\"uint_1\" value=\"3\" "
        "editor_options=\"disable_if_false:popup_window\"/>"
        "<property name=\"panel\" title=\"Panel\" editor=\"bool\" value=\"true\" "
        "editor_options=\"disable_if_false:popup_window\"/>"
        "<property name=\"near_cursor\" title=\"Window near cursor\" editor=\"bool\" "
        "value=\"true\" editor_options=\"disable_if_false:popup_window\"/>"
        "<property name=\"popup_pos_x\" title=\"Popup position, X\" editor=\"int\" value=\"-5\" "
        "editor_options=\"disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor\"/>"
        "<property name=\"popup_pos_y\" title=\"Popup position, Y\" editor=\"int\" value=\"40\" "
        "editor_options=\"disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor\"/>"
        "<property name=\"global_coordinates\" title=\"Global Coordinates\" editor=\"bool\" "
        "value=\"true\" "
        "editor_options=\"disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor\"/>"
        "<property name=\"show_on_start\" title=\"Show on Start\" editor=\"bool\" value=\"true\" "
        "editor_options=\"disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor\"/>"
        "<property name=\"popup_title\" title=\"Title\" editor=\"text\" value=\"Насос &lt;1&gt;\" "
        "editor_options=\"disable_if_false:popup_window;disable_if_true_or_disabled:panel\" "
        "longest=\"4096\"/>"
        "<property name=\"scale_content\" title=\"Scale content\" editor=\"bool\" value=\"true\" "
        "editor_options=\"disable_if_true:popup_window\"/>"
        "</group>");

    ZMCoreScreenElement other(nullptr, ZMElementType::Screen, 41, QStringLiteral("T"), false, -1,
                              QString());
    ZMScreenSettings& fresh = other.GetSettings();
    // The sheet carries a row for the visibility of layer 3 but none for the flag that switches
    // the layer on, so the flag is set by hand first.
    fresh.setLayerFlags(3, true);
    fresh.UpdateProperties(sheet, QVariant());
    EXPECT_EQ(fresh.getSize(), QSize(800, 600));
    EXPECT_TRUE(fresh.getSetAsStart() && fresh.getPopupWindow() && fresh.getPanel());
    EXPECT_EQ(fresh.getPopupGroup(), 3);
    EXPECT_TRUE(fresh.getNearTheCursor() && fresh.getGlobalCoordinates());
    EXPECT_EQ(fresh.getPopupPosX(), -5);
    EXPECT_EQ(fresh.getPopupPosY(), 40);
    EXPECT_TRUE(fresh.getPopupShowOnStart() && fresh.getScaleContent());
    EXPECT_EQ(fresh.getPopupTitle(), QStringLiteral("Насос <1>"));
    EXPECT_FALSE(fresh.IsLayerVisible(3));
    EXPECT_EQ(fresh.getColor(), s.getColor());
}

TEST_F(ScreenSettingsTest, OnlySwitchedOnLayersAreStoredAndShownInOrder)
{
    // Switched on as 5, then 2, to show that rows come out by layer number and not in the order of
    // the calls.
    settings().setLayerFlags(5, true);
    settings().setLayerFlags(2, true);
    settings().SetLayerVisible(5, false);

    ptree node;
    settings().Save(node, std::string());
    QStringList expected = kFreshStored;
    // Layer n is bit n of the mask, and bit 0 is set from the start: 1 + 4 + 32 = 37. Hiding layer
    // 5 leaves its bit on, which is why it is still stored, as false.
    expected.last() = "layer_flags=37";
    expected << "layer2=true"
             << "layer5=false";
    EXPECT_EQ(storedProperties(node), expected);

    ptree sheet;
    settings().GetProperties(sheet);
    EXPECT_EQ(groupRows(sheet, "Layers"), (QStringList{"layer2=true", "layer5=false"}));
}

TEST_F(ScreenSettingsTest, LayerIndexesOutsideOneToTwelveAreAlwaysVisibleAndUnchangeable)
{
    // 0 and 13 lie just outside the twelve layers. They read as visible and without links instead
    // of failing.
    EXPECT_TRUE(settings().IsLayerVisible(0));
    EXPECT_TRUE(settings().IsLayerVisible(13));
    // The result tells whether anything changed: false for index 13 and for layer 3 while it is
    // already visible, true once layer 3 really goes off.
    EXPECT_FALSE(settings().SetLayerVisible(13, false));
    EXPECT_FALSE(settings().SetLayerVisible(3, true));
    EXPECT_TRUE(settings().SetLayerVisible(3, false));
    EXPECT_FALSE(settings().IsLayerVisible(3));
    // A fresh mask is 1, so index 0 is on and 1 is off; 40 lies past the flags and must read as
    // off.
    EXPECT_TRUE(settings().getLayerFlags(0u));
    EXPECT_FALSE(settings().getLayerFlags(1u));
    EXPECT_FALSE(settings().getLayerFlags(40u));
    EXPECT_FALSE(settings().HasLayerLinks(0));
    EXPECT_FALSE(settings().HasLayerLinks(13));
}

TEST_F(ScreenSettingsTest, LoadReadsFlagsOnlyFromTrueAndKeepsWhatDoesNotParse)
{
    struct Case
    {
        const char* xml;
        std::function<bool(ZMScreenSettings&)> check;
    };
    // A flag is true for "true" in any case, so "1" reads as false. A number that does not parse,
    // or a property without a value, leaves what was there, and spaces around a number are
    // ignored. A colour is different: bad text replaces the old one with an invalid colour. Of two
    // properties with one name the later wins. A mask of 16 is bit 4 alone and touches neither the
    // visibility nor the links of layer 4.
    const std::vector<Case> cases = {
        {R"(<property name="set_as_start" value="TRUE"/>)",
         [](ZMScreenSettings& s) { return s.getSetAsStart(); }},
        {R"(<property name="panel" value="1"/>)",
         [](ZMScreenSettings& s) { return !s.getPanel(); }},
        {R"(<property name="popup_pos_x" value="left"/>)",
         [](ZMScreenSettings& s) { return s.getPopupPosX() == 200; }},
        {R"(<property name="popup_pos_y" value=" 31 "/>)",
         [](ZMScreenSettings& s) { return s.getPopupPosY() == 31; }},
        {R"(<property name="size_width"/>)",
         [](ZMScreenSettings& s) { return s.getSize().width() == 1024; }},
        {R"(<property name="popup_title"/>)",
         [](ZMScreenSettings& s) { return s.getPopupTitle() == QStringLiteral("kept"); }},
        {R"(<property name="color" value="not a colour"/>)",
         [](ZMScreenSettings& s) { return !s.getColor().isValid(); }},
        {R"(<property name="popup_title" value="Ж"/><property name="popup_title" value="last"/>)",
         [](ZMScreenSettings& s) { return s.getPopupTitle() == QStringLiteral("last"); }},
        {R"(<property name="layer_flags" value="16"/>)",
         [](ZMScreenSettings& s) { return s.IsLayerVisible(4) && !s.HasLayerLinks(4); }},
    };
    for (const Case& c : cases) {
        ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 41, QStringLiteral("T"), false,
                                   -1, QString());
        // Set before Load, so that the case without a value has something to leave in place; the
        // default title is empty and would prove nothing.
        screen.GetSettings().setPopupTitle(QStringLiteral("kept"));
        screen.GetSettings().Load(nodeFromXml(std::string("<element>") + c.xml + "</element>"),
                                  std::string());
        EXPECT_TRUE(c.check(screen.GetSettings())) << c.xml;
    }
}

TEST_F(ScreenSettingsTest, SavedSettingsLoadBackWithLayerLinksAndScreenLinks)
{
    settings().setPopupWindow(true);
    settings().setPopupTitle(QStringLiteral("Насос <1>"));
    settings().setLayerFlags(7, true);
    settings().SetLayerVisible(7, false);
    // The layer's link has external id 9 and the screen's own link has 8, so the checks below
    // notice if Load puts one into the other's list.
    settings().GetLayerField(7)->AddLink(40, 9, ZMLinkType::property, tdIN, dtBOOL, false,
                                         QStringLiteral("Layer 7"), QString(), QString(), true);
    settings().AddLink(40, 8, ZMLinkType::element_link, tdIN, dtDINT, false, QString(), QString(),
                       true);
    settings().setVariablesPanelWidth(321);

    ptree node;
    settings().Save(node, std::string());
    ZMCoreScreenElement copy(nullptr, ZMElementType::Screen, 42, QStringLiteral("C"), false, -1,
                             QString());
    copy.GetSettings().Load(node, std::string());

    EXPECT_TRUE(copy.GetSettings().getPopupWindow());
    EXPECT_EQ(copy.GetSettings().getPopupTitle(), QStringLiteral("Насос <1>"));
    EXPECT_EQ(copy.GetSettings().VariablesPanelWidth(), 321u);
    EXPECT_FALSE(copy.GetSettings().IsLayerVisible(7));
    // Has to hold before first() is called, which is not allowed on an empty list.
    ASSERT_TRUE(copy.GetSettings().HasLayerLinks(7));
    EXPECT_EQ(copy.GetSettings().GetLayerField(7)->GetLinkRecords().first().external_id, 9);
    ASSERT_EQ(copy.GetSettings().GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(copy.GetSettings().GetLinks().GetLinkRecords().first().external_id, 8);
}

TEST_F(ScreenSettingsTest, OnlyALayerChangeMakesTheOwnerNeedARepaint)
{
    // Without the flag the sheet would have no layer1 row to edit further down.
    settings().setLayerFlags(1, true);
    ptree sheet;
    settings().GetProperties(sheet);

    // Changes one row in a copy of the whole sheet, so layer1 is sent too, with the value it
    // already has; that must not count as a layer change. Children without a name, such as the
    // triggers, give an empty string and are passed over.
    ptree widthOnly = sheet;
    for (auto& group : widthOnly)
        for (auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == "size_width")
                row.second.put("<xmlattr>.value", "800");
    settings().UpdateProperties(widthOnly, QVariant());
    EXPECT_EQ(settings().getSize().width(), 800);
    EXPECT_FALSE(m_pScreen->GetNeedRepaint(true));

    ptree layerOff = sheet;
    for (auto& group : layerOff)
        for (auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == "layer1")
                row.second.put("<xmlattr>.value", "false");
    settings().UpdateProperties(layerOff, QVariant());
    EXPECT_FALSE(settings().IsLayerVisible(1));
    // Passing false reads the mark and leaves it set, so it is still there for the reads below.
    EXPECT_TRUE(m_pScreen->GetNeedRepaint(false));
    // Sticky until read with clear.
    settings().UpdateProperties(widthOnly, QVariant());
    // Passing true returns the mark and clears it, so the second read finds nothing.
    EXPECT_TRUE(m_pScreen->GetNeedRepaint(true));
    EXPECT_FALSE(m_pScreen->GetNeedRepaint(true));
}

TEST_F(ScreenSettingsTest, UpdateLinkReachesAllThirteenLists)
{
    ZMLinkBool* layer12 = settings().GetLayerField(12);
    layer12->AddLink(40, 9, ZMLinkType::property, tdIN, dtBOOL, false, QStringLiteral("Layer 12"),
                     QStringLiteral("old"), QString(), true);
    // The argument joins the GUID of layer 12 with the new parameter text and names no layer, so
    // UpdateLink has to find the right list by the GUID. The last layer is used because a search
    // that ends too early would miss it.
    const QVariant argument(JoinLinkVerbArgument(layer12->GetLinkGUID(), QStringLiteral("new")));
    EXPECT_TRUE(settings().UpdateLink(QStringLiteral("config_link_undo_redo"), argument));
    EXPECT_EQ(layer12->GetLinkRecords().first().params, QStringLiteral("new"));
}

TEST_F(ScreenSettingsTest, BooleanTextsReadTrueInAnyCaseOnly)
{
    EXPECT_EQ(BoolToString(true), "true");
    EXPECT_EQ(BoolToString(false), "false");
    for (const char* text : {"true", "TRUE", "True"})
        EXPECT_TRUE(StringToBool(text)) << text;
    // " true" is false: flags are not trimmed, unlike the number " 31 " in the loading test.
    for (const char* text : {"1", "false", "", "yes", " true"})
        EXPECT_FALSE(StringToBool(text)) << text;
}

// --- The field registry of the layers.

TEST_F(ScreenSettingsTest, RegistryHoldsTheTwelveLayersOnceWhateverTheConstructions)
{
    // With the fixture's own settings this makes at least three constructions; entries added per
    // object instead of per type would take the count past twelve.
    ZMScreenSettings other(m_pScreen.get());
    ZMScreenSettings third(m_pScreen.get());
    // The variable may share its name with the namespace, because a name in front of :: is looked
    // up among namespaces and types, not variables.
    const auto attributes = attributes::GetAttributesArr<ZMScreenSettings>();
    ASSERT_EQ(attributes.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(attributes[size_t(n - 1)].name, QStringLiteral("Layer %1").arg(n));
        EXPECT_EQ(attributes[size_t(n - 1)].type, QStringLiteral("ZMLinkBool"));
    }
}

TEST_F(ScreenSettingsTest, RegistryCopiesALayerWithItsLinksAndRefusesTextForms)
{
    auto& data = attributes::AttributeField<ZMScreenSettings>::getData();
    ASSERT_EQ(data.size(), 12u);
    // Entries count from 0, so index 2 is layer 3.
    auto* layer3 = data[2].first;

    settings().SetLayerVisible(3, false);
    settings().GetLayerField(3)->AddLink(40, 5, ZMLinkType::property, tdIN, dtBOOL, false,
                                         QStringLiteral("Layer 3"), QString(), QString(), true);
    ZMCoreScreenElement target(nullptr, ZMElementType::Screen, 43, QStringLiteral("U"), false, -1,
                               QString());
    // This form hands over the layer itself, so visibility and links arrive together in the other
    // screen's settings, and layer 4 beside it stays without links.
    layer3->set(&target.GetSettings(), layer3->get(&settings()));
    EXPECT_FALSE(target.GetSettings().IsLayerVisible(3));
    EXPECT_TRUE(target.GetSettings().HasLayerLinks(3));
    EXPECT_FALSE(target.GetSettings().HasLayerLinks(4));

    // Starts as true so that false afterwards proves that get reported the failure through the
    // pointer before it threw.
    bool ok = true;
    try {
        layer3->get(&settings(), &ok, 10);
        ADD_FAILURE() << "text get must throw";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "FieldHolder : get: convert error");
    }
    EXPECT_FALSE(ok);
    // The text form of set must refuse as well, even for "true", a text that would read as a valid
    // flag.
    EXPECT_THROW(layer3->set(&settings(), QStringLiteral("true"), &ok, 10), std::logic_error);
}

} // namespace
