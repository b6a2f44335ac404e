#include "screens/graphics_items/zm_panel_picture.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// Beyond the outline's and the heading's bounds: the pen's width and the antialiased edge.
constexpr double kEdge = 2.0;
// A panel whose picture would be larger than this, or than the device it is drawn on, is drawn
// directly: a stored size at its extreme must not make a picture of gigabytes.
constexpr double kMostPicturePixels = 4.0 * 1024 * 1024;

// Whether copying the picture puts the pixels that drawing directly puts (see the header).
bool Copyable(const QPainter* painter, const ZMPanelLook& look)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* device = painter->device();
    return engine && engine->type() == QPaintEngine::Raster && device &&
           device->devicePixelRatioF() == 1.0 &&
           painter->worldTransform().type() <= QTransform::TxTranslate &&
           painter->opacity() == 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
           look.brush.style() == Qt::SolidPattern && look.brush.isOpaque();
}

} // namespace

void ZMPanelPicture::Paint(QPainter* painter, const ZMPanelLook& look,
                           const std::function<void(QPainter*)>& draw)
{
    if (!Copyable(painter, look)) {
        draw(painter);
        return;
    }
    const QTransform world = painter->worldTransform();
    const QPointF whole(std::floor(world.dx()), std::floor(world.dy()));
    const Target target{QPointF(world.dx() - whole.x(), world.dy() - whole.y()),
                        painter->device()->logicalDpiY(), int(painter->renderHints()),
                        painter->font(), int(painter->layoutDirection())};
    if (!m_bDrawn || !(target == m_Target) || !(look == m_Look)) {
        const double edge = kEdge + look.pen.widthF();
        QRectF bounds = look.outline.boundingRect();
        if (!look.heading.isEmpty())
            bounds |= look.headingArea;
        bounds.adjust(-edge, -edge, edge, edge);
        const QPointF corner(std::floor(bounds.left()), std::floor(bounds.top()));
        const double width = std::ceil(bounds.right() - corner.x());
        const double height = std::ceil(bounds.bottom() - corner.y());
        const QPaintDevice* device = painter->device();
        if (!(width > 0 && height > 0 && width * height <= kMostPicturePixels &&
              width <= device->width() + 2 * edge && height <= device->height() + 2 * edge)) {
            draw(painter);
            return;
        }
        const QSize size{int(width), int(height)};
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        // The same resolution as the device, so that a font given in points gets the same size.
        picture.setDotsPerMeterX(qRound(painter->device()->logicalDpiX() / 0.0254));
        picture.setDotsPerMeterY(qRound(target.dpi / 0.0254));
        if (picture.isNull() || picture.logicalDpiY() != target.dpi ||
            picture.logicalDpiX() != painter->device()->logicalDpiX()) {
            draw(painter);
            return;
        }
        picture.fill(Qt::transparent);
        {
            QPainter on(&picture);
            on.setRenderHints(painter->renderHints());
            on.setFont(painter->font());
            on.setLayoutDirection(painter->layoutDirection());
            on.setTransform(QTransform::fromTranslate(target.phase.x() - corner.x(),
                                                      target.phase.y() - corner.y()));
            draw(&on);
        }
        m_Picture = std::move(picture);
        m_Corner = corner;
        m_Look = look;
        m_Target = target;
        m_bDrawn = true;
        ++m_iDrawings;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(whole + m_Corner, m_Picture);
    painter->restore();
}
