#pragma once

// Pasting the clipboard's record: ghosts of its elements follow the mouse as a group, standing in
// the cells they would land in, the cursor tells whether they may land, and the left-button
// release makes the elements where their ghosts stand, the links among the pasted blocks and
// registers kept. Every target cell must lie
// inside the grid: a drop that would put an element outside it is refused and changes nothing.
// A paste is one step of the undo stack; bookmarks and breakpoints of the record are shown but
// not made.

#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_tools.h"

#include <QList>
#include <QPoint>

struct ZMDiagramClipboardRecord;

class ZMDiagramPasteTool final : public IZMDiagramTool
{
public:
    // The ghosts of the record's elements, a header's already under the cursor at mouse; null
    // (no ghost left) when a block's class is not installed here.
    static std::unique_ptr<ZMDiagramPasteTool> Begin(IZMDiagramToolSite& site,
                                                     const ZMDiagramLists& lists,
                                                     const ZMDiagramClipboardRecord& record,
                                                     QPointF mouse);
    ~ZMDiagramPasteTool() override;

    int Mode() const override { return ztmPastingElements; }
    // A move with the left or right button held ends the paste; a wheel turn does not.
    void Move(Qt::MouseButtons buttons, QPointF scenePos, QRectF diagramRect,
              bool control) override;
    void Release(Qt::MouseButton button, QPointF scenePos, QRectF diagramRect,
                 bool control) override;
    void Cancel() override;

    // The ghosts of the paste in progress; none once it ended.
    QList<QGraphicsItem*> Ghosts() const;

private:
    struct Ghost
    {
        QGraphicsItem* item = nullptr; // owned, and its element
        QPoint cellOffset;
        QPointF itemOffset;
    };
    ZMDiagramPasteTool(IZMDiagramToolSite& site, const ZMDiagramLists& lists);
    void add(QGraphicsItem* item, QPoint cell, QPointF offset);
    // Why the ghosts may not land with the cursor in cell (x, y); empty when they may.
    QString refusal(long x, long y) const;
    // Whether the test point of every ghost lies inside the diagram's rectangle.
    bool ghostsInside(QRectF diagramRect) const;
    // Puts the ghosts where their elements would be drawn with the cursor at mpos: in the cells
    // they land in when the cursor's cell is inside the grid, following the cursor otherwise.
    void follow(QPointF mpos) const;
    // Where the element of ghost is drawn once made in cell, as its ghost draws it.
    QPointF landedPos(const Ghost& ghost, QPoint cell) const;
    // Makes the pasted elements; false when none was made.
    bool create(long x, long y);

    IZMDiagramToolSite& m_Site;
    ZMDiagramLists m_Lists;
    QList<Ghost> m_Ghosts;
    // The copy's second point: where each ghost is tested against the diagram's rectangle,
    // from the ghost's place.
    QPointF m_TestOffset;
    bool m_bOutside = true;
};
