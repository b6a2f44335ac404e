/*
 * Paints the customizable buttons, with raster or SVG pictures, through one shared template.
 * PaintCustomizable picks the look, gathers its colours, caption and picture into a StateSet,
 * draws the body flat with a border or shaded in 3D, and then lays the content over it. The public
 * functions only fix the picture type, which in turn selects the matching DrawPicture. The scope's
 * opacity is handed down to the shading, because setOpacity replaces the current value; PaintBevel
 * must put it back before the content is drawn.
 */
#include "screens/graphics_items/zm_buttons_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace zm_buttons_paint {

namespace {

// The colours, caption and picture of one of the four looks.
template <class Image> struct StateSet
{
    QColor border;
    QColor fill;
    QColor light;
    QString caption;
    QColor captionColour;
    // An empty key makes PaintContent use the default picture instead of image.
    QString key;
    Image image;
};

// The braces fill StateSet in field order, and three colours come first, so exchanging two of them
// would compile and merely paint wrongly. A new field needs a value in each of the four returns.
template <class Image, class S> StateSet<Image> StateSetOf(const S& s, Look look)
{
    switch (look) {
    case Look::Disabled:
        return {s.GetBorderColorDisable(), s.GetFillColorDisable(), s.GetLightSourceColorDisable(),
                s.GetTextDisable(),        s.GetTextColorDisable(), s.DisableImageKey(),
                s.DisableImage()};
    case Look::Pressed:
        return {s.GetBorderColorPress(), s.GetFillColorPress(), s.GetLightSourceColorPress(),
                s.GetTextPress(),        s.GetTextColorPress(), s.PressImageKey(),
                s.PressImage()};
    case Look::Hovered:
        return {s.GetBorderColorHover(), s.GetFillColorHover(), s.GetLightSourceColorHover(),
                s.GetTextHover(),        s.GetTextColorHover(), s.HoverImageKey(),
                s.HoverImage()};
    case Look::Released:
        break;
    }
    return {s.GetBorderColorRelease(), s.GetFillColorRelease(), s.GetLightSourceColorRelease(),
            s.GetTextRelease(),        s.GetTextColorRelease(), s.ReleaseImageKey(),
            s.ReleaseImage()};
}

// The edge shading of the 3D look: white falling off from the top (left) edge, black rising to
// the bottom (right) one, k deep at each end; pressed, the two change places.
QLinearGradient EdgeGradient(QPointF from, QPointF to, double k, bool down)
{
    // k must stay below 0.5 so that the stops keep their order. At 50 high, k = 0.1: the first
    // tone fades out over 5, the middle 40 stay clear, and the other tone grows over the last 5.
    QLinearGradient g(from, to);
    g.setColorAt(0, down ? Qt::black : Qt::white);
    g.setColorAt(k, Qt::transparent);
    g.setColorAt(1 - k, Qt::transparent);
    g.setColorAt(1, down ? Qt::white : Qt::black);
    return g;
}

// One slice of the corner glows: corner 0 top left, 1 top right, 2 bottom right, 3 bottom left;
// tone 0 white, 1 grey, 2 black (white and black change places when pressed).
struct GlowSlice
{
    int corner;
    // Angles are in degrees, counterclockwise from three o'clock, as QPainterPath::arcTo takes
    // them.
    double start;
    double sweep;
    int tone;
    double width;
    double opacity;
};

// The top left and bottom right corners join edges of the same tone, so one quarter slice is
// enough. The other two join a white edge to a black one: nine slices of 10 degrees go from one
// tone through a faint, narrow grey to the other. The slices beside the edges have opacity 0.5,
// the same as the edge bands.
constexpr GlowSlice kGlows[] = {
    {0, 90, 90, 0, 1, 0.5},    {1, 80, 10, 0, 0.9, 0.5},  {1, 70, 10, 0, 0.8, 0.4},
    {1, 60, 10, 0, 0.7, 0.3},  {1, 50, 10, 0, 0.6, 0.2},  {1, 40, 10, 1, 0.5, 0.1},
    {1, 30, 10, 2, 0.6, 0.2},  {1, 20, 10, 2, 0.7, 0.3},  {1, 10, 10, 2, 0.8, 0.4},
    {1, 0, 10, 2, 0.9, 0.5},   {2, 270, 90, 2, 1, 0.5},   {3, 260, 10, 2, 0.9, 0.5},
    {3, 250, 10, 2, 0.8, 0.4}, {3, 240, 10, 2, 0.7, 0.3}, {3, 230, 10, 2, 0.6, 0.2},
    {3, 220, 10, 1, 0.5, 0.1}, {3, 210, 10, 0, 0.6, 0.2}, {3, 200, 10, 0, 0.7, 0.3},
    {3, 190, 10, 0, 0.8, 0.4}, {3, 180, 10, 0, 0.9, 0.5},
};

void PaintCornerGlows(QPainter* painter, const QRectF& b, double r, bool down, double opacity)
{
    // r must be above zero, which PaintBevel ensures. The glow is meant to be as deep as the edge
    // bands: r = 20 gives k = 0.25, a ring 5 deep. The cap of 0.8 takes over when r is below 6.25
    // and keeps the gradient stop above 0.
    const double k = b.height() > 10 && b.width() > 10 ? std::min(0.8, 5 / r) : 0.8;
    const QPointF centres[4] = {{b.x() + r, b.y() + r},
                                {b.right() - r, b.y() + r},
                                {b.right() - r, b.bottom() - r},
                                {b.x() + r, b.bottom() - r}};
    const QColor tones[3] = {down ? Qt::black : Qt::white, Qt::gray, down ? Qt::white : Qt::black};
    for (const GlowSlice& g : kGlows) {
        const QPointF& c = centres[g.corner];
        QPainterPath slice(c);
        // The path starts at the centre, so arcTo adds a line out to the arc and closing it makes
        // a pie slice.
        slice.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), g.start, g.sweep);
        slice.closeSubpath();
        painter->setOpacity(g.opacity * opacity);
        painter->fillPath(slice, CornerGlow(c, r, g.width * k, tones[g.tone]));
    }
}

void PaintBevel(QPainter* painter, const QRectF& b, double r, const QPainterPath& body, bool down,
                double opacity)
{
    // The bands are 5 deep whatever the size of the button, given as a fraction of the side: 5 /
    // 50 = 0.1. For a side of 10 or less, 0.4 leaves a clear strip between the two bands.
    const double kV = b.height() > 10 ? 5 / b.height() : 0.4;
    const double kH = b.width() > 10 ? 5 / b.width() : 0.4;
    const QBrush v(EdgeGradient(b.topLeft(), b.bottomLeft(), kV, down));
    const QBrush h(EdgeGradient(b.topLeft(), b.topRight(), kH, down));
    painter->setOpacity(0.5 * opacity);
    if (r <= 0) {
        painter->fillPath(body, v);
        painter->fillPath(body, h);
    } else {
        // With rounded corners, each gradient fills only the strip between the corners, and the
        // glows cover the corner squares of side r. Filling the whole body would shade the corners
        // twice.
        QPainterPath vertical;
        vertical.addPolygon(QPolygonF({{b.x() + r, b.y()},
                                       {b.x() + r, b.bottom()},
                                       {b.right() - r, b.bottom()},
                                       {b.right() - r, b.y()}}));
        QPainterPath horizontal;
        horizontal.addPolygon(QPolygonF({{b.x(), b.y() + r},
                                         {b.x(), b.bottom() - r},
                                         {b.right(), b.bottom() - r},
                                         {b.right(), b.y() + r}}));
        painter->fillPath(vertical, v);
        painter->fillPath(horizontal, h);
        PaintCornerGlows(painter, b, r, down, opacity);
    }
    // The slices left their own opacity on the painter; without this the caption and picture would
    // come out faint.
    painter->setOpacity(opacity);
}

QBrush FillBrush(int kind, const QColor& fill, const QColor& light, int lightPosition,
                 const QRectF& b)
{
    // A kind that is none of the three gradients (0, or one the file holds past them) fills solid.
    const QBrush solid(fill, Qt::SolidPattern);
    if (kind == 0)
        return solid;
    // Half the diagonal is the distance from the centre to a corner: 50 for a body of 60 by 80.
    const double radius = std::sqrt(b.width() * b.width() + b.height() * b.height()) / 2;
    return zm_item_paint::GradientBrush(solid, kind, fill, light, lightPosition, b, false, false,
                                        radius);
}

// A part that is not shown keeps an empty rectangle.
struct Layout
{
    QRectF caption;
    QRectF image;
};

// The caption's and the picture's rectangles in the content rectangle c: the picture takes its
// share of the width or the height, each part keeps its margin inside its share.
template <class S> Layout LayoutOf(const S& s, const QRectF& c)
{
    const double tm = s.GetTextMargin();
    const double im = s.GetImageMargin();
    // The boundary is the picture's share in percent; the caption gets the rest.
    const double share = s.GetSeparationBoundary() / 100.0;
    const QRectF whole = c.adjusted(tm, tm, -tm, -tm);
    const QRectF picture = c.adjusted(im, im, -im, -im);
    const bool text = s.GetIsText();
    const bool image = s.GetIsImage();
    if (!image)
        return {text ? whole : QRectF(), QRectF()};
    if (!text)
        return {QRectF(), picture};
    const double x = c.x(), y = c.y(), w = c.width(), h = c.height();
    Layout l;
    // The second part is placed from the first one's edge plus its own margin, so the first part's
    // far margin adds no gap. With a height of 100, a share of 0.4, im = 2 and tm = 5, a picture
    // on top spans 2 to 38 and the caption 43 to 93. Large margins can make a size negative, which
    // PaintContent skips.
    switch (s.GetImageLocation()) {
    case 1:
        l.image = QRectF(x + im, y + im, w - 2 * im, share * h - 2 * im);
        l.caption = QRectF(x + tm, l.image.bottom() + tm, w - 2 * tm, (1 - share) * h - 2 * tm);
        break;
    case 2:
        l.caption = QRectF(x + tm, y + tm, (1 - share) * w - 2 * tm, h - 2 * tm);
        l.image = QRectF(l.caption.right() + im, y + im, share * w - 2 * im, h - 2 * im);
        break;
    case 3:
        l.caption = QRectF(x + tm, y + tm, w - 2 * tm, (1 - share) * h - 2 * tm);
        l.image = QRectF(x + im, l.caption.bottom() + im, w - 2 * im, share * h - 2 * im);
        break;
    default:
        l.image = QRectF(x + im, y + im, share * w - 2 * im, h - 2 * im);
        l.caption = QRectF(l.image.right() + tm, y + tm, (1 - share) * w - 2 * tm, h - 2 * tm);
        break;
    }
    return l;
}

Qt::Alignment CaptionAlignment(int w, int h)
{
    // 0 and 2 select the near and the far side; other values centre, as in KeptSize.
    const Qt::Alignment across = w == 0   ? Qt::AlignLeft
                                 : w == 2 ? Qt::AlignRight
                                          : Qt::AlignHCenter;
    const Qt::Alignment down = h == 0 ? Qt::AlignTop : h == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    return across | down;
}

// A picture of its own size (each side cut to the room) placed in room by the alignments.
template <class S> QRectF KeptSize(const S& s, const QRectF& room, QSizeF size)
{
    // Each side is limited separately and the whole picture is drawn into the result, so a picture
    // of 200 by 50 in a room of 100 by 100 is squeezed to 100 by 50, not cropped.
    const double tw = std::min(size.width(), room.width());
    const double th = std::min(size.height(), room.height());
    const int aw = s.GetImageAlignmentW();
    const int ah = s.GetImageAlignmentH();
    const double x = aw == 0   ? room.x()
                     : aw == 2 ? room.right() - tw
                               : room.x() + room.width() / 2 - tw / 2;
    const double y = ah == 0   ? room.y()
                     : ah == 2 ? room.bottom() - th
                               : room.y() + room.height() / 2 - th / 2;
    return QRectF(x, y, tw, th);
}

template <class S>
void DrawPicture(QPainter* painter, const S& s, const QImage& picture, const QRectF& room)
{
    const QRectF source(0, 0, picture.width(), picture.height());
    painter->drawImage(s.KeepSize() ? KeptSize(s, room, picture.size()) : room, picture, source);
}

void DrawPicture(QPainter* painter, const ZMPushButtonSettings_CustomizableButton_SVG& s,
                 const QByteArray& document, const QRectF& room)
{
    // A document that does not load leaves the renderer invalid: nothing is drawn, and the
    // default picture does not stand in for it.
    QSvgRenderer renderer(document);
    if (!renderer.isValid())
        return;
    if (!s.KeepSize()) {
        renderer.render(painter, room);
        return;
    }
    // The size the document itself declares plays the part of a raster picture's pixel size.
    const QSize size = renderer.defaultSize();
    if (size.isValid())
        renderer.render(painter, KeptSize(s, room, size));
}

template <class Image, class S>
void PaintContent(QPainter* painter, const S& s, const StateSet<Image>& set, QRectF c, bool down)
{
    // The content gives up 3 on each axis and moves by 1, or by 3 when down, so a press shifts it
    // by 2 without resizing it. From 100 by 40 it becomes 97 by 37 either way. The test keeps both
    // sides positive.
    if (s.GetIs3D() && c.width() > 3 && c.height() > 3) {
        const double by = down ? 3 : 1;
        c = QRectF(c.x() + by, c.y() + by, c.width() - 3, c.height() - 3);
    }
    const Layout l = LayoutOf(s, c);
    if (s.GetIsText() && l.caption.width() > 1 && l.caption.height() > 1) {
        painter->setPen(QPen(set.captionColour));
        painter->setFont(zm_text_paint::ParseFont(s.GetTextFont()));
        painter->drawText(l.caption,
                          int(CaptionAlignment(s.GetTextAlignmentW(), s.GetTextAlignmentH())) |
                              Qt::TextWordWrap,
                          set.caption);
    }
    // Both branches have the type Image, which decides between the raster and the SVG DrawPicture.
    if (s.GetIsImage() && l.image.width() > 1 && l.image.height() > 1)
        DrawPicture(painter, s, set.key.isEmpty() ? s.DefaultImage() : set.image, l.image);
}

template <class Image, class S>
double PaintCustomizable(QPainter* painter, const S& s, const ZMItemPaintFrame& f,
                         const ButtonState& state)
{
    zm_item_paint::PaintScope scope(painter, s);
    const QRectF b = f.rect.normalized();
    // Half the shorter side is the largest radius that fits: a 200 by 40 button with radius 50
    // percent gets m = 20 and r = 10.
    const double m = b.width() > b.height() ? b.height() / 2 : b.width() / 2;
    const double r = s.GetRadius() * m / 100;
    QPainterPath body;
    body.addRoundedRect(b, r, r, Qt::AbsoluteSize);
    const StateSet<Image> set =
        StateSetOf<Image>(s, ChooseSvgLook(s.Disabled(), s.TrackMouse(), state));
    const QBrush fill =
        FillBrush(s.GetFillGradient(), set.fill, set.light, s.GetLightPosition(), b);
    if (!s.GetIs3D()) {
        const double width = s.GetBorderThickness();
        // Qt strokes a pen of width 0 as a one-pixel line, so no border has to be a transparent
        // one.
        QPen pen(QBrush(width == 0 ? QColor(Qt::transparent) : set.border), width, Qt::SolidLine,
                 Qt::SquareCap, Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(fill);
        painter->drawPath(body);
    } else {
        painter->setPen(QPen(QColor(Qt::transparent)));
        painter->setBrush(fill);
        painter->drawPath(body);
        // The shading and the content's shift follow state.down, while the colours follow the
        // look.
        PaintBevel(painter, b, r, body, state.down, scope.opacity);
    }
    PaintContent(painter, s, set, b, state.down);
    return scope.opacity;
}

} // namespace

QBrush CornerGlow(QPointF centre, double radius, double width, const QColor& colour)
{
    // The focal point is the centre, so the rings are concentric. width has to lie between 0 and 1
    // for the middle stop to be valid; at 1 the fade starts at the centre itself.
    QRadialGradient g(centre, radius, centre);
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(1 - width, Qt::transparent);
    g.setColorAt(1, colour);
    return QBrush(g);
}

double PaintCustomizableButton(QPainter* painter, const ZMPushButtonSettings_CustomizableButton& s,
                               const ZMItemPaintFrame& f, const ButtonState& state)
{
    return PaintCustomizable<QImage>(painter, s, f, state);
}

// QByteArray holds the SVG document's text, parsed anew at each paint.
double PaintCustomizableSvgButton(QPainter* painter,
                                  const ZMPushButtonSettings_CustomizableButton_SVG& s,
                                  const ZMItemPaintFrame& f, const ButtonState& state)
{
    return PaintCustomizable<QByteArray>(painter, s, f, state);
}

double PaintCustomizableButtonDezedo(QPainter* painter,
                                     const ZMPushButtonSettings_CustomizableButtonDezedo& s,
                                     const ZMItemPaintFrame& f, const ButtonState& state)
{
    return PaintCustomizable<QImage>(painter, s, f, state);
}

} // namespace zm_buttons_paint
