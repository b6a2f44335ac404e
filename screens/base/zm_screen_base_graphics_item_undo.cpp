#include "screens/base/zm_screen_base_graphics_item_undo.h"

#include "core/elements/zm_screen_base_graphics_item_element.h"

QList<ZMUndoPositionSettings> g_OldUndoSettingsList;
QList<ZMUndoPositionSettings> g_NewUndoSettingsList;

ZMUndoPositionSettings ZMUndoPositionOf(ZMScreenBaseGraphicsItemElement* holder)
{
    return {holder,
            holder->GetLeft(),
            holder->GetTop(),
            holder->GetWidth(),
            holder->GetHeight(),
            holder->GetAngle(),
            holder->GetFlipHorizontally(),
            holder->GetFlipVertically()};
}

bool ZMUndoPositionDiffers(const ZMUndoPositionSettings& a, const ZMUndoPositionSettings& b)
{
    return a.left != b.left || a.top != b.top || a.width != b.width || a.height != b.height ||
           a.angle != b.angle || a.flipHorizontally != b.flipHorizontally ||
           a.flipVertically != b.flipVertically;
}
