#pragma once

// The resource libraries of texts, images, SVG pictures and videos, and their items. A library
// is added below its group folder and holds its items as children; it is edited in its editor
// page, which creates, fills and removes the items through their settings. An item keeps its
// whole content in its settings and has no editor page of its own. Libraries and items show only
// the base element's rows in the property sheet; they are no link ends.
//
// The eight kinds differ only in their settings and in whether they have an editor page, so one
// template serves them all; the element factory makes all eight (registered in the .cpp).
//
// Ownership: elements are owned by their parents (shared pointers); GetSettings points into the
// element and is valid while the element lives. Editor pages belong to the main tab view.
// Thread: GUI thread.
// Errors: none; Load always returns true, damaged content leaves empty settings.

#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_resources_library_settings.h"

inline constexpr char kResourcesTextsLibraryEditor[] = "ZMResourcesTextsLibraryEditorWidget";
inline constexpr char kResourcesImagesLibraryEditor[] = "ZMResourcesImagesLibraryEditorWidget";
inline constexpr char kResourcesSVGsLibraryEditor[] = "ZMResourcesSVGsLibraryEditorWidget";
inline constexpr char kResourcesVideosLibraryEditor[] = "ZMResourcesVideosLibraryEditorWidget";

// Base is ZMCoreEditableElement<key> for a library (it has an editor page) and ZMCoreBaseElement
// for an item. The members are defined in the .cpp and instantiated there for the eight kinds, so
// that this header stays free of Boost.
template <class Base, class Settings> class ZMCoreResourcesElement : public Base
{
public:
    ZMCoreResourcesElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                           int subtype, const QString& position);
    ~ZMCoreResourcesElement() override;

    Settings* GetSettings() { return &settings; }

    // The base element's edit, then the settings'; a library then refreshes its open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's properties, then the settings, in the same node.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    Settings settings;
};

using ZMCoreResourcesTextsLibraryElement =
    ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                           ZMResourcesTextsLibrarySettings>;
using ZMCoreResourcesTextElement =
    ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
using ZMCoreResourcesImagesLibraryElement =
    ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                           ZMResourcesImagesLibrarySettings>;
using ZMCoreResourcesImageElement =
    ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
using ZMCoreResourcesSVGsLibraryElement =
    ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                           ZMResourcesSVGsLibrarySettings>;
using ZMCoreResourcesSVGElement =
    ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
using ZMCoreResourcesVideosLibraryElement =
    ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                           ZMResourcesVideosLibrarySettings>;
using ZMCoreResourcesVideoElement =
    ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;

extern template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                                             ZMResourcesTextsLibrarySettings>;
extern template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
extern template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                                             ZMResourcesImagesLibrarySettings>;
extern template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
extern template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                                             ZMResourcesSVGsLibrarySettings>;
extern template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
extern template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                                             ZMResourcesVideosLibrarySettings>;
extern template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;
