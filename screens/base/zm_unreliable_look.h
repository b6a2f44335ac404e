#pragma once

// The one look of a value this station cannot vouch for (never delivered, its source dead, or
// computed from such a value), shared by every screen item and by the FBD simulation's value
// display: what is drawn stays as it is but is dimmed and crossed by a hatch; a value text shows
// its last value in brackets, or "---" when nothing was ever delivered (never a made-up 0); the
// tooltip says since when and from which source.
//
// ZMUnreliableLookEffect lays the look over whatever an item painted: set on an item while its
// values are unreliable and removed with the first reliable one, so a good value draws exactly as
// it always did.
//
// Thread: GUI thread (painting). Errors: none.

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

// "Not current since 30.12.2026 02:40:05 (local time), source: driver "PLC", tag "Level"."
// sinceMs is milliseconds since the epoch; an empty source is left out.
QString ToolTip(qint64 sinceMs, const QString& source);

} // namespace zm_unreliable_look

// hidden tells, after the item painted, that it painted nothing to see (visibility off): such an
// item stays unseen.
class ZMUnreliableLookEffect : public QGraphicsEffect
{
public:
    explicit ZMUnreliableLookEffect(std::function<bool()> hidden) : m_Hidden(std::move(hidden)) {}

protected:
    void draw(QPainter* painter) override;

private:
    std::function<bool()> m_Hidden;
};
