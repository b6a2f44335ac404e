#pragma once

// The link routing of the FBD diagram. A link runs as an orthogonal polyline from the pin that
// stores it through the lanes of the grid gaps (beside each column, above and below each row)
// to its other end, never across a block or register body. Routing is two walks over the same
// route shapes: the counting walk (qzm_diagramwidget_calclinks.cpp) reserves one lane per gap
// the route uses, which widens the grid, and leaves the route shape on the start pin; the
// drawing walk (qzm_diagramwidget_drawlinks.cpp) walks the shapes again, takes the counted
// lanes one by one and makes a chain of link segment items per link.
//
// Ownership: the router owns nothing; the grid, scene, lookup tables and elements belong to the
// diagram widget, whose layout and item maker each make one router per layout pass. Thread: GUI
// thread. Errors: none; a link whose far end is missing is neither counted nor drawn.

#include "zm_common/values/zm_types.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"

#include <QHash>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVector>

class CZMEntry;
class CZMFBD;
class CZMRegister;
class IZMDiagramElement;
class QGraphicsScene;
class ZMDiagramGrid;

enum class CZMLinkDirection : Zm::uint32_t
{
    Undefined = 1,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left,
    TopLeft,
    SameCell,
    SameFBD,
    Constant
};

// Where a run of a route lies: on the start pin's centre line, in the first gap (left of a
// column, above a row) or in the last gap (right of a column, below a row).
enum class CZMLinkAlign : Zm::uint32_t
{
    Center = 0,
    CenterFirst = 1,
    CenterLast = 2
};

// The state of one link while a walk runs over it.
struct ZMLinkWalk
{
    ZMDrawLinkType LinkType = InToOut;
    QPoint ptFrom, ptTo;
    CZMLinkDirection StartDirection = CZMLinkDirection::Undefined;
    CZMLinkDirection PathDirection = CZMLinkDirection::Undefined;
    CZMLinkAlign CurrentAlign = CZMLinkAlign::Center;
    CZMLinkAlign SrcAlign = CZMLinkAlign::Center;
    CZMLinkAlign DestAlign = CZMLinkAlign::Center;
    bool FirstLane = false;
    bool LastLane = false;
    bool Done = false;
    bool Postpone = false;
    CZMEntry* pSrcEntry = nullptr;
    CZMEntry* pDestEntry = nullptr;
    CZMRegister* pDestRegister = nullptr;
    CZMFBD* pSrcFBD = nullptr;
    CZMFBD* pDstFBD = nullptr;
    // Drawing only: the end points and the path made so far.
    QPointF SrcLinkPoint, DestLinkPoint;
    QPointF First, Last; // a register's left and right link points; a pin's point twice
    QPointF TargetLinkPoint;
    QVector<QLineF> Lines;
    QVector<QPointF> JunctionPoints;
};

class ZMDiagramLinkRouter
{
public:
    using CellMap = QHash<unsigned long, IZMDiagramElement*>;
    struct DrawLater
    {
        CZMFBD* pFBD;
        CZMEntry* pInEntry;
    };
    using DrawLaterList_t = QList<DrawLater>;

    ZMDiagramLinkRouter(ZMDiagramGrid* grid, const CellMap& blocks, const CellMap& registers,
                        QGraphicsScene* scene = nullptr, IZMDiagramHost* diagram = nullptr,
                        const QString& diagramGUID = {});

    static CZMLinkDirection GetZMLinkDirection(const QPoint& from, const QPoint& to);

    // --- Counting (lanes in the grid, visible link counters, route shapes on the start pin).
    CZMLinkDirection CalcZMLink_In_to_Out(CZMEntry* pInEntry, CZMEntry* pOutEntry);
    CZMLinkDirection CalcZMLink_In_to_RegisterIn(CZMEntry* pInEntry, CZMRegister* pInRegister);
    CZMLinkDirection CalcZMLink_Out_to_RegisterOut(CZMEntry* pOutEntry, CZMRegister* pOutReg);
    CZMLinkDirection CalcZMConstant_In(CZMEntry* pInEntry);

    // --- Drawing (the first segment item of each drawn link goes onto its start pin).
    void DrawZMLink_In_to_Out(CZMEntry* pInEntry, CZMEntry* pOutEntry, DrawLaterList_t* later);
    void DrawZMLink_In_to_RegisterIn(CZMEntry* pInEntry, CZMRegister* pInRegister,
                                     DrawLaterList_t* later);
    void DrawZMLink_Out_to_RegisterOut(CZMEntry* pOutEntry, CZMRegister* pOutRegister);

    // --- The polyline: pen moves merge into orthogonal segments; the segments become items.
    void CalcDrawZMLinkLine(ZMLinkWalk& info, const QPointF& point);
    void DrawZMLink_AlignToTarget(ZMLinkWalk& info, const QPointF& point);
    ZMDiagramLinkItem* DrawZMLinkLines(ZMLinkWalk& info);
    QPointF pen() const { return m_Pen; }
    void setPen(const QPointF& p) { m_Pen = p; }

    // The cells of a pin's block and of a register, as the layout pass recorded them.
    static QPoint cellOf(CZMEntry* pin);
    static QPoint cellOf(CZMRegister* reg);

private:
    bool startWalk(ZMLinkWalk& info, CZMEntry* src, CZMEntry* destPin, CZMRegister* destReg);
    void finishCount(ZMLinkWalk& info);
    // Counting steps.
    void countStart(ZMLinkWalk& info);
    void countPath(ZMLinkWalk& info);
    void countCell(ZMLinkWalk& info, int dx, int dy, long x, long y, CZMLinkAlign dest);
    void countTarget(ZMLinkWalk& info, bool fromBelow, long row);
    void countColumnEnd(ZMLinkWalk& info, bool fromLeft);
    void countEnd(ZMLinkWalk& info);
    void countFlagsToRow(ZMLinkWalk& info, long r);
    void countFlagsToColumn(ZMLinkWalk& info, long c);
    // Drawing steps.
    bool drawSetUp(ZMLinkWalk& info);
    void drawStart(ZMLinkWalk& info);
    void drawPath(ZMLinkWalk& info);
    void drawCell(ZMLinkWalk& info, int dx, int dy, long x, long y, CZMLinkAlign dest, long limit);
    void drawTarget(ZMLinkWalk& info, bool fromBelow, long row);
    void drawColumnEnd(ZMLinkWalk& info, bool fromLeft);
    void drawEnd(ZMLinkWalk& info, long x, long y, bool leftLane, bool rightLane);
    void drawFlagsToRow(ZMLinkWalk& info, long r);
    void drawFlagsToColumn(ZMLinkWalk& info, long c);
    void keepLinkSide(ZMLinkWalk& info);
    void moveX(ZMLinkWalk& info, qreal x) { CalcDrawZMLinkLine(info, QPointF(x, m_Pen.y())); }
    void moveY(ZMLinkWalk& info, qreal y) { CalcDrawZMLinkLine(info, QPointF(m_Pen.x(), y)); }
    long penRow() const;

    bool occupied(long x, long y) const;
    bool registerAt(long x, long y) const;

    ZMDiagramGrid* m_pGrid;
    const CellMap& m_Blocks;
    const CellMap& m_Registers;
    QGraphicsScene* m_pScene;
    IZMDiagramHost* m_pDiagram;
    QString m_DiagramGUID;
    QPointF m_Pen;
};
