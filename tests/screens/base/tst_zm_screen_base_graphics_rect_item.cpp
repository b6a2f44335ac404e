// The rectangle-drawn item base in a real scene, driven by synthesised hover and mouse events:
// grab dots, resizing in every direction, the move threshold, and the write-back into the holder
// with its undo step.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/izm_screen_editor_interfaces.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_multi_select_graphics_item.h"
#include "screens/base/zm_screen_select_dot.h"
#include "tests/core/elements/zm_screen_test_support.h"
#include "tests/core/zm_core_test_support.h"
#include "zm_ide/editors/zm_screen_editor_widget_undo_redo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using zm_test::CoreTest;

QApplication* application()
{
    static int argc = 1;
    static char name[] = "tst_zm_screen_base_graphics_rect_item";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void runQueued()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The screen editor's scene as far as the items need it: one selected item shows its dots, more
// hide them (the frame is not part of these tests).
class Scene : public QGraphicsScene, public IZMScreenEditorGraphicsScene
{
public:
    void ItemSelectionChanged(QGraphicsItem* item, bool selected) override
    {
        m_lSelected.removeAll(item);
        if (selected)
            m_lSelected.append(item);
    }
    void UpdateMultiSelect() override
    {
        const QList<QGraphicsItem*> items = selectedItems();
        for (QGraphicsItem* item : items) {
            auto* i = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item);
            if (items.size() == 1)
                i->showGrabbers();
            else
                i->hideGrabbers();
        }
    }
    QList<QGraphicsItem*> m_lSelected;
};

class ScreenWidget : public IZMScreenEditorScreenWidgetInterface
{
public:
    ZMCoreScreenElement* GetScreenElement() override { return m_pScreen; }
    IZMScreenUndoRedo* GetUndoRedo() override { return &m_Stack; }
    int IndexOf(ZMCoreBaseElement* element) override { return m_pScreen->IndexOf(element); }

    ZMCoreScreenElement* m_pScreen = nullptr;
    ZMScreenEditorWidgetUndoRedo m_Stack;
};

class RectItemTest : public CoreTest
{
protected:
    void SetUp() override
    {
        application();
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        m_Widget.m_pScreen = m_pScreen.get();
        m_pScene = std::make_unique<Scene>();
    }
    void TearDown() override
    {
        m_pScene.reset();
        m_pScreen.reset();
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
        CoreTest::TearDown();
    }

    // Places an item the way the screen editor does when it shows a screen.
    ZMScreenBaseGraphicsRectItem* place(const QRectF& geometry, double angle = 0,
                                        bool blocked = false)
    {
        auto* holder = new ZMScreenBaseGraphicsItemElement(m_pScreen.get(),
                                                           ZMElementType::Screen_Graphics_Item,
                                                           60 + m_iItems, QStringLiteral("I"), 0);
        ++m_iItems;
        holder->SetLeft(geometry.left());
        holder->SetTop(geometry.top());
        holder->SetWidth(geometry.width());
        holder->SetHeight(geometry.height());
        holder->SetAngle(angle);
        holder->SetBlocked(blocked);
        m_pScreen->Add(holder);
        auto* item = new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100);
        item->setHolder(holder);
        item->setZMCore(&m_Core);
        item->setParentScreenInterface(&m_Widget);
        item->setRect(geometry);
        item->setAngle(geometry.topLeft(), angle);
        holder->SetGraphicsElement(item);
        item->setParentScene(m_pScene.get());
        m_pScene->addItem(item);
        return item;
    }

    void select(ZMScreenBaseGraphicsRectItem* item)
    {
        item->setSelected(true);
        runQueued();
    }

    void send(QEvent::Type type, QPointF scenePos, Qt::MouseButton button = Qt::NoButton,
              Qt::MouseButtons buttons = Qt::NoButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setLastScenePos(m_LastPos);
        event.setButton(button);
        event.setButtons(buttons);
        if (type == QEvent::GraphicsSceneMousePress) {
            m_PressPos = scenePos;
            event.setButtons(buttons | button);
        }
        event.setButtonDownScenePos(Qt::LeftButton, m_PressPos);
        QApplication::sendEvent(m_pScene.get(), &event);
        m_LastPos = scenePos;
    }
    void hover(QPointF p) { send(QEvent::GraphicsSceneMouseMove, p); }
    void press(QPointF p) { send(QEvent::GraphicsSceneMousePress, p, Qt::LeftButton); }
    void drag(QPointF p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton); }

    static QList<ZMScreenSelectDot*> dots(QGraphicsItem* item)
    {
        QList<ZMScreenSelectDot*> result;
        for (QGraphicsItem* child : item->childItems())
            if (auto* dot = dynamic_cast<ZMScreenSelectDot*>(child))
                result << dot;
        return result;
    }
    static int visibleDots(QGraphicsItem* item)
    {
        int n = 0;
        for (ZMScreenSelectDot* dot : dots(item))
            n += dot->isVisible() ? 1 : 0;
        return n;
    }

    ZMCore m_Core;
    ScreenWidget m_Widget;
    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
    std::unique_ptr<Scene> m_pScene;
    int m_iItems = 0;
    QPointF m_LastPos;
    QPointF m_PressPos;
};

// --- Grab dots

TEST_F(RectItemTest, SelectedAloneShowsEightDotsOnEdgesAndCorners)
{
    auto* item = place(QRectF(10, 20, 100, 60));
    EXPECT_EQ(visibleDots(item), 0);
    select(item);
    ASSERT_EQ(visibleDots(item), 8);
    QList<QPointF> positions;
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
    runQueued();
    EXPECT_EQ(visibleDots(item), 0);
}

TEST_F(RectItemTest, BlockedHolderCannotBeSelectedAndShowsNoDots)
{
    auto* item = place(QRectF(0, 0, 100, 100), 0, true);
    select(item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(visibleDots(item), 0);
}

TEST_F(RectItemTest, TwoSelectedItemsShowNoDots)
{
    auto* a = place(QRectF(0, 0, 50, 50));
    auto* b = place(QRectF(100, 0, 50, 50));
    a->setSelected(true);
    b->setSelected(true);
    runQueued();
    EXPECT_EQ(visibleDots(a), 0);
    EXPECT_EQ(visibleDots(b), 0);
    EXPECT_EQ(m_pScene->m_lSelected.size(), 2);
}

// --- Resizing through the dots

struct ResizeCase
{
    const char* name;
    QPointF grab;   // where the pointer takes the dot (scene)
    QPointF target; // where it lets go
    int direction;
    QRectF holder; // left, top, width, height written back
    bool flipH;
    bool flipV;
};

class RectItemResizeTest : public RectItemTest, public ::testing::WithParamInterface<ResizeCase>
{
};

TEST_P(RectItemResizeTest, DragWritesGeometryFlipsAndOneUndoStep)
{
    const ResizeCase& c = GetParam();
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    hover(c.grab);
    press(c.grab);
    EXPECT_EQ(item->resizeDirection(), c.direction);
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
    for (const QPointF& step : c.steps)
        drag(p += step);
    EXPECT_EQ(moves, int(c.steps.size())); // every step is reported, moved or not
    release(p);
    EXPECT_EQ(item->getRect().topLeft(), c.moved);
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

TEST_F(RectItemTest, PressAndReleaseWithoutMovementWritesNothing)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    press({50, 50});
    release({50, 50});
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_FALSE(m_Core.IsModified());
}

TEST_F(RectItemTest, RightButtonPressKeepsTheResizeDirection)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    select(item);
    hover({2, 50});
    send(QEvent::GraphicsSceneMousePress, {2, 50}, Qt::RightButton);
    EXPECT_EQ(item->resizeDirection(), ZMResizeDirection::Move);
}

// --- Write-back and undo collection

TEST_F(RectItemTest, BracketOverSeveralItemsRecordsOneUndoStep)
{
    auto* a = place(QRectF(0, 0, 100, 100));
    auto* b = place(QRectF(200, 0, 100, 100));
    auto* c = place(QRectF(400, 0, 100, 100));
    QList<ZMScreenBaseGraphicsRectItem*> items{a, b, c};
    for (auto* item : items)
        item->beginMultiModified();
    a->setOriginRect(a->getOriginRect().translated(10, 0));
    b->setOriginRect(b->getOriginRect().translated(10, 0));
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
    item->endMultiModified();
    EXPECT_TRUE(g_OldUndoSettingsList.isEmpty());
    EXPECT_TRUE(g_NewUndoSettingsList.isEmpty());
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

TEST_F(RectItemTest, SubUnitMoveWritesButRecordsNoStep)
{
    auto* item = place(QRectF(0, 0, 100, 100));
    item->setOriginRect(QRectF(0.4, 0, 100, 100));
    item->setModified(false, false);
    EXPECT_EQ(item->getHolder()->GetLeft(), 0);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_TRUE(m_Core.IsModified());
}

// --- The multiple-selection frame

// An item that is not drawn from a rectangle and, like the widget-embedding items, writes its
// geometry into its holder at every drag step and records what it wrote in the undo collection.
class StepWritingItem : public QGraphicsObject, public zm_test::FakeGraphicsItem
{
public:
    StepWritingItem(ZMScreenBaseGraphicsItemElement* holder, ScreenWidget* widget)
        : m_pHolder(holder), m_pWidget(widget)
    {
        m_Rect =
            QRectF(holder->GetLeft(), holder->GetTop(), holder->GetWidth(), holder->GetHeight());
    }
    QRectF boundingRect() const override { return QRectF(QPointF(), m_Rect.size()); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    QGraphicsItem* GetGraphicsItem() override { return this; }
    ZMScreenBaseGraphicsItemElement* getHolder() override { return m_pHolder; }
    void resizeRight(const QPointF& point, QPointF&) override { m_Rect.setWidth(point.x()); }
    void beginMultiModified() override
    {
        m_bBracket = true;
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
    }
    void setModified(bool, bool) override
    {
        const ZMUndoPositionSettings before = ZMUndoPositionOf(m_pHolder);
        m_pHolder->SetWidth(m_Rect.width());
        const ZMUndoPositionSettings after = ZMUndoPositionOf(m_pHolder);
        if (ZMUndoPositionDiffers(before, after)) {
            g_OldUndoSettingsList.append(before);
            g_NewUndoSettingsList.append(after);
        }
    }
    void endMultiModified() override
    {
        m_bBracket = false;
        ZMItemPositionList_t before, after;
        for (int i = 0; i < g_OldUndoSettingsList.size(); ++i) {
            const auto& o = g_OldUndoSettingsList[i];
            const auto& n = g_NewUndoSettingsList[i];
            const int index = m_pWidget->IndexOf(o.element);
            before.append({index, o.left, o.top, o.width, o.height, o.angle, o.flipHorizontally,
                           o.flipVertically});
            after.append({index, n.left, n.top, n.width, n.height, n.angle, n.flipHorizontally,
                          n.flipVertically});
        }
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
        if (!before.isEmpty())
            m_pWidget->m_Stack.addItemPositionUndo(m_pWidget->m_pScreen, before, after);
    }

    ZMScreenBaseGraphicsItemElement* m_pHolder;
    ScreenWidget* m_pWidget;
    bool m_bBracket = false;
};

class FrameTest : public RectItemTest
{
protected:
    // Puts a frame over the items the way the scene does.
    ZMScreenMultiselectGraphicsItem* frame(QList<QGraphicsItem*> items)
    {
        QRectF united;
        for (QGraphicsItem* i : items)
            united |= i->sceneBoundingRect();
        auto* f = new ZMScreenMultiselectGraphicsItem(united.width(), united.height(), items);
        f->setPos(united.topLeft());
        m_pScene->addItem(f);
        return f;
    }
};

TEST_F(FrameTest, DragMovesAllItemsAsOneUndoStep)
{
    auto* a = place(QRectF(0, 0, 100, 100));
    auto* b = place(QRectF(200, 0, 100, 100), 30);
    auto* c = place(QRectF(400, 0, 100, 100));
    auto* f = frame({a, b, c});
    const double frameX = f->x();
    press({150, 50});
    for (int x = 152; x <= 160; x += 2)
        drag({double(x), 50});
    // Nothing is written while dragging.
    EXPECT_EQ(a->getHolder()->GetLeft(), 0);
    release({160, 50});
    EXPECT_EQ(f->x(), frameX + 10);
    EXPECT_EQ(a->getHolder()->GetLeft(), 10);
    EXPECT_EQ(b->getHolder()->GetLeft(), 210);
    EXPECT_EQ(b->getHolder()->GetAngle(), 30);
    EXPECT_EQ(c->getHolder()->GetLeft(), 410);
    ASSERT_EQ(m_Widget.m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    EXPECT_EQ(a->getHolder()->GetLeft(), 0);
    EXPECT_EQ(b->getHolder()->GetLeft(), 200);
    EXPECT_EQ(c->getHolder()->GetLeft(), 400);
}

TEST_F(FrameTest, StepThatLeavesTheFrameTooNarrowIsRefusedAndResumesFromThere)
{
    auto* a = place(QRectF(0, 0, 30, 100));
    auto* b = place(QRectF(0, 110, 30, 100));
    auto* f = frame({a, b});
    const double width = f->boundingRect().width();
    const QPointF grab = f->mapToScene(QPointF(1, f->boundingRect().height() / 2));
    hover(grab);
    press(grab);
    ASSERT_EQ(f->resizeDirection(), ZMResizeDirection::Left);
    drag(grab + QPointF(width - 4, 0)); // would leave 4: refused
    EXPECT_EQ(f->boundingRect().width(), width);
    EXPECT_EQ(a->getOriginRect().width(), 30);
    drag(grab + QPointF(2, 0)); // measured from the grab, not from the refused step
    EXPECT_EQ(f->boundingRect().width(), width - 2);
    release(grab + QPointF(2, 0));
    EXPECT_EQ(a->getHolder()->GetWidth(), 28);
    EXPECT_EQ(b->getHolder()->GetWidth(), 28);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
}

TEST_F(FrameTest, MixedSelectionResizeRecordsOneStepWithEveryItem)
{
    auto* a = place(QRectF(0, 0, 100, 100));
    auto* holder = new ZMScreenBaseGraphicsItemElement(
        m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 90, QStringLiteral("W"), 0);
    holder->SetLeft(0);
    holder->SetTop(120);
    m_pScreen->Add(holder);
    auto* w = new StepWritingItem(holder, &m_Widget);
    w->setPos(0, 120);
    m_pScene->addItem(w);
    auto* f = frame({a, w});
    const QPointF grab =
        f->mapToScene(QPointF(f->boundingRect().width() - 1, f->boundingRect().height() / 2));
    hover(grab);
    press(grab);
    ASSERT_EQ(f->resizeDirection(), ZMResizeDirection::Right);
    for (int step = 1; step <= 4; ++step)
        drag(grab + QPointF(5 * step, 0));
    release(grab + QPointF(20, 0));
    EXPECT_EQ(a->getHolder()->GetWidth(), 120);
    EXPECT_EQ(holder->GetWidth(), 120);
    ASSERT_EQ(m_Widget.m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    EXPECT_EQ(a->getHolder()->GetWidth(), 100);
    EXPECT_EQ(holder->GetWidth(), 100);
}

TEST_F(FrameTest, RightButtonDragMovesNothing)
{
    auto* a = place(QRectF(0, 0, 100, 100));
    auto* b = place(QRectF(200, 0, 100, 100));
    frame({a, b});
    send(QEvent::GraphicsSceneMousePress, {150, 50}, Qt::RightButton);
    send(QEvent::GraphicsSceneMouseMove, {170, 50}, Qt::NoButton, Qt::RightButton);
    send(QEvent::GraphicsSceneMouseRelease, {170, 50}, Qt::RightButton);
    EXPECT_EQ(a->getRect().left(), 0);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

} // namespace
