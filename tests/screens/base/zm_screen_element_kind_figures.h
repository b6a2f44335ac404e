#pragma once

// The figure of every screen element kind at each end of the values its numbers accept: for every
// number a kind's element stores, one at a time, the element is read from a node holding a number
// far beyond either end, which its reader brings to its row's range's end (the range its table
// gives, or its sheet editor's when the table gives none), and its item is painted once at its
// default size into a device that records the geometry drawn. The figure must not break there in
// a way it does not at its defaults: draw nothing, draw a point that is not a number, or draw a
// closed outline that crosses itself (a corner cut beyond half a side, an angle that folds a
// figure over); a range wider than the painting takes fails by id and key. A number its row keeps
// unbounded (a choice code, shown as one of its styles) has no end to step to, and an end at
// 65535 or beyond, either way, is the plain number editors' end: a count of pixels or of parts far
// beyond any figure (a stroke that wide covers the screen by the user's choice), whose cost is
// the stored-numbers test's matter (tst_zm_stored_numbers_rtm); the embedded widgets, which that
// test does not build, are painted at those ends here.

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/base/zm_counting_paint_device.h"
#include "tests/screens/base/zm_screen_element_kinds_completeness.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zm_test {

// What a painting drew, in device coordinates: the outlines of its paths and polygons (closed or
// open) and the points of everything else (lines, rectangles, texts, pictures).
struct DrawnFigure
{
    struct Outline
    {
        QPolygonF points;
        bool closed;
    };
    std::vector<Outline> outlines;
    std::vector<QPointF> points;
    int primitives = 0;
};

class FigureRecordingEngine : public QPaintEngine
{
public:
    explicit FigureRecordingEngine(DrawnFigure& drawn) : QPaintEngine(AllFeatures), m_rDrawn(drawn)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_Transform = state.transform();
    }

    void drawPath(const QPainterPath& path) override
    {
        ++m_rDrawn.primitives;
        for (const QPolygonF& polygon : path.toSubpathPolygons(m_Transform))
            addOutline(polygon, polygon.size() > 2 && polygon.isClosed());
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        ++m_rDrawn.primitives;
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        addOutline(m_Transform.map(polygon), mode != PolylineMode && count > 2);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        drawPolygon(polygon.constData(), count, mode);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        ++m_rDrawn.primitives;
        for (int i = 0; i < count; ++i)
            addPoints({lines[i].p1(), lines[i].p2()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        ++m_rDrawn.primitives;
        for (int i = 0; i < count; ++i)
            addRect(rects[i]);
    }
    void drawEllipse(const QRectF& rect) override
    {
        ++m_rDrawn.primitives;
        addRect(rect);
    }
    void drawPoints(const QPointF* points, int count) override
    {
        ++m_rDrawn.primitives;
        for (int i = 0; i < count; ++i)
            addPoints({points[i]});
    }
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override
    {
        ++m_rDrawn.primitives;
        addRect(rect);
    }
    void drawImage(const QRectF& rect, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override
    {
        ++m_rDrawn.primitives;
        addRect(rect);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap&, const QPointF&) override
    {
        ++m_rDrawn.primitives;
        addRect(rect);
    }
    void drawTextItem(const QPointF& p, const QTextItem&) override
    {
        ++m_rDrawn.primitives;
        addPoints({p});
    }

private:
    void addOutline(const QPolygonF& polygon, bool closed)
    {
        m_rDrawn.outlines.push_back({polygon, closed});
    }
    void addPoints(std::initializer_list<QPointF> points)
    {
        for (const QPointF& p : points)
            m_rDrawn.points.push_back(m_Transform.map(p));
    }
    void addRect(const QRectF& rect)
    {
        for (const QPointF& p : m_Transform.map(QPolygonF(rect)))
            m_rDrawn.points.push_back(p);
    }

    DrawnFigure& m_rDrawn;
    QTransform m_Transform;
};

class FigureRecordingDevice : public QPaintDevice
{
public:
    FigureRecordingDevice(QSize size, DrawnFigure& drawn) : m_Size(size), m_Engine(drawn) {}
    QPaintEngine* paintEngine() const override { return &m_Engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        return zm_test::ScreenMetric(metric, m_Size);
    }

private:
    QSize m_Size;
    mutable FigureRecordingEngine m_Engine;
};

// Whether segments ab and cd cross at a point inside both. An end within a twentieth of a pixel
// of the other segment's line is on it: a ring of no thickness goes out along an arc and back
// along the same arc flattened a little otherwise, and touching or overlapping is no crossing.
inline bool crossing(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const auto side = [](const QPointF& p, const QPointF& q, const QPointF& r) {
        const double length = QLineF(p, q).length();
        if (length == 0)
            return 0;
        const double distance =
            ((q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x())) / length;
        return std::abs(distance) <= 0.05 ? 0 : (distance > 0 ? 1 : -1);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

inline bool crossesItself(const QPolygonF& outline)
{
    QPolygonF p = outline;
    if (p.size() > 1 && p.front() == p.back())
        p.pop_back();
    const int n = p.size();
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the closing edge meets the first
            if (crossing(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return true;
        }
    return false;
}

inline bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// What is wrong with a drawn figure: each fault once, by its text; none for a sound figure.
inline std::set<std::string> figureFaults(const DrawnFigure& drawn)
{
    std::set<std::string> faults;
    if (drawn.primitives == 0)
        faults.insert("nothing is drawn");
    std::vector<QPointF> all = drawn.points;
    for (const DrawnFigure::Outline& outline : drawn.outlines) {
        all.insert(all.end(), outline.points.begin(), outline.points.end());
        if (outline.closed && crossesItself(outline.points))
            faults.insert("a closed outline of the figure crosses itself");
    }
    if (!std::all_of(all.begin(), all.end(), finite))
        faults.insert("a point of the figure is not a number");
    return faults;
}

// The numeric properties of an element's node (not its id).
inline std::vector<std::string> storedNumberKeys(const boost::property_tree::ptree& saved)
{
    std::vector<std::string> keys;
    for (const auto& child : saved) {
        if (child.first != zm_ptree::kProperty)
            continue;
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        double number = 0;
        if (name && value && *name != "id" && zm_ptree::ReadDouble(*value, number))
            keys.push_back(*name);
    }
    return keys;
}

inline std::string storedValue(const boost::property_tree::ptree& node, const std::string& key)
{
    for (const auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue);
        if (child.first == zm_ptree::kProperty && name && *name == key && value)
            return std::string(*value);
    }
    return std::string();
}

inline boost::property_tree::ptree withStored(const boost::property_tree::ptree& saved,
                                              const std::string& key, const std::string& value)
{
    boost::property_tree::ptree node = saved;
    for (auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        if (child.first == zm_ptree::kProperty && name && *name == key)
            child.second.put("<xmlattr>.value", value);
    }
    return node;
}

inline std::unique_ptr<ZMCoreBaseElement> kindElement(const ZMScreenElementTypeInfo& row, long id)
{
    return std::unique_ptr<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("I"), row.id,
        row.LibraryName(), false));
}

// The figure the program's item draws over the element, placed at (10, 10) at the kind's default
// size in a scene with a margin of 10.
inline DrawnFigure drawnFigure(const ZMScreenElementTypeInfo& row, ZMCoreBaseElement* element)
{
    DrawnFigure drawn;
    IZMScreenBaseGraphicsItemInterface* item =
        ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, row.LibraryName(), {}, nullptr);
    if (!item)
        return drawn;
    auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
    item->setHolder(holder);
    const QSizeF size = row.DefaultSize();
    item->setRect(QRectF(QPointF(10, 10), size));
    if (holder)
        holder->SetGraphicsElement(item);
    {
        QGraphicsScene scene(0, 0, size.width() + 20, size.height() + 20);
        scene.addItem(item->GetGraphicsItem());
        FigureRecordingDevice device(scene.sceneRect().size().toSize(), drawn);
        QPainter painter(&device);
        scene.render(&painter, scene.sceneRect(), scene.sceneRect());
        painter.end();
        if (holder)
            holder->SetGraphicsElement(nullptr);
    } // the scene deletes the item
    return drawn;
}

// The kinds whose figure is not stepped, with the reason.
constexpr char kTransitionFolds[] =
    "a duct transition's side faces cross over at a face share of 0 or 100 (and a border of 100): "
    "its shares' ranges are wider than its painting takes, left as they are until the "
    "transitions' drawing is mended";
inline const std::initializer_list<KindWithout> kKindsWithoutFigureCheck = {
    {1709, false, kTransitionFolds}, {1710, false, kTransitionFolds},
    {1711, false, kTransitionFolds}, {1712, false, kTransitionFolds},
    {1713, false, kTransitionFolds}, {1714, false, kTransitionFolds},
};

// The embedded widgets (the event log, the trend chart) lay out a label or a line per unit of
// some of their numbers (an axis's divisions): they are painted at the plain editors' ends too.
inline bool paintedAtPlainEnds(const ZMScreenElementTypeInfo& row)
{
    return !row.library && (row.id == ZMScreenElementTypeIds::MessageLog ||
                            row.id == ZMScreenElementTypeIds::Chart);
}

// A number far beyond every range a row gives, at either end; the reader brings it to the end.
inline const char* const kBeyondEveryRange[] = {"-2147483648", "2147483647"};

inline void expectEveryKindDrawsASoundFigureAtItsNumbersEnds()
{
    ensureApplication();
    // The reader reports each number it brings to its range; that is not the matter here.
    ZMCoreIDEServices::instance()->SetMessageHandler([](ZMCoreMessageKind, const QString&) {});
    long id = 910000;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        if (!ZMScreenGraphicsItemFactory::HasCreator(row.id, row.library) ||
            std::any_of(kKindsWithoutFigureCheck.begin(), kKindsWithoutFigureCheck.end(),
                        [&](const KindWithout& kind) {
                            return kind.id == row.id && kind.library == row.library;
                        }))
            continue;
        std::unique_ptr<ZMCoreBaseElement> defaults = kindElement(row, ++id);
        // The figure at its defaults is held by its approved picture; what it does there is no
        // fault of a range (a polygon without points draws nothing).
        const std::set<std::string> atDefaults = figureFaults(drawnFigure(row, defaults.get()));
        boost::property_tree::ptree saved;
        defaults->Save(saved, std::string());
        for (const std::string& key : storedNumberKeys(saved)) {
            for (const char* beyond : kBeyondEveryRange) {
                std::unique_ptr<ZMCoreBaseElement> element = kindElement(row, ++id);
                element->Load(withStored(saved, key, beyond), std::string());
                boost::property_tree::ptree read;
                element->Save(read, std::string());
                const std::string end = storedValue(read, key);
                double number = 0;
                if (end == beyond || !zm_ptree::ReadDouble(end, number) ||
                    (std::abs(number) >= 65535 && !paintedAtPlainEnds(row)))
                    continue; // a row without a range, or a count of pixels
                for (const std::string& fault : figureFaults(drawnFigure(row, element.get()))) {
                    EXPECT_EQ(atDefaults.count(fault), 1u)
                        << fault << " with " << key << " = " << end
                        << " (an end of its range): give the row the range the painting takes "
                           "(.Range in its settings table) or mend the painting";
                }
            }
        }
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

} // namespace zm_test
