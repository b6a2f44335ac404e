/*
 * Forwards sheet calls to the held sheet and lets them fall away when none is held. The static
 * reset() looks the holder up through existingInstance(), so a project can reset before any holder
 * exists.
 */
#include "zm_ide/widgets/zm_element_properties_widget_container.h"

// Pairs with the extern template in the header.
template class ZMLazySingleton<ZMElementPropertiesWidgetContainer>;

void ZMElementPropertiesWidgetContainer::reset()
{
    if (ZMElementPropertiesWidgetContainer* holder = existingInstance())
        holder->Reset();
}

void ZMElementPropertiesWidgetContainer::SetProperties(
    const boost::property_tree::ptree& description)
{
    if (m_pSheet)
        m_pSheet->SetProperties(description);
}

void ZMElementPropertiesWidgetContainer::SetIHandler(IZMPropertiesHandler* handler)
{
    if (m_pSheet)
        m_pSheet->SetIHandler(handler);
}

void ZMElementPropertiesWidgetContainer::Reset()
{
    if (m_pSheet)
        m_pSheet->Reset();
}

void ZMElementPropertiesWidgetContainer::Raise()
{
    if (m_pSheet)
        m_pSheet->Raise();
}
