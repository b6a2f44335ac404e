#pragma once

// Moving the selected elements with the mouse: a Ctrl-drag of a selected header, bookmark,
// comment, block or register picks up every selected element that can move (breakpoints stay)
// as ghosts that follow the cursor; the cursor tells whether all of them may land where they
// are, and the release gives each element the cell under its ghost. Links name blocks and pins
// by index, so they need no work: the recalculation routes them anew. Breakpoints on the former
// cell of a moved block or register are deleted, under the lock the simulation reads them with.
// A refused or cancelled move drops the ghosts and leaves every element where it was.

#include "zm_ide/fbd/main/qzm_diagramwidget_tools.h"

#include <QList>

class ZMDiagramMoveTool final : public IZMDiagramTool
{
public:
    // The tool over the drawn item the drag began on and the rest of the selection that moves;
    // offset is the cursor's place from the item's position. Null when base has no ghost.
    static std::unique_ptr<ZMDiagramMoveTool> Begin(IZMDiagramToolSite& site, QGraphicsItem* base,
                                                    const QList<QGraphicsItem*>& others,
                                                    QPointF offset);
    ~ZMDiagramMoveTool() override;

    int Mode() const override;
    void Move(Qt::MouseButtons buttons, QPointF scenePos, QRectF diagramRect,
              bool control) override;
    void Release(Qt::MouseButton button, QPointF scenePos, QRectF diagramRect,
                 bool control) override;
    void ControlReleased() override;
    void Cancel() override;

    // Whether every ghost may land in the cell of its reference point moved by shift.
    bool CanLand(QPointF shift = QPointF()) const;
    // The ghosts, the base item's first.
    QList<QGraphicsItem*> Ghosts() const;

private:
    explicit ZMDiagramMoveTool(IZMDiagramToolSite& site);
    QGraphicsItem* makeGhost(QGraphicsItem* item, QPointF at);
    // The ghosts follow the cursor.
    void follow(QPointF scenePos);
    void land();
    // Gives the item the cell under its ghost; true when that changed it.
    bool recell(QGraphicsItem* item, QGraphicsItem* ghost, bool main);

    IZMDiagramToolSite& m_Site;
    QGraphicsItem* m_pBase = nullptr;
    QGraphicsItem* m_pBaseGhost = nullptr; // owned until Cancel
    QList<QGraphicsItem*> m_Items;
    QList<QGraphicsItem*> m_Ghosts; // owned until Cancel
    QPointF m_Offset;
    // The margin of the last ghost made: the cursor comes this far inside the view before the
    // view scrolls along with it.
    double m_GhostWidth = 0, m_GhostHeight = 0;
    QPointF m_LastPos;
    bool m_bOutside = true;
};
