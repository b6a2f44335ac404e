// Opens projects with the development environment's project core and prints, for every
// image-from-file element, the picture it names and whether the element finds it, as the element
// reads it when it paints (a relative path from the program folder of this program):
//   zm_example_pictures_helper PROJECT...
// prints "picture PROJECT: PATH found" or "... missing", or "open PROJECT: ERROR". The test of
// the installed examples copies it into a program folder of its own, so that the program folder
// is that copy. Exit 0 when every project opened.

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_settings_item_element.h"
#include "screens/graphics_items/zm_resources_from_file_image.h"
#include "screens/graphics_items_settings/zm_resources_from_file_settings.h"

#include <QGuiApplication>
#include <QTextStream>

#include <functional>

namespace {

using PictureElement = ZMScreenSettingsGraphicsItemElement<ZMResourcesFromFile_Image>;

void walk(const ChildElements_sp_t& list, const std::function<void(ZMCoreBaseElement*)>& visit)
{
    for (const auto& element : list) {
        visit(element.data());
        walk(element->GetChildren(), visit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    ZMCoreProgramFiles::SetTemplatesDirPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/Templates"));
    int status = 0;
    for (const QString& project : application.arguments().mid(1)) {
        // Each project in a model of its own, the registries let go after it as another
        // process would start.
        const auto release = [] {
            ZMCoreIDContainer::releaseInstance();
            ZMIDCountContainer::releaseInstance();
        };
        ZMCore core;
        if (!core.ZMOpen(project, false, nullptr)) {
            out << "open " << project << ": " << core.GetLastSError() << '\n';
            status = 1;
            release();
            continue;
        }
        walk(core.GetCoreElements(), [&](ZMCoreBaseElement* element) {
            const auto* item = dynamic_cast<PictureElement*>(element);
            if (!item)
                return;
            const QString path = item->GetSettings().GetImageFileName();
            ZMImageFileSource source;
            out << "picture " << project << ": " << path
                << (source.Picture(path).isNull() ? " missing" : " found") << '\n';
        });
        core.ZMClose();
        release();
    }
    return status;
}
