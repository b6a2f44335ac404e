// The trend chart's run-time side: the curves sample their links in the cycle and hand their
// points to the chart widget.

#include "chart/zm_graphics_chart_widget_settings.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_value_links.h"
#include "zm_common/zm_converters_helper.h"

#include <QDateTime>

#include <cmath>

namespace {

// A sample is kept when it differs from the last one, or when the last is older than this.
constexpr qint64 kRepeatAfterMs = 1000;

} // namespace

// --- One curve.

void ZMCurveSettings::ResetPoints(qint64 nowMs)
{
    std::lock_guard<std::mutex> lock(m_PointsLock);
    m_lPoints.clear();
    m_iLastPointMs = nowMs;
}

QList<QPointF> ZMCurveSettings::Points() const
{
    std::lock_guard<std::mutex> lock(m_PointsLock);
    return m_lPoints;
}

bool ZMCurveSettings::appendLocked(qint64 nowMs, double value)
{
    const double last = m_Link.m_Value;
    const bool differs = std::isnan(value) || std::isnan(last) || value != last;
    if (!differs && !m_lPoints.isEmpty() && nowMs - m_iLastPointMs <= kRepeatAfterMs)
        return false;
    m_Link.m_Value = value;
    m_lPoints.append(QPointF(double(nowMs), value));
    m_iLastPointMs = nowMs;
    // A buffer of less than one point would hand over nothing: one point at least stays.
    const int keep = qMax(1, m_rBufferSize);
    if (m_lPoints.size() > keep)
        m_lPoints.erase(m_lPoints.begin(), m_lPoints.begin() + (m_lPoints.size() - keep));
    return true;
}

bool ZMCurveSettings::Sample(qint64 nowMs, QList<QPointF>* points)
{
    if (!m_Link.IsLinks_IN())
        return false;
    bool appended = false;
    const QList<LinkRecord> records = m_Link.GetLinkRecords_IN();
    for (const LinkRecord& record : records) {
        CZMData value;
        if (!zm_values::WithValueElement(record.external_id, [&value](IZMCoreDatableElement& far) {
                far.getData(value, true);
            }))
            continue;
        QString params = record.params;
        Zm::double_t present = m_Link.m_Value;
        const double number =
            ZMConvertersHelper::GetDouble(value.dimension, value, params, present);
        std::lock_guard<std::mutex> lock(m_PointsLock);
        appended = appendLocked(nowMs, number) || appended;
    }
    if (appended && points != nullptr)
        *points = Points();
    return appended;
}

// --- The chart's hooks.

void ZMChartSettings::DoThreadInit(ZMMainThread*)
{
    ResetCurves(QDateTime::currentMSecsSinceEpoch());
}

void ZMChartSettings::DoThreadRead(ZMMainThread*)
{
    SampleCurves(QDateTime::currentMSecsSinceEpoch());
}

void ZMChartSettings::DoThreadWrite(ZMMainThread*)
{
    for (const ZMCurveSettings_sp& curve : m_Curves.GetCurvesSettings())
        curve->DoThreadWrite();
}

void ZMChartSettings::ResetCurves(qint64 nowMs)
{
    for (const ZMCurveSettings_sp& curve : m_Curves.GetCurvesSettings())
        curve->ResetPoints(nowMs);
}

void ZMChartSettings::SampleCurves(qint64 nowMs)
{
    const QList<ZMCurveSettings_sp>& curves = m_Curves.GetCurvesSettings();
    for (int i = 0; i < curves.size(); ++i) {
        QList<QPointF> points;
        if (!curves.at(i)->Sample(nowMs, &points))
            continue;
        std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
        if (m_pPointsSlot->receiver != nullptr)
            m_pPointsSlot->receiver->SafeUpdate(i, points);
    }
}
