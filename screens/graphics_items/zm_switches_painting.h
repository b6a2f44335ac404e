#pragma once

// The painting of the toggle switch, the check box and the radio button, one routine per element,
// shared by the editor's items and the runtime's. Each draws the state it is given (on or off):
// the editor's items give the settings' "down", the runtime's items their own switched state.
// The frame's flips mirror positions only (the knob or indicator goes to the other end); letters
// and the tick are never drawn mirror-inverted. A prohibited control is drawn greyed. Each routine
// returns the opacity it painted with ((100 - transparency) / 100, or 0 when not visible).
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; an empty frame draws nothing.

#include "screens/graphics_items/zm_item_paint_frame.h"

#include <QRectF>

class QPainter;
class ZMSwitchesSettings_Switch1;
class ZMSwitchesSettings_CheckBox;
class ZMSwitchesSettings_RadioButton;

namespace zm_switches_paint {

// The layout an item takes from its shape: 0 when wider than high, 1 when higher than wide, the
// stored one when square.
int ChosenLayout(const QRectF& rect, int stored);

// A track with rounded ends (radius half the short side by the stored layout) and a round knob
// at the start while off, at the far end while on.
double PaintSwitch(QPainter* painter, const ZMSwitchesSettings_Switch1& s,
                   const ZMItemPaintFrame& f, bool on);
// A square indicator (coloured by state, or a tick) and the caption beside it; upright when the
// item is higher than wide.
double PaintCheckBox(QPainter* painter, const ZMSwitchesSettings_CheckBox& s,
                     const ZMItemPaintFrame& f, bool on);
// A round indicator (filled with the on colour while selected) and the caption beside it.
double PaintRadioButton(QPainter* painter, const ZMSwitchesSettings_RadioButton& s,
                        const ZMItemPaintFrame& f, bool on);

// Where the check box's and radio button's indicator lies in the frame: a square of a third of
// the size setting, at the start of the item (at its far end when mirrored), centred across it.
QRectF IndicatorSquare(int size, const ZMItemPaintFrame& f);

} // namespace zm_switches_paint
