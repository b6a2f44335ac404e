// The measuring half of the diagram's layout pass over lists of its own, without a diagram
// widget: what its cell tables say stands where, the bookmark numbers, the breakpoints bound to
// what they watch, the grid sized from the blocks and the links counted.

#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"

#include "tests/zm_ide/fbd/main/zm_diagram_lists_test_support.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

#include <QFontMetrics>

#include <utility>
#include <vector>

namespace {

using namespace zm_diagram_lists_test;

class DiagramLayout : public DiagramLists
{
protected:
    void measure()
    {
        ZMDiagramLayoutLook look;
        look.blockFont = QFont(QStringLiteral("Sans"), 9);
        look.headerFont = headerFont;
        layout.Measure(lists(), look, grid, [this](const void* element, const QString& text) {
            warnings.push_back({element, text});
        });
    }

    const QFont headerFont{QStringLiteral("Sans"), 12};
    ZMDiagramGrid grid;
    ZMDiagramLayout layout;
    std::vector<std::pair<const void*, QString>> warnings;
};

} // namespace

TEST_F(DiagramLayout, TheTablesTellWhatStandsInACellAndAStoredCellOutsideTheGridIsItsNearest)
{
    CZMFBD* block = addBlock(1, 1);
    CZMFBD* far = addBlock(500, -4);
    CZMRegister* reg = addRegister("Speed", 0, 2);
    CZMHeader* header = addHeader(1, 1);
    CZMBookmark* first = addBookmark(1, 1, 1);
    CZMBookmark* second = addBookmark(2, 1, 1);
    CZMBreakpoint* breakpoint = addBreakpoint(0, 2);
    measure();

    const Zm::int32_t last = Zm::int32_t(MAX_CELLS) - 1;
    EXPECT_EQ(layout.BlockAt(1, 1), static_cast<IZMDiagramElement*>(block));
    EXPECT_EQ(layout.BlockAt(last, 0), static_cast<IZMDiagramElement*>(far));
    EXPECT_EQ(layout.RegisterAt(0, 2), static_cast<IZMDiagramElement*>(reg));
    EXPECT_EQ(layout.HeaderAt(1, 1), static_cast<IZMDiagramElement*>(header));
    EXPECT_EQ(layout.BookmarksAt(1, 1),
              QList<IZMDiagramElement*>({static_cast<IZMDiagramElement*>(first),
                                         static_cast<IZMDiagramElement*>(second)}));
    EXPECT_EQ(layout.BreakpointsAt(0, 2).size(), 1);
    // What stands in one cell stands in no other, nor in the same cell of another kind.
    EXPECT_EQ(layout.BlockAt(1, 2), nullptr);
    EXPECT_EQ(layout.BlockAt(0, 2), nullptr);
    EXPECT_EQ(layout.RegisterAt(1, 1), nullptr);
    EXPECT_EQ(layout.HeaderAt(0, 2), nullptr);
    EXPECT_TRUE(layout.BookmarksAt(0, 2).isEmpty());

    // The pins and the register know their cells for the link routing.
    EXPECT_EQ(far->GetEntry(tdIN, 1)->GetCalcEntrySettings()[2], last);
    EXPECT_EQ(far->GetEntry(tdOUT, 0)->GetCalcEntrySettings()[3], 0);
    EXPECT_EQ(reg->GetCalcRegisterSettings()[2], 2);

    // A cell's breakpoints leave the table once taken; the next pass finds them again.
    EXPECT_EQ(layout.TakeBreakpoints(0, 2).size(), 1);
    EXPECT_TRUE(layout.BreakpointsAt(0, 2).isEmpty());
    measure();
    EXPECT_EQ(layout.BreakpointsAt(0, 2).size(), 1);
    EXPECT_EQ(breakpoint->GetBreakpointTarget(), static_cast<QObject*>(reg));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DiagramLayout, ANumberUsedTwiceGoesToItsFirstBookmarkAndIsToldOfOnce)
{
    CZMBookmark* first = addBookmark(4, 1, 1);
    CZMBookmark* twice = addBookmark(4, 3, 3);
    CZMBookmark* other = addBookmark(9, 5, 5);
    measure();
    EXPECT_EQ(layout.Bookmark(4), static_cast<IZMDiagramElement*>(first));
    EXPECT_EQ(layout.Bookmark(9), static_cast<IZMDiagramElement*>(other));
    EXPECT_EQ(layout.Bookmark(5), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, static_cast<const void*>(twice));
    EXPECT_TRUE(warnings[0].second.contains("4")) << warnings[0].second.toStdString();

    layout.ForgetBookmarks();
    EXPECT_EQ(layout.Bookmark(4), nullptr);
    EXPECT_TRUE(layout.BookmarksAt(1, 1).isEmpty());
}

TEST_F(DiagramLayout, ABreakpointWatchesTheBlockOrRegisterInItsCellOrNothing)
{
    addBlock(3, 3); // the block's index is not its list position 0
    CZMFBD* block = addBlock(1, 1);
    CZMRegister* reg = addRegister("Speed", 0, 2);
    struct Case
    {
        const char* what;
        int column, row;
        QObject* target;
        CZMRecordType type;
        long index;
    } cases[] = {
        {"on a block", 1, 1, block, CZMRecordType::FBD, block->GetFBDIndex()},
        {"on a register", 0, 2, reg, CZMRecordType::Register, reg->GetRegisterIndex()},
        {"on an empty cell", 2, 2, nullptr, CZMRecordType::FBD, -1},
    };
    for (const Case& c : cases) {
        warnings.clear();
        breakpoints.Clear();
        CZMBreakpoint* breakpoint = addBreakpoint(c.column, c.row);
        // Two passes: a target lists its breakpoint once.
        measure();
        measure();
        EXPECT_EQ(breakpoint->GetBreakpointTarget(), c.target) << c.what;
        std::vector<CZMBreakpoint*> onBlock;
        block->GetBreakpoints(onBlock);
        EXPECT_EQ(onBlock.size(), c.target == block ? 1u : 0u) << c.what;
        EXPECT_EQ(reg->GetBreakpoints().size(), c.target == reg ? 1u : 0u) << c.what;
        if (c.target) {
            Zm::CZMBreakpointSettings r;
            breakpoint->GetBreakpointSettings(r);
            EXPECT_EQ(r.TargetType, c.type) << c.what;
            EXPECT_EQ(r.index, c.index) << c.what;
            EXPECT_TRUE(warnings.empty()) << c.what;
        } else {
            ASSERT_EQ(warnings.size(), 2u) << c.what;
            EXPECT_EQ(warnings[0].first, static_cast<const void*>(breakpoint)) << c.what;
        }
    }
}

TEST_F(DiagramLayout, TheGridTakesEachBlockAndHeaderAndTheLinksAreCountedOncePerPass)
{
    CZMFBD* block = addBlock(2, 1);
    CZMFBD* next = addBlock(4, 1);
    CZMRegister* reg = addRegister("Speed", 0, 1);
    addHeader(2, 3);
    block->GetEntry(tdIN, 0)->SetLink(reg, CZMLinkType::RegisterIn, 0, 0);
    next->GetEntry(tdIN, 0)->SetLink(block->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
    ZMDiagramGrid empty;
    empty.Reset();
    for (int pass = 0; pass < 2; ++pass) {
        measure();
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        ASSERT_GT(w, 0);
        EXPECT_GE(grid.GetWidthX(2), double(w)) << pass;
        EXPECT_GE(grid.GetWidthY(1), double(h)) << pass;
        // The header's row takes its line of text.
        EXPECT_GE(grid.GetWidthY(3) - empty.GetWidthY(3), QFontMetrics(headerFont).height())
            << pass;
        EXPECT_EQ(grid.GetWidthX(3), empty.GetWidthX(3)) << pass;
        EXPECT_EQ(block->GetEntry(tdIN, 0)->GetTotalCounterOfLinks(), 1) << pass;
        EXPECT_EQ(block->GetEntry(tdIN, 1)->GetTotalCounterOfLinks(), 0) << pass;
        EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetTotalCounterOfLinks(), 1) << pass;
        EXPECT_EQ(reg->GetTotalCounterOfLinks(), 1) << pass;
    }
}
