#include "screens/base/zm_unreliable_look.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QPainter>
#include <QRectF>

namespace {

// Half-transparent white takes the item's colours back; dark grey diagonals cross it.
const QColor kDim(255, 255, 255, 140);
const QColor kHatch(90, 90, 90);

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

QString ToolTip(qint64 sinceMs, const QString& source)
{
    const QString since =
        QDateTime::fromMSecsSinceEpoch(sinceMs).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QString text = QStringLiteral("Not current since %1").arg(since);
    if (!source.isEmpty())
        text += QStringLiteral(", source: %1").arg(source);
    return text + QLatin1Char('.');
}

} // namespace zm_unreliable_look

void ZMUnreliableLookEffect::draw(QPainter* painter)
{
    drawSource(painter);
    if (!m_Hidden())
        zm_unreliable_look::Paint(painter, sourceBoundingRect(Qt::LogicalCoordinates));
}
