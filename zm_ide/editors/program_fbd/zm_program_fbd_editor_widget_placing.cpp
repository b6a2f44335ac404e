// The FBD tab's commands that place a new element on the diagram: a block dragged from the
// palette, a comment, a bookmark, a caption row or a breakpoint. Each begins the diagram
// widget's placing gesture for the element's list; the drop with the mouse finishes it.

#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"

#include "zm_ide/fbd/main/qzm_diagramwidget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"

void ZMProgramFBDEditorWidget::DoBeginFBDDrag(ZMBlockConfigTupleID, unsigned long classId,
                                              QString libName)
{
    ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget();
    if (!widget)
        return;
    Zm::CZMFBDSettings settings;
    settings.class_id = Zm::uint32_t(classId);
    settings.lib_name = libName.toStdString();
    widget->AddDragElement(m_pDiagram->GetFBDsList(), QVariant::fromValue(settings), {});
}

void ZMProgramFBDEditorWidget::DoBeginAddComment(QString text)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->AddElement(m_pDiagram->GetCommentsList(), text, {});
}

void ZMProgramFBDEditorWidget::DoBeginAddBookmark(int number)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->AddElement(m_pDiagram->GetBookmarksList(), number, {});
}

void ZMProgramFBDEditorWidget::DoBeginAddHeader(QString text)
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->AddElement(m_pDiagram->GetHeadersList(), text, {});
}

void ZMProgramFBDEditorWidget::DoBeginAddBreakpoint()
{
    if (ZMDiagramWidget* widget = m_pDiagram->GetDiagramWidget())
        widget->AddElement(m_pDiagram->GetBreakpointsList(), {}, {});
}
