// The SVG-drawn item base in a real scene: resizing through its dots, also when turned, with the
// geometry written into the holder at every step and no undo step of its own.

#include "screens/base/zm_screen_base_graphics_svg_item.h"

#include "core/base/zm_core.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/screens/base/zm_screen_item_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <cmath>
#include <memory>

namespace {

class SvgItemTest : public zm_test::ScreenItemTest
{
protected:
    ZMScreenBaseGraphicsSvgItem* place(const QRectF& r, double angle)
    {
        auto* item = attach(new ZMScreenBaseGraphicsSvgItem(nullptr, 0), addHolder(r, angle));
        m_pHolder = item->getHolder();
        select(item);
        return item;
    }
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons)
    {
        ScreenItemTest::send(type, p,
                             type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton,
                             buttons);
    }

    ZMScreenBaseGraphicsItemElement* m_pHolder = nullptr;
};

struct SvgResizeCase
{
    const char* name;
    double angle;
    QPointF grab;   // in item coordinates
    QPointF step;   // along the item's own axes
    QSizeF size;    // after the step
    QPointF origin; // item position after the step (scene)
};

class SvgResizeTest : public SvgItemTest, public ::testing::WithParamInterface<SvgResizeCase>
{
};

TEST_P(SvgResizeTest, EdgeFollowsThePointerAlongTheItemsAxes)
{
    const SvgResizeCase& c = GetParam();
    auto* item = place(QRectF(100, 100, 80, 40), c.angle);
    const QPointF grab = item->mapToScene(c.grab);
    const QPointF target = item->mapToScene(c.grab + c.step);
    send(QEvent::GraphicsSceneMouseMove, grab, Qt::NoButton);
    send(QEvent::GraphicsSceneMousePress, grab, Qt::LeftButton);
    ASSERT_NE(item->resizeDirection(), 0);
    send(QEvent::GraphicsSceneMouseMove, target, Qt::LeftButton);
    EXPECT_NEAR(m_pHolder->GetWidth(), c.size.width(), 1e-9); // written at the step already
    send(QEvent::GraphicsSceneMouseRelease, target, Qt::NoButton);
    EXPECT_NEAR(item->getWidth(), c.size.width(), 1e-9);
    EXPECT_NEAR(item->getHeight(), c.size.height(), 1e-9);
    EXPECT_NEAR(item->pos().x(), c.origin.x(), 1e-9);
    EXPECT_NEAR(item->pos().y(), c.origin.y(), 1e-9);
    EXPECT_NEAR(m_pHolder->GetHeight(), c.size.height(), 1e-9);
    EXPECT_EQ(m_pHolder->GetAngle(), c.angle);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
}

// A quarter turn and near-quarter turns are where a size step divided by the angle's cosine or
// sine blows up; projected on the item's axes the size changes by the pointer step.
INSTANTIATE_TEST_SUITE_P(
    Angles, SvgResizeTest,
    ::testing::Values(
        SvgResizeCase{"LeftUnrotated", 0, {2, 20}, {10, 0}, {70, 40}, {110, 100}},
        SvgResizeCase{"RightUnrotated", 0, {78, 20}, {15, 0}, {95, 40}, {100, 100}},
        SvgResizeCase{"RightQuarterTurn", 90, {78, 20}, {15, 0}, {95, 40}, {100, 100}},
        SvgResizeCase{"BottomQuarterTurn", 90, {40, 38}, {0, 12}, {80, 52}, {100, 100}},
        SvgResizeCase{"RightNearlyQuarterTurn", 89.9, {78, 20}, {15, 0}, {95, 40}, {100, 100}},
        SvgResizeCase{"RightOneDegree", 1, {78, 20}, {15, 0}, {95, 40}, {100, 100}},
        SvgResizeCase{"Bottom89", 89, {40, 38}, {0, 12}, {80, 52}, {100, 100}},
        SvgResizeCase{"LeftFortyFive",
                      45,
                      {2, 20},
                      {10, 0},
                      {70, 40},
                      {100 + 5 * M_SQRT2, 100 + 5 * M_SQRT2}},
        SvgResizeCase{"BottomRightThirty", 30, {78, 38}, {10, 5}, {90, 45}, {100, 100}},
        SvgResizeCase{
            "LeftQuarterTurnMovesOriginAlongItsAxis", 90, {2, 20}, {10, 0}, {70, 40}, {100, 110}}),
    [](const ::testing::TestParamInfo<SvgResizeCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(SvgItemTest, StepBelowMinimumSizeIsRefused)
{
    auto* item = place(QRectF(0, 0, 10, 10), 0);
    send(QEvent::GraphicsSceneMouseMove, {9, 9}, Qt::NoButton);
    send(QEvent::GraphicsSceneMousePress, {9, 9}, Qt::LeftButton);
    ASSERT_EQ(item->resizeDirection(), 10);
    send(QEvent::GraphicsSceneMouseMove, {14, 14}, Qt::LeftButton);
    EXPECT_EQ(item->getHeight(), 15);
    send(QEvent::GraphicsSceneMouseMove, {14, -1}, Qt::LeftButton); // height would be 0
    EXPECT_EQ(item->getHeight(), 15);
    send(QEvent::GraphicsSceneMouseMove, {14, 34}, Qt::LeftButton);
    EXPECT_EQ(item->getHeight(), 35);
}

} // namespace
