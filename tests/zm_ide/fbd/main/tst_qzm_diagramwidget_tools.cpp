// The diagram's mouse tools driven over a plain scene and a stand-in diagram: what a gesture
// accepts, what it writes into the model, and that a refused or cancelled one leaves the model
// as it was.

#include "zm_ide/fbd/main/qzm_diagramwidget_tool_link.h"

#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace {

using Cell = QPair<Zm::int32_t, Zm::int32_t>;

// The grid of the stand-in: 50-unit cells from 5, so cell (c, r) spans 5 + 50 c to 55 + 50 c.
QPointF insideCell(int column, int row, QPointF at = {25, 25})
{
    return QPointF(5 + 50 * column, 5 + 50 * row) + at;
}

// A diagram with what the tools ask of it in tables, and a log of what they did to it.
class StandInDiagram : public IZMDiagramToolSite
{
public:
    IZMDiagramHost* ToolDiagram() const override { return nullptr; }
    QString ToolDiagramGUID() const override { return QStringLiteral("stand-in"); }
    ZMDiagramGrid* ToolGrid() const override { return &grid; }
    QGraphicsScene* ToolScene() const override { return &scene; }
    IZMDiagramGraphicsView* ToolItemView() const override { return nullptr; }
    QFont ToolBlockFont() const override { return QFont(); }
    IZMDiagramElement* BlockInCell(Zm::int32_t c, Zm::int32_t r) const override
    {
        return blocks.value({c, r});
    }
    IZMDiagramElement* RegisterInCell(Zm::int32_t c, Zm::int32_t r) const override
    {
        return registers.value({c, r});
    }
    IZMDiagramElement* HeaderInCell(Zm::int32_t c, Zm::int32_t r) const override
    {
        return headers.value({c, r});
    }
    int BookmarksInCell(Zm::int32_t c, Zm::int32_t r) const override
    {
        return bookmarks.value({c, r});
    }
    int BreakpointsInCell(Zm::int32_t c, Zm::int32_t r) const override
    {
        return breakpoints.value({c, r});
    }
    bool PinUnder(CZMFBD* block, QPointF p, CZMDirection& side, long& index) const override
    {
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
    void SetToolCursor(const QCursor& shown, bool) override { shownCursor = &shown; }
    void ScrollToShow(const QRectF&) override {}
    void EndGesture() override
    {
        log << "end";
        if (tool)
            tool->Cancel();
    }
    void RecordChange(const QString& action) override { log << "record " + action; }
    void RecordChangeWithProject(const QString& action, std::unique_ptr<IZMScreenUndoStep>) override
    {
        log << "record " + action;
    }
    bool RunDeviceDialog(CZMFBD*, zm_ide::FireAlarmBlockData&) override { return false; }
    void UnselectElements() override {}
    void Redraw() override { log << "redraw"; }
    void DeleteBreakpointsUnder(QGraphicsItem*) override { log << "breakpoints"; }

    struct PinArea
    {
        CZMFBD* block;
        QRectF rect;
        CZMDirection side;
        long index;
    };

    mutable ZMDiagramGrid grid;
    mutable QGraphicsScene scene;
    QHash<Cell, IZMDiagramElement*> blocks, registers, headers;
    QHash<Cell, int> bookmarks, breakpoints;
    QList<PinArea> pins;
    QRectF visible{0, 0, 10010, 10010};
    QPointF cursor;
    const QCursor* shownCursor = nullptr;
    QStringList log;
    IZMDiagramTool* tool = nullptr;
};

class DiagramTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_qzm_diagramwidget_tools";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
        diagram = std::make_unique<StandInDiagram>();
    }

    ZMSingletonReset<zm_ide::Settings> m_settings;
    std::unique_ptr<StandInDiagram> diagram;
};

} // namespace

// --- Drawing a link.

namespace {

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
        owned.push_back(
            std::make_unique<CZMFBD>(nullptr, nullptr, record, false, (IZMExecuteFBD*)nullptr));
        CZMFBD* block = owned.back().get();
        int code = 0;
        for (const auto& p : inputs)
            block->AddEntry(p, code);
        for (const auto& p : outputs)
            block->AddEntry(p, code);
        diagram->blocks.insert({column, 1}, block);
        for (long i = 0; i < long(inputs.size()); ++i)
            diagram->pins.append({block, pinRect(column, tdIN, i), tdIN, i});
        for (long i = 0; i < long(outputs.size()); ++i)
            diagram->pins.append({block, pinRect(column, tdOUT, i), tdOUT, i});
        return block;
    }

    static QRectF pinRect(int column, CZMDirection side, long index)
    {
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
        const int column = from == a ? 1 : 3;
        auto tool =
            ZMDiagramLinkTool::Begin(*diagram, from, side, index, pinPoint(column, side, index));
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

TEST_F(LinkTool, ALinkIsStoredOnItsInputPinWhicheverEndItStartsAt)
{
    struct Case
    {
        const char* what;
        bool fromOutput;
    } cases[] = {{"output to input", true}, {"input to output", false}};
    for (const Case& c : cases) {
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
        EXPECT_EQ(diagram->log, QStringList({"record Add link", "end", "redraw"})) << c.what;
        // The rubber band went with the gesture.
        EXPECT_TRUE(diagram->scene.items().isEmpty()) << c.what;
    }
}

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
    for (const Case& c : cases) {
        auto tool = drag(c.from, c.side, c.index, c.to);
        ASSERT_TRUE(tool) << c.what;
        EXPECT_FALSE(tool->Accepted()) << c.what;
        EXPECT_EQ(diagram->shownCursor, c.cursor) << c.what;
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
    EXPECT_FALSE(drag(a, tdOUT, 1, pinPoint(3, tdIN, 0)));
    EXPECT_TRUE(diagram->scene.items().isEmpty());
}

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
