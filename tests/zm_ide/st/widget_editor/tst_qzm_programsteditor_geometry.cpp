// Where the ST editor's columns, rows and text lie for a given size, gutter and font metric, and
// the scrolling that keeps a place in view; no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.left() << ", " << r.top() << ")-(" << r.right() << ", " << r.bottom() << ")";
}
QT_END_NAMESPACE

namespace {

QRect Corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A 300x200 control with a one-pixel border, a 14-pixel font seven pixels wide (rows of 16) and
// the columns 10, 20, 4 and 12 pixels wide: the text starts at x 46.
ZMST_EditorGeometry Control(ZMST_Gutter gutter = {10, 20, 4, 12})
{
    ZMST_EditorGeometry geometry;
    geometry.SetSize({300, 200});
    geometry.SetClientRect(Corners(1, 1, 298, 198));
    geometry.SetGutter(gutter);
    geometry.SetFontMetrics(14, 7);
    return geometry;
}

} // namespace

TEST(StEditorGeometry, TheColumnsStandSideBySideLeftOfTheText)
{
    struct Case
    {
        const char* name;
        int row;
        ZMST_GetDrawRectType kind;
        QRect rect;
    };
    const Case cases[] = {
        {"text area, the whole control's height", -1, gdrText, Corners(46, 0, 299, 199)},
        {"bookmark column", -1, gdrBookmarkArea, Corners(1, 1, 11, 198)},
        {"line-number column", -1, gdrLineNumberArea, Corners(10, 1, 30, 198)},
        {"change-mark column", -1, gdrChangeMarkArea, Corners(30, 1, 34, 198)},
        {"folding column", -1, gdrFoldingArea, Corners(34, 1, 46, 198)},
        {"a row's text", 2, gdrLineText, Corners(46, 32, 298, 48)},
        {"a row", 1, gdrLineRow, Corners(0, 16, 298, 32)},
        {"a row's folding cell", 1, gdrLineFolding, Corners(34, 16, 46, 32)},
        {"the first row's bookmark cell, cut by the border", 0, gdrLineBookmark,
         Corners(1, 1, 11, 16)},
        {"a row's line number", 3, gdrLineLineNumber, Corners(10, 48, 30, 64)},
        {"a row's change mark", 1, gdrLineChangeMark, Corners(30, 16, 34, 32)},
    };
    const ZMST_EditorGeometry geometry = Control();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry.DrawRect(c.row, c.kind), c.rect);
    }
    EXPECT_EQ(geometry.DrawRect(1, gdrLineChangeMark, 2, 0, 1, 1), Corners(32, 16, 35, 33));
    // Hidden columns take no room.
    const ZMST_EditorGeometry bare = Control({});
    EXPECT_EQ(bare.DrawRect(-1, gdrText).left(), 0);
    EXPECT_EQ(bare.DrawRect(0, gdrLineText), Corners(0, 0, 298, 16));
    EXPECT_EQ(bare.DrawRect(0, gdrLineFolding).width(), 1);
}

TEST(StEditorGeometry, RowsAndColumnsMapToPixelsAndBack)
{
    const ZMST_EditorGeometry geometry = Control();
    EXPECT_EQ(geometry.LineHeight(), 16);
    // 200 pixels hold 12 whole rows of 16 and part of a 13th.
    EXPECT_EQ(geometry.VisibleRows(false), 12);
    EXPECT_EQ(geometry.VisibleRows(true), 13);
    EXPECT_TRUE(geometry.IsRowShown(11, false));
    EXPECT_FALSE(geometry.IsRowShown(12, false));
    EXPECT_TRUE(geometry.IsRowShown(12, true));
    struct Row
    {
        int y;
        int row;
    };
    for (const Row& r : {Row{0, 0}, Row{15, 0}, Row{16, 1}, Row{199, 12}})
        EXPECT_EQ(geometry.RowAt(r.y), r.row) << "y " << r.y;
    for (int scroll : {0, 5, 120}) {
        EXPECT_EQ(geometry.TextToControlX(0, scroll), 46 - scroll);
        for (int x : {0, 33, 250})
            EXPECT_EQ(geometry.ControlToTextX(geometry.TextToControlX(x, scroll), scroll), x);
    }
    // A 9-pixel box in the middle of the 12x16 folding cell of row 1.
    EXPECT_EQ(geometry.FoldingButton(1, 9), Corners(36, 20, 45, 29));

    ZMST_EditorGeometry unsized;
    EXPECT_FALSE(unsized.IsValid());
    EXPECT_EQ(unsized.VisibleRows(true), 0);
    EXPECT_EQ(unsized.RowAt(100), 0);
    EXPECT_EQ(unsized.VerticalScrollMax(50), -1);
}

TEST(StEditorGeometry, ScrollingBringsAPlaceIntoViewByTheLeastMoveOrCentred)
{
    struct Case
    {
        const char* name;
        QPoint scroll; // x pixels, y top line
        int row;
        int x;
        bool centre;
        QPoint target;
    };
    // 12 rows shown; the text area is 254 pixels wide, a character's width kept free right.
    const Case cases[] = {
        {"in view", {0, 10}, 15, 100, false, {0, 10}},
        {"a row above", {0, 10}, 8, 0, false, {0, 8}},
        {"a row above, centred", {0, 10}, 8, 0, true, {0, 2}},
        {"a row below", {0, 0}, 12, 0, false, {0, 1}},
        {"a row below, centred", {0, 0}, 12, 0, true, {0, 7}},
        {"the last row in view", {0, 0}, 11, 0, false, {0, 0}},
        {"no line", {0, 4}, -1, 0, true, {0, 4}},
        {"right of the view", {0, 0}, 0, 300, false, {53, 0}},
        {"right of a scrolled view", {10, 0}, 0, 260, false, {13, 0}},
        {"left of the view", {100, 0}, 0, 40, false, {40, 0}},
    };
    const ZMST_EditorGeometry geometry = Control();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry.ScrollToShow(c.scroll, c.row, c.x, c.centre), c.target);
    }
    // 13 rows fit a page; the text area is 254 pixels wide.
    EXPECT_EQ(geometry.VerticalScrollMax(13), -1);
    EXPECT_EQ(geometry.VerticalScrollMax(14), 13);
    EXPECT_EQ(geometry.HorizontalScrollMax(247), -1);
    EXPECT_EQ(geometry.HorizontalScrollMax(248), 1);
}
