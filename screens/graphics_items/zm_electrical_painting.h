#pragma once

// The painting of the electrical single-line-diagram symbols (ids 1600 to 1618), one routine per
// element, shared by the editor's items and the runtime's. Paint is the frame every symbol runs
// in: the painter saved, antialiasing on, the opacity (100 - transparency) / 100 (0 when not
// visible; the painter itself limits it to 0..1), the symbol drawn from the settings and the
// item's bounding rectangle, the painter restored. Symbol sizes are lengths in item units: a
// symbol keeps its size when the item is resized, only its leads follow the edges.
//
// Mirroring: the frame's top-to-bottom flag (the item's flip-horizontally flag) mirrors the
// grounding family and turns the transformers' and reactors' windings; the left-to-right flag
// (flip-vertically) mirrors the horizontal grounding symbols and the grounding's tip. The other
// symbols are symmetric and ignore both.
//
// Ownership: nothing is kept; the painter's state is restored on return.
// Thread: the painter's (the GUI thread); the caller keeps the settings from changing meanwhile.
// Errors: none; out-of-range stored codes (coil, mark, grounding colour, alignment) draw the
// fallbacks the routines name, negative sizes are drawn with their sign.

#include "screens/graphics_items/zm_item_paint_frame.h"
#include "screens/graphics_items_settings/zm_electrical_settings.h"

#include <QRectF>
#include <QVector>

class QPainter;

namespace zm_electrical_paint {

// Switching apparatus, vertical: a lead through the centre broken by the apparatus.
void DrawSwitch(QPainter* p, const ZMElectroSettings_Switch& s, const ZMItemPaintFrame& f);
void DrawRolley(QPainter* p, const ZMElectroSettings_Rolley& s, const ZMItemPaintFrame& f);
void DrawDisconnector(QPainter* p, const ZMElectroSettings_Disconnector& s,
                      const ZMItemPaintFrame& f);
void DrawSeparator(QPainter* p, const ZMElectroSettings_Separator& s, const ZMItemPaintFrame& f);
// Grounding: a lead into a three-bar earth mark, the optional tip along the top.
void DrawGrounding(QPainter* p, const ZMElectroSettings_Grounding& s, const ZMItemPaintFrame& f);
// Grounding knife and short circuit breaker: a knife over an earth mark, the mark orange when
// the grounding colour choice is 1; the breaker adds a small square beside the blade.
void DrawGroundingKnife(QPainter* p, const ZMElectroSettings_GroundingKnife& s,
                        const ZMItemPaintFrame& f);
void DrawBreaker(QPainter* p, const ZMElectroSettings_Breaker& s, const ZMItemPaintFrame& f);
// The horizontal grounding symbols: a lead from the left edge into an earth mark near the right
// edge; the breaker adds an arrow pointing down at the mark.
void DrawKnifeTwo(QPainter* p, const ZMElectroSettings_KnifeTwo& s, const ZMItemPaintFrame& f);
void DrawBreakerTwo(QPainter* p, const ZMElectroSettings_BreakerTwo& s, const ZMItemPaintFrame& f);

// Transformers with one to three winding circles, their leads, arcs and marks, and the optional
// diagonal arrow.
void DrawTransformator(QPainter* p, const ZMElectroSettings_Transformator& s,
                       const ZMItemPaintFrame& f);
void DrawTransformatorTwo(QPainter* p, const ZMElectroSettings_TransformatorTwo& s,
                          const ZMItemPaintFrame& f);
void DrawTransformatorThree(QPainter* p, const ZMElectroSettings_TransformatorThree& s,
                            const ZMItemPaintFrame& f);
// Reactors: the three-quarter loop with its leads; the twin one with its side leads; the shunt
// one ending in an earth mark.
void DrawReactor(QPainter* p, const ZMElectroSettings_Reactor& s, const ZMItemPaintFrame& f);
void DrawDoubleReactor(QPainter* p, const ZMElectroSettings_DoubleReactor& s,
                       const ZMItemPaintFrame& f);
void DrawReactorSh(QPainter* p, const ZMElectroSettings_ReactorSh& s, const ZMItemPaintFrame& f);

// Shut-off valve (a filled bow-tie), unit (a filled disc), condition (a framed text) and bus (a
// thick line under a row of round marks).
void DrawArmature(QPainter* p, const ZMElectroSettings_Armature& s, const ZMItemPaintFrame& f);
void DrawAgregat(QPainter* p, const ZMElectroSettings_Agregat& s, const ZMItemPaintFrame& f);
void DrawCondition(QPainter* p, const ZMElectroSettings_Condition& s, const ZMItemPaintFrame& f);
void DrawBus(QPainter* p, const ZMElectroSettings_Bus& s, const ZMItemPaintFrame& f);

// The bus's marks: the left edges of the marks' boxes from the left end towards the right one.
// A size or step of 2 or less counts as 3. The row ends once a mark reaches the limit, or when a
// step would not move right (a thickness far beyond the step), or after 100000 marks.
QVector<int> BusMarkLefts(const QRectF& r, int size, int step, double thickness);

// The frame's opacity, saving and restoring the painter around draw.
double PaintFramed(QPainter* painter, int transparency, bool visible,
                   void (*draw)(QPainter*, const void*), const void* context);

// The routine an item of settings S calls; returns the opacity it painted with.
template <class S, void (*Draw)(QPainter*, const S&, const ZMItemPaintFrame&)>
double Paint(QPainter* painter, const S& s, const ZMItemPaintFrame& f)
{
    struct Context
    {
        const S& settings;
        const ZMItemPaintFrame& frame;
    } context{s, f};
    return PaintFramed(
        painter, s.Transparency(), s.Visibility(),
        [](QPainter* p, const void* c) {
            const auto* that = static_cast<const Context*>(c);
            Draw(p, that->settings, that->frame);
        },
        &context);
}

} // namespace zm_electrical_paint
