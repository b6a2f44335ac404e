#pragma once

// The colours of check boxes drawn by hand in the editors' tables, by the program's colour theme
// (theme 1, the light one, takes the application palette; the others are dark).
//
// Thread: GUI thread only.

#include <QColor>

class ZMResourcesCurrentTheme
{
public:
    static QColor GetCheckBoxFillColor();
    static QColor GetCheckBoxTextColor();
};
