// The line items and the point-editable figures made by the real item factory: where the lines
// are stroked, the contour band and the marks, the curves' smoothing rule, and point editing
// through the scene's mouse events (drag, insert, delete, leaving the mode) with undo and redo on
// the editor's real stack.

#include "screens/graphics_items/zm_flat_figures_graphics_items.h"
#include "screens/graphics_items/zm_lines_graphics_items.h"
#include "screens/graphics_items/zm_lines_painting.h"
#include "tests/screens/base/zm_counting_paint_device.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <QKeyEvent>

#include <chrono>
#include <cmath>
#include <typeindex>

namespace zm_test {
namespace {

bool dark(const QColor& c)
{
    return c.red() < 100 && c.green() < 100 && c.blue() < 100;
}
bool reddish(const QColor& c)
{
    return c.red() > 240 && c.green() < 40 && c.blue() < 40;
}

class LinesTest : public EditedScreenTest
{
protected:
    template <class S> QPolygonF stored(IZMScreenBaseGraphicsItemInterface* item)
    {
        return m_pScreen->SettingsOf<S>(item).m_Polygon;
    }
};

TEST_F(LinesTest, FactoryMakesEachLineForItsElement)
{
    const std::vector<ItemKindRow> rows = {
        {100, typeid(ZMVerticalLineGraphicsItem), {10, 100}},
        {101, typeid(ZMHorizontalLineGraphicsItem), {100, 10}},
        {102, typeid(ZMDiagonalLineGraphicsItem), {100, 100}},
        {103, typeid(ZMBrokenLineGraphicsItem), {100, 100}},
        {104, typeid(ZMBrokenLineWCGraphicsItem), {100, 100}},
        {105, typeid(ZMBrokenLineWLGraphicsItem), {100, 100}},
        {106, typeid(ZMCurvedLineGraphicsItem), {100, 100}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow& row, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_EQ(dynamic_cast<IZMNodeEditableGraphicsItem*>(item) != nullptr, row.id >= 103);
    });
}

TEST_F(LinesTest, StraightLinesRunThroughTheirRectangle)
{
    QImage image = paintedItem(m_pScreen->Place(100, {0, 0, 10, 100}));
    EXPECT_TRUE(dark(at(image, 5, 50)));
    EXPECT_FALSE(dark(at(image, 1, 50)));
    image = paintedItem(m_pScreen->Place(101, {0, 0, 100, 10}));
    EXPECT_TRUE(dark(at(image, 50, 5)));
    EXPECT_FALSE(dark(at(image, 50, 1)));
    auto* diagonal = m_pScreen->Place(102);
    image = paintedItem(diagonal);
    EXPECT_TRUE(dark(at(image, 10, 89)));
    EXPECT_FALSE(dark(at(image, 10, 10)));
    diagonal->setFlipVertically(true); // now from the top left to the bottom right
    image = paintedItem(diagonal);
    EXPECT_TRUE(dark(at(image, 10, 10)));
    EXPECT_FALSE(dark(at(image, 10, 89)));

    auto* faded = m_pScreen->Place(100, {0, 0, 10, 100});
    m_pScreen->SettingsOf<ZMLinesSettings_VerticalLine>(faded).setVisibility(false);
    EXPECT_EQ(at(paintedItem(faded), 5, 50), QColor(Qt::white));
}

TEST_F(LinesTest, BrokenLinesDefaultShapeContourAndMarks)
{
    auto* line = m_pScreen->Place(103);
    QImage image = paintedItem(line);
    EXPECT_EQ(stored<ZMLinesSettings_BrokenLine>(line),
              QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}));
    EXPECT_FALSE(m_pScreen->m_Project.Core().IsModified());
    EXPECT_TRUE(dark(at(image, 50, 0)));
    EXPECT_TRUE(dark(at(image, 100, 50)));
    EXPECT_FALSE(dark(at(image, 50, 50)));

    auto* contour = m_pScreen->Place(104);
    auto& wc = m_pScreen->SettingsOf<ZMLinesSettings_BrokenLineWC>(contour);
    wc.SetBorderColor(Qt::red);
    wc.SetBorderThickness(4);
    wc.SetThickness(2);
    image = paintedItem(contour);
    EXPECT_TRUE(dark(at(image, 50, 0)));
    EXPECT_EQ(at(image, 50, 3), QColor(Qt::red)); // the band beside the line
    wc.SetBorderThickness(0);
    EXPECT_EQ(at(paintedItem(contour), 50, 3), QColor(Qt::white));

    auto* marked = m_pScreen->Place(105);
    auto& wl = m_pScreen->SettingsOf<ZMLinesSettings_BrokenLineWL>(marked);
    wl.SetLabelsStyle(1);
    wl.SetLabelsThickness(3);
    wl.SetLabelsDistance(30);
    wl.SetLabelsColor(Qt::red);
    image = paintedItem(marked);
    for (QPointF centre : {QPointF(30, 2), QPointF(60, 2), QPointF(98, 20), QPointF(98, 80)})
        EXPECT_TRUE(reddish(at(image, centre.x(), centre.y()))) << centre.x() << "," << centre.y();
    EXPECT_EQ(at(image, 45, 2), QColor(Qt::white));
    EXPECT_EQ(ZMBrokenLineWLGraphicsItem::LabelCentres(
                  QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}), 50),
              QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0), QPointF(100, 50)}));
    // A spacing below 1 from a hand-edited file places no marks instead of looping on.
    const QPolygonF longLine(QVector<QPointF>{QPointF(0, 0), QPointF(1e6, 0)});
    EXPECT_TRUE(ZMBrokenLineWLGraphicsItem::LabelCentres(longLine, 1e-9).isEmpty());
}

// Points strewn over the element by a fixed sequence, in percent of it.
QPolygonF strewnPoints(int count)
{
    QPolygonF points;
    unsigned seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10001) / 100;
    };
    for (int i = 0; i < count; ++i)
        points << QPointF(next(), next());
    return points;
}

// What item draws on a screen of 1600 x 1000 with its own placing.
zm_test::PaintCounts countedPaint(IZMScreenBaseGraphicsItemInterface* item)
{
    zm_test::CountingPaintDevice device;
    QPainter painter(&device);
    painter.setTransform(item->GetGraphicsItem()->sceneTransform());
    item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
    painter.end();
    return device.counts;
}

// A line far longer than the screen with a mark at every pixel of it (a thousand points over an
// item of the largest screen's size, or one point stored at ten million percent of a small
// item) draws a bounded number of marks, those on the screen: each paint built gigabytes of them.
TEST_F(LinesTest, AMarkedLineFarLongerThanTheScreenDrawsABoundedNumberOfMarks)
{
    const struct
    {
        QRectF rect;
        QPolygonF points;
    } cases[] = {
        {{0, 0, 8192, 8192}, strewnPoints(1000)},
        {{0, 0, 100, 100}, QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(1e7, 50)})},
        {{-4000, -4000, 8192, 8192}, strewnPoints(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.width());
        IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(105, c.rect);
        auto& line = m_pScreen->SettingsOf<ZMLinesSettings_BrokenLineWL>(item);
        line.SetPolygon(c.points);
        line.SetLabelsStyle(1);
        line.SetLabelsDistance(1);
        const auto start = std::chrono::steady_clock::now();
        const zm_test::PaintCounts drawn = countedPaint(item);
        ::testing::Test::RecordProperty("count_ms",
                                        int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count()));
        EXPECT_GT(drawn.filledSubpaths, zm_lines_paint::kMostLabelMarks / 2);
        EXPECT_LE(drawn.filledSubpaths, zm_lines_paint::kMostLabelMarks + 1);
        // The line's own runs on the screen and the marks' ellipses of 13 elements each.
        EXPECT_LE(drawn.pathElements, 2 * 1000 + 13 * (zm_lines_paint::kMostLabelMarks + 1));
    }
}

// What the screen shows of a line is what the whole line draws there: its dashes, its corners
// and its marks where they would stand, whatever of it lies beyond the screen's edges (the
// line strokes only its runs that reach the screen).
TEST_F(LinesTest, ALineCutByTheScreensEdgeShowsWhatTheWholeLineDrawsThere)
{
    for (const int kind : {103, 104, 105}) {
        SCOPED_TRACE(kind);
        IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(kind, {0, 0, 600, 600});
        const auto shape = [](auto& line) {
            line.SetPolygon(strewnPoints(40));
            line.SetBorderStyle(2); // dashed
            line.SetBorderThickness(3);
        };
        if (kind == 103) {
            shape(m_pScreen->SettingsOf<ZMLinesSettings_BrokenLine>(item));
        } else if (kind == 104) {
            shape(m_pScreen->SettingsOf<ZMLinesSettings_BrokenLineWC>(item));
        } else {
            auto& marked = m_pScreen->SettingsOf<ZMLinesSettings_BrokenLineWL>(item);
            shape(marked);
            marked.SetLabelsStyle(1);
            marked.SetLabelsDistance(25);
        }
        const auto painted = [item](QSize size, QPointF shift) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(shift);
            item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
            return image;
        };
        const QImage whole = painted({640, 640}, {20, 20});
        const QImage cut = painted({200, 150}, {-180, -230});
        const QImage part = whole.copy(200, 250, 200, 150);
        // A dash, a corner or a mark out of place differs by most of the way from black to
        // white; where two runs of the line cross, the edges' shading adds up a little darker.
        int misplaced = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                misplaced += std::abs(qGray(cut.pixel(x, y)) - qGray(part.pixel(x, y))) > 96;
        EXPECT_EQ(misplaced, 0);
    }
}

TEST(CurveRuleTest, AnglesAndControlPoints)
{
    using zm_point_editing::ControlAngle;
    using zm_point_editing::ControlPoint;
    EXPECT_DOUBLE_EQ(ControlAngle({10, 0}, {0, 0}), 0);
    EXPECT_DOUBLE_EQ(ControlAngle({0, -10}, {0, 0}), 90);
    EXPECT_DOUBLE_EQ(ControlAngle({-10, 0}, {0, 0}), 180);
    EXPECT_DOUBLE_EQ(ControlAngle({0, 10}, {0, 0}), 270);
    EXPECT_NEAR(ControlAngle({10, -10}, {0, 0}), 45, 1e-9);
    EXPECT_NEAR(ControlAngle({-10, 10}, {0, 0}), 225, 1e-9);
    // Coincident points give a direction instead of a division by zero.
    EXPECT_DOUBLE_EQ(ControlAngle({3, 3}, {3, 3}), 0);
    const QPointF k = ControlPoint({0, 100}, {0, 0}, {100, 0});
    EXPECT_NEAR(k.x(), 35.36, 0.01);
    EXPECT_NEAR(k.y(), -35.36, 0.01);
    const QPointF corner = ControlPoint({100, 100}, {100, 0}, {0, 0});
    EXPECT_NEAR(corner.x(), 64.64, 0.01);
    EXPECT_NEAR(corner.y(), -35.36, 0.01);
    const QPointF same = ControlPoint({5, 5}, {5, 5}, {5, 5});
    EXPECT_TRUE(std::isfinite(same.x()) && std::isfinite(same.y()));

    const QPainterPath curve = ZMCurvedLineGraphicsItem::CurvePath(
        QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}));
    EXPECT_EQ(curve.currentPosition(), QPointF(100, 100));
    EXPECT_GT(curve.boundingRect().right(), 100); // it rounds the corner outside
    const QPainterPath closed = ZMClosedCurveGraphicsItem::CurvePath(
        QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)}));
    EXPECT_EQ(closed.currentPosition(), QPointF(0, 0));
}

// Point editing of a broken line in a 100 x 100 item at the scene's origin: grips at the points.
class PointEditingTest : public LinesTest
{
protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        m_pItem = m_pScreen->Place<ZMBrokenLineGraphicsItem>(103);
        paintedItem(m_pItem); // stores the default points
        m_pItem->SetEditMode(true);
        paintedItem(m_pItem); // places the grips
        m_pScreen->m_Project.Core().SetModified(false);
    }
    QPolygonF points() { return stored<ZMLinesSettings_BrokenLine>(m_pItem); }

    ZMBrokenLineGraphicsItem* m_pItem = nullptr;
    const QPolygonF m_Default = QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
};

TEST_F(PointEditingTest, DragMovesAPointAsOneUndoStep)
{
    ASSERT_EQ(m_pItem->grips().size(), 3);
    m_pScreen->dragPoint({100, 0}, {80, 20});
    EXPECT_EQ(points(), QPolygonF({QPointF(0, 0), QPointF(80, 20), QPointF(100, 100)}));
    EXPECT_TRUE(m_pScreen->m_Project.Core().IsModified());
    EXPECT_TRUE(m_pItem->isEditMode());
    ASSERT_EQ(m_pScreen->m_Stack.undoCount(), 1);

    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_EQ(points(), m_Default);
    ASSERT_TRUE(m_pScreen->m_Stack.redo());
    EXPECT_EQ(points(), QPolygonF({QPointF(0, 0), QPointF(80, 20), QPointF(100, 100)}));

    // A press and release without a move changes nothing.
    m_pScreen->click({0, 0});
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
}

TEST_F(PointEditingTest, CtrlInsertsAndShiftDeletesWithUndo)
{
    m_pScreen->click({100, 0}, Qt::ControlModifier);
    // The new point lies 5 right of and below the clicked one; the item grows to hold it.
    ASSERT_EQ(points().size(), 4);
    EXPECT_EQ(m_pItem->getRect(), QRectF(0, 0, 105, 100));
    EXPECT_EQ(m_pItem->getHolder()->GetWidth(), 105);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);

    paintedItem(m_pItem);
    m_pScreen->click({105, 5}, Qt::ShiftModifier);
    EXPECT_EQ(points().size(), 3);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);

    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_EQ(points().size(), 4);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_EQ(points(), m_Default);
    EXPECT_EQ(m_pItem->getRect(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(m_pItem->getHolder()->GetWidth(), 100);

    // Both modifiers, or another button, do nothing.
    paintedItem(m_pItem);
    m_pScreen->click({100, 0}, Qt::ControlModifier | Qt::ShiftModifier);
    m_pScreen->click({100, 0}, Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(points(), m_Default);
}

TEST_F(PointEditingTest, ABrokenLineKeepsTwoPoints)
{
    m_pScreen->click({100, 0}, Qt::ShiftModifier);
    paintedItem(m_pItem);
    ASSERT_EQ(points().size(), 2);
    m_pScreen->click({0, 0}, Qt::ShiftModifier);
    paintedItem(m_pItem);
    EXPECT_EQ(points().size(), 2);
}

TEST_F(PointEditingTest, PointsOnOneLineStoreFiniteCoordinates)
{
    m_pScreen->dragPoint({0, 0}, {100, 30});
    paintedItem(m_pItem);
    m_pScreen->dragPoint({100, 30}, {100, 60}); // all three now on x = 100
    for (const QPointF& p : points())
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST_F(PointEditingTest, MirroredPointFollowsThePointer)
{
    m_pItem->setFlipVertically(true); // shown mirrored left to right: point 1 at (0, 0)
    paintedItem(m_pItem);
    m_pScreen->dragPoint({0, 0}, {20, 30});
    paintedItem(m_pItem);
    const QPolygonF shown =
        zm_point_editing::Mirrored(m_pItem->drawnPoints(), m_pItem->getOriginRect(), true, false);
    EXPECT_TRUE(shown.contains(QPointF(20, 30)));
}

// On an item turned about its corner the dragged grip still ends under the pointer: the pointer's
// way is taken in the item's own coordinates, not the scene's.
TEST_F(PointEditingTest, TurnedItemsPointFollowsThePointer)
{
    for (const double angle : {90.0, 30.0}) {
        SCOPED_TRACE(angle);
        m_pItem->SetEditMode(false);
        m_pItem->setAngle(angle);
        m_pItem->SetEditMode(true);
        paintedItem(m_pItem);
        QGraphicsItem* graphics = m_pItem->GetGraphicsItem();
        const QPointF target = graphics->mapToScene(QPointF(80, 20));
        m_pScreen->dragPoint(graphics->mapToScene(QPointF(100, 0)), target);
        paintedItem(m_pItem);
        ASSERT_EQ(m_pItem->drawnPoints().size(), 3);
        const QPointF reached = graphics->mapToScene(m_pItem->drawnPoints().at(1));
        EXPECT_NEAR(reached.x(), target.x(), 1e-6);
        EXPECT_NEAR(reached.y(), target.y(), 1e-6);
        ASSERT_TRUE(m_pScreen->m_Stack.undo());
    }
}

TEST_F(PointEditingTest, LeavingEditing)
{
    m_pItem->setSelected(false);
    m_pScreen->click({50, 50}); // inside the points' box, off the grips: stays
    EXPECT_TRUE(m_pItem->isEditMode());
    m_pScreen->click({300, 300}, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(m_pItem->isEditMode());
    EXPECT_TRUE(m_pItem->flags() & QGraphicsItem::ItemIsSelectable);

    m_pItem->setSelected(true);
    m_pItem->SetEditMode(true);
    EXPECT_FALSE(m_pItem->isSelected());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    m_pScreen->m_pScene->sendEvent(m_pItem, &escape);
    EXPECT_FALSE(m_pItem->isEditMode());
    EXPECT_TRUE(m_pItem->isSelected());
}

TEST_F(LinesTest, PolygonAndClosedCurveEditTheirPoints)
{
    auto* polygon = m_pScreen->Place<ZMPolygonGraphicsItem>(208);
    auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Polygon>(polygon);
    s.setFillingColor(Qt::red);
    s.SetIsFilling(true);
    s.setFillGradient(0);
    QImage image = paintedItem(polygon);
    EXPECT_EQ(s.m_Polygon, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)}));
    EXPECT_EQ(at(image, 80, 20), QColor(Qt::red));
    EXPECT_EQ(at(image, 20, 80), QColor(Qt::white));
    polygon->SetEditMode(true);
    paintedItem(polygon);
    m_pScreen->click({100, 0}, Qt::ShiftModifier); // a triangle keeps its three points
    EXPECT_EQ(s.m_Polygon.size(), 3);
    m_pScreen->click({100, 0}, Qt::ControlModifier);
    EXPECT_EQ(s.m_Polygon.size(), 4);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);

    auto* curve = m_pScreen->Place<ZMClosedCurveGraphicsItem>(209);
    paintedItem(curve);
    EXPECT_EQ(m_pScreen->SettingsOf<ZMFlatFiguresSettings_ClosedLine>(curve).m_Polygon,
              QPolygonF({QPointF(0, 0), QPointF(90, 10), QPointF(100, 100)}));
}

// Only a polygon without points gets the first triangle: one of one or two points (a project
// from elsewhere) is drawn and saved as stored. A closed curve of fewer than three gets its
// first points, as it has none to draw through.
TEST_F(LinesTest, APolygonOfOneOrTwoStoredPointsKeepsThem)
{
    const QPolygonF triangle({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
    const QPolygonF rows[] = {QPolygonF(), QPolygonF(QVector<QPointF>{QPointF(50, 50)}),
                              QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(100, 100)})};
    for (const QPolygonF& row : rows) {
        SCOPED_TRACE(row.size());
        auto* polygon = m_pScreen->Place<ZMPolygonGraphicsItem>(208);
        auto& s = m_pScreen->SettingsOf<ZMFlatFiguresSettings_Polygon>(polygon);
        s.setPolygon(row);
        paintedItem(polygon);
        EXPECT_EQ(s.m_Polygon, row.isEmpty() ? triangle : row);
    }
    auto* curve = m_pScreen->Place<ZMClosedCurveGraphicsItem>(209);
    auto& c = m_pScreen->SettingsOf<ZMFlatFiguresSettings_ClosedLine>(curve);
    c.setPolygon(QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(100, 100)}));
    paintedItem(curve);
    EXPECT_EQ(c.m_Polygon.size(), 3);
}

} // namespace
} // namespace zm_test
