// The caret's way back over its jumps and forward again; no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

TEST(StEditorCaretHistory, BackRetracesTheJumpsAndForwardReturns)
{
    ZMST_CaretHistory history;
    // Clicks at (1, 1), then (2, 2), then (3, 3): each jump records where the caret stood.
    history.Jumped({0, 0});
    history.Jumped({1, 1});
    history.Jumped({2, 2});
    QPoint to;
    ASSERT_TRUE(history.Back({3, 3}, to));
    EXPECT_EQ(to, QPoint(2, 2));
    ASSERT_TRUE(history.Back(to, to));
    EXPECT_EQ(to, QPoint(1, 1));
    ASSERT_TRUE(history.Forward(to, to));
    EXPECT_EQ(to, QPoint(2, 2));
    ASSERT_TRUE(history.Forward(to, to));
    EXPECT_EQ(to, QPoint(3, 3));
    EXPECT_FALSE(history.Forward(to, to));
    // Going forward put the places back on the way back.
    ASSERT_TRUE(history.Back({3, 3}, to));
    EXPECT_EQ(to, QPoint(2, 2));
    // A new jump forgets the way forward.
    history.Jumped({5, 5});
    EXPECT_FALSE(history.Forward({6, 6}, to));
    ASSERT_TRUE(history.Back({6, 6}, to));
    EXPECT_EQ(to, QPoint(5, 5));
    history.Clear();
    EXPECT_FALSE(history.Back({0, 0}, to));
    EXPECT_FALSE(history.Forward({0, 0}, to));
}

TEST(StEditorCaretHistory, OnlyTheNewestJumpsAreKept)
{
    ZMST_CaretHistory history;
    for (int i = 0; i < 250; ++i)
        history.Jumped({0, i});
    QPoint to;
    int steps = 0;
    QPoint last;
    while (history.Back({0, 0}, to)) {
        last = to;
        ++steps;
    }
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(last, QPoint(0, 50));
}
