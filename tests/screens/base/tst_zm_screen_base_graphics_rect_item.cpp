// The rectangle-drawn item base in a real scene, driven by synthesised hover and mouse events:
// grab dots, resizing in every direction, the move threshold, and the write-back into the holder
// with its undo step; the property sheet left on the item that stays alone in a selection.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_multi_select_graphics_item.h"
#include "screens/base/zm_screen_select_dot.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using zm_test::runQueued;
using zm_test::ScreenItemTest;
using zm_test::ScreenWidget;

// Each test places items with a holder, drives them with synthesised events at scene positions,
// and then compares three things: the item's live geometry, the whole-number geometry in the
// holder, and the steps on the screen widget's undo stack.
class RectItemTest : public ScreenItemTest
{
protected:
    // Creates an item and attaches it to a new holder carrying the geometry, angle and blocked
    // flag. The 100 x 100 given to the constructor is only a start value; the holder's geometry is
    // what the tests work with.
    ZMScreenBaseGraphicsRectItem* place(const QRectF& geometry, double angle = 0,
                                        bool blocked = false)
    {
        return attach(new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100),
                      addHolder(geometry, angle, blocked));
    }
};

// --- Grab dots

TEST_F(RectItemTest, SelectedAloneShowsEightDotsOnEdgesAndCorners)
{
    auto* item = place(QRectF(10, 20, 100, 60));
    EXPECT_EQ(visibleDots(item), 0);
    select(item);
    ASSERT_EQ(visibleDots(item), 8);
    QList<QPointF> positions;
    // Mapped to the scene, while the expected points are taken from the bounding rectangle as it
    // is. The two agree because an unrotated item's own coordinates coincide with the scene's.
    for (ZMScreenSelectDot* dot : dots(item))
        positions << item->mapToScene(dot->pos());
    // The bounding rectangle carries half a pen width on every side.
    const QRectF b = item->boundingRect();
    for (const QPointF& expected :
         {QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()),
          QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()), b.topLeft(),
          b.topRight(), b.bottomLeft(), b.bottomRight()})
        EXPECT_TRUE(positions.contains(expected)) << expected.x() << "," << expected.y();
    item->setSelected(false);
    // Dots follow a selection change through queued work, so they are counted only after the queue
    // has run.
    runQueued();
    EXPECT_EQ(visibleDots(item), 0);
}

// The blocked flag wins over the request to select: the item stays unselected, and so it has no
// dots either.
TEST_F(RectItemTest, BlockedHolderCannotBeSelectedAndShowsNoDots)
{
    auto* item = place(QRectF(0, 0, 100, 100), 0, true);
    select(item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(visibleDots(item), 0);
}

// Dots belong to an item that is selected alone. Both selections are made before the queue runs,
// so what is checked is the final state and not the moment when only the first was selected.
TEST_F(RectItemTest, TwoSelectedItemsShowNoDots)
{
    auto* a = place(QRectF(0, 0, 50, 50));
    auto* b = place(QRectF(100, 0, 50, 50));
    a->setSelected(true);
    b->setSelected(true);
    runQueued();
    EXPECT_EQ(visibleDots(a), 0);
    EXPECT_EQ(visibleDots(b), 0);
    EXPECT_EQ(m_pScene->SelectedList().size(), 2);
}

// --- Resizing through the dots

struct ResizeCase
{
    const char* name;
    QPointF grab;   // where the pointer takes the dot (scene)
    QPointF target; // where it lets go
    int direction;
    QRectF holder; // left, top, width, height written back
    // The flips are named after the mirror axis: dragging the left edge past the right one sets
    // flipV, and dragging the top past the bottom sets flipH.
    bool flipH;
    bool flipV;
};

class RectItemResizeTest : public RectItemTest, public ::testing::WithParamInterface<ResizeCase>
{
};

// The dragged edge goes to the pointer itself, not by the pointer's distance. For "Left" the
// pointer goes from 2 to -20, and the result is left -20 and width 120, not -22 and 122. An edge
// dot ignores the other axis, as "Right" does with its y of 60, and the holder gets rounded
// values: 150.4 and 130.6 become 150 and 131.
TEST_P(RectItemResizeTest, DragWritesGeometryFlipsAndOneUndoStep)
{
    const ResizeCase& c = GetParam();
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    hover(c.grab);
    press(c.grab);
    EXPECT_EQ(item->resizeDirection(), c.direction);
    // A stop half way, so the result has to come from the last pointer position and two drag steps
    // still have to make one undo step.
    drag((c.grab + c.target) / 2);
    drag(c.target);
    release(c.target);
    ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
    EXPECT_EQ(QRectF(holder->GetLeft(), holder->GetTop(), holder->GetWidth(), holder->GetHeight()),
              c.holder);
    EXPECT_EQ(holder->GetFlipHorizontally(), c.flipH);
    EXPECT_EQ(holder->GetFlipVertically(), c.flipV);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
    EXPECT_TRUE(m_Core.IsModified());

    // Undoing gives the holder its geometry from before the drag.
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    EXPECT_EQ(QRectF(holder->GetLeft(), holder->GetTop(), holder->GetWidth(), holder->GetHeight()),
              QRectF(0, 0, 100, 100));
    // Undo must take back the flip together with the geometry; "LeftPastRightEdge" is the case
    // that sets this one.
    EXPECT_FALSE(holder->GetFlipVertically());
}

// Grab points lie inside both the dot's 20 x 20 area and the item.
INSTANTIATE_TEST_SUITE_P(
    AllDirections, RectItemResizeTest,
    ::testing::Values(
        ResizeCase{
            "Left", {2, 50}, {-20, 50}, ZMResizeDirection::Left, {-20, 0, 120, 100}, false, false},
        ResizeCase{"LeftPastRightEdge",
                   {2, 50},
                   {130, 50},
                   ZMResizeDirection::Left,
                   {100, 0, 30, 100},
                   false,
                   true},
        ResizeCase{
            "Right", {98, 50}, {140, 60}, ZMResizeDirection::Right, {0, 0, 140, 100}, false, false},
        ResizeCase{
            "Top", {50, 2}, {40, 30}, ZMResizeDirection::Top, {0, 30, 100, 70}, false, false},
        ResizeCase{"TopPastBottomEdge",
                   {50, 2},
                   {50, 120},
                   ZMResizeDirection::Top,
                   {0, 100, 100, 20},
                   true,
                   false},
        ResizeCase{"Bottom",
                   {50, 98},
                   {50, 150},
                   ZMResizeDirection::Bottom,
                   {0, 0, 100, 150},
                   false,
                   false},
        ResizeCase{"TopLeft",
                   {2, 2},
                   {10, 20},
                   ZMResizeDirection::TopLeft,
                   {10, 20, 90, 80},
                   false,
                   false},
        ResizeCase{"TopRight",
                   {98, 2},
                   {120, -10},
                   ZMResizeDirection::TopRight,
                   {0, -10, 120, 110},
                   false,
                   false},
        ResizeCase{"BottomLeft",
                   {2, 98},
                   {-5, 90},
                   ZMResizeDirection::BottomLeft,
                   {-5, 0, 105, 90},
                   false,
                   false},
        ResizeCase{"BottomRight",
                   {98, 98},
                   {150.4, 130.6},
                   ZMResizeDirection::BottomRight,
                   {0, 0, 150, 131},
                   false,
                   false}),
    [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// During the drag the right edge stays at 100 while the left one follows the pointer to 130, so
// the width is 100 - 130 = -30. Only the release turns this into a regular rectangle with left 100
// and width 30, and only then is the holder written.
TEST_F(RectItemTest, LeftDotPastRightEdgeGivesNegativeWidthWhileDragging)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    hover({2, 50});
    press({2, 50});
    drag({130, 50});
    EXPECT_EQ(item->getOriginRect().width(), -30);
    EXPECT_EQ(item->getHolder()->GetWidth(), 100); // the holder changes only at the release
    release({130, 50});
    EXPECT_EQ(item->getOriginRect(), QRectF(100, 0, 30, 100));
}

TEST_F(RectItemTest, RotatedItemResizesAlongItsOwnAxes)
{
    // Turned by 90 degrees about (0, 0): the item's right edge lies along the scene's y axis.
    auto* item = place(QRectF(0, 0, 100, 50), 90);
    select(item);
    // Both points are chosen in the item's coordinates and mapped before the press, so the pointer
    // travels 42 units along the item's own x axis. That is the scene's y axis here: a width
    // computed from the scene's x would not grow to 140.
    const QPointF grab = item->mapToScene(QPointF(98, 25));
    const QPointF target = item->mapToScene(QPointF(140, 25));
    hover(grab);
    press(grab);
    ASSERT_EQ(item->resizeDirection(), ZMResizeDirection::Right);
    drag(target);
    release(target);
    ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
    EXPECT_EQ(holder->GetWidth(), 140);
    EXPECT_EQ(holder->GetHeight(), 50);
    EXPECT_EQ(holder->GetAngle(), 90);
}

// --- Moving

struct MoveCase
{
    const char* name;
    std::vector<QPointF> steps; // pointer steps after the press
    QPointF moved;              // total displacement of the item
};

class RectItemMoveTest : public RectItemTest, public ::testing::WithParamInterface<MoveCase>
{
};

// The threshold applies to a single step and to each axis separately. A step of (1, 1) is longer
// than one unit and still does not start a move, while (1.5, 0) does. Once started, every step
// counts: (0, 3), (0.5, 0.5) and (1, 0) add up to (1.5, 3.5). Steps made before the start are not
// made up for, so 0.5 followed by 2 moves the item by 2.
TEST_P(RectItemMoveTest, MoveStartsOnlyWithAStepOfMoreThanOneUnit)
{
    const MoveCase& c = GetParam();
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    int moves = 0;
    QObject::connect(item, &ZMScreenBaseGraphicsRectItem::onMove, item,
                     [&moves](QGraphicsItem*, double, double) { ++moves; });
    QPointF p(50, 50);
    hover(p);
    press(p);
    // Steps are relative, so p gathers them and each drag event carries the pointer's new absolute
    // position.
    for (const QPointF& step : c.steps)
        drag(p += step);
    EXPECT_EQ(moves, int(c.steps.size())); // every step is reported, moved or not
    release(p);
    // The item keeps the unrounded position, such as 1.5, although the holder stores whole
    // numbers.
    EXPECT_EQ(item->getRect().topLeft(), c.moved);
    // An undo step is expected only if the displacement is still non-zero after rounding, since it
    // is the holder's values that undo compares.
    const bool changed = QPointF(std::round(c.moved.x()), std::round(c.moved.y())) != QPointF();
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), changed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RectItemMoveTest,
    ::testing::Values(MoveCase{"NoStep", {}, {0, 0}},
                      MoveCase{"SmallSteps", {{0.5, 0.5}, {1, 0}, {0, -1}}, {0, 0}},
                      MoveCase{"OneUnitOnBothAxes", {{1, 1}, {-1, 1}}, {0, 0}},
                      MoveCase{"JustOverOneUnit", {{1.5, 0}}, {1.5, 0}},
                      MoveCase{
                          "SmallStepsCountOnceStarted", {{0, 3}, {0.5, 0.5}, {1, 0}}, {1.5, 3.5}},
                      MoveCase{"SmallStepsBeforeStartAreLost", {{0.5, 0}, {2, 0}}, {2, 0}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// A click on a selected item must leave no trace: neither an undo step nor a modified project.
TEST_F(RectItemTest, PressAndReleaseWithoutMovementWritesNothing)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    press({50, 50});
    release({50, 50});
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_FALSE(m_Core.IsModified());
}

// Hovering over the left dot does not by itself switch to resizing, and neither does a press of
// the right button: the direction stays Move, so a right click on a dot cannot start a resize.
TEST_F(RectItemTest, RightButtonPressKeepsTheResizeDirection)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    hover({2, 50});
    // Sent directly because the event has to carry the right button.
    send(QEvent::GraphicsSceneMousePress, {2, 50}, Qt::RightButton);
    EXPECT_EQ(item->resizeDirection(), ZMResizeDirection::Move);
}

// --- Write-back and undo collection

TEST_F(RectItemTest, BracketOverSeveralItemsRecordsOneUndoStep)
{
    // The bracket opens on all items before any of them changes and closes on all of them
    // afterwards. The snapshots collect in global lists meanwhile, so three separate ends still
    // leave one undo step that covers both moved items.
    auto* a = place(QRectF(0, 0, 100, 100));
    auto* b = place(QRectF(200, 0, 100, 100));
    auto* c = place(QRectF(400, 0, 100, 100));
    QList<ZMScreenBaseGraphicsRectItem*> items{a, b, c};
    for (auto* item : items)
        item->beginMultiModified();
    a->setOriginRect(a->getOriginRect().translated(10, 0));
    b->setOriginRect(b->getOriginRect().translated(10, 0));
    // The unmoved third item is reported as modified too; it must neither add a step nor be
    // shifted by the undo.
    for (auto* item : items)
        item->setModified(true, true);
    for (auto* item : items)
        item->endMultiModified();
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
    EXPECT_EQ(a->getHolder()->GetLeft(), 10);
    EXPECT_EQ(b->getHolder()->GetLeft(), 210);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    EXPECT_EQ(a->getHolder()->GetLeft(), 0);
    EXPECT_EQ(b->getHolder()->GetLeft(), 200);
    EXPECT_EQ(c->getHolder()->GetLeft(), 400);
}

// With undo switched off inside the bracket, the write-back still reaches the holder, but no
// snapshot may be left in the global lists, where a later change could pick it up.
TEST_F(RectItemTest, UndoDisabledWritesWithoutRecording)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    item->beginMultiModified();
    item->disableSaveUndo(true);
    item->setOriginRect(QRectF(5, 5, 100, 100));
    item->setModified(true, false);
    item->endMultiModified();
    EXPECT_EQ(item->getHolder()->GetLeft(), 5);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_TRUE(g_OldUndoSettingsList.isEmpty());
    EXPECT_TRUE(g_NewUndoSettingsList.isEmpty());
}

TEST_F(RectItemTest, OneSidedSnapshotIsClearedAndNotPairedWithTheNextChange)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    auto* other = place(QRectF(200, 0, 100, 100));
    // A snapshot of another item without its counterpart, as an interrupted change leaves it.
    g_OldUndoSettingsList.append(ZMUndoPositionOf(other->getHolder()));
    // Ends a change that has an old state and no new one. The lists must be emptied and nothing
    // recorded; otherwise the stale snapshot would be matched with the new state of a different
    // item.
    item->endMultiModified();
    EXPECT_TRUE(g_OldUndoSettingsList.isEmpty());
    EXPECT_TRUE(g_NewUndoSettingsList.isEmpty());
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

// A move of 0.4 rounds to 0 in the holder, so before and after are equal and there is nothing to
// undo. The write-back itself still marks the project modified.
TEST_F(RectItemTest, SubUnitMoveWritesButRecordsNoStep)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    item->setOriginRect(QRectF(0.4, 0, 100, 100));
    item->setModified(false, false);
    EXPECT_EQ(item->getHolder()->GetLeft(), 0);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_TRUE(m_Core.IsModified());
}

// --- The property sheet

// What a rectangle item leaves in the sheet when it is taken out of a selection of two (a
// Ctrl+click): the item left keeps its selection and does not show itself.
enum class ItemBase
{
    Rectangle,
    Widget,
    Svg
};

// One kind of item that stays selected, with what the property sheet must show for it.
struct LeftAloneCase
{
    const char* name;
    ItemBase base;
    bool shown; // the item left is shown, else the sheet is empty
};

// Adds a real property sheet to the fixture and installs it in the IDE services, where the items'
// selection handling reaches it.
class RectItemLeftAloneTest : public RectItemTest,
                              public ::testing::WithParamInterface<LeftAloneCase>
{
protected:
    void SetUp() override
    {
        RectItemTest::SetUp();
        m_pSheet = std::make_unique<ZMElementPropertiesWidget>();
        m_pSheet->SetCore(&m_Core);
        // Only the raw pointer is handed over; the fixture keeps the ownership and has to
        // uninstall the sheet before destroying it.
        ZMCoreIDEServices::instance()->SetPropertiesWidget(m_pSheet.get());
    }
    void TearDown() override
    {
        // Reset while the items and holders still exist, because the sheet may be showing one of
        // them. It is then uninstalled before the base fixture clears the scene, so no selection
        // change during the clean-up can reach it, and it is destroyed last.
        m_pSheet->Reset();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        RectItemTest::TearDown();
        m_pSheet.reset();
    }
    QGraphicsItem* placeOther(ItemBase base, const QRectF& r)
    {
        switch (base) {
        case ItemBase::Widget:
            return attach(new zm_test::PlainWidgetItem(80, 50), addHolder(r));
        case ItemBase::Svg:
            return attach(new ZMScreenBaseGraphicsSvgItem(nullptr, 0), addHolder(r));
        // The rectangle leaves the switch and is built by place below, as in the other tests.
        case ItemBase::Rectangle:
            break;
        }
        return place(r);
    }
    std::unique_ptr<ZMElementPropertiesWidget> m_pSheet;
};

// With two items selected the sheet is empty. Taking the rectangle out leaves the other item
// selected, and that item receives no selection change of its own, so the sheet has to be filled
// from the rectangle's side.
TEST_P(RectItemLeftAloneTest, TheSheetShowsTheItemLeftAloneInTheSelection)
{
    auto* rect = place(QRectF(0, 0, 50, 50));
    QGraphicsItem* other = placeOther(GetParam().base, QRectF(100, 0, 80, 50));
    rect->setSelected(true);
    other->setSelected(true);
    runQueued();
    EXPECT_EQ(m_pSheet->Handler(), nullptr);

    rect->setSelected(false);
    runQueued();
    // A cross-cast: QGraphicsItem and the item interface are unrelated types that meet only in the
    // concrete item, so the cast has to be a dynamic one.
    ZMCoreBaseElement* holder =
        dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(other)->getHolder();
    // The holder is converted to the handler type first, so that both branches have one type and
    // the comparison uses the address of the same base part that the sheet returns.
    EXPECT_EQ(m_pSheet->Handler(),
              GetParam().shown ? static_cast<IZMPropertiesHandler*>(holder) : nullptr);
}

// A rectangle or a widget item left alone appears in the sheet; an SVG item left alone leaves it
// empty.
INSTANTIATE_TEST_SUITE_P(EachBase, RectItemLeftAloneTest,
                         ::testing::Values(LeftAloneCase{"Rectangle", ItemBase::Rectangle, true},
                                           LeftAloneCase{"Widget", ItemBase::Widget, true},
                                           LeftAloneCase{"Svg", ItemBase::Svg, false}),
                         [](const ::testing::TestParamInfo<LeftAloneCase>& info) {
                             return info.param.name;
                         });

} // namespace
