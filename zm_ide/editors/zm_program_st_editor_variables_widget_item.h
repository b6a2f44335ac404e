#pragma once

// One row of an ST variables panel: the variable's direction icon and name, and a link-in and a
// link-out icon when the variable has links of that direction; hovering an icon shows the links
// of its direction. The variable keeps the row as its handler, through which its repaint
// requests reach the row.
//
// Ownership: the panel's scene owns the row; the variable and the project are borrowed.
// Thread: GUI thread only.
// Errors: none.

#include "zm_common/zm_link_fields.h"
#include "zm_common/zm_types.h"

#include <QGraphicsItem>
#include <QString>

class ZMCore;
class ZMProgramSTVariableSettings;
template <class Settings> class ZMCoreProgramVariableElement;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;

class ZMProgramSTEditorVariablesWidgetItem : public QGraphicsItem
{
public:
    ZMProgramSTEditorVariablesWidgetItem(const QString& name, CZMDirection direction);

    void setHolder(ZMCoreProgramSTElement_Variable* holder) { m_pHolder = holder; }
    ZMCoreProgramSTElement_Variable* getHolder() const { return m_pHolder; }
    void setCore(ZMCore* core) { m_pZMCore = core; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

    // The icon rectangles of the last paint (empty when the icon was not drawn).
    QRectF LinkInRect() const { return m_LinkIn; }
    QRectF LinkOutRect() const { return m_LinkOut; }
    // The tool tip for a hover at pos: the links of the icon's direction, else empty.
    QString ToolTipAt(const QPointF& pos) const;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    ZMCore* m_pZMCore = nullptr;
    QString m_sName;
    CZMDirection m_eDirection;
    ZMCoreProgramSTElement_Variable* m_pHolder = nullptr;
    QRectF m_LinkIn;
    QRectF m_LinkOut;
};
