#pragma once

// The painting of the push, image, SVG and customizable buttons, one routine per element, shared by
// the editor's items and the runtime's. A button is drawn in one of four looks chosen from its
// settings and the item's state (drawn pressed, pointer over it): disabled, pressed, under the
// pointer (only with mouse tracking on) and released. The editor's items are never pressed nor
// hovered; only a two-state button with down-on-start shows pressed there. Each routine returns
// the opacity it painted with ((100 - transparency) / 100, or 0 when not visible).
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; a picture that does not load draws nothing.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QRectF>

class QBrush;
class QColor;
class QPainter;
class QPointF;
class ZMPushButtonSettings;
class ZMPushButtonSettings_CustomizableButton;
class ZMPushButtonSettings_CustomizableButton_SVG;
class ZMPushButtonSettings_CustomizableButtonDezedo;
class ZMImagesButtonSettings;
class ZMSVGsButtonSettings;

namespace zm_buttons_paint {

// The item's state at a paint.
struct ButtonState
{
    bool down = false;
    bool hovered = false;
};

enum class Look
{
    Released,
    Pressed,
    Hovered,
    Disabled
};

// First match wins: disabled, pressed, under the pointer with tracking on, released.
Look ChooseLook(bool disabled, bool trackMouse, const ButtonState& state);
// The look of the SVG button: under the pointer while pressed shows the pressed picture.
Look ChooseSvgLook(bool disabled, bool trackMouse, const ButtonState& state);

// The standard push button of the application's style, captioned with the settings' text.
double PaintPushButton(QPainter* painter, const ZMPushButtonSettings& s, const ZMItemPaintFrame& f,
                       const ButtonState& state);
// The look's picture (the default picture when the look has no key) scaled to the frame, or at
// its own size from the top-left corner when the settings keep picture sizes.
double PaintImagesButton(QPainter* painter, const ZMImagesButtonSettings& s,
                         const ZMItemPaintFrame& f, const ButtonState& state);
// The look's SVG document (the default document when the look has no key) in the frame.
double PaintSvgsButton(QPainter* painter, const ZMSVGsButtonSettings& s, const ZMItemPaintFrame& f,
                       const ButtonState& state);

// The customizable buttons: a body with rounded corners (the radius a percentage of half the
// shorter side), filled flat or with a gradient carrying the light colour, outlined or shaded in
// 3D with edge bands and corner glows (pressed, light and dark change places and the content
// moves further), then the look's caption and picture alone, side by side or one above the
// other. The look is chosen as for the SVG button.
double PaintCustomizableButton(QPainter* painter, const ZMPushButtonSettings_CustomizableButton& s,
                               const ZMItemPaintFrame& f, const ButtonState& state);
double PaintCustomizableSvgButton(QPainter* painter,
                                  const ZMPushButtonSettings_CustomizableButton_SVG& s,
                                  const ZMItemPaintFrame& f, const ButtonState& state);
// Where a button takes the operator's presses: its whole frame, but for a button with images that
// draws the look's picture at its own size, where only the picture is the button.
template <class S> QRectF HitArea(const S&, const ZMItemPaintFrame& f, const ButtonState&)
{
    return f.rect.normalized();
}
QRectF HitArea(const ZMImagesButtonSettings& s, const ZMItemPaintFrame& f,
               const ButtonState& state);

// The fire-alarm family's customizable button, drawn as the customizable button.
double PaintCustomizableButtonDezedo(QPainter* painter,
                                     const ZMPushButtonSettings_CustomizableButtonDezedo& s,
                                     const ZMItemPaintFrame& f, const ButtonState& state);
// The brush of a corner glow: transparent inside (1 - width) * radius, fading to colour at radius.
QBrush CornerGlow(QPointF centre, double radius, double width, const QColor& colour);

} // namespace zm_buttons_paint
