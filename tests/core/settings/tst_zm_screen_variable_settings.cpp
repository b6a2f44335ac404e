/*
 * Checks how the variable element's settings save, load and hold links, and how the element itself
 * answers link queries. Most settings tests build a property tree by Save or from XML, pass it to
 * Load and compare the getters with the defaults of a fresh object. The last test works on a live
 * element instead, and its steps build on each other: the links added first are the ones later
 * looked up and removed.
 */
#include "core/settings/zm_screen_variable_settings.h"

#include "core/elements/zm_core_screen_element_variable.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

using ScreenVariableTest = CoreTest;

TEST_F(ScreenVariableTest, FreshSettingsStoreDimensionThreeAndInitialZero)
{
    ZMScreenVariableSettings settings;
    ptree node;
    settings.Save(node);
    // The 3 is dtUSINT, the type a fresh object holds and the one the next test sees kept when a
    // load fails.
    EXPECT_EQ(storedProperties(node), (QStringList{"dimension=3", "init_v=0"}));
    EXPECT_EQ(node.count("link"), 0u);
    ptree sheet;
    settings.GetProperties(sheet);
    EXPECT_TRUE(sheet.empty());
}

TEST_F(ScreenVariableTest, LoadKeepsTheDataTypeWhenItIsNoNumber)
{
    // A trailing blank is tolerated, so "12 " gives dtSTRING, but the text must be a number as a
    // whole: "1x" is not read as 1 and leaves dtUSINT.
    const std::vector<std::pair<const char*, CZMDataDimension>> cases = {
        {"10", dtREAL}, {"12 ", dtSTRING}, {"ten", dtUSINT}, {"1x", dtUSINT}};
    for (const auto& [text, expected] : cases) {
        ZMScreenVariableSettings settings;
        settings.Load(nodeFromXml(std::string("<element><property name=\"dimension\" value=\"") +
                                  text + "\"/></element>"));
        EXPECT_EQ(settings.Dimension(), expected) << text;
    }
    ZMScreenVariableSettings settings;
    // 7 differs from the default 0, so a property without a value that reset the field would show.
    settings.setInitialValue(QStringLiteral("7"));
    settings.Load(nodeFromXml(R"(<element><property name="dimension"/>
        <property name="init_v"/></element>)"));
    EXPECT_EQ(settings.Dimension(), dtUSINT);
    EXPECT_EQ(settings.InitialValue(), QStringLiteral("7"));
}

TEST_F(ScreenVariableTest, LinksComeBackOnceWhateverTheirNumberAndDirectionDoesNot)
{
    ZMScreenVariableSettings settings;
    // tdIN is not the direction a fresh object reports, so the copy's tdINOUT proves that Save and
    // Load do not carry it.
    settings.setDirection(tdIN);
    for (long far : {10, 11, 12})
        settings.AddLink(5, far, ZMLinkType::property, tdOUT, dtUSINT, false,
                         QStringLiteral("Value"), QString(), true);
    ptree node;
    settings.Save(node);
    ZMScreenVariableSettings copy;
    copy.Load(node);
    // Three links go in, so a load that added them twice would give 6.
    EXPECT_EQ(copy.GetLinks().GetLinkRecords().size(), 3);
    EXPECT_EQ(copy.Direction(), tdINOUT);
}

TEST_F(ScreenVariableTest, SetLinksTakesRecordsAndGuidOfTheOtherField)
{
    ZMLinkBase other(ZMLinkBase::multiple);
    other.LoadLink(5, 6, ZMLinkType::property, tdIN, dtUSINT, false, QStringLiteral("V"), QString(),
                   QString());
    ZMScreenVariableSettings settings;
    settings.SetLinks(other);
    EXPECT_EQ(settings.GetLinks().GetLinkGUID(), other.GetLinkGUID());
    // The guid now finds the settings' own list, not the object it was copied from.
    EXPECT_EQ(settings.GetLink(other.GetLinkGUID()), &settings.GetLinks());
    EXPECT_TRUE(settings.IsLinks_IN());
}

TEST_F(ScreenVariableTest, ElementAnswersLinkQueriesFromItsOneList)
{
    ZMCoreScreenElement_Variable variable(nullptr, ZMElementType::Screen_Variable, 20L,
                                          QStringLiteral("v"));
    EXPECT_TRUE(variable.GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(variable.GetToolTip(false, tdBOTH).isEmpty());
    EXPECT_FALSE(variable.IsLinks_IN() || variable.IsLinks_OUT());
    variable.Repaint(); // no handler: nothing

    // Both records go to element 30 and differ only in subname, so removing "a" must leave "b".
    EXPECT_TRUE(variable.AddLink(30, ZMLinkType::property, tdOUT, dtUSINT, false,
                                 QStringLiteral("a"), QString(), true));
    EXPECT_TRUE(variable.AddLink(30, ZMLinkType::property, tdOUT, dtUSINT, false,
                                 QStringLiteral("b"), QString(), true));
    // A match returns the element's whole list, not a single record; 20 is the element's own id.
    EXPECT_EQ(variable.GetLink(20, 30, QStringLiteral("a")), &variable.GetLinks());
    EXPECT_EQ(variable.GetLink(20, 31, QStringLiteral("a")), nullptr);
    EXPECT_TRUE(variable.IsLinks_OUT());
    EXPECT_FALSE(variable.IsLinks_IN());
    EXPECT_TRUE(variable.RemoveLink(30, QStringLiteral("a")));
    EXPECT_FALSE(variable.RemoveLink(30, QStringLiteral("a")));
    // A far end's request with an empty subname drops every record to it.
    EXPECT_TRUE(variable.RemoveLink(30, QString(), ZMLinkRemoveCmd::any));
    // "b" was the last record, so the list is empty again.
    EXPECT_FALSE(variable.IsLinks());
}

} // namespace
