#pragma once

// The measuring half of the diagram's layout pass: the grid is reset and sized from the
// elements, the pins and registers are given their cells, the links are counted (which widens
// the grid's lanes) and the breakpoints are bound to the block or register in their cell. What
// it found stays in the cell tables that the drawing half, the mouse tools and the bookmark
// navigation read until the next pass. A stored cell outside the grid is taken as the nearest
// cell inside it.
//
// Ownership: the layout owns its tables; the elements belong to the lists, the grid to the
// scene. Thread: GUI thread; the bookmark numbers are also read by the navigation under their
// own lock. Errors: a stored program that breaks the diagram's rules (a bookmark number used
// twice, a breakpoint on a cell without block or register) is told to the warning function,
// once per pass and element; the diagram is drawn all the same.

#include "zm_ide/fbd/main/qzm_diagramwidget_cells.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_lists.h"

#include "zm_common/values/zm_types.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QSizeF>

#include <functional>
#include <map>
#include <shared_mutex>

class CZMRegister;
class IZMDiagramElement;
class ZMDiagramGrid;

// The cell key of the lookup tables: column in the high 32 bits, row in the low ones.
inline unsigned long ZMCellKey(Zm::int32_t column, Zm::int32_t row)
{
    return (static_cast<unsigned long>(static_cast<Zm::uint32_t>(column)) << 32) |
           static_cast<Zm::uint32_t>(row);
}

// What the elements are measured with: the host's fonts and value display.
struct ZMDiagramLayoutLook
{
    QFont blockFont, headerFont;
    int dataCoding = 0;
    bool shortArrays = false;

    static ZMDiagramLayoutLook Of(IZMDiagramHost* host);
};

class ZMDiagramLayout final : public IZMDiagramCells
{
public:
    using CellMap = QHash<unsigned long, IZMDiagramElement*>;
    using Warn = std::function<void(const void* element, const QString& text)>;

    // The register body's width and height.
    static QSizeF RegisterSize(CZMRegister* reg);

    // One measuring pass over the lists; the tables are filled anew.
    void Measure(const ZMDiagramLists& lists, const ZMDiagramLayoutLook& look, ZMDiagramGrid& grid,
                 const Warn& warn);

    // What the last pass found in a cell; null, or none, where nothing stands.
    IZMDiagramElement* BlockAt(Zm::int32_t column, Zm::int32_t row) const override;
    IZMDiagramElement* RegisterAt(Zm::int32_t column, Zm::int32_t row) const override;
    IZMDiagramElement* HeaderAt(Zm::int32_t column, Zm::int32_t row) const override;
    QList<IZMDiagramElement*> BookmarksAt(Zm::int32_t column, Zm::int32_t row) const;
    QList<IZMDiagramElement*> BreakpointsAt(Zm::int32_t column, Zm::int32_t row) const;
    int BookmarkCount(Zm::int32_t column, Zm::int32_t row) const override
    {
        return BookmarksAt(column, row).size();
    }
    int BreakpointCount(Zm::int32_t column, Zm::int32_t row) const override
    {
        return BreakpointsAt(column, row).size();
    }
    // The breakpoints of a cell leave the table (their block or register was moved or unbound).
    QList<IZMDiagramElement*> TakeBreakpoints(Zm::int32_t column, Zm::int32_t row);
    const CellMap& Blocks() const { return m_Blocks; }
    const CellMap& Registers() const { return m_Registers; }

    // The bookmark of a number (the first of a number used twice), or null.
    IZMDiagramElement* Bookmark(int number) const;
    // The bookmarks are gone until the next pass.
    void ForgetBookmarks();

private:
    void measureHeaders(const ZMDiagramLists& lists, const QFont& font, ZMDiagramGrid& grid);
    void measureBookmarks(const ZMDiagramLists& lists, ZMDiagramGrid& grid, const Warn& warn);
    void measureBreakpoints(const ZMDiagramLists& lists, ZMDiagramGrid& grid);
    void measureRegisters(const ZMDiagramLists& lists, ZMDiagramGrid& grid);
    void measureBlocks(const ZMDiagramLists& lists, const ZMDiagramLayoutLook& look,
                       ZMDiagramGrid& grid);
    static void placePins(const ZMDiagramLists& lists);
    void countLinks(const ZMDiagramLists& lists, ZMDiagramGrid& grid) const;
    void bindBreakpoints(const ZMDiagramLists& lists, const Warn& warn) const;

    CellMap m_Headers, m_Blocks, m_Registers;
    QHash<unsigned long, QList<IZMDiagramElement*>> m_Bookmarks, m_Breakpoints;
    std::map<unsigned int, IZMDiagramElement*> m_BookmarkNumbers;
    mutable std::shared_mutex m_BookmarkNumbersLock;
};
