// A fire-alarm library element in the runtime: nothing is configured there, so the element is
// returned as made, whatever the caller asks.

#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"

ZMScreenBaseGraphicsItemElement*
ZMTreeNodeGraphicsElementFactory::configured(ZMScreenBaseGraphicsItemElement* element,
                                             const Registration&, int, QWidget*)
{
    return element;
}
