#pragma once

// A paint device of a screen's size that draws nothing and counts what a paint hands it: the
// calls, the elements and subpaths of the paths filled or stroked, the lines, the texts and the
// pixels of the pictures. A paint's cost is judged by these counts, never by its time.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QSize>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zm_test {

// What a recording device of size tells of itself: a screen of 96 dots an inch, so that fonts
// and pens measure as on the station's screen.
inline int ScreenMetric(QPaintDevice::PaintDeviceMetric metric, QSize size)
{
    switch (metric) {
    case QPaintDevice::PdmWidth:
        return size.width();
    case QPaintDevice::PdmHeight:
        return size.height();
    case QPaintDevice::PdmWidthMM:
        return size.width() * 254 / 960;
    case QPaintDevice::PdmHeightMM:
        return size.height() * 254 / 960;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return 96;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 1;
    }
}

struct PaintCounts
{
    long calls = 0;
    long pathElements = 0;
    long filledSubpaths = 0; // subpaths of the paths drawn with a brush
    long lines = 0;
    long texts = 0;
    long pictures = 0;
    double picturePixels = 0;
    // The longest outline one path or polygon draws on the device, in device pixels: the
    // rasteriser's work on one path grows with it.
    double longestOutline = 0;
};

class CountingPaintEngine : public QPaintEngine
{
public:
    explicit CountingPaintEngine(PaintCounts& counts) : QPaintEngine(AllFeatures), m_rCounts(counts)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyBrush)
            m_bFilling = state.brush().style() != Qt::NoBrush;
        if (state.state() & DirtyTransform)
            m_Transform = state.transform();
    }

    void drawPath(const QPainterPath& path) override
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += path.elementCount();
        double outline = 0;
        for (int i = 1; i < path.elementCount(); ++i) {
            if (!path.elementAt(i).isMoveTo())
                outline += onDevice(path.elementAt(i - 1), path.elementAt(i));
        }
        m_rCounts.longestOutline = std::max(m_rCounts.longestOutline, outline);
        if (!m_bFilling)
            return;
        for (int i = 0; i < path.elementCount(); ++i)
            m_rCounts.filledSubpaths += path.elementAt(i).isMoveTo() ? 1 : 0;
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        countPolygon(count, mode);
        double outline = 0;
        for (int i = 1; i < count; ++i)
            outline += onDevice(points[i - 1], points[i]);
        m_rCounts.longestOutline = std::max(m_rCounts.longestOutline, outline);
    }
    void drawPolygon(const QPoint*, int count, PolygonDrawMode mode) override
    {
        countPolygon(count, mode);
    }
    void drawLines(const QLineF*, int count) override
    {
        ++m_rCounts.calls;
        m_rCounts.lines += count;
    }
    void drawLines(const QLine*, int count) override
    {
        ++m_rCounts.calls;
        m_rCounts.lines += count;
    }
    void drawRects(const QRectF*, int count) override
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += 5 * long(count);
    }
    void drawRects(const QRect*, int count) override
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += 5 * long(count);
    }
    void drawEllipse(const QRectF&) override
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += 13;
    }
    void drawPoints(const QPointF*, int count) override
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += count;
    }
    void drawPixmap(const QRectF&, const QPixmap& pixmap, const QRectF&) override
    {
        countPicture(pixmap.size());
    }
    void drawImage(const QRectF&, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override
    {
        countPicture(image.size());
    }
    void drawTiledPixmap(const QRectF&, const QPixmap& pixmap, const QPointF&) override
    {
        countPicture(pixmap.size());
    }
    void drawTextItem(const QPointF&, const QTextItem&) override
    {
        ++m_rCounts.calls;
        ++m_rCounts.texts;
    }

    // The device of the size the painting is counted on.
    void setArea(const QRectF& area) { m_Area = area; }

private:
    // The length of the segment from a to b that lies on the device.
    double onDevice(const QPointF& a, const QPointF& b) const
    {
        QPointF p = m_Transform.map(a);
        const QPointF d = m_Transform.map(b) - p;
        double t0 = 0;
        double t1 = 1;
        const double steps[4] = {-d.x(), d.x(), -d.y(), d.y()};
        const double room[4] = {p.x() - m_Area.left(), m_Area.right() - p.x(), p.y() - m_Area.top(),
                                m_Area.bottom() - p.y()};
        for (int side = 0; side < 4; ++side) {
            if (steps[side] == 0) {
                if (room[side] < 0)
                    return 0;
                continue;
            }
            const double t = room[side] / steps[side];
            if (steps[side] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        return t0 < t1 && std::isfinite(t1 - t0) ? (t1 - t0) * std::hypot(d.x(), d.y()) : 0;
    }
    void countPolygon(int count, PolygonDrawMode mode)
    {
        ++m_rCounts.calls;
        m_rCounts.pathElements += count;
        m_rCounts.filledSubpaths += m_bFilling && mode != PolylineMode ? 1 : 0;
    }
    void countPicture(QSize size)
    {
        ++m_rCounts.calls;
        ++m_rCounts.pictures;
        m_rCounts.picturePixels += double(size.width()) * size.height();
    }

    PaintCounts& m_rCounts;
    bool m_bFilling = false;
    QTransform m_Transform;
    QRectF m_Area;
};

class CountingPaintDevice : public QPaintDevice
{
public:
    explicit CountingPaintDevice(QSize size = QSize(1600, 1000)) : m_Size(size), m_Engine(counts)
    {
        m_Engine.setArea(QRectF(QPointF(), size));
    }
    QPaintEngine* paintEngine() const override { return &m_Engine; }

    PaintCounts counts;

protected:
    int metric(PaintDeviceMetric metric) const override { return ScreenMetric(metric, m_Size); }

private:
    QSize m_Size;
    mutable CountingPaintEngine m_Engine;
};

} // namespace zm_test
