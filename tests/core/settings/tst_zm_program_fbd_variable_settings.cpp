// The FBD variable settings: defaults, the stored form in key order, and the link field.

#include "core/settings/zm_program_fbd_variable_settings.h"

#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_core_test_support.h"

namespace {

using namespace zm_test;

// Saves ZMProgramFBDVariableSettings into a property tree node, loads nodes back and compares the
// stored properties, the fields and the link records. Stored rows carry enum values as number
// text, so the first test fixes the order and the raw defaults, while the later ones load a second
// time into an object that is already filled to see what survives.
TEST(ProgramFBDVariableSettings, DefaultsAreStoredInKeyOrder)
{
    const ZMProgramFBDVariableSettings settings;
    ptree node;
    settings.Save(node);
    EXPECT_EQ(storedProperties(node),
              (Properties{
                  {"direction", "2"}, {"variable_name", ""}, {"dimension", "3"}, {"init_v", "0"}}));
}

TEST(ProgramFBDVariableSettings, StoredFormRoundTripsAndKeepsFieldsOnBadNumbers)
{
    ZMProgramFBDVariableSettings source;
    // The literal is split because a hex escape takes every hex digit after it: joined up, the C
    // would become part of \xb0.
    source.setVariableName(QString::fromUtf8("Temp \xc2\xb0"
                                             "C"));
    source.setDirection(tdOUT);
    source.setDimension(dtREAL);
    source.setInitialValue(QStringLiteral("21.5"));
    ptree node;
    source.Save(node);

    ZMProgramFBDVariableSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.VariableName(), source.VariableName());
    EXPECT_EQ(loaded.Direction(), tdOUT);
    EXPECT_EQ(loaded.Dimension(), dtREAL);
    EXPECT_EQ(loaded.InitialValue(), QStringLiteral("21.5"));

    // None of these rows may change a field: "in" is no number, dimension is empty, init_v has no
    // value attribute and the last name is not known. A row that reset its field would show, as
    // init_v would go from 21.5 to its default 0.
    loaded.Load(elementNode("<property name=\"direction\" value=\"in\"/>"
                            "<property name=\"dimension\" value=\"\"/>"
                            "<property name=\"init_v\"/>"
                            "<property name=\"unknown\" value=\"1\"/>"));
    EXPECT_EQ(loaded.Direction(), tdOUT);
    EXPECT_EQ(loaded.Dimension(), dtREAL);
    EXPECT_EQ(loaded.InitialValue(), QStringLiteral("21.5"));
}

TEST_F(CoreTest, ProgramFBDVariableKeepsItsLinksWhenTheNodeHasNone)
{
    ZMProgramFBDVariableSettings settings;
    ASSERT_TRUE(settings.AddLink(3, 4, ZMLinkType::property, tdIN, dtREAL, false,
                                 QStringLiteral("v"), QString(), false));
    ASSERT_TRUE(settings.AddLink(3, 5, ZMLinkType::property, tdIN, dtREAL, false,
                                 QStringLiteral("v"), QString(), false));
    ptree node;
    settings.Save(node);
    EXPECT_EQ(countChildren(node, "link"), 2);

    ZMProgramFBDVariableSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), settings.GetLinks().GetLinkRecords());
    // A node without link children leaves both records in place, whereas ZMProgramSTSettings drops
    // its links in that case.
    loaded.Load(elementNode("<property name=\"init_v\" value=\"1\"/>"));
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 2);
    // The lookup gives the address of the object's own link field, not a copy, and null for
    // another GUID.
    EXPECT_EQ(loaded.GetLink(loaded.GetLinks().GetLinkGUID()), &loaded.GetLinks());
    EXPECT_EQ(loaded.GetLink(QStringLiteral("{other}")), nullptr);
    EXPECT_TRUE(loaded.RemoveLink(4, QStringLiteral("v"), ZMLinkRemoveCmd::any));
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 1);
}

} // namespace
