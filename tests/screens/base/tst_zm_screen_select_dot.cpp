// Grab dots on every kind of owner in the editor's real scene: the whole 20 x 20 area of a dot
// reacts to the pointer, also the part that lies outside its owner, and a press there drives the
// owner's resize as a press on the inner part does.

#include "screens/base/zm_screen_select_dot.h"

#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"
#include "screens/base/zm_screen_multi_select_graphics_item.h"
#include "tests/screens/base/zm_screen_item_test_support.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

using zm_test::runQueued;

using zm_test::PlainWidgetItem;

enum class Owner
{
    Rect,
    Svg,
    Widget,
    Frame // over a rectangle item and an SVG item
};

struct OwnerCase
{
    const char* name;
    Owner owner;
    double angle;
    double widthAfterDrag; // of every holder after the drag of the right dot by 10
    int undoSteps;         // of that drag: the SVG base records none of its own
};

class SelectDotTest : public zm_test::ScreenItemTest,
                      public ::testing::WithParamInterface<OwnerCase>
{
protected:
    void SetUp() override
    {
        ScreenItemTest::SetUp();
        const OwnerCase& c = GetParam();
        const QRectF geometry(200, 200, 100, 60);
        switch (c.owner) {
        case Owner::Rect:
            m_pOwner = addItem(new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100), geometry);
            break;
        case Owner::Svg:
            m_pOwner = addItem(new ZMScreenBaseGraphicsSvgItem(nullptr, 0), geometry);
            break;
        case Owner::Widget:
            m_pOwner = addItem(new PlainWidgetItem(100, 60), geometry);
            break;
        case Owner::Frame: {
            QGraphicsItem* a =
                addItem(new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100), geometry);
            QGraphicsItem* b =
                addItem(new ZMScreenBaseGraphicsSvgItem(nullptr, 0), geometry.translated(200, 0));
            a->setSelected(true);
            b->setSelected(true);
            runQueued();
            m_pOwner = m_pScene->MultiSelectItem();
            return;
        }
        }
        select(m_pOwner);
    }

    template <class Item> QGraphicsItem* addItem(Item* item, const QRectF& geometry)
    {
        m_lHolders << addHolder(geometry, GetParam().angle);
        return attach(item, m_lHolders.back());
    }

    int ownerDirection() const
    {
        if (auto* frame = dynamic_cast<ZMScreenMultiselectGraphicsItem*>(m_pOwner))
            return frame->resizeDirection();
        if (auto* rect = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(m_pOwner))
            return rect->resizeDirection();
        if (auto* svg = dynamic_cast<ZMScreenBaseGraphicsSvgItem*>(m_pOwner))
            return svg->resizeDirection();
        return dynamic_cast<ZMScreenBaseGraphicsWidgetItem*>(m_pOwner)->resizeDirection();
    }

    // The owner is still what the pointer works on: a selected item, or the frame.
    bool ownerStillActive() const
    {
        if (GetParam().owner == Owner::Frame)
            return m_pScene->MultiSelectItem() == m_pOwner;
        return m_pOwner->isSelected() && visibleDots(m_pOwner) == 8;
    }

    // The resize direction of the dot, from where it sits on the owner's bounding rectangle.
    int directionOf(const ZMScreenSelectDot* dot) const
    {
        const QRectF b = m_pOwner->boundingRect();
        const QPointF p = dot->pos();
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        return (near(p.x(), b.left()) ? ZMResizeDirection::Left : 0) |
               (near(p.x(), b.right()) ? ZMResizeDirection::Right : 0) |
               (near(p.y(), b.top()) ? ZMResizeDirection::Top : 0) |
               (near(p.y(), b.bottom()) ? ZMResizeDirection::Bottom : 0);
    }

    void leaveEveryDot() { hover({-1000, -1000}); }

    QGraphicsItem* m_pOwner = nullptr;
    QList<ZMScreenBaseGraphicsItemElement*> m_lHolders;
};

TEST_P(SelectDotTest, EveryPartOfADotReactsToHoverAndPress)
{
    ASSERT_NE(m_pOwner, nullptr);
    const QList<ZMScreenSelectDot*> ownerDots = dots(m_pOwner);
    ASSERT_EQ(ownerDots.size(), 8);
    // The corners and the middles of the edges of the dot's area, just inside it.
    const QPointF offsets[] = {{-9, -9}, {9, -9}, {-9, 9}, {9, 9},
                               {0, -9},  {0, 9},  {-9, 0}, {9, 0}};
    for (ZMScreenSelectDot* dot : ownerDots) {
        const int expected = directionOf(dot);
        ASSERT_NE(expected, ZMResizeDirection::Move);
        for (const QPointF& offset : offsets) {
            const QPointF p = dot->mapToScene(offset);
            const std::string where = "direction " + std::to_string(expected) + " at (" +
                                      std::to_string(offset.x()) + ", " +
                                      std::to_string(offset.y()) + ")";
            leaveEveryDot();
            ASSERT_FALSE(dot->isMouseInDot()) << where;
            hover(p);
            EXPECT_TRUE(dot->isMouseInDot()) << where;
            press(p);
            EXPECT_EQ(ownerDirection(), expected) << where;
            release(p);
            runQueued();
            ASSERT_TRUE(ownerStillActive()) << where;
        }
    }
    // Pressing and letting go without moving changes nothing.
    for (ZMScreenBaseGraphicsItemElement* holder : qAsConst(m_lHolders)) {
        EXPECT_EQ(holder->GetWidth(), 100);
        EXPECT_EQ(holder->GetHeight(), 60);
    }
}

TEST_P(SelectDotTest, DragFromTheOuterCornerOfADotResizesTheOwner)
{
    ASSERT_NE(m_pOwner, nullptr);
    ZMScreenSelectDot* right = nullptr;
    for (ZMScreenSelectDot* dot : dots(m_pOwner))
        if (directionOf(dot) == ZMResizeDirection::Right)
            right = dot;
    ASSERT_NE(right, nullptr);
    // Beyond the owner's right edge, where no part of the owner lies below the dot.
    const QPointF outer = right->mapToScene(QPointF(9.5, -9));
    ASSERT_FALSE(m_pOwner->contains(m_pOwner->mapFromScene(outer)));
    grab(outer);
    ASSERT_EQ(ownerDirection(), ZMResizeDirection::Right);
    const QPointF step = right->mapToScene(QPointF(19.5, -9)) - outer;
    drag(outer + step / 2);
    drag(outer + step);
    release(outer + step);
    for (ZMScreenBaseGraphicsItemElement* holder : qAsConst(m_lHolders)) {
        EXPECT_NEAR(holder->GetWidth(), GetParam().widthAfterDrag, 1e-6);
        EXPECT_NEAR(holder->GetHeight(), 60, 1e-6);
    }
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), GetParam().undoSteps);
}

// The rectangle base puts its edge where the pointer is (ten units beyond its bounding rectangle,
// which carries half a pen width, at the press); the other owners move their edges by the
// pointer's step.
INSTANTIATE_TEST_SUITE_P(Owners, SelectDotTest,
                         ::testing::Values(OwnerCase{"Rect", Owner::Rect, 0, 120, 1},
                                           OwnerCase{"RectTurned", Owner::Rect, 30, 120, 1},
                                           OwnerCase{"Svg", Owner::Svg, 0, 110, 0},
                                           OwnerCase{"SvgTurned", Owner::Svg, 30, 110, 0},
                                           OwnerCase{"Widget", Owner::Widget, 0, 110, 1},
                                           OwnerCase{"Frame", Owner::Frame, 0, 110, 1}),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
