#pragma once

// The step both programs' screen canvases take for every element when they build a screen: the
// element's item gets its flips, rectangle and angle from the element, becomes the element's item
// and learns its scene and view; an item on a hidden layer is released again at once, so the
// element keeps none. Scene is either program's own scene class (it has AddItem), View its view.
//
// Thread: GUI thread.
// Errors: none; the caller has given the item its holder and core before.

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"

#include <QGraphicsItem>
#include <QPointF>
#include <QRectF>

namespace zm_screen_items {

// True when the item was placed on the scene (and selected when select is set).
template <class Scene, class View>
bool PlaceElementItem(ZMScreenBaseGraphicsItemElement* element,
                      IZMScreenBaseGraphicsItemInterface* item, Scene* scene, View* view,
                      bool layerVisible, bool select)
{
    const double left = element->GetLeft();
    const double top = element->GetTop();
    item->setFlipHorizontally(element->GetFlipHorizontally());
    item->setFlipVertically(element->GetFlipVertically());
    item->setRect(QRectF(left, top, element->GetWidth(), element->GetHeight()));
    item->setAngle(QPointF(left, top), element->GetAngle());
    element->SetGraphicsElement(item);
    item->setParentScene(scene);
    item->setParentView(view);
    if (!layerVisible) {
        item->ReleaseAll();
        item->Release();
        element->SetGraphicsElement(nullptr);
        return false;
    }
    scene->AddItem(item->GetGraphicsItem());
    if (select)
        item->GetGraphicsItem()->setSelected(true);
    return true;
}

} // namespace zm_screen_items
