// The FBD model's double-precision rectangles and points: the vertical axis points up.

#include "core/settings/qzm_fs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes the edges in the constructor's order: left, top, right, bottom. The checks are EXPECT, so
// one wrong edge does not hide the others. Comparison is exact, which suits the whole numbers used
// here.
void expectRect(const CZMDblRect& r, double l, double t, double rr, double b)
{
    EXPECT_EQ(r.Left(), l);
    EXPECT_EQ(r.Top(), t);
    EXPECT_EQ(r.Right(), rr);
    EXPECT_EQ(r.Bottom(), b);
}

TEST(FBDGeometry, RectangleWithTheAxisUp)
{
    const CZMDblRect r(0, 10, 20, 0);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 10);
    EXPECT_EQ(r.Top(), 10);
    EXPECT_TRUE(r.PtInRect(0, 0));
    EXPECT_TRUE(r.PtInRect(CZMDblPoint(20, 10)));
    EXPECT_TRUE(r.PtInRect(10, 5));
    EXPECT_FALSE(r.PtInRect(10, 11));
    // NaN compares false with everything, so containment has to be a test that must succeed; a
    // test for lying outside would let NaN in.
    EXPECT_FALSE(r.PtInRect(std::nan(""), 5));

    const CZMDblRect flipped(20, 0, 0, 10);
    // Width is right minus left, 0 - 20 = -20, and height is top minus bottom, 0 - 10 = -10. Such
    // a rectangle does not contain even its middle until it is normalized.
    EXPECT_EQ(flipped.Width(), -20);
    EXPECT_EQ(flipped.Height(), -10);
    EXPECT_FALSE(flipped.PtInRect(10, 5));
    CZMDblRect normal = flipped;
    normal.NormalizeRect();
    expectRect(normal, 0, 10, 20, 0);
    EXPECT_EQ(normal, r);
    EXPECT_EQ(r.CenterPoint(), CZMDblPoint(10, 5));
}

TEST(FBDGeometry, RectangleMoves)
{
    CZMDblRect r(0, 10, 20, 0);
    r.InflateRect(1, 2);
    expectRect(r, -1, 12, 21, -2);

    r.SetRect(0, 10, 20, 0);
    // The move places the top edge at 5 and keeps the height of 10, so the bottom lands at -5.
    r.MoveToY(5);
    expectRect(r, 0, 5, 20, -5);
    r.MoveToXY(3, 1);
    expectRect(r, 3, 1, 23, -9);
    r.OffsetRect(-3, 9);
    expectRect(r, 0, 10, 20, 0);

    const CZMDblRect fromPoints(CZMDblPoint(1, 2), CZMDblPoint(3, 4));
    expectRect(fromPoints, 1, 2, 3, 4);
    const ZMDBLRECT* plain = fromPoints;
    EXPECT_EQ(plain->right, 3);
    CZMDblRect copy;
    copy = *plain;
    EXPECT_TRUE(copy.EqualRect(plain));
    copy.SetRectEmpty();
    EXPECT_TRUE(copy.IsRectNull());
}

TEST(FBDGeometry, PointsAndSizes)
{
    CZMDblPoint p(5, 7);
    const CZMDblSize d = p - ZMDBLPOINT{2, 10};
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, -3);
    EXPECT_FALSE(d.IsSizeNull());
    EXPECT_TRUE(CZMDblSize().IsSizeNull());
    EXPECT_FALSE(CZMDblSize(std::nan(""), 0).IsSizeNull());
    EXPECT_NE(CZMDblPoint(std::nan(""), 0), CZMDblPoint(std::nan(""), 0));
    p.SetPointEmpty();
    EXPECT_TRUE(p.IsPointNull());
    p = ZMDBLPOINT{1, 2};
    EXPECT_TRUE(p.EqualPoint(&static_cast<const ZMDBLPOINT&>(CZMDblPoint(1, 2))));
}

} // namespace
