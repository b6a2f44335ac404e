/*
 * Builds the canvas of the screen editor: a scene and a view in which child elements of the screen
 * appear as graphics items. setElement rebuilds the items from the elements, so item pointers do
 * not survive it and have to be fetched again afterwards. Placing a new element runs from a
 * doBegin call through beginPlacing and the mouse moves to a release, where completePlacement
 * creates the element and records it for undo. m_iPlacingState is 1 while an item follows the
 * mouse and 0 otherwise. doPressEscape is the common way back to 0 and precedes selecting, scaling
 * and blocking.
 */
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_resources_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/izm_node_editable_graphics_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_placing.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/base/zm_triple.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "kit/zm_wait_cursor.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A cursor of the program's pictures; Qt's own shape when the picture is missing.
QCursor cursorOf(const char* path, int x, int y, Qt::CursorShape fallback)
{
    // x and y are the hot spot, counted in picture pixels from the top left; they do not apply to
    // the fallback shape.
    const QPixmap picture(QString::fromLatin1(path));
    return picture.isNull() ? QCursor(fallback) : QCursor(picture, x, y);
}

const QCursor& handCursor()
{
    // Built at the first call and not at program load, because a QPixmap needs the running GUI
    // application.
    static const QCursor cursor = cursorOf(":/Cursors/hand.png", 15, 4, Qt::OpenHandCursor);
    return cursor;
}

const QCursor& plusCursor()
{
    static const QCursor cursor = cursorOf(":/Cursors/plus_cursor.png", 8, 6, Qt::CrossCursor);
    return cursor;
}

const QCursor& forbiddenCursor()
{
    static const QCursor cursor =
        cursorOf(":/Cursors/disable_cursor.png", 8, 6, Qt::ForbiddenCursor);
    return cursor;
}

bool listed(const QList<QSharedPointer<ZMCoreBaseElement>>& elements, ZMCoreBaseElement* element)
{
    // Compares addresses, so an equal but separate element does not count as listed.
    for (const auto& e : elements)
        if (e.data() == element)
            return true;
    return false;
}

// Rounding of a placed element's geometry: halves away from zero.
double whole(double value)
{
    // For example 10.5 becomes 11 and -10.5 becomes -11.
    return std::round(value);
}

} // namespace

ZMScreenEditorScreenWidget::ZMScreenEditorScreenWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMScreenEditorScreenWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(6);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout();
    inner->setObjectName(QStringLiteral("verticalLayout"));
    auto* top = new QHBoxLayout();
    top->setObjectName(QStringLiteral("horizontalLayout"));
    auto* body = new QHBoxLayout();
    body->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->addLayout(top);
    inner->addLayout(body, 1);
    outer->addLayout(inner);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The widget also filters its own events, so Escape passes through eventFilter before
    // keyPressEvent. The second pass finds no held item and nothing being placed, and merely
    // repeats the reset.
    installEventFilter(this);

    m_pScene = new ZMScreenEditorGraphicsScene(this);
    // A starting size only; the view takes over the screen's size once setElement hands it a
    // screen.
    m_pScene->setSceneRect(0, 0, 1024, 768);
    m_pScene->setBackgroundBrush(QBrush(QPixmap(ZMResourcesCurrentTheme::GetBackground())));

    // Made without a parent: adding it to the layout below makes this widget its parent and so its
    // owner.
    m_pView = new ZMScreenEditorGraphicsView(m_pScene, nullptr);
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    m_pView->setOptimizationFlags(QGraphicsView::DontSavePainterState);
    // Scaling keeps the scene point under the mouse in place.
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    // The view would take the arrow keys for scrolling: with elements selected they move them.
    m_pView->installEventFilter(this);
    m_pView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    body->addWidget(m_pView);

    using View = ZMScreenEditorGraphicsView;
    using Self = ZMScreenEditorScreenWidget;
    connect(m_pView, &View::onShow, this, &Self::OnScreenShow);
    connect(m_pView, &View::onScrollContents, this, &Self::OnScreenScrollContents);
    connect(m_pView, &View::onMouseDoubleClickEvent, this, &Self::OnScreenMouseDoubleClickEvent);
    connect(m_pView, &View::onMousePressEvent, this, &Self::OnScreenMousePressEvent);
    connect(m_pView, &View::onMouseReleaseEvent, this, &Self::OnScreenMouseReleaseEvent);
    connect(m_pView, &View::onMouseMoveEvent, this, &Self::OnScreenMouseMoveEvent);
    connect(m_pView, &View::onWantContextMenu, this, &Self::OnWantContextMenu);

    m_pView->viewport()->setCursor(Qt::ArrowCursor);
    m_pView->viewport()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    const auto addShortcut = [this](const QKeySequence& keys, void (Self::*slot)()) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        // The keys work while the canvas or a child such as the view has the focus. With Qt's
        // default window-wide context, two canvases in one window would make the same keys
        // ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    addShortcut(QKeySequence(Qt::CTRL + Qt::Key_A), &Self::OnSelectAll);
    addShortcut(QKeySequence(Qt::SHIFT + Qt::Key_V), &Self::OnOpenVariablesPanel);
    addShortcut(QKeySequence(Qt::SHIFT + Qt::Key_A), &Self::OnSelectAllInVariablesPanel);
}

// An item still being placed belongs to no element yet, so it is deleted here. The other items go
// with the scene, which is destroyed after this body; the elements can outlive it, so their links
// to the items are cut first.
ZMScreenEditorScreenWidget::~ZMScreenEditorScreenWidget()
{
    if (m_AddSettings.item) {
        m_AddSettings.item->ReleaseAll();
        delete m_AddSettings.item->GetGraphicsItem();
        m_AddSettings.item = nullptr;
    }
    if (m_pElement) {
        for (const auto& child : std::as_const(*m_pElement).GetChildren())
            if (auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
                element->SetGraphicsElement(nullptr);
    }
}

// --- The interfaces.

int ZMScreenEditorScreenWidget::IndexOf(ZMCoreBaseElement* element)
{
    ZM_ASSERT(m_pElement);
    return m_pElement->IndexOf(element);
}

int ZMScreenEditorScreenWidget::IndexOf(IZMScreenBaseGraphicsItemInterface* item)
{
    // An item has no index of its own: it takes that of its holder element, so it must have been
    // given a holder before.
    ZM_ASSERT(item);
    ZM_ASSERT(item->getHolder());
    return IndexOf(item->getHolder());
}

void ZMScreenEditorScreenWidget::setUndoRedo(ZMScreenEditorWidgetUndoRedo* undoRedo)
{
    // Call this before setElement, which passes the history on to the screen; a history set later
    // reaches the screen only at the next rebuild. Null is allowed and switches recording off.
    m_pUndoRedo = undoRedo;
    if (m_pUndoRedo)
        m_pUndoRedo->setScene(m_pScene);
}

void ZMScreenEditorScreenWidget::clearUndoRedo()
{
    ZM_ASSERT(m_pUndoRedo);
    m_pUndoRedo->clear();
}

void ZMScreenEditorScreenWidget::SetZMScaleSlider(ZMScaleSlider* slider)
{
    m_pView->SetZMScaleSlider(slider);
}

// Takes the command over: with no history it is deleted at once, so the caller must not use the
// pointer afterwards.
void ZMScreenEditorScreenWidget::AddUndoRedoCommand(ZMScreenEditorWidgetUndoRedoCommand* command)
{
    if (m_pUndoRedo)
        m_pUndoRedo->addUndo(command);
    else
        delete command;
}

ZMCoreBaseElement* ZMScreenEditorScreenWidget::getElement() const
{
    return m_pElement;
}

QList<QGraphicsItem*> ZMScreenEditorScreenWidget::getSelectedItems() const
{
    return m_pScene->selectedItems();
}

QList<QGraphicsItem*> ZMScreenEditorScreenWidget::getItems() const
{
    // The screen items, without their grab dots and the multiple-selection frame.
    QList<QGraphicsItem*> items;
    // Descending order puts the topmost item first. Items with a parent are skipped, whatever
    // their type.
    for (QGraphicsItem* item : m_pScene->items(Qt::DescendingOrder))
        if (!item->parentItem() && dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item))
            items << item;
    return items;
}

QRectF ZMScreenEditorScreenWidget::getSceneRect() const
{
    return m_pView->sceneRect();
}

QRect ZMScreenEditorScreenWidget::getSceneGlobalRect() const
{
    ZM_ASSERT(m_pView);
    const QRectF r = m_pView->sceneRect();
    const QPointF first(std::round(r.x()), std::round(r.y()));
    // The far corner is the last pixel inside: a 1024 by 768 screen at the origin gives (1023,
    // 767). QRect built from two points includes both, so at scale 1 the result is again 1024 by
    // 768.
    const QPointF second(std::round(r.x() + r.width()) - 1, std::round(r.y() + r.height()) - 1);
    const QPoint a = m_pView->viewport()->mapToGlobal(m_pView->mapFromScene(first));
    const QPoint b = m_pView->viewport()->mapToGlobal(m_pView->mapFromScene(second));
    return QRect(a, b);
}

void ZMScreenEditorScreenWidget::hideScrollBars(Zm::bool_t hide)
{
    const Qt::ScrollBarPolicy policy = hide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_pView->setHorizontalScrollBarPolicy(policy);
    m_pView->setVerticalScrollBarPolicy(policy);
}

void ZMScreenEditorScreenWidget::updateProperties()
{
    ZM_ASSERT(m_pView && m_pScene && m_pElement);
    const QSize size = m_pElement->GetSettings().getSize();
    // A side below 1 counts as 1, so a size of 0 by 600 gives a scene of 1 by 600 and the
    // rectangle does not become empty.
    const double width = size.width() >= 1 ? size.width() : 1;
    const double height = size.height() >= 1 ? size.height() : 1;
    QRectF rect = m_pView->sceneRect();
    // The scene rectangle is set only when a side really differs; the repaint below happens in
    // either case.
    if (!qFuzzyCompare(rect.width(), width) || !qFuzzyCompare(rect.height(), height)) {
        rect.setSize(QSizeF(width, height));
        m_pView->setSceneRect(rect);
    }
    m_pView->update();
}

// --- Building.

void ZMScreenEditorScreenWidget::setElement(
    ZMCoreScreenElement* screen, const QList<QSharedPointer<ZMCoreBaseElement>>& elements,
    const QPointF& offset)
{
    ZM_ASSERT(m_pScene && m_pView);
    // Held until the function returns, so it covers the whole exchange of items.
    QMutexLocker lock(&m_RebuildLock);
    // The outgoing screen's elements let go of their items before the scene is cleared; otherwise
    // they would keep pointers to items that are gone.
    if (m_pElement) {
        for (const auto& child : std::as_const(*m_pElement).GetChildren())
            if (auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
                element->SetGraphicsElement(nullptr);
    }
    // The screen gets the history and the project before its items are built, so both must already
    // be set on this widget.
    screen->setUndoRedo(m_pUndoRedo);
    screen->setCore(m_pZMCore);
    m_pScene->Clear();
    m_pElement = screen;
    m_pView->setElement(screen);
    // The loops run over a local copy of the list, so a change to the screen's children while
    // items are made does not disturb them.
    const ChildElements_sp_t children = std::as_const(*screen).GetChildren();
    for (const auto& child : children)
        if (auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
            element->SetGraphicsElement(nullptr);
    for (const auto& child : children) {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
        if (!element)
            continue;
        // Listed elements are moved by offset, and the move is written to the element itself: Left
        // 100 with an x offset of 10 becomes 110, and a second such call gives 120. Plain rebuilds
        // therefore pass an empty list.
        const bool isListed = listed(elements, element);
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(
                element->GetSubtype(), element->GetElementPosition(), std::any(), this);
        if (isListed) {
            element->SetLeft(element->GetLeft() + offset.x());
            element->SetTop(element->GetTop() + offset.y());
        }
        item->setHolder(element);
        item->setZMCore(m_pZMCore);
        item->setParentScreenInterface(this);
        zm_screen_items::PlaceElementItem(
            element, item, m_pScene, m_pView,
            screen->GetSettings().IsLayerVisible(item->GetLayerIndex()), isListed);
    }
}

void ZMScreenEditorScreenWidget::OnRepaint()
{
    // Rebuilds from what the elements hold, so a geometry change that exists only in an item is
    // lost.
    if (m_pElement)
        setElement(m_pElement, {}, QPointF(0, 0));
}

void ZMScreenEditorScreenWidget::showScreenInPalette()
{
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->ShowScreen(m_pElement, m_pZMCore);
}

ZMScreenBaseGraphicsItemElement* ZMScreenEditorScreenWidget::itemElementAt(int index) const
{
    // The index counts all children of the screen, as IndexOf does, but the child found there must
    // be one that can have a graphics item.
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(index >= 0 && index < m_pElement->ChildrenCount());
    auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pElement->Get(index));
    ZM_ASSERT(element);
    return element;
}

// --- Mouse on free space and view notifications.

void ZMScreenEditorScreenWidget::OnScreenMousePressEvent(Qt::MouseButton, QPointF, QRectF,
                                                         Zm::bool_t Control)
{
    ZM_ASSERT(m_pElement);
    // With Ctrl only the cursor changes; the property sheet and the palette keep what they show.
    if (Control) {
        m_pView->viewport()->setCursor(handCursor());
        return;
    }
    m_pView->viewport()->setCursor(Qt::ArrowCursor);
    m_pElement->ShowProperties(QFlags<GetPropertiesFlag>());
    showScreenInPalette();
}

void ZMScreenEditorScreenWidget::OnScreenMouseDoubleClickEvent(Qt::MouseButton button, QPointF mpos,
                                                               QRectF mrect, Zm::bool_t Control)
{
    OnScreenMousePressEvent(button, mpos, mrect, Control);
    // The screen's properties are what a double click asks for: the sheet comes out even when
    // its panel was closed or lies behind another.
    if (!Control)
        if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
            sheet->Raise();
}

void ZMScreenEditorScreenWidget::OnScreenMouseMoveEvent(Qt::MouseButtons, QPointF mpos,
                                                        QRectF mrect, Zm::bool_t)
{
    // Moves matter only while an item is being placed.
    if (m_iPlacingState != 1 || !m_AddSettings.item)
        return;
    const QRectF rect = m_AddSettings.item->getRect();
    // The item's top left corner follows the mouse and its size stays.
    m_AddSettings.item->setRect(QRectF(mpos, rect.size()));
    const QCursor& wanted = placeable(mpos, mrect) ? plusCursor() : forbiddenCursor();
    QWidget* viewport = m_pView->viewport();
    // Both picture cursors have the same shape, Qt's bitmap cursor, so only the pixmap key tells
    // plus from forbidden. The test also avoids grabbing the mouse again at each move.
    if (viewport->cursor().shape() != wanted.shape() ||
        viewport->cursor().pixmap().cacheKey() != wanted.pixmap().cacheKey()) {
        viewport->setCursor(wanted);
        // The mouse is already grabbed since beginPlacing; grabbing again renews the grab with the
        // new cursor.
        viewport->grabMouse(wanted);
    }
}

void ZMScreenEditorScreenWidget::OnScreenMouseReleaseEvent(Qt::MouseButton, QPointF mpos,
                                                           QRectF mrect, Zm::bool_t Control)
{
    if (m_iPlacingState == 1 && m_AddSettings.item) {
        // Letting go outside the permitted area cancels the placement: the item is dropped and no
        // element is created.
        if (!placeable(mpos, mrect)) {
            doPressEscape(false);
            return;
        }
        completePlacement(mpos);
    }
    m_pView->viewport()->setCursor(Control ? handCursor() : QCursor(Qt::ArrowCursor));
    showScreenInPalette();
    // The focus comes back to the canvas so that its own key handlers get Delete, Escape and the
    // arrows.
    setFocus(Qt::OtherFocusReason);
}

void ZMScreenEditorScreenWidget::OnScreenShow()
{
    // ReleaseAll sets this flag; a show signal that arrives later must not start a reset on a
    // canvas without a screen.
    if (m_bReleased)
        return;
    doPressEscape(false);
    setFocus(Qt::OtherFocusReason);
}

void ZMScreenEditorScreenWidget::OnScreenScrollContents(Zm::int32_t dx, Zm::int32_t dy)
{
    if (!m_bReleased)
        emit onScreenScrollContents(dx, dy);
}

// --- Placing.

void ZMScreenEditorScreenWidget::doPressEscape(Zm::bool_t keepSelection)
{
    // Returns the canvas to its idle state: it drops an item being placed, undoes the mouse grab
    // and ends node editing. With keepSelection true the selection stays, as SetCurrentScale needs
    // it. Calling it while idle is allowed.
    m_iPlacingState = 0;
    if (m_AddSettings.item) {
        IZMScreenBaseGraphicsItemInterface* item = m_AddSettings.item;
        // Cleared before the item is removed, so a call that comes back here during the removal
        // finds nothing left to drop.
        m_AddSettings.item = nullptr;
        if (QGraphicsItem* graphics = item->GetGraphicsItem())
            m_pScene->RemoveItem(graphics);
        item->ReleaseAll();
        item->Release();
    }
    // The link and value of a cancelled placement must not reach the next one.
    m_AddSettings.linkElement = nullptr;
    m_AddSettings.linkDimension = ZMScreenGraphicsElementSettings::kNoLinkDimension;
    m_AddSettings.value = std::any();
    // Undoes what beginPlacing set: the view passes mouse events to its items again, and the
    // viewport gives up the grab.
    m_pView->setInteractive(true);
    m_pView->viewport()->releaseMouse();
    m_pView->viewport()->releaseKeyboard();
    m_pView->viewport()->setCursor(Qt::ArrowCursor);
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    if (!keepSelection) {
        m_pScene->ClearMultiSelect();
        m_pView->unselectAll();
    }
    // Goes through all items of the scene, since more than one could be in edit mode.
    for (QGraphicsItem* graphics : m_pScene->items())
        if (auto* editable = dynamic_cast<IZMNodeEditableGraphicsItem*>(graphics))
            editable->SetEditMode(false);
}

// Items moved or resized by a hand still holding them are written to their elements only when it
// lets go; Escape before that takes the gesture back, so the items return to the places their
// elements hold rather than stay where the file does not have them.
void ZMScreenEditorScreenWidget::pressEscapeKey()
{
    QGraphicsItem* held = m_pScene->mouseGrabberItem();
    // During a placement no rebuild is needed, as the item has no element yet; doPressEscape alone
    // removes it.
    if (held && m_pElement && m_iPlacingState == 0) {
        // The grab ends before the rebuild, which clears the scene and the held item with it; the
        // pointer must not be used after that.
        held->ungrabMouse();
        setElement(m_pElement, {}, QPointF(0, 0));
    }
    doPressEscape(false);
}

void ZMScreenEditorScreenWidget::beginPlacing(IZMScreenBaseGraphicsItemInterface* item)
{
    item->setParentScreenInterface(this);
    // An item without a graphics part cannot be shown, so it is released and the state stays 0.
    // Callers learn of this only by checking m_iPlacingState afterwards.
    if (!item->GetGraphicsItem()) {
        item->ReleaseAll();
        item->Release();
        doPressEscape(false);
        return;
    }
    // The item starts under the mouse: the global cursor position is turned into viewport and then
    // scene coordinates.
    const QPointF start = m_pView->mapToScene(m_pView->viewport()->mapFromGlobal(QCursor::pos()));
    m_pScene->AddItem(item->GetGraphicsItem());
    item->setRect(QRectF(start, item->getDefaultSize()));
    m_AddSettings.item = item;
    m_AddSettings.start = start;
    m_pView->viewport()->setCursor(Qt::DragMoveCursor);
    // Items already on the screen must not react to the mouse while the new one follows it.
    m_pView->setInteractive(false);
    // With the grab, moves and the release arrive even when the mouse is outside the viewport;
    // placeable then decides whether the spot counts.
    m_pView->viewport()->grabMouse(Qt::DragMoveCursor);
    m_iPlacingState = 1;
}

void ZMScreenEditorScreenWidget::doBeginGEItemCreate(ZMScreenGraphicsElementSettings* request)
{
    // Comes before the checks and the new settings, because it clears the link and value fields. A
    // null request therefore still ends a placement in progress.
    doPressEscape(false);
    if (!request || !m_pElement)
        return;
    IZMScreenBaseGraphicsItemInterface* item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(
        request->m_iTypeId, request->m_sLibraryName, std::any(), this);
    m_AddSettings.typeId = request->m_iTypeId;
    m_AddSettings.libraryName = request->m_sLibraryName;
    beginPlacing(item);
    if (m_iPlacingState != 1)
        return;
    // Filled in only once placing has begun; after a failed start the fields stay as doPressEscape
    // cleared them.
    m_AddSettings.linkElement = request->m_pLinkElement;
    m_AddSettings.linkDimension = request->m_iLinkDimension;
    m_AddSettings.value = request->m_LinkProperty;
}

void ZMScreenEditorScreenWidget::doBeginResourceItemCreate(ZMCoreBaseElement* entry)
{
    doPressEscape(false);
    if (!entry || !m_pElement)
        return;
    int typeId = -1;
    // The reader of a std::any must name the exact type stored, with no conversion. Changing a
    // type below, for example the three strings of a text entry, means changing its readers too.
    std::any value;
    switch (entry->GetType()) {
    case ZMElementType::Resources_Library_Text: {
        auto* e = dynamic_cast<ZMCoreResourcesTextElement*>(entry);
        ZM_ASSERT(e);
        typeId = 3003;
        value = triple<QString, QString, QString>{e->GetSettings()->GetKey(),
                                                  e->GetSettings()->GetText(), QString()};
        break;
    }
    case ZMElementType::Resources_Library_Image: {
        auto* e = dynamic_cast<ZMCoreResourcesImageElement*>(entry);
        ZM_ASSERT(e);
        typeId = 3000;
        value = e->GetSettings()->GetImage();
        break;
    }
    case ZMElementType::Resources_Library_SVG: {
        auto* e = dynamic_cast<ZMCoreResourcesSVGElement*>(entry);
        ZM_ASSERT(e);
        typeId = 3001;
        value = e->GetSettings()->GetImage();
        break;
    }
    case ZMElementType::Resources_Library_Video: {
        auto* e = dynamic_cast<ZMCoreResourcesVideoElement*>(entry);
        ZM_ASSERT(e);
        typeId = 3002;
        value = triple<QByteArray, QPixmap, QString>{e->GetSettings()->GetImage(),
                                                     e->GetSettings()->GetFrame(),
                                                     e->GetSettings()->GetFileName()};
        break;
    }
    default:
        // Other kinds of entry start nothing, but a placement that was in progress has already
        // been ended above.
        return;
    }
    IZMScreenBaseGraphicsItemInterface* item =
        ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), value, this);
    m_AddSettings.typeId = typeId;
    m_AddSettings.libraryName.clear();
    beginPlacing(item);
    // Kept for completePlacement, which passes the same value on when it asks for the element.
    if (m_iPlacingState == 1)
        m_AddSettings.value = value;
}

bool ZMScreenEditorScreenWidget::placeable(QPointF mpos, const QRectF& mrect) const
{
    const QWidget* viewport = m_pView->viewport();
    const QPointF a = m_pView->mapToScene(0, 0);
    // The last pixel of the viewport, so an unscrolled 800 by 600 viewport at scale 1 shows 0 to
    // 799 and 0 to 599.
    const QPointF b = m_pView->mapToScene(viewport->width() - 1, viewport->height() - 1);
    const QRectF visible = QRectF(a, b).normalized();
    const auto inside = [&mpos](const QRectF& r) {
        return mpos.x() >= r.left() && mpos.x() <= r.right() && mpos.y() >= r.top() &&
               mpos.y() <= r.bottom();
    };
    // The point must lie in the given rectangle and in its visible part; edges count as inside. A
    // spot on the screen that is scrolled out of view is refused.
    return inside(mrect) && inside(visible);
}

void ZMScreenEditorScreenWidget::completePlacement(QPointF mpos)
{
    ZM_ASSERT(m_pZMCore);
    // Opens a change that both ways out below close with Changed; a new early return has to do the
    // same.
    ZMCoreChangeContainer::instance()->AboutChanged();
    m_pView->unselectAll();
    IZMScreenBaseGraphicsItemInterface* item = m_AddSettings.item;
    ZM_ASSERT(item->GetGraphicsItem());
    const QRectF rect = item->getRect();
    item->setRect(QRectF(mpos, rect.size()));
    item->setAngle(0.0);
    // The item's own element serves only to tell the type of the holder to create.
    ZMCoreBaseElement* own = item->GetCoreBaseElement();
    ZM_ASSERT(own);
    ZMScreenBaseGraphicsItemElement* holder =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            m_pElement, own->GetType(), m_AddSettings.typeId, m_AddSettings.libraryName,
            m_AddSettings.value, true, m_pView);
    // Without a holder the placement is given up. m_AddSettings.item is still set here, so
    // doPressEscape takes the item out of the scene.
    if (!holder) {
        item->ReleaseAll();
        ZMCoreChangeContainer::instance()->Changed(QVariant());
        doPressEscape(false);
        return;
    }
    // The element must be a child of the screen before it is recorded for undo, because the record
    // needs its index.
    m_pElement->Add(holder);
    const QRectF placed = item->getRect();
    // The element stores whole numbers: an item dropped at 10.5 is stored at 11.
    holder->SetLeft(whole(placed.left()));
    holder->SetTop(whole(placed.top()));
    holder->SetWidth(whole(placed.width()));
    holder->SetHeight(whole(placed.height()));
    holder->SetFlipHorizontally(item->getFlipHorizontally());
    holder->SetFlipVertically(item->getFlipVertically());
    holder->SetAngle(item->getAngle());
    item->setHolder(holder);
    item->setZMCore(m_pZMCore);
    item->setParentScene(m_pScene);
    item->setParentView(m_pView);
    item->setParentScreenInterface(this);
    // The rounded values go back to the item, so the picture and the element agree.
    item->setRect(
        QRectF(holder->GetLeft(), holder->GetTop(), holder->GetWidth(), holder->GetHeight()));
    holder->SetGraphicsElement(item);
    // A copy, because doPressEscape below clears the link and value that the binding at the end
    // still needs.
    const AddSettings placement = m_AddSettings;
    holder->ShowProperties(QFlags<GetPropertiesFlag>());
    m_pZMCore->SetModified(true);
    // The item now belongs to the holder. If it stayed here, doPressEscape would remove and
    // release it as a cancelled placement.
    m_AddSettings.item = nullptr;
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    doPressEscape(false);
    // Comes after doPressEscape, which clears the selection.
    item->GetGraphicsItem()->setSelected(true);
    item->Update();
    if (holder->GetSaveFlags() & ZMTreeNodeGraphicsElementFactory::kConfiguredSaveFlags) {
        // What the dialog added to the project goes with the element as one step; a dialog
        // that changed the project in a way it cannot take back leaves no history to undo.
        std::unique_ptr<IZMScreenUndoStep> step =
            ZMTreeNodeGraphicsElementFactory::TakePlacementStep();
        if (!step) {
            if (m_pUndoRedo)
                m_pUndoRedo->clear();
            return;
        }
        // Opens a group that the step below closes, so one undo takes back both.
        AddElementToUndoRedo(holder, true, false);
        if (m_pUndoRedo)
            m_pUndoRedo->addItemStep(std::move(step), false, true);
        // GetSaveFlags gives access to the stored flags, so this clears them once the placement
        // has been dealt with.
        holder->GetSaveFlags() = 0;
        return;
    }
    // One step of its own; a binding recorded after it joins it in one group (the binder's).
    AddElementToUndoRedo(holder, false, false);
    holder->GetSaveFlags() = 0;
    if (placement.linkElement && m_fBindPlaced)
        m_fBindPlaced(item, placement.linkElement, placement.linkDimension, placement.value);
}

void ZMScreenEditorScreenWidget::AddElementToUndoRedo(ZMScreenBaseGraphicsItemElement* element,
                                                      Zm::bool_t beginGroup, Zm::bool_t endGroup)
{
    if (!m_pUndoRedo)
        return;
    // The record describes the element as it is now, so call this after its geometry is set and
    // while it is a child of the screen.
    const int elementIndex = IndexOf(element);
    ZM_ASSERT(elementIndex >= 0);
    auto* command =
        new ZMUndoAddElement(this, elementIndex, zm_screen_records::RecordOf(*element), m_pZMCore);
    // True and false open a group, false and true close one, and two false values leave the
    // command on its own.
    command->setGroup(beginGroup || endGroup, beginGroup, endGroup);
    AddUndoRedoCommand(command);
}

// --- Selecting and blocking.

void ZMScreenEditorScreenWidget::doSelectGraphicsItem(ZMScreenBaseGraphicsItemElement* element)
{
    ZM_ASSERT(element);
    doPressEscape(false);
    m_pView->unselectAll();
    if (QGraphicsItem* item = element->GetGraphicsItem())
        item->setSelected(true);
}

void ZMScreenEditorScreenWidget::doSelectGraphicsItem(QGraphicsItem* item)
{
    ZM_ASSERT(item);
    doPressEscape(false);
    m_pView->unselectAll();
    // Only addresses are compared, so an item that doPressEscape has just removed is not touched.
    if (m_pScene->items().contains(item))
        item->setSelected(true);
}

void ZMScreenEditorScreenWidget::doBlockGraphicsItem(ZMScreenBaseGraphicsItemElement* element,
                                                     Zm::bool_t blocked)
{
    ZM_ASSERT(element);
    ZM_ASSERT(m_pElement);
    const int index = IndexOf(element);
    ZM_ASSERT(index >= 0);
    ZMScreenBaseGraphicsItemElement* child = itemElementAt(index);
    // An element without an item stays as it is, and nothing is recorded.
    if (!child->GetGraphicsElement())
        return;
    child->SetBlocked(blocked);
    doPressEscape(false);
    setElement(m_pElement, {}, QPointF(0, 0));
    // The rebuild made new items, so the child and its item are fetched again by index.
    child = itemElementAt(index);
    IZMScreenBaseGraphicsItemInterface* item = child->GetGraphicsElement();
    ZM_ASSERT(item);
    // An element that has been unblocked is left selected; a blocked one is not.
    if (!blocked)
        item->GetGraphicsItem()->setSelected(true);
    ZM_ASSERT(item->getParentScreenInterface());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
    // The command keeps the index and not a pointer to the item, which a later rebuild would
    // replace.
    AddUndoRedoCommand(new ZMUndoBlockElement(this, index, blocked, m_pZMCore));
}

void ZMScreenEditorScreenWidget::UndoBlockGraphicsItem(Zm::int32_t index, Zm::bool_t blocked)
{
    // Does the work of doBlockGraphicsItem for the undo steps, but records no command, since
    // undoing would otherwise add to the history.
    ZMScreenBaseGraphicsItemElement* element = itemElementAt(index);
    ZMCoreChangeContainer::instance()->AboutChanged();
    element->SetBlocked(blocked);
    doPressEscape(false);
    setElement(m_pElement, {}, QPointF(0, 0));
    element = itemElementAt(index);
    if (!blocked && element->GetGraphicsItem())
        element->GetGraphicsItem()->setSelected(true);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMScreenEditorScreenWidget::OnSelectAll()
{
    WaitCursor busy;
    doPressEscape(false);
    m_pView->selectAll();
    m_pScene->UpdateMultiSelect();
    // The quiet flag lasts for one call: it holds back this signal and is then cleared.
    if (!m_bQuietSelectAll)
        emit onSelectAll();
    m_bQuietSelectAll = false;
}

void ZMScreenEditorScreenWidget::OnUnselectAll()
{
    WaitCursor busy;
    m_pScene->ClearMultiSelect();
    doPressEscape(false);
    m_pView->unselectAll();
    emit onUnselectAll();
    m_bQuietSelectAll = false;
}

void ZMScreenEditorScreenWidget::SelectAll(Zm::bool_t select)
{
    // Set before the slot runs, because the slot reads and clears it.
    m_bQuietSelectAll = true;
    if (select)
        OnSelectAll();
    else
        OnUnselectAll();
}

void ZMScreenEditorScreenWidget::SetCurrentScale(Zm::int32_t value, qreal factor,
                                                 Zm::bool_t atPoint, QPoint pos)
{
    ZM_ASSERT(m_pView);
    // Scaling ends a placement and node editing but keeps the selection.
    doPressEscape(true);
    m_pView->SetCurrentScale(value, factor, atPoint, pos);
}

// --- Keys.

void ZMScreenEditorScreenWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        pressEscapeKey();
        break;
    case Qt::Key_Delete:
        OnDeleteSelected(QString());
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        OnPressPositionKey(event->key());
        break;
    default:
        break;
    }
    // The event goes on to the base class even after it was handled, and QWidget then lets it
    // travel to the parent.
    QWidget::keyPressEvent(event);
}

void ZMScreenEditorScreenWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Letting go of a key returns the view to rubber band selection.
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    QWidget::keyReleaseEvent(event);
}

bool ZMScreenEditorScreenWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pView && event->type() == QEvent::KeyPress &&
        !m_pScene->selectedItems().isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
            key == Qt::Key_Down) {
            OnPressPositionKey(key);
            // Swallowed, so the view does not scroll as well. With nothing selected the arrows are
            // left to the view.
            return true;
        }
    }
    // Escape acts from the canvas and from the view, and is not swallowed, so its usual handling
    // follows.
    if (isVisible() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        pressEscapeKey();
    return QWidget::eventFilter(watched, event);
}

// --- Release.

void ZMScreenEditorScreenWidget::ReleaseAll()
{
    // Set first, so that show and scroll signals caused by the clearing below are ignored.
    m_bReleased = true;
    doPressEscape(false);
    if (m_pElement) {
        for (const auto& child : std::as_const(*m_pElement).GetChildren()) {
            if (auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data())) {
                // Items release what they hold while they still exist; only then are the links cut
                // and the scene cleared.
                if (IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement())
                    item->ReleaseAll();
                element->SetGraphicsElement(nullptr);
            }
        }
        // The screen may live on without this canvas and must not keep its history.
        m_pElement->setUndoRedo(nullptr);
    }
    m_pScene->Clear();
    // The widget may be deleted after its screen (through the event loop): forget it.
    m_pElement = nullptr;
    m_pView->setElement(nullptr);
    // The sheet may still show properties of an element from this screen, so it is emptied.
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

void ZMScreenEditorScreenWidget::Destroy()
{
    // Only lets go of the screen and then signals; the widget itself is not deleted here.
    ReleaseAll();
    emit onDestroy();
}
