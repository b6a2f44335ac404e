/*
 * Builds the scene and view of one diagram and turns the view's signals, keys and show, hide and
 * scroll events into calls on the widget's parts. Lasting data sits with the host; the widget adds
 * its own GUID, by which the host and its lists tell this view's release and selection calls
 * apart. The first DiagramShow runs the layout pass and restores the stored zoom and centre; from
 * then on SaveParams copies the view's place back. Commands that must not run into a half-done
 * gesture go through doPressEscape first.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramfbditem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramregisteritem.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"

#include "zm_common/process/zm_assert.h"

#include <QHBoxLayout>
#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>

#include <limits>
#include <mutex>

// nextExecIndex is held by reference, not copied: doPressEscape writes -1 straight into the
// caller's variable, so that variable must outlive the widget.
ZMDiagramWidget::ZMDiagramWidget(QWidget* parent, IZMDiagramHost* diagram, long& nextExecIndex,
                                 DiagramWidgetType type)
    : QWidget(parent), m_DiagramGUID(QUuid::createUuid().toString()), m_pDiagram(diagram),
      m_WidgetType(type), m_rNextExecIndex(nextExecIndex)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMDiagramWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The widget filters its own events, so eventFilter sees a key before keyPressEvent does.
    installEventFilter(this);

    m_pScene = new ZMDiagramGraphicsScene(m_pDiagram, m_DiagramGUID, this);
    m_pScene->setSceneRect(m_pScene->grid()->GetSceneRect());
    m_pScene->setBackgroundBrush(QBrush(QPixmap(ZMResourcesCurrentTheme::GetBackground())));
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view starts without a parent. The setLayout call at the end of the constructor makes it
    // a child of this widget, which then deletes it.
    m_pView = new ZMDiagramGraphicsView(m_pDiagram, m_DiagramGUID, m_pScene, nullptr);
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    m_pView->setOptimizationFlags(QGraphicsView::DontSavePainterState |
                                  QGraphicsView::DontAdjustForAntialiasing);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Dragging scrolls the view by default. Control switches to the rubber band while it is held,
    // and eventFilter, keyReleaseEvent or another key switches back.
    m_pView->setDragMode(QGraphicsView::ScrollHandDrag);

    using V = ZMDiagramGraphicsView;
    using W = ZMDiagramWidget;
    connect(m_pView, &V::OnMouseWheelEvent, this, &W::doMouseWheelEvent);
    connect(m_pView, &V::OnMousePressEvent, this, &W::doMousePressEvent);
    connect(m_pView, &V::OnMouseReleaseEvent, this, &W::doMouseReleaseEvent);
    connect(m_pView, &V::OnMouseMoveEvent, this, &W::doMouseMoveEvent);
    connect(m_pView, &V::OnBeginElementMoveEvent, this, &W::doBeginElementMoveEvent);
    connect(m_pView, &V::OnBeginFBDLinkMoveEvent, this, &W::doBeginFBDLinkMoveEvent);
    connect(m_pView, &V::OnElementDoubleClick, this, &W::doElementDoubleClick);
    connect(m_pView, &V::OnEntryFBDDoubleClick, this, &W::doEntryFBDDoubleClick);
    connect(m_pView, &V::OnPlainDragFromPin, this, &W::doPlainDragFromPin);
    connect(m_pView, &V::OnPlainDragFromBody, this, &W::doPlainDragFromBody);
    connect(m_pView, &V::OnEntryFBDDragClick, this, &W::doEntryFBDDragClick);
    connect(m_pView, &V::OnEntryRegisterDoubleClick, this, &W::doEntryRegisterDoubleClick);
    connect(m_pView, &V::OnEntryValueDoubleClick, this, &W::doEntryValueDoubleClick);
    connect(m_pView, &V::OnWantContextMenu, this, &W::doWantContextMenu);
    connect(m_pView, &V::OnRecalcBoxClick, this, &W::doRecalcBoxClick);
    layout->addWidget(m_pView);
    // Drags reach the pins through the viewport: a simulated diagram refuses them there.
    m_pView->viewport()->installEventFilter(this);
    connect(m_pView, &V::OnShow, this, &W::DiagramShow);
    connect(m_pView, &V::OnHide, this, &W::DiagramHide);
    connect(m_pView, &V::OnScrollContents, this, &W::DiagramScrollContents);
    setLayout(layout);
}

ZMDiagramWidget::~ZMDiagramWidget()
{
    // The scene goes with the widget: no element may keep pointing at its items.
    // A gesture's ghosts and rubber band are the tool's to drop, before the scene goes.
    m_Tools.End();
    forgetItems();
    m_PinEditors.Close();
    // The view's signals reach this widget's slots: none may run once it is only a QWidget
    // (a scene deleted with the children scrolls its view).
    m_pView->disconnect(this);
    // Deleted by hand rather than left to QWidget's child cleanup, so the items go while this
    // class's members still exist.
    delete m_pScene;
    m_pScene = nullptr;
}

ZMDiagramGrid* ZMDiagramWidget::GetGrid() const
{
    return m_pScene->grid();
}

void ZMDiagramWidget::InitLinks()
{
    m_pDiagram->InitLinks(false);
}

void ZMDiagramWidget::RestoreLinks()
{
    m_pDiagram->RestoreLinks();
}

void ZMDiagramWidget::UpdateLinks()
{
    m_pDiagram->UpdateLinks();
}

// Only stores the place; the view is not moved here. The first DiagramShow reads it, so the call
// belongs before that.
void ZMDiagramWidget::setDiagramParams(ZMCoreProgramFBDElement* element, const ZMPageParams& params)
{
    m_pElement = element;
    m_Place.SetParams(params);
}

void ZMDiagramWidget::DiagramShow()
{
    // Set before the early return and before restoreView, because SaveParams does nothing while it
    // is false.
    m_bVisible = true;
    if (m_bShown)
        return;
    // The layout pass comes before restoreView so that the view is placed over a diagram that is
    // already built.
    RecalcDiagram(qzm::rfNone, true);
    m_bShown = true;
    // A copy is needed: restoreView ends in SaveParams, which overwrites m_Place with whatever the
    // view could reach so far. The timer's lambda carries this copy, and with the widget as its
    // context it does not run once the widget is gone.
    const ZMPageParams params = m_Place.Params();
    restoreView(params);
    // The view has its final size and scroll ranges only once the layout has run; the scrolling
    // meanwhile must not replace the stored place, so the place kept here is taken again then.
    QTimer::singleShot(0, this, [this, params] { restoreView(params); });
}

void ZMDiagramWidget::restoreView(const ZMPageParams& params)
{
    // The transform is replaced, not multiplied, so params.zoom is absolute and a second call
    // gives the same zoom. It must precede centerOn, whose scrolling depends on the scale.
    m_pView->setTransform(QTransform::fromScale(params.zoom, params.zoom));
    m_pView->centerOn(ZMDiagramViewPlace::CentreOf(params, m_pView->sceneRect()));
    SaveParams();
}

void ZMDiagramWidget::DiagramHide()
{
    m_PinEditors.Close();
}

void ZMDiagramWidget::DiagramScrollContents()
{
    m_PinEditors.Close();
    SaveParams();
}

void ZMDiagramWidget::SaveParams()
{
    // Before the first show the view has no meaningful place, and saving it would overwrite the
    // one stored with the program.
    if (!m_bVisible)
        return;
    // Rounds half a pixel up: a viewport 401 wide gives 201, one 400 wide gives 200. middleOf
    // gives 200 and 199 for the same widths, so the two middles are not interchangeable.
    const QPoint centre(int((m_pView->viewport()->width() + 1) * 0.5),
                        int((m_pView->viewport()->height() + 1) * 0.5));
    m_Place.Keep(m_pView->mapToScene(centre), m_pView->sceneRect(), m_pView->getCurrentZoom());
    m_pDiagram->SaveDiagramParams();
}

// percent goes only into the kept place and factor only to the view, so the caller must pass a
// pair that describes the same zoom step. Without atPoint, point is ignored.
void ZMDiagramWidget::SetSceneScale(int percent, double factor, bool atPoint, QPoint point)
{
    // A paste waits for its click through a zoom (the wheel, the slider, its 1:1 button); any
    // other gesture ends.
    if (m_Tools.Mode() != PastingElements)
        doPressEscape();
    m_Place.SetZoomPercent(percent);
    if (atPoint)
        m_pView->zoomAt(point, factor);
    else
        m_pView->zoomAt(factor);
    m_pDiagram->SaveDiagramParams();
}

namespace {

QPoint middleOf(const QWidget* viewport)
{
    // Pixels count from 0, so a viewport 400 wide spans 0 to 399 and its middle is taken as 199.
    return QPoint((viewport->width() - 1) / 2, (viewport->height() - 1) / 2);
}

} // namespace

QPointF ZMDiagramWidget::viewCentre() const
{
    return m_pView->mapToScene(middleOf(m_pView->viewport()));
}

void ZMDiagramWidget::centreViewOn(QPointF point)
{
    // centerOn rounds the middle its own way, a pixel beyond the one viewCentre reads for most
    // sizes, so a pass that keeps the view's place would creep by a pixel each time; the rest
    // is scrolled here.
    m_pView->centerOn(point);
    // off is how far the point landed from the middle. If it landed on pixel 200 and the middle is
    // 199, off is 1, and scrolling one further brings it to 199. The scroll bars clamp to their
    // range, so near the scene's edge the point can stay off the middle.
    const QPoint off = m_pView->mapFromScene(point) - middleOf(m_pView->viewport());
    QScrollBar* h = m_pView->horizontalScrollBar();
    QScrollBar* v = m_pView->verticalScrollBar();
    h->setValue(h->value() + off.x());
    v->setValue(v->value() + off.y());
}

// Repaints what is already there; moved or changed elements need RecalcDiagram. With viewportOnly
// the rectangle runs from the first to the last visible pixel, hence the -1, mapped to scene
// coordinates.
void ZMDiagramWidget::UpdateDiagram(bool viewportOnly, bool notify)
{
    QRectF rect = GetGrid()->GetSceneRect();
    if (viewportOnly)
        rect = QRectF(m_pView->mapToScene(QPoint(0, 0)),
                      m_pView->mapToScene(QPoint(m_pView->viewport()->width() - 1,
                                                 m_pView->viewport()->height() - 1)));
    m_pScene->invalidate(rect, QGraphicsScene::ItemLayer);
    m_pScene->update(rect);
    if (notify)
        emit OnUpdateDiagram(viewportOnly, this);
}

void ZMDiagramWidget::ReleaseAll()
{
    ZM_ASSERT(m_pDiagram != nullptr);
    // The place is saved before the host releases what it holds under this GUID.
    SaveParams();
    m_PinEditors.Close();
    m_pDiagram->ReleaseAll(m_DiagramGUID);
}

void ZMDiagramWidget::SetRun(bool run, bool notify)
{
    // Kept even before the first show. Nothing needs rebuilding then, as DiagramShow runs a full
    // pass itself.
    m_bRun = run;
    if (!m_bShown)
        return;
    // A gesture or pin editor begun in the previous state must not carry on into the new one.
    doPressEscape();
    RecalcDiagram(qzm::rfNone, notify);
}

void ZMDiagramWidget::UpdateSelectedInfo(const QString& DiagramGUID, bool flag)
{
    ZM_ASSERT(m_pDiagram->GetFBDsList() && m_pDiagram->GetHeadersList() &&
              m_pDiagram->GetBookmarksList() && m_pDiagram->GetBreakpointsList() &&
              m_pDiagram->GetCommentsList());
    m_pDiagram->GetFBDsList()->_UpdateSelectedInfo(DiagramGUID, flag);
    m_pDiagram->GetHeadersList()->_UpdateSelectedInfo(DiagramGUID, flag);
    m_pDiagram->GetBookmarksList()->_UpdateSelectedInfo(DiagramGUID, flag);
    m_pDiagram->GetBreakpointsList()->_UpdateSelectedInfo(DiagramGUID, flag);
    m_pDiagram->GetCommentsList()->_UpdateSelectedInfo(DiagramGUID, flag);
}

bool ZMDiagramWidget::IsSelected(qzm::TSelectFlags flags) const
{
    // The flag is compared as a whole value, not tested as a bit. For blocks only, an empty
    // selection answers false and a single item of another kind is enough to fail; any other value
    // just asks whether something is selected.
    if (flags == qzm::tsfFBDsOnly) {
        const QList<QGraphicsItem*> items = m_pScene->SelectedItems(true);
        if (items.isEmpty())
            return false;
        for (QGraphicsItem* item : items)
            if (!dynamic_cast<ZMDiagramFBDItem*>(item))
                return false;
        return true;
    }
    return !m_pScene->SelectedItems(false).isEmpty();
}

// flag does not limit what is unselected; it is only passed on to the lists.
void ZMDiagramWidget::UnselectAll(bool flag)
{
    for (QGraphicsItem* item : m_pScene->SelectedItems(false))
        item->setSelected(false);
    UpdateSelectedInfo(m_DiagramGUID, flag);
}

void ZMDiagramWidget::SelectAll()
{
    // Qt ignores the request for items that are not selectable, so the scene's items need no
    // sorting here.
    for (QGraphicsItem* item : m_pScene->items())
        item->setSelected(true);
    UpdateSelectedInfo(m_DiagramGUID, false);
}

// The smallest x and the smallest y are found separately, so the result may be no item's own
// position: items at (100, 40) and (60, 90) give (60, 40). An empty selection gives (0, 0), which
// a caller cannot tell from a real point there.
QPointF ZMDiagramWidget::GetMultipleSelectedElementsBasePoint() const
{
    const QList<QGraphicsItem*> items = m_pScene->SelectedItems(true);
    if (items.isEmpty())
        return {0, 0};
    double x = std::numeric_limits<double>::max(), y = x;
    for (QGraphicsItem* item : items) {
        QPointF p = item->pos();
        // A register counts from the left edge of its body, not from its item position: at x 60
        // with a body starting at 20 it counts as 80.
        if (auto* reg = dynamic_cast<ZMDiagramRegisterItem*>(item))
            p.rx() += reg->GetBodyRect().x();
        x = std::min(x, p.x());
        y = std::min(y, p.y());
    }
    return {x, y};
}

void ZMDiagramWidget::SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element)
{
    // Ending the gesture first also takes its ghosts out of the scene before the items are
    // searched.
    doPressEscape();
    auto* target = dynamic_cast<IZMSelectInterface*>(element);
    QGraphicsItem* found = nullptr;
    for (QGraphicsItem* item : m_pScene->items()) {
        auto* diagramItem = dynamic_cast<ZMDiagramBaseGraphicsItem*>(item);
        if (diagramItem &&
            dynamic_cast<IZMSelectInterface*>(diagramItem->getDiagramElement()) == target) {
            found = item;
            break;
        }
    }
    if (!found)
        return;
    for (QGraphicsItem* item : m_pScene->SelectedItems(true))
        item->setSelected(item == found);
    if (!found->isSelected())
        found->setSelected(true);
    m_pView->centerOn(found);
}

void ZMDiagramWidget::SetBookmarkSelectedAndMoveToCenter(int number)
{
    // A number for which the layout has no bookmark yields null, and the view stays as it is.
    if (auto* element = dynamic_cast<IZMGraphicsElement*>(m_Layout.Bookmark(number)))
        SetItemSelectedAndMoveToCenter(element);
}

void ZMDiagramWidget::SetBreakpointTriggered(CZMBreakpoint* breakpoint, bool triggered, bool select,
                                             bool center)
{
    // Held to the end of the method, since the item found in the map is used down to the last
    // line. A shared lock lets several readers in at once.
    std::shared_lock lock(m_Lock);
    // Without an item here the call has no effect at all: the breakpoint's own triggered state is
    // left alone too.
    ZMDiagramBreakpointItem* item = m_BreakpointItems.value(breakpoint, nullptr);
    if (!item)
        return;
    item->SetTriggered(triggered);
    breakpoint->SetTriggered(triggered);
    if (select) {
        UnselectAll(true);
        item->setSelected(true);
    }
    if (center)
        m_pView->centerOn(item);
    item->update();
}

bool ZMDiagramWidget::eventFilter(QObject* object, QEvent* event)
{
    // The filter serves two objects, the viewport and the widget itself. m_pView is tested because
    // the filter is installed on the widget before the view exists. A true answer stops the event
    // from reaching the viewport.
    if (m_pView && object == m_pView->viewport())
        return refuseDragWhileRun(event) || QWidget::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Control alone arms the rubber band; a second key, as in Ctrl+C, means a command, so the
        // hand drag returns.
        if (key != Qt::Key_Control && m_pView->dragMode() == QGraphicsView::RubberBandDrag)
            m_pView->setDragMode(QGraphicsView::ScrollHandDrag);
        if (key == Qt::Key_Escape)
            doPressEscape();
    }
    return QWidget::eventFilter(object, event);
}

void ZMDiagramWidget::keyPressEvent(QKeyEvent* event)
{
    // Control alone: Ctrl+Shift+V and the like are other commands, or none.
    const bool control = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // Comes before the switch so that refused keys never reach the handling below; keys it does
    // not take go on as usual.
    if (m_bRun && keyWhileRun(event, control))
        return;
    switch (event->key()) {
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
        // Must come before DoPaste, as it would otherwise cancel the paste just started. It also
        // runs for C, X or V without Control. After a successful DoPaste, a move with no button is
        // simulated at the cursor, so the ghosts need not wait for the mouse.
        doPressEscape();
        if (control && event->key() == Qt::Key_C)
            DoCopy({0, 0}, {0, 0});
        else if (control && event->key() == Qt::Key_X)
            DoCut({0, 0}, {0, 0}, true);
        else if (control && DoPaste())
            doPastingElements(
                Qt::NoButton,
                m_pView->mapToScene(m_pView->viewport()->mapFromGlobal(QCursor::pos())),
                m_pView->sceneRect().adjusted(5, 5, -5, -5));
        break;
    case Qt::Key_Escape:
        doPressEscape();
        break;
    case Qt::Key_Control:
        m_pView->setDragMode(QGraphicsView::RubberBandDrag);
        break;
    default:
        break;
    }
    // The base handler ignores the event, so the key still travels on to the parent widget.
    QWidget::keyPressEvent(event);
}

// Takes Ctrl+Z, Ctrl+Y and plain Delete, and swallows repeats of every key. Shift+Delete, for
// instance, has a modifier and is left to keyPressEvent.
bool ZMDiagramWidget::keyWhileRun(QKeyEvent* event, bool control)
{
    // A held key is refused once.
    if (event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return true;
    }
    const int key = event->key();
    const bool undo = control && (key == Qt::Key_Z || key == Qt::Key_Y);
    if (!undo && (key != Qt::Key_Delete || event->modifiers() != Qt::NoModifier))
        return false;
    // The ordinary commands are called because they refuse by themselves during a run and give the
    // reason.
    if (key == Qt::Key_Delete)
        DeleteSelected(false);
    else if (key == Qt::Key_Z)
        DoUndo();
    else
        DoRedo();
    // Accepted so that the key does not reach a parent as well.
    event->accept();
    return true;
}

void ZMDiagramWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control) {
        // The current tool hears of the release before the drag mode changes back.
        m_Tools.Call([](IZMDiagramTool& tool) { tool.ControlReleased(); });
        m_pView->setDragMode(QGraphicsView::ScrollHandDrag);
    }
    QWidget::keyReleaseEvent(event);
}

void ZMDiagramWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_PinEditors.Close();
}

void ZMDiagramWidget::doPressEscape()
{
    // Read first, because cancelling the gesture ends the tool. The signal at the end is meant
    // only for a call that found a gesture under way, so repeated calls while idle stay silent.
    const int mode = m_Tools.Mode();
    m_PinEditors.Close();
    m_rNextExecIndex = -1;
    // Gives the view back its own mouse handling, which startTool takes away for the length of a
    // gesture.
    m_pView->setInteractive(true);
    m_pView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // The mouse gestures' ghosts, rubber band, grabs and cursors.
    cancelMouseGestures();
    if (mode != 0)
        emit OnPressEscape();
}

void ZMDiagramWidget::doWantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF scenePos)
{
    // Passes the signal on with this widget as sender, so one receiver can serve several diagrams.
    emit OnWantContextMenu(this, item, screenPos, scenePos);
}

void ZMDiagramWidget::doRecalcBoxClick(QGraphicsItem* item)
{
    emit OnRecalcBoxClick(this, item);
}
