/*
 * Records per view whether an element is selected and which item draws it, each map under its own
 * lock. A changed selection is stored first and then passed to the list's summary.
 */
#include "fbd/model/qzm_fs_element_views.h"

#include "zm_common/process/zm_assert.h"

#include <mutex>

bool CZMElementViews::IsSelected(const QString& view) const
{
    std::shared_lock lock(m_SelectedLock);
    return m_Selected.value(view, false);
}

bool CZMElementViews::Select(const QString& view, bool selected)
{
    {
        std::unique_lock lock(m_SelectedLock);
        // A view without an entry reads as not selected, so deselecting there returns false and
        // adds nothing to the map.
        if (m_Selected.value(view, false) == selected)
            return false;
        m_Selected[view] = selected;
    }
    if (m_pSummary)
        m_pSummary->_UpdateSelectedInfo(view, false);
    return true;
}

IZMDiagramGraphicsItem* CZMElementViews::GetDiagramItem(const QString& view) const
{
    std::shared_lock lock(m_GraphicsItemsLock);
    return m_GraphicsItems.value(view, nullptr);
}

QGraphicsItem* CZMElementViews::GetGraphicsItem(const QString& view) const
{
    IZMDiagramGraphicsItem* item = GetDiagramItem(view);
    return item ? item->GetQGraphicsItem() : nullptr;
}

void CZMElementViews::SetGraphicsItem(const QString& view, IZMDiagramGraphicsItem* item)
{
    // Null is never stored, which the assertion in UpdateItems relies on.
    std::unique_lock lock(m_GraphicsItemsLock);
    if (item)
        m_GraphicsItems.insert(view, item);
    else
        m_GraphicsItems.remove(view);
}

void CZMElementViews::ReleaseDiagram(const QString& view)
{
    std::unique_lock selected(m_SelectedLock);
    std::unique_lock items(m_GraphicsItemsLock);
    m_Selected.remove(view);
    m_GraphicsItems.remove(view);
    if (m_pSummary)
        m_pSummary->_RemoveSelectedInfo(view);
}

void CZMElementViews::UpdateItems() const
{
    // The lock is held through the whole loop, so an item's Update must not call SetGraphicsItem
    // on the same element.
    std::shared_lock lock(m_GraphicsItemsLock);
    for (IZMDiagramGraphicsItem* item : m_GraphicsItems) {
        ZM_ASSERT(item != nullptr);
        item->Update();
    }
}
