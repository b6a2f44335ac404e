// The diagram's mouse tools driven over a plain scene and a stand-in diagram: what a gesture
// accepts, what it writes into the model, and that a refused or cancelled one leaves the model
// as it was.

#include "zm_ide/fbd/main/qzm_diagramwidget_tool_edit.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_link.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_move.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_paste.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_place.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tool_slot.h"

#include "tests/zm_ide/fbd/main/zm_diagram_test_block.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramheaderitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_history.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace {

using Cell = QPair<Zm::int32_t, Zm::int32_t>;

// The grid of the stand-in: 50-unit cells from 5, so cell (c, r) spans 5 + 50 c to 55 + 50 c.
QPointF insideCell(int column, int row, QPointF at = {25, 25})
{
    // The grid's margin of 5 is added before the cells, and the default offset of (25, 25) is the
    // middle of a 50-unit cell. For example, column 4, row 3 with an offset of (17, 31) gives the
    // scene point (222, 186).
    return QPointF(5 + 50 * column, 5 + 50 * row) + at;
}

// A diagram with what the tools ask of it in tables, and a log of what they did to it.
class StandInDiagram : public IZMDiagramToolSite, public IZMDiagramCells
{
public:
    QString ToolDiagramGUID() const override { return QStringLiteral("stand-in"); }
    // The interface asks for a non-const grid and scene from const methods, which is why both
    // members are mutable.
    ZMDiagramGrid* ToolGrid() const override { return &grid; }
    QGraphicsScene* ToolScene() const override { return &scene; }
    IZMDiagramGraphicsView* ToolItemView() const override { return nullptr; }
    QFont ToolBlockFont() const override { return QFont(); }
    QSizeF ToolRegisterSize(CZMRegister*) const override { return {150, 40}; }
    const IZMDiagramCells& Cells() const override { return *this; }
    IZMDiagramElement* BlockAt(Zm::int32_t c, Zm::int32_t r) const override
    {
        // QHash::value gives a null pointer for a cell without an entry, and that is how a free
        // cell reads. A key stored with a null element would therefore read as free too. The count
        // tables work alike, with 0 for a missing key.
        return blocks.value({c, r});
    }
    IZMDiagramElement* RegisterAt(Zm::int32_t c, Zm::int32_t r) const override
    {
        return registers.value({c, r});
    }
    IZMDiagramElement* HeaderAt(Zm::int32_t c, Zm::int32_t r) const override
    {
        return headers.value({c, r});
    }
    int BookmarkCount(Zm::int32_t c, Zm::int32_t r) const override
    {
        return bookmarks.value({c, r});
    }
    int BreakpointCount(Zm::int32_t c, Zm::int32_t r) const override
    {
        return breakpoints.value({c, r});
    }
    bool PinUnder(CZMFBD* block, QPointF p, CZMDirection& side, long& index) const override
    {
        // The first matching area in the order of insertion wins. QRectF::contains takes in the
        // edges. When no area matches, side and index keep whatever the caller had in them, so
        // only the return value tells whether they mean anything.
        for (const PinArea& area : pins)
            if (area.block == block && area.rect.contains(p)) {
                side = area.side;
                index = area.index;
                return true;
            }
        return false;
    }
    QRectF VisibleSceneRect() const override { return visible; }
    QPointF CursorScenePos() const override { return cursor; }
    // Only the address of the cursor is kept, and the tests compare it with the addresses of the
    // shared cursors. This works as long as the cursor functions hand out a reference to the same
    // object on each call.
    void SetToolCursor(const QCursor& shown, bool) override { shownCursor = &shown; }
    void ScrollToShow(const QRectF&) override {}
    // Ending a gesture cancels the tool but does not delete it. The fixture's unique_ptr still
    // owns it, so a tool that ends its gesture from inside Release can go on running afterwards.
    // The tool has to be entered in the tool member first, otherwise just the log line is written.
    void EndGesture() override
    {
        log << "end";
        if (tool)
            tool->Cancel();
    }
    void RecordChange(const QString& action) override
    {
        // The hook runs inside the call, so it sees the model as it stands at the moment the tool
        // records, before anything the tool changes afterwards. The undo test of the moves opens
        // its history step through it.
        log << "record " + action;
        if (onRecord)
            onRecord(action);
    }
    void RecordChangeWithProject(const QString& action, std::unique_ptr<IZMScreenUndoStep>) override
    {
        // The undo step has no parameter name and is not kept: it is destroyed when the call is
        // over.
        log << "record " + action;
    }
    bool RecordChangeAround(const QString& text, const std::function<bool()>& change) override
    {
        // The change runs between two log lines, so a log shows what happened inside the recorded
        // step. The last line tells from the change's own result whether the step was kept or
        // dropped.
        log << "record " + text;
        const bool changed = change();
        log << (changed ? "recorded" : "dropped");
        return changed;
    }
    bool RunDeviceDialog(CZMFBD*, zm_ide::FireAlarmBlockData&) override { return false; }
    void ElementAdded(IZMDiagramElement*, IZMDiagramElement*) override { log << "tree add"; }
    void ElementRemoved(IZMDiagramElement*, IZMDiagramElement*) override { log << "tree remove"; }
    void UnselectElements() override { log << "unselect"; }
    void Redraw() override { log << "redraw"; }
    void ResolveLinks() override { log << "links"; }
    void SelectionChanged() override { log << "selection"; }
    void DeleteBreakpointsUnder(QGraphicsItem*) override { log << "breakpoints"; }
    // The reason goes into the log with a fixed prefix, so a test can check either the whole text
    // or just the start of it.
    void ToolRefused(const QString& why) override { log << "refused " + why; }

    // One clickable pin of a block in scene coordinates, with the side and index that PinUnder
    // reports for it.
    struct PinArea
    {
        CZMFBD* block;
        QRectF rect;
        CZMDirection side;
        long index;
    };

    mutable ZMDiagramGrid grid;
    mutable QGraphicsScene scene;
    // The tables borrow their elements. The fixtures own them and decide when they are destroyed.
    QHash<Cell, IZMDiagramElement*> blocks, registers, headers;
    QHash<Cell, int> bookmarks, breakpoints;
    QList<PinArea> pins;
    // Cell (199, 199) ends at 5 + 50 * 200 = 10005, so the visible area takes in the last cell the
    // tests use.
    QRectF visible{0, 0, 10010, 10010};
    QPointF cursor;
    const QCursor* shownCursor = nullptr;
    QStringList log;
    // Borrowed from the fixture or the test. A helper sets it right after Begin, before the first
    // Move, so that an EndGesture from inside a move reaches the tool.
    IZMDiagramTool* tool = nullptr;
    std::function<void(const QString&)> onRecord;
};

class DiagramTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static and not locals of the call.
        static int argc = 1;
        static char name[] = "tst_qzm_diagramwidget_tools";
        static char* argv[] = {name, nullptr};
        // This runs once for each fixture class derived from this one, but Qt allows a single
        // application object per process. The first suite creates it, the later ones find it, and
        // it stays for the rest of the run.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
        diagram = std::make_unique<StandInDiagram>();
    }

    // Declared before the diagram, so it is destroyed after it: members go in reverse order.
    ZMSingletonReset<zm_ide::Settings> m_settings;
    std::unique_ptr<StandInDiagram> diagram;
};

} // namespace

// --- Drawing a link.

namespace {

// A pin without a link: the type is NoLink and both link indices are -1. The tests that need two
// pins that do not match change the data type, and the ones that need a pin closed to links pass a
// flag.
Zm::CZMEntrySettings pinRecord(const char* title, CZMDirection side, CZMDataType type = zmdtValue,
                               Zm::uint32_t flags = 0)
{
    Zm::CZMEntrySettings record(title, type, side, dtLREAL, CZMLinkType::NoLink, flags, -1, -1,
                                CZMRecordType::Entry);
    return record;
}

// Two blocks in cells (1, 1) and (3, 1), each with inputs on its left half and outputs on its
// right half; a pin's area is a 10-unit square of its own row.
class LinkTool : public DiagramTools
{
protected:
    // The table rows below name pins by index. On a, input 0 is X, input 1 the string S, output 0
    // is Q and output 1 is N, which takes no link. On b, input 0 is A, input 1 the string T and
    // output 0 is Z. Adding a pin in front of another shifts those rows.
    void SetUp() override
    {
        DiagramTools::SetUp();
        a = addBlock(
            1, {pinRecord("X", tdIN), pinRecord("S", tdIN, zmdtString)},
            {pinRecord("Q", tdOUT), pinRecord("N", tdOUT, zmdtValue, CZMEntry::FlagNoLink)});
        b = addBlock(3, {pinRecord("A", tdIN), pinRecord("T", tdIN, zmdtString)},
                     {pinRecord("Z", tdOUT)});
    }

    CZMFBD* addBlock(int column, std::vector<Zm::CZMEntrySettings> inputs,
                     std::vector<Zm::CZMEntrySettings> outputs)
    {
        Zm::CZMFBDSettings record;
        record.index_x = column;
        record.index_y = 1;
        // Blocks from an earlier SetUp in the same test stay in this vector until the fixture
        // goes. Only a, b and the new diagram's tables move on to the new ones.
        owned.push_back(
            std::make_unique<CZMFBD>(nullptr, nullptr, record, false, (IZMExecuteFBD*)nullptr));
        CZMFBD* block = owned.back().get();
        int code = 0;
        for (const auto& p : inputs)
            block->AddEntry(p, code);
        for (const auto& p : outputs)
            block->AddEntry(p, code);
        diagram->blocks.insert({column, 1}, block);
        // The areas are entered with the index the pin got from AddEntry above, inputs and outputs
        // counted apart, so the index PinUnder reports is the one GetEntry expects.
        for (long i = 0; i < long(inputs.size()); ++i)
            diagram->pins.append({block, pinRect(column, tdIN, i), tdIN, i});
        for (long i = 0; i < long(outputs.size()); ++i)
            diagram->pins.append({block, pinRect(column, tdOUT, i), tdOUT, i});
        return block;
    }

    static QRectF pinRect(int column, CZMDirection side, long index)
    {
        // Rows are 15 units apart and areas 10 high, which leaves a gap of 5. For input 1 of the
        // block in column 3 the area starts at (155 + 5, 55 + 20) = (160, 75) and its centre is
        // (165, 80).
        const QPointF at = insideCell(column, 1, {side == tdIN ? 5.0 : 35.0, 5.0 + 15.0 * index});
        return QRectF(at, QSizeF(10, 10));
    }
    static QPointF pinPoint(int column, CZMDirection side, long index)
    {
        return pinRect(column, side, index).center();
    }

    // Begins at a pin and moves the cursor to p with the left button and Ctrl held.
    std::unique_ptr<ZMDiagramLinkTool> drag(CZMFBD* from, CZMDirection side, long index, QPointF p)
    {
        // The column is derived from the block, and whatever is not a counts as standing in column
        // 3. A third block would need its column passed in.
        const int column = from == a ? 1 : 3;
        auto tool =
            ZMDiagramLinkTool::Begin(*diagram, from, side, index, pinPoint(column, side, index));
        // A null tool means that the pin does not start a link. It is handed back as it is, so the
        // caller can test for the refusal.
        if (!tool)
            return tool;
        diagram->tool = tool.get();
        diagram->cursor = p;
        tool->Move(Qt::LeftButton, p, diagram->grid.GetDiagramRect(), true);
        return tool;
    }

    std::vector<std::unique_ptr<CZMFBD>> owned;
    CZMFBD* a = nullptr;
    CZMFBD* b = nullptr;
};

} // namespace

// The link always sits on b's input, with the link type naming what feeds it, while a's output
// keeps no pointer back. Both directions of drawing have to end in this same state.
TEST_F(LinkTool, ALinkIsStoredOnItsInputPinWhicheverEndItStartsAt)
{
    struct Case
    {
        const char* what;
        bool fromOutput;
    } cases[] = {{"output to input", true}, {"input to output", false}};
    for (const Case& c : cases) {
        // The first case leaves a link on b's input, so the second one needs new blocks and a new
        // log.
        SetUp();
        auto tool = c.fromOutput ? drag(a, tdOUT, 0, pinPoint(3, tdIN, 0))
                                 : drag(b, tdIN, 0, pinPoint(1, tdOUT, 0));
        ASSERT_TRUE(tool) << c.what;
        EXPECT_EQ(tool->TargetState(), ZMDiagramLinkTool::Target::Pin) << c.what;
        EXPECT_EQ(diagram->shownCursor, &zm_diagram_mouse::PlusCursor()) << c.what;
        tool->Release(Qt::LeftButton, diagram->cursor, diagram->grid.GetDiagramRect(), true);
        CZMEntry* input = b->GetEntry(tdIN, 0);
        EXPECT_EQ(input->GetLinkToEntry(), a->GetEntry(tdOUT, 0)) << c.what;
        EXPECT_EQ(input->GetEntryLinkType(), CZMLinkType::FBDOut) << c.what;
        EXPECT_EQ(a->GetEntry(tdOUT, 0)->GetLinkToEntry(), nullptr) << c.what;
        // The order matters as much as the entries: the step is recorded first, then the gesture
        // ends, and the redraw comes last, when the tool has been cancelled.
        EXPECT_EQ(diagram->log, QStringList({"record Add link", "end", "redraw"})) << c.what;
        // The rubber band went with the gesture.
        EXPECT_TRUE(diagram->scene.items().isEmpty()) << c.what;
    }
}

// Two kinds of refusal are told apart by the cursor. Over a pin that does not fit, or off the
// grid, it is the forbidden one. Over a place without a pin it is the plain arrow, although a
// release there links nothing either.
TEST_F(LinkTool, RefusedEndsLinkNothingAndSayNoByTheCursor)
{
    struct Case
    {
        const char* what;
        CZMFBD* from;
        CZMDirection side;
        long index;
        QPointF to;
        const QCursor* cursor;
    } cases[] = {
        {"its own start pin", a, tdOUT, 0, pinPoint(1, tdOUT, 0),
         &zm_diagram_mouse::ForbiddenCursor()},
        {"output to output", a, tdOUT, 0, pinPoint(3, tdOUT, 0),
         &zm_diagram_mouse::ForbiddenCursor()},
        {"input to input", a, tdIN, 0, pinPoint(3, tdIN, 0), &zm_diagram_mouse::ForbiddenCursor()},
        {"value to string", a, tdOUT, 0, pinPoint(3, tdIN, 1),
         &zm_diagram_mouse::ForbiddenCursor()},
        {"a pin that takes no link", b, tdIN, 0, pinPoint(1, tdOUT, 1),
         &zm_diagram_mouse::ForbiddenCursor()},
        {"a block's body", a, tdOUT, 0, insideCell(3, 1, {25, 45}),
         &zm_diagram_mouse::ArrowCursor()},
        {"an empty cell", a, tdOUT, 0, insideCell(2, 4), &zm_diagram_mouse::ArrowCursor()},
        {"off the grid", a, tdOUT, 0, QPointF(-20, -20), &zm_diagram_mouse::ForbiddenCursor()},
    };
    // The blocks are shared by all rows, with no SetUp in between. That holds because a refusal
    // must leave them untouched, and the check of every pin after each row would show a link left
    // behind.
    for (const Case& c : cases) {
        auto tool = drag(c.from, c.side, c.index, c.to);
        ASSERT_TRUE(tool) << c.what;
        EXPECT_FALSE(tool->Accepted()) << c.what;
        EXPECT_EQ(diagram->shownCursor, c.cursor) << c.what;
        // What the drag logged is dropped, so the comparison below sees the release alone: the
        // gesture ends, with nothing recorded and nothing redrawn.
        diagram->log.clear();
        tool->Release(Qt::LeftButton, c.to, diagram->grid.GetDiagramRect(), true);
        EXPECT_EQ(diagram->log, QStringList({"end"})) << c.what;
        for (CZMFBD* block : {a, b})
            for (CZMDirection side : {tdIN, tdOUT})
                for (long i = 0; i < block->GetEntriesCount(side); ++i)
                    EXPECT_FALSE(block->GetEntry(side, i)->IsLink()) << c.what;
    }
}

TEST_F(LinkTool, APinThatTakesNoLinkStartsNone)
{
    // Output 1 of a is the pin with the no-link flag. Begin gives null, so the drag helper returns
    // before any Move, and the target, which would fit otherwise, plays no part.
    EXPECT_FALSE(drag(a, tdOUT, 1, pinPoint(3, tdIN, 0)));
    EXPECT_TRUE(diagram->scene.items().isEmpty());
}

// In the first row Ctrl is up during the move but down again at the release. The move alone has to
// end the draw, and the later release with Ctrl held must not bring the link back.
TEST_F(LinkTool, LettingGoOfCtrlOrTheButtonEndsTheDrawWithoutALink)
{
    struct Case
    {
        const char* what;
        bool moveWithoutCtrl, releaseWithCtrl;
        Qt::MouseButton button;
    } cases[] = {{"Ctrl let go of during the move", true, true, Qt::LeftButton},
                 {"Ctrl let go of before the release", false, false, Qt::LeftButton},
                 {"the right button released", false, true, Qt::RightButton}};
    for (const Case& c : cases) {
        SetUp();
        auto tool = drag(a, tdOUT, 0, pinPoint(3, tdIN, 0));
        // The drag has to be acceptable before anything is let go of. Otherwise the missing link
        // below could come from a target that was refused anyway.
        ASSERT_TRUE(tool && tool->Accepted()) << c.what;
        diagram->log.clear();
        if (c.moveWithoutCtrl)
            tool->Move(Qt::LeftButton, diagram->cursor, diagram->grid.GetDiagramRect(), false);
        tool->Release(c.button, diagram->cursor, diagram->grid.GetDiagramRect(), c.releaseWithCtrl);
        EXPECT_FALSE(b->GetEntry(tdIN, 0)->IsLink()) << c.what;
        EXPECT_FALSE(diagram->log.contains("record Add link")) << c.what;
        EXPECT_TRUE(diagram->scene.items().isEmpty()) << c.what;
    }
}

// --- Moving the selection.

namespace {

// The least a diagram must answer for the element lists to be constructed on it. It never reports
// a modification.
struct ModelDiagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

// Headers and registers drawn in their cells, whose records the stand-in's undo history keeps.
class MoveTool : public DiagramTools, public IZMDiagramRecordsKeeper
{
protected:
    // The tool goes first because it was begun on the diagram. The diagram's scene then deletes
    // its items, which were made from the headers and registers, and only then can those elements
    // go. The table tests call this for every row, so nothing may be assumed empty here.
    void SetUp() override
    {
        // The cases of a table start afresh: the drawn items go before their elements.
        tool.reset();
        diagram.reset();
        headers.clear();
        registers.clear();
        DiagramTools::SetUp();
        // The fixture itself is the keeper of the records: the history reads and restores the
        // model through TakeRecords and ApplyRecords below.
        history = std::make_unique<ZMDiagramUndoHistory>(this, &stackOwner);
    }
    // The diagram belongs to the base fixture, which is destroyed after this class's own members.
    // Without this reset the headers and registers would go first, while the scene still held the
    // items drawn for them.
    void TearDown() override
    {
        tool.reset();
        diagram.reset();
    }

    QGraphicsItem* addHeader(const char* text, int column, int row)
    {
        headers.push_back(std::make_unique<CZMHeader>(nullptr, &headerList,
                                                      Zm::CZMHeaderSettings(text, column, row)));
        CZMHeader* header = headers.back().get();
        // The item is created without an owner. The scene takes it over in draw through addItem
        // and deletes it with itself.
        auto* item = new ZMDiagramHeaderItem(nullptr, &diagram->grid, header, {kItemOnDiagram});
        return draw(item, header, column, row, &diagram->headers);
    }

    QGraphicsItem* addRegister(const char* title, int column, int row)
    {
        Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
        record.title = title;
        record.index_x = column;
        record.index_y = row;
        registers.push_back(std::make_unique<CZMRegister>(nullptr, &registerList, record));
        CZMRegister* reg = registers.back().get();
        auto* item = new ZMDiagramRegisterItem(nullptr, &diagram->grid, reg, 0, 0, 150, 40, 150, 40,
                                               {kItemOnDiagram});
        return draw(item, reg, column, row, &diagram->registers);
    }

    QGraphicsItem* draw(QGraphicsItem* item, IZMDiagramElement* element, int column, int row,
                        QHash<Cell, IZMDiagramElement*>* table)
    {
        // The item stands 10 units inside its cell, so a header in cell (1, 1) is drawn at (65,
        // 65). The table entry must name the same cell, because the tool learns from the table,
        // and not from the scene, what occupies it.
        item->setPos(insideCell(column, row, {10, 10}));
        diagram->scene.addItem(item);
        table->insert({column, row}, element);
        return item;
    }

    // The cell is read back from a copy of the element's settings, so the checks see what the tool
    // wrote into the model and not where the item is drawn.
    Cell cellOf(const CZMHeader* header) const
    {
        Zm::CZMHeaderSettings record;
        header->GetHeaderSettings(record);
        return {record.index_x, record.index_y};
    }
    Cell cellOf(const CZMRegister* reg) const
    {
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        return {record.index_x, record.index_y};
    }

    // Picks up base (and others) at the cursor's place in base and drags it to p.
    void drag(QGraphicsItem* base, QList<QGraphicsItem*> others, QPointF p)
    {
        // The place inside the base element at which the cursor holds it. A ghost must keep this
        // distance, so with the cursor at (222, 186) it stands at (210, 178).
        const QPointF offset(12, 8);
        tool = ZMDiagramMoveTool::Begin(*diagram, base, others, offset);
        ASSERT_TRUE(tool);
        diagram->tool = tool.get();
        tool->Move(Qt::LeftButton, p, diagram->grid.GetDiagramRect(), true);
    }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton, bool control = true)
    {
        tool->Release(button, p, diagram->grid.GetDiagramRect(), control);
    }

    // The records the history keeps: the headers' and registers' cells.
    ZMDiagramUndoRecords TakeRecords() override
    {
        // The entries follow the order of the two vectors. ApplyRecords relies on that order,
        // since a record carries no other tie to its element here.
        ZMDiagramUndoRecords records;
        for (const auto& header : headers) {
            ZMDiagramUndoRecords::Entry<Zm::CZMHeaderSettings> entry;
            header->GetHeaderSettings(entry.record);
            records.headers.append(entry);
        }
        for (const auto& reg : registers) {
            ZMDiagramUndoRecords::Entry<Zm::CZMRegisterSettings> entry;
            reg->GetRegisterSettings(entry.record);
            records.registers.append(entry);
        }
        return records;
    }
    void ApplyRecords(const ZMDiagramUndoRecords& records) override
    {
        // Records go back by position, so there must be as many headers and registers as when the
        // records were taken, in the same order. The undo test adds no element between the two.
        for (std::size_t i = 0; i < headers.size(); ++i)
            headers[i]->SetHeaderSettings(records.headers[int(i)].record);
        for (std::size_t i = 0; i < registers.size(); ++i)
            registers[i]->SetRegisterSettings(records.registers[int(i)].record);
    }

    // The elements name their lists, which do not hold them: the tests own them.
    ModelDiagram model;
    // Both lists are constructed with a pointer to the model, which is why the model is declared
    // above them.
    CZMHeadersList headerList{&model};
    CZMRegistersList registerList{&model};
    std::vector<std::unique_ptr<CZMHeader>> headers;
    std::vector<std::unique_ptr<CZMRegister>> registers;
    // Declared ahead of the history, so that it is still there when the history is destroyed.
    QObject stackOwner; // the undo stack's parent
    std::unique_ptr<ZMDiagramUndoHistory> history;
    std::unique_ptr<ZMDiagramMoveTool> tool;
};

} // namespace

// Cell (4, 3) starts at (205, 155). A cursor exactly there is tested at (206, 156) and lands in
// (4, 3). A cursor at (203, 153) is tested at (204, 154), which still belongs to (3, 2).
TEST_F(MoveTool, AnElementLandsInTheCellOneUnitRightOfAndBelowTheCursor)
{
    struct Case
    {
        const char* what;
        QPointF cursor;
        Cell cell;
    } cases[] = {
        {"inside a cell", insideCell(4, 3, {17, 31}), {4, 3}},
        {"on a cell's left and top edge", QPointF(5 + 50 * 4, 5 + 50 * 3), {4, 3}},
        {"just before the edge", QPointF(5 + 50 * 4 - 2, 5 + 50 * 3 - 2), {3, 2}},
    };
    for (const Case& c : cases) {
        SetUp();
        QGraphicsItem* item = addHeader("Pump", 1, 1);
        const QPointF itemPos = item->pos();
        drag(item, {}, c.cursor);
        EXPECT_EQ(diagram->shownCursor, &zm_diagram_mouse::ArrowCursor()) << c.what;
        EXPECT_EQ(tool->Ghosts().size(), 1) << c.what;
        EXPECT_EQ(tool->Ghosts().first()->pos(), c.cursor - QPointF(12, 8)) << c.what;
        release(c.cursor);
        EXPECT_EQ(cellOf(headers[0].get()), c.cell) << c.what;
        // Recording comes before everything else the release does. The gesture ends only after the
        // breakpoints and the selection have been dealt with, and the redraw closes the sequence.
        EXPECT_EQ(diagram->log,
                  QStringList({"record Move", "breakpoints", "unselect", "end", "redraw"}))
            << c.what;
        // The drawn item waits for the redraw; the ghost is gone.
        EXPECT_EQ(item->pos(), itemPos) << c.what;
        EXPECT_EQ(diagram->scene.items().size(), 1) << c.what;
    }
}

// Pump and Speed are refused as a whole. In the third row Pump's own target (6, 6) is free, but
// Speed follows one row below into (6, 7), where Level stands, and that alone stops both.
TEST_F(MoveTool, RefusedOrCancelledMovesLeaveEveryElementWhereItWas)
{
    struct Case
    {
        const char* what;
        QPointF cursor;
        Qt::MouseButton button;
        bool control;
        const QCursor* shown;
    } cases[] = {
        {"onto another header", insideCell(3, 3), Qt::LeftButton, true,
         &zm_diagram_mouse::ForbiddenCursor()},
        // The cursor's cell is free, the one a unit right and below it is not.
        {"onto the edge of a taken cell", QPointF(5 + 50 * 3, 5 + 50 * 3), Qt::LeftButton, true,
         &zm_diagram_mouse::ArrowCursor()},
        {"the register onto a register", insideCell(6, 6), Qt::LeftButton, true,
         &zm_diagram_mouse::ForbiddenCursor()},
        {"off the diagram", QPointF(-40, -40), Qt::LeftButton, true,
         &zm_diagram_mouse::ForbiddenCursor()},
        {"the right button", insideCell(4, 4), Qt::RightButton, true,
         &zm_diagram_mouse::ArrowCursor()},
        {"Ctrl let go of", insideCell(4, 4), Qt::LeftButton, false,
         &zm_diagram_mouse::ArrowCursor()},
    };
    for (const Case& c : cases) {
        SetUp();
        QGraphicsItem* pump = addHeader("Pump", 1, 1);
        addHeader("Valve", 3, 3);
        QGraphicsItem* speed = addRegister("Speed", 1, 2);
        addRegister("Level", 6, 7);
        // Taken before the drag begins, so the ghosts can be counted as two extra items during the
        // move and none after the release.
        const QList<QGraphicsItem*> drawn = diagram->scene.items();
        // Pump and Speed move together, Speed one row below Pump.
        drag(pump, {speed}, c.cursor);
        EXPECT_EQ(diagram->shownCursor, c.shown) << c.what;
        EXPECT_EQ(diagram->scene.items().size(), drawn.size() + 2) << c.what;
        // The last two rows differ from an accepted move only here: the move itself showed the
        // arrow, and the other button or the missing Ctrl cancels at the release.
        release(c.cursor, c.button, c.control);
        // The gesture ends without a record, so a refused move leaves no empty step in the undo
        // history.
        EXPECT_EQ(diagram->log, QStringList({"end"})) << c.what;
        EXPECT_EQ(cellOf(headers[0].get()), Cell(1, 1)) << c.what;
        EXPECT_EQ(cellOf(registers[0].get()), Cell(1, 2)) << c.what;
        EXPECT_EQ(diagram->scene.items().size(), drawn.size()) << c.what;
    }
}

TEST_F(MoveTool, SelectedElementsMoveTogetherAndUndoPutsThemBackExactly)
{
    QGraphicsItem* pump = addHeader("Pump", 1, 1);
    QGraphicsItem* speed = addRegister("Speed", 1, 2);
    addRegister("Level", 5, 5);
    diagram->onRecord = [this](const QString& action) { history->Open(action); };
    const ZMDiagramUndoRecords before = TakeRecords();
    drag(pump, {speed}, insideCell(4, 3));
    release(insideCell(4, 3));
    EXPECT_EQ(cellOf(headers[0].get()), Cell(4, 3));
    // Pump goes from (1, 1) to (4, 3), three columns right and two rows down. Speed gets the same
    // shift, from (1, 2) to (4, 4), and the unselected Level keeps its cell.
    EXPECT_EQ(cellOf(registers[0].get()), Cell(4, 4));
    EXPECT_EQ(cellOf(registers[1].get()), Cell(5, 5));
    const ZMDiagramUndoRecords after = TakeRecords();

    ASSERT_TRUE(history->CanUndo());
    history->Undo();
    // The whole set of records is compared, Level's included, so an undo that disturbed an element
    // outside the move would fail as well.
    EXPECT_TRUE(TakeRecords() == before);
    history->Redo();
    EXPECT_TRUE(TakeRecords() == after);
}

// --- Placing a new element.

namespace {

// Real element lists, a block in cell (2, 2) with two breakpoints and one in (4, 2) with three,
// a register of values in (2, 4) and a typed slot in (4, 4), a header in (1, 1) and bookmark 4
// in (3, 1).
class PlaceTool : public DiagramTools
{
protected:
    void SetUp() override
    {
        DiagramTools::SetUp();
        for (int column : {2, 4}) {
            blocks.push_back(std::make_unique<CZMFBD>(nullptr, nullptr, Zm::CZMFBDSettings(), false,
                                                      (IZMExecuteFBD*)nullptr));
            diagram->blocks.insert({column, 2}, blocks.back().get());
        }
        diagram->breakpoints.insert({2, 2}, 2);
        diagram->breakpoints.insert({4, 2}, 3);
        for (auto [column, type] : {std::pair(2, zmdtValue), std::pair(4, zmdtDimension)}) {
            Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
            // The two registers differ only in the type of their constant, so this type alone
            // decides the two register rows of the breakpoint cases.
            record.RegisterConstant = CZMData(dtREAL, type, 0.0);
            registers.push_back(std::make_unique<CZMRegister>(record));
            diagram->registers.insert({column, 4}, registers.back().get());
        }
        auto* header = new CZMHeader(nullptr, &headers, Zm::CZMHeaderSettings("Pump", 1, 1));
        // Unlike the move tests, which only name a list, this puts the header into it, because the
        // tests compare the list's count before and after a drop.
        headers.Add(diagram->ToolDiagramGUID(), header, false, false);
        diagram->headers.insert({1, 1}, header);
        auto* bookmark = new CZMBookmark(nullptr, &bookmarks, Zm::CZMBookmarkSettings(4, 3, 1));
        bookmarks.Add(diagram->ToolDiagramGUID(), bookmark, false, false);
        diagram->bookmarks.insert({3, 1}, 1);
    }
    void TearDown() override
    {
        // The tool goes before the lists and the diagram it was begun with. The kinds table also
        // calls this by hand between its rows, so it has to cope with a tool that is already gone.
        tool.reset();
        headers.Clear();
        bookmarks.Clear();
        comments.Clear();
        breakpoints.Clear();
        diagram.reset();
    }
    // The order is the kind number of the table below: header, bookmark, comment, breakpoint. The
    // arrays of lists, values and action names there follow the same order and have to change with
    // it.
    QList<IZMDiagramElementListInfo*> lists()
    {
        return {&headers, &bookmarks, &comments, &breakpoints};
    }

    // Begins placing away from p, moves the cursor to p and releases the button there.
    void place(IZMDiagramElement* list, const QVariant& value, QPointF p,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // 60 units is more than one cell in both directions, so the ghost starts in another cell
        // and the move has to bring it over. For a target of (280, 330) in cell (5, 6) the start
        // is (220, 270) in cell (4, 5).
        diagram->cursor = p - QPointF(60, 60);
        tool = ZMDiagramPlaceTool::Begin(*diagram, list, value);
        ASSERT_TRUE(tool);
        diagram->tool = tool.get();
        // Nothing else is drawn in this fixture, so the single item is the ghost. That is also why
        // an empty scene after the drop proves that the ghost is gone.
        ASSERT_EQ(diagram->scene.items().size(), 1);
        tool->Move(Qt::LeftButton, p, diagram->grid.GetDiagramRect(), false);
        // Read before the release, which may set another cursor.
        shownOnMove = diagram->shownCursor;
        diagram->log.clear();
        tool->Release(button, p, diagram->grid.GetDiagramRect(), false);
    }

    // Reads the cell of the last element of a list, which is where the tests expect a newly
    // dropped one. The getter is passed in because each kind of element has its own method and
    // settings type.
    template <class Element, class Settings, class List>
    Cell lastCell(List& list, void (Element::*get)(Settings&) const)
    {
        Settings record;
        (list.Get(list.GetCount() - 1)->*get)(record);
        return {record.index_x, record.index_y};
    }

    ModelDiagram model;
    CZMHeadersList headers{&model};
    CZMBookmarksList bookmarks{&model};
    CZMCommentsList comments{&model};
    CZMBreakpointsList breakpoints{&model};
    std::vector<std::unique_ptr<CZMFBD>> blocks;
    std::vector<std::unique_ptr<CZMRegister>> registers;
    std::unique_ptr<ZMDiagramPlaceTool> tool;
    const QCursor* shownOnMove = nullptr;
};

} // namespace

// The rows show what may share a cell: a comment may lie on a header, but a header not on a header
// and a bookmark not on a bookmark. A breakpoint needs something under it. It joins a block that
// has two, is refused by one that has three, and takes a register only when its constant is a
// plain value.
TEST_F(PlaceTool, EachKindDropsWhereItsCellTakesItAndNowhereElse)
{
    struct Case
    {
        const char* what;
        int kind; // 0 header, 1 bookmark, 2 comment, 3 breakpoint
        QPointF cursor;
        bool dropped;
    } cases[] = {
        {"a header into a free cell", 0, insideCell(5, 6), true},
        {"a header onto a header", 0, insideCell(1, 1), false},
        {"a header with the right button", 0, insideCell(5, 6), false},
        {"a bookmark into a free cell", 1, insideCell(5, 6), true},
        {"a bookmark onto a bookmark", 1, insideCell(3, 1), false},
        {"a comment onto a header", 2, insideCell(1, 1), true},
        {"a comment off the diagram", 2, QPointF(-30, -30), false},
        {"a breakpoint onto a block", 3, insideCell(2, 2), true},
        {"a breakpoint onto a block with three", 3, insideCell(4, 2), false},
        {"a breakpoint onto a register of values", 3, insideCell(2, 4), true},
        {"a breakpoint onto a register of no plain value", 3, insideCell(4, 4), false},
        {"a breakpoint into an empty cell", 3, insideCell(6, 6), false},
    };
    const char* actions[] = {"record Add header", "record Add bookmark", "record Add comment",
                             "record Add breakpoint"};
    for (const Case& c : cases) {
        // Undoes the previous row first: SetUp adds to the lists, so without the clearing the
        // counts and occupied cells would pile up.
        TearDown();
        SetUp();
        // The same four lists as in lists(), but seen as elements, which is the type Begin takes
        // to tell the kind being placed.
        IZMDiagramElement* list[] = {&headers, &bookmarks, &comments, &breakpoints};
        // Bookmark 7 is a number not yet in use. With 4 the standing bookmark would be replaced
        // and the count would not grow.
        const QVariant value[] = {QStringLiteral("Stage"), 7, QStringLiteral("Note"), QVariant()};
        const long before = lists()[c.kind]->GetCount();
        // The button is read from the row's description, so the word "right" in a new row's text
        // would make it a right-button case.
        const Qt::MouseButton button =
            QString(c.what).contains("right") ? Qt::RightButton : Qt::LeftButton;
        place(list[c.kind], value[c.kind], c.cursor, button);
        // The helper always moves with the left button, so the free cell still shows the plus
        // cursor in the right-button row although nothing is dropped. The cursor is therefore
        // compared only where it agrees with the outcome.
        if (button == Qt::LeftButton) {
            EXPECT_EQ(shownOnMove, c.dropped ? &zm_diagram_mouse::PlusCursor()
                                             : &zm_diagram_mouse::ForbiddenCursor())
                << c.what;
        }
        EXPECT_EQ(lists()[c.kind]->GetCount(), before + (c.dropped ? 1 : 0)) << c.what;
        if (c.dropped) {
            // The gesture ends twice in an accepted drop, once before the element is shown in the
            // tree and once when the release is over. Cancel is called each time, so it has to
            // tolerate a tool that has already let go of its ghost.
            EXPECT_EQ(diagram->log, QStringList({actions[c.kind], "end", "unselect", "tree add",
                                                 "redraw", "end"}))
                << c.what;
        } else {
            EXPECT_EQ(diagram->log, QStringList({"end"})) << c.what;
        }
        // The ghost and the element it showed are gone either way.
        EXPECT_TRUE(diagram->scene.items().isEmpty()) << c.what;
        EXPECT_EQ(tool->Element(), nullptr) << c.what;
    }
}

TEST_F(PlaceTool, TheDropTakesTheCellOneUnitRightOfAndBelowTheCursor)
{
    // The cursor on the left and top edge of cell (5, 6): the edge is cell (4, 5)'s, the point
    // a unit right and below it cell (5, 6)'s.
    place(&headers, QStringLiteral("Stage"), QPointF(5 + 50 * 5, 5 + 50 * 6));
    EXPECT_EQ(lastCell(headers, &CZMHeader::GetHeaderSettings), Cell(5, 6));
    // The point (108, 252) lies 3 units from the bottom of cell (2, 4). One unit further down is
    // 253, still inside, so the breakpoint stays with the register there.
    place(&breakpoints, QVariant(), insideCell(2, 4, {3, 47}));
    EXPECT_EQ(lastCell(breakpoints, &CZMBreakpoint::GetBreakpointSettings), Cell(2, 4));
}

TEST_F(PlaceTool, ABookmarkNumberPlacedAgainLeavesItsFormerCell)
{
    // Number 4 already stands in cell (3, 1). Placing it again must take the old bookmark out of
    // the list and the tree, so the count stays at 1. Number 5 is new and brings it to 2.
    place(&bookmarks, 4, insideCell(6, 2));
    ASSERT_EQ(bookmarks.GetCount(), 1);
    EXPECT_EQ(lastCell(bookmarks, &CZMBookmark::GetBookmarkSettings), Cell(6, 2));
    EXPECT_TRUE(diagram->log.contains("tree remove"));
    place(&bookmarks, 5, insideCell(6, 3));
    EXPECT_EQ(bookmarks.GetCount(), 2);
}

TEST_F(PlaceTool, OnlyTheKindsOfListThatPlaceStartATool)
{
    CZMRegistersList registerList(&model);
    // A list of registers and a missing list both give no tool, and neither attempt may leave a
    // ghost in the scene.
    EXPECT_FALSE(ZMDiagramPlaceTool::Begin(*diagram, &registerList, QVariant()));
    EXPECT_FALSE(ZMDiagramPlaceTool::Begin(*diagram, nullptr, QVariant()));
    EXPECT_TRUE(diagram->scene.items().isEmpty());
}

// --- Editing by double click and drop.

TEST(DiagramEditClicks, APinsDoubleClickOpensTheEditorOfWhatItHolds)
{
    using zm_diagram_edit::PinEditor;
    // The two answers are independent. An output that feeds a block still opens the variable
    // editor, yet takes no dropped variable, while an input fed by a block offers neither.
    struct Case
    {
        CZMDirection side;
        CZMLinkType link;
        PinEditor editor;
        bool takesVariable;
    } cases[] = {
        {tdIN, CZMLinkType::NoLink, PinEditor::Choice, true},
        {tdIN, CZMLinkType::RegisterIn, PinEditor::Variable, true},
        {tdIN, CZMLinkType::Constant, PinEditor::Constant, true},
        {tdIN, CZMLinkType::FBDOut, PinEditor::None, false},
        {tdOUT, CZMLinkType::NoLink, PinEditor::Variable, true},
        {tdOUT, CZMLinkType::RegisterOut, PinEditor::Variable, true},
        {tdOUT, CZMLinkType::FBDIn, PinEditor::Variable, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zm_diagram_edit::EditorFor(c.side, c.link), c.editor)
            << c.side << " " << int(c.link);
        // The drop depends on the link type alone and not on the pin's side, so the side is not
        // passed.
        EXPECT_EQ(zm_diagram_edit::TakesDroppedVariable(c.link), c.takesVariable) << int(c.link);
    }
}

// The search starts in the block's own row, here 5, goes down to the last row and only then looks
// above. With rows 5 to 199 taken the answer is row 4. The column beside the block has to exist:
// -1 and 200 both give no cell at all.
TEST_F(DiagramTools, ABoundVariablesRegisterTakesTheNearestFreeCellBesideItsBlock)
{
    // What stands in a taken cell does not matter, only that something does.
    CZMHeader marker(nullptr, nullptr, Zm::CZMHeaderSettings("taken", 0, 0));
    IZMDiagramElement* taken = &marker;
    struct Case
    {
        const char* what;
        CZMDirection side;
        int blockColumn;
        std::vector<int> takenRows; // of the column beside the block, from row 5 on
        bool found;
        Cell cell;
    } cases[] = {
        {"an input's in the block's row, left of it", tdIN, 3, {}, true, {2, 5}},
        {"an output's right of it", tdOUT, 3, {}, true, {4, 5}},
        {"the nearest free row below", tdIN, 3, {5, 6}, true, {2, 7}},
        {"above when none below is free", tdOUT, 3, {}, true, {4, 4}},
        {"none left of the first column", tdIN, 0, {}, false, {}},
        {"none right of the last column", tdOUT, 199, {}, false, {}},
        {"none in a full column", tdIN, 3, {}, false, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        const int beside = c.side == tdIN ? c.blockColumn - 1 : c.blockColumn + 1;
        // Odd rows are taken by a block and even ones by a register, so with rows 5 and 6 both
        // kinds must count as taken before row 7 is chosen.
        for (int row : c.takenRows)
            (row % 2 ? diagram->blocks : diagram->registers).insert({beside, row}, taken);
        // The words "above" and "full" in a row's description switch on the filling of the column.
        // A new row using either word gets it too.
        if (QString(c.what).contains("above"))
            for (int row = 5; row <= 199; ++row)
                diagram->registers.insert({beside, row}, taken);
        if (QString(c.what).contains("full"))
            for (int row = 0; row <= 199; ++row)
                diagram->blocks.insert({beside, row}, taken);
        Zm::int32_t column = -1, row = -1;
        EXPECT_EQ(zm_diagram_edit::RegisterCell(*diagram, c.side, c.blockColumn, 5, column, row),
                  c.found)
            << c.what;
        // The found column and row are compared only on success. After a failure their contents
        // are left open.
        if (c.found) {
            EXPECT_EQ(Cell(column, row), c.cell) << c.what;
        }
    }
}

// Corner 0 is up-left of the pin, 1 up-right, 2 down-left and 3 down-right. With the pin at (200,
// 20) there is no room for 50 units above it, so corner 0 fails and 2, next in the order, covers x
// 100 to 200 and y 20 to 70.
TEST(DiagramEditClicks, APinsPopUpTakesTheFirstCornerThatFitsTheView)
{
    const QRect view(0, 0, 400, 300);
    const QSize size(100, 50);
    struct Case
    {
        const char* what;
        QPoint pin;
        int corner; // with an input's order: up-left, down-left, up-right, down-right
    } cases[] = {
        {"room everywhere", {200, 150}, 0},     {"at the top", {200, 20}, 2},
        {"at the left", {20, 150}, 1},          {"at the top left", {20, 20}, 3},
        {"at the bottom right", {390, 290}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zm_diagram_edit::PopupCorner(view, c.pin, size, {0, 2, 1, 3}), c.corner)
            << c.what;
    // A width of 500 does not fit a view of 400 at any corner, and -1 says so. A caller has to
    // check for it before using the corner.
    EXPECT_EQ(zm_diagram_edit::PopupCorner(view, {200, 150}, {500, 50}, {0, 2, 1, 3}), -1);
    // The pop-up's corner lies on the pin.
    EXPECT_EQ(zm_diagram_edit::PopupRect(0, {200, 150}, size), QRect(100, 100, 100, 50));
    EXPECT_EQ(zm_diagram_edit::PopupRect(3, {200, 150}, size), QRect(200, 150, 100, 50));
}

// The record starts with notifier 3. A dialog answer of 0 overwrites it for a block that is not
// being rebound, but keeps the 3 for one that is. Any other answer is taken either way, and the
// device list is replaced in all rows.
TEST(DiagramEditClicks, AFireAlarmBlockKeepsItsNotifierWhenItsDialogGivesNone)
{
    struct Case
    {
        bool rebinding;
        int dialogNotifier;
        int kept;
    } cases[] = {{false, 0, 0}, {false, 2, 2}, {true, 0, 3}, {true, 4, 4}};
    for (const Case& c : cases) {
        Zm::CZMFBDSettings record;
        record.special_id = QStringList{"old"};
        record.notifier_number = 3;
        zm_diagram_edit::ApplyDeviceChoice(record, {"7", "9"}, c.dialogNotifier, c.rebinding);
        EXPECT_EQ(record.special_id, QStringList({"7", "9"}));
        EXPECT_EQ(record.notifier_number, c.kept) << c.rebinding << " " << c.dialogNotifier;
    }
}

// --- Pasting the clipboard's record.

namespace {

// A block class of the paste: one input, one output.
struct PasteBlock
{
    static constexpr Zm::uint32_t kClass = 9902;
    static constexpr const char* kCaption = "COPY";
    static constexpr Zm::uint32_t kInputs = 1;
    static constexpr const char* kComment = "Copies X.";
};
constexpr Zm::uint32_t kPasteClass = PasteBlock::kClass;
// Lives as long as the test program, so the standing block and the pasted ones can both be made
// from the class number alone.
const zm_fbd_test::InertBlockRegistration<PasteBlock> pasteRegistration;

// Lists holding one block and one register already, so that a pasted link must be shifted past
// them; the record holds a register, two blocks (the first fed by the register, the second by
// the first), a header, a bookmark and a breakpoint, laid out from its base cell.
class PasteTool : public DiagramTools
{
protected:
    // The first call finds everything empty. Later calls within a test throw away the record as
    // well, since the tests alter it.
    void SetUp() override
    {
        // The cases of a table start afresh.
        TearDown();
        record = ZMDiagramClipboardRecord();
        DiagramTools::SetUp();
        Zm::CZMFBDSettings standing;
        standing.class_id = kPasteClass;
        standing.index_x = 8;
        standing.index_y = 8;
        ASSERT_TRUE(ZMDiagramMakeBlock(&blocks, standing, {pinRecord("X", tdIN)},
                                       {pinRecord("Q", tdOUT)}, true));
        Zm::CZMRegisterSettings kept(CZMLinkType::RWDriver);
        kept.index_x = 9;
        kept.index_y = 9;
        registers.Add(diagram->ToolDiagramGUID(), new CZMRegister(nullptr, &registers, kept), false,
                      false);

        Zm::CZMRegisterSettings reg(CZMLinkType::RWDriver);
        reg.title = "Speed";
        record.registers.append({{0, 0}, {10, 10}, reg});
        // Link indices count within the record. Index 0 here is the record's own register, and in
        // the next block it is the record's first block with its output 0. One register and one
        // block already stand in the lists, so each becomes 1 when pasted.
        record.blocks.append(block({1, 0}, pinRecord("X", tdIN, CZMLinkType::RegisterIn, 0, 0)));
        record.blocks.append(block({2, 0}, pinRecord("X", tdIN, CZMLinkType::FBDOut, 0, 0)));
        record.headers.append({{0, 1}, {5, 60}, Zm::CZMHeaderSettings("Pump", 0, 0)});
        record.bookmarks.append({{0, 0}, {2, 2}, Zm::CZMBookmarkSettings(7, 0, 0)});
        // Three columns left of the base cell, so at the columns where the tests drop the record
        // it can fall outside the grid: dropped at column 2 it would be at -1.
        record.breakpoints.append({{-3, 0}, {3, 3}, Zm::CZMBreakpointSettings()});
    }
    void TearDown() override
    {
        tool.reset();
        blocks.Clear();
        registers.Clear();
        headers.Clear();
        comments.Clear();
        diagram.reset();
    }

    // Hides the function of the same name used by the link tests. The fourth argument is a link
    // type here and not a data type, and the data type is always a value.
    static Zm::CZMEntrySettings pinRecord(const char* title, CZMDirection side,
                                          CZMLinkType link = CZMLinkType::NoLink, long index0 = -1,
                                          long index1 = -1)
    {
        return Zm::CZMEntrySettings(title, zmdtValue, side, dtLREAL, link, 0, index0, index1,
                                    CZMRecordType::Entry);
    }
    ZMDiagramClipboardRecord::Block block(QPoint cell, Zm::CZMEntrySettings input)
    {
        ZMDiagramClipboardRecord::Block b;
        b.cell = cell;
        // The offset follows from the cell, 50 units for each column and row plus 10 to stand
        // inside it, so cell (2, 0) gives (110, 10).
        b.offset = QPointF(50 * cell.x() + 10, 50 * cell.y() + 10);
        b.record.class_id = kPasteClass;
        b.inputs = {input};
        b.outputs = {pinRecord("Q", tdOUT)};
        return b;
    }
    // The two null entries leave the paste without a list for bookmarks and breakpoints. Their
    // ghosts are shown all the same, but a drop makes only the register, the two blocks and the
    // header.
    ZMDiagramLists lists() { return {&headers, nullptr, nullptr, &comments, &registers, &blocks}; }
    void begin()
    {
        tool = ZMDiagramPasteTool::Begin(*diagram, lists(), record, insideCell(0, 0));
        ASSERT_TRUE(tool);
        diagram->tool = tool.get();
    }
    // Moves the ghosts to the cell and drops them there.
    void drop(int column, int row)
    {
        const QPointF p = insideCell(column, row, {2, 2});
        // No button is held: a paste follows the free cursor, and a button held during the move
        // would end it.
        tool->Move(Qt::NoButton, p, diagram->grid.GetDiagramRect(), false);
        shownOnMove = diagram->shownCursor;
        diagram->log.clear();
        tool->Release(Qt::LeftButton, p, diagram->grid.GetDiagramRect(), false);
    }
    // The record type has to be named by the caller, while the element type is deduced and picks
    // the getter at compile time. Anything that is neither a block nor a register is read as a
    // header.
    template <class Record, class Element> static QPair<int, int> cellOf(Element* element)
    {
        Record r;
        if constexpr (std::is_same_v<Element, CZMFBD>)
            element->GetFBDSettings(r);
        else if constexpr (std::is_same_v<Element, CZMRegister>)
            element->GetRegisterSettings(r);
        else
            element->GetHeaderSettings(r);
        return {r.index_x, r.index_y};
    }
    // Counts the kinds that a drop of this record can add. The standing block and register make it
    // 2 before any paste.
    long total() { return blocks.GetCount() + registers.GetCount() + headers.GetCount(); }

    ModelDiagram model;
    CZMFBDsList blocks{&model};
    CZMRegistersList registers{&model};
    CZMHeadersList headers{&model};
    CZMCommentsList comments{&model};
    ZMDiagramClipboardRecord record;
    std::unique_ptr<ZMDiagramPasteTool> tool;
    const QCursor* shownOnMove = nullptr;
};

} // namespace

TEST_F(PasteTool, ADropMakesTheRecordsElementsInTheirCellsWithTheirLinksShifted)
{
    begin();
    // One ghost for each entry of the record: a register, two blocks, a header, a bookmark and a
    // breakpoint.
    EXPECT_EQ(tool->Ghosts().size(), 6);
    // The breakpoint's ghost lands left of the grid: it is not made, so it refuses nothing.
    drop(2, 3);
    EXPECT_EQ(shownOnMove, &zm_diagram_mouse::ArrowCursor());
    ASSERT_EQ(blocks.GetCount(), 3);
    ASSERT_EQ(registers.GetCount(), 2);
    ASSERT_EQ(headers.GetCount(), 1);
    // Each cell is the drop cell (2, 3) plus the record's own cell. The header at (0, 1) comes to
    // (2, 4) and the second block at (2, 0) to (4, 3).
    EXPECT_EQ(cellOf<Zm::CZMRegisterSettings>(registers.Get(1)), qMakePair(2, 3));
    EXPECT_EQ(cellOf<Zm::CZMFBDSettings>(blocks.Get(1)), qMakePair(3, 3));
    EXPECT_EQ(cellOf<Zm::CZMFBDSettings>(blocks.Get(2)), qMakePair(4, 3));
    EXPECT_EQ(cellOf<Zm::CZMHeaderSettings>(headers.Get(0)), qMakePair(2, 4));
    // The links name the pasted copies, behind the elements that stood in the lists before.
    Zm::CZMEntrySettings fromRegister, fromBlock;
    blocks.Get(1)->GetEntry(tdIN, 0)->GetEntrySettings(fromRegister);
    blocks.Get(2)->GetEntry(tdIN, 0)->GetEntrySettings(fromBlock);
    EXPECT_EQ(fromRegister.EntryLinkType, CZMLinkType::RegisterIn);
    EXPECT_EQ(fromRegister.index_0, 1);
    EXPECT_EQ(fromBlock.EntryLinkType, CZMLinkType::FBDOut);
    // The block index is shifted from 0 to 1, past the standing block. The second index names the
    // output pin within that block, so it stays 0.
    EXPECT_EQ(fromBlock.index_0, 1);
    EXPECT_EQ(fromBlock.index_1, 0);
    // Only the pasted elements are selected, and the whole paste is one recorded step.
    const QString view = diagram->ToolDiagramGUID();
    EXPECT_FALSE(blocks.Get(0)->IsSelected(view));
    EXPECT_TRUE(blocks.Get(1)->IsSelected(view) && blocks.Get(2)->IsSelected(view));
    EXPECT_TRUE(registers.Get(1)->IsSelected(view) && headers.Get(0)->IsSelected(view));
    // Everything lies between the opening of the step and "recorded", so one undo takes back the
    // whole paste. The links are resolved after the four elements are in place, because a link may
    // name an element added later.
    EXPECT_EQ(diagram->log,
              QStringList({"record Paste", "tree add", "tree add", "tree add", "tree add",
                           "unselect", "links", "end", "redraw", "selection", "recorded"}));
    EXPECT_TRUE(tool->Ghosts().isEmpty());
    EXPECT_TRUE(diagram->scene.items().isEmpty());
}

// Dropped at (4, 3), the record needs (4, 3) for its register and bookmark, (5, 3) and (6, 3) for
// its blocks and (4, 4) for its header. Each of the first six rows occupies one of these. In the
// last row the second block would land in column MAX_CELLS, one past the last.
TEST_F(PasteTool, ARefusedDropChangesNothingAndEndsThePaste)
{
    struct Case
    {
        const char* what;
        int column, row;
        std::function<void(StandInDiagram&)> occupy;
        bool forbiddenOnMove;
    } cases[] = {
        {"a block's cell holds a block", 4, 3,
         [](StandInDiagram& d) {
             d.blocks.insert({6, 3}, nullptr);
         },
         true},
        {"a register's cell holds a block", 4, 3,
         [](StandInDiagram& d) {
             d.blocks.insert({4, 3}, nullptr);
         },
         true},
        {"a block's cell holds a register", 4, 3,
         [](StandInDiagram& d) {
             d.registers.insert({5, 3}, nullptr);
         },
         true},
        {"the register's cell holds a register", 4, 3,
         [](StandInDiagram& d) {
             d.registers.insert({4, 3}, nullptr);
         },
         true},
        {"the header's cell holds a header", 4, 3,
         [](StandInDiagram& d) {
             d.headers.insert({4, 4}, nullptr);
         },
         true},
        {"the bookmark's cell holds one", 4, 3,
         [](StandInDiagram& d) {
             d.bookmarks.insert({4, 3}, 1);
         },
         true},
        {"a block would land right of the grid", int(MAX_CELLS) - 2, 3, [](StandInDiagram&) {},
         true},
    };
    for (const Case& c : cases) {
        SetUp();
        // The stand-in's tables say a cell is taken by holding a key; any element will do.
        IZMDiagramElement* taken = registers.Get(0);
        c.occupy(*diagram);
        // The rows insert null because they have no element at hand, but a null entry would read
        // as a free cell. Each one is replaced by a real element before the paste begins.
        for (auto* table : {&diagram->blocks, &diagram->registers, &diagram->headers})
            for (auto it = table->begin(); it != table->end(); ++it)
                it.value() = taken;
        const long before = total();
        begin();
        drop(c.column, c.row);
        EXPECT_EQ(shownOnMove, c.forbiddenOnMove ? &zm_diagram_mouse::ForbiddenCursor()
                                                 : &zm_diagram_mouse::ArrowCursor())
            << c.what;
        EXPECT_EQ(total(), before) << c.what;
        // The release says why it refused, then ends the paste.
        ASSERT_EQ(diagram->log.size(), 2) << c.what;
        EXPECT_TRUE(diagram->log.at(0).startsWith("refused The paste is refused: ")) << c.what;
        EXPECT_EQ(diagram->log.at(1), "end") << c.what;
        tool.reset();
        EXPECT_TRUE(diagram->scene.items().isEmpty()) << c.what;
    }
}

// The record's second point is where each ghost is tested from its place: a paste whose test
// points leave the diagram is refused although every ghost itself lies inside it.
TEST_F(PasteTool, TheRecordsSecondPointIsWhereEachGhostIsTested)
{
    const QRectF diagramRect = diagram->grid.GetDiagramRect();
    // Shifts every test point right by the full width of the diagram, which puts it beyond the
    // edge wherever the ghost itself stands.
    record.second = QPointF(diagramRect.width(), 0);
    begin();
    drop(2, 3);
    EXPECT_EQ(shownOnMove, &zm_diagram_mouse::ForbiddenCursor());
    EXPECT_EQ(total(), 2);
    EXPECT_EQ(diagram->log,
              QStringList({"refused The paste is refused: an element would land beyond the "
                           "diagram's edge.",
                           "end"}));

    // Starts again with a new record and lists, since the refused paste has ended its tool. A
    // second point only 20 units off stays inside the diagram, and the same drop is accepted.
    SetUp();
    record.second = QPointF(20, 20);
    begin();
    drop(2, 3);
    EXPECT_EQ(shownOnMove, &zm_diagram_mouse::ArrowCursor());
    EXPECT_EQ(blocks.GetCount(), 3);
}

TEST_F(PasteTool, AButtonHeldWhileMovingOrABlockOfAnUninstalledClassEndsThePaste)
{
    begin();
    // No refusal is logged here, unlike after a bad drop: the gesture simply ends and the ghosts
    // go.
    tool->Move(Qt::LeftButton, insideCell(4, 3), diagram->grid.GetDiagramRect(), false);
    EXPECT_EQ(diagram->log, QStringList({"end"}));
    EXPECT_TRUE(diagram->scene.items().isEmpty());

    // No ghost is left of a record that cannot be pasted whole.
    record.blocks[1].record.class_id = 1u << 30;
    tool = ZMDiagramPasteTool::Begin(*diagram, lists(), record, insideCell(0, 0));
    EXPECT_FALSE(tool);
    EXPECT_TRUE(diagram->scene.items().isEmpty());
    EXPECT_EQ(blocks.GetCount(), 1);
}

// --- The current tool.

namespace {

// A tool that logs what happens to it and may end the gesture from inside its own move.
class LoggingTool final : public IZMDiagramTool
{
public:
    LoggingTool(QStringList& log, const char* name, ZMDiagramToolSlot* endsSlot = nullptr)
        : m_Log(log), m_Name(name), m_pEnds(endsSlot)
    {
    }
    // Logging from the destructor makes the moment of deletion visible between the other entries,
    // which is what the slot's test is about.
    ~LoggingTool() override { m_Log << m_Name + " deleted"; }
    int Mode() const override { return ztmMovingElements; }
    void Move(Qt::MouseButtons, QPointF, QRectF, bool) override
    {
        // Ends the gesture from within the tool's own call. The line logged afterwards reads two
        // members, so the slot must not have deleted the tool yet.
        if (m_pEnds) {
            m_pEnds->End();
            // The tool still runs: its own state must still be there.
            m_Log << m_Name + " moved on";
        }
    }
    void Release(Qt::MouseButton, QPointF, QRectF, bool) override {}
    void Cancel() override { m_Log << m_Name + " cancelled"; }

private:
    QStringList& m_Log;
    QString m_Name;
    // Null for a tool that leaves the slot alone.
    ZMDiagramToolSlot* m_pEnds;
};

} // namespace

TEST(DiagramToolSlot, AToolEndedFromItsOwnCallIsDeletedOnlyOnceTheOutermostCallReturns)
{
    // Declared before the slot, so it outlives any tool still held there, whose destructor would
    // write to it.
    QStringList log;
    ZMDiagramToolSlot slot;
    EXPECT_EQ(slot.Mode(), ztmNone);
    slot.Start(std::make_unique<LoggingTool>(log, "a", &slot));
    EXPECT_EQ(slot.Mode(), ztmMovingElements);
    // A call that makes another call into the tools: nothing goes before both returned.
    slot.Call([&](IZMDiagramTool&) {
        slot.Call([&](IZMDiagramTool& tool) { tool.Move(Qt::NoButton, {}, {}, false); });
        log << "inner returned";
    });
    // The position of "inner returned" before "a deleted" is the point of the test. A slot that
    // tracked only whether a call was running, without counting the depth, could delete the tool
    // when the inner call came back.
    EXPECT_EQ(log, QStringList({"a cancelled", "a moved on", "inner returned", "a deleted"}));
    EXPECT_EQ(slot.Mode(), ztmNone);
    EXPECT_EQ(slot.Current(), nullptr);

    // Outside a call, an ended tool goes at once; a started one ends the one it replaces.
    log.clear();
    slot.Start(std::make_unique<LoggingTool>(log, "b"));
    // Starting c while b is current cancels and deletes b first, so the slot does not hold two
    // tools.
    slot.Start(std::make_unique<LoggingTool>(log, "c"));
    EXPECT_EQ(log, QStringList({"b cancelled", "b deleted"}));
    slot.End();
    // The second End finds no tool and must add nothing to the log.
    slot.End();
    EXPECT_EQ(log, QStringList({"b cancelled", "b deleted", "c cancelled", "c deleted"}));
    // With an empty slot the function is not run, as there is no tool to pass to it. The log
    // therefore stays at its four entries.
    slot.Call([&](IZMDiagramTool&) { log << "called without a tool"; });
    EXPECT_EQ(log.size(), 4);
}
