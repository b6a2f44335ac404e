#pragma once

// The resource libraries of texts, images, SVG pictures and videos, and their items. A library
// is added below its group folder and holds its items as children; it is edited in its editor
// page, which creates, fills and removes the items through their settings. An item keeps its
// whole content in its settings and has no editor page of its own. Libraries and items show only
// the base element's rows in the property sheet; they are no link ends.
//
// The eight kinds differ only in their settings and in whether they have an editor page, so one
// settings element template serves them all; the element factory makes all eight (registered in the
// .cpp).
//
// Ownership: elements are owned by their parents (shared pointers); GetSettings points into the
// element and is valid while the element lives. Editor pages belong to the main tab view.
// Thread: GUI thread.
// Errors: none; Load always returns true. Damaged texts leave empty settings; a stored picture or
// video frame that does not decode is kept as it came, saved back unchanged and logged as a
// warning naming the item.

#include "core/base/zm_core_editable_element.h"
#include "core/elements/zm_core_settings_element.h"
#include "core/settings/zm_resources_item_settings.h"
#include "core/settings/zm_resources_library_settings.h"

inline constexpr char kResourcesTextsLibraryEditor[] = "ZMResourcesTextsLibraryEditorWidget";
inline constexpr char kResourcesImagesLibraryEditor[] = "ZMResourcesImagesLibraryEditorWidget";
inline constexpr char kResourcesSVGsLibraryEditor[] = "ZMResourcesSVGsLibraryEditorWidget";
inline constexpr char kResourcesVideosLibraryEditor[] = "ZMResourcesVideosLibraryEditorWidget";

using ZMCoreResourcesTextsLibraryElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                          ZMResourcesTextsLibrarySettings>;
using ZMCoreResourcesTextElement =
    ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
using ZMCoreResourcesImagesLibraryElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                          ZMResourcesImagesLibrarySettings>;
using ZMCoreResourcesImageElement =
    ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
using ZMCoreResourcesSVGsLibraryElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                          ZMResourcesSVGsLibrarySettings>;
using ZMCoreResourcesSVGElement =
    ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
using ZMCoreResourcesVideosLibraryElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                          ZMResourcesVideosLibrarySettings>;
using ZMCoreResourcesVideoElement =
    ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;

extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesTextsLibraryEditor>,
                                            ZMResourcesTextsLibrarySettings>;
extern template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryTextSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesImagesLibraryEditor>,
                                            ZMResourcesImagesLibrarySettings>;
extern template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryImageSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesSVGsLibraryEditor>,
                                            ZMResourcesSVGsLibrarySettings>;
extern template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibrarySVGSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kResourcesVideosLibraryEditor>,
                                            ZMResourcesVideosLibrarySettings>;
extern template class ZMCoreSettingsElement<ZMCoreBaseElement, ZMResourcesLibraryVideoSettings>;
