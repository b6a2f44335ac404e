/*
 * Turns a caret key into calls on the selection, which holds the caret. Shift extends the
 * selection, while a key without it collapses the selection first and then moves the caret. The
 * layout supplies line counts, line lengths and the next visible line, and the caller's jump finds
 * the place for a move by word.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_navigation.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

namespace ZMST_Navigation {

void Move(ZMST_KeyCommand key, bool ctrl, bool shift, int page, ZMST_Selection& selection,
          const ZMST_LineLayout& layout, const WordJump& jump)
{
    using K = ZMST_KeyCommand;
    // Ctrl and Shift together do nothing for any key, so the cases below see at most one of them.
    if (ctrl && shift)
        return;
    // A copy, so the moves below count from where the caret stood before Collapse ran.
    const QPoint caret = selection.caret;
    switch (key) {
    case K::Up:
    case K::Down: {
        const int step = key == K::Up ? -1 : +1;
        if (shift) {
            selection.Enlarge(step, true, true, layout);
        } else if (!ctrl) {
            // Ctrl+Up and Ctrl+Down skip this and leave even the selection as it was.
            selection.Collapse();
            selection.MoveCaretToLine(layout.VisibleLineFrom(caret.y(), step, false), layout);
        }
        return;
    }
    case K::Left:
    case K::Right: {
        const int step = key == K::Left ? -1 : +1;
        if (shift) {
            selection.Enlarge(step, false, false, layout);
            return;
        }
        // From column 0 a plain Left passes on column -1; the column is not bounded here.
        selection.Collapse();
        if (ctrl)
            selection.MoveCaret(jump(caret, step), layout);
        else
            selection.MoveCaretToColumn(caret.x() + step, layout);
        return;
    }
    case K::Home:
        if (shift) {
            selection.SelectToLineStart();
            return;
        }
        selection.Collapse();
        if (ctrl)
            selection.MoveCaretToLine(0, layout);
        else
            selection.MoveCaretHome(layout);
        return;
    case K::End:
        if (shift) {
            selection.SelectToLineEnd(layout);
            return;
        }
        selection.Collapse();
        if (ctrl)
            selection.MoveCaretToLine(layout.LineCount() - 1, layout);
        else
            selection.MoveCaretToColumn(layout.LineLength(caret.y()), layout);
        return;
    case K::PageUp:
    case K::PageDown: {
        const int step = key == K::PageUp ? -1 : +1;
        if (shift) {
            selection.Enlarge(step * page, true, true, layout);
            return;
        }
        selection.Collapse();
        // Ctrl moves one row less than a page: 19 rows for a page of 20, none for a page of 1.
        const int rows = ctrl ? page - 1 : page;
        selection.MoveCaretToLine(layout.VisibleLineFrom(caret.y(), step * rows, true), layout);
        return;
    }
    default:
        return;
    }
}

} // namespace ZMST_Navigation
