#pragma once

// What the drivers with an external-data part share (the read/write driver, the Modbus TCP and RTU
// drivers): the element that is its base plus its settings (ZMCoreSettingsElement, which loads,
// saves, describes and edits both), and in the runtime what the driver base asks of them, all
// from the settings: the external-data part, the plug-in library's name and its family.
//
// Ownership: the element owns its settings by value; DriverSettings is valid while it lives.
// Thread, errors: as ZMCoreSettingsElement.

#include "core/elements/zm_core_settings_element.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_driver_base_element.h"
#endif

template <class Base, class Settings>
class ZMCoreExternalDataDriverElement : public ZMCoreSettingsElement<Base, Settings>
{
public:
    using ZMCoreSettingsElement<Base, Settings>::ZMCoreSettingsElement;

    Settings& DriverSettings() { return *this->GetSettings(); }
    const Settings& DriverSettings() const { return *this->GetSettings(); }

#if defined(ZM_RTM)
    ZMExternalDataSettings* GetExternalSettings() override
    {
        return &DriverSettings().m_ExternalData;
    }
    QString GetLibraryName() const override
    {
        return DriverSettings().Library();
    }
    const ZMPluginFamily& GetPluginFamily() const override
    {
        return DriverSettings().PluginFamily();
    }
#endif
};
