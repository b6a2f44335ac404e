/*
 * Forwards calls to the palette in m_pWidget, reading the pointer anew each time and doing nothing
 * while it is null.
 */
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"

// The single instantiation that the header's extern template declaration relies on; without it,
// users of the singleton would not link.
template class ZMLazySingleton<ZMScreenGraphicElementsContainerWidgetContainer>;

ZMCoreBaseElement* ZMScreenGraphicElementsContainerWidgetContainer::GetOwner() const
{
    return m_pWidget ? m_pWidget->GetOwner() : nullptr;
}

void ZMScreenGraphicElementsContainerWidgetContainer::SetOwner(ZMCoreBaseElement* owner,
                                                               ZMCore* core)
{
    if (m_pWidget)
        m_pWidget->SetOwner(owner, core);
}

void ZMScreenGraphicElementsContainerWidgetContainer::UpdateListOfElements()
{
    if (m_pWidget)
        m_pWidget->UpdateListOfElements();
}

void ZMScreenGraphicElementsContainerWidgetContainer::UpdateListOfLayers()
{
    if (m_pWidget)
        m_pWidget->UpdateListOfLayers();
}

void ZMScreenGraphicElementsContainerWidgetContainer::SelectInList(QGraphicsItem* item)
{
    if (m_pWidget)
        m_pWidget->SelectInList(item);
}

void ZMScreenGraphicElementsContainerWidgetContainer::ShowScreen(ZMCoreBaseElement* screen,
                                                                 ZMCore* core)
{
    // The owner goes first because both lists show the owner's content. They are refreshed even
    // when SetOwner finds the same owner and does nothing.
    SetOwner(screen, core);
    UpdateListOfElements();
    UpdateListOfLayers();
}
