#pragma once

// One row of the screen variables panel: the variable's direction picture, its name and the
// icons of its incoming and outgoing links, in the development environment's colour settings;
// tool tips listing those links, and the drags. A drag from the row carries the
// variable's 608-byte record under "zmmimedata/screenvariable" (screen items bind it); with Ctrl
// alone held the row asks for a bound "Value" element instead (onCtrlDropElement). A project
// element dragged from the tree (a driver tag, a screen, a program variable) or from another
// variables panel and dropped onto the row is linked to the variable, as one undo step. So is a
// row of the property sheet (a property of the screen, or a property, item or event parameter
// of an item of the variable's own screen): the sheet links both ends and records the step.
//
// Ownership: made and deleted by the panel's rebuild, owned by the panel's scene; the variable,
// the project and the undo stack are plain pointers.
// Thread: GUI thread only.
// Errors: drags the row cannot link (another format or size, the variable itself, elements
// without links) are refused; a link the variable already has is not made twice.

#include "core/base/zm_mime_data.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/values/qzm_data.h"

#include <QGraphicsObject>
#include <QPointF>
#include <QRectF>

class QMimeData;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreScreenElement_Variable;
class ZMScreenEditorVariablesWidget;
class ZMScreenEditorWidgetUndoRedo;

class ZMScreenEditorVariablesWidgetItem : public QGraphicsObject
{
    Q_OBJECT

public:
    // A row is 32 high and stands 34 below the one before, so that the panel's background shows
    // between rows.
    static constexpr int kRowHeight = 32;
    static constexpr int kRowPitch = 34;

    ZMScreenEditorVariablesWidgetItem(const QString& name, CZMDirection direction,
                                      ZMScreenEditorVariablesWidget* panel);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setHolder(ZMCoreScreenElement_Variable* variable) { m_pHolder = variable; }
    ZMCoreScreenElement_Variable* getHolder() const { return m_pHolder; }
    void setCore(ZMCore* core) { m_pZMCore = core; }
    void setUndoRedo(ZMScreenEditorWidgetUndoRedo* stack) { m_pUndoRedo = stack; }

    // The record a drag from this row carries.
    QByteArray dragRecord() const;
    // Whether a drag with this data may be dropped here; keeps its record for the drop.
    bool enableDragEnterEvent(const QMimeData* data);
    // Links the element of the accepted drag to the variable and records the step; false when
    // nothing was linked.
    bool dropData(const QMimeData* data);
    // The tool tip for a pointer at pos (row coordinates).
    QString toolTipAt(const QPointF& pos) const;

signals:
    void onCtrlDropElement(QWidget* widget, ZMCoreBaseElement* element, CZMDataDimension dimension);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    bool dropSheetRow();

    QString m_sName;
    CZMDirection m_eDirection;
    ZMScreenEditorVariablesWidget* m_pPanel;
    ZMCoreScreenElement_Variable* m_pHolder = nullptr;
    ZMCore* m_pZMCore = nullptr;
    ZMScreenEditorWidgetUndoRedo* m_pUndoRedo = nullptr;
    QString m_sDragType;
    ZMMimeData m_Record;
    QRectF m_InRect;
    QRectF m_OutRect;
};
