/*
 * Turns an element's settings and a paint frame into painter calls. The picture routines share
 * their steps: a level clip where the element has one, a Scope that saves the painter and sets the
 * opacity, then drawMirrored, which flips the painter about the target's centre and gives the
 * drawing lambda a normalised rectangle. The clip has to come before the mirror, since it is
 * worked out in unmirrored coordinates. The pixel test takes its mirroring from the same
 * mirroringOf as the paint, so that both agree. The SVG text given to PaintDetector and the
 * picture stretched by the pixel test carry over between calls.
 */
#include "screens/graphics_items/zm_resources_painting.h"

#include "screens/graphics_items/zm_detector_recolouring.h"
#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_resources_from_file_image.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_detector_settings.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

// Whether to mirror each way: the flag, inverted by a negative size on its axis.
struct Mirroring
{
    bool leftRight;
    bool topBottom;
};

Mirroring mirroringOf(const ZMItemPaintFrame& f)
{
    // The inequality works as an exclusive or, so two mirrors on one axis cancel: with the
    // left-right flag set and a width of -40 the result is true != true, no mirroring.
    return {f.flipLeftRight != (f.rect.width() < 0), f.flipTopBottom != (f.rect.height() < 0)};
}

// Maps the rectangle onto itself mirrored as asked.
void mirror(QPainter* painter, const QRectF& r, Mirroring m)
{
    // The painter applies these to a point in reverse order: centre to the origin, flip, back
    // again. For a rectangle from x 10 to 50 the centre is 30, and x 10 goes to -20, 20 and then
    // 50.
    const QPointF c = r.center();
    painter->translate(c);
    painter->scale(m.leftRight ? -1 : 1, m.topBottom ? -1 : 1);
    painter->translate(-c);
}

// The level clip: percent of the height stays visible from the picture's bottom edge, which is
// the rectangle's top while the picture is drawn upside down.
void clipLevel(QPainter* painter, const ZMItemPaintFrame& f, bool enabled, int percent)
{
    // At 100 percent the clip the painter came with stays in force; any other percentage replaces
    // it.
    if (!enabled || percent == 100)
        return;
    QRectF r = f.rect;
    // Keeps the sign of the height. At 30 percent a rectangle from y 0 to 200 keeps 60, so its top
    // moves to 140. Dragged upside down (y 200, height -200) its bottom is 0 and kept is -60, so
    // the top becomes 60 and the normalised clip runs from 0 to 60, where the mirrored picture has
    // its bottom edge.
    const double kept = percent * (r.height() / 100.0);
    if (f.flipTopBottom)
        r.setHeight(kept);
    else
        r.setTop(r.bottom() - kept);
    painter->setClipRect(r.normalized(), Qt::ReplaceClip);
}

// Saves the painter, switches antialiasing on, sets the element's opacity; restores on exit.
class Scope
{
public:
    // Callers must keep the object in a named variable until the drawing is done, as its
    // destructor undoes the opacity, the hints and any mirroring set since.
    Scope(QPainter* painter, int transparency, bool visible) : m_pPainter(painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        opacity = zm_item_paint::Opacity(transparency, visible);
        painter->setOpacity(opacity);
    }
    ~Scope() { m_pPainter->restore(); }
    // A copy would restore the painter a second time and unbalance its stack of states.
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    double opacity;

private:
    QPainter* m_pPainter;
};

// A picture, or a document, drawn through a mirrored painter into the normalised rectangle.
template <class Draw>
void drawMirrored(QPainter* painter, const ZMItemPaintFrame& f, Mirroring m, Draw&& draw)
{
    // The size test comes before the mirror, so an empty target leaves the painter untouched. The
    // mirror itself is not undone here; the caller's Scope does that. Only the rectangle of the
    // frame is read, the flags count through m alone.
    const QRectF target = f.rect.normalized();
    if (target.width() == 0 || target.height() == 0)
        return;
    mirror(painter, target, m);
    draw(target);
}

// 0 start, 1 centre, 2 end; any other code sets no flag of its axis.
int alignment(int code, int start, int centre, int end)
{
    switch (code) {
    case 0:
        return start;
    case 1:
        return centre;
    case 2:
        return end;
    default:
        return 0;
    }
}

} // namespace

namespace zm_resources_paint {

QByteArray ReadSymbol(const char* picture)
{
    QFile file(QString::fromUtf8(picture ? picture : ""));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double PaintDetector(QPainter* painter, const ZMDetectorSettings& s, QByteArray& svg,
                     const QRectF& bounds)
{
    const Scope scope(painter, s.Transparency(), s.Visibility());
    // The text is both input and output: each paint recolours what the last one left, so the
    // caller has to keep the same array between paints.
    svg = RecolourDetectorSvg(svg, s, s.DetectorState());
    QSvgRenderer renderer(svg);
    const QPointF c = bounds.center();
    // Absolute sizes around the centre undo a negative size without moving the symbol: x 50 with
    // width -40 has its centre at 30 and gives 10 to 50.
    QRectF target(c.x() - std::abs(bounds.width()) / 2, c.y() - std::abs(bounds.height()) / 2,
                  std::abs(bounds.width()), std::abs(bounds.height()));
    target.setWidth(std::max(target.width(), 1.0));
    target.setHeight(std::max(target.height(), 1.0));
    if (renderer.isValid())
        renderer.render(painter, target);
    return scope.opacity;
}

double PaintImage(QPainter* painter, const ZMResourcesImageSettings& s, const ZMItemPaintFrame& f)
{
    // This save covers the clip, which is set before Scope makes its own save. The explicit
    // restore below pops Scope's state and Scope's destructor then pops this one, so the two saves
    // and two restores must stay matched.
    painter->save();
    clipLevel(painter, f, s.ClippingEnabled(), s.ClippingPercent());
    const Scope scope(painter, s.Transparency(), s.Visibility());
    const QImage picture = s.GetImage();
    drawMirrored(painter, f, mirroringOf(f), [&](const QRectF& target) {
        painter->drawImage(target, picture, QRectF(picture.rect()));
    });
    painter->restore();
    return scope.opacity;
}

double PaintSvg(QPainter* painter, const ZMResourcesSVGSettings& s, const ZMItemPaintFrame& f)
{
    // Paired as in PaintImage: the outer save holds the state from before the clip, and Scope's
    // destructor is the last to restore.
    painter->save();
    clipLevel(painter, f, s.ClippingEnabled(), s.ClippingPercent());
    const Scope scope(painter, s.Transparency(), s.Visibility());
    QSvgRenderer renderer(s.GetImage());
    drawMirrored(painter, f, mirroringOf(f), [&](const QRectF& target) {
        if (renderer.isValid())
            renderer.render(painter, target);
    });
    painter->restore();
    return scope.opacity;
}

double PaintVideoFrame(QPainter* painter, const ZMResourcesVideoSettings& s,
                       const ZMItemPaintFrame& f)
{
    const Scope scope(painter, s.Transparency(), s.Visibility());
    const QPixmap& frame = s.GetFrame();
    // A GIF plays as a picture of its own and follows the mirror flags, and an edge dragged past
    // the opposite one as the pictures do; other clips play through the video output, which does
    // not mirror, so their preview is not mirrored either.
    const Mirroring m = s.IsGif() ? mirroringOf(f) : Mirroring{};
    // The mirroring was taken from the original frame above, because normalising loses the sign of
    // the size: a GIF of width -80 without flags is still drawn mirrored.
    drawMirrored(
        painter, ZMItemPaintFrame{f.rect.normalized(), false, false}, m,
        [&](const QRectF& target) { painter->drawPixmap(target, frame, QRectF(frame.rect())); });
    return scope.opacity;
}

double PaintText(QPainter* painter, const ZMResourcesTextSettings& s, const QRectF& bounds)
{
    const Scope scope(painter, s.Transparency(), s.Visibility());
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(zm_text_paint::ParseFontAtWholeDots(s.GetTextFont()));
    painter->setPen(QPen(s.GetTextColor()));
    // One flag for each axis, combined: codes 1 and 2 give AlignHCenter with AlignBottom. An
    // unknown code adds 0, and Qt then aligns left or top on that axis.
    const int flags =
        alignment(s.GetHorzAlignment(), Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight) |
        alignment(s.GetVertAlignment(), Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom) |
        Qt::TextWordWrap;
    painter->drawText(bounds, flags, s.GetText());
    return scope.opacity;
}

double PaintImageFromFile(QPainter* painter, const ZMResourcesFromFile_Image& s,
                          ZMImageFileSource& source, const ZMItemPaintFrame& f)
{
    const Scope scope(painter, s.Transparency(), s.Visibility());
    const QRectF target = f.rect.normalized();
    if (target.width() == 0 || target.height() == 0)
        return scope.opacity;
    const QImage& picture = source.Picture(s.GetImageFileName());
    // The marker is drawn before any mirroring, so its text stays readable on a flipped element,
    // but it still takes the element's opacity from Scope.
    if (picture.isNull()) {
        painter->fillRect(target, QBrush(Qt::gray));
        painter->drawText(target, Qt::AlignHCenter | Qt::AlignVCenter,
                          QCoreApplication::translate("QObject", "Image not found"));
        return scope.opacity;
    }
    drawMirrored(painter, f, mirroringOf(f), [&](const QRectF& area) {
        painter->drawImage(area, picture, QRectF(picture.rect()), Qt::AutoColor);
    });
    return scope.opacity;
}

void PaintPlainImage(QPainter* painter, const QImage& picture, const QRectF& bounds)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawImage(bounds, picture, QRectF(picture.rect()));
    painter->restore();
}

void PaintPlainSvg(QPainter* painter, const QByteArray& document, const QRectF& bounds)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QSvgRenderer renderer(document);
    if (renderer.isValid())
        renderer.render(painter, bounds);
    painter->restore();
}

void PaintPlainFrame(QPainter* painter, const QPixmap& frame, const QRectF& bounds)
{
    // Returning ahead of the save keeps saves and restores balanced.
    if (frame.isNull())
        return;
    painter->save();
    painter->drawPixmap(bounds.normalized(), frame, QRectF(frame.rect()));
    painter->restore();
}

void PaintPlainText(QPainter* painter, const QString& text, const QRectF& bounds)
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(QPen(QColor(Qt::blue)));
    painter->drawText(bounds, Qt::AlignHCenter | Qt::AlignTop, text);
    painter->restore();
}

} // namespace zm_resources_paint

bool ZMPicturePixelTest::Opaque(const QImage& picture, const ZMItemPaintFrame& f,
                                const QPointF& point)
{
    const QRectF r = f.rect.normalized();
    // Fractions are cut off: a width of 40.7 gives 40 columns, so a point 40.3 from the left edge
    // is already outside.
    const QSize size(static_cast<int>(r.width()), static_cast<int>(r.height()));
    if (picture.isNull() || size.width() < 1 || size.height() < 1)
        return false;
    const double x = std::trunc(point.x() - r.left());
    const double y = std::trunc(point.y() - r.top());
    // Written as a negated range so that a NaN coordinate fails it too, before the casts to int
    // below.
    if (!(x >= 0 && y >= 0 && x < size.width() && y < size.height()))
        return false;
    const Mirroring m = mirroringOf(f);
    // Everything the stretched picture depends on is compared: the image's content key, the size
    // and both mirrors. The rectangle's position is left out, since the point is already relative
    // to its corner, so moving the item keeps the cache.
    if (m_Stretched.isNull() || m_iPictureKey != picture.cacheKey() || m_Size != size ||
        m_bLeftRight != m.leftRight || m_bTopBottom != m.topBottom) {
        m_Stretched = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                          .mirrored(m.leftRight, m.topBottom);
        m_iPictureKey = picture.cacheKey();
        m_Size = size;
        m_bLeftRight = m.leftRight;
        m_bTopBottom = m.topBottom;
    }
    // An alpha of 1 out of 255 already counts as opaque. The range check above keeps the
    // coordinates inside the stretched picture.
    return qAlpha(m_Stretched.pixel(static_cast<int>(x), static_cast<int>(y))) != 0;
}
