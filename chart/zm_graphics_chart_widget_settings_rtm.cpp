// The trend chart's run-time side: the curves sample their links in the cycle and hand their
// points to the chart widget. A curve draws only what its sources vouch for: while a source is
// unreliable (never delivered in this run, or lost) the curve gets a gap, never its last or
// initial value. A chart that uses the archive puts the archived rows of the window before the
// start in front of its points, read on a thread of the archive's so that the cycle never waits
// on the database.

#include "chart/zm_graphics_chart_widget_settings.h"

#include "chart/zm_chart_time_window.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"
#include "core/base/zm_core_value_links.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QDateTime>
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
// far element is; a row without a number (the value was lost then) ends the line there with a
// gap. The archive keeps changes only, so a value holds until the next row: a step, as the curve
// drew it while sampling.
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
                // The value read last held until it was lost.
                if (!points.isEmpty() && !isGap(points.last()))
                    points.append(QPointF(double(row.timeMs), points.last().y()));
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

// The table's rows with the samples the archive had not written when the read began (some of
// them may be in the table by now): per tag oldest first, a tag's sample at one time once, at
// most the newest limit of each tag. Where a tag has limit rows, older ones may be left out: the
// rows are complete only from its oldest on, so completeFromMs moves up to it.
void mergeUnwritten(std::vector<ZMArchiveSample>& rows,
                    const std::vector<ZMArchiveSample>& unwritten, int limit,
                    qint64& completeFromMs)
{
    rows.insert(rows.end(), unwritten.begin(), unwritten.end());
    const auto byTagAndTime = [](const ZMArchiveSample& a, const ZMArchiveSample& b) {
        return a.id != b.id ? a.id < b.id : a.timeMs < b.timeMs;
    };
    std::stable_sort(rows.begin(), rows.end(), byTagAndTime);
    // The table's row is the first of equals and stays.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const ZMArchiveSample& a, const ZMArchiveSample& b) {
                               return a.id == b.id && a.timeMs == b.timeMs;
                           }),
               rows.end());
    std::vector<ZMArchiveSample> kept;
    kept.reserve(rows.size());
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = std::find_if(first, rows.end(),
                                 [id = first->id](const ZMArchiveSample& s) { return s.id != id; });
        if (last - first >= limit) {
            first = last - limit;
            completeFromMs = qMax(completeFromMs, qint64(first->timeMs));
        }
        kept.insert(kept.end(), first, last);
        first = last;
    }
    rows.swap(kept);
}

} // namespace

// --- One curve.

void ZMCurveSettings::ResetPoints(qint64 nowMs)
{
    std::lock_guard<std::mutex> lock(m_PointsLock);
    m_lPoints.clear();
    m_iLastPointMs = nowMs;
    m_iStartMs = nowMs;
}

QList<QPointF> ZMCurveSettings::Points() const
{
    std::lock_guard<std::mutex> lock(m_PointsLock);
    return m_lPoints;
}

void ZMCurveSettings::boundLocked()
{
    const int keep = PointsHeld(m_rBufferSize);
    if (m_lPoints.size() > keep)
        m_lPoints.erase(m_lPoints.begin(), m_lPoints.begin() + (m_lPoints.size() - keep));
    // A gap in front separates nothing.
    while (!m_lPoints.isEmpty() && isGap(m_lPoints.first()))
        m_lPoints.removeFirst();
}

void ZMCurveSettings::followClockBackLocked(qint64 nowMs)
{
    // A wall clock set back: the points of times it has not reached again would stand in the
    // curve's future, with a line running back to them. They go, and a gap parts the rest from
    // the points of the new time.
    if (m_lPoints.isEmpty() || m_lPoints.last().x() <= double(nowMs))
        return;
    while (!m_lPoints.isEmpty() && m_lPoints.last().x() > double(nowMs))
        m_lPoints.removeLast();
    if (!m_lPoints.isEmpty() && !isGap(m_lPoints.last()))
        m_lPoints.append(QPointF(m_lPoints.last().x(), kGap));
    m_iLastPointMs = nowMs;
}

bool ZMCurveSettings::appendLocked(qint64 nowMs, double value)
{
    followClockBackLocked(nowMs);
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
                far.getDataAndTrust(value, unreliable);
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

bool ZMCurveSettings::PrependHistory(const QList<QPointF>& history, QList<QPointF>* points,
                                     bool replace)
{
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        bool removed = false;
        while (replace && !m_lPoints.isEmpty() && m_lPoints.first().x() < m_iStartMs) {
            m_lPoints.removeFirst();
            removed = true;
        }
        const double firstSampled =
            m_lPoints.isEmpty() ? std::numeric_limits<double>::infinity() : m_lPoints.first().x();
        QList<QPointF> merged;
        // Gaps only between values: none in front, none twice.
        for (const QPointF& point : history)
            if (point.x() < firstSampled &&
                !(isGap(point) && (merged.isEmpty() || isGap(merged.last()))))
                merged.append(point);
        if (merged.isEmpty() && !removed)
            return false;
        if (!merged.isEmpty() && !isGap(merged.last()))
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

// One read of the archive: set up on the worker thread, filled on a reading thread of the
// archive's, taken on the worker thread.
struct ZMChartSettings::History
{
    qint64 fromMs = 0; // the span read, fixed before the read starts
    qint64 toMs = 0;
    std::mutex lock;
    bool ready = false;                // under lock
    std::vector<ZMArchiveSample> rows; // under lock
    QString error;                     // under lock: why the table could not be read
    qint64 completeFromMs = 0;         // under lock
};

void ZMChartSettings::DoThreadInit(ZMMainThread*)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ResetCurves(now);
    // The chart shows the curves as the start leaves them, empty: until this run's first point,
    // which comes only with the source's first value, it would go on drawing the run before's
    // line as if this run had it, and drop it then, at a moment that has nothing to do with it.
    for (int i = 0; i < m_Curves.GetCurvesSettings().size(); ++i)
        handOver(i, QList<QPointF>());
    // The reads of an earlier run that have not come yet belong to that run; an ask that they
    // were to answer stays in the slot and is read again.
    m_pHistory.reset();
    m_pAskRead.reset();
    m_bReadFailureTold = false;
    m_lSources.clear();
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        for (const ZMCurveSettings_sp& curve : m_Curves.GetCurvesSettings())
            for (const LinkRecord& record : curve->getLink()->GetLinkRecords_IN())
                m_lSources.push_back(archivedSource(reading, record.external_id));
    }
    std::sort(m_lSources.begin(), m_lSources.end());
    m_lSources.erase(std::unique(m_lSources.begin(), m_lSources.end()), m_lSources.end());
    m_iHistoryFromMs = now - ZMChartTimeWindow::RangeMs(getRange(), getUnits());
    m_iHistoryToMs = now;
    m_bHistoryReplaces = false;
    m_bHistoryReread = false;
    m_bHistoryAgain = earlierSamplesWait();
    m_pHistory = startRead(m_iHistoryFromMs, m_iHistoryToMs);
}

bool ZMChartSettings::earlierSamplesWait() const
{
    ZMCoreArmSettingsContainer* workstation = ZMCoreArmSettingsContainer::getInstance();
    const ZMCoreValueArchive* archive = workstation ? workstation->ValueArchive() : nullptr;
    if (!getUseArchive() || archive == nullptr || m_lSources.empty())
        return false;
    // While the spilled samples are being written they are in neither the file nor the table.
    const ZMValueArchiveStatus status = archive->Status();
    return status.spilled > 0 || status.state == ZMValueArchiveStatus::State::Writing;
}

void ZMChartSettings::readHistoryAgain()
{
    // The archive may take up the earlier run's spill file only after the start's read was
    // asked, so waiting samples are looked for in every cycle until the span is read again.
    // Once they are written (and the start's first read is merged), the span is read again and
    // its rows take the place of the first read's.
    if (m_bHistoryReread)
        return;
    if (earlierSamplesWait()) {
        m_bHistoryAgain = true;
        return;
    }
    if (!m_bHistoryAgain || m_pHistory)
        return;
    m_bHistoryAgain = false;
    m_bHistoryReread = true;
    m_bHistoryReplaces = true;
    m_pHistory = startRead(m_iHistoryFromMs, m_iHistoryToMs);
}

void ZMChartSettings::DoThreadRead(ZMMainThread*)
{
    if (const std::shared_ptr<History> history = arrived(m_pHistory))
        MergeHistory(history->rows, m_bHistoryReplaces);
    readHistoryAgain();
    if (const std::shared_ptr<History> read = arrived(m_pAskRead)) {
        ZMChartArchiveSpan span;
        span.fromMs = read->fromMs;
        span.toMs = read->toMs;
        span.completeFromMs = read->completeFromMs;
        // As many points as a curve keeps of its samples: the newest, nearest to what it holds.
        const int keep = ZMCurveSettings::PointsHeld(getBufferSize());
        for (int i = 0; i < m_Curves.GetCurvesSettings().size(); ++i) {
            QList<QPointF> points = historyOfCurve(i, read->rows);
            if (points.size() > keep) {
                points.erase(points.begin(), points.begin() + (points.size() - keep));
                while (!points.isEmpty() && isGap(points.first()))
                    points.removeFirst();
                if (!points.isEmpty())
                    span.completeFromMs =
                        qMax(span.completeFromMs, static_cast<qint64>(points.first().x()));
            }
            span.curves << points;
        }
        answer(span);
    }
    startAsked();
    SampleCurves(QDateTime::currentMSecsSinceEpoch());
}

std::shared_ptr<ZMChartSettings::History> ZMChartSettings::arrived(std::shared_ptr<History>& read)
{
    if (!read)
        return nullptr;
    QString error;
    {
        std::lock_guard<std::mutex> lock(read->lock);
        if (!read->ready)
            return nullptr;
        error = read->error;
    }
    if (!error.isEmpty() && !m_bReadFailureTold) {
        qWarning("A trend draws no archived values: %s", qPrintable(error));
        const ZMCoreArmSettingsContainer* workstation = ZMCoreArmSettingsContainer::getInstance();
        if (const ZMCoreValueArchive* archive = workstation ? workstation->ValueArchive() : nullptr)
            archive->TellUnread(error);
    }
    m_bReadFailureTold = !error.isEmpty();
    // The reading thread is done with it.
    std::shared_ptr<History> taken;
    taken.swap(read);
    return taken;
}

void ZMChartSettings::startAsked()
{
    if (m_pAskRead)
        return;
    qint64 from = 0;
    qint64 to = 0;
    {
        std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
        if (!m_pPointsSlot->asked)
            return;
        from = m_pPointsSlot->askFromMs;
        to = m_pPointsSlot->askToMs;
    }
    m_pAskRead = startRead(from, to);
    if (m_pAskRead)
        return;
    // Nothing to read from: an answer without points, complete nowhere.
    ZMChartArchiveSpan span;
    span.fromMs = from;
    span.toMs = to;
    span.completeFromMs = to + 1;
    for (int i = 0; i < m_Curves.GetCurvesSettings().size(); ++i)
        span.curves << QList<QPointF>();
    answer(span);
}

void ZMChartSettings::answer(const ZMChartArchiveSpan& span)
{
    std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
    if (m_pPointsSlot->asked && m_pPointsSlot->askFromMs == span.fromMs &&
        m_pPointsSlot->askToMs == span.toMs)
        m_pPointsSlot->asked = false;
    if (m_pPointsSlot->receiver != nullptr)
        m_pPointsSlot->receiver->SafeArchive(span);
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

std::shared_ptr<ZMChartSettings::History> ZMChartSettings::startRead(qint64 fromMs, qint64 toMs)
{
    ZMCoreArmSettingsContainer* workstation = ZMCoreArmSettingsContainer::getInstance();
    const ZMCoreValueArchive* archive = workstation ? workstation->ValueArchive() : nullptr;
    if (!getUseArchive() || archive == nullptr || m_lSources.empty())
        return nullptr;
    auto history = std::make_shared<History>();
    history->fromMs = fromMs;
    history->toMs = toMs;
    const int limit = ZMCurveSettings::PointsHeld(getBufferSize());
    // Taken before the table is read: a sample written meanwhile is then in the one or the
    // other, never in neither.
    std::vector<ZMArchiveSample> unwritten = archive->Unwritten(m_lSources, fromMs, toMs);
    // A read without a thread of its own is answered at once with the reason, which arrived()
    // tells, not left waiting for ever (and the program's end with it).
    archive->Reader().ReadLater(
        m_lSources, fromMs, toMs, limit, [history, unwritten, limit](ZMArchiveRows read) {
            qint64 complete = history->fromMs;
            mergeUnwritten(read.rows, unwritten, limit, complete);
            std::lock_guard<std::mutex> lock(history->lock);
            history->rows = std::move(read.rows);
            history->error = read.error;
            history->completeFromMs = read.error.isEmpty() ? complete : history->toMs + 1;
            history->ready = true;
        });
    return history;
}

QList<QPointF> ZMChartSettings::historyOfCurve(int index,
                                               const std::vector<ZMArchiveSample>& rows) const
{
    QList<QPointF> history;
    const QList<LinkRecord> records =
        m_Curves.GetCurvesSettings().at(index)->getLink()->GetLinkRecords_IN();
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
    // Gaps only between values: none in front, none twice.
    QList<QPointF> points;
    for (const QPointF& point : std::as_const(history))
        if (!(isGap(point) && (points.isEmpty() || isGap(points.last()))))
            points.append(point);
    return points;
}

void ZMChartSettings::MergeHistory(const std::vector<ZMArchiveSample>& rows, bool replace)
{
    if (rows.empty())
        return;
    const QList<ZMCurveSettings_sp>& curves = m_Curves.GetCurvesSettings();
    for (int i = 0; i < curves.size(); ++i) {
        QList<QPointF> points;
        if (curves.at(i)->PrependHistory(historyOfCurve(i, rows), &points, replace))
            handOver(i, points);
    }
}
