#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_keymap.h"

namespace {

bool IsDispatchedKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Ctrl keys with a command of the control's own (the clipboard, undo, select all, templates);
// every other Ctrl key is left to the shortcuts of the window the control sits in.
bool IsOwnCtrlCommand(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (held != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_J:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

} // namespace

// A shortcut that took one of the control's keys (a tool bar's Ctrl+C or Delete) would act on
// the tool bar's last enabled state instead of the text as it is now.
bool ZMST_KeyMap::Claims(int key, Qt::KeyboardModifiers modifiers, const QString& text) const
{
    if (m_Chord == Chord::Open)
        return true;
    if (IsDispatchedKey(key))
        return true;
    if (modifiers & Qt::ControlModifier)
        return IsOwnCtrlCommand(key, modifiers);
    return !text.isEmpty() && !(modifiers & Qt::AltModifier);
}

// A key's control characters (Shift+Tab's tab, say) have no glyph in the editor's font and
// would break the painting of their line: only what can be seen is typed.
QString ZMST_KeyMap::TypedText(const QString& text)
{
    QString typed;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            typed += c;
    return typed;
}

void ZMST_KeyMap::BeginPress()
{
    if (m_Chord == Chord::Finished)
        m_Chord = Chord::None;
}

bool ZMST_KeyMap::IsCommand(int key, Qt::KeyboardModifiers modifiers) const
{
    return (modifiers & Qt::ControlModifier) || IsDispatchedKey(key) || m_Chord == Chord::Open;
}

ZMST_KeyCommand ZMST_KeyMap::Resolve(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Comma:
        return ctrl && !shift ? ZMST_KeyCommand::CaretBack : ZMST_KeyCommand::None;
    case Qt::Key_Period:
        return ctrl && !shift ? ZMST_KeyCommand::CaretForward : ZMST_KeyCommand::None;
    case Qt::Key_Escape:
        return ZMST_KeyCommand::Escape;
    case Qt::Key_Tab:
        return ZMST_KeyCommand::Tab;
    case Qt::Key_Backspace:
        return ZMST_KeyCommand::Backspace;
    // The keypad's Enter breaks the line as Return does: its text, a carriage return, would
    // stand invisible in the line and cut off the rest of it on screen.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ZMST_KeyCommand::Return;
    case Qt::Key_Insert:
        return ctrl || shift || alt ? ResolveCtrl(key, ctrl, shift, alt)
                                    : ZMST_KeyCommand::ToggleOverwrite;
    case Qt::Key_Delete:
        return ctrl || shift || alt ? ResolveCtrl(key, ctrl, shift, alt) : ZMST_KeyCommand::Delete;
    case Qt::Key_Home:
        return ZMST_KeyCommand::Home;
    case Qt::Key_End:
        return ZMST_KeyCommand::End;
    case Qt::Key_Left:
        return ZMST_KeyCommand::Left;
    case Qt::Key_Up:
        return ZMST_KeyCommand::Up;
    case Qt::Key_Right:
        return ZMST_KeyCommand::Right;
    case Qt::Key_Down:
        return ZMST_KeyCommand::Down;
    case Qt::Key_PageUp:
        return ZMST_KeyCommand::PageUp;
    case Qt::Key_PageDown:
        return ZMST_KeyCommand::PageDown;
    default:
        return ResolveCtrl(key, ctrl, shift, alt);
    }
}

ZMST_KeyCommand ZMST_KeyMap::ResolveCtrl(int key, bool ctrl, bool shift, bool alt)
{
    if (m_Chord == Chord::Open) {
        m_Chord = Chord::Finished;
        switch (key) {
        case Qt::Key_B:
            return ZMST_KeyCommand::DeleteAllBookmarks;
        case Qt::Key_N:
            return ZMST_KeyCommand::NextBookmark;
        case Qt::Key_P:
            return ZMST_KeyCommand::PrevBookmark;
        case Qt::Key_T:
            return ZMST_KeyCommand::ToggleBookmark;
        default:
            return ZMST_KeyCommand::ForeignCtrlKey;
        }
    }
    if (m_Chord == Chord::Finished) {
        m_Chord = Chord::None;
        return ZMST_KeyCommand::None;
    }
    const bool ctrlOnly = ctrl && !shift && !alt;
    const bool shiftOnly = shift && !ctrl && !alt;
    const auto own = [ctrlOnly](ZMST_KeyCommand command) {
        return ctrlOnly ? command : ZMST_KeyCommand::None;
    };
    switch (key) {
    case Qt::Key_A:
        return own(ZMST_KeyCommand::SelectAll);
    case Qt::Key_C:
        return own(ZMST_KeyCommand::Copy);
    case Qt::Key_J:
        return own(ZMST_KeyCommand::CodeTemplates);
    case Qt::Key_V:
        return own(ZMST_KeyCommand::Paste);
    case Qt::Key_X:
        return own(ZMST_KeyCommand::Cut);
    case Qt::Key_Y:
        return own(ZMST_KeyCommand::Redo);
    case Qt::Key_Z:
        return own(ZMST_KeyCommand::Undo);
    case Qt::Key_B:
        m_Chord = Chord::Open;
        return ZMST_KeyCommand::None;
    case Qt::Key_Insert:
        return ctrlOnly ? ZMST_KeyCommand::Copy
                        : (shiftOnly ? ZMST_KeyCommand::Paste : ZMST_KeyCommand::None);
    case Qt::Key_Delete:
        return shiftOnly ? ZMST_KeyCommand::Cut : ZMST_KeyCommand::None;
    default:
        return ZMST_KeyCommand::ForeignCtrlKey;
    }
}
