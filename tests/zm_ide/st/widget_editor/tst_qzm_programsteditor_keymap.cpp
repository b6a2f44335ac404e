// The ST editor's keys: which it takes before the window's shortcuts, what each asks and the
// Ctrl+B chord; no widget.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_keymap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds key presses to a key map and checks the command it answers with. Two of the tests run
// through one helper that replays a list of presses on a single map, because the Ctrl+B chord is
// state that one press leaves for the next. The last test asks the map's two questions directly:
// whether the control claims a key, and whether the key is a command. Those answers are
// independent of each other, and both change while the chord is open.
const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// One step of a replayed list. The order of the steps matters, since what a key asks can depend on
// the presses before it.
struct Press
{
    int key;
    Qt::KeyboardModifiers modifiers;
    ZMST_KeyCommand command;
};

// Presses the keys in order, each as the control does: a command key is resolved, and what it
// asks must be the expected command.
void ExpectPresses(const char* name, const std::vector<Press>& presses)
{
    SCOPED_TRACE(name);
    // One map serves the whole list and a new one is made for each call, so a chord left open by
    // one case cannot leak into the next.
    ZMST_KeyMap keys;
    int i = 0;
    for (const Press& p : presses) {
        keys.BeginPress();
        // A failed ASSERT returns from this helper only: the remaining presses are skipped, but
        // the caller goes on with its next case.
        ASSERT_TRUE(keys.IsCommand(p.key, p.modifiers)) << "press " << i;
        // Resolve may open or close the chord, so it is called exactly once per press. The
        // commands are compared as ints so that a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(keys.Resolve(p.key, p.modifiers)), static_cast<int>(p.command))
            << "press " << i;
        ++i;
    }
}

} // namespace

TEST(StEditorKeyMap, EachCommandKeyAsksItsCommand)
{
    using C = ZMST_KeyCommand;
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        C command;
    };
    // None here means a key that is a command key but asks for nothing; the helper still requires
    // IsCommand to be true for it. Shift and Ctrl do not show in the movement commands: Shift+Home
    // asks for Home and Ctrl+Page Down for PageDown, so whoever carries them out needs the
    // modifiers separately.
    const Case cases[] = {
        {"Ctrl+, goes back", Qt::Key_Comma, kCtrl, C::CaretBack},
        {"Ctrl+Shift+, is nothing", Qt::Key_Comma, kCtrl | kShift, C::None},
        {"Ctrl+. goes forward", Qt::Key_Period, kCtrl, C::CaretForward},
        {"Escape", Qt::Key_Escape, kNone, C::Escape},
        {"Tab", Qt::Key_Tab, kNone, C::Tab},
        {"Backspace", Qt::Key_Backspace, kNone, C::Backspace},
        {"Return", Qt::Key_Return, kNone, C::Return},
        {"keypad Enter breaks the line too", Qt::Key_Enter, Qt::KeypadModifier, C::Return},
        {"Insert toggles overwrite", Qt::Key_Insert, kNone, C::ToggleOverwrite},
        {"Ctrl+Insert copies", Qt::Key_Insert, kCtrl, C::Copy},
        {"Shift+Insert pastes", Qt::Key_Insert, kShift, C::Paste},
        {"Alt+Insert is nothing", Qt::Key_Insert, kAlt, C::None},
        {"Delete", Qt::Key_Delete, kNone, C::Delete},
        {"Shift+Delete cuts", Qt::Key_Delete, kShift, C::Cut},
        {"Ctrl+Delete is nothing", Qt::Key_Delete, kCtrl, C::None},
        {"Shift+Home selects", Qt::Key_Home, kShift, C::Home},
        {"Ctrl+End", Qt::Key_End, kCtrl, C::End},
        {"Left", Qt::Key_Left, kNone, C::Left},
        {"Up", Qt::Key_Up, kNone, C::Up},
        {"Right", Qt::Key_Right, kNone, C::Right},
        {"Down", Qt::Key_Down, kNone, C::Down},
        {"Page Up", Qt::Key_PageUp, kNone, C::PageUp},
        {"Page Down", Qt::Key_PageDown, kCtrl, C::PageDown},
        {"Ctrl+A", Qt::Key_A, kCtrl, C::SelectAll},
        {"Ctrl+C", Qt::Key_C, kCtrl, C::Copy},
        {"Ctrl+J", Qt::Key_J, kCtrl, C::CodeTemplates},
        {"Ctrl+V", Qt::Key_V, kCtrl, C::Paste},
        {"Ctrl+X", Qt::Key_X, kCtrl, C::Cut},
        {"Ctrl+Y", Qt::Key_Y, kCtrl, C::Redo},
        {"Ctrl+Z", Qt::Key_Z, kCtrl, C::Undo},
        {"Ctrl+Shift+Z is nothing", Qt::Key_Z, kCtrl | kShift, C::None},
        {"Ctrl+Alt+C is nothing", Qt::Key_C, kCtrl | kAlt, C::None},
        {"another Ctrl key is the owner's", Qt::Key_S, kCtrl, C::ForeignCtrlKey},
        {"Ctrl+B opens the chord", Qt::Key_B, kCtrl, C::None},
    };
    // Each case is a list of one press, so it starts with the chord closed. Ctrl+B therefore
    // yields None here just as a key without effect does; only a second press can show that it
    // opened something.
    for (const Case& c : cases)
        ExpectPresses(c.name, {{c.key, c.modifiers, c.command}});
}

TEST(StEditorKeyMap, TheCtrlBChordTakesTheNextKeyWhateverItIs)
{
    using C = ZMST_KeyCommand;
    ExpectPresses("B deletes all bookmarks",
                  {{Qt::Key_B, kCtrl, C::None}, {Qt::Key_B, kCtrl, C::DeleteAllBookmarks}});
    // Ctrl may be held or released for the second key: N and T are pressed without it, B and P
    // with it.
    ExpectPresses("N without Ctrl goes to the next",
                  {{Qt::Key_B, kCtrl, C::None}, {Qt::Key_N, kNone, C::NextBookmark}});
    ExpectPresses("P goes to the previous",
                  {{Qt::Key_B, kCtrl, C::None}, {Qt::Key_P, kCtrl, C::PrevBookmark}});
    ExpectPresses("T toggles",
                  {{Qt::Key_B, kCtrl, C::None}, {Qt::Key_T, kNone, C::ToggleBookmark}});
    // Q uses up the chord although it has no bookmark meaning. The Ctrl+A after it proves that, by
    // selecting all as it does outside a chord.
    ExpectPresses("another key is the owner's and ends the chord",
                  {{Qt::Key_B, kCtrl, C::None},
                   {Qt::Key_Q, kNone, C::ForeignCtrlKey},
                   {Qt::Key_A, kCtrl, C::SelectAll}});
    // Outside the chord the same key copies, so an open chord takes precedence over that meaning.
    ExpectPresses("Ctrl+Insert in the chord is its second key",
                  {{Qt::Key_B, kCtrl, C::None}, {Qt::Key_Insert, kCtrl, C::ForeignCtrlKey}});
    // Keys with a meaning of their own keep it and leave the chord open.
    ExpectPresses("navigation keeps the chord open", {{Qt::Key_B, kCtrl, C::None},
                                                      {Qt::Key_Down, kNone, C::Down},
                                                      {Qt::Key_Comma, kNone, C::None},
                                                      {Qt::Key_T, kNone, C::ToggleBookmark},
                                                      {Qt::Key_T, kCtrl, C::ForeignCtrlKey}});
}

TEST(StEditorKeyMap, TheControlTakesItsKeysBeforeTheWindowShortcuts)
{
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool claimed;
        bool command;
    };
    // The first two cases are claimed without being commands, and Ctrl+S is a command without
    // being claimed. Text alone does not decide a claim: Alt+F and Ctrl+S both carry some and are
    // left to the window.
    const Case cases[] = {
        {"typed text", Qt::Key_A, kNone, "a", true, false},
        {"shifted text", Qt::Key_A, kShift, "A", true, false},
        {"Alt with text", Qt::Key_F, kAlt, "f", false, false},
        {"a function key", Qt::Key_F5, kNone, "", false, false},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", true, true},
        {"Delete", Qt::Key_Delete, kNone, "", true, true},
        {"Ctrl+Left", Qt::Key_Left, kCtrl, "", true, true},
        {"own Ctrl command", Qt::Key_C, kCtrl, "\x03", true, true},
        {"a window's Ctrl key", Qt::Key_S, kCtrl, "\x13", false, true},
        {"Ctrl+Shift+C", Qt::Key_C, kCtrl | kShift, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map per case keeps the chord closed, which the expected values rely on.
        ZMST_KeyMap keys;
        EXPECT_EQ(keys.Claims(c.key, c.modifiers, c.text), c.claimed);
        EXPECT_EQ(keys.IsCommand(c.key, c.modifiers), c.command);
    }
    // While the chord is open every key belongs to the control, until its second key came.
    ZMST_KeyMap keys;
    // The returned command is ignored; the call is made for its side effect of opening the chord.
    keys.Resolve(Qt::Key_B, kCtrl);
    EXPECT_TRUE(keys.IsChordOpen());
    // F5 and a plain N are the probes because neither belongs to the control when the chord is
    // closed, as the checks at the end show.
    EXPECT_TRUE(keys.Claims(Qt::Key_F5, kNone, ""));
    EXPECT_TRUE(keys.IsCommand(Qt::Key_N, kNone));
    keys.Resolve(Qt::Key_N, kNone);
    EXPECT_FALSE(keys.IsChordOpen());
    // Starts the press after the chord's second key, so the two checks below see the map as the
    // next key would find it.
    keys.BeginPress();
    EXPECT_FALSE(keys.Claims(Qt::Key_F5, kNone, ""));
    EXPECT_FALSE(keys.IsCommand(Qt::Key_N, kNone));
}
