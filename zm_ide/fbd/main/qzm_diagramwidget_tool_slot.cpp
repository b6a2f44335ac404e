#include "zm_ide/fbd/main/qzm_diagramwidget_tool_slot.h"

void ZMDiagramToolSlot::Start(std::unique_ptr<IZMDiagramTool> tool)
{
    End();
    m_pTool = std::move(tool);
}

void ZMDiagramToolSlot::Call(const std::function<void(IZMDiagramTool&)>& call)
{
    if (!m_pTool)
        return;
    // The tool called may end and be replaced meanwhile: the call keeps to the one it began on.
    IZMDiagramTool& tool = *m_pTool;
    ++m_Calls;
    call(tool);
    if (--m_Calls == 0)
        m_Ended.clear();
}

void ZMDiagramToolSlot::End()
{
    if (!m_pTool)
        return;
    m_pTool->Cancel();
    m_Ended.push_back(std::move(m_pTool));
    if (m_Calls == 0)
        m_Ended.clear();
}
