#include "zm_ide/widgets/zm_element_properties_widget_container.h"

ZMElementPropertiesWidgetContainer* ZMElementPropertiesWidgetContainer::s_pInstance = nullptr;

ZMElementPropertiesWidgetContainer* ZMElementPropertiesWidgetContainer::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMElementPropertiesWidgetContainer;
    return s_pInstance;
}

void ZMElementPropertiesWidgetContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMElementPropertiesWidgetContainer::isInstance()
{
    return s_pInstance != nullptr;
}

void ZMElementPropertiesWidgetContainer::reset()
{
    if (s_pInstance)
        s_pInstance->Reset();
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
