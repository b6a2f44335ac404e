// What the program tabs share in serving their variables panels, over the FBD fixture program:
// finding a variable by name without regard to case, the diagram's questions about the
// variables, and removing a variable's links at both
// ends (one record, all records, and indexes that change nothing).

#include "zm_ide/editor_base/zm_program_variable_links.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"

using namespace zm_fbd_test;

namespace {

class ProgramVariableLinks : public DiagramHost
{
protected:
    ZMCoreProgramFBDElement_Variable* variable(const char* name, CZMDirection direction)
    {
        auto* v = add<ZMCoreProgramFBDElement_Variable>(ZMElementType::Program_FBD_Variable);
        v->SetName(name);
        v->GetSettings().setVariableName(name);
        v->GetSettings().setDirection(direction);
        return v;
    }
    // Both halves of a property link between a and b on field.
    static void link(ZMCoreProgramFBDElement_Variable* a, ZMCoreProgramFBDElement_Variable* b,
                     const char* field)
    {
        a->AddLink(b->GetID(), ZMLinkType::property, tdOUT, dtBOOL, false, field, {}, true);
        b->AddLink(a->GetID(), ZMLinkType::property, tdIN, dtBOOL, false, field, {}, true);
    }
    static int links(ZMCoreProgramFBDElement_Variable* v)
    {
        return v->GetSettings().GetLinks().GetLinkRecords().size();
    }
};

TEST_F(ProgramVariableLinks, NamesAreFoundWithoutRegardToCase)
{
    auto* in = variable("Start", tdIN);
    auto* out = variable("Lamp", tdOUT);
    using zm_program_variables::FindFBDVariable;
    EXPECT_EQ(FindFBDVariable(program, "START"), in);
    EXPECT_EQ(FindFBDVariable(program, "lamp"), out); // either direction
    EXPECT_EQ(FindFBDVariable(program, "Lamp", out), nullptr);
    EXPECT_EQ(FindFBDVariable(program, "Stop"), nullptr);
}

TEST_F(ProgramVariableLinks, TheDiagramsQuestionsAboutTheVariables)
{
    variable("X", tdIN);
    auto* lamp = variable("Lamp", tdOUT);
    lamp->GetSettings().setDimension(dtREAL);
    lamp->GetSettings().setInitialValue("1.5");
    variable("Y", tdIN);
    using namespace zm_program_variables;
    EXPECT_EQ(FBDVariableNames(program, tdIN), QStringList({"X", "Y"}));
    EXPECT_EQ(FBDVariableNames(program, tdOUT), QStringList({"Lamp"}));
    EXPECT_EQ(FBDVariableDimension(program, "Lamp"), dtREAL);
    EXPECT_EQ(FBDVariableInitialValue(program, "Lamp"), "1.5");
    // A name no variable bears reads as a fresh variable.
    const ZMProgramFBDVariableSettings fresh;
    EXPECT_EQ(FBDVariableDimension(program, "lamp"), fresh.Dimension());
    EXPECT_EQ(FBDVariableInitialValue(program, "Z"), fresh.InitialValue());
}

TEST_F(ProgramVariableLinks, DeletingLinksDropsBothHalves)
{
    auto* a = variable("A", tdOUT);
    auto* b = variable("B", tdIN);
    auto* c = variable("C", tdIN);
    link(a, b, "Value");
    link(a, c, "Value");
    ASSERT_EQ(links(a), 2);
    using zm_program_variables::DeleteVariableLinks;

    // Indexes outside the list change nothing and do not mark the project.
    core.SetModified(false);
    for (int index : {2, -2})
        EXPECT_FALSE(DeleteVariableLinks(&core, a, index)) << index;
    EXPECT_EQ(links(a), 2);
    EXPECT_FALSE(core.IsModified());

    // One record: only that link goes, at both ends.
    EXPECT_TRUE(DeleteVariableLinks(&core, a, 0));
    EXPECT_EQ(links(a), 1);
    EXPECT_EQ(links(b), 0);
    EXPECT_EQ(links(c), 1);
    EXPECT_TRUE(core.IsModified());

    // All records, then nothing left: the second call marks nothing.
    link(a, b, "Value");
    EXPECT_TRUE(DeleteVariableLinks(&core, a, -1));
    EXPECT_EQ(links(a) + links(b) + links(c), 0);
    core.SetModified(false);
    EXPECT_FALSE(DeleteVariableLinks(&core, a, -1));
    EXPECT_FALSE(core.IsModified());
}

} // namespace
