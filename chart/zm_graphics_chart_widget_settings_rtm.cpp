// The trend chart's run-time side: the curves sample their links in the cycle and hand their
// points to the chart widget. A curve draws only what its sources vouch for: while a source is
// unreliable (never delivered in this run, or lost) the curve gets a gap, never its last or
// initial value. A chart that uses the archive puts the archived rows of the window before the
// start in front of its points, read on a pool thread so that the cycle never waits on the
// database.

#include "chart/zm_graphics_chart_widget_settings.h"

#include "chart/zm_chart_time_window.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"
#include "core/base/zm_core_value_links.h"
#include "zm_common/zm_converters_helper.h"

#include <QDateTime>
#include <QThreadPool>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A sample is kept when it differs from the last one, or when the last is older than this.
constexpr qint64 kRepeatAfterMs = 1000;
// Steps followed from a curve's far element to the element whose rows the archive holds.
constexpr int kMostSourceSteps = 16;

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

bool isGap(const QPointF& point)
{
    return std::isnan(point.y());
}

// The element whose archived rows stand for the value of element id: the element itself, or,
// while it is a variable fed by exactly one incoming value link, that link's far element, and so
// on (a variable copies its source's number).
long archivedSource(const ZMCoreIDContainer::Reading& reading, long id)
{
    for (int step = 0; step < kMostSourceSteps; ++step) {
        ZMCoreBaseElement* element = reading.Find(id);
        auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
        if (!links || dynamic_cast<ZMCoreDriverTagElement*>(element))
            return id;
        long far = 0;
        int incoming = 0;
        for (const LinkRecord& record : links->GetLinks().GetLinkRecords()) {
            if (record.direction == tdIN && !record.is_event && record.external_id != id) {
                far = record.external_id;
                ++incoming;
            }
        }
        if (incoming != 1)
            return id;
        id = far;
    }
    return id;
}

// The archived points of one link record: the rows of its source converted as a sample of the
// far element is; a row without a number gives a gap. The archive keeps changes only, so a value
// holds until the next row: a step, as the curve drew it while sampling.
QList<QPointF> historyOf(const LinkRecord& record, long source,
                         const std::vector<ZMArchiveSample>& rows)
{
    QList<QPointF> points;
    zm_values::WithValueElement(record.external_id, [&](IZMCoreDatableElement& far) {
        CZMData shape;
        far.getData(shape, true);
        Zm::double_t present = 0;
        for (const ZMArchiveSample& row : rows) {
            if (row.id != source)
                continue;
            if (std::isnan(row.value)) {
                points.append(QPointF(double(row.timeMs), kGap));
                continue;
            }
            CZMData value = shape;
            zm_values::StoreNumber(value, row.value);
            QString params = record.params;
            const double number =
                ZMConvertersHelper::GetDouble(value.dimension, value, params, present);
            if (!points.isEmpty() && !isGap(points.last()) && points.last().y() != number)
                points.append(QPointF(double(row.timeMs), points.last().y()));
            points.append(QPointF(double(row.timeMs), number));
            present = number;
        }
    });
    return points;
}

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

void ZMCurveSettings::boundLocked()
{
    // A buffer of less than one point would hand over nothing: one point at least stays.
    const int keep = qMax(1, m_rBufferSize);
    if (m_lPoints.size() > keep)
        m_lPoints.erase(m_lPoints.begin(), m_lPoints.begin() + (m_lPoints.size() - keep));
    // A gap in front separates nothing.
    while (!m_lPoints.isEmpty() && isGap(m_lPoints.first()))
        m_lPoints.removeFirst();
}

bool ZMCurveSettings::appendLocked(qint64 nowMs, double value)
{
    const bool broken = !m_lPoints.isEmpty() && isGap(m_lPoints.last());
    if (std::isnan(value)) {
        // One gap marks the whole time without data; before the first value there is no line
        // to break.
        if (m_lPoints.isEmpty() || broken)
            return false;
        m_lPoints.append(QPointF(double(nowMs), kGap));
        m_iLastPointMs = nowMs;
        boundLocked();
        return true;
    }
    const bool differs = broken || value != m_Link.m_Value;
    if (!differs && !m_lPoints.isEmpty() && nowMs - m_iLastPointMs <= kRepeatAfterMs)
        return false;
    m_Link.m_Value = value;
    m_lPoints.append(QPointF(double(nowMs), value));
    m_iLastPointMs = nowMs;
    boundLocked();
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
        bool unreliable = false;
        if (!zm_values::WithValueElement(record.external_id, [&](IZMCoreDatableElement& far) {
                unreliable = far.valueUnreliable();
                far.getData(value, true);
            }))
            continue;
        double number = kGap;
        if (!unreliable) {
            QString params = record.params;
            Zm::double_t present = m_Link.m_Value;
            number = ZMConvertersHelper::GetDouble(value.dimension, value, params, present);
        }
        std::lock_guard<std::mutex> lock(m_PointsLock);
        appended = appendLocked(nowMs, number) || appended;
    }
    if (appended && points != nullptr)
        *points = Points();
    return appended;
}

bool ZMCurveSettings::PrependHistory(const QList<QPointF>& history, QList<QPointF>* points)
{
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        const double firstSampled =
            m_lPoints.isEmpty() ? std::numeric_limits<double>::infinity() : m_lPoints.first().x();
        QList<QPointF> merged;
        // Gaps only between values: none in front, none twice.
        for (const QPointF& point : history)
            if (point.x() < firstSampled &&
                !(isGap(point) && (merged.isEmpty() || isGap(merged.last()))))
                merged.append(point);
        if (merged.isEmpty())
            return false;
        if (!isGap(merged.last()))
            merged.append(QPointF(merged.last().x(), kGap));
        merged.append(m_lPoints);
        m_lPoints = merged;
        boundLocked();
    }
    if (points != nullptr)
        *points = Points();
    return true;
}

// --- The chart's hooks.

// What one history read hands to the cycle: set on the pool thread, taken on the worker thread.
struct ZMChartSettings::History
{
    std::mutex lock;
    bool ready = false;                // under lock
    std::vector<ZMArchiveSample> rows; // under lock
};

void ZMChartSettings::DoThreadInit(ZMMainThread*)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ResetCurves(now);
    // A read of an earlier run that has not come yet belongs to that run.
    m_pHistory.reset();
    startHistory(now);
}

void ZMChartSettings::DoThreadRead(ZMMainThread*)
{
    if (m_pHistory) {
        std::vector<ZMArchiveSample> rows;
        bool ready = false;
        {
            std::lock_guard<std::mutex> lock(m_pHistory->lock);
            ready = m_pHistory->ready;
            rows.swap(m_pHistory->rows);
        }
        if (ready) {
            m_pHistory.reset();
            MergeHistory(rows);
        }
    }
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

void ZMChartSettings::handOver(int index, const QList<QPointF>& points)
{
    std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
    if (m_pPointsSlot->receiver != nullptr)
        m_pPointsSlot->receiver->SafeUpdate(index, points);
}

void ZMChartSettings::SampleCurves(qint64 nowMs)
{
    const QList<ZMCurveSettings_sp>& curves = m_Curves.GetCurvesSettings();
    for (int i = 0; i < curves.size(); ++i) {
        QList<QPointF> points;
        if (curves.at(i)->Sample(nowMs, &points))
            handOver(i, points);
    }
}

void ZMChartSettings::startHistory(qint64 nowMs)
{
    ZMCoreArmSettingsContainer* workstation = ZMCoreArmSettingsContainer::getInstance();
    const ZMCoreValueArchive* archive = workstation ? workstation->ValueArchive() : nullptr;
    if (!getUseArchive() || archive == nullptr)
        return;
    std::vector<long> sources;
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        for (const ZMCurveSettings_sp& curve : m_Curves.GetCurvesSettings())
            for (const LinkRecord& record : curve->getLink()->GetLinkRecords_IN())
                sources.push_back(archivedSource(reading, record.external_id));
    }
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    if (sources.empty())
        return;
    auto history = std::make_shared<History>();
    m_pHistory = history;
    const qint64 from = nowMs - ZMChartTimeWindow::RangeMs(getRange(), getUnits());
    const int limit = qMax(1, getBufferSize());
    QThreadPool::globalInstance()->start(
        [history, reader = archive->Reader(), sources, from, nowMs, limit] {
            ZMArchiveRows read = reader.Read(sources, from, nowMs, limit);
            if (!read.error.isEmpty())
                qWarning("A trend draws no archived values: %s", qPrintable(read.error));
            std::lock_guard<std::mutex> lock(history->lock);
            history->rows = std::move(read.rows);
            history->ready = true;
        });
}

void ZMChartSettings::MergeHistory(const std::vector<ZMArchiveSample>& rows)
{
    if (rows.empty())
        return;
    const QList<ZMCurveSettings_sp>& curves = m_Curves.GetCurvesSettings();
    for (int i = 0; i < curves.size(); ++i) {
        QList<QPointF> history;
        const QList<LinkRecord> records = curves.at(i)->getLink()->GetLinkRecords_IN();
        for (const LinkRecord& record : records) {
            long source = 0;
            {
                const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
                source = archivedSource(reading, record.external_id);
            }
            history.append(historyOf(record, source, rows));
        }
        std::stable_sort(history.begin(), history.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        QList<QPointF> points;
        if (curves.at(i)->PrependHistory(history, &points))
            handOver(i, points);
    }
}
