// ST programs and their variables: made by the element factory, kept with their settings and
// links across a real save and open of the project, saved without text and read-only lines for
// the runtime, renamed with their stored header, answering as link ends, dropping their links at
// both ends when deleted, and passing the main tab view's commands to an open ST editor.

#include "core/elements/zm_core_program_st_element.h"

#include "core/elements/izm_program_st_editor.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/elements/zm_program_elements_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace zm_test;

namespace {

using Program = ZMCoreProgramSTElement;
using Variable = ZMCoreProgramSTElement_Variable;

// Drives programs and variables through their public calls and checks the stored text, the link
// records and the log of an editor double. Program text lives in the settings and variables derive
// their type from their declaration text, so several checks follow a value from text to answer.
// build() prepares a linked tree and copies ids, text and records into the fixture, which lets a
// test compare them after the first core is gone. An editor is reached once it is registered and
// GetEditor has been called; closing it gives the stored text back to the program.
class STProgramTest : public CoreTest
{
};

// The ST editor's commands as they arrive.
class STCommands : public IZMProgramSTEditor
{
public:
    // Logs the three numbers in parameter order, so swapped arguments show up as a different line.
    void DoGoTo(int line, int column, unsigned short options) override
    {
        m_lCalls << QStringLiteral("GoTo %1 %2 %3").arg(line).arg(column).arg(options);
    }
    // Returns a fixed non-empty text, which tells a forwarded query apart from the empty answer
    // given without an editor.
    QString DoGetSelectedText() override
    {
        m_lCalls << QStringLiteral("GetSelectedText");
        return QStringLiteral("x := 1;");
    }
    // The text is filled in before the options, so a search text containing a marker such as %1
    // would be filled by the second arg() and garble the log line. Keep such markers out of test
    // texts.
    void DoSearch(const QString& text, unsigned short options) override
    {
        m_lCalls << QStringLiteral("Search %1 %2").arg(text).arg(options);
    }
    void DoSearchAndBookmark(const QString& text, unsigned short options) override
    {
        m_lCalls << QStringLiteral("SearchAndBookmark %1 %2").arg(text).arg(options);
    }
    // The two-argument arg() fills both strings in one pass, so a marker inside the first is not
    // replaced by the second. The options are filled in afterwards.
    void DoReplace(const QString& text, const QString& with, unsigned short options) override
    {
        m_lCalls << QStringLiteral("Replace %1 %2 %3").arg(text, with).arg(options);
    }
    void DoReplaceAll(const QString& text, const QString& with, unsigned short options) override
    {
        m_lCalls << QStringLiteral("ReplaceAll %1 %2 %3").arg(text, with).arg(options);
    }
    void DoReplaceAndFindNext(const QString& text, const QString& with,
                              unsigned short options) override
    {
        m_lCalls << QStringLiteral("ReplaceAndFindNext %1 %2 %3").arg(text, with).arg(options);
    }
    void DoReplaceReadOnly(const QString& text, const QString& with,
                           unsigned short options) override
    {
        m_lCalls << QStringLiteral("ReplaceReadOnly %1 %2 %3").arg(text, with).arg(options);
    }
    void DoChangeProgramName(const QString& name) override
    {
        m_lCalls << QStringLiteral("ChangeProgramName ") + name;
    }
    // One line per call in order of arrival; tests compare the whole list and so check order and
    // count too.
    QStringList m_lCalls;
};
using STEditor = ProbeEditor<STCommands>;

// --- Creation

TEST_F(STProgramTest, FactoryMakesProgramsAndVariablesAsLinkEnds)
{
    std::unique_ptr<ZMCoreBaseElement> program(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Program_ST, 40L, QStringLiteral("Pump"), -1, QString(), false));
    auto* st = dynamic_cast<Program*>(program.get());
    ASSERT_NE(st, nullptr);
    // A cast from the base pointer depends on the object's real type, so this checks what the
    // factory made and not just what the header declares.
    EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(program.get()), nullptr);
    EXPECT_TRUE(st->IsEditable());
    EXPECT_STREQ(st->EditorKey(), "ZMProgramSTEditorWidget");
    EXPECT_EQ(st->GetLibraryName(), st->GetSettings().Library());
    EXPECT_EQ(st->GetID(), 40);
    // The element can be found by its id as soon as it is made, although it has no parent and
    // belongs to no project.
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(40), program.get());

    auto* variable = addNew<Variable>(program.get(), ZMElementType::Program_ST_Variable);
    ASSERT_NE(variable, nullptr);
    EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(variable), nullptr);
    EXPECT_FALSE(variable->IsEditable());
    EXPECT_EQ(variable->Handler(), nullptr);
    EXPECT_EQ(variable->GetParent(), program.get());
    // An ST variable starts as an input, which is why build() sets a direction for y and none for
    // x.
    EXPECT_EQ(variable->GetSettings().Direction(), tdIN);
}

// --- The project file

class STProgramProjectTest : public STProgramTest
{
protected:
    // objects / ARM / { Variables / { level, start }, Programs / pump / { x, y } }: x reads level,
    // y writes level's "Alarm", start triggers the program.
    void build(ZMCore& core)
    {
        // Results go back through the fixture's fields, since the fatal assertions below need a
        // function that returns void.
        const ProjectSkeleton skeleton = buildSkeleton(core);
        auto* level = addNew<ZMCoreVariableElement>(skeleton.variables, ZMElementType::Channel);
        auto* start = addNew<ZMCoreVariableElement>(skeleton.variables, ZMElementType::Channel);
        auto* pump = addNew<Program>(skeleton.programs, ZMElementType::Program_ST);
        ASSERT_TRUE(level && start && pump);
        // Non-Latin text, so an encoding mistake in saving or opening would show.
        pump->SetComment(QStringLiteral("Насос"));
        pump->GetSettings().SetEditedText(
            QStringLiteral("Program Pump\n  y := x > 2.5; (* <&> *)\nend_program"), {0, 2});
        // The flags are expected to read 0x5 after these two calls and a reopening, so changing
        // either call can change that check.
        pump->GetSettings().SetCompiledCode(QStringLiteral("LD x\nGT 2.5\nST y"));
        // Goes through the property sheet and not a setter, so the stored execution method also
        // depends on UpdateProperties applying the edited row.
        ptree sheet = editedRow(pump->GetProperties({}), "execution_method", "1");
        pump->UpdateProperties(sheet, QVariant());

        auto* x = addNew<Variable>(pump, ZMElementType::Program_ST_Variable);
        auto* y = addNew<Variable>(pump, ZMElementType::Program_ST_Variable);
        ASSERT_TRUE(x && y);
        // The declaration text is what decides the type: REAL here makes x answer dtREAL. The name
        // is set separately in the next line.
        x->GetSettings().setVariableText(QStringLiteral("x : REAL := 0.5;"));
        x->GetSettings().setVariableName(QStringLiteral("x"));
        y->GetSettings().setVariableText(QStringLiteral("y : BOOL;"));
        y->GetSettings().setVariableName(QStringLiteral("y"));
        y->GetSettings().setDirection(tdOUT);
        // After the three calls level holds two records, from x and y, and start holds one, from
        // pump. In each call the direction is given from the first element's side.
        linkEnds(*x, *level, QStringLiteral("Value"), tdIN, dtREAL);
        linkEnds(*y, *level, QStringLiteral("Alarm"), tdOUT, dtBOOL);
        linkEnds(*pump, *start, QStringLiteral("Value"), tdIN, dtDINT, ZMLinkType::element_link);

        m_lPump = pump->GetID();
        m_lX = x->GetID();
        m_lY = y->GetID();
        m_lLevel = level->GetID();
        m_lStart = start->GetID();
        // Copied from the settings and not repeated as a literal, so the reopened text is compared
        // with what was really held before saving.
        m_sText = pump->GetSettings().m_sText;
        m_lPumpLinks = pump->GetLinks().GetLinkRecords();
        m_lXLinks = x->GetLinks().GetLinkRecords();
        m_lYLinks = y->GetLinks().GetLinkRecords();
        // The far end's records are kept as well, so that the test can check both halves of a link
        // after reopening.
        m_lLevelLinks = level->GetLinks().GetLinkRecords();
    }

    QTemporaryDir m_Dir;
    // -1 stands for "not built yet"; build() replaces it with the ids given to the new elements.
    long m_lPump = -1, m_lX = -1, m_lY = -1, m_lLevel = -1, m_lStart = -1;
    QString m_sText;
    QList<LinkRecord> m_lPumpLinks, m_lXLinks, m_lYLinks, m_lLevelLinks;
};

TEST_F(STProgramProjectTest, ProgramsAndVariablesKeepSettingsAndLinksAcrossSaveAndOpen)
{
    const QString file = m_Dir.filePath(QStringLiteral("st.zm_scada_prj"));
    {
        // This core is destroyed at the end of the block, so the checks that follow depend on the
        // file alone.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    const ptree document = readProjectFile(file);
    // The order counts as well as the names. The single "link" entry is the record towards start.
    EXPECT_EQ(childNames(storedElement(document, m_lPump)),
              (QStringList{"property:comment", "property:description", "property:execution_method",
                           "property:text", "property:code", "property:flags",
                           "property:ro_indexes", "property:run_budget", "link"}));
    // No type is stored for x. It has to be worked out again from property:text, which the dtREAL
    // check below confirms.
    EXPECT_EQ(childNames(storedElement(document, m_lX)),
              (QStringList{"property:comment", "property:description", "property:text",
                           "property:name", "property:direction", "link"}));

    // Has to come after the first core's end and before the second core is made, or the registry
    // could still answer for the old elements.
    releaseCoreSingletons();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    // Lists the program although it sits deeper in the tree, under the Programs folder.
    const ChildElements_sp_t programs = core.GetProgramElementsList();
    ASSERT_EQ(programs.size(), 1);
    auto* pump = dynamic_cast<Program*>(programs.at(0).data());
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->GetID(), m_lPump);
    EXPECT_EQ(pump->GetComment(), QStringLiteral("Насос"));
    EXPECT_EQ(pump->GetSettings().m_sText, m_sText);
    EXPECT_EQ(pump->GetSettings().CodeStr(), QStringLiteral("LD x\nGT 2.5\nST y"));
    // Bits 0 and 2 are set.
    EXPECT_EQ(pump->GetSettings().m_uFlags, 0x5u);
    // The read-only lines {0, 2} are kept as comma-separated text.
    EXPECT_EQ(pump->GetSettings().m_sROIndexes, QStringLiteral("0,2"));
    EXPECT_EQ(pump->GetSettings().ExecutionMethod(), 1u);
    EXPECT_EQ(pump->GetLinks().GetLinkRecords(), m_lPumpLinks);

    // Fatal, because children 0 and 1 are read next.
    ASSERT_EQ(pump->ChildrenCount(), 2);
    auto* x = dynamic_cast<Variable*>(pump->Get(0));
    auto* y = dynamic_cast<Variable*>(pump->Get(1));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->GetID(), m_lX);
    EXPECT_EQ(x->GetSettings().VariableText(), QStringLiteral("x : REAL := 0.5;"));
    EXPECT_EQ(x->GetSettings().VariableName(), QStringLiteral("x"));
    EXPECT_EQ(x->GetDirection(), tdIN);
    // Comes from "x : REAL := 0.5;", as no type was stored.
    EXPECT_EQ(x->GetDimension(), dtREAL);
    EXPECT_EQ(y->GetDirection(), tdOUT);
    EXPECT_EQ(y->GetDimension(), dtBOOL);
    EXPECT_EQ(x->GetLinks().GetLinkRecords(), m_lXLinks);
    EXPECT_EQ(y->GetLinks().GetLinkRecords(), m_lYLinks);

    // The reopened links are live at both ends.
    auto* level =
        dynamic_cast<ZMCoreVariableElement*>(ZMCoreIDContainer::instance()->Get(m_lLevel));
    ASSERT_NE(level, nullptr);
    // The whole list must match, so both halves have to come back, in the same order as before
    // saving.
    EXPECT_EQ(level->GetLinks().GetLinkRecords(), m_lLevelLinks);
    // x must not be used after this. Level goes from two records to one, and the one left belongs
    // to y.
    pump->Remove(x);
    ASSERT_EQ(level->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(level->GetLinks().GetLinkRecords().at(0).external_id, m_lY);
}

TEST_F(STProgramProjectTest, DeletingAProgramRemovesItsLinksAndItsVariablesLinksAtBothEnds)
{
    ZMCore core;
    build(core);
    FakeSheet sheet;
    // Installed after build(), so the resets counted later come from the deletion and not from
    // setting up the tree.
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&sheet);
    auto* registry = ZMCoreIDContainer::instance();
    auto* level = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lLevel));
    auto* start = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lStart));
    // The later checks that no links remain would prove nothing if there had been none at the
    // start.
    ASSERT_TRUE(level && start && level->IsLinks() && start->IsLinks());

    // The ST editor's panel may still share a variable when the program goes.
    ZMCoreBaseElement* pump = registry->Get(m_lPump);
    // Child 0 is x. This extra share keeps the object alive after its program is gone, while y has
    // no such holder.
    QSharedPointer<ZMCoreBaseElement> heldX = pump->GetChildren().at(0);
    // Removal goes through the parent. From here on pump must not be touched, so the checks use
    // the stored ids.
    pump->GetParent()->Remove(pump);

    EXPECT_FALSE(registry->Contains(m_lPump));
    // Only pump and y are looked up here; x is still held above, so its object has not been
    // destroyed.
    EXPECT_FALSE(registry->Contains(m_lY));
    // Level was linked by both variables. It is free although x still exists, so links must be
    // dropped on removal and cannot wait for the variable's destruction.
    EXPECT_FALSE(level->IsLinks());
    EXPECT_FALSE(start->IsLinks());
    // The surviving variable loses its own half too, which leaves no one-sided link behind.
    EXPECT_FALSE(dynamic_cast<Variable*>(heldX.data())->IsLinks());
    // The sheet never shows a gone element: the program and y emptied it.
    EXPECT_EQ(sheet.m_iResets, 2);
    // The fake sheet is a local that is destroyed before the core, so the service has to let go of
    // it first. The held x is also released after this line and then finds no sheet to reset.
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

TEST_F(STProgramTest, RuntimeSaveFlagsLeaveOutTextAndReadOnlyLines)
{
    struct Case
    {
        Zm::int32_t flags;
        QStringList names;
    };
    const QStringList head{"property:comment", "property:description", "property:execution_method"};
    // Bit 1 leaves out the text and bit 2 the read-only lines, so 3 leaves out both. Code, flags
    // and the run budget stay in all five cases.
    const std::vector<Case> cases{
        {0, head + QStringList{"property:text", "property:code", "property:flags",
                               "property:ro_indexes", "property:run_budget"}},
        {1, head + QStringList{"property:code", "property:flags", "property:ro_indexes",
                               "property:run_budget"}},
        {2, head + QStringList{"property:text", "property:code", "property:flags",
                               "property:run_budget"}},
        {3, head + QStringList{"property:code", "property:flags", "property:run_budget"}},
        // The FBD bits mean nothing to an ST program.
        {4 | 8 | 16, head + QStringList{"property:text", "property:code", "property:flags",
                                        "property:ro_indexes", "property:run_budget"}},
    };
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("P"));
    program.GetSettings().SetEditedText(QStringLiteral("Program P\n\nend_program"), {0, 2});
    for (const Case& c : cases) {
        // Assigns through the returned reference. The same program serves all cases, so a property
        // missing in one must be back in the next that expects it.
        program.GetSaveFlags() = c.flags;
        EXPECT_EQ(savedChildNames(program), c.names) << "flags " << c.flags;
    }
}

// --- Renaming

TEST_F(STProgramTest, RenamingAClosedProgramRewritesItsHeaderAnOpenOneLeavesItToTheEditor)
{
    // Declared before the program and the registration, so it outlives both.
    STEditor editor;
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("Old"));
    // "Old" stands in the header and in a comment, so a plain search and replace would change the
    // second line as well and fail.
    program.GetSettings().m_sText = QStringLiteral("Program Old\n(* Old *)\nend_program");

    // The space shows the difference between name and header: the element keeps "New pump", while
    // the header gets "New_pump", since an identifier cannot contain a space.
    program.SetName(QStringLiteral("New pump"));
    EXPECT_EQ(program.GetName(), QStringLiteral("New pump"));
    EXPECT_EQ(program.GetSettings().m_sText,
              QStringLiteral("Program New_pump\n(* Old *)\nend_program"));

    // An empty name has no header to give; the text stays and nothing ends the program.
    program.SetName(QString());
    EXPECT_TRUE(program.GetName().isEmpty());
    EXPECT_EQ(program.GetSettings().m_sText,
              QStringLiteral("Program New_pump\n(* Old *)\nend_program"));

    // From the GetEditor call on, the program counts as open and its stored text is left to the
    // editor.
    const EditorRegistration registration(kProgramSTEditor, &editor);
    ASSERT_NE(program.GetEditor(nullptr, nullptr), nullptr);
    // The name changes at once, but the stored header must still read New_pump.
    program.SetName(QStringLiteral("Third"));
    EXPECT_EQ(program.GetName(), QStringLiteral("Third"));
    EXPECT_EQ(program.GetSettings().m_sText,
              QStringLiteral("Program New_pump\n(* Old *)\nend_program"));
    // The main tab view tells the editor.
    EXPECT_TRUE(editor.m_lCalls.isEmpty());
    // Forwarding the name is a separate call that whoever renames must make. The log holds this
    // one line, so SetName did not notify the editor itself.
    program.DoChangeProgramName(QStringLiteral("Third"));
    EXPECT_EQ(editor.m_lCalls, QStringList{"ChangeProgramName Third"});

    // Once the tab is closed the stored text follows the name again.
    editor.close();
    // The header still says New_pump while the name before this call was "Third". The header is
    // therefore rewritten whatever it holds, not by looking for the previous name.
    program.SetName(QStringLiteral("Fourth"));
    EXPECT_EQ(program.GetSettings().m_sText,
              QStringLiteral("Program Fourth\n(* Old *)\nend_program"));
}

// --- Link-end answers

TEST_F(STProgramTest, ProgramIsAnIntegerInputWhateverItsLinksAndVariablesFollowTheirSettings)
{
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("P"));
    Variable variable(&program, ZMElementType::Program_ST_Variable, 6L, QStringLiteral("v"));
    ZMCoreBaseElement& element = program;
    // The record says tdOUT and dtLREAL, the opposite of what the program must answer, so an
    // answer taken from its links would be noticed.
    program.AddLink(20, ZMLinkType::element_link, tdOUT, dtLREAL, false, QStringLiteral("Value"),
                    kLinkParams, false);
    EXPECT_EQ(element.GetDirection(), tdIN);
    EXPECT_EQ(program.GetDimension(), dtDINT);
    // Unlike GetDirection, these two do look at the records, and the one record is outgoing.
    EXPECT_TRUE(program.IsLinks_OUT());
    EXPECT_FALSE(program.IsLinks_IN());

    struct Case
    {
        CZMDirection direction;
        const char* declaration;
        CZMDataDimension dimension;
    };
    // The order of the cases matters. The second shows that lower case and missing spaces are
    // accepted; the third has no type to find and keeps dtLREAL from the second, so it would
    // expect something else if it ran first.
    for (const Case& c : {Case{tdIN, "a : INT;", dtINT}, Case{tdOUT, "b:lreal:=1.5;", dtLREAL},
                          Case{tdOUT, "no declaration", dtLREAL}}) {
        // The direction comes from the setting and the type from the text, so the two are set
        // separately.
        variable.GetSettings().setDirection(c.direction);
        variable.GetSettings().setVariableText(QString::fromLatin1(c.declaration));
        EXPECT_EQ(static_cast<ZMCoreBaseElement&>(variable).GetDirection(), c.direction)
            << c.declaration;
        EXPECT_EQ(variable.GetDimension(), c.dimension) << c.declaration;
    }
}

TEST_F(STProgramTest, HalvesAreKeptInTheSettingsLinkFieldUnderTheElementsOwnId)
{
    Variable variable(nullptr, ZMElementType::Program_ST_Variable, 5L, QStringLiteral("v"));
    // The base class and the link interface both offer link calls; the two references show that
    // they work on the same records.
    ZMCoreBaseElement& element = variable;
    IZMCoreElementLinksInterface& end = variable;
    // With no links, both kinds of request must give an empty tip.
    EXPECT_TRUE(end.GetToolTip(false, 0).isEmpty());
    EXPECT_TRUE(end.GetToolTip(true, tdBOTH).isEmpty());

    EXPECT_TRUE(end.AddLink(20, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("Value"),
                            kLinkParams, false));
    // An exact repeat is refused and adds nothing.
    EXPECT_FALSE(end.AddLink(20, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("Value"),
                             kLinkParams, false));
    // The same far end again, but with another subname and direction, so it counts as a second
    // link.
    EXPECT_TRUE(end.AddLink(20, ZMLinkType::property, tdOUT, dtDINT, false, QStringLiteral("Alarm"),
                            kLinkParams, false));
    // The address is compared with that of GetLinks() to show that both give the same object and
    // not a copy.
    ZMLinkBase* field = &variable.GetSettings().GetLinks();
    EXPECT_EQ(&end.GetLinks(), field);
    EXPECT_EQ(field->GetLinkRecords().at(0).self_id, 5);
    EXPECT_EQ(element.GetLink(field->GetLinkGUID()), field);
    // The element's own id comes first and the far end's second; with the two swapped, the next
    // line finds nothing.
    EXPECT_EQ(element.GetLink(5, 20, QStringLiteral("Alarm")), field);
    EXPECT_EQ(element.GetLink(20, 5, QStringLiteral("Alarm")), nullptr);

    // Through the interface the empty subname matches neither "Value" nor "Alarm", so nothing is
    // removed.
    EXPECT_FALSE(end.RemoveLink(20, QString()));
    EXPECT_TRUE(end.RemoveLink(20, QStringLiteral("Alarm")));
    // Through the base class the empty subname does remove a link. "Alarm" is already gone, so
    // this takes "Value" and leaves no records.
    EXPECT_TRUE(element.RemoveLink(20, QString(), ZMLinkRemoveCmd::event));
    EXPECT_FALSE(variable.IsLinks());

    // The two halves differ in the subname alone, and both are kept.
    end.AddLink(30, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("A"), kLinkParams,
                false);
    end.AddLink(30, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("B"), kLinkParams,
                false);
    // Clearing by subname takes A and leaves B, although both lead to element 30. The call without
    // a name further down empties the rest.
    end.ClearLinks(QStringLiteral("A"));
    ASSERT_EQ(field->GetLinkRecords().size(), 1);
    EXPECT_EQ(field->GetLinkRecords().at(0).subname, QStringLiteral("B"));
    element.ClearLinks();
    EXPECT_FALSE(variable.IsLinks());
}

void recordRepaint(QGraphicsItem* item);
// Keeps pointers for comparison alone; the test clears it first so that earlier entries cannot
// count.
QList<QGraphicsItem*> s_lRepainted;
void recordRepaint(QGraphicsItem* item)
{
    s_lRepainted << item;
}

TEST_F(STProgramTest, AVariableRepaintsItsPanelItemAndAProgramNothing)
{
    s_lRepainted.clear();
    zm_program_elements::SetHandlerRepaint(&recordRepaint);
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("P"));
    Variable variable(&program, ZMElementType::Program_ST_Variable, 6L, QStringLiteral("v"));
    // No item is attached yet, so neither this call nor the program's may reach the recorder.
    variable.Repaint();
    program.Repaint();
    EXPECT_TRUE(s_lRepainted.isEmpty());

    auto* item = reinterpret_cast<QGraphicsItem*>(&variable); // never dereferenced
    variable.SetHandler(item);
    variable.Repaint();
    EXPECT_EQ(s_lRepainted, QList<QGraphicsItem*>{item});

    // The item is still attached here, so this covers the other missing half: with no hook set,
    // Repaint must do nothing and the count stays at 1.
    zm_program_elements::SetHandlerRepaint(nullptr);
    variable.Repaint();
    EXPECT_EQ(s_lRepainted.size(), 1);
}

// --- Editor commands

TEST_F(STProgramTest, CommandsReachTheOpenEditorUnchangedAndDoNothingWithoutOne)
{
    struct Case
    {
        std::function<void(Program&)> send;
        const char* arrives;
    };
    // The lambdas below capture these by reference, so they have to stay in scope as long as the
    // cases are used.
    const QString a = QStringLiteral("x"), b = QStringLiteral("y");
    // The option values differ from case to case, so a command sent to the wrong method or with
    // mixed arguments gives a different line. 65535 is the largest value of a 16-bit unsigned
    // short and shows that nothing is cut off.
    const std::vector<Case> cases{
        {[](Program& p) { p.DoGoTo(12, 3, 7); }, "GoTo 12 3 7"},
        {[&](Program& p) { p.DoSearch(a, 1); }, "Search x 1"},
        {[&](Program& p) { p.DoSearchAndBookmark(a, 2); }, "SearchAndBookmark x 2"},
        {[&](Program& p) { p.DoReplace(a, b, 3); }, "Replace x y 3"},
        {[&](Program& p) { p.DoReplaceAll(a, b, 4); }, "ReplaceAll x y 4"},
        {[&](Program& p) { p.DoReplaceAndFindNext(a, b, 5); }, "ReplaceAndFindNext x y 5"},
        {[&](Program& p) { p.DoReplaceReadOnly(a, b, 65535); }, "ReplaceReadOnly x y 65535"},
        {[](Program& p) { p.DoChangeProgramName(QStringLiteral("N")); }, "ChangeProgramName N"},
    };
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("P"));
    program.GetSettings().m_sText = QStringLiteral("Program P\n\nend_program");
    // First pass without an editor. The commands include replacements and a name change, yet the
    // stored text must be the same afterwards.
    for (const Case& c : cases)
        c.send(program);
    EXPECT_TRUE(program.GetSelectedText().isEmpty());
    EXPECT_EQ(program.GetSettings().m_sText, QStringLiteral("Program P\n\nend_program"));

    // Made after the first pass, so its log begins with the second.
    STEditor editor;
    const EditorRegistration registration(kProgramSTEditor, &editor);
    // Ties the registered editor to the program; without this call the commands would still go
    // nowhere.
    ASSERT_NE(program.GetEditor(nullptr, nullptr), nullptr);
    QStringList expected;
    for (const Case& c : cases) {
        c.send(program);
        expected << QString::fromLatin1(c.arrives);
    }
    EXPECT_EQ(program.GetSelectedText(), QStringLiteral("x := 1;"));
    // The query comes after the eight commands, so it is the ninth and last entry.
    expected << QStringLiteral("GetSelectedText");
    EXPECT_EQ(editor.m_lCalls, expected);
}

// --- The property sheet

TEST_F(STProgramTest, SheetsShowTheBaseRowsAndTheProgramsExecutionGroup)
{
    STEditor editor;
    const EditorRegistration registration(kProgramSTEditor, &editor);
    Program program(nullptr, ZMElementType::Program_ST, 5L, QStringLiteral("P"));
    Variable variable(&program, ZMElementType::Program_ST_Variable, 6L, QStringLiteral("v"));

    // Naming the base class skips the override, so the rows added by the program stand out in the
    // comparison below.
    const QStringList base = sheetOutline(program.ZMCoreBaseElement::GetProperties({}));
    const ptree sheet = program.GetProperties({});
    EXPECT_EQ(sheetOutline(sheet),
              base + QStringList({"group:Execution", "row:execution_method", "row:run_budget"}));
    // A variable adds no rows of its own: its sheet matches the base sheet as XML.
    EXPECT_EQ(toXml(variable.GetProperties({})),
              toXml(variable.ZMCoreBaseElement::GetProperties({})));

    ASSERT_NE(program.GetEditor(nullptr, nullptr), nullptr);
    // Each call returns a changed copy that the next one takes up, so three rows are edited while
    // sheet stays as it was.
    ptree edited =
        editedRow(editedRow(editedRow(sheet, "execution_method", "1"), "run_budget", "5000"),
                  "comment", "Котёл");
    program.UpdateProperties(edited, QVariant());
    EXPECT_EQ(program.GetSettings().ExecutionMethod(), 1u);
    EXPECT_EQ(program.GetSettings().RunBudget(), 5000u);
    EXPECT_EQ(program.GetComment(), QStringLiteral("Котёл"));
    // Three changed rows applied in one call give a single notice to the editor.
    EXPECT_EQ(editor.m_iUpdates, 1);

    // The variable gets the program's sheet and takes over the comment. The count staying at 1
    // shows that editing a variable does not notify its program's open editor.
    variable.UpdateProperties(edited, QVariant());
    EXPECT_EQ(variable.GetComment(), QStringLiteral("Котёл"));
    EXPECT_EQ(editor.m_iUpdates, 1);
}

} // namespace
