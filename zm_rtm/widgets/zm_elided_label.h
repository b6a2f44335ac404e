#pragma once

// A one-line label of the status bar whose text may be longer than the bar: it asks for no more
// room than one character, takes what the bar gives it and draws the start of its text with "…"
// where it does not fit, so a long notice never widens the window or pushes the labels beside it
// out of view. text() and the tooltip keep the whole text.
//
// Ownership: a child of its bar. Thread: GUI thread only. Errors: none.

#include <QLabel>
#include <QString>

class ZMElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text as drawn at the present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
