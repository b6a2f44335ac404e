/*
 * Emits the code of the settings element template for the eight resource kinds and registers each
 * kind with the element factory. The header declares the same eight instantiations extern, so
 * other sources that include it rely on the code produced here. The registrations are
 * namespace-scope objects whose constructors run during static initialisation, with no explicit
 * call.
 */
#include "core/elements/zm_core_resources_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_settings_element_p.h"

// Keep this list in step with the header's extern declarations: an extern declaration without its
// line here leaves unresolved symbols when linking.
template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                                     ZMResourcesTextsLibrarySettings>;
template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                                     ZMResourcesImagesLibrarySettings>;
template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                                     ZMResourcesSVGsLibrarySettings>;
template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                                     ZMResourcesVideosLibrarySettings>;
template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;

namespace {

using Z = ZMElementType;
// The enumerator names are easy to swap: Library_Resources_... names a library,
// Resources_Library_... an item inside one. The video library's enumerator is singular, unlike its
// class.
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
