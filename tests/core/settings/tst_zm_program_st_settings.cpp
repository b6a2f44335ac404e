// The ST program settings: their stored form with and without the runtime's save flags, the
// editor's upkeep of text, code and flags, the execution-method row, and renaming the program.

#include "core/settings/zm_program_st_settings.h"

#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_core_test_support.h"

namespace {

using namespace zm_test;

ZMProgramSTSettings edited()
{
    ZMProgramSTSettings settings;
    settings.SetEditedText(QString::fromUtf8("Program Pump\n(* \xc3\xa4 *)\nend_program"), {0, 2});
    settings.SetCompiledCode(QStringLiteral("PUSH 1\nRET"));
    ptree edit;
    zm_ptree::AppendRow(zm_ptree::AppendGroup(edit, QString()), "execution_method", QString(),
                        "execution_method", "1");
    settings.UpdateProperties(edit, QVariant());
    return settings;
}

TEST(ProgramSTSettings, DefaultsAreAnUncompiledProgramRunInThread)
{
    const ZMProgramSTSettings settings;
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_st_intrpr"));
    EXPECT_EQ(settings.ExecutionMethod(), 0u);
    EXPECT_TRUE(settings.m_sText.isEmpty());
    EXPECT_TRUE(settings.CodeStr().isEmpty());
    EXPECT_EQ(settings.m_uFlags, 0u);
    EXPECT_EQ(settings.m_uInputPanelWidth, 200u);
    EXPECT_EQ(settings.m_uOutputPanelWidth, 200u);
    EXPECT_EQ(settings.Direction(), tdIN);
    EXPECT_EQ(settings.Dimension(), dtDINT);
}

TEST(ProgramSTSettings, ProjectFileKeepsEveryFieldInOrderAndReadsBack)
{
    const ZMProgramSTSettings source = edited();
    ptree node;
    source.Save(node, SaveFlags());
    EXPECT_EQ(storedProperties(node),
              (Properties{{"execution_method", "1"},
                          {"text", "Program Pump\n(* \xc3\xa4 *)\nend_program"},
                          {"code", "PUSH 1\nRET"},
                          {"flags", "5"},
                          {"ro_indexes", "0,2"}}));

    ZMProgramSTSettings loaded;
    loaded.m_uInputPanelWidth = 321; // not stored: a load leaves it alone
    EXPECT_TRUE(loaded.Load(node));
    EXPECT_EQ(loaded.ExecutionMethod(), 1u);
    EXPECT_EQ(loaded.m_sText, source.m_sText);
    EXPECT_EQ(loaded.CodeStr(), source.CodeStr());
    EXPECT_EQ(loaded.m_uFlags, 5u);
    EXPECT_EQ(loaded.ReadOnlyLines(), (QList<int>{0, 2}));
    EXPECT_EQ(loaded.m_uInputPanelWidth, 321u);
    EXPECT_EQ(loaded.Library(), QStringLiteral("zm_st_intrpr"));
}

TEST(ProgramSTSettings, RuntimeSaveFlagsLeaveOutWhatTheySay)
{
    struct Case
    {
        SaveFlags flags;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {SaveFlag::NoSTText, {"execution_method", "code", "flags", "ro_indexes"}},
        {SaveFlag::NoSTReadOnlyLines, {"execution_method", "text", "code", "flags"}},
        {SaveFlag::NoSTText | SaveFlag::NoSTReadOnlyLines, {"execution_method", "code", "flags"}},
        // The FBD bits mean nothing to an ST program.
        {SaveFlag::NoFBDDiagramParams | SaveFlag::NoFBDRect,
         {"execution_method", "text", "code", "flags", "ro_indexes"}},
    };
    const ZMProgramSTSettings source = edited();
    for (const Case& c : cases) {
        ptree node;
        source.Save(node, c.flags);
        EXPECT_EQ(storedNames(node), c.names) << int(c.flags);
    }
}

TEST(ProgramSTSettings, LoadSkipsBadValuesAndLetsTheLaterDuplicateWin)
{
    ZMProgramSTSettings settings = edited();
    settings.Load(elementNode("<property name=\"elementname\" title=\"Name\" value=\"P\"/>"
                              "<property name=\"execution_method\" value=\"x1\"/>"
                              "<property name=\"flags\" value=\"-3\"/>"
                              "<property name=\"code\"/>"
                              "<property name=\"text\" value=\"first\"/>"
                              "<property name=\"text\" value=\"second\"/>"));
    EXPECT_EQ(settings.ExecutionMethod(), 1u);
    EXPECT_EQ(settings.m_uFlags, 5u);
    EXPECT_EQ(settings.CodeStr(), QStringLiteral("PUSH 1\nRET"));
    EXPECT_EQ(settings.m_sText, QStringLiteral("second"));
}

TEST_F(CoreTest, ProgramSTLinksAreRebuiltOnLoadAndDroppedWithoutLinkChildren)
{
    ZMProgramSTSettings source;
    ASSERT_TRUE(source.AddLink(7, 9, ZMLinkType::property, tdIN, dtDINT, false,
                               QStringLiteral("run"), QString(), false));
    ASSERT_TRUE(source.AddLink(7, 10, ZMLinkType::property, tdIN, dtDINT, false,
                               QStringLiteral("run"), QString(), false));
    ptree node;
    source.Save(node, SaveFlags());
    EXPECT_EQ(countChildren(node, "link"), 2);

    ZMProgramSTSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), source.GetLinks().GetLinkRecords());

    loaded.Load(elementNode("<property name=\"code\" value=\"\"/>"));
    EXPECT_FALSE(loaded.IsLinks());
}

TEST(ProgramSTSettings, EditorUpkeepKeepsCodeAndFlagsInStep)
{
    ZMProgramSTSettings settings;
    settings.m_uFlags = 0x100; // a bit the editor does not own stays
    EXPECT_TRUE(settings.InitNewProgramText(QStringLiteral("My pump 2")));
    EXPECT_EQ(settings.m_sText, QStringLiteral("Program My_pump_2\n\nend_program"));
    EXPECT_EQ(settings.m_sROIndexes, QStringLiteral("0,2"));
    EXPECT_FALSE(settings.InitNewProgramText(QStringLiteral("Other")));

    settings.SetCompiledCode(QStringLiteral("CODE"));
    EXPECT_EQ(settings.m_uFlags, 0x105u);
    settings.SetEditedText(QStringLiteral("Program P\nx := 1;\nend_program"), {0, 2, 5});
    EXPECT_TRUE(settings.CodeStr().isEmpty());
    EXPECT_EQ(settings.m_sROIndexes, QStringLiteral("0,2,5"));
    EXPECT_EQ(settings.m_uFlags, 0x104u);
    settings.SetCompiledCode(QStringLiteral("CODE"));
    settings.SetCompiledCode(QString()); // a failed compile
    EXPECT_EQ(settings.m_uFlags, 0x104u);
}

TEST(ProgramSTSettings, PropertySheetShowsAndTakesTheExecutionMethod)
{
    ZMProgramSTSettings settings;
    ptree tree;
    EXPECT_EQ(&settings.GetProperties(tree), &tree);
    const ptree& group = tree.get_child("group");
    EXPECT_FALSE(zm_ptree::Attribute(group, "name"));
    EXPECT_EQ(zm_ptree::AttributeText(group, "title"), "Execution");
    const ptree& row = group.get_child("property");
    EXPECT_EQ(zm_ptree::AttributeText(row, "name"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(row, "title"), "Execution Method");
    EXPECT_EQ(zm_ptree::AttributeText(row, "editor"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(row, "value"), "0");

    tree.get_child("group").get_child("property").put("<xmlattr>.value", "1");
    settings.UpdateProperties(tree, QVariant());
    EXPECT_EQ(settings.ExecutionMethod(), 1u);
    tree.get_child("group").get_child("property").put("<xmlattr>.value", "on call");
    settings.UpdateProperties(tree, QVariant());
    EXPECT_EQ(settings.ExecutionMethod(), 1u);
}

// Renaming rewrites the program's own header only.
TEST(ProgramSTSettings, RenameRewritesOnlyTheOwnHeader)
{
    struct Case
    {
        const char* text;
        const char* newName;
        bool changed;
        const char* result;
    };
    const Case cases[] = {
        {"Program Pump\n\nend_program", "Big pump", true, "Program Big_pump\n\nend_program"},
        // Comments naming the old header and longer names that begin with it stay.
        {"PROGRAM Pump\n(* Program Pump runs first *)\nx := Program PumpSpeed;\nend_program", "Fan",
         true, "Program Fan\n(* Program Pump runs first *)\nx := Program PumpSpeed;\nend_program"},
        // A comment line before the header is not taken for it.
        {"(* calls program Pump *)\nProgram Pump\nend_program", "Fan", true,
         "(* calls program Pump *)\nProgram Fan\nend_program"},
        {"  program Pump\r\nend_program", "Fan", true, "  Program Fan\r\nend_program"},
        {"Program Pump", "Fan", true, "Program Fan"},
        {"Program My_pump\nend_program", "My pump", false, "Program My_pump\nend_program"},
        {" \n\t", "Fan", false, " \n\t"},
        {"x := 1;\n", "Fan", false, "x := 1;\n"},
    };
    for (const Case& c : cases) {
        ZMProgramSTSettings settings;
        settings.m_sText = QString::fromLatin1(c.text);
        EXPECT_EQ(settings.DoChangeProgramName(QString::fromLatin1(c.newName)), c.changed)
            << c.text;
        EXPECT_EQ(settings.m_sText, QString::fromLatin1(c.result)) << c.text;
    }
}

} // namespace
