// The multiple-selection frame over items of every base, put up by the editor's real scene: a
// whole frame drag is one undo step holding every moved item, whatever their kinds.

#include "screens/base/zm_screen_multi_select_graphics_item.h"

#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"
#include "tests/screens/base/zm_screen_item_test_support.h"

#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QTransform>
#include <QWidget>

#include <cmath>

#include <string>
#include <vector>

namespace {

using zm_test::runQueued;

using zm_test::PlainWidgetItem;

// The base classes an item can have. They store and apply their geometry differently, so the frame
// is tested over all three.
enum class Kind
{
    Rect,
    Svg,
    Widget
};

class FrameTest : public zm_test::ScreenItemTest
{
protected:
    // The holder carries the position, size and angle, and attaching the item to it applies them.
    // The 100 x 100 given to the rectangle's constructor therefore does not decide its size; the
    // tests get what they pass as geometry. The widget item takes whole numbers, so a fraction in
    // its size would be cut off.
    QGraphicsItem* place(Kind kind, const QRectF& geometry, double angle = 0)
    {
        ZMScreenBaseGraphicsItemElement* holder = addHolder(geometry, angle);
        // There is no default branch, so a compiler that checks enum switches can warn when a kind
        // is added without an item here.
        switch (kind) {
        case Kind::Rect:
            return attach(new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100), holder);
        case Kind::Svg:
            return attach(new ZMScreenBaseGraphicsSvgItem(nullptr, 0), holder);
        case Kind::Widget:
            return attach(new PlainWidgetItem(int(geometry.width()), int(geometry.height())),
                          holder);
        }
        return nullptr;
    }
    // Selects the items one after the other, as shift-clicks do; the scene puts up the frame.
    ZMScreenMultiselectGraphicsItem* selectAll(const std::vector<QGraphicsItem*>& items)
    {
        for (QGraphicsItem* item : items)
            item->setSelected(true);
        // The scene puts up the frame from queued work, not inside setSelected(). Reading
        // MultiSelectItem() before the queue has run would miss it.
        runQueued();
        return m_pScene->MultiSelectItem();
    }
    // Goes from the scene's item to the stored element behind it. The cast is not checked, so the
    // item must implement the interface, as those made by place() do.
    static ZMScreenBaseGraphicsItemElement* holder(QGraphicsItem* item)
    {
        return dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item)->getHolder();
    }
};

struct KindsCase
{
    const char* name;
    std::vector<Kind> kinds;
};

class FrameKindsTest : public FrameTest, public ::testing::WithParamInterface<KindsCase>
{
};

TEST_P(FrameKindsTest, DragMovesEveryItemAsOneUndoStep)
{
    std::vector<QGraphicsItem*> items;
    // The items stand at 0, 200 and 400 with gaps between them, and the second is turned by 30
    // degrees so that a move is also tried on a turned item.
    for (size_t i = 0; i < GetParam().kinds.size(); ++i)
        items.push_back(
            place(GetParam().kinds[i], QRectF(200.0 * i, 0, 100, 100), i == 1 ? 30 : 0));
    ZMScreenMultiselectGraphicsItem* frame = selectAll(items);
    ASSERT_NE(frame, nullptr);
    // Under a frame the items hide their own resize dots; a single selected item shows eight, as
    // the selection order test checks.
    for (QGraphicsItem* item : items)
        EXPECT_EQ(visibleDots(item), 0);
    const double frameX = frame->x();
    // A point in the gap between the first two items. The press therefore lands on the frame and
    // not on an item lying in it.
    const QPointF inside(150, 50);
    press(inside);
    // Five moves, to 2, 4, 6, 8 and 10. They must end up as one undo step, so the step has to be
    // recorded on release and not on a move.
    for (int x = 2; x <= 10; x += 2)
        drag(inside + QPointF(x, 0));
    EXPECT_EQ(holder(items[0])->GetLeft(), 0); // nothing written while dragging
    release(inside + QPointF(10, 0));
    EXPECT_EQ(frame->x(), frameX + 10);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_NEAR(holder(items[i])->GetLeft(), 200.0 * i + 10, 1e-9) << i;
    EXPECT_EQ(holder(items[1])->GetAngle(), 30);
    ASSERT_EQ(m_Widget.m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_NEAR(holder(items[i])->GetLeft(), 200.0 * i, 1e-9) << i;
    // Undo ends the multiple selection before it applies the old geometry.
    EXPECT_EQ(m_pScene->MultiSelectItem(), nullptr);
    EXPECT_TRUE(m_pScene->selectedItems().isEmpty());
    ASSERT_TRUE(m_Widget.m_Stack.redo());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_NEAR(holder(items[i])->GetLeft(), 200.0 * i + 10, 1e-9) << i;
    // These lists are global, so settings left in them after a finished step would outlive it and
    // could get into a later one.
    EXPECT_TRUE(g_OldUndoSettingsList.isEmpty());
    EXPECT_TRUE(g_NewUndoSettingsList.isEmpty());
}

TEST_P(FrameKindsTest, RightEdgeDragResizesEveryItemAsOneUndoStep)
{
    std::vector<QGraphicsItem*> items;
    // The items are stacked with the same left edge and width, so their right edges line up with
    // the frame's and one drag widens them alike.
    for (size_t i = 0; i < GetParam().kinds.size(); ++i)
        items.push_back(place(GetParam().kinds[i], QRectF(0, 120.0 * i, 100, 100)));
    ZMScreenMultiselectGraphicsItem* frame = selectAll(items);
    ASSERT_NE(frame, nullptr);
    const QPointF grabbed = frame->mapToScene(
        QPointF(frame->boundingRect().width() - 1, frame->boundingRect().height() / 2));
    grab(grabbed);
    ASSERT_EQ(frame->resizeDirection(), ZMResizeDirection::Right);
    // The pointer stands 5, 10, 15 and 20 from the grab, and the widths must end at 100 + 20 =
    // 120. Adding the offsets up instead would give 100 + 50 = 150.
    for (int step = 1; step <= 4; ++step)
        drag(grabbed + QPointF(5 * step, 0));
    release(grabbed + QPointF(20, 0));
    for (QGraphicsItem* item : items)
        EXPECT_NEAR(holder(item)->GetWidth(), 120, 1e-9);
    ASSERT_EQ(m_Widget.m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    for (QGraphicsItem* item : items)
        EXPECT_NEAR(holder(item)->GetWidth(), 100, 1e-9);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// In the mixed case the widget comes second, which makes it the turned item in the move test.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameKindsTest,
    ::testing::Values(KindsCase{"Rectangles", {Kind::Rect, Kind::Rect, Kind::Rect}},
                      KindsCase{"Widgets", {Kind::Widget, Kind::Widget, Kind::Widget}},
                      KindsCase{"Mixed", {Kind::Rect, Kind::Widget, Kind::Svg}}),
    [](const ::testing::TestParamInfo<KindsCase>& info) { return std::string(info.param.name); });

// --- Turned items: every base moves its edges by the frame's step along its own axes.

struct TurnedCase
{
    double angle;
    const char* dot;
    // A set of edge bits: a corner such as TopLeft has both the Top and the Left bit, which the
    // test picks apart with &.
    int direction;
    QPointF grab; // in the frame, as a fraction of its size; inside the dot and the frame
    QPointF step; // of the pointer; the frame's edges follow it
};

class FrameTurnedItemsTest : public FrameTest, public ::testing::WithParamInterface<TurnedCase>
{
};

TEST_P(FrameTurnedItemsTest, EveryBaseChangesSizeAlikeAlongItsOwnAxes)
{
    const TurnedCase& c = GetParam();
    const std::vector<Kind> kinds{Kind::Rect, Kind::Svg, Kind::Widget};
    std::vector<QGraphicsItem*> items;
    for (size_t i = 0; i < kinds.size(); ++i)
        items.push_back(place(kinds[i], QRectF(200.0 * i, 100, 60, 40), c.angle));
    ZMScreenMultiselectGraphicsItem* frame = selectAll(items);
    ASSERT_NE(frame, nullptr);
    const QRectF b = frame->boundingRect();
    // One unit inside the frame's edges.
    const auto inward = [](double fraction) { return fraction == 0 ? 1 : fraction == 1 ? -1 : 0; };
    // Turns the fraction into a point of the frame and moves it one unit inward where it lies on
    // an edge. For the right dot, (1, 0.5) becomes width - 1 and half the height; for the top left
    // corner, (0, 0) becomes (1, 1).
    const QPointF grabbed = frame->mapToScene(QPointF(
        c.grab.x() * b.width() + inward(c.grab.x()), c.grab.y() * b.height() + inward(c.grab.y())));
    grab(grabbed);
    ASSERT_EQ(frame->resizeDirection(), c.direction);
    const int direction = c.direction;
    // First half the step, then the whole, both measured from the grab. Adding them up would move
    // the edge by one and a half steps and fail the sizes below.
    drag(grabbed + c.step / 2);
    drag(grabbed + c.step);
    release(grabbed + c.step);

    // The frame's step as it is, taken along each item's axes: the far edges grow by it, the
    // near edges take the item's corner with them.
    const bool left = direction & ZMResizeDirection::Left;
    const bool right = direction & ZMResizeDirection::Right;
    const bool top = direction & ZMResizeDirection::Top;
    const bool bottom = direction & ZMResizeDirection::Bottom;
    // Left and top steps count with the opposite sign, since moving those edges outward is a
    // negative step: a left step of -10 gives 60 + 10 = 70, as a right step of 10 does. With the
    // slanted step (10, 4) on the right edge the height stays 40.
    const double width = 60 + (right ? c.step.x() : left ? -c.step.x() : 0);
    const double height = 40 + (bottom ? c.step.y() : top ? -c.step.y() : 0);
    // Turns the near edge's step into the item's own direction. At 90 degrees a left step of (-10,
    // 0) becomes (0, -10), so the item's left stays put and its top goes from 100 to 90.
    const QPointF corner =
        QTransform().rotate(c.angle).map(QPointF(left ? c.step.x() : 0, top ? c.step.y() : 0));
    for (size_t i = 0; i < items.size(); ++i) {
        ZMScreenBaseGraphicsItemElement* h = holder(items[i]);
        // The rectangle base writes whole numbers.
        const double tolerance = kinds[i] == Kind::Rect ? 0.5 : 1e-6;
        // At 45 degrees a left step of -10 moves the corner by about -7.07 both ways. The
        // rectangle stores -7 there, which is 0.07 off and within its tolerance of 0.5.
        EXPECT_NEAR(h->GetWidth(), width, tolerance) << i;
        EXPECT_NEAR(h->GetHeight(), height, tolerance) << i;
        EXPECT_NEAR(h->GetLeft(), 200.0 * i + corner.x(), tolerance) << i;
        EXPECT_NEAR(h->GetTop(), 100 + corner.y(), tolerance) << i;
        EXPECT_EQ(h->GetAngle(), c.angle) << i;
    }
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
}

// Combines seven angles with seven drags into 49 cases. The angle 0 written in the table is
// replaced in the loop, which works on a copy of the row.
std::vector<TurnedCase> turnedCases()
{
    const TurnedCase dots[] = {
        {0, "Right", ZMResizeDirection::Right, {1, 0.5}, {10, 0}},
        {0, "Left", ZMResizeDirection::Left, {0, 0.5}, {-10, 0}},
        {0, "Bottom", ZMResizeDirection::Bottom, {0.5, 1}, {0, 10}},
        {0, "Top", ZMResizeDirection::Top, {0.5, 0}, {0, -10}},
        {0, "TopLeft", ZMResizeDirection::TopLeft, {0, 0}, {-10, -10}},
        {0, "BottomRight", ZMResizeDirection::BottomRight, {1, 1}, {10, 10}},
        // A slanted pointer: only the step across the dragged edge counts.
        {0, "RightSlanted", ZMResizeDirection::Right, {1, 0.5}, {10, 4}},
    };
    std::vector<TurnedCase> cases;
    for (double angle : {0.0, 45.0, 90.0, 135.0, 180.0, 270.0, -30.0})
        for (TurnedCase c : dots) {
            c.angle = angle;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AnglesAndDots, FrameTurnedItemsTest, ::testing::ValuesIn(turnedCases()),
                         [](const ::testing::TestParamInfo<TurnedCase>& info) {
                             // Test names may not contain a minus sign, so -30 is spelt out: the
                             // right dot gives RightMinus30. Two angles that differ only after the
                             // decimal point would get the same name, because the angle is cut to
                             // a whole number.
                             const double a = info.param.angle;
                             return std::string(info.param.dot) + (a < 0 ? "Minus" : "") +
                                    std::to_string(int(std::abs(a)));
                         });

TEST_F(FrameTest, StepThatLeavesTheFrameTooNarrowIsRefusedAndResumesFromThere)
{
    QGraphicsItem* a = place(Kind::Rect, QRectF(0, 0, 30, 100));
    QGraphicsItem* b = place(Kind::Rect, QRectF(0, 110, 30, 100));
    ZMScreenMultiselectGraphicsItem* frame = selectAll({a, b});
    ASSERT_NE(frame, nullptr);
    const double width = frame->boundingRect().width();
    const QPointF grabbed = frame->mapToScene(QPointF(1, frame->boundingRect().height() / 2));
    grab(grabbed);
    ASSERT_EQ(frame->resizeDirection(), ZMResizeDirection::Left);
    // Pulls the left edge to the right until 4 units would remain. The frame must keep its old
    // width, yet the drag stays active for the next move.
    drag(grabbed + QPointF(width - 4, 0)); // would leave 4: refused
    EXPECT_EQ(frame->boundingRect().width(), width);
    drag(grabbed + QPointF(2, 0)); // measured from the grab, not from the refused step
    EXPECT_EQ(frame->boundingRect().width(), width - 2);
    release(grabbed + QPointF(2, 0));
    // The accepted step of 2 takes the same amount off both items, 30 - 2 = 28, and leaves nothing
    // of the refused one.
    EXPECT_EQ(holder(a)->GetWidth(), 28);
    EXPECT_EQ(holder(b)->GetWidth(), 28);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
}

// A chart cannot be narrower than its widget allows: the step it refuses moves no other item and
// not the frame, and the drag goes on from the last step taken.
TEST_F(FrameTest, StepThatOneItemRefusesChangesNoItemAndResumesFromThere)
{
    QGraphicsItem* rect = place(Kind::Rect, QRectF(0, 0, 100, 50));
    QGraphicsItem* chart = place(Kind::Widget, QRectF(0, 100, 100, 50));
    // The limit that makes the chart refuse: from 100 wide, a step of 30 would leave 70, below 80,
    // while the later step of 10 leaves 90 and is accepted.
    dynamic_cast<QGraphicsProxyWidget*>(chart)->widget()->setMinimumSize(80, 10);
    ZMScreenMultiselectGraphicsItem* frame = selectAll({rect, chart});
    ASSERT_NE(frame, nullptr);
    const double frameX = frame->x();
    const double width = frame->boundingRect().width();
    const QPointF grabbed = frame->mapToScene(QPointF(1, frame->boundingRect().height() / 2));
    grab(grabbed);
    ASSERT_EQ(frame->resizeDirection(), ZMResizeDirection::Left);
    drag(grabbed + QPointF(30, 0)); // the chart would be 70 wide: refused
    // Reads the items themselves, because the holders are written on release and would still show
    // 100 here even if the rectangle had moved too early.
    EXPECT_EQ(dynamic_cast<QGraphicsRectItem*>(rect)->rect().width(), 100);
    EXPECT_EQ(dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(chart)->getWidth(), 100);
    EXPECT_EQ(frame->x(), frameX);
    EXPECT_EQ(frame->boundingRect().width(), width);
    drag(grabbed + QPointF(10, 0)); // measured from the grab
    release(grabbed + QPointF(10, 0));
    EXPECT_EQ(holder(rect)->GetWidth(), 90);
    EXPECT_EQ(holder(chart)->GetWidth(), 90);
    EXPECT_EQ(holder(rect)->GetLeft(), 10);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
}

// A click inside the frame rewrites every holder and marks the project modified, but nothing
// changed, so there is no step to undo.
TEST_F(FrameTest, ClickWithoutMovingMarksTheProjectModifiedAndRecordsNoStep)
{
    QGraphicsItem* a = place(Kind::Rect, QRectF(0, 0, 100, 20));
    QGraphicsItem* b = place(Kind::Widget, QRectF(0, 30, 100, 20));
    ASSERT_NE(selectAll({a, b}), nullptr);
    // Placing and selecting the items may already have marked the project modified, so the mark is
    // cleared to make the click alone answer for it.
    m_Core.SetModified(false);
    // The items cover the heights 0 to 20 and 30 to 50, so y = 25 is in the gap between them and
    // the click goes to the frame.
    press({50, 25});
    release({50, 25});
    EXPECT_TRUE(m_Core.IsModified());
    EXPECT_EQ(holder(a)->GetTop(), 0);
    EXPECT_EQ(holder(b)->GetTop(), 30);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

TEST_F(FrameTest, RightButtonDragMovesNothing)
{
    QGraphicsItem* a = place(Kind::Rect, QRectF(0, 0, 100, 100));
    QGraphicsItem* b = place(Kind::Widget, QRectF(200, 0, 100, 100));
    ASSERT_NE(selectAll({a, b}), nullptr);
    send(QEvent::GraphicsSceneMousePress, {150, 50}, Qt::RightButton);
    // A move names no button of its own; the button held down is passed separately, as Qt does for
    // real mouse moves.
    send(QEvent::GraphicsSceneMouseMove, {170, 50}, Qt::NoButton, Qt::RightButton);
    send(QEvent::GraphicsSceneMouseRelease, {170, 50}, Qt::RightButton);
    EXPECT_EQ(holder(a)->GetLeft(), 0);
    EXPECT_EQ(holder(b)->GetLeft(), 200);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

TEST_F(FrameTest, SceneKeepsTheSelectionOrderAndDropsTheFrameForASingleItem)
{
    QGraphicsItem* a = place(Kind::Rect, QRectF(0, 0, 100, 100));
    QGraphicsItem* b = place(Kind::Svg, QRectF(200, 0, 100, 100));
    QGraphicsItem* c = place(Kind::Widget, QRectF(400, 0, 100, 100));
    // The order c, a, b is neither the order of creation nor the order from left to right, so the
    // list can match only if the scene records the order of selection.
    ZMScreenMultiselectGraphicsItem* frame = selectAll({c, a, b});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(m_pScene->SelectedList(), (QList<QGraphicsItem*>{c, a, b}));
    const QRectF united = a->sceneBoundingRect() | b->sceneBoundingRect() | c->sceneBoundingRect();
    EXPECT_EQ(frame->pos(), united.topLeft());
    EXPECT_EQ(frame->boundingRect().width(), united.width());
    // Deselecting two of the three leaves one item. The frame has to go, and the remaining item
    // shows its own eight dots again.
    c->setSelected(false);
    a->setSelected(false);
    runQueued();
    EXPECT_EQ(m_pScene->SelectedList(), (QList<QGraphicsItem*>{b}));
    EXPECT_EQ(m_pScene->MultiSelectItem(), nullptr);
    EXPECT_EQ(visibleDots(b), 8);
    // A selected item that goes away leaves the list too.
    holder(b)->SetGraphicsElement(nullptr);
    // The holder was told to let go of the item first, so it keeps no pointer to a deleted object.
    // No queued work runs before the next check, so the scene has to drop the item from its list
    // at once.
    delete b;
    EXPECT_TRUE(m_pScene->SelectedList().isEmpty());
}

} // namespace
