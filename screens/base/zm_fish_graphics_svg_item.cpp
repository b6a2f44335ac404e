/*
 * Draws one built-in picture at the item's default size, truncated to whole numbers, whatever type
 * id it carries.
 */
#include "screens/base/zm_fish_graphics_svg_item.h"

const char ZMFishGraphicsSVGItem::kPicture[] = ":/Items/fish.svg";

ZMFishGraphicsSVGItem::ZMFishGraphicsSVGItem(int typeId, QGraphicsItem* parentItem)
    : ZMScreenBaseGraphicsSvgItem(nullptr, typeId, parentItem)
{
    const QSizeF size = getDefaultSize();
    LoadSVG(QString::fromLatin1(kPicture), int(size.width()), int(size.height()));
}
