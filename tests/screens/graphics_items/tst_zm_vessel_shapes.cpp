// The outlines and brushes of the vessels' pieces, checked against their geometry: where each
// figure lies once turned or mirrored, when a figure degenerates, and where the light of each
// brush falls.

#include "screens/graphics_items/zm_vessel_shapes_p.h"

#include <gtest/gtest.h>

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace zm_test {
namespace {

using namespace zm_vessel_shape;

const QPointF kC(100, 50);

#define EXPECT_POINT(actual, wantX, wantY)                                                         \
    do {                                                                                           \
        const QPointF p_ = (actual);                                                               \
        EXPECT_NEAR(p_.x(), (wantX), 1e-6);                                                        \
        EXPECT_NEAR(p_.y(), (wantY), 1e-6);                                                        \
    } while (0)

TEST(VesselShapesTest, TurnCodesTurnAboutTheCentre)
{
    const QRectF upright = RectanglePath(kC, 40, 20, 1).boundingRect();
    EXPECT_EQ(upright, QRectF(80, 40, 40, 20));
    for (int code : {0, 5, 7, -1})
        EXPECT_EQ(RectanglePath(kC, 40, 20, code).boundingRect(), upright) << code;
    EXPECT_EQ(RectanglePath(kC, 40, 20, 3).boundingRect(), upright);
    for (int code : {2, 4}) {
        const QRectF turned = RectanglePath(kC, 40, 20, code).boundingRect();
        EXPECT_NEAR(turned.width(), 20, 1e-9) << code;
        EXPECT_NEAR(turned.height(), 40, 1e-9) << code;
        EXPECT_NEAR(turned.center().x(), 100, 1e-9) << code;
    }

    // The hemisphere of width 40 and height 20: flat side down unturned, up when turned by
    // half, on the right for code 2 (apex to the left) and on the left for code 4.
    const QPainterPath dome = HemispherePath(kC, 40, 20, 1);
    EXPECT_TRUE(dome.contains(QPointF(100, 42)));
    EXPECT_FALSE(dome.contains(QPointF(82, 42)));
    const QPainterPath down = HemispherePath(kC, 40, 20, 3);
    EXPECT_NEAR(down.boundingRect().top(), 40, 1e-6);
    EXPECT_TRUE(down.contains(QPointF(100, 58)));
    EXPECT_FALSE(down.contains(QPointF(82, 58)));
    const QRectF left = HemispherePath(kC, 40, 20, 2).boundingRect();
    EXPECT_NEAR(left.right(), 110, 1e-6);
    EXPECT_NEAR(left.left(), 90, 1e-6);
    EXPECT_NEAR(left.height(), 40, 1e-6);
    EXPECT_TRUE(HemispherePath(kC, 40, 20, 2).contains(QPointF(92, 50)));
    EXPECT_FALSE(HemispherePath(kC, 40, 20, 2).contains(QPointF(92, 32)));
    EXPECT_NEAR(HemispherePath(kC, 40, 20, 4).boundingRect().left(), 90, 1e-6);

    // A negative height mirrors: the flat side on top, the apex below.
    const QPainterPath mirrored = HemispherePath(kC, 40, -20, 1);
    EXPECT_TRUE(mirrored.contains(QPointF(100, 58)));
    EXPECT_FALSE(mirrored.contains(QPointF(82, 58)));
}

TEST(VesselShapesTest, ConesAndRoundingsFollowTheirPercentages)
{
    // pt 0: a triangle with its tip at the top; pt = pf: a rectangle.
    const QPainterPath tip = ConePath(kC, 40, 0, 100, 20, 1);
    EXPECT_POINT(tip.elementAt(1), 100, 40);
    EXPECT_POINT(tip.elementAt(0), 80, 60);
    EXPECT_EQ(ConePath(kC, 40, 60, 60, 20, 1).boundingRect(), QRectF(88, 40, 24, 20));

    // p 100: four straight sides; p 0 on a tall piece: a half circle of half the width.
    const QPainterPath square = RoundRectangle1Path(kC, 40, 100, 20, 1, 1, 1);
    EXPECT_EQ(square.elementCount(), 5);
    const QPainterPath round = RoundRectangle1Path(kC, 40, 0, 40, 1, 1, 1);
    EXPECT_TRUE(round.contains(QPointF(100, 31)));
    EXPECT_FALSE(round.contains(QPointF(82, 32)));
    EXPECT_TRUE(round.contains(QPointF(82, 60)));
    // p 50: corner radius half of m (m = 20, half the width): the corner point (81, 31) is
    // cut off, a point 12 in from both edges is kept.
    const QPainterPath half = RoundRectangle1Path(kC, 40, 50, 40, 1, 1, 1);
    EXPECT_FALSE(half.contains(QPointF(81, 31)));
    EXPECT_TRUE(half.contains(QPointF(86, 36)));

    // The ring rounds all four corners; a ring as wide as the body has no radius and no area.
    const QPainterPath ring = RoundRectangle2Path(kC, 60, 40, 10, 1, 1, 1);
    EXPECT_EQ(ring.boundingRect(), QRectF(70, 45, 60, 10));
    EXPECT_FALSE(ring.contains(QPointF(70.5, 45.5)));
    EXPECT_TRUE(ring.contains(QPointF(100, 50)));
    EXPECT_TRUE(RoundRectangle2Path(kC, 40, 40, 10, 1, 1, 1).boundingRect().isEmpty());
}

QGradientStops StopsOf(const QBrush& brush)
{
    return brush.gradient() ? brush.gradient()->stops() : QGradientStops();
}

TEST(VesselShapesTest, LinearBrushPutsItsLightAtTheLightPosition)
{
    const QColor edge(Qt::black), light(Qt::white);
    const auto ends = [](const QBrush& b) {
        const auto* g = static_cast<const QLinearGradient*>(b.gradient());
        return std::make_pair(g->start(), g->finalStop());
    };
    auto [start, final] = ends(LinearGradient(kC, 40, edge, light, 0.5, 1));
    EXPECT_POINT(start, 80, 50);
    EXPECT_POINT(final, 120, 50);
    std::tie(start, final) = ends(LinearGradient(kC, 40, edge, light, 1, 3));
    EXPECT_POINT(start, 80, 50);
    EXPECT_POINT(final, 160, 50);
    std::tie(start, final) = ends(LinearGradient(kC, 40, edge, light, 0, 2));
    EXPECT_POINT(start, 100, -10); // vertical for the lying codes
    EXPECT_POINT(final, 100, 70);
    // A negative span puts the light at the fraction from the other side.
    std::tie(start, final) = ends(LinearGradient(kC, -40, edge, light, 1, 1));
    EXPECT_POINT(start, 120, 50);
    EXPECT_POINT(final, 40, 50);
    EXPECT_EQ(StopsOf(LinearGradient(kC, 40, edge, light, 0.3, 1)),
              (QGradientStops{{0, edge}, {0.5, light}, {1, edge}}));
}

TEST(VesselShapesTest, HemisphereAndConeBrushes)
{
    const QColor edge(Qt::black), light(Qt::white);
    const auto* radial = static_cast<const QRadialGradient*>(
        HemisphereGradient(kC, 40, 10, edge, light, 0.5, 1).gradient());
    EXPECT_POINT(radial->center(), 100, 55);
    EXPECT_DOUBLE_EQ(radial->radius(), 20);
    const QBrush origin = HemisphereGradient(kC, 40, 10, edge, light, 0.5, 0);
    EXPECT_POINT(static_cast<const QRadialGradient*>(origin.gradient())->center(), 0, 0);

    // Equal ends: the linear brush across the end's width, positive for a mirrored piece too.
    const QBrush straight = ConicalGradient(kC, -40, 50, 50, 20, edge, light, 0.5, 1);
    ASSERT_EQ(straight.gradient()->type(), QGradient::LinearGradient);
    const auto* linear = static_cast<const QLinearGradient*>(straight.gradient());
    EXPECT_POINT(linear->start(), 90, 50);
    EXPECT_POINT(linear->finalStop(), 110, 50);

    // A pointed cone: apex at the far end, the sides at half the apex angle from the axis.
    const QBrush pointed = ConicalGradient(kC, 40, 0, 100, 20, edge, light, 0.5, 1);
    ASSERT_EQ(pointed.gradient()->type(), QGradient::ConicalGradient);
    const auto* conical = static_cast<const QConicalGradient*>(pointed.gradient());
    EXPECT_POINT(conical->center(), 100, 40);
    EXPECT_DOUBLE_EQ(conical->angle(), 90);
    const double alpha = 2 * std::atan(40.0 / 40) * 180 / M_PI;
    const QGradientStops stops = conical->stops();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_NEAR(stops[0].first, (180 - alpha / 2) / 360, 1e-9);
    EXPECT_NEAR(stops[1].first, 0.5, 1e-9);
    EXPECT_NEAR(stops[2].first, (180 + alpha / 2) / 360, 1e-9);
}

// Off the middle, the light of a dome and of a cone stays at its fraction from the left (upright
// pieces) or from the top (lying ones) whichever end the piece turns to: a dome's light point
// moves along its flat side, and a cone whose wider end is on the right or at the top sweeps its
// stops the other way round, so its light is reckoned from the other side (1 - e).
TEST(VesselShapesTest, OffCentreLightKeepsItsSideForEveryTurn)
{
    const QColor edge(Qt::black), light(Qt::white);
    struct Row
    {
        int turn;
        QPointF domeLight;   // w 40, h 20, e 0.3
        double coneFraction; // the fraction the cone's stops are reckoned from
    };
    const Row rows[] = {
        {1, {92, 60}, 0.8},
        {2, {110, 42}, 0.2},
        {3, {92, 40}, 0.2},
        {4, {90, 42}, 0.8},
    };
    // A pointed cone 40 wide and 20 long: its apex 20 from the wider end, the apex angle 90.
    const double H = 20, alpha = 90;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turn);
        const auto* dome = static_cast<const QRadialGradient*>(
            HemisphereGradient(kC, 40, 20, edge, light, 0.3, row.turn).gradient());
        EXPECT_POINT(dome->center(), row.domeLight.x(), row.domeLight.y());
        EXPECT_DOUBLE_EQ(dome->radius(), 28);

        const QBrush cone = ConicalGradient(kC, 40, 0, 100, 20, edge, light, 0.8, row.turn);
        ASSERT_EQ(cone.gradient()->type(), QGradient::ConicalGradient);
        const double e = row.coneFraction;
        const double u = 40 * (e - 0.5);
        const double phi = std::asin(u / std::hypot(u, H)) * 180 / M_PI;
        const double s1 =
            e > 0.5 ? (180 - alpha / 2) / 360 : (180 + alpha / 2 - 2 * alpha * (1 - e)) / 360;
        const double s3 =
            e > 0.5 ? (180 - alpha / 2 + 2 * alpha * e) / 360 : (180 + alpha / 2) / 360;
        const QGradientStops want{{s1, edge}, {(180 + phi) / 360, light}, {s3, edge}};
        const QGradientStops got = cone.gradient()->stops();
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << i;
            EXPECT_EQ(got[i].second, want[i].second) << i;
        }
    }
}

} // namespace
} // namespace zm_test
