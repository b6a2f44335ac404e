// The ST program settings: their stored form with and without the runtime's save flags, the
// editor's upkeep of text, code and flags, the execution-method and run-budget rows, files from
// before the run budget, and renaming the program.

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
    EXPECT_EQ(settings.RunBudget(), zm_st_interpretator::kDefaultRunBudget);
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
                          {"ro_indexes", "0,2"},
                          {"run_budget", "10000000"}}));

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
        {SaveFlag::NoSTText, {"execution_method", "code", "flags", "ro_indexes", "run_budget"}},
        {SaveFlag::NoSTReadOnlyLines, {"execution_method", "text", "code", "flags", "run_budget"}},
        // The runtime's export keeps the budget: the runtime runs by it.
        {SaveFlag::NoSTText | SaveFlag::NoSTReadOnlyLines,
         {"execution_method", "code", "flags", "run_budget"}},
        // The FBD bits mean nothing to an ST program.
        {SaveFlag::NoFBDDiagramParams | SaveFlag::NoFBDRect,
         {"execution_method", "text", "code", "flags", "ro_indexes", "run_budget"}},
    };
    const ZMProgramSTSettings source = edited();
    for (const Case& c : cases) {
        ptree node;
        source.Save(node, c.flags);
        EXPECT_EQ(storedNames(node), c.names) << int(c.flags);
    }
}

// The compiler writes the code's source places beside it: they are stored and exported with
// the code (the runtime tells a fault's line by them), go with every new code and text, and
// code stored without them (an older file) has none.
TEST(ProgramSTSettings, TheCodesPlacesTravelWithTheCode)
{
    ZMProgramSTSettings source = edited();
    source.SetCompiledCode(QStringLiteral("PROG: P VAR: MAIN: RET "), QString(),
                           QStringLiteral("LINES 1 P0.0.0,4.3.1 "));
    EXPECT_EQ(source.CodePlaces(), QStringLiteral("LINES 1 P0.0.0,4.3.1 "));
    ptree node;
    source.Save(node, SaveFlag::NoSTText | SaveFlag::NoSTReadOnlyLines);
    EXPECT_EQ(storedNames(node), (std::vector<std::string>{"execution_method", "code", "flags",
                                                           "run_budget", "code_places"}));
    ZMProgramSTSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.CodeStr(), source.CodeStr());
    EXPECT_EQ(loaded.CodePlaces(), source.CodePlaces());

    // Code of an older file, loaded over code with places, has none.
    loaded.Load(elementNode("<property name=\"code\" value=\"PROG: Q VAR: MAIN: RET \"/>"));
    EXPECT_EQ(loaded.CodeStr(), QStringLiteral("PROG: Q VAR: MAIN: RET "));
    EXPECT_TRUE(loaded.CodePlaces().isEmpty());

    // A new build without places, a failed build and an edit leave none.
    ZMProgramSTSettings settings = source;
    settings.SetCompiledCode(QStringLiteral("PROG: P VAR: MAIN: RET "));
    EXPECT_TRUE(settings.CodePlaces().isEmpty());
    settings = source;
    settings.SetCompiledCode(QString(), QStringLiteral("Error"), QStringLiteral("LINES 1 P0.1.1 "));
    EXPECT_TRUE(settings.CodePlaces().isEmpty());
    settings = source;
    settings.SetEditedText(QStringLiteral("Program Pump\n\nend_program"), {0, 2});
    EXPECT_TRUE(settings.CodePlaces().isEmpty());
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

TEST(ProgramSTSettings, TheRunBudgetRoundTripsAndAnOlderFileGetsTheDefault)
{
    ZMProgramSTSettings source;
    source.Load(elementNode("<property name=\"run_budget\" value=\"2147483647\"/>"));
    EXPECT_EQ(source.RunBudget(), 2147483647u);
    ptree node;
    source.Save(node, SaveFlag::NoSTText | SaveFlag::NoSTReadOnlyLines);
    ZMProgramSTSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.RunBudget(), 2147483647u);

    // A file written before the budget existed: everything else loads as it always did.
    ZMProgramSTSettings old;
    old.Load(elementNode("<property name=\"execution_method\" value=\"1\"/>"
                         "<property name=\"code\" value=\"PUSH 1\"/>"
                         "<property name=\"flags\" value=\"5\"/>"));
    EXPECT_EQ(old.RunBudget(), zm_st_interpretator::kDefaultRunBudget);
    EXPECT_EQ(old.ExecutionMethod(), 1u);
    EXPECT_EQ(old.CodeStr(), QStringLiteral("PUSH 1"));

    // Any budget the runs can take loads and saves as stored: 0 (each run stops at its first
    // loop pass and is told so, naming the budget) and every one past the sheet's offer. Text
    // that is no such number keeps the present budget.
    const struct
    {
        const char* stored;
        Zm::uint32_t loaded;
    } cases[] = {
        {"0", 0u},
        {"1", 1u},
        {"2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"-5", 2147483647u},
        {"many", 2147483647u},
        {"4294967296", 2147483647u},
        {"", 2147483647u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ZMProgramSTSettings settings = loaded;
        settings.Load(
            elementNode(std::string("<property name=\"run_budget\" value=\"") + c.stored + "\"/>"));
        EXPECT_EQ(settings.RunBudget(), c.loaded);
        ptree saved;
        settings.Save(saved, SaveFlag::NoSTText | SaveFlag::NoSTReadOnlyLines);
        ZMProgramSTSettings again;
        again.Load(saved);
        EXPECT_EQ(again.RunBudget(), c.loaded) << "saved and opened again";
    }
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

TEST(ProgramSTSettings, PropertySheetShowsAndTakesTheExecutionMethodAndTheRunBudget)
{
    ZMProgramSTSettings settings;
    ptree tree;
    EXPECT_EQ(&settings.GetProperties(tree), &tree);
    ASSERT_EQ(tree.count("group"), 1u);
    ptree& group = tree.get_child("group");
    EXPECT_FALSE(zm_ptree::Attribute(group, "name"));
    EXPECT_EQ(zm_ptree::AttributeText(group, "title"), "Execution");
    std::vector<ptree*> rows;
    for (auto& child : group)
        if (child.first == "property")
            rows.push_back(&child.second);
    ASSERT_EQ(rows.size(), 2u);
    ptree& method = *rows[0];
    EXPECT_EQ(zm_ptree::AttributeText(method, "name"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(method, "title"), "Execution Method");
    EXPECT_EQ(zm_ptree::AttributeText(method, "editor"), "execution_method");
    EXPECT_EQ(zm_ptree::AttributeText(method, "value"), "0");
    ptree& budget = *rows[1];
    EXPECT_EQ(zm_ptree::AttributeText(budget, "name"), "run_budget");
    EXPECT_EQ(zm_ptree::AttributeText(budget, "title"), "Run Budget (Loop Passes and Calls)");
    EXPECT_EQ(zm_ptree::AttributeText(budget, "editor"), "run_budget");
    EXPECT_EQ(zm_ptree::AttributeText(budget, "value"), "10000000");

    method.put("<xmlattr>.value", "1");
    budget.put("<xmlattr>.value", "250000");
    settings.UpdateProperties(tree, QVariant());
    EXPECT_EQ(settings.ExecutionMethod(), 1u);
    EXPECT_EQ(settings.RunBudget(), 250000u);
    method.put("<xmlattr>.value", "on call");
    budget.put("<xmlattr>.value", "many");
    settings.UpdateProperties(tree, QVariant());
    EXPECT_EQ(settings.ExecutionMethod(), 1u);
    EXPECT_EQ(settings.RunBudget(), 250000u);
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
        const char* readOnly = ""; // the stored read-only lines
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
        // A line the engineer wrote above the header beginning with "Program " is no header: the
        // read-only one is.
        {"(*\nProgram notes: pumps\n*)\nProgram Pump\nend_program", "Fan", true,
         "(*\nProgram notes: pumps\n*)\nProgram Fan\nend_program", "3,4"},
        // What follows the name on the header's line stays.
        {"Program Pump // main\nend_program", "Fan", true, "Program Fan // main\nend_program",
         "0,1"},
    };
    for (const Case& c : cases) {
        ZMProgramSTSettings settings;
        settings.m_sText = QString::fromLatin1(c.text);
        settings.m_sROIndexes = QString::fromLatin1(c.readOnly);
        EXPECT_EQ(settings.DoChangeProgramName(QString::fromLatin1(c.newName)), c.changed)
            << c.text;
        EXPECT_EQ(settings.m_sText, QString::fromLatin1(c.result)) << c.text;
    }
}

} // namespace
