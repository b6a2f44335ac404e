#pragma once

// The process-wide holder of the property sheet. The sheet widget registers itself with
// SetWidget when the main window builds its dock; the project model reaches it through
// ZMCoreIDEServices, where zm_ide::InstallCoreServices registers this holder, so what elements
// show and reset goes to whatever sheet is held.
//
// Ownership: a singleton (instance(), releaseInstance(), isInstance()); it does not own the sheet,
// which belongs to the main window and unregisters itself (SetWidget(nullptr)) when it goes.
// Thread: GUI thread only.
// Errors: none; without a sheet the calls do nothing.

#include "core/base/izm_element_properties_widget.h"
#include "zm_common/process/zm_lazy_singleton.h"

class ZMElementPropertiesWidgetContainer final
    : public IZMElementPropertiesWidget,
      public ZMLazySingleton<ZMElementPropertiesWidgetContainer>
{
public:
    // When the holder exists and holds a sheet, empties the sheet; otherwise nothing.
    static void reset();

    void SetWidget(IZMElementPropertiesWidget* sheet) { m_pSheet = sheet; }

    // Passed to the held sheet.
    void SetProperties(const boost::property_tree::ptree& description) override;
    void SetIHandler(IZMPropertiesHandler* handler) override;
    void Reset() override;
    void Raise() override;

private:
    friend class ZMLazySingleton<ZMElementPropertiesWidgetContainer>;
    ZMElementPropertiesWidgetContainer() = default;
    ~ZMElementPropertiesWidgetContainer() = default;

    IZMElementPropertiesWidget* m_pSheet = nullptr;
};

extern template class ZMLazySingleton<ZMElementPropertiesWidgetContainer>;
