#pragma once

// ZMGraphicsChartWidget: the trend chart of a screen. A chart (Qt Charts) with a time axis, a
// value axis and one series per curve of the holder's ZMChartSettings (straight or spline),
// an optional heading, and a row of six scroll buttons over its time window
// (zm_chart_time_window.h).
//
// The curves hand their points over from the runtime's worker thread (SafeUpdate): one lock and
// one shared list assignment each, and at most one queued redraw however many curves hand over
// in a cycle. The redraw on the GUI thread replaces each series' points at once and, while
// following, moves the window to the newest point.
//
// Ownership: Qt parent-child; the chart view owns the chart, its axes and series.
// Thread: SafeUpdate on any thread; everything else on the GUI thread. Errors: a hand-over for
// a curve the widget has no series for is ignored.

#include "chart/zm_chart_time_window.h"
#include "protocol/zm_graphics_general_widget_item.h"

#include <QList>
#include <QPointF>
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
class ZMChartSettings;
class ZMScreenBaseGraphicsItemElement;

class ZMGraphicsChartWidget : public QWidget, public IZMGraphicsWidget
{
    Q_OBJECT

public:
    explicit ZMGraphicsChartWidget(QWidget* parentWidget, QWidget* parent = nullptr);
    ~ZMGraphicsChartWidget() override;

    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    // Builds the series, the look and the window from the holder's settings; empties the
    // handed-over points.
    void init() override;
    // The holder's settings, or defaults of the widget's own without one.
    const ZMChartSettings& getSettings() const;

    // Any thread: the points of curve index as they are now.
    void SafeUpdate(int index, const QList<QPointF>& points);

    const ZMChartTimeWindow& Window() const { return m_Window; }
    QtCharts::QChart* chart() const { return m_pChart; }
    QList<QtCharts::QXYSeries*> series() const { return m_lSeries; }
    QtCharts::QDateTimeAxis* timeAxis() const { return m_pTimeAxis; }
    int RedrawCount() const { return m_iRedraws; }
    double GetOpacityValue() const { return m_dOpacity; }
    QString GetToolTip() const;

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
    void paintEvent(QPaintEvent* event) override;

private:
    void showWindow();

    ZMScreenBaseGraphicsItemElement* m_pHolder = nullptr;
    mutable ZMChartSettings* m_pDefaults = nullptr;
    QtCharts::QChart* m_pChart = nullptr;
    QtCharts::QChartView* m_pView = nullptr;
    QtCharts::QDateTimeAxis* m_pTimeAxis = nullptr;
    QtCharts::QValueAxis* m_pValueAxis = nullptr;
    QLabel* m_pHeading = nullptr;
    QWidget* m_pButtons = nullptr;
    QList<QtCharts::QXYSeries*> m_lSeries;

    std::mutex m_PointsLock;
    QList<QList<QPointF>> m_lPoints; // under m_PointsLock
    std::atomic<bool> m_bUpdatePending{false};

    ZMChartTimeWindow m_Window;
    bool m_bInitialised = false;
    int m_iRedraws = 0;
    double m_dOpacity = 1.0;
};
