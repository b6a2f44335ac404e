#pragma once

// What stands in a cell of the diagram, as the last layout pass found it: the layout's cell
// tables answer it (ZMDiagramLayout), and whatever places, moves or binds an element by its cell
// asks it, so that a test can answer from tables of its own.
//
// Ownership: the answers point at elements of the host's lists. Thread: GUI thread. Errors:
// none; a cell off the grid holds nothing.

#include "zm_common/values/zm_types.h"

class IZMDiagramElement;

class IZMDiagramCells
{
public:
    virtual ~IZMDiagramCells() = default;
    virtual IZMDiagramElement* BlockAt(Zm::int32_t column, Zm::int32_t row) const = 0;
    virtual IZMDiagramElement* RegisterAt(Zm::int32_t column, Zm::int32_t row) const = 0;
    virtual IZMDiagramElement* HeaderAt(Zm::int32_t column, Zm::int32_t row) const = 0;
    virtual int BookmarkCount(Zm::int32_t column, Zm::int32_t row) const = 0;
    virtual int BreakpointCount(Zm::int32_t column, Zm::int32_t row) const = 0;
};
