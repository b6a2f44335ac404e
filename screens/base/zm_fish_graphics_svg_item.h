#pragma once

// The placeholder screen item: what the screen editor shows for an element whose type id this
// build does not offer (an unlisted id, or a kind whose family is not built in). It keeps the id
// it was made with, so the element is saved back unchanged, and draws a picture of its own.
//
// Ownership: as its SVG base; the caller owns it through its item interface.
// Thread: GUI thread only.
// Errors: none.

#include "screens/base/zm_screen_base_graphics_svg_item.h"

class ZMFishGraphicsSVGItem : public ZMScreenBaseGraphicsSvgItem
{
    Q_OBJECT

public:
    // The picture the placeholder shows, a resource of the screen library.
    static const char kPicture[];

    explicit ZMFishGraphicsSVGItem(int typeId, QGraphicsItem* parentItem = nullptr);
};
