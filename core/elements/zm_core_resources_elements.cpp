#include "core/elements/zm_core_resources_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

#include <type_traits>
#include <utility>

using boost::property_tree::ptree;

template <class Base, class Settings>
ZMCoreResourcesElement<Base, Settings>::ZMCoreResourcesElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : Base(parent, type, id, std::move(name), subtype, position)
{
}

template <class Base, class Settings>
ZMCoreResourcesElement<Base, Settings>::~ZMCoreResourcesElement() = default;

template <class Base, class Settings>
void ZMCoreResourcesElement<Base, Settings>::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    settings.UpdateProperties(tree, value);
    // An open editor page of a library shows the new name or comment; items have no page.
    if constexpr (!std::is_same_v<Base, ZMCoreBaseElement>)
        this->UpdateFormProperties(false);
}

template <class Base, class Settings>
bool ZMCoreResourcesElement<Base, Settings>::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    settings.Load(node);
    return true;
}

template <class Base, class Settings>
void ZMCoreResourcesElement<Base, Settings>::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    settings.Save(node);
}

template <class Base, class Settings>
ptree ZMCoreResourcesElement<Base, Settings>::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    return settings.GetProperties(tree);
}

template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                                      ZMResourcesTextsLibrarySettings>;
template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                                      ZMResourcesImagesLibrarySettings>;
template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                                      ZMResourcesSVGsLibrarySettings>;
template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
template class ZMCoreResourcesElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                                      ZMResourcesVideosLibrarySettings>;
template class ZMCoreResourcesElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;

namespace {

using Z = ZMElementType;
const ZMTreeNodeElementRegistration<ZMCoreResourcesTextsLibraryElement> textsLibrary{
    Z::Library_Resources_Texts};
const ZMTreeNodeElementRegistration<ZMCoreResourcesTextElement> text{Z::Resources_Library_Text};
const ZMTreeNodeElementRegistration<ZMCoreResourcesImagesLibraryElement> imagesLibrary{
    Z::Library_Resources_Images};
const ZMTreeNodeElementRegistration<ZMCoreResourcesImageElement> image{Z::Resources_Library_Image};
const ZMTreeNodeElementRegistration<ZMCoreResourcesSVGsLibraryElement> svgsLibrary{
    Z::Library_Resources_SVGs};
const ZMTreeNodeElementRegistration<ZMCoreResourcesSVGElement> svg{Z::Resources_Library_SVG};
const ZMTreeNodeElementRegistration<ZMCoreResourcesVideosLibraryElement> videosLibrary{
    Z::Library_Resources_Video};
const ZMTreeNodeElementRegistration<ZMCoreResourcesVideoElement> video{Z::Resources_Library_Video};

} // namespace
