// The diagram grid: cell starts and sizes, hit testing, growing widths and cell sizes, link lanes.

#include "zm_ide/fbd/grid/qzm_diagramgrid.h"

#include "tests/zm_singleton_reset.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

namespace {

// The settings member is declared before the grid and is therefore in place when the grid is
// constructed. SetUp() runs after both, so its minimum of 50 serves the resets made later in a
// test.
class DiagramGrid : public ::testing::Test
{
protected:
    ZMSingletonReset<zm_ide::Settings> m_settings;
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
    }
    ZMDiagramGrid grid;
};

TEST_F(DiagramGrid, FreshGridLaysFiftyUnitCellsFromTheOrigin)
{
    // Cells start after a margin of 5, so cell 57 begins at 5 + 2850 = 2855; 199 is the last cell.
    for (std::size_t i : {0u, 1u, 57u, 199u}) {
        EXPECT_DOUBLE_EQ(grid.GetX(i), 5.0 + 50.0 * double(i));
        EXPECT_DOUBLE_EQ(grid.GetY(i), 5.0 + 50.0 * double(i));
    }
    EXPECT_DOUBLE_EQ(grid.GetWidth(), 10000);
    EXPECT_DOUBLE_EQ(grid.GetHeight(), 10000);
    // 200 cells of 50 make 10000, and the margin of 5 on both sides brings the scene to 10010.
    EXPECT_EQ(grid.GetSceneRect(), QRectF(0, 0, 10010, 10010));
    EXPECT_EQ(grid.GetDiagramRect(), QRectF(5, 5, 10000, 10000));
}

TEST_F(DiagramGrid, HitTestingGivesTheRightEdgeToTheCell)
{
    // A cell excludes its left edge and includes its right one: 55 still belongs to cell 0.
    // Outside the grid the index is 0 as well, so callers must look at the flag.
    const struct
    {
        double x;
        std::size_t index;
        bool inside;
    } cases[] = {{5, 0, false},      {5.0001, 0, true}, {55, 0, true},  {55.5, 1, true},
                 {10005, 199, true}, {10006, 0, false}, {-20, 0, false}};
    for (const auto& c : cases) {
        // Starts as the wrong answer, so a call that leaves the flag untouched fails.
        bool inside = !c.inside;
        EXPECT_EQ(grid.GetIndexX(c.x, &inside), c.index) << c.x;
        EXPECT_EQ(inside, c.inside) << c.x;
    }
    QPointF p(60, 4);
    bool both = true;
    // The column is found, but y = 4 lies above the first row, and one miss is enough to clear the
    // flag.
    EXPECT_EQ(grid.GetIndexXY(&p, &both), QPoint(1, 0));
    EXPECT_FALSE(both);
}

TEST_F(DiagramGrid, WidthsOnlyGrowAndMoveTheLaterCells)
{
    QSignalSpy changed(&grid, &ZMDiagramGrid::OnGridChanged);
    grid.SetLeftMarginWidthX(3, 2.5);
    const int emitted = changed.count();
    EXPECT_GT(emitted, 0);
    // An equal width, a smaller one and NaN change nothing and emit no signal.
    grid.SetLeftMarginWidthX(3, 2.5);
    grid.SetLeftMarginWidthX(3, 1.0);
    grid.SetLeftMarginWidthX(3, std::nan(""));
    EXPECT_EQ(changed.count(), emitted);
    // Cell 3 keeps its start at 155; the extra 2.5 moves the following cells, the next one from
    // 205 to 207.5.
    EXPECT_DOUBLE_EQ(grid.GetX(3), 155);
    EXPECT_DOUBLE_EQ(grid.GetX(4), 207.5);
    EXPECT_DOUBLE_EQ(grid.GetX(199), 5 + 50 * 199 + 2.5);
    EXPECT_DOUBLE_EQ(grid.GetLeftFromVectorX(4), 207.5);
    EXPECT_DOUBLE_EQ(grid.GetWidthFromVectorX(3), 52.5);
    EXPECT_DOUBLE_EQ(grid.GetLeftHeaderX(3), 157.5);

    // The cell is 60 wider than its block, 100 + 60 = 160, and a later request for 80 does not
    // shrink it. A height of 40 stays under the minimum and gives 50.
    EXPECT_DOUBLE_EQ(grid.SetFBDCellWidthX(7, 100), 160);
    EXPECT_DOUBLE_EQ(grid.SetFBDCellWidthX(7, 80), 160);
    EXPECT_DOUBLE_EQ(grid.SetFBDCellHeightY(2, 40), 50);
    EXPECT_DOUBLE_EQ(grid.GetY(3), 155);

    grid.Reset();
    EXPECT_DOUBLE_EQ(grid.GetX(4), 205);
    EXPECT_DOUBLE_EQ(grid.GetWidthX(7), 50);
}

TEST_F(DiagramGrid, LanesAreCountedAndHandedOutTowardsTheOuterEdge)
{
    grid.SetLeftMarginWidthX(2, 2.5);
    grid.IncLeftCountX(2);
    grid.IncLeftCountX(2);
    // A lane takes 8, so two of them add 16 to the cell.
    EXPECT_DOUBLE_EQ(grid.GetWidthX(2), 50 + 16 + 2.5);
    // Counting comes first; this call then makes the counted lanes available for handing out.
    grid.ResetCurCounts();
    const double base = grid.GetX(2) + 2.5;
    EXPECT_DOUBLE_EQ(grid.GetLeftSidePositionX(2), base + 16);
    grid.DecCurLeftCountX(2);
    EXPECT_DOUBLE_EQ(grid.GetLeftSidePositionX(2), base + 8);
    grid.DecCurLeftCountX(2);
    // One call more than there are lanes: the position stops at the base and does not go 8 below
    // it.
    grid.DecCurLeftCountX(2);
    EXPECT_DOUBLE_EQ(grid.GetLeftSidePositionX(2), base);
    grid.IncRightCountY(5);
    grid.ResetCurCounts();
    EXPECT_DOUBLE_EQ(grid.GetRightSidePositionY(5), grid.GetY(5) + grid.GetWidthY(5) - 8);
    // Counters and constant widths refuse a cell outside the grid instead of ending the program.
    grid.IncLeftCountX(MAX_CELLS);
    grid.SetLeftConstantWidthX(MAX_CELLS + 4, 30);
    EXPECT_DOUBLE_EQ(grid.GetLeftConstantWidthX(MAX_CELLS), 0);
}

TEST_F(DiagramGrid, BlockAndGroupRectanglesTakeTheCellsSides)
{
    grid.SetLeftMarginWidthX(1, 2.5);
    grid.SetLeftIconsAreaWidthX(1, 25);
    grid.SetLeftHeaderWidthY(2, 14);
    grid.SetLeftConstantWidthX(1, 30);
    grid.SetRightConstantWidthX(1, 12);
    // The width is 80 + 30 + 60 = 170: the left constant counts, the right one of 12 does not.
    const QRectF block = grid.GetFBDBoundingRect(1, 2, 80, 90);
    EXPECT_DOUBLE_EQ(block.x(), grid.GetX(1) + 2.5 + 25);
    EXPECT_DOUBLE_EQ(block.y(), grid.GetY(2) + 14);
    EXPECT_DOUBLE_EQ(block.width(), 80 + 30 + 60);
    EXPECT_DOUBLE_EQ(grid.GetFBDX(1), grid.GetX(1) + 2.5 + 25);
    const QRectF plain = grid.GetGroupBoundingRect(1, 2, 150, 40, false, false);
    const QRectF both = grid.GetGroupBoundingRect(1, 2, 150, 40, true, true);
    EXPECT_DOUBLE_EQ(plain.width(), 196);
    // The two flags add the left and right constants, 30 + 12 = 42, to the plain width of 150 +
    // 46.
    EXPECT_DOUBLE_EQ(both.width() - plain.width(), 42);
    // Without a cell the rectangle starts at the origin and holds just the size with its fixed
    // extra, 60 for a block and 46 for a group.
    EXPECT_EQ(grid.GetFBDBoundingRect(10, 20), QRectF(0, 0, 70, 20));
    EXPECT_EQ(grid.GetGroupBoundingRect(10, 20), QRectF(0, 0, 56, 20));
}

TEST_F(DiagramGrid, MinimumCellSizeIsReadAtEveryReset)
{
    zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(80);
    grid.Reset();
    // Two cells of 80 after the margin: 5 + 160 = 165.
    EXPECT_DOUBLE_EQ(grid.GetX(2), 165);
    EXPECT_TRUE(grid.isIndexValid(199));
    EXPECT_FALSE(grid.isIndexValid(200));
}

} // namespace
