// The busy cursor's count over nested guards, taking away and putting back around a dialog, and
// the override cursor stack it leaves behind.

#include "kit/zm_wait_cursor.h"

#include "tests/kit/zm_kit_test_support.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

namespace {

// Looks only at the top of Qt's override cursor stack, which is null when the stack is empty; a
// busy cursor lying under another one is not seen.
bool busyCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

class WaitCursorTest : public ::testing::Test
{
protected:
    // The count is static and the cursor stack belongs to the application, so both outlive a test
    // and are reset here, once the application object exists.
    void SetUp() override
    {
        zm_kit_test::application();
        WaitCursor::Count = 0;
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
};

// The inner guard leaves the count at 1, and its end drops it to 0 although the outer guard still
// lives. The outer one then finds 0 and must neither count down to -1 nor restore again.
TEST_F(WaitCursorTest, InnerGuardEndsTheBusyCursorForTheOuterOne)
{
    {
        WaitCursor outer;
        EXPECT_EQ(WaitCursor::Count, 1);
        EXPECT_TRUE(busyCursorShown());
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursor::Count, 1);
        }
        EXPECT_EQ(WaitCursor::Count, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(WaitCursor::Count, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursorTest, RestoreAndElseAroundADialog)
{
    WaitCursor guard;
    guard.Restore();
    EXPECT_EQ(WaitCursor::Count, 0);
    EXPECT_FALSE(busyCursorShown());
    guard.Restore(); // twice: the count stays at 0
    EXPECT_EQ(WaitCursor::Count, 0);

    guard.Else();
    EXPECT_EQ(WaitCursor::Count, 1);
    EXPECT_TRUE(busyCursorShown());
    guard.Else(); // shown already: no second override cursor
    EXPECT_EQ(WaitCursor::Count, 1);
    // One call empties the stack, which shows that the second Else() pushed nothing.
    guard.Restore();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursorTest, AGuardEndingAfterRestoreLeavesOtherOverrideCursorsAlone)
{
    {
        WaitCursor guard;
        guard.Restore();
        // Pushed while the count is 0: restoreOverrideCursor() pops the top cursor whatever its
        // shape, so a guard that restored again at its end would remove this one.
        QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    }
    EXPECT_EQ(WaitCursor::Count, 0);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    QGuiApplication::restoreOverrideCursor();
}

TEST_F(WaitCursorTest, ANewGuardAfterAnEndedInnerOneShowsTheBusyCursorAgain)
{
    WaitCursor outer;
    {
        WaitCursor inner;
    }
    EXPECT_EQ(WaitCursor::Count, 0);
    {
        // The count starts from 0 here despite the living outer guard, so this guard sets the
        // cursor anew.
        WaitCursor next;
        EXPECT_EQ(WaitCursor::Count, 1);
        EXPECT_TRUE(busyCursorShown());
    }
    EXPECT_EQ(WaitCursor::Count, 0);
}

} // namespace
