#pragma once

// The cell grid of an FBD diagram: MAX_CELLS columns by MAX_CELLS rows whose widths (heights)
// grow to fit what stands in them and the link lanes that run along their sides. Every diagram
// element stores its cell; the grid turns cells into scene coordinates and back, and hands out
// the next free lane on a cell side while links are drawn. Columns and rows only grow between
// two resets; the layout pass resets the grid and applies every element's needs again.
//
// Ownership: held by value by the diagram scene. Thread: GUI thread only. Errors: an index of
// MAX_CELLS or more is a programming error (asserted) where a cell is read or grown; the lane
// counters and the constant widths refuse it quietly.

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <vector>

inline constexpr std::size_t MAX_CELLS = 200;
inline constexpr std::size_t CELL_X = 0;
inline constexpr std::size_t CELL_Y = 1;

// What the graphics items use of the grid.
class IDiagramGrid
{
public:
    virtual ~IDiagramGrid() = default;
    virtual qreal GetX(std::size_t i) = 0;
    virtual qreal GetY(std::size_t i) = 0;
    virtual qreal GetLeftHeaderX(std::size_t i) = 0;
    virtual qreal GetLeftHeaderY(std::size_t i) = 0;
};

Q_DECLARE_INTERFACE(IDiagramGrid, "IDiagramGrid")

// A cell's start and full width as hit testing and cell rectangles read them.
struct CellVectorItem
{
    double left = 0;
    double width = 0;
};

class ZMDiagramGrid : public QObject, public IDiagramGrid
{
    Q_OBJECT
    Q_INTERFACES(IDiagramGrid)

public:
    static constexpr double kLanePitch = 8.0;
    static constexpr double kBlockAllowance = 60.0;
    static constexpr double kGroupAllowance = 46.0;
    static constexpr double kSceneBorder = 10.0;

    explicit ZMDiagramGrid(QObject* parent = nullptr);

    void Reset();
    // Rebuilds both axes from p (every cell the minimum cell size, every width and count 0).
    void Reset(const QPointF& p);

    qreal GetX(std::size_t i) override { return cell(CELL_X, i).start; }
    qreal GetY(std::size_t i) override { return cell(CELL_Y, i).start; }
    qreal GetLeftHeaderX(std::size_t i) override { return leftHeader(CELL_X, i); }
    qreal GetLeftHeaderY(std::size_t i) override { return leftHeader(CELL_Y, i); }
    qreal GetLeftIconAreaX(std::size_t i) { return leftIconArea(CELL_X, i); }
    qreal GetLeftIconAreaY(std::size_t i) { return leftIconArea(CELL_Y, i); }
    qreal GetWidthX(std::size_t i) { return fullWidth(CELL_X, i); }
    qreal GetWidthY(std::size_t i) { return fullWidth(CELL_Y, i); }
    qreal GetLeftFromVectorX(std::size_t i) { return vectorItem(CELL_X, i).left; }
    qreal GetWidthFromVectorX(std::size_t i) { return vectorItem(CELL_X, i).width; }
    qreal GetLeftFromVectorY(std::size_t i) { return vectorItem(CELL_Y, i).left; }
    qreal GetWidthFromVectorY(std::size_t i) { return vectorItem(CELL_Y, i).width; }

    // The cell holding the coordinate; 0 with inside false when none does (its left edge
    // belongs to the cell before).
    std::size_t GetIndexX(qreal x, bool* inside) const { return indexOf(CELL_X, x, inside); }
    std::size_t GetIndexY(qreal y, bool* inside) const { return indexOf(CELL_Y, y, inside); }
    QPoint GetIndexXY(QPointF* p, bool* inside) const;
    QRectF GetCellRect(std::size_t ix, std::size_t iy);
    QRectF GetCellRect(const QPoint& cell) { return GetCellRect(cell.x(), cell.y()); }

    qreal GetWidth() { return total(CELL_X); }
    qreal GetHeight() { return total(CELL_Y); }
    QSizeF GetSize() { return {GetWidth(), GetHeight()}; }
    QRectF GetSceneRect();
    QRectF GetDiagramRect();

    // The growing setters: a width is stored only when strictly larger.
    void SetLeftMarginWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::leftMargin, w); }
    void SetRightMarginWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::rightMargin, w); }
    void SetLeftHeaderWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::leftHeader, w); }
    void SetRightHeaderWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::rightHeader, w); }
    void SetLeftIconsAreaWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::leftIcons, w); }
    void SetRightIconsAreaWidthX(std::size_t i, double w) { grow(CELL_X, i, &Cell::rightIcons, w); }
    void SetLeftElementMarginWidthX(std::size_t i, double w)
    {
        grow(CELL_X, i, &Cell::leftElementMargin, w);
    }
    void SetRightElementMarginWidthX(std::size_t i, double w)
    {
        grow(CELL_X, i, &Cell::rightElementMargin, w);
    }
    void SetLeftConstantWidthX(std::size_t i, double w) { growConstant(CELL_X, i, true, w); }
    void SetRightConstantWidthX(std::size_t i, double w) { growConstant(CELL_X, i, false, w); }
    void SetLeftMarginWidthY(std::size_t i, double w) { grow(CELL_Y, i, &Cell::leftMargin, w); }
    void SetRightMarginWidthY(std::size_t i, double w) { grow(CELL_Y, i, &Cell::rightMargin, w); }
    void SetLeftHeaderWidthY(std::size_t i, double w) { grow(CELL_Y, i, &Cell::leftHeader, w); }
    void SetLeftElementMarginWidthY(std::size_t i, double w)
    {
        grow(CELL_Y, i, &Cell::leftElementMargin, w);
    }
    void SetRightElementMarginWidthY(std::size_t i, double w)
    {
        grow(CELL_Y, i, &Cell::rightElementMargin, w);
    }
    // 0 for an index outside the grid.
    qreal GetLeftConstantWidthX(std::size_t i) const { return constant(CELL_X, i, true); }
    qreal GetRightConstantWidthX(std::size_t i) const { return constant(CELL_X, i, false); }

    // Cell sizes; each returns the size after the call.
    qreal SetFBDCellWidthX(std::size_t i, double w);
    qreal SetFBDCellHeightY(std::size_t i, double h);
    qreal SetGroupCellWidthX(std::size_t i, double w);
    qreal SetGroupCellWidthY(std::size_t i, double h);

    qreal GetFBDX(std::size_t i) { return elementOrigin(CELL_X, i); }
    qreal GetFBDY(std::size_t i) { return elementOrigin(CELL_Y, i); }
    QRectF GetFBDBoundingRect(double w, double h) const { return {0, 0, w + kBlockAllowance, h}; }
    QRectF GetFBDBoundingRect(std::size_t ix, std::size_t iy, double w, double h);
    QRectF GetGroupBoundingRect(double w, double h) const { return {0, 0, w + kGroupAllowance, h}; }
    QRectF GetGroupBoundingRect(std::size_t ix, std::size_t iy, double w, double h,
                                bool withLeftConstant, bool withRightConstant);

    // Link lanes; an index outside the grid is ignored.
    void IncLeftCountX(std::size_t i) { incCount(CELL_X, i, true, false); }
    void IncRightCountX(std::size_t i) { incCount(CELL_X, i, false, true); }
    void IncLeftAndRightCountsX(std::size_t i) { incCount(CELL_X, i, true, true); }
    void IncLeftCountY(std::size_t i) { incCount(CELL_Y, i, true, false); }
    void IncRightCountY(std::size_t i) { incCount(CELL_Y, i, false, true); }
    void ResetCurCounts();
    void DecCurLeftCountX(std::size_t i) { decCurrent(CELL_X, i, true); }
    void DecCurRightCountX(std::size_t i) { decCurrent(CELL_X, i, false); }
    void DecCurLeftCountY(std::size_t i) { decCurrent(CELL_Y, i, true); }
    void DecCurRightCountY(std::size_t i) { decCurrent(CELL_Y, i, false); }
    qreal GetLeftSidePositionX(std::size_t i) { return leftSide(CELL_X, i); }
    qreal GetRightSidePositionX(std::size_t i) { return rightSide(CELL_X, i); }
    qreal GetLeftSidePositionY(std::size_t i) { return leftSide(CELL_Y, i); }
    qreal GetRightSidePositionY(std::size_t i) { return rightSide(CELL_Y, i); }

    static bool isIndexValid(std::size_t i) { return i < MAX_CELLS; }

signals:
    void OnGridChanged();

private:
    struct Cell
    {
        double size = 0;
        double start = 0;
        unsigned long long leftCount = 0, rightCount = 0;
        unsigned long long curLeftCount = 0, curRightCount = 0;
        double leftMargin = 0, rightMargin = 0;
        double leftIcons = 0, rightIcons = 0;
        double leftConstant = 0, rightConstant = 0;
        double leftHeader = 0, rightHeader = 0;
        double leftElementMargin = 0, rightElementMargin = 0;
    };

    Cell& cell(std::size_t axis, std::size_t i);
    const CellVectorItem& vectorItem(std::size_t axis, std::size_t i) const;
    double fullWidth(std::size_t axis, std::size_t i);
    double leftHeader(std::size_t axis, std::size_t i);
    double leftIconArea(std::size_t axis, std::size_t i);
    double elementOrigin(std::size_t axis, std::size_t i);
    double leftSide(std::size_t axis, std::size_t i);
    double rightSide(std::size_t axis, std::size_t i);
    double total(std::size_t axis);
    double constant(std::size_t axis, std::size_t i, bool left) const;
    std::size_t indexOf(std::size_t axis, qreal x, bool* inside) const;
    void grow(std::size_t axis, std::size_t i, double Cell::*field, double w);
    void growConstant(std::size_t axis, std::size_t i, bool left, double w);
    qreal growSize(std::size_t axis, std::size_t i, double size);
    void incCount(std::size_t axis, std::size_t i, bool left, bool right);
    void decCurrent(std::size_t axis, std::size_t i, bool left);
    void recompute(std::size_t axis);

    QPointF m_Origin{5.0, 5.0};
    std::array<std::array<Cell, MAX_CELLS>, 2> m_Cells{};
    std::vector<CellVectorItem> m_CellsVector[2];
};
