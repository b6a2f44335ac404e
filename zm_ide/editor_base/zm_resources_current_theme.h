#pragma once

// Colours, background picture and table style sheet that follow the program's colour theme, and
// the combo box of the plain-number data types. Theme 1 is the light theme; every other value
// the dark one. The theme is asked anew on every call, never cached.
//
// Thread: GUI thread only (reads zm_ide::Settings and the application palette).
// Errors: none.

#include <QColor>
#include <QString>

class QComboBox;

class ZMResourcesCurrentTheme
{
public:
    ZMResourcesCurrentTheme() = delete;

    static QString GetBackground();
    static QColor GetTextColor();
    static QColor GetScreenColor();
    static QColor GetCheckBoxFillColor();
    static QColor GetCheckBoxTextColor();
    static QString GetResourcesTextsColor();
};

// Fills box with "BIT" to "LREAL" (item index = data type number 0 to 11) without emitting an
// index change; "BIT" is current afterwards.
void ZMDataDimensionToComboBox_ValueOnly(QComboBox& box);
