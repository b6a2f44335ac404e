#pragma once

// What the four resource libraries (texts, images, SVG pictures, videos) remember of their own:
// the folder from which files were last added, where the library's editor page opens its file
// dialog. The four classes behave alike and differ only in their names; each is stored as one
// "property" child "last_filename" of the library element's node.
//
// Ownership: plain values held by their library elements; the tree arguments belong to the caller.
// Thread: the owner's thread (GUI thread in the development environment).
// Errors: none; Load always returns true and keeps the present value for what is missing.

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

namespace zm_resources_detail {
bool LoadLastFileName(const boost::property_tree::ptree& node, QString& lastFileName);
void SaveLastFileName(boost::property_tree::ptree& node, const QString& lastFileName);
} // namespace zm_resources_detail

#define ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(Class)                                                 \
    class Class                                                                                    \
    {                                                                                              \
    public:                                                                                        \
        Class() { ToDefault(); }                                                                   \
        void ToDefault() { m_sLastFileName.clear(); }                                              \
        QString GetLastFileName() const { return m_sLastFileName; }                                \
        void SetLastFileName(const QString& name) { m_sLastFileName = name; }                      \
        bool Load(const boost::property_tree::ptree& node)                                         \
        {                                                                                          \
            return zm_resources_detail::LoadLastFileName(node, m_sLastFileName);                   \
        }                                                                                          \
        void Save(boost::property_tree::ptree& node) const                                         \
        {                                                                                          \
            zm_resources_detail::SaveLastFileName(node, m_sLastFileName);                          \
        }                                                                                          \
        boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree)              \
        {                                                                                          \
            return tree;                                                                           \
        }                                                                                          \
        void UpdateProperties(boost::property_tree::ptree&, QVariant) {}                           \
                                                                                                   \
    private:                                                                                       \
        QString m_sLastFileName;                                                                   \
    };

ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesTextsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesImagesLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesSVGsLibrarySettings)
ZM_RESOURCES_LIBRARY_SETTINGS_CLASS(ZMResourcesVideosLibrarySettings)

#undef ZM_RESOURCES_LIBRARY_SETTINGS_CLASS
