#pragma once

// What follows the engineer's "Apply" or "Ready" in the preferences dialog: the panels are told
// of a change, the screen in context and the open program editors refresh what the options steer
// (the ST editor's scheme, font, areas and wheel counts), and a new font size or theme, which
// takes effect only at the next start, asks at once whether to leave the program ("Exit from
// program" stores the options and leaves without the exit question; "Later" stays). The flow
// also keeps the dialog's last category per project (group "<project>/ProgramSettingsDialog", or
// "ProgramSettingsDialog" without one, key "Index").
//
// The flow reaches the window only through IZMPreferencesSite; the window owns the flow and is
// its site, and the tests drive it over a stand-in site.
//
// Ownership: owns only the font size and theme in effect when the dialog opened. Thread: GUI
// thread only. Errors: none.

#include "kit/zm_message_box.h"

#include <QString>

class WaitCursor;

// What the preferences flow needs from the window.
class IZMPreferencesSite
{
public:
    virtual ~IZMPreferencesSite() = default;

    // The centred box: the button chosen.
    virtual QMessageBox::StandardButton Ask(const zm_kit::MessageBoxRequest& request,
                                            WaitCursor& guard) = 0;
    // Leaves the program a little later, without the question "Close the program?" (an unsaved
    // project is still asked about).
    virtual void LeaveWithoutAsking() = 0;
};

class ZMPreferencesFlow
{
public:
    // Takes the font size and theme in effect now.
    explicit ZMPreferencesFlow(IZMPreferencesSite& site);

    // The dialog is about to open: the font size and theme now in effect are those a change is
    // measured against, and the category it shows first is the one it showed last.
    QString BeginDialog();
    // The category the dialog showed when it closed (empty: nothing kept).
    void EndDialog(const QString& shownCategory);
    // The options were applied.
    void Apply();

private:
    void remember();

    IZMPreferencesSite& m_Site;
    int m_iFontSize = 0;
    int m_iTheme = 0;
};
