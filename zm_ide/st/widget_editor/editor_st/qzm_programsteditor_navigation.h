#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_keymap.h"

#include <QPoint>

#include <functional>

class ZMST_LineLayout;
class ZMST_Selection;

// The caret moves of the navigation keys over the lines folding leaves on screen. Used by the
// editor control on its caret and selection, under its lock.
namespace ZMST_Navigation {

// The place a word jump goes to from a place: forward (+1) or back (-1).
using WordJump = std::function<QPoint(QPoint from, int direction)>;

// Home, End, Left, Right, Up, Down, Page Up and Page Down (page: the rows a page shows): the caret
// moves and the selection collapses, or with Shift the selection follows the caret from its
// anchor. Ctrl makes Left and Right jump words, Home and End go to the text's first and last
// lines, Page Up and Page Down stop a line short. Ctrl+Up and Ctrl+Down scroll the view instead
// and are not moves; neither is any key with both Ctrl and Shift.
void Move(ZMST_KeyCommand key, bool ctrl, bool shift, int page, ZMST_Selection& selection,
          const ZMST_LineLayout& layout, const WordJump& jump);

} // namespace ZMST_Navigation
