// The operations of both screen element factories for the element library of the fire-alarm
// plug-in (a non-empty library name): library ids 1 to 23. What placing such an element
// configures is each program's own (the _ide and _rtm files).

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_fish_graphics_svg_item.h"
#include "screens/base/zm_screen_element_type_ids.h"

#include <memory>
#include <utility>

IZMScreenBaseGraphicsItemInterface*
ZMScreenGraphicsItemFactory::GetScreenGraphicsLibraryItem(int libraryId, QString libraryName,
                                                          const std::any&, QWidget*)
{
    // Built-in ids are not looked at once the name is set: library 200 is unlisted.
    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(libraryId, true);
    if (!info)
        return new ZMFishGraphicsSVGItem(libraryId);
    return create(
        {libraryId, std::move(libraryName), *info, info->DefaultSize(), std::any(), nullptr});
}

ZMScreenBaseGraphicsItemElement*
ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsLibraryItemHolder(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int libraryId,
    const QString& libraryName, const std::any&, bool configure, QWidget* view)
{
    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(libraryId, true);
    const Registration* registration = info ? find(libraryId, true) : nullptr;
    ZMScreenGraphicsElementArgs args{parent,    type,        id,        std::move(name),
                                     libraryId, libraryName, std::any()};
    ZMScreenBaseGraphicsItemElement* element = registration ? registration->creator(args) : nullptr;
    // An unlisted or unregistered kind loads as a plain element and is never configured.
    if (!element)
        return plainElement(args);
    return configure ? configured(element, *registration, libraryId, view) : element;
}
