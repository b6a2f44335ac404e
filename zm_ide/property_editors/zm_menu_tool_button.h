#pragma once

// The tool-bar button that opens a drop-down menu, dressed for the colour theme: in the dark
// theme a flat button with a bottom line (a thicker, bright one under the mouse) and room on its
// right for the menu arrow; in the light theme the platform's own look. Its user attaches the
// menu and sets the popup mode.
//
// Ownership: a child of its Qt parent. Thread: GUI thread only. Errors: none.

#include <QToolButton>

class ZMMenuToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ZMMenuToolButton(QWidget* parent = nullptr);
};
