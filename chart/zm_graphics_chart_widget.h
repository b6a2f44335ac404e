#pragma once

// ZMGraphicsChartWidget: the trend chart of a screen. A chart (Qt Charts) with a time axis, a
// value axis and one series per curve of the holder's ZMChartSettings (straight or spline),
// an optional heading, and a row of six scroll buttons over its time window
// (zm_chart_time_window.h).
//
// The curves hand their points over from the runtime's worker thread (SafeUpdate): one lock and
// one shared list assignment each, and at most one queued redraw however many curves hand over
// in a cycle. The redraw on the GUI thread replaces each series' points at once and, while
// following, moves the window to the newest point. A point without a number is a gap: a curve
// is drawn as one series per stretch of data between gaps (Qt Charts joins every point of a
// series), so no line crosses a time without data.
//
// A chart that uses the archive, scrolled back to a window older than the curves' points, asks
// the holder's settings for the archived rows of that window and one more in the direction of
// the scroll (ZMChartPointsSlot), and draws them, when they come, in front of the curves' points
// with a gap between. It keeps the one span read last, so a scroll within it reads nothing and
// the points held stay bounded by twice the buffer size a curve; a span whose read failed is
// asked again at the next scroll. "Back to the beginning" shows the oldest point held, the span
// read back included; the window it shows is then filled from the archive as any other.
//
// In the screen editor a variable, driver tag or program variable dropped on the chart offers
// the chart's linkable fields and, under "Curves", its curves; the chosen one is bound to the
// dropped element, as one step of the editor's undo stack. A drag record names its element by
// address, so the chart takes it only when the open project's registry holds that very address
// under the record's id (ZMMimeData::ResolveElement), at the drop and again when a menu entry
// is chosen.
//
// Ownership: Qt parent-child; the chart view owns the chart, its axes and series. A drop menu
// is made without parent and deleted when it closes.
// Thread: SafeUpdate and SafeArchive on any thread; everything else on the GUI thread. Errors: a
// hand-over for a curve the widget has no series for is ignored.

#include "chart/zm_chart_time_window.h"
#include "chart/zm_graphics_chart_widget_settings.h"
#include "core/base/zm_mime_data.h"
#include "protocol/zm_graphics_general_widget_item.h"

#include <QList>
#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace QtCharts {
class QChart;
class QChartView;
class QDateTimeAxis;
class QValueAxis;
class QXYSeries;
} // namespace QtCharts

class QLabel;
class QToolButton;
class ZMScreenBaseGraphicsItemElement;

class ZMGraphicsChartWidget : public QWidget,
                              public IZMGraphicsWidget,
                              public IZMChartPointsReceiver
{
    Q_OBJECT

public:
    // An axis lays out a label and a grid line per division, each measured in its font: a hundred
    // divisions is a label every few pixels on a screen-wide chart, while a stored count of tens
    // of thousands would hold the screen's painting for minutes and one at the end of an int
    // overflows. The axes and the window's division show at most this many, none below 0.
    static constexpr int kMostShownDivisions = 100;
    static int ShownDivisions(int stored) { return qBound(0, stored, kMostShownDivisions); }

    explicit ZMGraphicsChartWidget(QWidget* parentWidget, QWidget* parent = nullptr);
    ~ZMGraphicsChartWidget() override;

    void setGeneralWidgetItem(ZMGraphicsGeneralWidgetItem* item) override { m_pGeneralItem = item; }
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    // Builds the series, the look and the window from the holder's settings; empties the
    // handed-over points.
    void init() override;
    // The holder's settings, or defaults of the widget's own without one.
    const ZMChartSettings& getSettings() const;

    // Any thread: the points of curve index as they are now. The holder's curves call it in
    // the cycle while this widget is registered in their points slot (from setHolder on).
    void SafeUpdate(int index, const QList<QPointF>& points) override;
    // Any thread: the archived points of the span asked.
    void SafeArchive(const ZMChartArchiveSpan& span) override;
    // The spans of the archive asked for since init, and the span read back that is drawn.
    int ArchiveAsks() const { return m_iArchiveAsks; }
    const ZMChartArchiveSpan& Archived() const { return m_Archive; }

    const ZMChartTimeWindow& Window() const { return m_Window; }
    QtCharts::QChart* chart() const { return m_pChart; }
    // Each curve's lead series: its name, its legend entry and its newest stretch of data.
    QList<QtCharts::QXYSeries*> series() const { return m_lSeries; }
    // Every series of curve index, one per stretch between gaps, in time order (the lead series
    // last of those), then the spare ones, which stay empty.
    QList<QtCharts::QXYSeries*> segments(int index) const;
    QtCharts::QDateTimeAxis* timeAxis() const { return m_pTimeAxis; }
    int RedrawCount() const { return m_iRedraws; }
    double GetOpacityValue() const override { return m_dOpacity; }
    // The cycle changed the holder's linked fields (worker thread): the opacity they give is
    // taken on the GUI thread at once.
    void safeUpdate(std::any) override;
    ZMEventsContainer* GetEventsContainer() override;
    QString GetToolTip() const;

    // --- Drops. Binds the last drop's element to the chart field fieldName (a registry name).
    void UpdateField(const QString& linkTypeName, const QString& fieldName,
                     CZMDataDimension dimension);
    // The menu of the record just stored: the fields, then the curves; null (nothing to offer)
    // when it would be empty. Tests pick its actions without a modal loop.
    QMenu* buildDropMenu();
    QMenu* dropMenu() const { return m_pDropMenu.data(); }

signals:
    void onSaveUpdate();

public slots:
    void OnSaveUpdate();
    void on_tbBackBegin_clicked();
    void on_tbBackPage_clicked();
    void on_tbBackDivision_clicked();
    void on_tbAheadDivision_clicked();
    void on_tmAheadPage_clicked();
    void on_tbByEnd_clicked();

protected:
    // While the runtime runs: the settings' tooltip over the chart, a button's text over it.
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // Draws the widget with the opacity of the holder's Visibility and Transparency.
    void applyOpacity();
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override {}
    void dropEvent(QDropEvent* event) override;

private:
    // In the screen editor the chart takes dropped variables and shows its scroll buttons
    // disabled (the preview holds no points to scroll over); the runtime takes no drops and
    // leaves the buttons enabled.
    void dressForTheProgram();
    void showWindow();
    QtCharts::QXYSeries* addSeries(const ZMCurveSettings& curve);
    // Draws points of curve index, one series per stretch between gaps.
    void showCurve(int index, const QList<QPointF>& points);
    // Leaves the points slot of the holder's settings, when this widget is registered there.
    void leavePointsSlot();
    // The points of curve index drawn: the span read back that lies before them, a gap, them.
    QList<QPointF> withArchive(int index, const QList<QPointF>& points) const;
    // The time from which on the curves hold their points: their oldest first point.
    qint64 heldFrom() const;
    // Shows the window after a scroll, asking for its archived rows when nothing holds them.
    void scrolled();
    void askArchive();

    ZMScreenBaseGraphicsItemElement* m_pHolder = nullptr;
    ZMGraphicsGeneralWidgetItem* m_pGeneralItem = nullptr;
    QString m_mimeFormat;
    ZMMimeData m_dropRecord;
    QPointer<QMenu> m_pDropMenu;
    std::shared_ptr<ZMChartPointsSlot> m_pPointsSlot; // the holder's, while registered
    mutable ZMChartSettings* m_pDefaults = nullptr;
    QtCharts::QChart* m_pChart = nullptr;
    QtCharts::QChartView* m_pView = nullptr;
    QtCharts::QDateTimeAxis* m_pTimeAxis = nullptr;
    QtCharts::QValueAxis* m_pValueAxis = nullptr;
    QLabel* m_pHeading = nullptr;
    QWidget* m_pButtons = nullptr;
    QList<QtCharts::QXYSeries*> m_lSeries;
    QList<QList<QtCharts::QXYSeries*>> m_lSegments; // per curve, m_lSeries' first
    QList<int> m_lStretches;                        // per curve, the stretches drawn

    mutable std::mutex m_PointsLock;
    QList<QList<QPointF>> m_lPoints; // under m_PointsLock
    bool m_bArchiveCame = false;     // under m_PointsLock, with m_ArchiveCame
    ZMChartArchiveSpan m_ArchiveCame;
    std::atomic<bool> m_bUpdatePending{false};

    ZMChartArchiveSpan m_Archive; // the span read back last
    bool m_bAsked = false;        // a span is asked and not answered yet
    qint64 m_iAskedFromMs = 0;
    qint64 m_iAskedToMs = 0;
    int m_iArchiveAsks = 0;
    qint64 m_iInitMs = 0;

    ZMChartTimeWindow m_Window;
    bool m_bInitialised = false;
    int m_iRedraws = 0;
    double m_dOpacity = 1.0;
};
