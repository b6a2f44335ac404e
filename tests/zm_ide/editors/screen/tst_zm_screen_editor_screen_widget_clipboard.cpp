// The screen editor's clipboard over the tab's three rectangles: a paste stands 5 to the right of
// and 5 below what was copied, however often it is repeated, on a layer the screen has; a cut the
// engineer cancels, a copy of nothing and a clipboard of plain text leave the screen as it was.

#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace zm_screen_editor_test;
using zm_ide_test::answerNextBox;

namespace {

using Rectangle = ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>;

class ScreenClipboardTest : public ScreenEditorTest
{
protected:
    int last() const { return m_pScreen->ChildrenCount() - 1; }
    Rectangle* rectangle(int index) const { return dynamic_cast<Rectangle*>(child(index)); }
};

TEST_F(ScreenClipboardTest, APasteStandsBesideTheCopiedPlaceOnALayerTheScreenHas)
{
    ZMScreenSettings& settings = m_pScreen->GetSettings();
    settings.setLayerFlags(4, true);
    ASSERT_NE(rectangle(0), nullptr);
    rectangle(0)->GetSettings().setLayer(4);
    m_pEditor->Repaint();
    select({0});
    canvas()->OnCopy();
    // Layer 4 is given up before the paste: the copy must not land on a layer nobody can show.
    settings.setLayerFlags(4, false);
    const QList<long> before = ids();
    canvas()->OnPaste();
    canvas()->OnPaste();
    ASSERT_EQ(m_pScreen->ChildrenCount(), 5);
    const QPointF beside = geometry(0).topLeft() + QPointF(5, 5);
    for (const int pasted : {3, 4}) {
        EXPECT_EQ(geometry(pasted).topLeft(), beside) << pasted;
        EXPECT_FALSE(before.contains(child(pasted)->GetID())) << pasted;
        ASSERT_NE(rectangle(pasted), nullptr);
        EXPECT_EQ(rectangle(pasted)->GetSettings().Layer(), 0) << pasted;
    }
    EXPECT_NE(child(3)->GetID(), child(4)->GetID());
    EXPECT_EQ(rectangle(0)->GetSettings().Layer(), 4);
    EXPECT_EQ(canvas()->getSelectedItems().size(), 1);
    EXPECT_TRUE(itemOf(last())->isSelected());
}

TEST_F(ScreenClipboardTest, NothingCopiedCancelledOrPlainLeavesTheScreenAsItWas)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("typed elsewhere"));
    select({});
    EXPECT_FALSE(canvas()->isCopy());
    EXPECT_FALSE(canvas()->isCut());
    canvas()->OnCopy();
    canvas()->OnCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("typed elsewhere"));

    const QList<long> before = ids();
    select({1});
    auto cancelled = answerNextBox(QMessageBox::Cancel);
    canvas()->OnCut();
    EXPECT_TRUE(cancelled->shown);
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(canvas()->isPaste()); // the copy was made before the question

    select({0, 2});
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    canvas()->OnPaste();
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(canvas()->getSelectedItems().isEmpty());
}

} // namespace
