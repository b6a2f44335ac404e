// The ST variable settings: dimension and initial value read from the declaration, and the stored
// form with its links.

#include "core/settings/zm_program_st_variable_settings.h"

#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_core_test_support.h"

namespace {

using namespace zm_test;

// Feeds declarations to ZMProgramSTVariableSettings and checks the dimension and initial value
// read from them, then checks the stored form. Only the text, name, direction, links and an
// optional typed line go through Save and Load. Several tests load twice into one object, because
// a missing row has a different effect on different fields: the name and links stay, the typed
// line is emptied.
TEST(ProgramSTVariableSettings, DeclarationGivesDimensionAndInitialValue)
{
    struct Case
    {
        const char* declaration;
        CZMDataDimension dimension;
        const char* initialValue;
    };
    // The type stands between the colon and either := or the semicolon, in upper or lower case;
    // the value stands between := and the semicolon. So "x : INT := 2" still gives dtINT, its type
    // being closed by :=, but no value, as the semicolon is missing. "x : INT" has nothing to
    // close the type and gives dtLREAL. An unknown type such as MyType also gives dtLREAL, yet its
    // value 1 is read.
    const Case cases[] = {
        {"speed : int := 5;", dtINT, "5"},
        {"on:BOOL;", dtBOOL, ""},
        {"t :  lreal:= -1.5e3 ;", dtLREAL, "-1.5e3"},
        {"c : Color := 16#FF;", dtCOLOR, "16#FF"},
        {"s : STRING := 'a';", dtSTRING, "'a'"},
        {"b : BIT;", dtBIT, ""},
        {"u : ULINT := 1;", dtULINT, "1"},
        {"m : MyType := 1;", dtLREAL, "1"}, // a user type
        // Declarations without the required form do not end the program.
        {"", dtLREAL, ""},
        {"x := 1;", dtLREAL, ""},
        {"x : ;", dtLREAL, ""},
        {"x : INT", dtLREAL, ""},
        {"x : INT := 2", dtINT, ""},
        {"x : INT := ;", dtINT, ""},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps one declaration's result from showing up in the next.
        ZMProgramSTVariableSettings settings;
        settings.setVariableText(QString::fromLatin1(c.declaration));
        EXPECT_EQ(settings.Dimension(), c.dimension) << c.declaration;
        EXPECT_EQ(settings.InitialValue(), QString::fromLatin1(c.initialValue)) << c.declaration;
    }
}

TEST(ProgramSTVariableSettings, StoredFormRoundTripsAndKeepsDirectionOnBadNumbers)
{
    ZMProgramSTVariableSettings source;
    EXPECT_EQ(source.Direction(), tdIN);
    source.setVariableText(QString::fromUtf8("t\xc3\xa4 : INT := 5;"));
    source.setVariableName(QString::fromUtf8("t\xc3\xa4"));
    source.setDirection(tdOUT);
    ptree node;
    source.Save(node);
    // Dimension and initial value have no rows of their own here; they come from the declaration
    // text.
    EXPECT_EQ(
        storedProperties(node),
        (Properties{{"text", "t\xc3\xa4 : INT := 5;"}, {"name", "t\xc3\xa4"}, {"direction", "1"}}));

    ZMProgramSTVariableSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.VariableText(), source.VariableText());
    EXPECT_EQ(loaded.VariableName(), source.VariableName());
    EXPECT_EQ(loaded.Direction(), tdOUT);

    // "1x" is refused and the direction stays tdOUT; falling back to the default would give tdIN.
    // A name row without a value attribute likewise leaves the name as it was.
    loaded.Load(elementNode("<property name=\"direction\" value=\"1x\"/>"
                            "<property name=\"name\"/>"));
    EXPECT_EQ(loaded.Direction(), tdOUT);
    EXPECT_EQ(loaded.VariableName(), source.VariableName());
}

// The line the engineer typed, kept by a variable the ST panel took over from the text, comes
// back from the file as typed; a variable without one stores exactly what it stored before, so
// an older file loads with none and an older reader meets nothing new.
TEST_F(CoreTest, ProgramSTVariableTypedLineIsStoredOnlyWhenItHasOne)
{
    ZMProgramSTVariableSettings taken;
    taken.setVariableText(QStringLiteral("var_input Level:REAL:=1.5; end_var // set"));
    taken.setVariableName(QStringLiteral("Level"));
    taken.setTypedLine(QString::fromUtf8("\tLevel : REAL := 1.5; // set \xc3\xa4 <\"&\">"));
    ASSERT_TRUE(taken.AddLink(3, 4, ZMLinkType::property, tdIN, dtREAL, false, QStringLiteral("v"),
                              QString(), false));
    ptree node;
    taken.Save(node);
    // The typed line comes after the three usual rows, and its tab, quotes and angle brackets are
    // kept character for character.
    EXPECT_EQ(storedProperties(node),
              (Properties{{"text", "var_input Level:REAL:=1.5; end_var // set"},
                          {"name", "Level"},
                          {"direction", "0"},
                          {"typed", "\tLevel : REAL := 1.5; // set \xc3\xa4 <\"&\">"}}));
    ZMProgramSTVariableSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.TypedLine(), taken.TypedLine());
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), taken.GetLinks().GetLinkRecords());

    ZMProgramSTVariableSettings own;
    own.setVariableText(QStringLiteral("var_input Flow:INT:=0; end_var"));
    ptree ownNode;
    own.Save(ownNode);
    // Three rows mean that the typed row is left out altogether, not written with an empty value.
    EXPECT_EQ(storedProperties(ownNode).size(), 3u);
    // loaded still holds the typed line from the first load, so this load has to empty it.
    // Otherwise a line belonging to another declaration would stay with the new text.
    loaded.Load(ownNode);
    EXPECT_TRUE(loaded.TypedLine().isEmpty());
}

TEST_F(CoreTest, ProgramSTVariableKeepsItsLinksWhenTheNodeHasNone)
{
    ZMProgramSTVariableSettings settings;
    ASSERT_TRUE(settings.AddLink(3, 4, ZMLinkType::property, tdIN, dtINT, false,
                                 QStringLiteral("v"), QString(), false));
    ASSERT_TRUE(settings.AddLink(3, 5, ZMLinkType::property, tdIN, dtINT, false,
                                 QStringLiteral("v"), QString(), false));
    ptree node;
    settings.Save(node);
    EXPECT_EQ(countChildren(node, "link"), 2);

    ZMProgramSTVariableSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());
    EXPECT_EQ(loaded.GetLink(3, 5, QStringLiteral("v")), &loaded.GetLinks());

    // Loading a node that has only a text row does not touch the two link records. To get rid of
    // them a caller uses ClearLinks, as below.
    loaded.Load(elementNode("<property name=\"text\" value=\"a : INT;\"/>"));
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 2);
    loaded.ClearLinks();
    EXPECT_FALSE(loaded.IsLinks());
}

} // namespace
