/*
 * Chooses check box colours from the theme setting, read anew on each call, so a theme change
 * shows at the next drawing.
 */
#include "zm_ide/converters/zm_resources_current_theme.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QPalette>

namespace {

bool lightTheme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
}

} // namespace

QColor ZMResourcesCurrentTheme::GetCheckBoxFillColor()
{
    // The Active group is named explicitly, so an inactive window gets the same colour.
    return lightTheme() ? QApplication::palette().color(QPalette::Active, QPalette::Base)
                        : QColor(Qt::black);
}

QColor ZMResourcesCurrentTheme::GetCheckBoxTextColor()
{
    return lightTheme() ? QApplication::palette().color(QPalette::Active, QPalette::WindowText)
                        : QColor(Qt::white);
}
