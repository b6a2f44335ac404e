#pragma once

// The painting of the progress bar, the slider, the round slider and the timer, one routine per
// element, shared by the editor's items and the runtime's, and the geometry the runtime's sliders
// turn a pointer position into a value with.
//
// The shown value: with value type 0 the current value clamped into the range (raised to the
// minimum, then lowered to the maximum, so a crossed range shows its maximum), placed at
// (value - minimum) / (maximum - minimum) of the travel; a range whose ends are equal places it at
// the start, never dividing by zero. With any other value type, the percent. The round slider
// turns the value into an angle of its half-circle instead, and puts the handle of an empty
// range, like that of any angle beyond the arc, at the arc's end. The items store the clamped
// value and the layout back into their settings (ClampedValue, ChosenLayout).
//
// Every value's text goes through zm_unreliable_look::DrawValueText (marked while not current).
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class ZMProgressBarSettings;
class ZMProgressBarSettings_Slider;
class ZMProgressBarSettings_RoundSlider;
class ZMTimerSettings;

namespace zm_progress_paint {

// The current value clamped into the range as the items show it.
int ClampedValue(int current, int minimum, int maximum);
// Where the value lies in its travel: 0 at the start, 1 at the end (0 for an empty range).
double Fraction(int valueType, int current, int minimum, int maximum, int percent);

// A rounded outline filled from its start (the left end; the bottom when upright; the other end
// when mirrored) up to the shown value, with the value's text: the clamped value, or the percent
// followed by " %".
double PaintProgressBar(QPainter* painter, const ZMProgressBarSettings& s,
                        const ZMItemPaintFrame& f);
// A track in the left colour up to the handle and the right colour beyond, and a square handle
// with rounded corners at the shown value, carrying the value's text.
double PaintSlider(QPainter* painter, const ZMProgressBarSettings_Slider& s,
                   const ZMItemPaintFrame& f);
// The same with the handle and its text at shown (the value, or the percent, by the value type)
// in place of what the settings hold: the runtime's slider while its own write is on its way.
double PaintSliderAt(QPainter* painter, const ZMProgressBarSettings_Slider& s,
                     const ZMItemPaintFrame& f, int shown);
// The round slider's geometry in the item's bounding rectangle, for its radius R and stored
// layout (1 vertical, any other horizontal): the dial of radius R around the centre, the handle
// (a square of side R / 3) whose centre runs on the half-circle of radius R + 15, over the top
// from the left end (the minimum) to the right end in the horizontal layout, over the right side
// from the top to the bottom in the vertical one, and the half of the item on the arc's side.
struct RoundSliderShape
{
    QRectF item;   // the bounding rectangle, normalised
    QRectF half;   // the upper half, or the right half when vertical
    QRectF handle; // where the shown value puts the handle
    QString text;  // the shown value's text
    bool vertical = false;
    int radius = 0;
};
RoundSliderShape RoundSliderShapeOf(const ZMProgressBarSettings_RoundSlider& s, const QRectF& rect);
// The dial with a translucent half-disc behind it on the arc's side, the handle at the shown
// value and the value's text in the middle. The held form draws the handle and the text where
// an operator's pointer put them instead.
double PaintRoundSlider(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                        const ZMItemPaintFrame& f);
double PaintRoundSliderHeld(QPainter* painter, const ZMProgressBarSettings_RoundSlider& s,
                            const ZMItemPaintFrame& f, const QRectF& handle, const QString& text);
// Where a pointer at point puts the handle of shape, and the text of the value at that place
// (value type 0: within minimum..maximum, else a percent). False, changing nothing, for a
// pointer on the centre.
bool RoundSliderPointed(const RoundSliderShape& shape, int valueType, float minimum, float maximum,
                        QPointF point, QRectF& handle, QString& text);
// The timer's symbol: a dial with two hands; the timer has no look of its own at run time.
double PaintTimer(QPainter* painter, const ZMTimerSettings& s, const ZMItemPaintFrame& f);

// Whether a press at point sets the slider's value: on its track within the handle's travel, and
// not on the handle itself, which the operator grabs to drag without moving it. False for a
// travel of no length.
bool SliderPressSets(const ZMProgressBarSettings_Slider& s, const QRectF& rect, QPointF point);
// The whole value a pointer at point gives along the slider's track, the ends counting for the
// points beyond them: by the range with value type 0, a percent otherwise; a travel of no length
// gives the minimum (or 0 %).
int SliderValueAt(const ZMProgressBarSettings_Slider& s, const QRectF& rect, QPointF point);

} // namespace zm_progress_paint
