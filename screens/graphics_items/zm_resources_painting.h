#pragma once

// The painting of the fire-alarm symbols (2500 to 2516) and of the resource elements: bitmap image
// (3000), vector image (3001), video clip preview (3002), text (3003) and image from file (2900),
// shared by the editor's items and the runtime's. Each painting with settings returns the opacity
// it painted with ((100 - transparency) / 100, 0 when the element is not visible; the painter
// limits it to 0 to 1) and leaves the painter as it received it.
//
// Mirroring: the frame's left-to-right flag mirrors about the vertical centre line, the
// top-to-bottom flag about the horizontal one; a negative width or height of the rectangle adds
// one more mirror on its axis. Pictures are stretched over the normalised rectangle without
// keeping their aspect ratio; a rectangle of zero width or height draws nothing.
//
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; an unreadable picture or document draws nothing, an image file that cannot be read
// draws the missing-picture marker.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;
class ZMDetectorSettings;
class ZMImageFileSource;
class ZMResourcesFromFile_Image;
class ZMResourcesImageSettings;
class ZMResourcesSVGSettings;
class ZMResourcesTextSettings;
class ZMResourcesVideoSettings;

namespace zm_resources_paint {

// The text of a symbol's picture (a resource path of its type row, UTF-8); empty when it cannot be
// read, and the symbol then draws nothing.
QByteArray ReadSymbol(const char* picture);

// The symbol's SVG recoloured in place by the settings' state, then drawn upright over the
// bounding rectangle (at least 1 x 1); the element's mirror flags do not apply to symbols.
double PaintDetector(QPainter* painter, const ZMDetectorSettings& s, QByteArray& svg,
                     const QRectF& bounds);

// The picture with the level clip (the percentage of the height that stays visible, counted from
// the picture's bottom edge), opacity and mirroring.
double PaintImage(QPainter* painter, const ZMResourcesImageSettings& s, const ZMItemPaintFrame& f);
double PaintSvg(QPainter* painter, const ZMResourcesSVGSettings& s, const ZMItemPaintFrame& f);
// The clip's first frame; a GIF's frame is mirrored like a picture, other clips' are not.
double PaintVideoFrame(QPainter* painter, const ZMResourcesVideoSettings& s,
                       const ZMItemPaintFrame& f);
// The text word-wrapped in the settings' font, colour and alignment; never mirrored.
double PaintText(QPainter* painter, const ZMResourcesTextSettings& s, const QRectF& bounds);
// The picture the settings' file name gives, or a gray marker "Image not found".
double PaintImageFromFile(QPainter* painter, const ZMResourcesFromFile_Image& s,
                          ZMImageFileSource& source, const ZMItemPaintFrame& f);

// What a resource item without its element draws: the content it was made with, stretched over
// the bounding rectangle, unmirrored and at the painter's opacity.
void PaintPlainImage(QPainter* painter, const QImage& picture, const QRectF& bounds);
void PaintPlainSvg(QPainter* painter, const QByteArray& document, const QRectF& bounds);
void PaintPlainFrame(QPainter* painter, const QPixmap& frame, const QRectF& bounds);
// In blue, centred at the top, without wrapping.
void PaintPlainText(QPainter* painter, const QString& text, const QRectF& bounds);

} // namespace zm_resources_paint

// The pixel test of a bitmap picture painted with PaintImage: whether a point in item
// coordinates lies over a pixel that is not fully transparent, with the picture stretched
// (unsmoothed, whole pixels) over the frame's normalised rectangle and mirrored as the paint
// mirrors it. A point outside the stretched picture, every point of a null picture and every point
// of a frame less than one pixel wide or high count as transparent; a picture without an alpha
// channel has no transparent pixel. The last stretched picture is kept, since pointer moves ask
// often for the same one.
class ZMPicturePixelTest
{
public:
    bool Opaque(const QImage& picture, const ZMItemPaintFrame& f, const QPointF& point);

private:
    QImage m_Stretched;
    qint64 m_iPictureKey = 0;
    QSize m_Size;
    bool m_bLeftRight = false;
    bool m_bTopBottom = false;
};
