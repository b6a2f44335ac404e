#pragma once

// The drawing half of the diagram's layout pass: every element of the lists gets its item in
// the scene, placed in the cell the layout measured (the bookmarks of a cell stacked in list
// order, its breakpoints below them), the links become chains of segment items on their start
// pins, and a running diagram shows its values beside the pins and registers. Each element
// keeps its item for the view it is drawn in, until Forget.
//
// Ownership: the scene owns the items it is given; the maker owns nothing and lives for one
// pass. Thread: GUI thread. Errors: none; a link whose far end is missing is not drawn.

#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"

#include <QMap>
#include <QString>

class CZMBreakpoint;
class IZMDiagramGraphicsView;
class QGraphicsScene;
class ZMDiagramBreakpointItem;
class ZMDiagramGrid;
class ZMDiagramLayout;

class ZMDiagramItemMaker
{
public:
    // The view the items are made for, and whose name they are kept under.
    struct Target
    {
        QGraphicsScene* scene = nullptr;
        IZMDiagramGraphicsView* view = nullptr;
        IZMDiagramHost* host = nullptr; // the links' colours
        QString viewName;
    };
    using BreakpointItems = QMap<CZMBreakpoint*, ZMDiagramBreakpointItem*>;

    ZMDiagramItemMaker(const ZMDiagramLists& lists, ZMDiagramGrid& grid,
                       const ZMDiagramLayout& layout, const Target& target);

    // Makes every item; with values, the value labels too, whose parameters keep referring to
    // the tab index (it outlives the labels). Answers the breakpoints' items.
    BreakpointItems Draw(bool values, long& tabIndex);
    // Every element forgets its item in the view, and every pin a link drawn in the scene (the
    // items go with the scene).
    static void Forget(const ZMDiagramLists& lists, const QString& viewName,
                       const QGraphicsScene* scene);

private:
    void drawHeaders();
    void drawBookmarks();
    void drawBreakpoints();
    void drawComments();
    void drawRegisters();
    void drawBlocks();
    void drawLinks();
    void drawValues();

    ZMDiagramLists m_Lists;
    ZMDiagramGrid& m_Grid;
    const ZMDiagramLayout& m_Layout;
    QGraphicsScene* m_pScene;
    IZMDiagramGraphicsView* m_pView;
    IZMDiagramHost* m_pHost;
    QString m_DiagramGUID;
    long* m_pTabIndex = nullptr;
    BreakpointItems m_BreakpointItems;
};
