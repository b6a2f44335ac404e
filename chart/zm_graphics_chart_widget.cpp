/*
 * Draws a trend of curves over a sliding time window, with scroll buttons and, for times before
 * the points held, rows asked from an archive. Hand-overs through SafeUpdate and SafeArchive store
 * their data under m_PointsLock and queue a single signal; OnSaveUpdate then copies the data,
 * redraws the curves and lets m_Window follow the newest point. The buttons move m_Window and stop
 * or resume following, and a window that has left the points held puts a request in the points
 * slot shared with the chart's settings. init() must run before anything is drawn, and running it
 * again starts from empty curves.
 */
#include "chart/zm_graphics_chart_widget.h"

#include "chart/zm_graphics_chart_widget_settings.h"
#include "chart/zm_screen_widgets.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_widget_button_icon.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <limits>

using namespace QtCharts;

namespace {

using ChartElement = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

// The title's style sheet: its band in the trend's own background (the program's theme may paint
// the widgets dark), its text in the title's colour, or where that has none in black or white,
// whichever reads better on the band.
QString headingSheet(QColor text, const QColor& band)
{
    // A fully transparent colour counts as none. A band of rgb(0, 0, 128) has a grey value of 20,
    // below 128, so its text turns white; a white band (255) gets black.
    if (!text.isValid() || text.alpha() == 0)
        text = qGray(band.rgb()) >= 128 ? QColor(Qt::black) : QColor(Qt::white);
    return QStringLiteral("color: %1; background-color: %2;")
        .arg(QString::fromStdString(ColorToString(text)),
             QString::fromStdString(ColorToString(band)));
}

// Turns the number kept in the settings into a Qt style, for curves and grid alike; 0 and unknown
// numbers give a solid line.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// "family,size[,Bold][,Italic][,Underline]" as the font editor writes it: the style words are
// its translated words, letter for letter. The points become whole pixels on the primary screen
// (rounded down), the size the chart's texts have always been drawn at.
QFont fontOf(const QString& text)
{
    // value() yields an empty string for a missing part, so a text without a size is no error: it
    // keeps the font's default size.
    const QStringList parts = text.split(QLatin1Char(','));
    QFont font(parts.value(0));
    bool ok = false;
    const int points = parts.value(1).toInt(&ok);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 10 points at 96 dpi are 13.33 pixels, cut to 13. Without a screen, as with a size that is no
    // number, the result is 0 and the size is left alone.
    const int pixels = screen ? int(points * screen->logicalDotsPerInch() / 72.0) : 0;
    if (ok && pixels > 0)
        font.setPixelSize(pixels);
    font.setBold(parts.contains(QObject::tr("Bold")));
    font.setItalic(parts.contains(QObject::tr("Italic")));
    font.setUnderline(parts.contains(QObject::tr("Underline")));
    return font;
}

// An index outside 1 to 3 falls back to the time of day. The formats are translated, so a
// translation may reorder their parts.
QString timeFormat(int index)
{
    switch (index) {
    case 1:
        return QObject::tr("dd:hh:mm");
    case 2:
        return QObject::tr("yyyy:MM:dd");
    case 3:
        return QObject::tr("yyyy:MM:dd:hh");
    default:
        return QObject::tr("hh:mm:ss");
    }
}

// Milliseconds since 1970 UTC, the scale of the window's ends and of the points' x values, so all
// of them compare directly.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Constructing this object is what ties the chart's type id to the function that makes the widget
// and wraps it in a graphics item of the requested size.
const ZMScreenGraphicsItemRegistration kChartItem{
    {ZMScreenElementTypeIds::Chart}, [](const ZMScreenGraphicsItemArgs& args) {
        return new ZMGraphicsGeneralWidgetItem(new ZMGraphicsChartWidget(args.parentWidget),
                                               args.typeId, int(args.size.width()),
                                               int(args.size.height()));
    }};

} // namespace

void zm_widgets::LinkScreenWidgets()
{
    // Nothing to do at run time: the registrations are made when the libraries load.
}

// The first parameter is ignored; just the second becomes the Qt parent. The widget built here is
// still blank: colours, fonts, curves and the window come with init().
ZMGraphicsChartWidget::ZMGraphicsChartWidget(QWidget*, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMGraphicsChartWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pHeading = new QLabel(this);
    m_pHeading->setObjectName(QStringLiteral("label_2"));
    m_pHeading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pHeading);

    m_pChart = new QChart();
    m_pChart->legend()->hide();
    m_pTimeAxis = new QDateTimeAxis(m_pChart);
    m_pValueAxis = new QValueAxis(m_pChart);
    // addAxis hands the axes to the chart. They outlive removeAllSeries(), so init() can attach
    // new series to the same two axes.
    m_pChart->addAxis(m_pTimeAxis, Qt::AlignBottom);
    m_pChart->addAxis(m_pValueAxis, Qt::AlignLeft);
    // The view takes ownership of the chart, and this widget, as its parent, owns the view.
    m_pView = new QChartView(m_pChart, this);
    // Mouse events pass through the view to this widget instead of ending in the chart.
    m_pView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_pView, 1);

    m_pButtons = new QWidget(this);
    m_pButtons->setObjectName(QStringLiteral("widgetButtons"));
    auto* row = new QHBoxLayout(m_pButtons);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(12);
    // The buttons show their icons; their texts are the tool tips shown while running.
    const auto addButton = [&](const char* name, const QString& text, const char* icon,
                               void (ZMGraphicsChartWidget::*slot)()) {
        auto* button = new QToolButton(m_pButtons);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setIcon(ZMWidgetButtonIcon(QLatin1String(icon)));
        button->setIconSize(QSize(25, 25));
        button->setFixedSize(28, 28);
        // Brings the button's events to eventFilter(), which passes them on for the button's own
        // tip.
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, slot);
        row->addWidget(button);
        return button;
    };
    addButton("tbBackBegin", tr("Back to the beginning"), ":/Icons/Back_to_the_beginning.png",
              &ZMGraphicsChartWidget::on_tbBackBegin_clicked)
        ->setAutoRaise(true);
    addButton("tbBackPage", tr("Page back"), ":/Icons/page_back.png",
              &ZMGraphicsChartWidget::on_tbBackPage_clicked);
    addButton("tbBackDivision", tr("Division back"), ":/Icons/division_back.png",
              &ZMGraphicsChartWidget::on_tbBackDivision_clicked);
    row->addStretch();
    addButton("tbAheadDivision", tr("Division ahead"), ":/Icons/division_ahead.png",
              &ZMGraphicsChartWidget::on_tbAheadDivision_clicked);
    addButton("tmAheadPage", tr("Page ahead"), ":/Icons/page_ahead.png",
              &ZMGraphicsChartWidget::on_tmAheadPage_clicked);
    addButton("tbByEnd", tr("By the end"), ":/Icons/by_the_end.png",
              &ZMGraphicsChartWidget::on_tbByEnd_clicked);
    layout->addWidget(m_pButtons);
    dressForTheProgram();

    // Queued, because the signal may be emitted on the thread that delivers points, while the
    // series and axes may be touched on the widget's thread alone.
    connect(this, &ZMGraphicsChartWidget::onSaveUpdate, this, &ZMGraphicsChartWidget::OnSaveUpdate,
            Qt::QueuedConnection);
}

ZMGraphicsChartWidget::~ZMGraphicsChartWidget()
{
    // Done before any member goes, so that no hand-over can reach a half-destroyed widget.
    leavePointsSlot();
    delete m_pDefaults;
}

void ZMGraphicsChartWidget::leavePointsSlot()
{
    if (!m_pPointsSlot)
        return;
    {
        // Waits for a hand-over in progress: none reaches this widget afterwards.
        std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
        // Another widget may have registered in the same slot since then; its registration must
        // stay.
        if (m_pPointsSlot->receiver == this)
            m_pPointsSlot->receiver = nullptr;
    }
    // Reset after the guard's block has ended: this may drop the last reference to the slot, and
    // the mutex must not be destroyed while locked.
    m_pPointsSlot.reset();
}

void ZMGraphicsChartWidget::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    // The same holder is taken again if it gave no slot before; otherwise a repeated call changes
    // nothing.
    if (holder == m_pHolder && m_pPointsSlot)
        return;
    leavePointsSlot();
    m_pHolder = holder;
    // A null holder or one of another element type leaves the widget without a slot: it then shows
    // default settings and never asks the archive.
    if (auto* element = dynamic_cast<ChartElement*>(holder)) {
        m_pPointsSlot = element->GetSettings().PointsSlot();
        std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
        // The latest widget wins: whoever was registered in the slot before is replaced.
        m_pPointsSlot->receiver = this;
    }
}

ZMEventsContainer* ZMGraphicsChartWidget::GetEventsContainer()
{
    auto* element = dynamic_cast<ChartElement*>(m_pHolder);
    return element ? element->GetSettings().GetEventsContainer() : nullptr;
}

// Without a chart element the defaults are made on first use and kept until the destructor, so the
// returned reference stays valid. They belong to this widget; the element's settings do not.
const ZMChartSettings& ZMGraphicsChartWidget::getSettings() const
{
    if (auto* element = dynamic_cast<ChartElement*>(m_pHolder))
        return element->GetSettings();
    if (m_pDefaults == nullptr)
        m_pDefaults = new ZMChartSettings();
    return *m_pDefaults;
}

QString ZMGraphicsChartWidget::GetToolTip() const
{
    return zm_widget_tips::Unescaped(getSettings().Tooltip());
}

// Rebuilds the chart from the settings. m_lSeries, m_lSegments, m_lStretches and m_lPoints run
// parallel, one entry per curve in the settings' order, and must be refilled together.
void ZMGraphicsChartWidget::init()
{
    const ZMChartSettings& s = getSettings();
    const auto& curves = s.GetCurvesContainer()->GetCurvesSettings();
    // This deletes the series, so the pointers in the lists below dangle until the lists are
    // cleared.
    m_pChart->removeAllSeries();
    m_lSeries.clear();
    m_lSegments.clear();
    m_lStretches.clear();
    for (const ZMCurveSettings_sp& curve : curves) {
        QXYSeries* series = addSeries(*curve);
        m_lSeries << series;
        m_lSegments << QList<QXYSeries*>{series};
        m_lStretches << 1;
    }
    {
        // SafeUpdate may run meanwhile on another thread and checks its index against the size of
        // this list.
        std::lock_guard<std::mutex> lock(m_PointsLock);
        m_lPoints = QList<QList<QPointF>>();
        for (int i = 0; i < curves.size(); ++i)
            m_lPoints << QList<QPointF>();
        m_bArchiveCame = false;
        m_ArchiveCame = ZMChartArchiveSpan();
    }
    m_Archive = ZMChartArchiveSpan();
    m_bAsked = false;
    m_iArchiveAsks = 0;
    // Stands in for the time of the first point held until one arrives, see heldFrom().
    m_iInitMs = nowMs();
    m_pView->setBackgroundBrush(s.getWidgetFonColor());
    m_pChart->setBackgroundBrush(s.getChartFonColor());
    m_pHeading->setVisible(s.getIsHeading());
    m_pHeading->setText(s.getHeading());
    m_pHeading->setFont(fontOf(s.getHeadingFont()));
    m_pHeading->setStyleSheet(headingSheet(s.getHeadingColor(), s.getWidgetFonColor()));
    m_pChart->legend()->setVisible(s.getUseLegend());
    m_pChart->legend()->setAlignment(Qt::AlignBottom);
    m_pChart->legend()->setFont(fontOf(s.getLegendFont()));
    const QPen gridPen(QBrush(s.getGrigColor()), 1, penStyle(s.getGridStyle()));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(m_pTimeAxis), static_cast<QAbstractAxis*>(m_pValueAxis)}) {
        axis->setGridLineVisible(s.getUseGrid());
        axis->setGridLinePen(gridPen);
    }
    m_pTimeAxis->setLinePenColor(s.getTimeAxisColor());
    m_pValueAxis->setLinePenColor(s.getValuesAxisColor());
    // Ticks include both ends: 6 divisions need 7. An axis needs at least 2.
    m_pTimeAxis->setTickCount(qMax(2, ShownDivisions(s.getTimeSplitting()) + 1));
    m_pValueAxis->setTickCount(qMax(2, ShownDivisions(s.getValuesSplitting()) + 1));
    m_pTimeAxis->setFormat(timeFormat(s.getTimeFormat()));
    m_pTimeAxis->setLabelsFont(fontOf(s.getTimeSignatureFont()));
    m_pTimeAxis->setLabelsColor(s.getTimeSignatureColor());
    m_pValueAxis->setLabelsFont(fontOf(s.getValuesSignatureFont()));
    m_pValueAxis->setLabelsColor(s.getValuesSignatureColor());
    m_pValueAxis->setRange(s.getValuesMin(), s.getValuesMax());
    // Uses the same number of divisions as the axis, so a step of one division moves the window by
    // one grid field: a range of 1 minute in 6 divisions steps by 10,000 ms.
    m_Window = ZMChartTimeWindow(s.getRange(), s.getUnits(), ShownDivisions(s.getTimeSplitting()),
                                 m_iInitMs);
    showWindow();
    m_pButtons->setVisible(s.getUsePanelWithButtons());
    // Set last: until then OnSaveUpdate() and applyOpacity() return without touching the chart.
    m_bInitialised = true;
}

// Makes one line in the curve's style; a curve with gaps uses several. The chart owns it, and it
// must be added to the chart before an axis can be attached.
QXYSeries* ZMGraphicsChartWidget::addSeries(const ZMCurveSettings& curve)
{
    QXYSeries* series =
        curve.CurveType() == 1 ? static_cast<QXYSeries*>(new QSplineSeries) : new QLineSeries;
    series->setName(curve.Title());
    QPen pen(QBrush(curve.LineColor()), curve.LineThickness(), penStyle(curve.LineStyle()),
             Qt::SquareCap, Qt::MiterJoin);
    series->setPen(pen);
    m_pChart->addSeries(series);
    series->attachAxis(m_pTimeAxis);
    series->attachAxis(m_pValueAxis);
    return series;
}

// Draws one curve with gaps. A series joins all its points, so each unbroken run between NaN
// values needs a series of its own.
void ZMGraphicsChartWidget::showCurve(int index, const QList<QPointF>& points)
{
    // Values 1, 2, NaN, NaN, 3 give the stretches {1, 2} and {3}: the second NaN finds an empty
    // stretch waiting and opens no other.
    QList<QVector<QPointF>> stretches;
    stretches.append(QVector<QPointF>());
    for (const QPointF& point : points) {
        if (!std::isnan(point.y()))
            stretches.last().append(point);
        else if (!stretches.last().isEmpty())
            stretches.append(QVector<QPointF>());
    }
    // A NaN at the end leaves an empty stretch behind, dropped here. With no real value at all the
    // single empty stretch stays, so that the lead series is emptied below.
    if (stretches.size() > 1 && stretches.last().isEmpty())
        stretches.removeLast();
    QList<QXYSeries*>& segments = m_lSegments[index];
    const auto& curves = getSettings().GetCurvesContainer()->GetCurvesSettings();
    // Series are added when a curve has more gaps than before and are never removed here; spare
    // ones are emptied and used again at a later redraw.
    while (segments.size() < stretches.size() && index < curves.size()) {
        QXYSeries* series = addSeries(*curves.at(index));
        // One legend entry per curve, its lead series'.
        for (QLegendMarker* marker : m_pChart->legend()->markers(series))
            marker->setVisible(false);
        segments << series;
    }
    // The newest stretch goes to the lead series, the older ones to the others in time order.
    const int count = int(qMin(stretches.size(), segments.size()));
    // Remembered so that segments() can tell the series in use from the spare ones.
    m_lStretches[index] = count;
    for (int j = 0; j < segments.size(); ++j) {
        // With stretches A, B, C the lead series gets C, series 1 gets A and series 2 gets B. A
        // spare series 3 computes stretch 2, which is not below count - 1, and is cleared.
        const int stretch = j == 0 ? count - 1 : j - 1;
        if (j == 0 || stretch < count - 1)
            segments[j]->replace(stretches[stretch]);
        else if (segments[j]->count() > 0)
            segments[j]->clear();
    }
}

// Undoes the lead-first storage of showCurve(): stored as C, A, B plus a spare, the result is A,
// B, C and then the spare. An unknown index gives an empty list.
QList<QXYSeries*> ZMGraphicsChartWidget::segments(int index) const
{
    const QList<QXYSeries*> all = m_lSegments.value(index);
    if (all.isEmpty())
        return all;
    const int count = qMax(1, m_lStretches.value(index));
    QList<QXYSeries*> ordered = all.mid(1, count - 1);
    ordered << all.first();
    ordered << all.mid(count);
    return ordered;
}

void ZMGraphicsChartWidget::showWindow()
{
    m_pTimeAxis->setRange(QDateTime::fromMSecsSinceEpoch(m_Window.Start()),
                          QDateTime::fromMSecsSinceEpoch(m_Window.End()));
}

// May be called from another thread. The list replaces the curve's earlier points as a whole, and
// its order by time is relied on: the first point is taken as the oldest, the last as the newest.
void ZMGraphicsChartWidget::SafeUpdate(int index, const QList<QPointF>& points)
{
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        // Before init() the list is empty, so points arriving that early are dropped here.
        if (index < 0 || index >= m_lPoints.size())
            return;
        m_lPoints[index] = points;
    }
    // exchange() returns the old value, so the first of a burst alone emits: ten hand-overs before
    // the widget's thread gets its turn cost one redraw, with the latest points.
    if (!m_bUpdatePending.exchange(true))
        emit onSaveUpdate();
}

// A span not yet taken over by OnSaveUpdate() is overwritten by the next one. Points and spans
// share the pending flag, so one redraw serves both.
void ZMGraphicsChartWidget::SafeArchive(const ZMChartArchiveSpan& span)
{
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        m_ArchiveCame = span;
        m_bArchiveCame = true;
    }
    if (!m_bUpdatePending.exchange(true))
        emit onSaveUpdate();
}

void ZMGraphicsChartWidget::OnSaveUpdate()
{
    // Cleared first: a hand-over from now on queues the next redraw.
    m_bUpdatePending.store(false);
    if (!m_bInitialised)
        return;
    QList<QList<QPointF>> points;
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        // Qt lists share their data, so this copy is cheap, and the slow drawing happens outside
        // the lock without holding up the thread that delivers points.
        points = m_lPoints;
        if (m_bArchiveCame) {
            m_bArchiveCame = false;
            // The span read before goes: one span at a time bounds what is held.
            m_Archive = std::move(m_ArchiveCame);
            // A moved-from span has no defined content; this puts it back to empty.
            m_ArchiveCame = ZMChartArchiveSpan();
            // An answer to an earlier request is shown too, but just the one matching the latest
            // request ends the wait.
            if (m_bAsked && m_Archive.fromMs == m_iAskedFromMs && m_Archive.toMs == m_iAskedToMs)
                m_bAsked = false;
        }
    }
    // Counts live points alone: rows from the archive must not move the window. 0 means that no
    // curve has a point yet.
    qint64 newest = 0;
    for (int i = 0; i < points.size() && i < m_lSegments.size(); ++i) {
        showCurve(i, withArchive(i, points[i]));
        if (!points[i].isEmpty())
            newest = qMax(newest, static_cast<qint64>(points[i].last().x()));
    }
    ++m_iRedraws;
    // Follow() returns false when the window is scrolled back or still reaches the newest point;
    // the axis is then left as it is.
    if (newest > 0 && m_Window.Follow(newest))
        showWindow();
}

// Puts archive rows in front of the points held. Rows at 10, 20 and 30 with points held from 25 on
// give 10, 20, a NaN at 20, then the points; showCurve() breaks the line at the NaN.
QList<QPointF> ZMGraphicsChartWidget::withArchive(int index, const QList<QPointF>& points) const
{
    const QList<QPointF> archived = m_Archive.curves.value(index);
    // With no points held, infinity lets every archived row through.
    const double held =
        points.isEmpty() ? std::numeric_limits<double>::infinity() : points.first().x();
    QList<QPointF> drawn;
    for (const QPointF& point : archived)
        if (point.x() < held)
            drawn.append(point);
    if (drawn.isEmpty())
        return points;
    // Nothing is known of the time between the span read back and the points held.
    if (!std::isnan(drawn.last().y()))
        drawn.append(QPointF(drawn.last().x(), std::numeric_limits<double>::quiet_NaN()));
    drawn.append(points);
    return drawn;
}

// The earliest time among the first points of all curves: first points at 5,000 and 3,000 give
// 3,000. Each list must be in time order.
qint64 ZMGraphicsChartWidget::heldFrom() const
{
    std::lock_guard<std::mutex> lock(m_PointsLock);
    qint64 from = std::numeric_limits<qint64>::max();
    for (const QList<QPointF>& list : m_lPoints)
        if (!list.isEmpty())
            from = qMin(from, static_cast<qint64>(list.first().x()));
    // Before the first point the chart holds everything from its start on, which is nothing.
    return from == std::numeric_limits<qint64>::max() ? m_iInitMs : from;
}

// Shared by the buttons that can leave the window in the past; the window must have been moved
// before the call, since the request is worked out from it.
void ZMGraphicsChartWidget::scrolled()
{
    showWindow();
    askArchive();
}

// Leaves a request for the rows the window lacks. It does not wait: the answer comes through
// SafeArchive() and is drawn by OnSaveUpdate().
void ZMGraphicsChartWidget::askArchive()
{
    if (!m_pPointsSlot || m_Window.Following() || !getSettings().getUseArchive())
        return;
    const qint64 start = m_Window.Start();
    const qint64 held = heldFrom();
    if (start >= held)
        return;
    // From held on the points are in memory, so the archive is needed up to there at most.
    const qint64 until = qMin(m_Window.End(), held);
    // Compares with completeFromMs, not fromMs: rows between the two do not count as fully read.
    if (start >= m_Archive.completeFromMs && until <= m_Archive.toMs)
        return;
    // A pending request that covers this window is not repeated, so quick clicks do not pile up
    // requests.
    if (m_bAsked && start >= m_iAskedFromMs && until <= m_iAskedToMs)
        return;
    // One window more in the direction of the scroll: the next steps find their rows read.
    const bool ahead = m_Archive.toMs >= m_Archive.completeFromMs && start >= m_Archive.fromMs;
    // A 60,000 ms window from 100,000 to 160,000, with points held from 500,000: scrolling back
    // asks for 40,000 to 160,000, scrolling ahead for 100,000 to 220,000.
    const qint64 from = ahead ? start : start - m_Window.Range();
    const qint64 to = ahead ? qMin(m_Window.End() + m_Window.Range(), held) : until;
    {
        // The slot holds one request; a newer one overwrites it. The lock keeps a reader from
        // seeing the start of one request with the end of another.
        std::lock_guard<std::mutex> lock(m_pPointsSlot->lock);
        m_pPointsSlot->asked = true;
        m_pPointsSlot->askFromMs = from;
        m_pPointsSlot->askToMs = to;
    }
    m_bAsked = true;
    m_iAskedFromMs = from;
    m_iAskedToMs = to;
    ++m_iArchiveAsks;
}

void ZMGraphicsChartWidget::on_tbBackBegin_clicked()
{
    qint64 oldest = 0;
    bool any = false;
    const auto older = [&](const QList<QPointF>& list) {
        if (list.isEmpty())
            return;
        const qint64 first = static_cast<qint64>(list.first().x());
        // The flag decides, not the value: comparing with the initial 0 would make 0 the oldest
        // time.
        oldest = any ? qMin(oldest, first) : first;
        any = true;
    };
    {
        std::lock_guard<std::mutex> lock(m_PointsLock);
        for (const QList<QPointF>& list : std::as_const(m_lPoints))
            older(list);
    }
    // No lock: unlike m_ArchiveCame, this span is touched on the widget's thread alone.
    for (const QList<QPointF>& list : std::as_const(m_Archive.curves))
        older(list);
    // With nothing to go back to, the window stays put and goes on following.
    if (!any)
        return;
    m_Window.BackToBeginning(oldest);
    scrolled();
}

void ZMGraphicsChartWidget::on_tbBackPage_clicked()
{
    m_Window.PageBack();
    scrolled();
}

void ZMGraphicsChartWidget::on_tbBackDivision_clicked()
{
    m_Window.DivisionBack();
    scrolled();
}

void ZMGraphicsChartWidget::on_tbAheadDivision_clicked()
{
    m_Window.DivisionAhead(nowMs());
    scrolled();
}

void ZMGraphicsChartWidget::on_tmAheadPage_clicked()
{
    m_Window.PageAhead(nowMs());
    scrolled();
}

void ZMGraphicsChartWidget::on_tbByEnd_clicked()
{
    m_Window.ByTheEnd(nowMs());
    // No archive request here: after ByTheEnd() the window is following, and askArchive() would
    // return at once.
    showWindow();
}

void ZMGraphicsChartWidget::paintEvent(QPaintEvent* event)
{
    applyOpacity();
    // The chart's tip is shown from the repaint, and gives way when the mouse is over a button,
    // which has a tip of its own.
    if (zm_widget_tips::Running() && m_pHolder != nullptr &&
        !zm_widget_tips::ButtonUnderMouse(this) && zm_widget_tips::UnderMouse(this))
        zm_widget_tips::Show(GetToolTip());
    QWidget::paintEvent(event);
}

void ZMGraphicsChartWidget::safeUpdate(std::any)
{
    // A linked Visibility or Transparency shows at once, not at the next unrelated repaint.
    zm_widget_tips::OnGuiThread(this, [this] { applyOpacity(); });
}

// Runs at each repaint and after a change of a linked value; before init() it does nothing.
void ZMGraphicsChartWidget::applyOpacity()
{
    if (!m_bInitialised)
        return;
    double opacity = 1.0;
    {
        const ZMChartSettings& s = getSettings();
        // Starts out holding no lock. With a holder it takes the settings' read lock, so both
        // values are read from one state; the defaults used without a holder need none.
        std::shared_lock<std::shared_mutex> lock;
        if (m_pHolder)
            lock = m_pHolder->SettingsReadLock();
        opacity = zm_widget_tips::Opacity(s.Visibility(), s.Transparency());
    }
    // Called after the read lock is released, so changing the widget cannot hold up a thread
    // writing the settings.
    zm_widget_tips::ShowOpacity(*this, m_dOpacity, opacity);
}

bool ZMGraphicsChartWidget::eventFilter(QObject* object, QEvent* event)
{
    zm_widget_tips::ButtonEvent(object, event);
    return QWidget::eventFilter(object, event);
}
