#include "screens/base/zm_unreliable_look.h"

#include "zm_common/values/zm_floating_text.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace {

// Half-transparent white takes the item's colours back; dark grey diagonals cross it.
const QColor kDim(255, 255, 255, 140);
const QColor kHatch(90, 90, 90);
// A number above the hatch: a blue-black on white, far beyond a contrast of 4.5:1; the blue keeps
// its smoothed edges from ever taking the hatch's grey.
const QColor kClearBox(255, 255, 255);
const QColor kValueInk(16, 16, 48);
// The box's room around the number, in the item's units.
constexpr double kBoxMargin = 2;

// A number drawn while not current, with what it takes to draw it again where it was.
struct PaintedValue
{
    QTransform transform; // the painter's
    bool clipped = false;
    QRectF clip; // the painter's clip, in its coordinates
    QRectF area;
    int flags = 0;
    QFont font;
    QString text;
};

// The look laid over one item: the numbers drawn on its painter while the item painted.
struct Collecting
{
    QPainter* painter = nullptr;
    std::vector<PaintedValue> values;
};

thread_local std::vector<zm_unreliable_look::Shown> t_Shown;
thread_local std::vector<Collecting*> t_Collecting;

class CollectingScope
{
public:
    explicit CollectingScope(Collecting* collecting) { t_Collecting.push_back(collecting); }
    ~CollectingScope() { t_Collecting.pop_back(); }
    CollectingScope(const CollectingScope&) = delete;
    CollectingScope& operator=(const CollectingScope&) = delete;
};

void record(QPainter* painter, const QRectF& area, int flags, const QString& text)
{
    if (t_Collecting.empty() || t_Collecting.back()->painter != painter || painter->opacity() <= 0)
        return;
    PaintedValue value;
    value.transform = painter->worldTransform();
    value.clipped = painter->hasClipping();
    if (value.clipped)
        value.clip = painter->clipBoundingRect();
    value.area = area;
    value.flags = flags;
    value.font = painter->font();
    value.text = text;
    t_Collecting.back()->values.push_back(std::move(value));
}

// The number where the item drew it, within the item and the item's clip of then, dark on a box
// that hides the hatch behind it; not cut at its area, so that the marks around it show too.
void drawLegibly(QPainter* painter, const QRectF& itemArea, const PaintedValue& value)
{
    painter->save();
    painter->setClipRect(itemArea, Qt::IntersectClip);
    painter->setWorldTransform(value.transform);
    if (value.clipped)
        painter->setClipRect(value.clip, Qt::IntersectClip);
    painter->setOpacity(1.0);
    painter->setFont(value.font);
    const int flags = value.flags | Qt::TextDontClip;
    const QRectF drawn = painter->boundingRect(value.area, flags, value.text);
    painter->fillRect(drawn.adjusted(-kBoxMargin, -kBoxMargin / 2, kBoxMargin, kBoxMargin / 2),
                      kClearBox);
    painter->setPen(kValueInk);
    painter->drawText(value.area, flags, value.text);
    painter->restore();
}

} // namespace

namespace zm_unreliable_look {

void Paint(QPainter* painter, const QRectF& area)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->fillRect(area, kDim);
    painter->fillRect(area, QBrush(kHatch, Qt::BDiagPattern));
    painter->restore();
}

QString ValueText(const QString& text, Shown shown)
{
    switch (shown) {
    case Shown::Last:
        return QStringLiteral("[%1]").arg(text);
    case Shown::Nothing:
        return QStringLiteral("---");
    case Shown::Current:
        break;
    }
    return text;
}

ShownValues::ShownValues(Shown shown)
{
    t_Shown.push_back(shown);
}

ShownValues::~ShownValues()
{
    t_Shown.pop_back();
}

void DrawValueText(QPainter* painter, const QRectF& area, int flags, const QString& text,
                   const std::function<void(const QString&)>& draw)
{
    const Shown shown = t_Shown.empty() ? Shown::Current : t_Shown.back();
    const QString value = ValueText(text, shown);
    if (draw)
        draw(value);
    else
        painter->drawText(area, flags, value);
    // After the draw: a laid-out text sets its own font.
    if (shown != Shown::Current)
        record(painter, area, flags, value);
}

QString ToolTip(qint64 sinceMs, const QString& source)
{
    const QString since =
        QDateTime::fromMSecsSinceEpoch(sinceMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QString text = QStringLiteral("Not current since %1").arg(since);
    if (!source.isEmpty())
        text += QStringLiteral(", source: %1").arg(source);
    return text + QLatin1Char('.');
}

QString OtherAtDeviceToolTip(qint64 sinceMs, const QString& source, double held)
{
    const QString since =
        QDateTime::fromMSecsSinceEpoch(sinceMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return QStringLiteral("Not what the device holds since %1: %2 reads %3.")
        .arg(since, source, FloatingText(held));
}

} // namespace zm_unreliable_look

void ZMUnreliableLookEffect::draw(QPainter* painter)
{
    Collecting collecting;
    collecting.painter = painter;
    {
        const CollectingScope scope(&collecting);
        // Drawing the source may leave the painter changed (it does for an item with children,
        // such as a device symbol with its name label, which comes as a pixmap): the look is laid
        // over the item in its own coordinates.
        painter->save();
        drawSource(painter);
        painter->restore();
    }
    if (m_Hidden())
        return;
    const QRectF area = sourceBoundingRect(Qt::LogicalCoordinates);
    zm_unreliable_look::Paint(painter, area);
    for (const PaintedValue& value : collecting.values)
        drawLegibly(painter, area, value);
}
