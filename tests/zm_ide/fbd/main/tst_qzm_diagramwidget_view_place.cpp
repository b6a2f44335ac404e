// Where the diagram's view stands, without a view: the zoom and centre kept with the program
// across scenes of other sizes, and the anchor that keeps the view on the same part of the
// diagram when a layout pass resizes the grid.

#include "zm_ide/fbd/main/qzm_diagramwidget_view_place.h"

#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <gtest/gtest.h>

namespace {

class DiagramViewPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
        grid.Reset();
    }
    ZMSingletonReset<zm_ide::Settings> m_settings;
    ZMDiagramGrid grid;
    ZMDiagramViewPlace place;
};

} // namespace

TEST_F(DiagramViewPlace, TheCentreIsKeptAsFractionsOfTheSceneAndFoundAgainInAnotherOne)
{
    place.SetZoomPercent(150);
    place.Keep({260, 120}, QRectF(10, 20, 1000, 500), 1.5);
    EXPECT_DOUBLE_EQ(place.Params().center_x, 0.25);
    EXPECT_DOUBLE_EQ(place.Params().center_y, 0.2);
    EXPECT_DOUBLE_EQ(place.Params().zoom, 1.5);
    EXPECT_EQ(place.Params().zoom_percent, 150);
    EXPECT_EQ(ZMDiagramViewPlace::CentreOf(place.Params(), QRectF(100, 100, 2000, 1000)),
              QPointF(600, 300));
    // What the program stored comes back as it was given.
    ZMPageParams stored;
    stored.center_x = 0.75;
    stored.zoom = 2;
    place.SetParams(stored);
    EXPECT_EQ(place.Params(), stored);
}

TEST_F(DiagramViewPlace, TheAnchorFollowsItsCellWhenTheGridAroundItGrows)
{
    struct Case
    {
        const char* what;
        QPointF centre;
        std::size_t cellX, cellY;
    } cases[] = {
        {"inside a cell", {5 + 2 * 50 + 15, 5 + 50 + 40}, 2, 1},
        // The centre's cell is taken 5 units right of and below it.
        {"just before a cell's edge", {5 + 3 * 50 - 2, 5 + 50 - 2}, 3, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        place.KeepAnchor(grid, c.centre);
        ASSERT_TRUE(place.Anchor().valid) << c.what;
        EXPECT_EQ(place.Anchor().cellX, Zm::int64_t(c.cellX)) << c.what;
        EXPECT_EQ(place.Anchor().cellY, Zm::int64_t(c.cellY)) << c.what;
        const double fx = (c.centre.x() - grid.GetX(c.cellX)) / grid.GetWidthX(c.cellX);
        const double fy = (c.centre.y() - grid.GetY(c.cellY)) / grid.GetWidthY(c.cellY);
        // The pass widens the cells before the anchor and the anchor's own cell.
        grid.SetFBDCellWidthX(0, 300);
        grid.SetFBDCellWidthX(c.cellX, 400);
        grid.SetFBDCellHeightY(c.cellY, 240);
        QPointF moved;
        ASSERT_TRUE(place.AnchorPoint(grid, moved)) << c.what;
        EXPECT_NEAR(moved.x(), grid.GetX(c.cellX) + fx * grid.GetWidthX(c.cellX), 1e-9) << c.what;
        EXPECT_NEAR(moved.y(), grid.GetY(c.cellY) + fy * grid.GetWidthY(c.cellY), 1e-9) << c.what;
        EXPECT_GT(moved.x(), c.centre.x() + 250) << c.what;
    }
}

TEST_F(DiagramViewPlace, ACentreOutsideTheGridKeepsNoAnchor)
{
    for (QPointF outside : {QPointF(-50, 100), QPointF(100, 20000)}) {
        place.KeepAnchor(grid, {100, 100});
        place.KeepAnchor(grid, outside);
        QPointF point(1, 2);
        EXPECT_FALSE(place.AnchorPoint(grid, point));
        EXPECT_EQ(point, QPointF(1, 2));
    }
}
