#pragma once

// The painting of the gauges, one routine per element, shared by the editor's items and the
// runtime's. The ring scale draws an optional framed background, an optional heading band on top
// and below it a ring whose coloured arc runs clockwise from twelve o'clock over the part of the
// scale the current value has reached, with that part in percent written in the ring; the analog
// gauge a dial with a needle; the linear gauge a vertical bar with its maximum at the top, ticks
// and labels on its left and a pointer with the value on its right. Each
// routine returns the opacity it painted with ((100 - transparency) / 100, 0 when not visible).
// The pointer (arc, needle, bar pointer) stops at the scale's ends, while the value's number (the
// ring's percent, the dial's and the pointer's readout) is the value's own, past the ends too; it
// goes through zm_unreliable_look::DrawValueText, marked while not current; the scale's labels
// are drawn as they are.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; a scale whose minimum is not below its maximum paints as 0 to 100, and an item
// too small for its ring draws only the background and the heading.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QPointF>
#include <QString>

class QPainter;
class ZMInstrumentationSettings_RingScale;
class ZMInstrumentationSettings_AnalogGauge;
class ZMInstrumentationSettings_LinearAnalogGauge;

namespace zm_gauges_paint {

// The part of the scale that value has reached (0 at the minimum, 1 at the maximum, beyond them
// past the scale); min >= max counts as 0 to 100. ScaleFraction clamps it to 0 to 1.
double ScalePart(double min, double max, double value);
double ScaleFraction(double min, double max, double value);
// value with digits digits after the point, cut rather than rounded (integer part alone for 0).
QString LabelText(double value, int digits);
// The digits after the point a label is written with for a stored count: none below 1, and no
// more than a double holds (past 15 they would be noise), so that a label's text and the room
// kept for it stay small whatever the count.
constexpr int kMostWrittenDigits = 15;
int WrittenDigits(int stored);

double PaintRingScale(QPainter* painter, const ZMInstrumentationSettings_RingScale& s,
                      const ZMItemPaintFrame& f);
// The dial: a band over the scale angle (symmetric about twelve o'clock) with its rims, coloured
// zones from the scale's start, ticks and labels of up to three levels outside it, the needle
// from the centre to the band's outer edge at the current value, the hub and the value in it.
double PaintAnalogGauge(QPainter* painter, const ZMInstrumentationSettings_AnalogGauge& s,
                        const ZMItemPaintFrame& f);

// The label at position index of count on the bar, counted from the top (index 0 the maximum).
QString LinearLabelText(int index, int count, double min, double max, int digits);
// Where a bar label's baseline starts when its tick's outer end is anchor.
QPointF LinearLabelPosition(QPointF anchor, int pixelSize, const QString& text);
// The bar: framed, with up to seven colour zones from its bottom edge (zone 1 on top), ticks and
// labels of up to three levels on its left and the pointer with the value text on its right.
double PaintLinearAnalogGauge(QPainter* painter,
                              const ZMInstrumentationSettings_LinearAnalogGauge& s,
                              const ZMItemPaintFrame& f);

} // namespace zm_gauges_paint
