/*
 * Picks the picture for a project element and hands it out as a cached pixmap. ResourcePath()
 * tries the folder kinds, then the data-source family rows, then a switch over other kinds that
 * ends in a general picture. GetProjectTreeModelPixmap() loads the chosen path on first use and
 * keeps it for later calls. The cache is keyed by the path's address, so a path must stay at one
 * address for good. InitProjectTreeResources() has to run first, because a failed load is cached
 * like a good one.
 */
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_driver_family.h"
#include "zm_common/process/zm_assert.h"

#include <QByteArray>
#include <QHash>
#include <QIcon>

#include <map>

namespace RESOURCE {
// The header's extern declarations give these constants external linkage; a namespace-scope const
// without one would be private to this file.
const char* const SYSTEM_ICON = ":/Tree/system.png";
const char* const ARM_ICON = ":/Tree/arm.png";
const char* const FOLDER = ":/Tree/folder.png";
const char* const SCREEN_ICON = ":/Tree/screen.png";
const char* const LAYER = ":/Tree/st_input_output.png";
const char* const PROGRAM_ST_ICON = ":/Tree/program.png";
const char* const PROGRAM_FBD_ICON = ":/Tree/program_fbd.png";
const char* const VARIABLE_ICON = ":/Tree/st_input_output.png";
const char* const INPUT_OUTPUT_ICON = ":/Tree/st_input_output.png";
const char* const MESSAGE_SYSTEM_DICTIONARY_ICON = ":/Tree/message_dictionary.png";
const char* const MESSAGE_DICTIONARY_ICON = ":/Tree/message_dictionary.png";
const char* const LIBRARY1_ICON = ":/Tree/Library.svg";
const char* const SOURCES_DESTINATIONS_ICON = ":/Tree/sources_destinations.png";
const char* const USER_ICON = ":/Tree/user.png";
const char* const FILTER = ":/Tree/filter.png";
const char* const VALUE_IN = ":/Tree/st_input.png";
const char* const VALUE_OUT = ":/Tree/st_output.png";
const char* const VALUE_INOUT = ":/Tree/st_input_output.png";
} // namespace RESOURCE

namespace {

using T = ZMElementType;

// Needs an element, since the picture depends on its direction: 0 gives the input picture, 1 the
// output one and any other value the input-output one.
const char* byDirection(ZMCoreBaseElement* element)
{
    ZM_ASSERT(element && "zm_ide/widgets/zm_projects_tree_model_pixmap_factory: element expected");
    switch (static_cast<int>(element->GetDirection())) {
    case 0:
        return RESOURCE::VALUE_IN;
    case 1:
        return RESOURCE::VALUE_OUT;
    default:
        return RESOURCE::VALUE_INOUT;
    }
}

// Works on the enumeration's numeric values, so renumbering ZMElementType changes which kinds get
// a folder. Kind 43 matches no case but lies within 39 to 47 and is a folder; 48 is not.
bool isFolder(int type)
{
    switch (type) {
    case 3:
    case 8:
    case 20:
    case 22:
    case 29:
    case 67:
    case 69:
    case 70:
    case 72:
    case 74:
    case 76:
    case 77:
        return true;
    default:
        return type >= 39 && type <= 47;
    }
}

bool isDriverCategory(ZMElementType type)
{
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        if (family.category == type)
            return true;
    }
    return false;
}

// A data-source family's picture, from its row: its own, a folder for its groups and categories,
// the value's direction for the rest; null outside the families.
const char* driverFamilyPicture(ZMCoreBaseElement* element, ZMElementType type)
{
    if (isDriverCategory(type))
        return RESOURCE::FOLDER;
    const ZMDriverFamilyKind* kind = FindDriverFamilyKind(type);
    if (!kind)
        return nullptr;
    if (kind->picture) {
        // The row names the picture below the resource root; one text per kind, kept for good.
        static const std::map<ZMElementType, QByteArray> paths = [] {
            std::map<ZMElementType, QByteArray> built;
            for (const ZMDriverFamilyKind* k : GetDriverFamilyKinds()) {
                if (k->picture)
                    built.emplace(k->type, QByteArray(":/") + k->picture);
            }
            return built;
        }();
        // The map is never changed after it is built, so the returned pointer stays valid and is
        // the same on every call, as the pixmap cache needs.
        return paths.at(type).constData();
    }
    const ZMDriverFamily* family = FindDriverFamily(type);
    // Reached only for kinds without a picture of their own, so a group whose row names one shows
    // that instead of the folder.
    if (family->group && family->group->type == type)
        return RESOURCE::FOLDER;
    return byDirection(element);
}

} // namespace

const char* ZMProjectTreeModelPixmapFactory::ResourcePath(ZMCoreBaseElement* element,
                                                          ZMElementType type)
{
    const int number = static_cast<int>(type);
    if (isFolder(number))
        return RESOURCE::FOLDER;
    if (const char* picture = driverFamilyPicture(element, type))
        return picture;
    switch (type) {
    case T::ARM:
        return RESOURCE::ARM_ICON;
    case T::Screen:
        return RESOURCE::SCREEN_ICON;
    case T::Screen_Layer:
        return RESOURCE::LAYER;
    case T::Program_ST:
        return RESOURCE::PROGRAM_ST_ICON;
    case T::Program_FBD:
        return RESOURCE::PROGRAM_FBD_ICON;
    case T::Screen_Variable:
    case T::Program_ST_Variable:
    case T::Program_FBD_Variable:
        return byDirection(element);
    case T::Channel:
        return RESOURCE::VARIABLE_ICON;
    case T::Message_System_Dictionary:
        return RESOURCE::MESSAGE_SYSTEM_DICTIONARY_ICON;
    case T::Message_Dictionary:
    case T::Message_Dictionary_Bit8:
    case T::Message_Dictionary_Bit16:
    case T::Message_Dictionary_Bit32:
    case T::Message_Dictionary_Border_Crossings:
        return RESOURCE::MESSAGE_DICTIONARY_ICON;
    case T::Library_Resources_Texts:
    case T::Library_Resources_Images:
    case T::Library_Resources_SVGs:
    case T::Library_Resources_Video:
        return RESOURCE::LIBRARY1_ICON;
    case T::Sources_Destinations:
        return RESOURCE::SOURCES_DESTINATIONS_ICON;
    case T::Standard_User:
    case T::Default_User:
        return RESOURCE::USER_ICON;
    case T::Filter:
        return RESOURCE::FILTER;
    case T::Sys_Var_System:
    case T::Sys_Var_DateTime:
    case T::Sys_Var_Message:
        return RESOURCE::INPUT_OUTPUT_ICON;
    default:
        return RESOURCE::SYSTEM_ICON;
    }
}

QPixmap ZMProjectTreeModelPixmapFactory::GetProjectTreeModelPixmap(ZMCoreBaseElement* element,
                                                                   const ZMElementType& type)
{
    // Hashing goes by pointer, not by text: two constants with the same path at different
    // addresses each get an entry, which costs a second load but gives the same picture.
    static QHash<const char*, QPixmap> cache;
    const char* path = ResourcePath(element, type);
    auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return *found;
    const QString name = QString::fromLatin1(path);
    // An SVG is rendered at 28 by 28 through QIcon; other pictures keep the size stored in their
    // file.
    QPixmap pixmap = name.endsWith(QLatin1String(".svg"))
                         ? QIcon(name).pixmap(28, 28, QIcon::Normal, QIcon::Off)
                         : QPixmap(name);
    cache.insert(path, pixmap);
    return pixmap;
}

void InitProjectTreeResources()
{
    // The macro declares a function and must be used outside any namespace, hence this free
    // function at file scope.
    Q_INIT_RESOURCE(zm_projects_tree);
}
