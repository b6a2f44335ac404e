/*
 * Shows the children of a screen element as graphics items in a scene and view, and passes the
 * view's mouse, scroll and visibility signals on to the widget. A build makes, registers and
 * places one item per graphics child; teardown first cuts the elements from their items, because
 * the worker thread reaches items through them, and only then empties the scene. While press,
 * release, double-click or key events are handled, a counter in the scene holds back the deletion
 * of items and of the widget itself until the outermost handler has returned.
 */
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_placing.h"
#include "screens/base/zm_screen_item_services.h"
#include "zm_common/process/zm_assert.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <any>
#include <cmath>
#include <utility>

namespace {

// What the view reports as its scene rectangle until setElement() gives it one of its own; the
// scene itself keeps this value.
constexpr QRectF kFirstSceneRect(0, 0, 1024, 768);

bool isLeftOrRight(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

bool ctrlHeld(const QMouseEvent* event)
{
    return event->modifiers().testFlag(Qt::ControlModifier);
}

// Compares by address, so a raw pointer can be looked up without making a shared pointer from it.
bool contains(const QList<QSharedPointer<ZMCoreBaseElement>>& list, const ZMCoreBaseElement* e)
{
    for (const auto& entry : list) {
        if (entry.data() == e)
            return true;
    }
    return false;
}

} // namespace

// --- Scene.

ZMScreenEditorGraphicsScene::ZMScreenEditorGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    setSceneRect(kFirstSceneRect);
}

ZMScreenEditorGraphicsScene::~ZMScreenEditorGraphicsScene()
{
    // The base destructor deletes the items still here.
    unregisterItems();
    // Items that Clear() took out during input no longer belong to the scene, so the base
    // destructor would not delete them.
    deleteHeldBack();
}

// Counts one more handler in progress. A scene of another class casts to null, and the guard then
// does nothing.
ZMScreenEditorGraphicsScene::HandlingInput::HandlingInput(QGraphicsScene* scene)
    : m_pScene(qobject_cast<ZMScreenEditorGraphicsScene*>(scene))
{
    if (m_pScene)
        ++m_pScene->m_iHandlingInput;
}

// Handlers nest when a click runs an event loop of its own: the count goes 1, 2, then back to 1,
// where nothing is freed, and only the drop to 0 does the waiting work. Held items go first, then
// the queued steps. The queue is swapped out before it runs, so a step that leads to new input
// cannot change the list being walked.
ZMScreenEditorGraphicsScene::HandlingInput::~HandlingInput()
{
    if (m_pScene && --m_pScene->m_iHandlingInput == 0) {
        m_pScene->deleteHeldBack();
        for (const std::function<void()>& step : std::exchange(m_pScene->m_lAfterInput, {}))
            step();
    }
}

// Runs the step at once, inside this call, when no input is being handled; otherwise queues it,
// and the steps later run in the order they were added.
void ZMScreenEditorGraphicsScene::AfterInput(std::function<void()> step)
{
    if (m_iHandlingInput == 0)
        step();
    else
        m_lAfterInput.push_back(std::move(step));
}

// The list is emptied before the deletion starts, so a destructor that leads back here does not
// meet the same items again.
void ZMScreenEditorGraphicsScene::deleteHeldBack()
{
    const QList<QGraphicsItem*> held = std::exchange(m_lHeldBack, {});
    qDeleteAll(held);
}

// Empties the scene. Outside input the items are deleted at once; during input they only leave the
// scene, since one of them may still be on the call stack, and the last HandlingInput guard
// deletes them.
void ZMScreenEditorGraphicsScene::Clear()
{
    unregisterItems();
    if (m_iHandlingInput == 0) {
        clear();
        return;
    }
    for (QGraphicsItem* item : items()) {
        // Only top-level items are held. removeItem() takes the children out along with their
        // parent and hands over ownership, and deleting the parent deletes them; listing a child
        // as well would delete it twice.
        if (!item->parentItem()) {
            removeItem(item);
            m_lHeldBack << item;
        }
    }
}

// Must run before the items are destroyed, so that lookups from the worker thread stop finding
// them while they are still whole. items() includes nested items, so these are unregistered too.
void ZMScreenEditorGraphicsScene::unregisterItems()
{
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (auto* element = dynamic_cast<ZMCoreBaseElement*>(item))
            element->Unregister();
    }
}

// --- View.

ZMScreenEditorGraphicsView::ZMScreenEditorGraphicsView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    setStyleSheet(QStringLiteral("QGraphicsView { border: 0px; }"));
    // The view gets no context menu event of its own; right clicks still arrive as ordinary
    // presses and releases, which the handlers below report.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ZMScreenEditorGraphicsView::setElement(ZMCoreScreenElement* screen)
{
    m_pElement = screen;
    if (!screen)
        return;
    const QSize size = screen->GetSettings().getSize();
    // Each side is at least 1, so the rectangle is never empty: a size of 0 by 600 becomes 1 by
    // 600. drawBackground() applies the same rule to the area it fills.
    setSceneRect(0, 0, size.width() > 0 ? size.width() : 1, size.height() > 0 ? size.height() : 1);
}

void ZMScreenEditorGraphicsView::ScaleContent()
{
    if (m_bScaleContent)
        fitInView(sceneRect(), Qt::KeepAspectRatio);
}

void ZMScreenEditorGraphicsView::setScaleContent(Zm::bool_t scale)
{
    if (m_bScaleContent == scale)
        return;
    m_bScaleContent = scale;
    ScaleContent();
}

void ZMScreenEditorGraphicsView::wantContextMenu(QGraphicsItem* item, QPoint point,
                                                 QPointF scenePoint)
{
    emit onWantContextMenu(item, point, scenePoint);
}

// Paints from back to front: the first colour over the exposed rectangle, its outline in the
// second, then the screen's own colour over the screen area. The first two therefore stay visible
// only outside that area. Without a screen nothing is painted.
void ZMScreenEditorGraphicsView::drawBackground(QPainter* painter, const QRectF& rect)
{
    if (!m_pElement)
        return;
    const zm_rtm::ProgramSettings& options = zm_rtm::Settings::instance()->GetProgramSettings();
    // The screen widget sets DontSavePainterState on this view, so Qt does not protect the painter
    // here; without save and restore the pen and the render hint would carry over into what is
    // painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(rect, options.FirstColor());
    painter->setPen(options.SecondColor());
    painter->drawRect(rect);
    const QSize size = m_pElement->GetSettings().getSize();
    painter->fillRect(
        QRectF(0, 0, size.width() > 0 ? size.width() : 1, size.height() > 0 ? size.height() : 1),
        m_pElement->GetSettings().getColor());
    painter->restore();
}

// Rounds the position to a whole viewport pixel before mapping, so the result follows the view's
// current scale and scroll.
QPointF ZMScreenEditorGraphicsView::scenePoint(const QMouseEvent* event) const
{
    return mapToScene(event->localPos().toPoint());
}

void ZMScreenEditorGraphicsView::mousePressEvent(QMouseEvent* event)
{
    // Declared first so that it is destroyed last, on the early return too: a press may replace
    // the whole screen, and the pressed item has to outlive both the base handler and the slots
    // called below.
    const ZMScreenEditorGraphicsScene::HandlingInput handling(scene());
    QGraphicsView::mousePressEvent(event);
    if (m_bDisableMouseEvents || !isLeftOrRight(event->button()))
        return;
    // The base class has already given the press to the items. The signal is for empty ground
    // only, judged by the scene as the items' handlers left it.
    if (!itemAt(event->pos()))
        emit onMousePressEvent(event->button(), scenePoint(event), sceneRect(), ctrlHeld(event));
}

void ZMScreenEditorGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    const ZMScreenEditorGraphicsScene::HandlingInput handling(scene());
    QGraphicsView::mouseReleaseEvent(event);
    if (m_bDisableMouseEvents || !isLeftOrRight(event->button()))
        return;
    const QPointF point = scenePoint(event);
    // Unlike a press, a release is reported wherever it happens; over an item a second signal
    // follows. The item is looked up after the first signal, so one that a slot has just taken out
    // of the scene is not reported.
    emit onMouseReleaseEvent(event->button(), point, sceneRect(), ctrlHeld(event));
    if (QGraphicsItem* item = itemAt(event->pos()))
        emit onItemMouseReleaseEvent(item, event->button(), point, sceneRect(), ctrlHeld(event));
}

void ZMScreenEditorGraphicsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ZMScreenEditorGraphicsScene::HandlingInput handling(scene());
    QGraphicsView::mouseDoubleClickEvent(event);
    if (m_bDisableMouseEvents || event->button() != Qt::LeftButton)
        return;
    if (!itemAt(event->pos()))
        emit onMouseDoubleClickEvent(Qt::LeftButton, scenePoint(event), sceneRect(),
                                     ctrlHeld(event));
}

void ZMScreenEditorGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    // A move has no button that caused it, so the set of buttons held down is passed instead.
    if (!m_bDisableMouseEvents)
        emit onMouseMoveEvent(event->buttons(), scenePoint(event), sceneRect(), ctrlHeld(event));
}

void ZMScreenEditorGraphicsView::keyPressEvent(QKeyEvent* event)
{
    // Guarded like the clicks, because a key handled by an item can also lead to Clear().
    const ZMScreenEditorGraphicsScene::HandlingInput handling(scene());
    QGraphicsView::keyPressEvent(event);
}

void ZMScreenEditorGraphicsView::keyReleaseEvent(QKeyEvent* event)
{
    const ZMScreenEditorGraphicsScene::HandlingInput handling(scene());
    QGraphicsView::keyReleaseEvent(event);
}

void ZMScreenEditorGraphicsView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    emit onShow();
}

void ZMScreenEditorGraphicsView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    emit onHide();
}

void ZMScreenEditorGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The fit depends on the viewport's size, so it is worked out again once the base class has
    // handled the new one.
    ScaleContent();
}

void ZMScreenEditorGraphicsView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit onScrollContents(dx, dy);
}

// --- Screen widget.

ZMScreenEditorScreenWidget::ZMScreenEditorScreenWidget(QWidget* parent) : QWidget(parent)
{
    m_pOuterLayout = new QVBoxLayout(this);
    m_pOuterLayout->setSpacing(6);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* main = new QHBoxLayout;
    inner->addLayout(top);
    // The stretch of 1 gives the spare height to the row that holds the view.
    inner->addLayout(main, 1);
    m_pOuterLayout->addLayout(inner);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    installEventFilter(this);

    m_pScene = new ZMScreenEditorGraphicsScene(this);
    m_pView = new ZMScreenEditorGraphicsView(m_pScene, this);
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setDragMode(QGraphicsView::NoDrag);
    // Only what changed is repainted: an item whose value changed, not the whole screen.
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    main->addWidget(m_pView);

    using View = ZMScreenEditorGraphicsView;
    using Self = ZMScreenEditorScreenWidget;
    connect(m_pView, &View::onShow, this, &Self::OnScreenShow);
    connect(m_pView, &View::onHide, this, &Self::OnScreenHide);
    connect(m_pView, &View::onScrollContents, this, &Self::OnScreenScrollContents);
    connect(m_pView, &View::onMouseDoubleClickEvent, this, &Self::OnScreenMouseDoubleClickEvent);
    connect(m_pView, &View::onMousePressEvent, this, &Self::OnScreenMousePressEvent);
    connect(m_pView, &View::onMouseReleaseEvent, this, &Self::OnScreenMouseReleaseEvent);
    connect(m_pView, &View::onMouseMoveEvent, this, &Self::OnScreenMouseMoveEvent);
    connect(m_pView, &View::onItemMousePressEvent, this, &Self::OnScreenItemMousePressEvent);
    connect(m_pView, &View::onItemMouseReleaseEvent, this, &Self::OnScreenItemMouseReleaseEvent);
    connect(m_pView, &View::onWantContextMenu, this, &Self::OnWantContextMenu);

    m_pView->viewport()->setCursor(Qt::ArrowCursor);
    m_pView->viewport()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Automatic: the worker thread's repaint requests arrive queued on the GUI thread.
    connect(this, &Self::onSafeRepaint, this, &Self::OnSafeRepaint);
}

ZMScreenEditorScreenWidget::~ZMScreenEditorScreenWidget()
{
    // Deleting the children hides the view, whose signals must no longer reach this half-gone
    // widget.
    disconnect(m_pView, nullptr, this, nullptr);
}

// Replaces what is shown by the items of the given screen; null leaves the scene empty. Elements
// listed in moved are shifted by offset. The order matters: detach the old elements, destroy their
// items, switch the element, then build, all under the build lock.
void ZMScreenEditorScreenWidget::setElement(ZMCoreScreenElement* screen,
                                            const QList<QSharedPointer<ZMCoreBaseElement>>& moved,
                                            const QPointF& offset)
{
    ZM_ASSERT(m_pScene && m_pView);
    QMutexLocker lock(&m_BuildLock);
    // Detached before the scene destroys them: the worker thread reaches an item only through
    // its element, under the element's item lock, and detaching waits for a call in progress.
    detachItems();
    m_pScene->Clear();
    m_pElement = screen;
    m_pView->setElement(screen);
    if (!screen)
        return;
    // Now acts on the new screen, whose elements may still be tied to items built elsewhere. When
    // the same screen is rebuilt, the links were already cut by the first call.
    detachItems();
    // One bit per visible layer, with bit n for layer n and bit 0 unused: layers 1 and 3 give 2 +
    // 8 = 10. OnSafeRepaint() compares this with the element's VisibleLayers(), so both must
    // number the bits alike.
    m_uBuiltLayers = 0;
    for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n) {
        if (screen->GetSettings().IsLayerVisible(n))
            m_uBuiltLayers |= 1u << n;
    }

    const ChildElements_sp_t children = std::as_const(*screen).GetChildren();
    for (const auto& child : children) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        if (!element)
            continue;
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(
                element->GetSubtype(), element->GetElementPosition(), std::any(), this);
        const bool isMoved = contains(moved, element);
        // The shift goes into the element's stored position, not just into the item: left 100 with
        // offset 15 becomes 115, and a second call with the same list would make it 130.
        if (isMoved) {
            element->SetLeft(element->GetLeft() + offset.x());
            element->SetTop(element->GetTop() + offset.y());
        }
        // Made unregistered: the worker thread's lookups find it only once it is whole.
        if (ZMCoreBaseElement* own = item->GetCoreBaseElement())
            own->Register();
        item->setHolder(element);
        item->setZMCore(m_pCore);
        // Items on hidden layers are made as well; their layer's visibility is only passed along
        // as a flag.
        zm_screen_items::PlaceElementItem(
            element, item, m_pScene, m_pView,
            screen->GetSettings().IsLayerVisible(item->GetLayerIndex()), isMoved);
    }
}

// Cuts the links only: the items stay in the scene until Clear(). It works on the current
// m_pElement, so it has to run before that pointer changes to reach the old screen's elements.
void ZMScreenEditorScreenWidget::detachItems()
{
    if (!m_pElement)
        return;
    const ChildElements_sp_t children = std::as_const(*m_pElement).GetChildren();
    for (const auto& child : children) {
        if (auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
            element->SetGraphicsElement(nullptr);
    }
}

// Only emits a signal and touches no widget state, which lets the worker thread call it.
void ZMScreenEditorScreenWidget::SafeRepaint()
{
    emit onSafeRepaint();
}

void ZMScreenEditorScreenWidget::OnSafeRepaint()
{
    // A queued request can arrive after the screen was released or detached.
    if (m_bReleased || !m_pElement)
        return;
    // Between two stages of the screen, so the layers do not change while they are read.
    if (m_pElement->VisibleLayers() != m_uBuiltLayers) {
        // The items were placed for another set of layers, so repainting them would show the old
        // set; the element is asked to repaint itself instead. For example, built with 2 (layer 1)
        // and now 6 (layers 1 and 2).
        m_pElement->OnRepaint();
        return;
    }
    update();
    // The items are painted on the viewport, which is a widget of its own, so it is asked
    // directly.
    m_pView->viewport()->update();
}

void ZMScreenEditorScreenWidget::OnRepaint()
{
    // The list of moved elements is empty, so a rebuild never shifts a position.
    setElement(m_pElement, {}, QPointF(0, 0));
}

// Finds the buttons by their interface among all scene items, so those nested inside other items
// are reached too.
void ZMScreenEditorScreenWidget::SetDefaultButtonsPressState()
{
    const QList<QGraphicsItem*> items = m_pScene->items();
    for (QGraphicsItem* item : items) {
        if (auto* button = dynamic_cast<IZMButtonGraphicsItem*>(item))
            button->SetDefaultButtonsPressState();
    }
}

void ZMScreenEditorScreenWidget::SetDestroyHandler(std::function<void()> handler)
{
    m_fDestroyHandler = std::move(handler);
}

// Lets go of the screen without running the destroy handler, which is dropped here. ReleaseAll()
// comes first because it finds the items through m_pElement. The deletion is only scheduled, and
// event() may put it off further.
void ZMScreenEditorScreenWidget::DetachScreen()
{
    ReleaseAll();
    m_pElement = nullptr;
    m_pView->setElement(nullptr);
    m_fDestroyHandler = nullptr;
    deleteLater();
}

void ZMScreenEditorScreenWidget::ReleaseAll()
{
    // Set before anything is taken apart, so that repaint requests, focus on show and scroll
    // signals are ignored from here on.
    m_bReleased = true;
    if (m_pElement) {
        const ChildElements_sp_t children = std::as_const(*m_pElement).GetChildren();
        for (const auto& child : children) {
            auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
            if (!element)
                continue;
            // The item is told to release while its element still points to it; the next step cuts
            // that link, and the scene is emptied only after the loop.
            if (IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement())
                item->ReleaseAll();
            element->SetGraphicsElement(nullptr);
        }
    }
    m_pScene->Clear();
}

// Releases the items, emits onDestroy, then calls the handler, so both listeners find the scene
// already empty.
void ZMScreenEditorScreenWidget::Destroy()
{
    ReleaseAll();
    emit onDestroy();
    if (m_fDestroyHandler) {
        // Once: the handler schedules this widget's deletion.
        const std::function<void()> handler = std::move(m_fDestroyHandler);
        // A moved-from std::function has an unspecified content, so it is cleared explicitly. If
        // the handler leads back to Destroy(), it finds no handler, and the local copy stays alive
        // while it runs.
        m_fDestroyHandler = nullptr;
        handler();
    }
}

bool ZMScreenEditorScreenWidget::event(QEvent* event)
{
    // A click may have opened a window (the event log's save or print) whose wait let another
    // screen take this one's place: the view, its items and that window are still on the way
    // back from the click, so the deletion waits for the click's end.
    if (event->type() == QEvent::DeferredDelete && m_pScene->IsHandlingInput()) {
        // Returning true swallows this deletion event. When the input count reaches 0, the step
        // posts a new one, which comes back through here and then reaches QWidget.
        m_pScene->AfterInput([this] { deleteLater(); });
        return true;
    }
    return QWidget::event(event);
}

void ZMScreenEditorScreenWidget::hideScrollBars(Zm::bool_t hide)
{
    const Qt::ScrollBarPolicy policy = hide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_pView->setHorizontalScrollBarPolicy(policy);
    m_pView->setVerticalScrollBarPolicy(policy);
}

QRectF ZMScreenEditorScreenWidget::getSceneRect() const
{
    return m_pView->sceneRect();
}

// Maps the corners through the view, so scale and scroll are included. QRect takes its
// bottom-right corner as inclusive, hence the -1: a scene 1024 wide spans 0 to 1023, which at
// scale 1 is again 1024 pixels.
QRect ZMScreenEditorScreenWidget::getSceneGlobalRect() const
{
    const QRectF scene = m_pView->sceneRect();
    const QPointF topLeft(std::round(scene.x()), std::round(scene.y()));
    const QPointF bottomRight(std::round(scene.x() + scene.width()) - 1,
                              std::round(scene.y() + scene.height()) - 1);
    QWidget* viewport = m_pView->viewport();
    return QRect(viewport->mapToGlobal(m_pView->mapFromScene(topLeft)),
                 viewport->mapToGlobal(m_pView->mapFromScene(bottomRight)));
}

void ZMScreenEditorScreenWidget::setScaleContent(Zm::bool_t scale)
{
    m_pView->setScaleContent(scale);
}

void ZMScreenEditorScreenWidget::OnScreenShow()
{
    // Takes the keyboard focus when the view appears, unless the screen was already released.
    if (!m_bReleased)
        setFocus();
}

void ZMScreenEditorScreenWidget::OnScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy)
{
    if (!m_bReleased)
        emit onScreenScrollContents(dx, dy);
}

void ZMScreenEditorScreenWidget::OnWantContextMenu(QGraphicsItem* item, QPoint point,
                                                   QPointF scenePoint)
{
    emit onWantContextMenu(item, point, scenePoint);
}

bool ZMScreenEditorScreenWidget::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

namespace zm_rtm {

void InstallScreenWidgetCreator()
{
    // The screen passed to the creator is not used: the widget receives its screen through
    // setElement().
    ZMCoreScreenElement::SetWidgetCreator(
        [](ZMCoreScreenElement*, QWidget* parent) -> IZMRuntimeScreenWidget* {
            return new ZMScreenEditorScreenWidget(parent);
        });
}

} // namespace zm_rtm

namespace {

// Loading the library makes the screen elements create this widget as theirs, and tells the
// screen items whether the project runs.
struct CreatorInstaller
{
    CreatorInstaller()
    {
        zm_rtm::InstallScreenWidgetCreator();
        // The load state is read each time the query is called, so the answer stays current and
        // the settings are not touched while the library is still loading.
        ZMScreenItemServices::SetRunningQuery(
            [] { return zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning; });
    }
    // Both callbacks are code of this library, so they are taken back, in reverse order, before it
    // goes; otherwise a later call would jump into unloaded code.
    ~CreatorInstaller()
    {
        ZMScreenItemServices::SetRunningQuery({});
        ZMCoreScreenElement::SetWidgetCreator({});
    }
} const creatorInstaller;

} // namespace
