// The layout pass of the diagram widget: the scene is emptied, the layout measures the grid and
// fills its cell tables (qzm_diagramwidget_layout.h), and the item maker makes every item anew
// from them (qzm_diagramwidget_items.h); the project tree is bound to the live elements.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_items.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_view.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"
#include "kit/zm_wait_cursor.h"

#include "zm_common/process/zm_assert.h"

#include <mutex>

void ZMDiagramWidget::warnOnce(const void* element, const QString& text)
{
    if (m_Warned.contains(element))
        return;
    m_Warned.insert(element);
    ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, text);
}

void ZMDiagramWidget::forgetItems()
{
    ZMDiagramItemMaker::Forget(ZMDiagramLists::Of(m_pDiagram), m_DiagramGUID, m_pScene);
    std::unique_lock lock(m_Lock);
    m_BreakpointItems.clear();
}

void ZMDiagramWidget::RecalcDiagram(qzm::TRecalcFlags flags, bool notify)
{
    ZM_ASSERT(m_pDiagram != nullptr);
    WaitCursor wait;
    m_pView->setUpdatesEnabled(false);
    // The view stays on the part of the diagram it showed, wherever the pass moves it.
    const bool keepAnchor = !m_bFirstRecalc && (flags & qzm::rfKeepAnchor);
    if (keepAnchor)
        m_Place.KeepAnchor(*GetGrid(), viewCentre());
    // The items go with the scene: the elements forget them first.
    forgetItems();
    m_pScene->clear();
    m_Layout.Measure(ZMDiagramLists::Of(m_pDiagram), ZMDiagramLayoutLook::Of(m_pDiagram),
                     *GetGrid(),
                     [this](const void* element, const QString& text) { warnOnce(element, text); });
    m_pScene->setSceneRect(GetGrid()->GetSceneRect());
    GetGrid()->ResetCurCounts();
    ZMDiagramItemMaker maker(ZMDiagramLists::Of(m_pDiagram), *GetGrid(), m_Layout,
                             {m_pScene, m_pView, m_pDiagram, m_DiagramGUID});
    ZMDiagramItemMaker::BreakpointItems breakpointItems = maker.Draw(m_bRun, m_TabIndex);
    {
        std::unique_lock lock(m_Lock);
        m_BreakpointItems = std::move(breakpointItems);
    }
    bindTree();
    if (QPointF anchor; keepAnchor && m_Place.AnchorPoint(*GetGrid(), anchor))
        centreViewOn(anchor);
    m_pScene->update(m_pScene->sceneRect());
    m_bFirstRecalc = false;
    m_pView->setUpdatesEnabled(true);
    if (notify)
        emit OnRecalcDiagram(this, flags);
}

namespace {

// The tree elements of one kind among the program's children, in child order.
template <class Tree> QList<Tree*> treeElements(ZMCoreProgramFBDElement* program)
{
    QList<Tree*> result;
    for (const auto& child : program->GetChildren())
        if (auto* tree = dynamic_cast<Tree*>(child.data()))
            result.append(tree);
    return result;
}

template <class Tree, class List, class Live>
bool bindKind(ZMCoreProgramFBDElement* program, List* list, Live*)
{
    const QList<Tree*> trees = treeElements<Tree>(program);
    if (!list)
        return trees.isEmpty();
    if (long(trees.size()) != list->GetCount())
        return false;
    for (int i = 0; i < trees.size(); ++i)
        trees[i]->m_pHandler = static_cast<Live*>(list->Get(i));
    return true;
}

} // namespace

void ZMDiagramWidget::bindTree()
{
    if (!m_pElement)
        return;
    bool mirrored =
        bindKind<ZMCoreProgramFBD_Element_Header>(m_pElement, m_pDiagram->GetHeadersList(),
                                                  static_cast<IZMHeader*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Bookmark>(m_pElement, m_pDiagram->GetBookmarksList(),
                                                    static_cast<IZMBookmark*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Breakpoint>(m_pElement, m_pDiagram->GetBreakpointsList(),
                                                      static_cast<IZMBreakpoint*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Comment>(m_pElement, m_pDiagram->GetCommentsList(),
                                                   static_cast<IZMComment*>(nullptr)) &&
        bindKind<ZMCoreProgramFBD_Element_Register>(m_pElement, m_pDiagram->GetRegistersList(),
                                                    static_cast<IZMRegister*>(nullptr));
    // Blocks stay bound as the host bound them; a tree element without a live block is one
    // whose class is not installed and is left alone.
    QSet<const IZMFBD*> bound;
    for (ZMCoreProgramFBD_Element_FBD* tree :
         treeElements<ZMCoreProgramFBD_Element_FBD>(m_pElement))
        if (tree->GetHandlerElement())
            bound.insert(tree->GetHandlerElement());
    CZMFBDsList* list = m_pDiagram->GetFBDsList();
    const long blocks = list ? list->GetCount() : 0;
    mirrored = mirrored && long(bound.size()) == blocks;
    for (long i = 0; mirrored && i < blocks; ++i)
        mirrored = bound.contains(static_cast<IZMFBD*>(list->Get(i)));
    if (mirrored)
        return;
    // The project tree must hold one element per live element, in list order.
    m_pDiagram->RebuildTreeElements();
    warnOnce(m_pElement, tr("The project tree of the FBD program did not match its diagram; its "
                            "diagram elements were made anew from the diagram."));
}
