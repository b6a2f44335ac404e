#pragma once

// ZMPointEditableGraphicsItem<S>: the point editing every item with a point list shares (broken
// lines, curved line, polygon, closed curve). The settings keep the points in a 0 to 100 frame
// of the item's rectangle; the item draws them stretched to its rectangle, so moving and resizing
// outside editing moves and stretches the shape. In editing mode the item takes the mouse and
// shows a grip on every point: a left press on a grip drags it, Ctrl+press inserts a point in
// front of it, Shift+press deletes it (down to the kind's fewest points), a press outside the
// points and grips or Escape ends editing. Each change of the points is one undo step of the
// screen editor, restoring points and rectangle together.
//
// Ownership, thread: as the item bases.
// Errors: none reported; a press on a grip of an earlier paint that no longer names a point does
// nothing.

#include "core/elements/izm_screen_editor.h"
#include "screens/base/izm_node_editable_graphics_item.h"
#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/graphics_items/zm_point_geometry.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>

class QKeyEvent;
class QPainter;

namespace zm_point_editing {

// The dashed black-and-white frame around the shown points and a red grip on each; returns the
// grips' rectangles.
QList<QRectF> PaintOverlay(QPainter* painter, const QPolygonF& shown);

// The undo step of one change of an item's points: points and rectangle before and after.
class ZMUndoItemPoints : public IZMScreenUndoStep
{
public:
    using Apply = void (*)(ZMCoreBaseElement* element, const QPolygonF& points, const QRectF& rect);
    ZMUndoItemPoints(ZMCoreScreenElement* screen, int itemIndex, Apply apply, QPolygonF before,
                     QRectF beforeRect, QPolygonF after, QRectF afterRect);
    int category() const override { return 10; }
    void undo() override;
    void redo() override;

private:
    ZMCoreScreenElement* m_pScreen;
    int m_iItemIndex;
    Apply m_Apply;
    QPolygonF m_Before;
    QRectF m_BeforeRect;
    QPolygonF m_After;
    QRectF m_AfterRect;
};

} // namespace zm_point_editing

template <class S>
class ZMPointEditableGraphicsItem : public ZMScreenDropsGraphicsRectItem<S>,
                                    public IZMNodeEditableGraphicsItem
{
public:
    // defaults: the points a new item gets when it has fewer than fewest; an edit never leaves
    // fewer than fewest points.
    ZMPointEditableGraphicsItem(int type, QGraphicsItem* parent, QPolygonF defaults, int fewest,
                                const QString& libraryName = QString())
        : ZMScreenDropsGraphicsRectItem<S>(nullptr, type, parent, libraryName),
          m_Defaults(std::move(defaults)), m_iFewest(fewest), m_iReplacedBelow(fewest)
    {
    }

    bool isEditMode() const override { return m_bEditMode; }
    void SetEditMode(bool on) override;
    void setZMCore(ZMCore* core) override
    {
        m_pCore = core;
        ZMScreenDropsGraphicsRectItem<S>::setZMCore(core);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The points in item coordinates as they are drawn (before mirroring).
    const QPolygonF& drawnPoints() const { return m_DrawnPoints; }
    const QList<QRectF>& grips() const { return m_Grips; }

protected:
    // Only an empty list gets the defaults: a stored list of fewer points than an edit leaves
    // is drawn and kept as it is.
    void ReplaceOnlyAnEmptyList() { m_iReplacedBelow = 1; }

    // Draws the shape through the shown (mirrored) points; r is the bounding rectangle.
    virtual void drawShape(QPainter* painter, const S& settings, const QPolygonF& shown,
                           const QRectF& r) = 0;
    const S& paintSettings();

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF frame() { return this->rect(); }
    QPolygonF shown(const QPolygonF& points)
    {
        return zm_point_editing::Mirrored(points, frame(), this->getFlipVertically(),
                                          this->getFlipHorizontally());
    }
    // Stores the drawn points and fits the item's rectangle to them, as one undo step.
    void commit();
    static void applyPoints(ZMCoreBaseElement* element, const QPolygonF& points,
                            const QRectF& rect);

    QPolygonF m_Defaults;
    int m_iFewest;
    // A stored list shorter than this gets the defaults; the others draw as stored.
    int m_iReplacedBelow;
    ZMCore* m_pCore = nullptr;
    bool m_bEditMode = false;
    bool m_bModified = false;
    QPolygonF m_DrawnPoints;
    QList<QRectF> m_Grips;
    bool m_bDragging = false;
    int m_iDragIndex = -1;
    QPointF m_LastPos;
    bool m_bWasSelected = false;
};
