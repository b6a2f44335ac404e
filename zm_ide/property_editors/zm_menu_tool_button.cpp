/*
 * Picks the button's style sheet from the program's theme setting once, on construction; the
 * button does not follow later changes itself.
 */
#include "zm_ide/property_editors/zm_menu_tool_button.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

namespace {

constexpr int kLightTheme = 1;

// Under the mouse the bottom line grows from 1 to 2 px while the bottom padding shrinks from 2 to
// 1, so the sum stays 3 and the text does not jump.
const char* const kDarkStyle =
    "QToolButton { border-style: solid; border-top-color: transparent; "
    "border-right-color: transparent; border-left-color: transparent; "
    "border-bottom-width: 1px; color: #a9b7c6; padding: 2px; padding-right: 14px; "
    "background-color: #1e1d23; }"
    "QToolButton:hover { border-style: solid; border-top-color: transparent; "
    "border-right-color: transparent; border-left-color: transparent; "
    "border-bottom-color: #37efba; border-bottom-width: 2px; color: #FFFFFF; "
    "padding-bottom: 1px; background-color: #1e1d23; }";

} // namespace

ZMMenuToolButton::ZMMenuToolButton(QWidget* parent) : QToolButton(parent)
{
    const int theme = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram();
    setStyleSheet(theme == kLightTheme ? QString() : QString::fromLatin1(kDarkStyle));
}
