// FBD programs and their variables: made by the element factory, kept with their settings and
// links across a real save and open of the project, saved without diagram parameters for the
// runtime, holding one link at a time (programs) or many (variables), renamed without touching
// anything else, taking their variables and diagram elements and all their links with them when
// deleted, and passing the main tab view's commands to an open FBD editor.

#include "core/elements/zm_core_program_fbd_element.h"

#include "core/elements/izm_program_fbd_editor.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/elements/zm_program_elements_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace zm_test;

namespace {

using Program = ZMCoreProgramFBDElement;
using Variable = ZMCoreProgramFBDElement_Variable;

// Builds real elements and compares what they save, answer and forward with literal expectations.
// In the project tests, build() fills a core's tree and copies ids and link records into the
// fixture by value, so they can still be compared once that core is gone and the file is reopened.
// The command tests swap the editor for a double that logs each call as text; a program reaches it
// after the double is registered and GetEditor has been called. The id registry and the repaint
// hook outlive a single element or core, so tests reset them at fixed points.
class FBDProgramTest : public CoreTest
{
};

// The FBD editor's commands as they arrive; the queries answer from the fields below.
class FBDCommands : public IZMProgramFBDEditor
{
public:
    // The comma operator logs the call first and then yields the field, so one return statement
    // does both.
    QString GetDiagramGUID() override { return call("GetDiagramGUID"), m_sGuid; }
    CZMCommentsList* GetCommentsList() override { return call("GetCommentsList"), m_pComments; }
    CZMBreakpointsList* GetBreakpointsList() override
    {
        return call("GetBreakpointsList"), m_pBreakpoints;
    }
    // The pointer is compared by identity and never followed, so a made-up address is good enough.
    // The log says "element" when the pointer sent is the very one that arrives.
    void SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element) override
    {
        call("SetItemSelectedAndMoveToCenter", element == m_pElement ? "element" : "other");
    }
    // Joins the arguments with spaces: id 0, class 4000000000 and library "Embedded" give
    // "DoBeginFBDDrag 0 4000000000 Embedded". The library goes in last, so a percent marker inside
    // it would not be filled by a later arg().
    void DoBeginFBDDrag(ZMBlockConfigTupleID id, unsigned long classId, QString lib) override
    {
        call("DoBeginFBDDrag", QStringLiteral("%1 %2 %3").arg(id).arg(classId).arg(lib));
    }
    void DoBeginAddComment(QString text) override { call("DoBeginAddComment", text); }
    void DoBeginAddBookmark(int number) override
    {
        call("DoBeginAddBookmark", QString::number(number));
    }
    void DoBeginAddHeader(QString text) override { call("DoBeginAddHeader", text); }
    void DoBeginAddBreakpoint() override { call("DoBeginAddBreakpoint"); }
    void DoPressEscape() override { call("DoPressEscape"); }
    void DoDeleteSelected() override { call("DoDeleteSelected"); }
    void DoSelectAll() override { call("DoSelectAll"); }
    void DoDeleteAllBreakpointsOnDiagram() override { call("DoDeleteAllBreakpointsOnDiagram"); }
    void DoDeleteAllBookmarks() override { call("DoDeleteAllBookmarks"); }
    void DoUpdateDiagram() override { call("DoUpdateDiagram"); }
    // A non-empty list, so the answer of an open editor cannot be mistaken for the empty one a
    // program gives without an editor.
    QList<int> GetAvailableBookmarkNumbers() override
    {
        return call("GetAvailableBookmarkNumbers"), QList<int>{1, 4, 9};
    }

    // Appends one string per call in order of arrival. Empty arguments leave the bare name, so a
    // command sent with an empty text would look the same as one without parameters; the tests
    // therefore send non-empty texts.
    void call(const char* name, const QString& arguments = QString())
    {
        m_lCalls << (arguments.isEmpty()
                         ? QString::fromLatin1(name)
                         : QString::fromLatin1(name) + QLatin1Char(' ') + arguments);
    }

    // Compared as a whole list, which checks the order and number of calls as well as their
    // arguments.
    QStringList m_lCalls;
    QString m_sGuid = QStringLiteral("{d1a9}");
    // The three pointers are addresses inside this double cast to other types. They are non-null
    // and differ from one another, which is all a comparison needs; nothing may dereference them.
    CZMCommentsList* m_pComments = reinterpret_cast<CZMCommentsList*>(this);
    CZMBreakpointsList* m_pBreakpoints = reinterpret_cast<CZMBreakpointsList*>(&m_sGuid);
    IZMGraphicsElement* m_pElement = reinterpret_cast<IZMGraphicsElement*>(&m_lCalls);
};
using FBDEditor = ProbeEditor<FBDCommands>;

// --- Creation

TEST_F(FBDProgramTest, FactoryMakesProgramsAndVariablesAsLinkEnds)
{
    // The element is made without a parent, so the unique_ptr is its owner and the variable added
    // below goes with it at the end of the test.
    std::unique_ptr<ZMCoreBaseElement> program(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Program_FBD, 40L, QStringLiteral("Mixer"), -1, QString(), false));
    auto* fbd = dynamic_cast<Program*>(program.get());
    ASSERT_NE(fbd, nullptr);
    // The cast starts from the base pointer, so it succeeds only if the object the factory really
    // made also implements the link interface.
    EXPECT_NE(dynamic_cast<IZMCoreElementLinksInterface*>(program.get()), nullptr);
    EXPECT_TRUE(fbd->IsEditable());
    EXPECT_STREQ(fbd->EditorKey(), "ZMProgramFBDEditorWidget");
    EXPECT_EQ(fbd->GetLibraryName(), fbd->GetSettings().Library());

    auto* variable = addNew<Variable>(program.get(), ZMElementType::Program_FBD_Variable);
    ASSERT_NE(variable, nullptr);
    EXPECT_FALSE(variable->IsEditable());
    // No panel item is attached until SetHandler is called.
    EXPECT_EQ(variable->Handler(), nullptr);
    // The settings' default: input and output.
    EXPECT_EQ(static_cast<ZMCoreBaseElement*>(variable)->GetDirection(), tdINOUT);
    EXPECT_EQ(variable->GetDimension(), dtUSINT);
}

// --- The project file

class FBDProgramProjectTest : public FBDProgramTest
{
protected:
    // objects / ARM / { Variables / { level, start }, Programs / mixer / { a, b, block } }: a reads
    // level, b writes level's "Alarm" and start's "Value", start triggers the program.
    void build(ZMCore& core)
    {
        // The fatal assertions below compile only in a function returning void, so build() hands
        // its results back through the fixture's fields. Such a failure leaves build() but not the
        // calling test, and the ids then stay at -1.
        const ProjectSkeleton skeleton = buildSkeleton(core);
        auto* level = addNew<ZMCoreVariableElement>(skeleton.variables, ZMElementType::Channel);
        auto* start = addNew<ZMCoreVariableElement>(skeleton.variables, ZMElementType::Channel);
        auto* mixer = addNew<Program>(skeleton.programs, ZMElementType::Program_FBD);
        ASSERT_TRUE(level && start && mixer);
        // The reopened program is expected to report this method as the number 1.
        mixer->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
        // 0.1 and 2/3 have no exact binary form, so they come back equal from the file only if
        // enough digits are written. The two zoom values agree with each other: 1.25 is 125
        // percent.
        ZMPageParams params;
        params.zoom = 1.25;
        params.zoom_percent = 125;
        params.center_x = 0.1;
        params.center_y = 2.0 / 3.0;
        mixer->setDiagramParams(params);

        // The order of creation matters: the reopening test finds a, b and block at child
        // positions 0, 1 and 2.
        auto* a = addNew<Variable>(mixer, ZMElementType::Program_FBD_Variable);
        auto* b = addNew<Variable>(mixer, ZMElementType::Program_FBD_Variable);
        auto* block = addNew<ZMCoreProgramFBD_Element_FBD>(mixer, ZMElementType::FBD);
        ASSERT_TRUE(a && b && block);
        a->GetSettings().setVariableName(QStringLiteral("a"));
        a->GetSettings().setDirection(tdIN);
        a->GetSettings().setDimension(dtREAL);
        // Only a gets an initial value. For b it stays unset, and the test still expects an init_v
        // entry among b's stored properties.
        a->GetSettings().setInitialValue(QStringLiteral("0.5"));
        b->GetSettings().setVariableName(QStringLiteral("b"));
        b->GetSettings().setDirection(tdOUT);
        b->GetSettings().setDimension(dtBOOL);
        // Each call gives both ends a record. After the four calls level holds two (from a and b),
        // start holds two (from b and mixer), b holds two, and a and mixer hold one each.
        linkEnds(*a, *level, QStringLiteral("Value"), tdIN, dtREAL);
        linkEnds(*b, *level, QStringLiteral("Alarm"), tdOUT, dtBOOL);
        linkEnds(*b, *start, QStringLiteral("Value"), tdOUT, dtBOOL);
        linkEnds(*mixer, *start, QStringLiteral("Value"), tdIN, dtDINT, ZMLinkType::element_link);

        // Ids are handed out while the elements are added, so they are noted here instead of being
        // written as literals.
        m_lMixer = mixer->GetID();
        m_lA = a->GetID();
        m_lB = b->GetID();
        m_lBlock = block->GetID();
        m_lLevel = level->GetID();
        m_lStart = start->GetID();
        m_Params = params;
        // Taken after the last linkEnds call; copied earlier, these lists would miss records and
        // the comparison after reopening would fail.
        m_lMixerLinks = mixer->GetLinks().GetLinkRecords();
        m_lALinks = a->GetLinks().GetLinkRecords();
        m_lBLinks = b->GetLinks().GetLinkRecords();
    }

    // Made anew with the fixture for each test and removed with it, so a project file never
    // carries over from one test to another.
    QTemporaryDir m_Dir;
    long m_lMixer = -1, m_lA = -1, m_lB = -1, m_lBlock = -1, m_lLevel = -1, m_lStart = -1;
    ZMPageParams m_Params;
    QList<LinkRecord> m_lMixerLinks, m_lALinks, m_lBLinks;
};

TEST_F(FBDProgramProjectTest, ProgramsAndVariablesKeepSettingsAndLinksAcrossSaveAndOpen)
{
    const QString file = m_Dir.filePath(QStringLiteral("fbd.zm_scada_prj"));
    {
        // The block ends the first core's life before the file is read, so nothing below can be
        // answered by the elements that were saved.
        ZMCore core;
        build(core);
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    // Reads the file without a core, so the stored form is checked separately from what ZMOpen
    // makes of it.
    const ptree document = readProjectFile(file);
    // The list comparison depends on order, so moving a property in the saved form fails here too.
    // The mixer has one link record and so one "link" entry.
    EXPECT_EQ(childNames(storedElement(document, m_lMixer)),
              (QStringList{"property:comment", "property:description", "property:execution_method",
                           "property:diagram_params", "link"}));
    // Two "link" entries, one for each of b's records: level's "Alarm" and start's "Value".
    EXPECT_EQ(childNames(storedElement(document, m_lB)),
              (QStringList{"property:comment", "property:description", "property:direction",
                           "property:variable_name", "property:dimension", "property:init_v",
                           "link", "link"}));

    // Must run between the two cores, after the first is destroyed and before the second exists,
    // so that later registry lookups find the reopened elements.
    releaseCoreSingletons();
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    const ChildElements_sp_t programs = core.GetProgramElementsList();
    ASSERT_EQ(programs.size(), 1);
    auto* mixer = dynamic_cast<Program*>(programs.at(0).data());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetSettings().ExecutionMethod(), 1u);
    EXPECT_EQ(mixer->DiagramParams(), m_Params);
    EXPECT_EQ(mixer->GetLinks().GetLinkRecords(), m_lMixerLinks);

    // Fatal on purpose: the lines below index children 0 to 2.
    ASSERT_EQ(mixer->ChildrenCount(), 3);
    auto* a = dynamic_cast<Variable*>(mixer->Get(0));
    auto* b = dynamic_cast<Variable*>(mixer->Get(1));
    ASSERT_TRUE(a && b);
    EXPECT_NE(dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(mixer->Get(2)), nullptr);
    EXPECT_EQ(a->GetSettings().VariableName(), QStringLiteral("a"));
    EXPECT_EQ(a->GetSettings().InitialValue(), QStringLiteral("0.5"));
    EXPECT_EQ(a->GetDirection(), tdIN);
    EXPECT_EQ(a->GetDimension(), dtREAL);
    EXPECT_EQ(b->GetDirection(), tdOUT);
    EXPECT_EQ(b->GetDimension(), dtBOOL);
    EXPECT_EQ(a->GetLinks().GetLinkRecords(), m_lALinks);
    EXPECT_EQ(b->GetLinks().GetLinkRecords(), m_lBLinks);

    // The far ends' halves are live: deleting b leaves level only a's and start only mixer's.
    auto* level =
        dynamic_cast<ZMCoreVariableElement*>(ZMCoreIDContainer::instance()->Get(m_lLevel));
    auto* start =
        dynamic_cast<ZMCoreVariableElement*>(ZMCoreIDContainer::instance()->Get(m_lStart));
    // Both were looked up by the ids noted before saving, so this also shows that ids survive the
    // file.
    ASSERT_TRUE(level && start);
    // Do not use b after this line. Its two links go with it: level drops from two records to one,
    // and so does start.
    mixer->Remove(b);
    ASSERT_EQ(level->GetLinks().GetLinkRecords().size(), 1);
    // On level's half, external_id names the element at the other end, here a.
    EXPECT_EQ(level->GetLinks().GetLinkRecords().at(0).external_id, m_lA);
    ASSERT_EQ(start->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(start->GetLinks().GetLinkRecords().at(0).external_id, m_lMixer);
}

TEST_F(FBDProgramProjectTest, DeletingAProgramTakesItsChildrenAndAllTheirLinksWithIt)
{
    ZMCore core;
    build(core);
    auto* registry = ZMCoreIDContainer::instance();
    auto* level = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lLevel));
    auto* start = dynamic_cast<ZMCoreVariableElement*>(registry->Get(m_lStart));
    // Without the far ends the checks after the removal would have nothing to look at.
    ASSERT_TRUE(level && start);

    ZMCoreBaseElement* mixer = registry->Get(m_lMixer);
    // The program is removed through its parent, which holds it in its child list. The mixer
    // pointer must not be used afterwards; the checks go by id instead.
    mixer->GetParent()->Remove(mixer);
    for (const long id : {m_lMixer, m_lA, m_lB, m_lBlock})
        EXPECT_FALSE(registry->Contains(id)) << id;
    // Level was linked by a and b alone, and start by b and mixer. Both being free shows that the
    // children's links were dropped, not just the program's own.
    EXPECT_FALSE(level->IsLinks());
    EXPECT_FALSE(start->IsLinks());
}

TEST_F(FBDProgramTest, RuntimeSaveFlagsLeaveOutTheDiagramParameters)
{
    const QStringList head{"property:comment", "property:description", "property:execution_method"};
    Program program(nullptr, ZMElementType::Program_FBD, 5L, QStringLiteral("P"));
    struct Case
    {
        Zm::int32_t flags;
        QStringList names;
    };
    // Bit 4 alone takes the diagram parameters out; the other four bits together (27) change
    // nothing. Running that case after the one with 4 also shows that the property was skipped and
    // not lost.
    for (const Case& c : {Case{0, head + QStringList{"property:diagram_params"}}, Case{4, head},
                          Case{1 | 2 | 8 | 16, head + QStringList{"property:diagram_params"}}}) {
        // GetSaveFlags returns a reference, so the assignment sets the program's own flags and
        // replaces those of the previous case.
        program.GetSaveFlags() = c.flags;
        EXPECT_EQ(savedChildNames(program), c.names) << "flags " << c.flags;
    }
}

// --- Link-end answers

TEST_F(FBDProgramTest, AProgramHoldsOneLinkAndADifferentOneReplacesItAtBothEnds)
{
    Program program(nullptr, ZMElementType::Program_FBD, 5L, QStringLiteral("P"));
    ZMCoreVariableElement first(nullptr, ZMElementType::Channel, 20L, QStringLiteral("first"));
    ZMCoreVariableElement second(nullptr, ZMElementType::Channel, 21L, QStringLiteral("second"));
    // A lone half towards id 30, with no element at the other end. Its direction and type, tdOUT
    // and dtLREAL, are chosen to disagree with what the program must answer, tdIN and dtDINT.
    program.AddLink(30, ZMLinkType::element_link, tdOUT, dtLREAL, false, QStringLiteral("Value"),
                    kLinkParams, false);
    EXPECT_EQ(static_cast<ZMCoreBaseElement&>(program).GetDirection(), tdIN);
    EXPECT_EQ(program.GetDimension(), dtDINT);
    // Drops the half towards 30 so that it plays no part in the replacement checked next.
    program.ClearLinks();

    linkEnds(program, first, QStringLiteral("Value"), tdIN);
    // The program's record goes from 20 to 21. First must lose its half as well, or it would still
    // point at a program that no longer knows it.
    linkEnds(program, second, QStringLiteral("Value"), tdIN);
    ASSERT_EQ(program.GetLinks().GetLinkRecords().size(), 1);
    EXPECT_EQ(program.GetLinks().GetLinkRecords().at(0).external_id, 21);
    EXPECT_FALSE(first.IsLinks());
    EXPECT_TRUE(second.IsLinks());

    // A variable keeps every link.
    Variable variable(nullptr, ZMElementType::Program_FBD_Variable, 6L, QStringLiteral("v"));
    linkEnds(variable, first, QStringLiteral("Value"), tdOUT);
    linkEnds(variable, second, QStringLiteral("Value"), tdOUT);
    // Both links are outgoing, so the count is two and the check for incoming links must stay
    // false.
    EXPECT_EQ(variable.GetLinks().GetLinkRecords().size(), 2);
    EXPECT_TRUE(variable.IsLinks_OUT());
    EXPECT_FALSE(variable.IsLinks_IN());
}

TEST_F(FBDProgramTest, RenamingAProgramTouchesNothingButItsName)
{
    Program program(nullptr, ZMElementType::Program_FBD, 5L, QStringLiteral("Old"));
    program.GetSettings().setExecutionMethod(1);
    Variable* variable = addNew<Variable>(&program, ZMElementType::Program_FBD_Variable);
    ASSERT_NE(variable, nullptr);
    // The variable carries the program's old name, so a rename that also swept through the
    // children would show in the last check.
    variable->GetSettings().setVariableName(QStringLiteral("Old"));
    ptree before;
    program.Save(before, std::string());

    program.SetName(QStringLiteral("New"));
    EXPECT_EQ(program.GetName(), QStringLiteral("New"));
    ptree after;
    program.Save(after, std::string());
    // Equal XML means that Save does not write the element's own name into this tree, and that the
    // rename left the settings and the child untouched.
    EXPECT_EQ(toXml(after), toXml(before));
    ASSERT_EQ(program.ChildrenCount(), 1);
    EXPECT_EQ(program.Get(0), variable);
    EXPECT_EQ(variable->GetSettings().VariableName(), QStringLiteral("Old"));
}

// --- Editor commands

TEST_F(FBDProgramTest, CommandsReachTheOpenEditorUnchangedAndQueriesAnswerEmptyWithoutOne)
{
    // Declared before the program and the registration, so it is destroyed after both of them.
    FBDEditor editor;
    struct Case
    {
        std::function<void(Program&)> send;
        const char* arrives;
    };
    // Pairs a command with the log line it must produce. UpdateDiagram is the one that arrives
    // under a different name, DoUpdateDiagram. Class id 4000000000 is above the signed 32-bit
    // maximum of 2147483647, so narrowing it to int would change the logged text.
    const std::vector<Case> cases{
        {[&editor](Program& p) { p.SetItemSelectedAndMoveToCenter(editor.m_pElement); },
         "SetItemSelectedAndMoveToCenter element"},
        {[](Program& p) { p.DoBeginFBDDrag(0, 4000000000ul, QStringLiteral("Embedded")); },
         "DoBeginFBDDrag 0 4000000000 Embedded"},
        {[](Program& p) { p.DoBeginAddComment(QStringLiteral("c")); }, "DoBeginAddComment c"},
        {[](Program& p) { p.DoBeginAddBookmark(7); }, "DoBeginAddBookmark 7"},
        {[](Program& p) { p.DoBeginAddHeader(QStringLiteral("h")); }, "DoBeginAddHeader h"},
        {[](Program& p) { p.DoBeginAddBreakpoint(); }, "DoBeginAddBreakpoint"},
        {[](Program& p) { p.DoPressEscape(); }, "DoPressEscape"},
        {[](Program& p) { p.DoDeleteSelected(); }, "DoDeleteSelected"},
        {[](Program& p) { p.DoSelectAll(); }, "DoSelectAll"},
        {[](Program& p) { p.DoDeleteAllBreakpointsOnDiagram(); },
         "DoDeleteAllBreakpointsOnDiagram"},
        {[](Program& p) { p.DoDeleteAllBookmarks(); }, "DoDeleteAllBookmarks"},
        {[](Program& p) { p.UpdateDiagram(); }, "DoUpdateDiagram"},
    };
    Program program(nullptr, ZMElementType::Program_FBD, 5L, QStringLiteral("P"));
    // First pass, with no editor open. The log is not checked yet, but the final comparison would
    // show any call that slipped through here.
    for (const Case& c : cases)
        c.send(program);
    EXPECT_TRUE(program.GetDiagramGUID().isEmpty());
    EXPECT_EQ(program.GetCommentsList(), nullptr);
    EXPECT_EQ(program.GetBreakpointsList(), nullptr);
    EXPECT_TRUE(program.GetAvailableBookmarkNumbers().isEmpty());

    const EditorRegistration registration(kProgramFBDEditor, &editor);
    // Registering the editor is not enough: this call is what ties it to the program, so it must
    // come before the second pass.
    ASSERT_NE(program.GetEditor(nullptr, nullptr), nullptr);
    QStringList expected;
    for (const Case& c : cases) {
        c.send(program);
        expected << QString::fromLatin1(c.arrives);
    }
    EXPECT_EQ(program.GetDiagramGUID(), QStringLiteral("{d1a9}"));
    EXPECT_EQ(program.GetCommentsList(), editor.m_pComments);
    EXPECT_EQ(program.GetBreakpointsList(), editor.m_pBreakpoints);
    EXPECT_EQ(program.GetAvailableBookmarkNumbers(), (QList<int>{1, 4, 9}));
    // The order must match the four queries above. With the twelve commands the log then holds
    // sixteen entries.
    expected << "GetDiagramGUID"
             << "GetCommentsList"
             << "GetBreakpointsList"
             << "GetAvailableBookmarkNumbers";
    EXPECT_EQ(editor.m_lCalls, expected);

    // The lists belong to the open diagram: once the tab is closed they are not handed out.
    editor.close();
    EXPECT_EQ(program.GetCommentsList(), nullptr);
    EXPECT_TRUE(program.GetAvailableBookmarkNumbers().isEmpty());
}

// --- The property sheet

TEST_F(FBDProgramTest, SheetsShowTheBaseRowsAndTheProgramsExecutionGroup)
{
    FBDEditor editor;
    const EditorRegistration registration(kProgramFBDEditor, &editor);
    Program program(nullptr, ZMElementType::Program_FBD, 5L, QStringLiteral("P"));
    Variable variable(&program, ZMElementType::Program_FBD_Variable, 6L, QStringLiteral("v"));

    // The qualified call bypasses the program's override and gives the base rows alone, so the
    // rows the program adds can be named exactly.
    const QStringList base = sheetOutline(program.ZMCoreBaseElement::GetProperties({}));
    const ptree sheet = program.GetProperties({});
    EXPECT_EQ(sheetOutline(sheet), base + QStringList({"group:Execution", "row:execution_method"}));
    EXPECT_EQ(toXml(variable.GetProperties({})),
              toXml(variable.ZMCoreBaseElement::GetProperties({})));

    // Opened before the edit, since the notice counted below has to reach an editor.
    ASSERT_NE(program.GetEditor(nullptr, nullptr), nullptr);
    // Works on a copy: sheet is const, and the changed row is in the returned tree.
    ptree edited = editedRow(sheet, "execution_method", "1");
    program.UpdateProperties(edited, QVariant());
    EXPECT_EQ(program.GetSettings().ExecutionMethod(), 1u);
    EXPECT_EQ(editor.m_iUpdates, 1);
}

void recordRepaint(QGraphicsItem* item);
// Shared by the tests that use the hook, so a test must clear it before relying on its contents.
QList<QGraphicsItem*> s_lRepainted;
void recordRepaint(QGraphicsItem* item)
{
    s_lRepainted << item;
}

TEST_F(FBDProgramTest, AVariableRepaintsItsPanelItemOnlyWhileItHasOne)
{
    s_lRepainted.clear();
    // Replaces the real repaint with the recorder, which stores the pointer and never follows it.
    // That is what allows a false item address below.
    zm_program_elements::SetHandlerRepaint(&recordRepaint);
    Variable variable(nullptr, ZMElementType::Program_FBD_Variable, 6L, QStringLiteral("v"));
    auto* item = reinterpret_cast<QGraphicsItem*>(&variable); // never dereferenced
    variable.SetHandler(item);
    variable.Repaint();
    variable.SetHandler(nullptr);
    // With the handler gone this call must add nothing, so two Repaint calls leave one entry.
    variable.Repaint();
    EXPECT_EQ(s_lRepainted, QList<QGraphicsItem*>{item});
    // Takes the hook out again; left in place, it would keep recording for tests that run later.
    zm_program_elements::SetHandlerRepaint(nullptr);
}

} // namespace
