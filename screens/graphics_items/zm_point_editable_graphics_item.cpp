/*
 * Lets the user reshape an item with a point list by mouse, on a working copy of the points in
 * item coordinates, not yet mirrored. paint() rebuilds that copy from the settings except during a
 * drag, and in editing mode records the grips that later presses are tested against. Presses and
 * moves change only the copy; commit() turns it into stored points and a fitted rectangle, applies
 * both through applyPoints() and adds an undo step that calls the same function.
 */
#include "screens/graphics_items/zm_point_editable_graphics_item.h"

#include "core/base/zm_core.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace zm_point_editing {

QList<QRectF> PaintOverlay(QPainter* painter, const QPolygonF& shown)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = shown.boundingRect();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(Qt::white), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(box);
    // The black dashes go over the white line, so the frame shows on light and dark backgrounds
    // alike.
    painter->setPen(QPen(QBrush(Qt::black), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(box);
    QList<QRectF> grips;
    painter->setBrush(QBrush(Qt::red));
    painter->setPen(QPen(QBrush(Qt::white), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Grip i belongs to point i, which mousePressEvent relies on. Point (100, 50) gets the square
    // from (95, 45) to (105, 55), and a press counts in the whole square, not just in the circle
    // drawn.
    for (const QPointF& p : shown) {
        const QRectF grip(p.x() - 5, p.y() - 5, 10, 10);
        painter->drawEllipse(grip);
        grips << grip;
    }
    painter->restore();
    return grips;
}

ZMUndoItemPoints::ZMUndoItemPoints(ZMCoreScreenElement* screen, int itemIndex, Apply apply,
                                   QPolygonF before, QRectF beforeRect, QPolygonF after,
                                   QRectF afterRect)
    : m_pScreen(screen), m_iItemIndex(itemIndex), m_Apply(apply), m_Before(std::move(before)),
      m_BeforeRect(beforeRect), m_After(std::move(after)), m_AfterRect(afterRect)
{
}

// The element is looked up by index at each call, so the step acts on whatever stands at that
// place then. For a null or an element of another kind applyPoints returns without a change.
void ZMUndoItemPoints::undo()
{
    m_Apply(m_pScreen->Get(m_iItemIndex), m_Before, m_BeforeRect);
}
void ZMUndoItemPoints::redo()
{
    m_Apply(m_pScreen->Get(m_iItemIndex), m_After, m_AfterRect);
}

} // namespace zm_point_editing

template <class S> const S& ZMPointEditableGraphicsItem<S>::paintSettings()
{
    if (S* settings = this->getSettings())
        return *settings;
    static const S defaults;
    return defaults;
}

template <class S> void ZMPointEditableGraphicsItem<S>::SetEditMode(bool on)
{
    // A second switch-on must not get past here: it would find the selection already cleared and
    // overwrite m_bWasSelected with false.
    if (on == m_bEditMode)
        return;
    m_bEditMode = on;
    constexpr auto kBaseFlags = QGraphicsItem::ItemSendsGeometryChanges |
                                QGraphicsItem::ItemSendsScenePositionChanges |
                                QGraphicsItem::ItemContainsChildrenInShape;
    if (on) {
        m_bWasSelected = this->isSelected();
        if (this->scene())
            this->scene()->clearSelection();
        // setFlags replaces the whole set, so a flag given to the item elsewhere is lost here and
        // again when editing ends.
        this->setFlags(kBaseFlags);
        // The grab also brings presses outside the item here, which lets such a press end editing.
        if (this->scene())
            this->grabMouse();
    } else {
        if (this->scene() && this->scene()->mouseGrabberItem() == this)
            this->ungrabMouse();
        this->setFlags(kBaseFlags | QGraphicsItem::ItemIsSelectable);
        // Qt does not select an item that lacks ItemIsSelectable, so the flag has to be back
        // first.
        if (m_bWasSelected)
            this->setSelected(true);
        // Ending editing in the middle of a drag drops the drag: the moved points were not
        // committed, and the next paint reads the settings again.
        m_bDragging = false;
        m_iDragIndex = -1;
    }
    this->update();
}

template <class S>
void ZMPointEditableGraphicsItem<S>::paint(QPainter* painter, const QStyleOptionGraphicsItem*,
                                           QWidget*)
{
    const S& s = paintSettings();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    this->m_opacity = s.Visibility() ? (100.0 - s.Transparency()) / 100.0 : 0.0;
    painter->setOpacity(this->m_opacity);

    // A new item gets its first points here; storing them is no change the engineer made.
    if (S* settings = this->getSettings(); settings && settings->m_Polygon.size() < m_iReplacedBelow)
        settings->Replace(m_Defaults);
    // During a drag the settings still hold the old points; reading them here would throw away
    // what the pointer has moved.
    if (!m_bDragging) {
        const QPolygonF& stored =
            s.m_Polygon.size() < m_iReplacedBelow ? m_Defaults : s.m_Polygon;
        m_DrawnPoints = zm_point_editing::ToDrawn(stored, frame());
    }
    const QPolygonF points = shown(m_DrawnPoints);
    drawShape(painter, s, points, this->boundingRect());
    if (m_bEditMode)
        m_Grips = zm_point_editing::PaintOverlay(painter, points);
    painter->restore();
}

template <class S>
void ZMPointEditableGraphicsItem<S>::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_bEditMode) {
        ZMScreenDropsGraphicsRectItem<S>::mousePressEvent(event);
        return;
    }
    m_bModified = false;
    const QPointF pos = event->pos();
    int hit = -1;
    // Where grips overlap, the lowest index wins.
    for (int i = 0; i < m_Grips.size() && hit < 0; ++i)
        if (m_Grips[i].contains(pos))
            hit = i;
    if (hit < 0 && !m_DrawnPoints.boundingRect().contains(pos)) {
        SetEditMode(false);
        return;
    }
    if (hit < 0 || hit >= m_DrawnPoints.size() || event->button() != Qt::LeftButton)
        return;
    // Other modifiers are masked out, so a press with Alt still drags; Ctrl and Shift together
    // match none of the branches.
    const Qt::KeyboardModifiers keys =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (keys == Qt::ControlModifier) {
        // The new point takes index hit and the old one moves to hit + 1. Their grips, 10 wide and
        // 5 apart, overlap, and the new point takes a press in the common part.
        m_DrawnPoints.insert(hit, m_DrawnPoints[hit] + QPointF(5, 5));
        commit();
    } else if (keys == Qt::ShiftModifier) {
        if (m_DrawnPoints.size() <= m_iFewest)
            return;
        m_DrawnPoints.remove(hit);
        commit();
    } else if (keys == Qt::NoModifier) {
        m_bDragging = true;
        m_iDragIndex = hit;
        m_LastPos = pos;
    }
}

template <class S>
void ZMPointEditableGraphicsItem<S>::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_bEditMode) {
        ZMScreenDropsGraphicsRectItem<S>::mouseMoveEvent(event);
        return;
    }
    if (!m_bDragging || m_iDragIndex < 0 || m_iDragIndex >= m_DrawnPoints.size())
        return;
    m_bModified = true;
    // The offset is taken in the item's own coordinates, where the points are: so the shown
    // point follows the pointer also on a turned or mirrored item.
    const QPointF d = event->pos() - m_LastPos;
    m_LastPos = event->pos();
    // Mirroring twice gives the same points back, so the offset is added to the shown points and
    // the result mirrored again. On an item mirrored left to right, a pointer move of +3 in x
    // changes m_DrawnPoints by -3.
    QPolygonF points = shown(m_DrawnPoints);
    points[m_iDragIndex] += d;
    m_DrawnPoints = shown(points);
    this->update();
}

template <class S>
void ZMPointEditableGraphicsItem<S>::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_bDragging = false;
    m_iDragIndex = -1;
    if (!m_bEditMode) {
        ZMScreenDropsGraphicsRectItem<S>::mouseReleaseEvent(event);
        return;
    }
    if (m_bModified)
        commit();
    m_bModified = false;
}

template <class S> void ZMPointEditableGraphicsItem<S>::keyPressEvent(QKeyEvent* event)
{
    if (!m_bEditMode) {
        ZMScreenDropsGraphicsRectItem<S>::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape)
        SetEditMode(false);
}

template <class S> void ZMPointEditableGraphicsItem<S>::commit()
{
    S* settings = this->getSettings();
    if (settings == nullptr)
        return;
    // The rectangle is fitted to the points as they are now (shown, so that a mirrored item
    // keeps its place), not as the last paint saw them.
    QRectF bounds;
    const QPolygonF stored = zm_point_editing::ToStored(m_DrawnPoints, &bounds);
    // Needed before applyPoints, as shown() mirrors about the centre of the present rectangle.
    // With a rectangle from x 0 to 100, mirrored left to right, and points from 0 to 60, the shown
    // points lie from 40 to 100; the new rectangle covers just that span, and mirroring inside it
    // draws them there again.
    const QRectF newRect = shown(m_DrawnPoints).boundingRect();
    const QPolygonF oldPoints = settings->m_Polygon;
    const QRectF oldRect = this->rect();
    // A point dragged back to where it was ends here, without marking anything modified or adding
    // an empty undo step.
    if (stored == oldPoints && newRect == oldRect)
        return;
    applyPoints(this->settingsElement(), stored, newRect);
    if (m_pCore)
        m_pCore->SetModified(true);
    IZMScreenEditorScreenWidgetInterface* screen = this->getParentScreenInterface();
    // The change is already applied at this point; without an undo list or a place in the screen
    // it only gets no undo step.
    if (screen == nullptr || screen->GetUndoRedo() == nullptr || !screen->GetScreenElement())
        return;
    const int index = screen->IndexOf(this->settingsElement());
    if (index < 0)
        return;
    screen->GetUndoRedo()->addItemStep(std::make_unique<zm_point_editing::ZMUndoItemPoints>(
        screen->GetScreenElement(), index, &applyPoints, oldPoints, oldRect, stored, newRect));
}

template <class S>
void ZMPointEditableGraphicsItem<S>::applyPoints(ZMCoreBaseElement* element,
                                                 const QPolygonF& points, const QRectF& rect)
{
    auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element);
    if (holder == nullptr)
        return;
    holder->GetSettings().Replace(points);
    auto* item = dynamic_cast<ZMPointEditableGraphicsItem<S>*>(holder->GetGraphicsElement());
    // Without a graphics item of this class the rectangle goes straight into the element.
    if (item == nullptr) {
        holder->SetLeft(rect.left());
        holder->SetTop(rect.top());
        holder->SetWidth(rect.width());
        holder->SetHeight(rect.height());
        return;
    }
    item->setOriginRect(rect);
    // The rectangle travels with the points' own step, not as a move of its own.
    item->disableSaveUndo(true);
    item->setModified(true, false);
    item->disableSaveUndo(false);
    item->update();
}

// The method bodies are in this source file, so a new settings type needs its own line here, or
// its item will not link.
template class ZMPointEditableGraphicsItem<ZMFlatFiguresSettings_Polygon>;
template class ZMPointEditableGraphicsItem<ZMFlatFiguresSettings_ClosedLine>;
template class ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLine>;
template class ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLineWC>;
template class ZMPointEditableGraphicsItem<ZMLinesSettings_BrokenLineWL>;
template class ZMPointEditableGraphicsItem<ZMLinesSettings_CurvedLine>;
template class ZMPointEditableGraphicsItem<ZMZoneSettings>;
