#pragma once

// The element lists of one FBD diagram as the diagram's parts work on them: the parts that need
// no widget take these lists instead of the diagram host, so that a test can hand them lists of
// its own.
//
// Ownership: the lists belong to the host (or to the test); this only points at them.

#include "zm_ide/fbd/diagram_items/qzm_diagram_host.h"

struct ZMDiagramLists
{
    CZMHeadersList* headers = nullptr;
    CZMBookmarksList* bookmarks = nullptr;
    CZMBreakpointsList* breakpoints = nullptr;
    CZMCommentsList* comments = nullptr;
    CZMRegistersList* registers = nullptr;
    CZMFBDsList* blocks = nullptr;

    static ZMDiagramLists Of(IZMDiagramHost* host)
    {
        return {host->GetHeadersList(),  host->GetBookmarksList(), host->GetBreakpointsList(),
                host->GetCommentsList(), host->GetRegistersList(), host->GetFBDsList()};
    }
};
