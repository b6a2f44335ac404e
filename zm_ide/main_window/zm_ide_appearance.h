#pragma once

// The program's appearance as the main window sets it up at start: the translations found in the
// language folder, the program font and the style sheet of the colour theme with the two theme
// colours that go with it (the area around the screen in the screen editor, the variables
// panels' background). Each step is set once at start; a new theme or font size takes effect at
// the next start.
//
// Thread: GUI thread only (changes the application's translators, font and style sheet).
// Errors: a translation file that cannot be loaded is skipped; a missing folder installs nothing.

#include <QString>
#include <QStringList>

namespace zm_ide {

class ProgramSettings;

// Installs every "*.qm" file of folder (in the order the file system lists them) whose path does
// not contain "zm_rtm" (those are the runtime's); returns the paths of the installed files.
QStringList InstallProgramTranslations(const QString& folder);

// The light theme is 1, every other value the dark one. Sets the two theme colours of options
// for theme and returns the style sheet of that theme.
QString ThemeStyleSheet(int theme, ProgramSettings& options);

// The family and point size of the program font.
inline constexpr const char* kProgramFontFamily = "PT Astra Fact";
void ApplyProgramFont(int pointSize);

// Passes the texts of the installed data files (message categories, system messages, units of
// measure, voltage levels) through the "QObject" translation context, so that the translation
// tools list them; the data files' readers translate them in that context. Returns how many.
int RegisterDataFileTexts();

} // namespace zm_ide
