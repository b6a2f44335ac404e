/*
 * Writes the picture, builds the tree that refers to it, exports that tree, then clears the shared
 * containers.
 */
#include "zm_rtm/demo/zm_demo_project.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/settings/zm_project_settings.h"

#include <QDir>
#include <QFileInfo>

namespace zm_demo {

bool WriteDemoProject(const QString& path, QString* error)
{
    // A path of "out/demo.prj" gives the absolute path of "out/zm_demo_picture.png".
    const QString picture = QFileInfo(path).absoluteDir().absoluteFilePath(kPictureFile);
    if (!WriteDemoPicture(picture, error))
        return false;
    ChildElements_sp_t top = BuildDemoProject(picture);
    // The result is held, not returned at once, so a failed export still reaches the releases
    // below.
    const bool written = ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, error);
    // The elements go before the id containers they were built with.
    top.clear();
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCoreArmSettingsContainer::releaseInstance();
    // The demo that scripts/run starts is the program's own file, run by every user.
    return written && LetEveryUserRead(path, error);
}

} // namespace zm_demo
