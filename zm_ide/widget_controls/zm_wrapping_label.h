#pragma once

// A label that keeps its text on one line where its layout gives it that width and wraps it at
// its blanks where the layout gives it less, down to the longest word: a form of labels above
// their fields then shrinks to the room it has rather than run past the edge of its area.
// (A plain QLabel that wraps prefers a short column of a few words even where the line fits.)
//
// Thread: GUI thread only. Errors: none.

#include <QLabel>

class ZMWrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ZMWrappingLabel(QWidget* parent = nullptr);

    // The text's line, and the height it takes at that width.
    QSize sizeHint() const override;
};
