#pragma once

// The settings of the trend chart (screen element 2700) and its curves.
//
// ZMChartSettings: colours, fonts, heading, grid, legend, the time and value axes, the number of
// points a curve keeps while the runtime draws it, the button panel, the three common link
// fields, the layer, the widget's mouse events and the curves. The plain fields are a field
// table (the .cpp; see core/settings/zm_settings_field_table.h); the curves are stored after the
// layer and before the events, so the class writes its own Load and Save around the table.
//
// ZMCurvesContainer: the chart's curves in display order, never empty after construction, Load
// or an items edit. ZMCurveSettings: one curve, a name, a legend title, line colour, style and
// thickness, straight or smoothed, a range, and the link of the value it plots. In the property
// sheet the curves are the element's items ("Curves"): an items edit rebuilds the list, and the
// curve links' GUIDs travel in the description so the rebuilt curves keep their links.
//
// At run time every curve samples its own link in the cycle's read stage (ZMChartSettings::
// DoThreadRead): each incoming record's far value, converted to a number, becomes a point (time
// in milliseconds since the epoch, value) when it differs from the last one, when the curve has
// no point yet, or when the last point is more than a second old; a curve keeps at most the
// chart's buffer size of points (PointsHeld: none for a buffer of 0 or less, at most
// kMostPointsHeld). A far value that is unreliable gives no point: before the curve's first point
// nothing, later one gap (a point whose value is NaN) for the whole time without data. A chart that
// uses the archive puts the archived rows of its window before the start in front of its points,
// with a gap between, and reads the span its receiver asks for (ZMChartPointsSlot) when the
// receiver is scrolled back beyond them; both reads take the rows the archive has not written yet
// too. A curve that gained a point hands its list to the chart's points receiver (the chart widget
// showing the element), outside the curve's lock.
//
// Ownership: ZMChartSettings is held by value by its element; the container owns its curves
// through shared pointers; every curve refers to the chart's buffer size, which outlives it.
// The points slot is shared by the settings and the widget registered in it, so either may go
// first.
// Thread: the GUI thread, but for the run-time members: the stage hooks and the curves' point
// lists run on the worker thread, each list under its curve's lock, and the hand-over to the
// receiver under the slot's lock. Errors: reading never fails; unknown names are skipped,
// unreadable numbers keep their value, a text naming no colour gives the invalid colour; a
// far end that is gone or holds no value gives no point.

#include "core/base/zm_core_flavour.h"
#include "core/base/zm_mime_data.h"
#include "core/link_fields/zm_events_link_types.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QMenu;
struct ZMArchiveSample;
class ZMGraphicsGeneralWidgetItem;
class ZMMainThread;
class ZMScreenBaseGraphicsItemElement;

// The archived points of a span of time read back for the chart's receiver: per curve, oldest
// first, converted as the curve converts its samples, a row without a number a gap, at most the
// buffer size of points each. The rows are complete from completeFromMs to toMs: where a tag had
// more rows than the buffer takes, only its newest were read, and a read that failed is complete
// nowhere (completeFromMs after toMs), though the rows the archive had not written yet are there.
struct ZMChartArchiveSpan
{
    qint64 fromMs = 0; // the span asked
    qint64 toMs = -1;
    qint64 completeFromMs = 0;
    QList<QList<QPointF>> curves;
};

// What takes a chart's curve points at run time: called on the worker thread.
class IZMChartPointsReceiver
{
public:
    virtual void SafeUpdate(int index, const QList<QPointF>& points) = 0;
    // The answer to the span asked in the slot; a receiver that asks for none is never called.
    virtual void SafeArchive(const ZMChartArchiveSpan&) {}

protected:
    ~IZMChartPointsReceiver() = default;
};

// The one receiver of a chart's points, shared by the settings and the receiver. The receiver may
// ask for the archived points of a span of time: the cycle reads it on a reading thread, one read
// at a time, hands the answer to SafeArchive, and forgets the ask it answered (a newer ask, made
// while a read ran, is read next). An ask not answered when the run stops is read in the next.
struct ZMChartPointsSlot
{
    std::mutex lock;
    IZMChartPointsReceiver* receiver = nullptr; // under lock
    bool asked = false;                         // under lock, with the span
    qint64 askFromMs = 0;
    qint64 askToMs = 0;
};

class ZMCurveSettings : public QObject
{
    Q_OBJECT
public:
    using ptree = boost::property_tree::ptree;

    ZMCurveSettings(int index, int& bufferSize);
    ZMCurveSettings(int index, int& bufferSize, const QString& name);

    // Every stored field to its default and a fresh link (new GUID, no records; far ends are
    // not told).
    void ToDefault();
    // Reads the "property" children of a "curve" node or of an edited item; the "value" row
    // brings the link's records and, from an item, its GUID ("link_guid").
    bool Load(const ptree& node, const std::string& mode);
    // Appends one "curve" child to curves.
    void Save(ptree& curves, const std::string& mode) const;
    // Appends the curve's "item" to the items node of the description.
    ptree& GetProperties(ptree& items) const;

    QString CurveName() const { return m_sCurveName; }
    void setCurveName(const QString& name) { m_sCurveName = name; }
    QString Title() const { return m_sTitle; }
    void setTitle(const QString& title) { m_sTitle = title; }
    bool HideOnStart() const { return m_bHideOnStart; }
    void setHideOnStart(bool hide) { m_bHideOnStart = hide; }
    QColor LineColor() const { return m_LineColor; }
    void setLineColor(const QColor& colour) { m_LineColor = colour; }
    int LineStyle() const { return m_iLineStyle; }
    void setLineStyle(int style) { m_iLineStyle = style; }
    int LineThickness() const { return m_iLineThickness; }
    void setLineThickness(int width) { m_iLineThickness = width; }
    int MaxValue() const { return m_iMaxValue; }
    void setMaxValue(int value) { m_iMaxValue = value; }
    int MinValue() const { return m_iMinValue; }
    void setMinValue(int value) { m_iMinValue = value; }
    // 0 straight segments, 1 smoothed spline.
    int CurveType() const { return m_iCurveType; }
    void setCurveType(int type) { m_iCurveType = type; }
    int Index() const { return m_iIndex; }
    int BufferSize() const { return m_rBufferSize; }
    // The most points a curve holds, and a read of the archive brings, whatever the buffer
    // stored: every point held is drawn at every paint, and a million took a second a paint and
    // 160 MB (the stored buffer itself loads and saves as it is).
    static constexpr int kMostPointsHeld = 65535;
    // The points a curve holds of a buffer: none for a buffer of 0 or less, at most
    // kMostPointsHeld.
    static int PointsHeld(int buffer) { return qBound(0, buffer, kMostPointsHeld); }

    ZMLinkDouble* getLink() { return &m_Link; }
    const ZMLinkDouble* getLink() const { return &m_Link; }
    // The subname of the curve's link records: the curve name and the link's field name.
    QString LinkSubname() const;

    // --- Link operations over the one link.
    bool UpdateLink(QVariant verb, QVariant argument) { return m_Link.UpdateLink(verb, argument); }
    void ClearLinks() { m_Link.Clear(); }
    ZMLinkBase* GetLink(const QString& guid) { return m_Link.IsGUID(guid); }
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& subname)
    {
        return m_Link.IsLink(selfId, externalId, subname);
    }
    bool IsLinks() const { return m_Link.IsLinks(); }
    bool RemoveLinks() { return m_Link.RemoveLinks(); }
    bool RemoveLink(long externalId, const QString& subname)
    {
        return m_Link.RemoveLink(externalId, subname);
    }

    // --- Drops (the screen editor, zm_graphics_chart_widget_drops.cpp). Keeps the drop's
    // context and adds this curve's entry to target; choosing it binds the record's element to
    // the curve's link as one undo step.
    void AddDropAction(QMenu* target, ZMScreenBaseGraphicsItemElement* holder,
                       const ZMMimeData& record, ZMGraphicsGeneralWidgetItem* item);
    void OnDropAction();

#if defined(ZM_RTM)
    // --- Run time (worker thread). Empties the points; nowMs counts as the last point's time.
    void ResetPoints(qint64 nowMs);
    // Samples every incoming record of the link at nowMs; true when a point was appended, and
    // *points is then a copy of the list.
    bool Sample(qint64 nowMs, QList<QPointF>* points);
    QList<QPointF> Points() const;
    // Puts history (archived points, oldest first; those not older than the first sampled point
    // are left out) before the points sampled since the start, with a gap between them: nothing
    // is known of the time in between. The oldest go beyond the buffer size. True when the list
    // changed; *points is then a copy of it. replace: the history put there before, everything
    // older than the start, goes first (a read of the same span again).
    bool PrependHistory(const QList<QPointF>& history, QList<QPointF>* points,
                        bool replace = false);
    // The write stage: a curve writes nothing.
    void DoThreadWrite() {}

private:
    // Appends (nowMs, value) when it counts as a new point, a NaN value as a gap; under
    // m_PointsLock.
    bool appendLocked(qint64 nowMs, double value);
    void followClockBackLocked(qint64 nowMs);
    void boundLocked();

    mutable std::mutex m_PointsLock;
    QList<QPointF> m_lPoints;
    qint64 m_iLastPointMs = 0;
    qint64 m_iStartMs = 0; // the run's start: older points are history
#endif

private:
    // The context of the last drop menu built (not owned).
    ZMScreenBaseGraphicsItemElement* m_pDropHolder = nullptr;
    ZMMimeData m_DropRecord;
    ZMGraphicsGeneralWidgetItem* m_pDropItem = nullptr;

    int& m_rBufferSize;
    int m_iIndex;
    QString m_sCurveName;
    QString m_sTitle;
    bool m_bHideOnStart = false;
    QColor m_LineColor;
    int m_iLineStyle = 0;
    int m_iLineThickness = 1;
    int m_iMaxValue = 100;
    int m_iMinValue = 0;
    int m_iCurveType = 0;
    ZMLinkDouble m_Link;
};

using ZMCurveSettings_sp = QSharedPointer<ZMCurveSettings>;

class ZMCurvesContainer
{
public:
    using ptree = boost::property_tree::ptree;

    // One default curve.
    explicit ZMCurvesContainer(int& bufferSize);

    // Rebuilds the list from the "curve" children of the chart's "curves" node.
    bool Load(const ptree& curves, const std::string& mode);
    // Appends the "curves" child to the element node.
    void Save(ptree& node, const std::string& mode) const;
    // Appends the "items" node of the description.
    ptree& GetProperties(ptree& description) const;
    // Rebuilds the list from an edited "items" node.
    void UpdateProperties(const ptree& items);
    // Adds every curve's drop entry to menu: into a "Curves" submenu when menu has entries.
    void GetItemsDropMenu(QMenu* menu, ZMScreenBaseGraphicsItemElement* holder,
                          const ZMMimeData& record, ZMGraphicsGeneralWidgetItem* item);

    QList<ZMCurveSettings_sp>& GetCurvesSettings() { return m_lCurves; }
    const QList<ZMCurveSettings_sp>& GetCurvesSettings() const { return m_lCurves; }

    // --- Link operations over every curve, in list order.
    void ClearLinks();
    bool RemoveLinks();
    bool IsLinks() const;
    // Each curve's link records, in list order.
    void VisitLinkRecords(const std::function<void(const QList<LinkRecord>&)>& visit) const;
    ZMLinkBase* IsGUID(const QString& guid);
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& subname);
    bool RemoveLink(long externalId, const QString& subname);
    // "save events"/"restore events" and "save items links"/"restore items links" keep the far
    // ends of curve links in step when an edit rebuilds the curves; other verbs go to each curve.
    bool UpdateLink(QVariant verb, QVariant argument);

private:
    void appendDefault();

    int& m_rBufferSize;
    QList<ZMCurveSettings_sp> m_lCurves;
};

namespace zm_chart_parts {

// Every plain field of the chart, in stored order.
struct Look
{
    QColor getWidgetFonColor() const { return m_WidgetFonColor; }
    void setWidgetFonColor(const QColor& c) { m_WidgetFonColor = c; }
    QColor getChartFonColor() const { return m_ChartFonColor; }
    void setChartFonColor(const QColor& c) { m_ChartFonColor = c; }
    bool getIsHeading() const { return m_bIsHeading; }
    void setIsHeading(const bool& on) { m_bIsHeading = on; }
    QString getHeading() const { return m_sHeading; }
    void setHeading(const QString& text) { m_sHeading = text; }
    QColor getHeadingColor() const { return m_HeadingColor; }
    void setHeadingColor(const QColor& c) { m_HeadingColor = c; }
    QString getHeadingFont() const { return m_sHeadingFont; }
    void setHeadingFont(const QString& font) { m_sHeadingFont = font; }
    bool getUseGrid() const { return m_bUseGrid; }
    void setUseGrid(const bool& on) { m_bUseGrid = on; }
    QColor getGrigColor() const { return m_GrigColor; }
    void setGrigColor(const QColor& c) { m_GrigColor = c; }
    int getGridStyle() const { return m_iGridStyle; }
    void setGridStyle(const int& style) { m_iGridStyle = style; }
    bool getUseLegend() const { return m_bUseLegend; }
    void setUseLegend(const bool& on) { m_bUseLegend = on; }
    QString getLegendFont() const { return m_sLegendFont; }
    void setLegendFont(const QString& font) { m_sLegendFont = font; }
    int getRange() const { return m_iRange; }
    void setRange(const int& range) { m_iRange = range; }
    // 0 seconds, 1 minutes, 2 hours, 3 days.
    int getUnits() const { return m_iUnits; }
    void setUnits(const int& units) { m_iUnits = units; }
    int getTimeSplitting() const { return m_iTimeSplitting; }
    void setTimeSplitting(const int& parts) { m_iTimeSplitting = parts; }
    QColor getTimeAxisColor() const { return m_TimeAxisColor; }
    void setTimeAxisColor(const QColor& c) { m_TimeAxisColor = c; }
    QColor getTimeSignatureColor() const { return m_TimeSignatureColor; }
    void setTimeSignatureColor(const QColor& c) { m_TimeSignatureColor = c; }
    QString getTimeSignatureFont() const { return m_sTimeSignatureFont; }
    void setTimeSignatureFont(const QString& font) { m_sTimeSignatureFont = font; }
    // 0 "hh:mm:ss", 1 "dd:hh:mm", 2 "yyyy:MM:dd", 3 "yyyy:MM:dd:hh".
    int getTimeFormat() const { return m_iTimeFormat; }
    void setTimeFormat(const int& format) { m_iTimeFormat = format; }
    int getValuesSplitting() const { return m_iValuesSplitting; }
    void setValuesSplitting(const int& parts) { m_iValuesSplitting = parts; }
    QColor getValuesAxisColor() const { return m_ValuesAxisColor; }
    void setValuesAxisColor(const QColor& c) { m_ValuesAxisColor = c; }
    QColor getValuesSignatureColor() const { return m_ValuesSignatureColor; }
    void setValuesSignatureColor(const QColor& c) { m_ValuesSignatureColor = c; }
    QString getValuesSignatureFont() const { return m_sValuesSignatureFont; }
    void setValuesSignatureFont(const QString& font) { m_sValuesSignatureFont = font; }
    bool getIsScrolling() const { return m_bIsScrolling; }
    void setIsScrolling(const bool& on) { m_bIsScrolling = on; }
    int getValuesMax() const { return m_iValuesMax; }
    void setValuesMax(const int& value) { m_iValuesMax = value; }
    int getValuesMin() const { return m_iValuesMin; }
    void setValuesMin(const int& value) { m_iValuesMin = value; }
    bool getUseArchive() const { return m_bUseArchive; }
    void setUseArchive(const bool& on) { m_bUseArchive = on; }
    int getBufferSize() const { return m_iBuffer; }
    void setBufferSize(const int& points) { m_iBuffer = points; }
    bool getUsePanelWithButtons() const { return m_bUsePanelWithButtons; }
    void setUsePanelWithButtons(const bool& on) { m_bUsePanelWithButtons = on; }

    QColor m_WidgetFonColor;
    QColor m_ChartFonColor;
    bool m_bIsHeading = false;
    QString m_sHeading;
    QColor m_HeadingColor;
    QString m_sHeadingFont;
    bool m_bUseGrid = true;
    QColor m_GrigColor;
    int m_iGridStyle = 1;
    bool m_bUseLegend = false;
    QString m_sLegendFont;
    int m_iRange = 60;
    int m_iUnits = 1;
    int m_iTimeSplitting = 6;
    QColor m_TimeAxisColor;
    QColor m_TimeSignatureColor;
    QString m_sTimeSignatureFont;
    int m_iTimeFormat = 0;
    int m_iValuesSplitting = 5;
    QColor m_ValuesAxisColor;
    QColor m_ValuesSignatureColor;
    QString m_sValuesSignatureFont;
    bool m_bIsScrolling = true;
    int m_iValuesMax = 100;
    int m_iValuesMin = 0;
    bool m_bUseArchive = false;
    int m_iBuffer = 500;
    bool m_bUsePanelWithButtons = true;
};

} // namespace zm_chart_parts

class ZMChartSettings : public zm_chart_parts::Look, public zm_item_parts::Common
{
public:
    using ptree = boost::property_tree::ptree;

    ZMChartSettings();
    ZMChartSettings(const ZMChartSettings&) = delete;
    ZMChartSettings& operator=(const ZMChartSettings&) = delete;

    // The plain and link fields and the events to their defaults; the curves stay.
    void ToDefault();
    bool Load(const ptree& node, const std::string& mode);
    void Save(ptree& node, const std::string& mode) const;
    ptree& GetProperties(ptree& description) const;
    void UpdateProperties(ptree& edited, const QVariant& hint = QVariant());
    void InitFromAny(const std::any&) {}

    ZMEventsContainer* GetEventsContainer() { return &m_Events; }
    const ZMEventsContainer* GetEventsContainer() const { return &m_Events; }
    ZMCurvesContainer* GetCurvesContainer() { return &m_Curves; }
    const ZMCurvesContainer* GetCurvesContainer() const { return &m_Curves; }
    std::vector<ZMLinkBase*> LinkFields();

    static const ZMSettingsFieldTable<ZMChartSettings>& Fields();

    // Where the curves hand their points at run time; the chart widget that shows the element
    // registers itself here.
    const std::shared_ptr<ZMChartPointsSlot>& PointsSlot() const { return m_pPointsSlot; }

#if defined(ZM_RTM)
    // --- The cycle's hooks (worker thread). Init: every curve starts without points. Read:
    // every curve samples its link (SampleCurves with the current time). Write: the curves'
    // write handlers, which do nothing.
    void DoThreadInit(ZMMainThread* thread);
    void DoThreadRead(ZMMainThread* thread);
    void DoThreadWrite(ZMMainThread* thread);
    void SampleCurves(qint64 nowMs);
    void ResetCurves(qint64 nowMs);
    // Puts the archive's rows of each curve's sources (the tags its links are fed from) before
    // the curve's points, converted as the curve converts its samples, and hands the changed
    // lists over. A row without a number is a gap. replace: as PrependHistory's.
    void MergeHistory(const std::vector<ZMArchiveSample>& rows, bool replace = false);

private:
    struct History;
    // Reads the archive's rows of the curves' sources from fromMs to toMs off the cycle's thread,
    // with the rows the archive has not written yet; null when the chart does not use the
    // archive, the workstation keeps none, or no curve has a source.
    std::shared_ptr<History> startRead(qint64 fromMs, qint64 toMs);
    // read when its rows have come (then read is reset), else null. A failed read is told once
    // until a read works again.
    std::shared_ptr<History> arrived(std::shared_ptr<History>& read);
    // The points of curve index that rows give, gaps only between values.
    QList<QPointF> historyOfCurve(int index, const std::vector<ZMArchiveSample>& rows) const;
    // Whether the archive still keeps samples in its spill file or is writing them.
    bool earlierSamplesWait() const;
    // Starts the start's read again once the earlier samples are sent.
    void readHistoryAgain();
    // Starts the read of the span the receiver asked for, when one is asked and none runs.
    void startAsked();
    // Hands the span read to the receiver and forgets the ask it answers.
    void answer(const ZMChartArchiveSpan& span);
    void handOver(int index, const QList<QPointF>& points);
    // Worker thread.
    std::vector<long> m_lSources;        // the curves' sources, sorted, found at the start
    std::shared_ptr<History> m_pHistory; // the start's read, until it is merged
    std::shared_ptr<History> m_pAskRead; // the read of the span asked, until it is answered
    bool m_bReadFailureTold = false;
    // The start's span. Samples an earlier run left in the archive's spill file are neither in
    // the table nor among those the archive has not written: while they wait, the start's read
    // is made again, in place of the first, once the archive has sent them.
    qint64 m_iHistoryFromMs = 0;
    qint64 m_iHistoryToMs = 0;
    bool m_bHistoryAgain = false;
    bool m_bHistoryReread = false;   // the start's span was read again in this run
    bool m_bHistoryReplaces = false; // the start's read now in flight is such a read again
#endif

private:
    ZMEventsContainer m_Events;
    ZMCurvesContainer m_Curves;
    std::shared_ptr<ZMChartPointsSlot> m_pPointsSlot = std::make_shared<ZMChartPointsSlot>();
};
