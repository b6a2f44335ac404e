#include "screens/graphics_items/zm_buttons_painting.h"

#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSvgRenderer>

#include <algorithm>

namespace zm_buttons_paint {

namespace {

template <class Image> struct Chosen
{
    Image image;
    QString key;
};

template <class S, class Image> Chosen<Image> PictureOf(const S& s, Look look)
{
    switch (look) {
    case Look::Disabled:
        return {s.DisableImage(), s.DisableImageKey()};
    case Look::Pressed:
        return {s.PressImage(), s.PressImageKey()};
    case Look::Hovered:
        return {s.HoverImage(), s.HoverImageKey()};
    case Look::Released:
        break;
    }
    return {s.ReleaseImage(), s.ReleaseImageKey()};
}

} // namespace

Look ChooseLook(bool disabled, bool trackMouse, const ButtonState& state)
{
    if (disabled)
        return Look::Disabled;
    if (state.down)
        return Look::Pressed;
    if (trackMouse && state.hovered)
        return Look::Hovered;
    return Look::Released;
}

Look ChooseSvgLook(bool disabled, bool trackMouse, const ButtonState& state)
{
    if (disabled)
        return Look::Disabled;
    if (trackMouse && state.hovered)
        return state.down ? Look::Pressed : Look::Hovered;
    return state.down ? Look::Pressed : Look::Released;
}

constexpr int kMostPanelSide = 4096;

double PaintPushButton(QPainter* painter, const ZMPushButtonSettings& s, const ZMItemPaintFrame& f,
                       const ButtonState& state)
{
    zm_item_paint::PaintScope scope(painter, s);
    QStyleOptionButton option;
    // The rectangle a scene hands an item's paint: its bounding rectangle out to whole pixels, so
    // the panel stands centred on the item. The frame's edges are bounded, so it cannot overflow.
    option.rect = f.rect.toAlignedRect();
    option.state = QStyle::State_None;
    if (!s.GetDisabled())
        option.state |= QStyle::State_Enabled;
    if (state.down)
        option.state |= QStyle::State_Sunken;
    else if (s.GetTrackMouse() && state.hovered)
        option.state |= QStyle::State_MouseOver;
    else
        option.state |= QStyle::State_Raised;
    option.text = s.GetText();
    // The style keeps an image of the panel at the button's size; a button larger than any screen
    // is drawn at a bounded size and stretched to its own, so that its image stays bounded too.
    const QSize size = option.rect.size();
    const double shrink = std::max(
        {1.0, double(size.width()) / kMostPanelSide, double(size.height()) / kMostPanelSide});
    if (shrink > 1.0) {
        painter->translate(option.rect.topLeft());
        painter->scale(shrink, shrink);
        option.rect = QRect(0, 0, int(size.width() / shrink), int(size.height() / shrink));
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, painter, nullptr);
    return scope.opacity;
}

double PaintImagesButton(QPainter* painter, const ZMImagesButtonSettings& s,
                         const ZMItemPaintFrame& f, const ButtonState& state)
{
    zm_item_paint::PaintScope scope(painter, s);
    painter->setPen(QPen(Qt::black));
    painter->setBrush(QBrush(Qt::transparent));
    const QRectF frame = f.rect.normalized();
    painter->setClipRect(frame, Qt::ReplaceClip);
    const auto chosen = PictureOf<ZMImagesButtonSettings, QImage>(
        s, ChooseLook(s.Disabled(), s.TrackMouse(), state));
    if (chosen.key.isEmpty()) {
        const QImage picture = s.DefaultImage();
        painter->drawImage(frame, picture, QRectF(0, 0, picture.width(), picture.height()));
    } else if (!s.KeepSize()) {
        painter->drawImage(frame, chosen.image,
                           QRectF(0, 0, chosen.image.width(), chosen.image.height()));
    } else {
        painter->drawImage(QRectF(frame.topLeft(), QSizeF(chosen.image.size())), chosen.image);
    }
    return scope.opacity;
}

QRectF HitArea(const ZMImagesButtonSettings& s, const ZMItemPaintFrame& f, const ButtonState& state)
{
    const QRectF frame = f.rect.normalized();
    if (!s.KeepSize())
        return frame;
    const auto chosen = PictureOf<ZMImagesButtonSettings, QImage>(
        s, ChooseLook(s.Disabled(), s.TrackMouse(), state));
    if (chosen.key.isEmpty())
        return frame;
    // The picture is drawn from the frame's corner and clipped to it.
    return QRectF(frame.topLeft(), QSizeF(chosen.image.size())).intersected(frame);
}

double PaintSvgsButton(QPainter* painter, const ZMSVGsButtonSettings& s, const ZMItemPaintFrame& f,
                       const ButtonState& state)
{
    zm_item_paint::PaintScope scope(painter, s);
    const auto chosen = PictureOf<ZMSVGsButtonSettings, QByteArray>(
        s, ChooseSvgLook(s.Disabled(), s.TrackMouse(), state));
    // A document that does not load leaves the renderer invalid, and it draws nothing.
    QSvgRenderer renderer(chosen.key.isEmpty() ? s.DefaultImage() : chosen.image);
    if (renderer.isValid())
        renderer.render(painter, f.rect.normalized());
    return scope.opacity;
}

} // namespace zm_buttons_paint
