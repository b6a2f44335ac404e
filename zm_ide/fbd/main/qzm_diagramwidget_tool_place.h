#pragma once

// Placing new elements on the diagram with the mouse: a header, bookmark, comment, breakpoint or
// block is made detached from its list with a ghost that follows the cursor, the cursor tells
// whether the cell under it takes the element, and the release drops a clone of it into the
// cell one unit right of and below the cursor. A refused drop changes nothing; a fire-alarm
// block is dropped only once its device dialog is accepted.

#include "zm_ide/fbd/main/qzm_diagramwidget_tools.h"

#include <QSizeF>
#include <QVariant>

class ZMDiagramPlaceTool final : public IZMDiagramTool
{
public:
    // The tool for an element of the kind of list: the header's text, the bookmark's number,
    // the comment's text or the block's record in value. Null for another kind of list or a
    // block that cannot be made. The ghost starts under the cursor.
    static std::unique_ptr<ZMDiagramPlaceTool>
    Begin(IZMDiagramToolSite& site, IZMDiagramElement* list, const QVariant& value);
    ~ZMDiagramPlaceTool() override;

    int Mode() const override;
    void Move(Qt::MouseButtons buttons, QPointF scenePos, QRectF diagramRect,
              bool control) override;
    void Release(Qt::MouseButton button, QPointF scenePos, QRectF diagramRect,
                 bool control) override;
    void Cancel() override;

    // The element being placed and its ghost; null once the tool ended.
    IZMDiagramElement* Element() const { return m_pElement; }
    QGraphicsItem* Ghost() const { return m_pGhost; }

private:
    ZMDiagramPlaceTool(IZMDiagramToolSite& site, IZMDiagramElement* list,
                       IZMDiagramElement* element, QGraphicsItem* ghost, QSizeF margins,
                       QPointF offset);
    // Whether the cell under p takes the element; a comment goes anywhere in the view.
    bool accepts(QPointF p, QRectF diagramRect);
    bool breakpointFits(Zm::int32_t column, Zm::int32_t row) const;
    // The drops: each checks its cell again and adds a clone of the placed element.
    void dropHeader(Qt::MouseButton button, QPointF p, QRectF diagramRect);
    void dropBookmark(Qt::MouseButton button, QPointF p, QRectF diagramRect);
    void dropComment(Qt::MouseButton button, QPointF p, QRectF diagramRect);
    void dropBreakpoint(Qt::MouseButton button, QPointF p, QRectF diagramRect);
    void dropBlock(Qt::MouseButton button, QPointF p, QRectF diagramRect);
    // The last steps of every drop but a breakpoint's.
    template <class List, class Dropped> void appendDropped(List* list, Dropped* clone);

    IZMDiagramToolSite& m_Site;
    IZMDiagramElement* m_pList;
    IZMDiagramElement* m_pElement; // owned until Cancel
    QGraphicsItem* m_pGhost;       // owned until Cancel
    QSizeF m_Margins;
    QPointF m_Offset;
    bool m_bOutside = true;
};
