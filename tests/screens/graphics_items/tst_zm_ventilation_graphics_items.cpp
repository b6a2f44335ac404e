// The editor's ventilation duct items: made by the real item factory for their elements; the
// face outlines, grilles and shutters of each projection checked point by point on the unit
// rectangle (including negative sides, mirrors, odd sizes and damaged counts and sizes), then
// painted into images: each face alone in its place, the fill order, the grille's pattern, the
// shutter's slats, the YZ element's cut band, transparency and visibility; a dropped variable
// bound to a field in one undo step.

#include "screens/graphics_items/zm_ventilation_graphics_items.h"
#include "core/base/zm_mime_data.h"
#include "tests/screens/base/zm_counting_paint_device.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"
#include "tests/screens/graphics_items/zm_ventilation_items_test_rows.h"

#include <QAction>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <climits>
#include <cmath>
#include <limits>
#include <typeindex>

namespace zm_test {
namespace {

using namespace zm_ventilation_paint;

// Gives ColoursNear a default tolerance of 10, for loops that count pixels. Solid areas elsewhere
// go through EXPECT_COLOUR, and untouched background is compared exactly with kWhite.
bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return ColoursNear(a, b, tolerance);
}

using Points = std::vector<QPointF>;

// The subpaths of a path, each as its points.
std::vector<Points> Subpaths(const QPainterPath& path)
{
    // Starts a new part at each move-to and appends every other element to the part last opened. A
    // QPainterPath with elements begins with a move-to, so parts.back() has a part to write to; an
    // empty path gives an empty list. Curve control points would be listed as if they were
    // corners, so this suits straight-edged outlines only.
    std::vector<Points> parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            parts.emplace_back();
        parts.back().push_back(QPointF(e.x, e.y));
    }
    return parts;
}

// The insert's plate or grille, then each slat, each as its points.
std::vector<Points> InsertParts(const DuctPaths& paths)
{
    // The order matters to callers, which index the result: part 0 is the plate when the insert is
    // one subpath, and part 1 is the first slat. Slats have two points each, while a closed plate
    // has five.
    std::vector<Points> parts = Subpaths(paths.insert);
    for (const QLineF& slat : paths.slats)
        parts.push_back({slat.p1(), slat.p2()});
    return parts;
}

// A closed face: its four corners and the first one again.
Points Closed(Points corners)
{
    // Four corners become five points, as a closed outline repeats its start. The list must not be
    // empty, because front() needs an element.
    corners.push_back(corners.front());
    return corners;
}

// Compares index by index, so the starting corner and the direction round the outline count as
// well as the set of corners. ASSERT_EQ leaves only this function when the sizes differ, which
// keeps the loop inside both lists while the calling test goes on with its next comparison. The
// coordinates are computed doubles, hence the 1e-9.
void ExpectPoints(const Points& actual, const Points& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << what << " point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << what << " point " << i;
    }
}

// Copies the polygon into Points so that faces and insert parts are compared by the same code and
// report failures alike.
void ExpectPoints(const QPolygonF& actual, const Points& expected, const std::string& what)
{
    ExpectPoints(Points(actual.begin(), actual.end()), expected, what);
}

// The names stand in the order of the face indices, which is also the order of each row's six
// outlines: index 3 is the front and index 5 the top. Expected faces are written with four corners
// and closed here, so a row never repeats its first point.
void ExpectFaces(const DuctPaths& paths, const std::array<Points, 6>& faces, const char* what)
{
    static const char* names[6] = {"back", "left", "bottom", "front", "right", "top"};
    for (int face = 0; face < 6; ++face)
        ExpectPoints(Points(paths.faces[face].begin(), paths.faces[face].end()),
                     Closed(faces[face]), std::string(what) + " " + names[face]);
}

class VentilationTest : public EditedScreenTest
{
protected:
    // Takes the look from a freshly constructed settings object, so the expected points in the
    // tables also pin the class's default sizes. Changing a default moves the points and fails the
    // rows that use it.
    template <class S> static DuctLook defaults() { return LookOf(S()); }
    // A faced element with every face hidden and its insert hidden.
    template <class S> static void hideAll(S& s)
    {
        // The braced list needs one common type for setter, so the six functions must share their
        // signature and the class that declares them. A setter overridden in S alone would no
        // longer fit in this list.
        for (auto setter :
             {&S::setBackFaceVisibility, &S::setLeftFaceVisibility, &S::setBottomFaceVisibility,
              &S::setFrontFaceVisibility, &S::setRightFaceVisibility, &S::setTopFaceVisibility})
            (s.*setter)(false);
    }
};

TEST_F(VentilationTest, FactoryMakesEachItemForItsElement)
{
    for (const ItemKindRow& row : VentilationItemRows()) {
        // The unique_ptr owns the item through its QGraphicsItem base. The interface pointer taken
        // below is a second view of the same object and must not be deleted on its own.
        std::unique_ptr<QGraphicsItem> made(
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, QString(), {}, nullptr)
                ->GetGraphicsItem());
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(made.get());
        ASSERT_NE(item, nullptr) << row.id;
        // typeid on the dereferenced interface pointer gives the class of the object actually
        // made, not that of the interface, so a factory that returns a related class for an id is
        // noticed.
        EXPECT_EQ(std::type_index(typeid(*item)), row.type) << row.id;
        EXPECT_EQ(item->getDefaultSize(), row.size) << row.id;
        EXPECT_TRUE(made->acceptDrops()) << row.id;
        // Without a holder the item paints its class's defaults and keeps their opacity.
        QImage image(140, 80, QImage::Format_ARGB32);
        // The image is not filled first and none of its pixels are checked; this step only runs
        // paint without a holder, option or widget. The painter is declared after the image and so
        // ends before the image is destroyed, as QPainter requires.
        QPainter painter(&image);
        made->paint(&painter, nullptr, nullptr);
    }
}

// Every outline on the rectangle (0, 0, 100, 100) with its class's defaults.
TEST_F(VentilationTest, FacesOfEachOutlineWithTheDefaults)
{
    const QRectF unit(0, 0, 100, 100);
    struct Row
    {
        const char* what;
        Shape shape;
        DuctLook look;
        std::array<Points, 6> faces; // back, left, bottom, front, right, top
    };
    // In the X-box row the front runs from (2, 30) to (70, 98) and the back is the same square
    // moved by 28 right and 28 up, from (30, 2) to (98, 70); the other four faces join their
    // corners. The Y-box has the same corners in another order, which still matters because points
    // are compared by index. The row for the second Z transition reuses the shape of the first and
    // differs only in its look.
    const std::vector<Row> rows = {
        {"X-box",
         Shape::Xbox,
         defaults<ZMVentilationSettings_Xbox>(),
         {Points{{98, 70}, {30, 70}, {30, 2}, {98, 2}}, Points{{30, 2}, {30, 70}, {2, 98}, {2, 30}},
          Points{{2, 98}, {30, 70}, {98, 70}, {70, 98}},
          Points{{2, 30}, {70, 30}, {70, 98}, {2, 98}},
          Points{{70, 30}, {98, 2}, {98, 70}, {70, 98}},
          Points{{30, 2}, {98, 2}, {70, 30}, {2, 30}}}},
        {"Y-box",
         Shape::Ybox,
         defaults<ZMVentilationSettings_Ybox>(),
         {Points{{30, 2}, {98, 2}, {98, 70}, {30, 70}}, Points{{2, 30}, {30, 2}, {30, 70}, {2, 98}},
          Points{{30, 70}, {98, 70}, {70, 98}, {2, 98}},
          Points{{2, 98}, {2, 30}, {70, 30}, {70, 98}},
          Points{{70, 30}, {98, 2}, {98, 70}, {70, 98}},
          Points{{30, 2}, {98, 2}, {70, 30}, {2, 30}}}},
        {"Z-box",
         Shape::Zbox,
         defaults<ZMVentilationSettings_Zbox>(),
         {Points{{70, 2}, {98, 2}, {98, 70}, {70, 70}}, Points{{2, 98}, {2, 30}, {70, 2}, {70, 70}},
          Points{{2, 98}, {70, 70}, {98, 70}, {30, 98}},
          Points{{2, 98}, {2, 30}, {30, 30}, {30, 98}},
          Points{{30, 98}, {30, 30}, {98, 2}, {98, 70}},
          Points{{2, 30}, {70, 2}, {98, 2}, {30, 30}}}},
        {"X transition one",
         Shape::XtransitOne,
         defaults<ZMVentilationSettings_XtransitOne>(),
         {Points{{98, 75}, {50, 50}, {50, 2}, {98, 50}},
          Points{{50, 2}, {50, 50}, {2, 98}, {2, 50}},
          Points{{2, 98}, {50, 50}, {98, 75}, {75, 100}},
          Points{{2, 50}, {75, 75}, {75, 98}, {2, 98}},
          Points{{75, 75}, {98, 50}, {98, 75}, {75, 100}},
          Points{{50, 2}, {98, 50}, {75, 75}, {2, 50}}}},
        {"Y transition one",
         Shape::YtransitOne,
         defaults<ZMVentilationSettings_YtransitOne>(),
         {Points{{58, 2}, {82, 2}, {98, 60}, {40, 60}},
          Points{{2, 98}, {40, 60}, {58, 2}, {28, 30}},
          Points{{40, 60}, {98, 60}, {60, 98}, {2, 98}},
          Points{{2, 98}, {28, 30}, {58, 30}, {60, 98}},
          Points{{60, 98}, {98, 60}, {83, 2}, {58, 30}},
          Points{{58, 2}, {82, 2}, {58, 30}, {28, 30}}}},
        {"Z transition one",
         Shape::ZtransitOne,
         defaults<ZMVentilationSettings_ZtransitOne>(),
         {Points{{75, 2}, {98, 2}, {98, 30}, {75, 30}}, Points{{2, 98}, {2, 60}, {75, 2}, {75, 30}},
          Points{{2, 98}, {75, 30}, {98, 30}, {60, 98}},
          Points{{2, 98}, {2, 60}, {60, 60}, {60, 98}},
          Points{{60, 98}, {60, 60}, {98, 2}, {98, 30}},
          Points{{2, 60}, {75, 2}, {98, 2}, {60, 60}}}},
        {"Z transition two",
         Shape::ZtransitOne,
         defaults<ZMVentilationSettings_ZtransitTwo>(),
         {Points{{40, 2}, {98, 2}, {98, 40}, {40, 40}}, Points{{2, 98}, {2, 70}, {40, 2}, {40, 40}},
          Points{{2, 98}, {40, 40}, {98, 40}, {25, 98}},
          Points{{2, 98}, {2, 70}, {25, 70}, {25, 98}},
          Points{{25, 98}, {25, 70}, {98, 2}, {98, 40}},
          Points{{2, 70}, {40, 2}, {98, 2}, {25, 70}}}},
        {"Y transition two",
         Shape::YtransitTwo,
         defaults<ZMVentilationSettings_YtransitTwo>(),
         {Points{{40, 2}, {98, 2}, {82, 70}, {58, 70}},
          Points{{2, 40}, {40, 2}, {58, 70}, {30, 98}},
          Points{{58, 70}, {82, 70}, {55, 98}, {30, 98}},
          Points{{0, 40}, {60, 40}, {55, 98}, {30, 98}},
          Points{{60, 40}, {98, 2}, {82, 70}, {55, 98}},
          Points{{2, 40}, {40, 2}, {98, 2}, {60, 40}}}},
    };
    for (const Row& row : rows)
        ExpectFaces(BuildPaths(row.shape, unit, row.look), row.faces, row.what);

    // The second X transition has the first one's outline: with equal sizes it draws the same.
    DuctLook one = defaults<ZMVentilationSettings_XtransitOne>();
    DuctLook two = defaults<ZMVentilationSettings_XtransitTwo>();
    EXPECT_EQ(two.width, 50);
    EXPECT_EQ(two.backWidth, 25);
    // Only the four sizes are copied. Any other field in which the two looks differ stays
    // different, so the equality below also shows that such a field does not move a face.
    two.width = one.width, two.height = one.height;
    two.backWidth = one.backWidth, two.backHeight = one.backHeight;
    EXPECT_EQ(BuildPaths(Shape::XtransitOne, unit, two).faces,
              BuildPaths(Shape::XtransitOne, unit, one).faces);
}

TEST_F(VentilationTest, GrillesAndShuttersOfEachProjection)
{
    const QRectF unit(0, 0, 100, 100);
    struct Row
    {
        const char* what;
        Shape shape;
        DuctLook look;
        std::vector<Points> insert; // the plate or grille, then each slat
    };
    // The plate of the X row spans x 35 to 65, and its slats rise by 30 across it. They are 14
    // apart and counted from the rectangle's edge at 100, not from the plate's corner at 98: 100 -
    // 14 = 86, then 72, 58 and 44. The Y and Z rows count the same steps along x from 0: 14, 28,
    // 42, 56. Five strips need four slats.
    const std::vector<Row> rows = {
        {"X-grid",
         Shape::Xbox,
         defaults<ZMVentilationSettings_Xgrid>(),
         {Closed({{35, 30}, {65, 2}, {65, 70}, {35, 98}})}},
        {"Y-grid",
         Shape::Ybox,
         defaults<ZMVentilationSettings_Ygrid>(),
         {Closed({{2, 65}, {30, 35}, {98, 35}, {70, 65}})}},
        {"Z-grid",
         Shape::Zbox,
         defaults<ZMVentilationSettings_Zgrid>(),
         {Closed({{2, 85}, {30, 15}, {98, 15}, {70, 85}})}},
        {"X-shutter",
         Shape::Xbox,
         defaults<ZMVentilationSettings_Xshutter>(),
         {Closed({{35, 30}, {65, 2}, {65, 70}, {35, 98}}),
          {{35, 86}, {65, 56}},
          {{35, 72}, {65, 42}},
          {{35, 58}, {65, 28}},
          {{35, 44}, {65, 14}}}},
        {"Y-shutter",
         Shape::Ybox,
         defaults<ZMVentilationSettings_Yshutter>(),
         {Closed({{2, 65}, {30, 35}, {98, 35}, {70, 65}}),
          {{14, 65}, {44, 35}},
          {{28, 65}, {58, 35}},
          {{42, 65}, {72, 35}},
          {{56, 65}, {86, 35}}}},
        {"Z-shutter",
         Shape::Zbox,
         defaults<ZMVentilationSettings_Zshutter>(),
         {Closed({{2, 85}, {30, 15}, {98, 15}, {70, 85}}),
          {{14, 85}, {44, 15}},
          {{28, 85}, {58, 15}},
          {{42, 85}, {72, 15}},
          {{56, 85}, {86, 15}}}},
    };
    for (const Row& row : rows) {
        const std::vector<Points> parts = InsertParts(BuildPaths(row.shape, unit, row.look));
        // Here the assertion stands in the test body, so a wrong number of parts ends the whole
        // test. Without it the loop below could read past the end of row.insert.
        ASSERT_EQ(parts.size(), row.insert.size()) << row.what;
        for (size_t i = 0; i < parts.size(); ++i)
            ExpectPoints(parts[i], row.insert[i],
                         std::string(row.what) + " part " + std::to_string(i));
    }
    // A box has no insert.
    EXPECT_TRUE(
        BuildPaths(Shape::Xbox, unit, defaults<ZMVentilationSettings_Xbox>()).insert.isEmpty());
}

TEST_F(VentilationTest, SignsMirrorsAndOddSizesMoveThePoints)
{
    const DuctLook xbox = defaults<ZMVentilationSettings_Xbox>();
    // A negative width measures the X-box from the right: X0 98, X1 70, X2 30, X3 2.
    ExpectPoints(BuildPaths(Shape::Xbox, QRectF(100, 0, -100, 100), xbox).faces[Front],
                 Closed({{98, 30}, {30, 30}, {30, 98}, {98, 98}}), "negative width");
    // The left-right mirror gives the same front face.
    DuctPaths mirrored = BuildPaths(Shape::Xbox, QRectF(0, 0, 100, 100), xbox);
    // Mirror changes the paths in place. Of its two flags the first turns left and right: x
    // becomes 100 - x, so the corner (2, 30) lands on (98, 30) and (70, 30) on (30, 30), while y
    // stays as it was.
    Mirror(mirrored, {QRectF(0, 0, 100, 100), true, false});
    ExpectPoints(mirrored.faces[Front], Closed({{98, 30}, {30, 30}, {30, 98}, {98, 98}}),
                 "mirrored");
    // A negative height with a positive width turns the Z-box's thickness offsets, not its
    // reach: the top face runs past the rectangle's right edge.
    ExpectPoints(
        BuildPaths(Shape::Zbox, QRectF(0, 0, 100, -100), defaults<ZMVentilationSettings_Zbox>())
            .faces[Top],
        Closed({{-2, -30}, {70, -2}, {102, -2}, {30, -30}}), "negative height");

    // An odd element width halves toward zero for the grille and keeps its full value for the
    // back edge.
    DuctLook grid = defaults<ZMVentilationSettings_Xgrid>();
    // 31 / 2 is 15 in whole numbers, so the grille keeps its sides at 50 - 15 = 35 and 50 + 15 =
    // 65. The full 31 goes into the back edge, whose ends move up by one from the default row: 2
    // becomes 1 and 70 becomes 69.
    grid.width = 31;
    ExpectPoints(Subpaths(BuildPaths(Shape::Xbox, QRectF(0, 0, 100, 100), grid).insert)[0],
                 Closed({{35, 30}, {65, 1}, {65, 69}, {35, 98}}), "odd grille");

    // Both mirrors on the Y-shutter: plate and slats turn with the faces.
    DuctPaths shutter =
        BuildPaths(Shape::Ybox, QRectF(0, 0, 100, 100), defaults<ZMVentilationSettings_Yshutter>());
    // With both flags set each point turns half round about (50, 50): the plate's (2, 65) goes to
    // (98, 35), and the first slat from (14, 65) to (44, 35) becomes (86, 35) to (56, 65). The
    // order of the points is kept.
    Mirror(shutter, {QRectF(0, 0, 100, 100), true, true});
    const std::vector<Points> parts = InsertParts(shutter);
    ExpectPoints(parts[0], Closed({{98, 35}, {70, 65}, {2, 65}, {30, 35}}), "turned plate");
    ExpectPoints(parts[1], {{86, 35}, {56, 65}}, "turned slat");
}

TEST_F(VentilationTest, SlatCountsAndDamagedSizesStayBounded)
{
    const QRectF unit(0, 0, 100, 100);
    DuctLook look = defaults<ZMVentilationSettings_Xshutter>();
    struct Row
    {
        double count;
        size_t slats;
    };
    // The number of slats is the count rounded up, less one, held between 0 and kMaxSlats: 2.5
    // rounds up to 3 and gives 2. NaN gives none, while infinity and huge counts stop at the
    // limit, so a damaged count cannot make the loop over the slats run without end.
    const std::vector<Row> rows = {
        {1, 0},
        {2, 1},
        {2.5, 2},
        {0, 0},
        {-3, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), size_t(kMaxSlats)},
        {1e12, size_t(kMaxSlats)},
    };
    for (const Row& row : rows) {
        look.shutterCount = row.count;
        // The 1 is the plate, which is there for every count in the table, including zero,
        // negative counts and NaN.
        EXPECT_EQ(InsertParts(BuildPaths(Shape::Xbox, unit, look)).size(), 1 + row.slats)
            << row.count;
    }
    // A count of 2.5 spaces its two slats by the height over 2.5.
    look.shutterCount = 2.5;
    // 70 / 2.5 = 28, so the slats start at 100 - 28 = 72 and 100 - 56 = 44. The spacing uses the
    // fractional count itself; only the number of slats is rounded.
    const std::vector<Points> parts = InsertParts(BuildPaths(Shape::Xbox, unit, look));
    ExpectPoints(parts[1], {{35, 72}, {65, 42}}, "first slat");
    ExpectPoints(parts[2], {{35, 44}, {65, 14}}, "second slat");

    // Sizes at the int limits from a damaged file: the sums are exact, nothing overflows.
    look.width = INT_MAX;
    look.height = INT_MAX;
    look.backWidth = INT_MIN;
    look.backHeight = INT_MIN;
    // Each shape adds the sizes up in its own way, so all of them run with the extreme values.
    // Finite coordinates are all that is asked here; one exact sum is checked after the loop.
    for (Shape shape : {Shape::Xbox, Shape::Ybox, Shape::Zbox, Shape::XtransitOne,
                        Shape::YtransitOne, Shape::ZtransitOne, Shape::YtransitTwo}) {
        const DuctPaths paths = BuildPaths(shape, unit, look);
        for (const QPolygonF& face : paths.faces)
            for (const QPointF& p : face)
                EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    }
    // The corner's y is 100 less the width and the height, plus 2. Sizes that add up to 100 give
    // 2, as in the X-box row above; here the result is -4294967192, which does not fit a 32-bit
    // int but is held exactly by a double.
    EXPECT_DOUBLE_EQ(BuildPaths(Shape::Xbox, unit, look).faces[Top][0].y(),
                     100.0 - 2.0 * double(INT_MAX) + 2.0);
}

// A shutter fills its faces and its plate and strokes its slats as lines, whatever its count and
// size: the slats inside the filled plate held a Z-shutter of 1000 x 1000 for 14 s a paint.
TEST_F(VentilationTest, AShuttersSlatsAreStrokedAsLinesOutsideTheFilledPaths)
{
    for (const int kind : {1702, 1705, 1708}) {
        for (const double count : {32.0, 1024.0, 1e9}) {
            SCOPED_TRACE(testing::Message() << kind << " with " << count << " slats");
            IZMScreenBaseGraphicsItemInterface* item =
                m_pScreen->Place(kind, QRectF(0, 0, 1000, 1000));
            using Shutter = zm_ventilation_parts::Shutter;
            // The three settings classes are different types, and a conditional expression needs
            // one type for its branches, so each is cast to their common Shutter base. The id
            // picks the class, and the pairs must match the element placed above.
            Shutter& shutter =
                kind == 1702 ? static_cast<Shutter&>(
                                   m_pScreen->SettingsOf<ZMVentilationSettings_Xshutter>(item))
                : kind == 1705 ? static_cast<Shutter&>(
                                     m_pScreen->SettingsOf<ZMVentilationSettings_Yshutter>(item))
                               : static_cast<Shutter&>(
                                     m_pScreen->SettingsOf<ZMVentilationSettings_Zshutter>(item));
            shutter.SetShutterCount(count);
            zm_test::CountingPaintDevice device;
            {
                // The inner block ends the painter before the device's counts are read.
                QPainter painter(&device);
                item->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
            }
            // An upper bound, since a hidden face adds no subpath. Slats put back into the filled
            // path would raise this number with the count.
            EXPECT_LE(device.counts.filledSubpaths, 7); // six faces and the plate
            // A count of 32 gives 31 lines. Once the count is large enough the limit takes over,
            // so 1e9 costs no more than kMaxSlats lines.
            EXPECT_EQ(device.counts.lines, std::min(std::ceil(count) - 1, double(kMaxSlats)));
        }
    }
}

TEST_F(VentilationTest, GrilleStyleFollowsTheFillingStyleTable)
{
    // In the rows from 0 to 13 the code is the value of Qt::BrushStyle less one: 0 is SolidPattern
    // (1) and 12 is FDiagPattern (13). Codes outside that range, such as 14, 100 and -1, fall back
    // to the diagonal cross, which is also what 13 selects.
    const std::vector<std::pair<int, Qt::BrushStyle>> rows = {
        {0, Qt::SolidPattern},       {1, Qt::Dense1Pattern},     {7, Qt::Dense7Pattern},
        {8, Qt::HorPattern},         {9, Qt::VerPattern},        {10, Qt::CrossPattern},
        {12, Qt::FDiagPattern},      {13, Qt::DiagCrossPattern}, {14, Qt::DiagCrossPattern},
        {100, Qt::DiagCrossPattern}, {-1, Qt::DiagCrossPattern},
    };
    for (const auto& [code, style] : rows)
        EXPECT_EQ(GrilleStyle(code), style) << code;
}

// Each face of an outline alone, red, fills the middle of its outline and nothing of the
// rectangle's far corner; with every face hidden the same pixel stays white.
template <class S> void ExpectFacesAlone(EditedScreen& screen, int id, Shape shape)
{
    auto* item = screen.Place(id, QRectF(0, 0, 100, 100));
    S& s = screen.SettingsOf<S>(item);
    // The check must be made at compile time, because a class without a grid has no such setter
    // and a plain if would not compile for it. The grille is hidden since it could cover the
    // middle of a face drawn before it.
    if constexpr (std::is_base_of_v<zm_ventilation_parts::Grid, S>)
        s.setGridVisibility(false);
    if constexpr (std::is_base_of_v<zm_ventilation_parts::Shutter, S>)
        s.setShutterVisibility(false);
    using Setter = void (zm_ventilation_parts::Faces::*)(bool);
    using Colour = void (zm_ventilation_parts::Faces::*)(QColor);
    // Typed on the Faces base, so one pair of tables serves every settings class. Both tables
    // follow the index order of DuctPaths::faces; a swapped entry would show one face and probe
    // the middle of another.
    const Setter show[6] = {&S::setBackFaceVisibility,   &S::setLeftFaceVisibility,
                            &S::setBottomFaceVisibility, &S::setFrontFaceVisibility,
                            &S::setRightFaceVisibility,  &S::setTopFaceVisibility};
    const Colour colour[6] = {&S::SetBackColor,  &S::SetLeftColor,  &S::SetBottomColor,
                              &S::SetFrontColor, &S::SetRightColor, &S::SetTopColor};
    const QRectF bounds = item->GetGraphicsItem()->boundingRect();
    // The expected outline is built from the item's own bounding rectangle and current settings,
    // so the probe point follows the defaults of each class instead of being written out for each.
    const DuctPaths paths = BuildPaths(shape, bounds, LookOf(s));
    for (int face = 0; face < 6; ++face) {
        // The other faces are hidden and also coloured blue, so one that is drawn by mistake over
        // the probe point shows as blue rather than passing for the red face.
        for (int other = 0; other < 6; ++other) {
            (s.*show[other])(other == face);
            (s.*colour[other])(other == face ? kRed : kBlue);
        }
        // The mean of the four corners; the fifth point repeats the first and is left out, as it
        // would pull the mean towards that corner. For the X-box's back face on a 100 x 100
        // rectangle this is (64, 36).
        QPointF middle;
        for (int i = 0; i < 4; ++i)
            middle += paths.faces[face][i] / 4;
        const QImage image = paintedItem(item);
        EXPECT_COLOUR(at(image, middle.x(), middle.y()), kRed);
        const Setter hide = show[face];
        (s.*hide)(false);
        EXPECT_EQ(at(paintedItem(item), middle.x(), middle.y()), kWhite) << id << " " << face;
    }
}

TEST_F(VentilationTest, EachFaceAloneFillsItsOutline)
{
    EditedScreen& screen = *m_pScreen;
    // The ids stand beside the settings class and the shape they belong to. The Y-box outline is
    // reached through a grid element and the Z-box outline through a shutter, so both branches
    // that hide an insert are used too.
    ExpectFacesAlone<ZMVentilationSettings_Xbox>(screen, 1700, Shape::Xbox);
    ExpectFacesAlone<ZMVentilationSettings_Ygrid>(screen, 1704, Shape::Ybox);
    ExpectFacesAlone<ZMVentilationSettings_Zshutter>(screen, 1708, Shape::Zbox);
    ExpectFacesAlone<ZMVentilationSettings_XtransitOne>(screen, 1709, Shape::XtransitOne);
    ExpectFacesAlone<ZMVentilationSettings_YtransitOne>(screen, 1710, Shape::YtransitOne);
    ExpectFacesAlone<ZMVentilationSettings_ZtransitOne>(screen, 1711, Shape::ZtransitOne);
    ExpectFacesAlone<ZMVentilationSettings_XtransitTwo>(screen, 1712, Shape::XtransitOne);
    ExpectFacesAlone<ZMVentilationSettings_YtransitTwo>(screen, 1713, Shape::YtransitTwo);
    ExpectFacesAlone<ZMVentilationSettings_ZtransitTwo>(screen, 1714, Shape::ZtransitOne);
}

TEST_F(VentilationTest, GrilleLiesBetweenBottomAndFrontInItsPattern)
{
    auto* item = m_pScreen->Place<ZMxGridGraphicsItem>(1701);
    auto& s = settings<ZMVentilationSettings_Xgrid>(item);
    s.SetBackColor(kRed);
    s.SetGridColor(kGreen);
    s.setFillingStyle(0);
    // Solid: the grille covers the back face across the middle of the width.
    EXPECT_COLOUR(at(paintedItem(item), 50, 60), kGreen);
    // x = 85 lies to the right of the grille, which ends at 65, but still inside the back face,
    // which reaches 98. The grille therefore must not spread over the whole box.
    EXPECT_COLOUR(at(paintedItem(item), 85, 50), kRed);
    // The front face is drawn after the grille and covers it.
    s.setFrontFaceVisibility(true);
    s.SetFrontColor(kBlue);
    EXPECT_COLOUR(at(paintedItem(item), 50, 60), kBlue);
    s.setFrontFaceVisibility(false);
    // The default diagonal cross lets the back face show through its gaps.
    s.setFillingStyle(13);
    QImage image = paintedItem(item);
    // The 10 x 10 block lies wholly inside the grille. Pixels where a line blends into the red
    // count for neither colour, so the test asks for more than five of each instead of a total of
    // 100.
    int green = 0, red = 0;
    for (int y = 50; y < 60; ++y)
        for (int x = 45; x < 55; ++x) {
            green += near(at(image, x, y), kGreen) ? 1 : 0;
            red += near(at(image, x, y), kRed) ? 1 : 0;
        }
    EXPECT_GT(green, 5);
    EXPECT_GT(red, 5);
    // A hidden grille leaves the box as it is.
    s.setGridVisibility(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 60), kRed);
}

TEST_F(VentilationTest, ShutterPlateCarriesItsSlats)
{
    auto* item = m_pScreen->Place<ZMxShutterGraphicsItem>(1702);
    // The first slat runs from (35, 86) to (65, 56), so halfway across, at x = 50, it is at y =
    // 71; each further one lies 14 higher. y = 64 is midway between two slats and shows the bare
    // plate.
    auto& s = settings<ZMVentilationSettings_Xshutter>(item);
    s.SetBackColor(kRed);
    s.SetShutterColor(kGreen);
    // Five strips: at x = 50 the slats cross at y 71, 57, 43 (the fourth lies under the top).
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 64), kGreen);
    EXPECT_COLOUR(at(image, 50, 71), kBlack);
    EXPECT_COLOUR(at(image, 50, 57), kBlack);
    s.SetShutterCount(1);
    // One strip needs no slat, so the pixel that was black under a count of five now shows the
    // plate's colour.
    EXPECT_COLOUR(at(paintedItem(item), 50, 71), kGreen);
    s.setShutterVisibility(false);
    EXPECT_COLOUR(at(paintedItem(item), 50, 64), kRed);
}

TEST_F(VentilationTest, MirrorsTransparencyAndVisibility)
{
    auto* item = m_pScreen->Place<ZMxBoxGraphicsItem>(1700);
    auto& s = settings<ZMVentilationSettings_Xbox>(item);
    hideAll(s);
    s.setBackFaceVisibility(true);
    s.SetBackColor(kRed);
    EXPECT_COLOUR(at(paintedItem(item), 80, 40), kRed);
    EXPECT_EQ(at(paintedItem(item), 20, 40), kWhite);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 1.0);
    // The vertical flip turns left and right: the back face, from x 30 to 98, moves to 2 to 70, so
    // x = 20 is covered and x = 80 is not. The horizontal flip below turns top and bottom, which
    // brings y = 80 into the face and leaves y = 20 out.
    item->setFlipVertically(true);
    EXPECT_COLOUR(at(paintedItem(item), 20, 40), kRed);
    EXPECT_EQ(at(paintedItem(item), 80, 40), kWhite);
    item->setFlipVertically(false);
    item->setFlipHorizontally(true);
    EXPECT_COLOUR(at(paintedItem(item), 80, 80), kRed);
    EXPECT_EQ(at(paintedItem(item), 80, 20), kWhite);
    item->setFlipHorizontally(false);

    s.setTransparency(40);
    // A transparency of 40 means an opacity of 0.6. Over white, green and blue come to 0.6 * 0 +
    // 0.4 * 255 = 102, while red stays at 255.
    EXPECT_COLOUR(at(paintedItem(item), 80, 40), QColor(255, 102, 102));
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.6);
    s.setTransparency(100);
    EXPECT_EQ(at(paintedItem(item), 80, 40), kWhite);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
    s.setTransparency(0);
    // Transparency is back at 0 by now, so the opacity of 0 read below can only come from the
    // visibility flag.
    s.setVisibility(false);
    EXPECT_EQ(at(paintedItem(item), 80, 40), kWhite);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
}

TEST_F(VentilationTest, SlantedElementFillsItsBandAndOutlinesItsCutSides)
{
    const std::vector<Points> faces = {
        Closed({{2, 58}, {60, 58}, {118, 2}, {60, 2}}),
        Closed({{2, 118}, {-60, 118}, {58, 2}, {120, 2}}),
    };
    // The band slants by the rectangle's height: the inner corners lie at x = width - height and x
    // = height. For 120 x 60 both are 60; for 60 x 120 they are -60 and 120, outside the
    // rectangle. The outline is therefore not clipped here; the painted checks below cover the
    // cut.
    const QPolygonF wide = SlantedFace(QRectF(0, 0, 120, 60), 2);
    const QPolygonF tall = SlantedFace(QRectF(0, 0, 60, 120), 2);
    ExpectPoints(Points(wide.begin(), wide.end()), faces[0], "wide");
    ExpectPoints(Points(tall.begin(), tall.end()), faces[1], "tall");

    auto* item = m_pScreen->Place<ZMyzElemGraphicsItem>(1715, QRectF(0, 0, 120, 60));
    auto& s = settings<ZMVentilationSettings_XYZelem>(item);
    s.SetFillingColor(kRed);
    EXPECT_COLOUR(at(paintedItem(item), 60, 30), kRed);
    // At y = 6 the band begins near x = 56, so x = 15 is outside it. After the flip the same pixel
    // shows what was at x = 105, which is inside.
    EXPECT_EQ(at(paintedItem(item), 15, 6), kWhite);
    item->setFlipVertically(true);
    EXPECT_COLOUR(at(paintedItem(item), 15, 6), kRed);
    item->setFlipVertically(false);

    // A tall element is cut by the rectangle's sides; the side lines outline the cuts where
    // they cross the face and leave no mark elsewhere.
    auto* band = m_pScreen->Place<ZMyzElemGraphicsItem>(1715, QRectF(0, 0, 60, 120));
    settings<ZMVentilationSettings_XYZelem>(band).SetFillingColor(kRed);
    const QImage image = paintedItem(band);
    EXPECT_COLOUR(at(image, 15, 90), kRed);
    // At y = 90 the uncut band would run from about x = -31 to 30, so the rectangle's left side
    // crosses it: the line darkens x = 0, and x = -5 stays white because it is cut off. At y = 30
    // the band starts near x = 29, so the side line must not appear there.
    EXPECT_LT(at(image, 0, 90).red(), 128);
    EXPECT_EQ(at(image, 0, 30), kWhite);
    EXPECT_EQ(at(image, -5, 90), kWhite);
}

TEST_F(VentilationTest, DroppedVariableBindsAFieldInOneUndoStep)
{
    auto* grid = m_pScreen->Place<ZMzGridGraphicsItem>(1707);
    auto* slanted = m_pScreen->Place<ZMyzElemGraphicsItem>(1715, QRectF(0, 0, 120, 60));
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Air"));
    grid->autoCreateLink(variable, dtCOLOR, QStringLiteral("General properties | Grid color"),
                         false, true);
    EXPECT_EQ(settings<ZMVentilationSettings_Zgrid>(grid).m_GridColor.GetLinkRecords().size(), 1);
    // Placing the two items and adding the variable leave no steps on the undo stack, so the count
    // is exactly the number of links made.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    slanted->autoCreateLink(variable, dtCOLOR, QStringLiteral("General properties | Color"), false,
                            true);
    auto& yz = settings<ZMVentilationSettings_XYZelem>(slanted);
    EXPECT_EQ(yz.m_FillingColor.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);
    // One undo takes back only the latest link. The grid's link, made one step earlier, has to
    // survive it.
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(yz.m_FillingColor.GetLinkRecords().isEmpty());
    EXPECT_EQ(settings<ZMVentilationSettings_Zgrid>(grid).m_GridColor.GetLinkRecords().size(), 1);
}

// A real drag of a screen variable onto an item and its drop: the menu lists the item's
// linkable fields in their registry order; choosing one binds it as one undo step.
TEST_F(VentilationTest, DropMenuListsTheFieldsAndBindsTheChosenOne)
{
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Angle"));
    ZMMimeData record;
    record.Element = variable;
    record.Id = variable->GetID();
    record.ParentId = variable->GetParentID();
    record.Direction = 3;
    record.Dimension = dtREAL;
    record.SetName(variable->GetName());
    QMimeData data;
    data.setData(QLatin1String(zm_mime::kScreenVariable), record.ToBytes());
    // Sends the enter event and then the drop straight to the item, so no position or hit test is
    // involved. The accepted flag is set beforehand, which means the check on entering fails if
    // the item refuses the variable.
    const auto dropOn = [&](auto* item) {
        for (QEvent::Type type : {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDrop}) {
            QGraphicsSceneDragDropEvent event(type);
            event.setMimeData(&data);
            event.setAccepted(true);
            m_pScreen->m_pScene->sendEvent(item, &event);
            if (type == QEvent::GraphicsSceneDragEnter) {
                EXPECT_TRUE(event.isAccepted());
            }
        }
        QMenu* menu = item->dropMenu();
        // The fields are expected in the submenu of a single top entry. A missing menu or another
        // layout leaves the list empty, and the comparison of the texts then fails instead of a
        // null pointer being followed. The actions still belong to the menu.
        QList<QAction*> fields;
        if (menu && menu->actions().size() == 1 && menu->actions()[0]->menu())
            fields = menu->actions()[0]->menu()->actions();
        return fields;
    };
    // The fields shared by both items, in menu order. Only the general properties in front of them
    // differ: the slanted element offers a fill and a border colour, the transition just a border
    // colour.
    const QStringList tail = {
        QStringLiteral("Rotation | Rotation Start"), QStringLiteral("Rotation | Rotation Angle"),
        QStringLiteral("Transparency"), QStringLiteral("Visibility"), QStringLiteral("Tooltip")};
    const auto texts = [](const QList<QAction*>& actions) {
        QStringList names;
        for (QAction* action : actions)
            names << action->text();
        return names;
    };

    auto* slanted = m_pScreen->Place<ZMyzElemGraphicsItem>(1715, QRectF(0, 0, 120, 60));
    EXPECT_EQ(texts(dropOn(slanted)),
              QStringList({QStringLiteral("General properties | Color"),
                           QStringLiteral("General properties | Border color")}) +
                  tail);
    slanted->dropMenu()->close();

    auto* transition = m_pScreen->Place<ZMxTransitOneGraphicsItem>(1709);
    auto& s = settings<ZMVentilationSettings_XtransitOne>(transition);
    s.SetRotationAngle(0); // the converter's default result is the field's current value
    const QList<QAction*> fields = dropOn(transition);
    EXPECT_EQ(texts(fields),
              QStringList({QStringLiteral("General properties | Border color")}) + tail);
    // Looks the action up by its text, so this step does not depend on its place in the menu. If
    // no text matched, nothing would be triggered and the assertion on the link records would stop
    // the test before first() is called on an empty list.
    for (QAction* action : fields)
        if (action->text() == QLatin1String("Rotation | Rotation Angle"))
            action->trigger();
    transition->dropMenu()->close();
    ASSERT_EQ(s.m_RotationAngle.GetLinkRecords().size(), 1);
    const LinkRecord link = s.m_RotationAngle.GetLinkRecords().first();
    EXPECT_EQ(link.params, QStringLiteral("11;10;0;0;0;0=0"));
    EXPECT_EQ(link.direction, tdIN);
    EXPECT_EQ(link.subname, QStringLiteral("Rotation | Rotation Angle"));
    // Opening the menu, placing the items and setting the angle directly add nothing to the stack;
    // choosing the field is the one step, and undoing it removes the link again.
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(s.m_RotationAngle.GetLinkRecords().isEmpty());
}

} // namespace
} // namespace zm_test
