/*
 * Exports the pump station as a runtime project file, then empties the process-wide registries.
 */
#include "zm_rtm/demo/zm_example_projects.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/settings/zm_project_settings.h"

namespace zm_examples {

bool WritePumpStation(const QString& path, QString* error)
{
    ChildElements_sp_t top = BuildPumpStation();
    const bool written = ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, error);
    // The elements are let go before the registries are released, and both happen after a failed
    // export too; the result is already in written.
    top.clear();
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCoreArmSettingsContainer::releaseInstance();
    return written;
}

} // namespace zm_examples
