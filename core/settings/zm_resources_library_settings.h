#pragma once

// What the four resource libraries (texts, images, SVG pictures, videos) remember of their own:
// the folder from which files were last added, where the library's editor page opens its file
// dialog. The four classes behave alike and differ only in their names; each is stored as one
// "property" child "last_filename" of the library element's node.
//
// Ownership: plain values held by their library elements; the tree arguments belong to the caller.
// Thread: the owner's thread (GUI thread in the development environment).
// Errors: none; Load always returns true and keeps the present value for what is missing.

#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

// Declares one library's class; its operations are defined in the .cpp, from one field table.
#define ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(Class)                                                 \
    class Class                                                                                    \
    {                                                                                              \
    public:                                                                                        \
        Class() { ToDefault(); }                                                                   \
        void ToDefault();                                                                          \
        QString GetLastFileName() const { return m_sLastFileName; }                                \
        void SetLastFileName(const QString& name) { m_sLastFileName = name; }                      \
        bool Load(const boost::property_tree::ptree& node);                                        \
        void Save(boost::property_tree::ptree& node) const;                                        \
        /* No rows in the property sheet: tree is returned unchanged. */                           \
        boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;       \
        void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);                  \
        /* The stored field and its default. */                                                    \
        static const ZMSettingsFieldTable<Class>& Fields();                                        \
                                                                                                   \
    private:                                                                                       \
        QString m_sLastFileName;                                                                   \
    };

ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesTextsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesImagesLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesSVGsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesVideosLibrarySettings)

#undef ZM_RESOURCES_LIBRARY_SETTINGS_CLASS
