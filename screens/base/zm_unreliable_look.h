#pragma once

// The one look of a value this station cannot vouch for (never delivered, its source dead, or
// computed from such a value), shared by every screen item and by the FBD simulation's value
// display: what is drawn stays as it is but is dimmed and crossed by a hatch; a value text shows
// its last value in brackets, or "---" when nothing was ever delivered (never a made-up 0); the
// tooltip says since when and from which source.
//
// Every number an item draws of its value goes through DrawValueText, which applies that rule
// under the ShownValues an item's paint opens, so no item can draw a value it did not read as if
// it were current. The shared painting calls it in both programs; without a ShownValues open (the
// editor, a plain paint) the number is drawn as it is.
//
// ZMUnreliableLookEffect lays the look over whatever an item painted: set on an item while its
// values are unreliable and removed with the first reliable one, so a good value draws exactly as
// it always did. The numbers the item drew meanwhile are drawn again above the hatch, dark on a
// clear light box, so that they read at any scale; an item without a number gets the hatch alone.
//
// Thread: the painting thread (the GUI thread); the scopes are the thread's own. Errors: none.

#include <QGraphicsEffect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

class QPainter;
class QRectF;

namespace zm_unreliable_look {

// Dims what is already drawn within area and crosses it with the hatch.
void Paint(QPainter* painter, const QRectF& area);

// How a value text shows its value: current as it is, the last one of a lost source in
// brackets ("[text]"), none ("---") when nothing was delivered.
enum class Shown
{
    Current,
    Last,
    Nothing
};
QString ValueText(const QString& text, Shown shown);

// While one lives, DrawValueText on this thread shows numbers as shown says (the innermost one
// counts): an item's paint opens one with how its values stand.
class ShownValues
{
public:
    explicit ShownValues(Shown shown);
    ~ShownValues();
    ShownValues(const ShownValues&) = delete;
    ShownValues& operator=(const ShownValues&) = delete;
};

// Draws a number an item shows of its value: text as ValueText makes it under the innermost
// ShownValues (as it is without one), into area with flags as QPainter::drawText does, or through
// draw when given (a laid-out text that draws what drawText would, with its own font and pen).
// A number that is not current is also handed to the look laid over the item, if any, to be
// drawn again legibly above its hatch.
void DrawValueText(QPainter* painter, const QRectF& area, int flags, const QString& text,
                   const std::function<void(const QString&)>& draw = {});

// "Not current since 30.12.2026 02:40:05 (local time), source: driver "PLC", tag "Level"."
// sinceMs is milliseconds since the epoch; an empty source is left out.
QString ToolTip(qint64 sinceMs, const QString& source);
// "Not what the device holds since 30.12.2026 02:40:05: driver "PLC", tag "Setpoint" reads 33."
// for a value whose device register reads back another number, held.
QString OtherAtDeviceToolTip(qint64 sinceMs, const QString& source, double held);

} // namespace zm_unreliable_look

// hidden tells, after the item painted, that it painted nothing to see (visibility off): such an
// item stays unseen, its numbers too.
class ZMUnreliableLookEffect : public QGraphicsEffect
{
public:
    explicit ZMUnreliableLookEffect(std::function<bool()> hidden) : m_Hidden(std::move(hidden)) {}

protected:
    void draw(QPainter* painter) override;

private:
    std::function<bool()> m_Hidden;
};
