// The stored objects of FBD diagrams: blocks with their pin records in "entry_in_<n>" and
// "entry_out_<n>" child nodes, the one-record kinds, their property sheets, the diagram editor's
// pin accessors, a whole diagram across a real save and open of the project, and blocks whose
// stored pins are damaged.

#include "core/elements/zm_core_program_fbd_diagram_elements.h"

#include "core/elements/zm_core_program_fbd_element.h"
#include "tests/core/elements/zm_program_elements_test_support.h"
#include "tests/core/settings/zm_program_settings_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

using namespace zm_test;

namespace {

using Block = ZMCoreProgramFBD_Element_FBD;

// Elements and pins are compared through the XML they save, not field by field, so the comparisons
// cover each value that Save writes and need no change when a record gains a field.
class DiagramTest : public CoreTest
{
protected:
    static Zm::CZMEntrySettings pin(const char* title, CZMDirection direction)
    {
        return Zm::CZMEntrySettings(title, direction, 0x2);
    }
    // A block record with the given pin counts, and its pins set the way the diagram editor sets
    // them.
    static void fill(Block& block, Zm::uint32_t inputs, Zm::uint32_t outputs)
    {
        // The values differ from each other so that a mix-up shows, and 10.0 / 3.0 has no exact
        // decimal or binary form, which makes the comparison after a load sensitive to digits lost
        // in the stored text.
        Zm::CZMFBDSettings record;
        record.class_id = 17;
        record.title = "AND";
        record.rect = CZMDblRect(1.5, 2.25, 10.0 / 3.0, 4.0);
        record.index_x = 3;
        record.index_y = 4;
        record.in_count = inputs;
        record.out_count = outputs;
        // This has to come before the pins are added, because SetFBDSettings empties both lists
        // while keeping the counts of the record. That also makes fill usable on a block that
        // already has pins: the old ones go and exactly the given numbers remain.
        block.SetFBDSettings(record);
        // Titles count from 1 while the stored nodes count from 0, so "IN2" ends up in
        // "entry_in_1".
        for (Zm::uint32_t i = 0; i < inputs; ++i)
            block.SetEntryInSettings(pin(("IN" + std::to_string(i + 1)).c_str(), tdIN));
        for (Zm::uint32_t i = 0; i < outputs; ++i)
            block.SetEntryOutSettings(pin(("OUT" + std::to_string(i + 1)).c_str(), tdOUT));
    }
    static std::string savedPin(const Zm::CZMEntrySettings& entry)
    {
        ptree node;
        entry.Save(node);
        return toXml(node);
    }
    static std::vector<std::string> pins(const Block& block, bool inputs)
    {
        std::vector<std::string> out;
        const int count = inputs ? block.EntryInCount() : block.EntryOutCount();
        for (int i = 0; i < count; ++i) {
            Zm::CZMEntrySettings entry;
            // EXPECT is used because the ASSERT macros return without a value and so cannot stand
            // in a function returning a vector. After a failed read the loop goes on and the
            // vector keeps one text per pin.
            EXPECT_TRUE(inputs ? block.GetEntryInSettings(i, entry)
                               : block.GetEntryOutSettings(i, entry));
            out.push_back(savedPin(entry));
        }
        return out;
    }
    static std::string saved(ZMCoreBaseElement& element)
    {
        ptree node;
        element.Save(node, std::string());
        return toXml(node);
    }
};

// --- Blocks

TEST_F(DiagramTest, ABlockSavesItsPinsAfterItsRecordAndLoadsThemBack)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("Functional Block 1"));
    fill(block, 2, 1);
    ptree node;
    block.Save(node, std::string());

    QStringList tail;
    for (const auto& child : node)
        tail << QString::fromStdString(child.first);
    // The two inputs and one output make three pin nodes, so the fourth node from the end is the
    // last property of the record. Seeing it there shows that the pins follow the record, inputs
    // before outputs.
    tail = tail.mid(tail.size() - 4);
    EXPECT_EQ(tail, (QStringList{"property", "entry_in_0", "entry_in_1", "entry_out_0"}));
    EXPECT_EQ(storedValue(node, "in_count"), "2");
    EXPECT_EQ(storedValue(node, "out_count"), "1");
    // A pin node carries no text of its own; its values are children, read below in the same way
    // as the properties of the block.
    EXPECT_TRUE(node.get_child("entry_in_1").data().empty());
    EXPECT_EQ(storedValue(node.get_child("entry_in_1"), "title"), "IN2");

    Block loaded(nullptr, ZMElementType::FBD, 6L, QStringLiteral("B"));
    // Three pins on each side are more than the node holds, so Load has to shrink the lists from 3
    // to 2 and from 3 to 1. A Load that appended or only overwrote would leave extra pins behind.
    fill(loaded, 3, 3); // loading replaces what was there
    EXPECT_TRUE(loaded.Load(node, std::string()));
    EXPECT_EQ(pins(loaded, true), pins(block, true));
    EXPECT_EQ(pins(loaded, false), pins(block, false));
    // This covers the record besides the pins. The two blocks have different ids and names, so
    // equal text also means that Save writes neither of them into the node.
    EXPECT_EQ(saved(loaded), saved(block));
}

TEST_F(DiagramTest, ABlockWithoutPinsHasNoPinNodesAndEmptyLists)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("B"));
    fill(block, 0, 0);
    ptree node;
    block.Save(node, std::string());
    EXPECT_EQ(countChildren(node, "entry_in_0") + countChildren(node, "entry_out_0"), 0);
    Block loaded(nullptr, ZMElementType::FBD, 6L, QStringLiteral("B"));
    // Starting with one pin on each side makes the zero counts below a result of Load, not of a
    // block that was empty anyway.
    fill(loaded, 1, 1);
    loaded.Load(node, std::string());
    EXPECT_EQ(loaded.EntryInCount(), 0);
    EXPECT_EQ(loaded.EntryOutCount(), 0);
}

TEST_F(DiagramTest, SetFBDSettingsEmptiesBothPinListsEvenForTheSameCounts)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("B"));
    fill(block, 2, 1);
    Zm::CZMFBDSettings record;
    block.GetFBDSettings(record);
    record.title = "OR";

    // UpdateFBDSettings replaces the record and leaves the pins alone; SetFBDSettings with the
    // very same record drops them. Code that only changes the title or position of a block
    // therefore needs the former.
    block.UpdateFBDSettings(record);
    EXPECT_EQ(block.EntryInCount(), 2);
    block.SetFBDSettings(record);
    EXPECT_EQ(block.EntryInCount(), 0);
    EXPECT_EQ(block.EntryOutCount(), 0);
    Zm::CZMFBDSettings back;
    block.GetFBDSettings(back);
    EXPECT_EQ(back.title, "OR");
    // After SetFBDSettings the record still says 2 inputs although the list is empty. The two
    // agree again only once the caller has appended the pins, as fill does.
    EXPECT_EQ(back.in_count, 2u);
}

TEST_F(DiagramTest, ARecordCountingMorePinsThanTheListsHoldSavesOnlyThePinsHeld)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("B"));
    fill(block, 2, 1);
    Zm::CZMFBDSettings record;
    block.GetFBDSettings(record);
    record.in_count = 3; // the editor has not appended the new pin yet
    // This is the largest 32-bit unsigned value. Converted to a signed int it would become -1, and
    // a loop bounded by that would lose even "entry_out_0", which is expected below.
    record.out_count = 0xFFFFFFFFu;
    block.UpdateFBDSettings(record);
    ptree node;
    block.Save(node, std::string());
    EXPECT_EQ(countChildren(node, "entry_in_1"), 1);
    EXPECT_EQ(countChildren(node, "entry_in_2"), 0);
    EXPECT_EQ(countChildren(node, "entry_out_0"), 1);
    EXPECT_EQ(countChildren(node, "entry_out_1"), 0);
}

TEST_F(DiagramTest, PinAccessorsReplaceInPlaceAndRefuseNumbersOutsideTheLists)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("B"));
    fill(block, 2, 1);
    EXPECT_TRUE(block.UpdateEntryInSettings(1, pin("changed", tdIN)));
    EXPECT_TRUE(block.UpdateEntryOutSettings(0, pin("out", tdOUT)));
    Zm::CZMEntrySettings read;
    EXPECT_TRUE(block.GetEntryInSettings(1, read));
    EXPECT_EQ(read.title, "changed");

    // Taken after the two accepted updates, so these lists hold "changed" and "out" and any later
    // difference comes from a call that should have been refused.
    const std::vector<std::string> inputs = pins(block, true);
    const std::vector<std::string> outputs = pins(block, false);
    // The block has inputs 0 and 1, so 2 is the first number past the end; the others are the
    // nearest negative number and the two ends of the int range.
    for (const int number : {-1, 2, INT_MAX, INT_MIN}) {
        // There is one output, so its first invalid number is 1 where that of the inputs is 2. The
        // other numbers are invalid for both lists.
        const int outNumber = number == 2 ? 1 : number;
        // The pin serves twice: a refused read must leave its title as it is, and a refused update
        // that wrote it anyway would show up in the lists compared after the loop.
        Zm::CZMEntrySettings untouched = pin("untouched", tdOUT);
        EXPECT_FALSE(block.GetEntryInSettings(number, untouched)) << number;
        EXPECT_FALSE(block.GetEntryOutSettings(outNumber, untouched)) << number;
        EXPECT_EQ(untouched.title, "untouched");
        EXPECT_FALSE(block.UpdateEntryInSettings(number, untouched)) << number;
        EXPECT_FALSE(block.UpdateEntryOutSettings(outNumber, untouched)) << number;
    }
    EXPECT_EQ(pins(block, true), inputs);
    EXPECT_EQ(pins(block, false), outputs);
}

TEST_F(DiagramTest, TheElementsSaveFlagsReachTheBlockRecord)
{
    Block block(nullptr, ZMElementType::FBD, 5L, QStringLiteral("B"));
    fill(block, 1, 0);
    struct Case
    {
        // The two booleans say whether the rectangle and the cell index are expected in the saved
        // record under these flags.
        Zm::int32_t flags;
        bool rect;
        bool cell;
    };
    // Bit 8 leaves out the cell index and bit 16 the rectangle. With 0 both are written, and 1 | 2
    // | 4 = 7 shows that the lower bits affect neither.
    for (const Case& c : {Case{0, true, true}, Case{8, true, false}, Case{16, false, true},
                          Case{1 | 2 | 4, true, true}}) {
        // GetSaveFlags returns a reference, so the assignment changes the flags held by the
        // element, and the next Save has to pass them on to the record.
        block.GetSaveFlags() = c.flags;
        ptree node;
        block.Save(node, std::string());
        EXPECT_EQ(storedValue(node, "dbl_rect_l") != "<missing>", c.rect) << c.flags;
        EXPECT_EQ(storedValue(node, "index_x") != "<missing>", c.cell) << c.flags;
        // The flags act on the record only; the pin node is written in all four cases.
        EXPECT_EQ(countChildren(node, "entry_in_0"), 1) << c.flags;
    }
}

// --- The one-record kinds and the sheets

// Makes an element of a diagram kind the way the diagram editor does, fills its record with
// something other than the defaults and saves the record alone.
struct Kind
{
    ZMElementType type;
    // Both functions take the base class so that kinds with different element and record classes
    // fit in one vector and run through the same loops.
    std::function<void(ZMCoreBaseElement&)> fill;
    std::function<std::string(ZMCoreBaseElement&)> savedRecord;
};

// Only Element has to be named by the caller; Setup is deduced from the lambda. The lambda is
// captured by value because the returned Kind outlives this call. The casts are to references, so
// an element of the wrong class throws std::bad_cast and fails the test instead of being read as
// something else.
template <class Element, class Setup> Kind kind(ZMElementType type, Setup setup)
{
    return Kind{type,
                [setup](ZMCoreBaseElement& e) { setup(dynamic_cast<Element&>(e).m_Settings); },
                [](ZMCoreBaseElement& e) {
                    ptree node;
                    dynamic_cast<Element&>(e).m_Settings.Save(node, SaveFlags());
                    return toXml(node);
                }};
}

std::vector<Kind> oneRecordKinds()
{
    // The order matters: the project test adds elements in this order and expects the same types
    // and child positions after reopening. A new kind needs its type added to the list there.
    return {
        kind<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register,
                                                [](Zm::CZMRegisterSettings& r) {
                                                    r.title = "Level";
                                                    r.index_x = 2;
                                                    r.SetFlag(r.FlagSaveOnDisk);
                                                }),
        kind<ZMCoreProgramFBD_Element_Header>(ZMElementType::Header,
                                              [](Zm::CZMHeaderSettings& r) {
                                                  // The Cyrillic letters and angle brackets test
                                                  // encoding and escaping in the XML; the "&" and ">"
                                                  // in the texts further down do the same for their
                                                  // kinds.
                                                  r.text = "Насосы <1>";
                                                  r.index_y = 7;
                                              }),
        kind<ZMCoreProgramFBD_Element_Comment>(ZMElementType::Comment,
                                               [](Zm::CZMCommentSettings& r) {
                                                   r.text = "a & b";
                                                   r.offset_x = 0.1;
                                               }),
        kind<ZMCoreProgramFBD_Element_Bookmark>(ZMElementType::Bookmark,
                                                [](Zm::CZMBookmarkSettings& r) {
                                                    r.number = 3;
                                                    r.index_x = 5;
                                                }),
        kind<ZMCoreProgramFBD_Element_Breakpoint>(ZMElementType::Breakpoint,
                                                  [](Zm::CZMBreakpointSettings& r) {
                                                      r.disabled = true;
                                                      r.condition = "x > 1";
                                                  }),
    };
}

TEST_F(DiagramTest, OneRecordKindsSaveTheBasePropertiesFollowedByTheirRecordOnly)
{
    ZMCoreProgramFBDElement program(nullptr, ZMElementType::Program_FBD, 1L, QStringLiteral("P"));
    for (const Kind& k : oneRecordKinds()) {
        auto* element = addNew(&program, k.type);
        ASSERT_NE(element, nullptr) << static_cast<int>(k.type);
        k.fill(*element);
        element->SetComment(QStringLiteral("note"));
        ptree node;
        element->Save(node, std::string());

        // The expected node is put together by hand: the two base properties in their saved order,
        // the empty description included, then whatever the record saves by itself. An extra,
        // missing or reordered property changes the text.
        ptree expected;
        zm_ptree::AppendProperty(expected, "comment", "Comment", "note");
        zm_ptree::AppendProperty(expected, "description", "Description", "");
        ptree record;
        // savedRecord returns text, so it is parsed again to get nodes that can be appended.
        // push_back keeps children with equal names apart, in their order.
        std::istringstream in(k.savedRecord(*element));
        boost::property_tree::read_xml(in, record);
        for (const auto& child : record)
            expected.push_back(child);
        EXPECT_EQ(toXml(node), toXml(expected)) << static_cast<int>(k.type);

        // And the record comes back from the node.
        std::unique_ptr<ZMCoreBaseElement> loaded(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            &program, k.type, 100L + static_cast<int>(k.type), QStringLiteral("L"), -1, QString(),
            false));
        // The element is fresh and was not passed through fill, so the values compared below can
        // only have come from the node.
        ASSERT_TRUE(loaded->Load(node, std::string()));
        EXPECT_EQ(k.savedRecord(*loaded), k.savedRecord(*element)) << static_cast<int>(k.type);
        EXPECT_EQ(loaded->GetComment(), QStringLiteral("note"));
    }
}

TEST_F(DiagramTest, EveryDiagramElementShowsOnlyTheBaseRowsAndTakesOnlyTheirEdits)
{
    ZMCoreProgramFBDElement program(nullptr, ZMElementType::Program_FBD, 1L, QStringLiteral("P"));
    // The block is listed separately because oneRecordKinds leaves it out: it has pins besides its
    // record.
    std::vector<ZMElementType> types{ZMElementType::FBD};
    for (const Kind& k : oneRecordKinds())
        types.push_back(k.type);
    for (const ZMElementType type : types) {
        ZMCoreBaseElement* element = addNew(&program, type);
        ASSERT_NE(element, nullptr);
        const ptree sheet = element->GetProperties({});
        // The qualified call skips virtual dispatch and gives the base class sheet of the same
        // element, so equal text means that the kind adds, drops or changes no row.
        EXPECT_EQ(toXml(sheet), toXml(element->ZMCoreBaseElement::GetProperties({})))
            << static_cast<int>(type);
        const std::string before = saved(*element);
        ptree edited = editedRow(sheet, "comment", "Котёл");
        element->UpdateProperties(edited, QVariant());
        EXPECT_EQ(element->GetComment(), QStringLiteral("Котёл"));
        // Clearing the comment undoes the one accepted edit. If the saved text then equals the
        // earlier one, the update changed nothing else.
        element->SetComment(QString());
        EXPECT_EQ(saved(*element), before) << static_cast<int>(type);
    }
}

// --- The project file

TEST_F(DiagramTest, ADiagramComesBackInOrderAfterASaveAndOpenOfTheProject)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diagram.zm_scada_prj"));
    long programId = -1;
    std::vector<std::string> before;
    {
        // The inner scope destroys this core, and the elements with it, before the file is opened.
        // Only the id and the saved texts are carried over, as pointers into the project would
        // dangle.
        ZMCore core;
        const ProjectSkeleton skeleton = buildSkeleton(core);
        auto* program =
            addNew<ZMCoreProgramFBDElement>(skeleton.programs, ZMElementType::Program_FBD);
        ASSERT_NE(program, nullptr);
        programId = program->GetID();
        // The variable comes first, so it is child 0, the block child 1, and the five one-record
        // kinds children 2 to 6, which are the positions checked at the end.
        addNew(program, ZMElementType::Program_FBD_Variable);
        auto* block = addNew<Block>(program, ZMElementType::FBD);
        ASSERT_NE(block, nullptr);
        fill(*block, 2, 1);
        for (const Kind& k : oneRecordKinds())
            k.fill(*addNew(program, k.type));
        for (const auto& child : std::as_const(*program).GetChildren())
            before.push_back(saved(*child));
        ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, file, false))
            << core.GetLastSError().toStdString();
    }
    // The first core is already gone here. The counting handler is installed after this call and
    // before ZMOpen, so it hears what the opening reports.
    releaseCoreSingletons();
    int warnings = 0;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString&) { ++warnings; });
    ZMCore core;
    ASSERT_TRUE(core.ZMOpen(file, false, nullptr)) << core.GetLastSError().toStdString();
    ZMCoreBaseElement* program = ZMCoreIDContainer::instance()->Get(programId);
    ASSERT_NE(program, nullptr);
    std::vector<std::string> after;
    QList<ZMElementType> types;
    for (const auto& child : std::as_const(*program).GetChildren()) {
        after.push_back(saved(*child));
        types << child->GetType();
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(types, (QList<ZMElementType>{ZMElementType::Program_FBD_Variable, ZMElementType::FBD,
                                           ZMElementType::Register, ZMElementType::Header,
                                           ZMElementType::Comment, ZMElementType::Bookmark,
                                           ZMElementType::Breakpoint}));
    // GetType only reports a stored value; the casts check that the right classes were created, at
    // the positions of the block and of the last kind.
    EXPECT_NE(dynamic_cast<Block*>(program->Get(1)), nullptr);
    EXPECT_NE(dynamic_cast<ZMCoreProgramFBD_Element_Breakpoint*>(program->Get(6)), nullptr);
    EXPECT_EQ(warnings, 0);
}

// --- Damaged pins

TEST_F(DiagramTest, StoredPinCountsAreBoundedByThePinNodesPresent)
{
    QStringList shown;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&shown](ZMCoreMessageKind kind, const QString& text) {
            EXPECT_EQ(kind, ZMCoreMessageKind::Warning);
            shown << text;
        });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.zm_scada_prj"));
    writeProject(file, fixture("fbd_damaged_pins.xml"));

    QElapsedTimer timer;
    timer.start();
    // Held by pointer so that it can be destroyed in mid-test, before the singletons are released
    // and the file is opened again.
    auto core = std::make_unique<ZMCore>();
    ASSERT_TRUE(core->ZMOpen(file, false, nullptr)) << core->GetLastSError().toStdString();
    // The claimed counts never drive a loop: the counts below are bounded by the nodes present;
    // how long the open took is a figure.
    RecordProperty("open_ms", static_cast<int>(timer.elapsed()));

    struct Case
    {
        long id;
        std::vector<const char*> inputs;
        std::vector<const char*> outputs;
    };
    // Each case gives the id of a block and the pins it should keep. In block 3 the empty middle
    // node still takes its place, so "C" stays the third pin and does not move up to second.
    const std::vector<Case> cases{
        {2, {"IN1", "IN2"}, {"OUT"}},
        {3, {"A", "", "C"}, {}}, // the empty node gives a default pin
        {4, {"first"}, {}},      // "entry_in_01" and "entry_in_5" are no pins of this block
        {5, {"X"}, {}},
    };
    for (const Case& c : cases) {
        auto* block = dynamic_cast<Block*>(ZMCoreIDContainer::instance()->Get(c.id));
        ASSERT_NE(block, nullptr) << c.id;
        std::vector<std::string> titles;
        for (int i = 0; i < block->EntryInCount(); ++i) {
            Zm::CZMEntrySettings entry;
            block->GetEntryInSettings(i, entry);
            titles.push_back(entry.title);
        }
        EXPECT_EQ(titles, std::vector<std::string>(c.inputs.begin(), c.inputs.end())) << c.id;
        // Outputs are compared by number only, inputs by title and order.
        EXPECT_EQ(block->EntryOutCount(), int(c.outputs.size())) << c.id;
        // The record's counts match the pins, as the diagram editor expects.
        Zm::CZMFBDSettings record;
        block->GetFBDSettings(record);
        // Loading has to write the kept counts back into the record: block 2 claims 4294967295
        // inputs and must report 2 afterwards.
        EXPECT_EQ(record.in_count, Zm::uint32_t(block->EntryInCount())) << c.id;
        EXPECT_EQ(record.out_count, Zm::uint32_t(block->EntryOutCount())) << c.id;
    }
    // Then each node of "Stray" that no pin reads, which a save leaves out.
    ASSERT_EQ(shown.size(), 5);
    // Both claimed counts are above the largest signed 32-bit value, 2147483647. Printed as signed
    // numbers they would read -1 and -1294967296, which the exact text rules out.
    EXPECT_EQ(shown.at(0),
              QStringLiteral("The pins of the function block \"Huge\" (id 2) are damaged in the "
                             "project file: of 4294967295 inputs and 3000000000 outputs it keeps 2 "
                             "and 1; missing or empty pins take their default settings."));
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("\"Gap\" (id 3)")));
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral("\"Stray\" (id 4)")));
    // Messages 0 to 2 concern the pins of blocks 2, 3 and 4, one each; these two name the stray
    // nodes, which makes five. Block 5 gives no message.
    for (int i : {3, 4})
        EXPECT_TRUE(shown.at(i).contains(QStringLiteral("\"Stray\" (id 4)")) &&
                    shown.at(i).contains(i == 3 ? QStringLiteral("\"entry_in_01\"")
                                                : QStringLiteral("\"entry_in_5\"")))
            << shown.at(i).toStdString();

    // Saved again, the project is sound.
    ASSERT_TRUE(core->ZMSave(ZMCore::kIDEVersion, file, false));
    // The core goes first, then the singletons, then the new handler is set, all before the second
    // open. The list is cleared in between so that it holds only messages from that open.
    core.reset();
    releaseCoreSingletons();
    shown.clear();
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&shown](ZMCoreMessageKind, const QString& text) { shown << text; });
    ZMCore reopened;
    ASSERT_TRUE(reopened.ZMOpen(file, false, nullptr));
    // The save wrote the kept counts and left out the stray nodes, so counts and nodes agree and
    // nothing is reported.
    EXPECT_TRUE(shown.isEmpty());
    auto* huge = dynamic_cast<Block*>(ZMCoreIDContainer::instance()->Get(2));
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->EntryInCount(), 2);
}

} // namespace
