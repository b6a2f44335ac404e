#pragma once

// Drawing a link with the mouse: a Ctrl-drag from a pin of a selected block shows a rubber band
// to the cursor; the cursor tells whether the pin under it would take the link, and the release
// over such a pin stores the link on the input pin of the two, naming the output pin's block and
// position. The recalculation that follows routes the new link.

#include "zm_common/values/qzm_data.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tools.h"

#include <QLineF>

class CZMEntry;
class QGraphicsLineItem;

class ZMDiagramLinkTool final : public IZMDiagramTool
{
public:
    // What lies under the cursor for the link's far end.
    enum class Target : int
    {
        Outside = 0,   // off the diagram or the grid
        EmptyCell = 1, // a cell without block
        Block = 2,     // a block, but none of its pins
        Pin = 3
    };

    // 0 when pins of the two data types may be linked, else the reason's code.
    static int DataTypeError(CZMDataType a, CZMDataType b);

    // The tool from a pin of a block; null when the pin takes no link.
    static std::unique_ptr<ZMDiagramLinkTool> Begin(IZMDiagramToolSite& site, CZMFBD* block,
                                                    CZMDirection side, long index, QPointF from);
    ~ZMDiagramLinkTool() override;

    int Mode() const override;
    void Move(Qt::MouseButtons buttons, QPointF scenePos, QRectF diagramRect,
              bool control) override;
    void Release(Qt::MouseButton button, QPointF scenePos, QRectF diagramRect,
                 bool control) override;
    void Cancel() override;

    // What the last move found under the cursor, and whether a release there links.
    Target TargetState() const { return m_Target; }
    bool Accepted() const;
    QLineF Line() const { return m_Line; }

private:
    ZMDiagramLinkTool(IZMDiagramToolSite& site, CZMFBD* block, CZMEntry* pin, CZMDirection side,
                      QPointF from);
    void classify(QPointF p, QRectF diagramRect);
    // Stores the link; false when the release is not over a pin that takes it.
    bool link(Qt::MouseButton button, QRectF diagramRect);

    IZMDiagramToolSite& m_Site;
    CZMFBD* m_pSrcBlock;
    CZMEntry* m_pSrcPin;
    CZMDirection m_SrcSide;
    Target m_Target = Target::Outside;
    CZMFBD* m_pDstBlock = nullptr;
    CZMEntry* m_pDstPin = nullptr;
    CZMDirection m_DstSide = tdIN;
    QLineF m_Line;
    QGraphicsLineItem* m_pLineItem = nullptr; // owned until Cancel
};
