#pragma once

#include <QString>
#include <Qt>

// What a key press asks of the editor control.
enum class ZMST_KeyCommand
{
    None,
    // Ctrl+, and Ctrl+.: the caret back to where it was before a jump, and forward again.
    CaretBack,
    CaretForward,
    Escape,
    Tab,
    Backspace,
    Return,
    ToggleOverwrite,
    Delete,
    // The caret moves; Ctrl and Shift held with the key tell how.
    Home,
    End,
    Left,
    Up,
    Right,
    Down,
    PageUp,
    PageDown,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    CodeTemplates,
    // The second keys of the Ctrl+B chord.
    DeleteAllBookmarks,
    NextBookmark,
    PrevBookmark,
    ToggleBookmark,
    // A Ctrl key with no meaning here: the control tells its owner that it was pressed.
    ForeignCtrlKey,
};

// The keys of the editor control and what each asks, with the state of the Ctrl+B chord: Ctrl+B
// opens it and the next key (B, N, P or T, with or without Ctrl) is its second key. Owned by the
// control; GUI thread.
class ZMST_KeyMap
{
public:
    // The keys the control takes before the shortcuts of the window around it: typed text, the
    // editing and navigation keys, its own Ctrl commands and, while a chord is open, any key.
    bool Claims(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;
    // What a key that is no command types: its text less the control characters.
    static QString TypedText(const QString& text);
    // A key press begins: a chord finished by the press before is over.
    void BeginPress();
    // Whether a pressed key is a command (else typed text, or no key of the control's).
    bool IsCommand(int key, Qt::KeyboardModifiers modifiers) const;
    // The command of a pressed command key; it opens and closes the chord.
    ZMST_KeyCommand Resolve(int key, Qt::KeyboardModifiers modifiers);
    bool IsChordOpen() const { return m_Chord == Chord::Open; }

private:
    enum class Chord
    {
        None,
        Open,
        Finished,
    };

    ZMST_KeyCommand ResolveCtrl(int key, bool ctrl, bool shift, bool alt);

    Chord m_Chord = Chord::None;
};
