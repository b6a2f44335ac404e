/*
 * Generates the bodies of four settings classes from one macro, each operation handing its object
 * to a table that holds the single field "last_filename". The table knows the stored key and the
 * member behind it, so defaults, loading, saving and the property sheet all work from the same
 * row. The header's constructors call ToDefault, so making the first object of a class also builds
 * that class's table.
 */
#include "core/settings/zm_resources_library_settings.h"

#include "core/settings/zm_settings_field_table.h"

using boost::property_tree::ptree;

namespace {

// The one table shape of the four libraries.
template <class Library>
const ZMSettingsFieldTable<Library>& libraryFields(QString Library::*lastFileName)
{
    using Field = ZMSettingsField<Library>;
    // Built on the first call and once for each Library type, so an object constructed during
    // static initialisation still finds its table ready. The argument counts only on that first
    // call; later calls return the table already built.
    static const ZMSettingsFieldTable<Library> table{
        Field::Text("last_filename", lastFileName),
    };
    return table;
}

} // namespace

// The member pointer is taken inside Class::Fields because m_sLastFileName is private and the free
// template could not name it.
#define ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS(Class)                                           \
    const ZMSettingsFieldTable<Class>& Class::Fields()                                             \
    {                                                                                              \
        return libraryFields<Class>(&Class::m_sLastFileName);                                      \
    }                                                                                              \
    void Class::ToDefault()                                                                        \
    {                                                                                              \
        Fields().SetDefaults(*this);                                                               \
    }                                                                                              \
    bool Class::Load(const ptree& node)                                                            \
    {                                                                                              \
        return Fields().Load(*this, node);                                                         \
    }                                                                                              \
    void Class::Save(ptree& node) const                                                            \
    {                                                                                              \
        Fields().Save(*this, node);                                                                \
    }                                                                                              \
    ptree& Class::GetProperties(ptree& tree) const                                                 \
    {                                                                                              \
        return Fields().GetProperties(*this, tree);                                                \
    }                                                                                              \
    void Class::UpdateProperties(ptree& tree, QVariant)                                            \
    {                                                                                              \
        Fields().UpdateProperties(*this, tree);                                                    \
    }

// The expansions need no semicolon, since the macro ends with a function body. A class declared in
// the header needs its line here too, or its first use fails at link time.
ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS(ZMResourcesTextsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS(ZMResourcesImagesLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS(ZMResourcesSVGsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS(ZMResourcesVideosLibrarySettings)

#undef ZM_RESOURCES_LIBRARY_SETTINGS_DEFINITIONS
