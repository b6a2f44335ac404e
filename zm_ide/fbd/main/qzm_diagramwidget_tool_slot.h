#pragma once

// The diagram's current mouse tool. A tool may end its own gesture from inside one of its
// methods (a release that drops, a move with the wrong button), which cancels it while that
// method still runs: an ended tool is therefore kept until the outermost call into a tool
// returns, and deleted then.
//
// Ownership: the slot owns the current tool and the ended ones. Thread: GUI thread.

#include "zm_ide/fbd/main/qzm_diagramwidget_tools.h"

#include <functional>
#include <memory>
#include <vector>

class ZMDiagramToolSlot
{
public:
    ZMDiagramToolSlot() = default;
    ZMDiagramToolSlot(const ZMDiagramToolSlot&) = delete;
    ZMDiagramToolSlot& operator=(const ZMDiagramToolSlot&) = delete;

    // The tool becomes the current one; a current one left is ended first.
    void Start(std::unique_ptr<IZMDiagramTool> tool);
    IZMDiagramTool* Current() const { return m_pTool.get(); }
    // The current tool's mode; ztmNone without one.
    int Mode() const { return m_pTool ? m_pTool->Mode() : ztmNone; }
    // Runs call on the current tool, if any.
    void Call(const std::function<void(IZMDiagramTool&)>& call);
    // Cancels the current tool, if any.
    void End();

private:
    std::unique_ptr<IZMDiagramTool> m_pTool;
    std::vector<std::unique_ptr<IZMDiagramTool>> m_Ended;
    int m_Calls = 0;
};
