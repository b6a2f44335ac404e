/*
 * Picks colours, a background image and a style text by whether the program's theme is 1, and
 * fills a combo box with type names. The theme is read from the settings on each call, so values
 * fetched before a theme change must be fetched again. In the light theme some colours come from
 * the application palette; otherwise they are fixed.
 */
#include "zm_ide/editor_base/zm_resources_current_theme.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPalette>

namespace {

bool lightTheme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
}

} // namespace

QString ZMResourcesCurrentTheme::GetBackground()
{
    return lightTheme() ? QStringLiteral(":/Backgrounds/diagram_background_w.png")
                        : QStringLiteral(":/Backgrounds/diagram_background.png");
}

QColor ZMResourcesCurrentTheme::GetTextColor()
{
    return lightTheme() ? QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText)
                        : QColor(Qt::white);
}

QColor ZMResourcesCurrentTheme::GetScreenColor()
{
    return lightTheme() ? QColor(220, 220, 220, 255) : QColor(128, 128, 134, 255);
}

QColor ZMResourcesCurrentTheme::GetCheckBoxFillColor()
{
    return lightTheme() ? QGuiApplication::palette().color(QPalette::Active, QPalette::Base)
                        : QColor(Qt::black);
}

QColor ZMResourcesCurrentTheme::GetCheckBoxTextColor()
{
    return GetTextColor();
}

QString ZMResourcesCurrentTheme::GetResourcesTextsColor()
{
    if (lightTheme())
        return QStringLiteral("QTableWidget:!active {"
                              "                selection-background-color: palette(Highlight);"
                              "                selection-color: palette(Light);"
                              "            }\n");
    // Outside the light theme, a selection in an inactive window has no highlight, only white
    // text.
    return QStringLiteral("QTableWidget:!active {"
                          "                selection-background-color: transparent;"
                          "                selection-color: #FFFFFF;"
                          "            }\n");
}

void ZMDataDimensionToComboBox_ValueOnly(QComboBox& box)
{
    // The order fixes the item index: BIT is 0 and LREAL is 11.
    static const char* const names[] = {"BIT",  "BOOL",  "SINT", "USINT", "INT",  "UINT",
                                        "DINT", "UDINT", "LINT", "ULINT", "REAL", "LREAL"};
    // Refilling moves the current index, so signals are held back meanwhile. The earlier state is
    // restored afterwards, so a box the caller had blocked stays blocked.
    const bool blocked = box.blockSignals(true);
    box.clear();
    for (const char* name : names)
        box.addItem(QLatin1String(name));
    box.blockSignals(blocked);
}
