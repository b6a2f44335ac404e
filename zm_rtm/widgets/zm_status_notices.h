#pragma once

// The status bar's two texts of what went wrong: the refusal the operator just caused, first and
// whole as far as the bar has room for it, and the standing notices after it (the parts that are
// not well), in the room left, cut short with "…" where it does not suffice. So the operator reads
// what the last gesture did not do, however many notices stand. Each label keeps its whole text
// in text() and its tooltip (ZMElidedLabel). The pair asks for no room to be kept: a long text
// never widens the window, and the bar's other labels keep their places.
//
// Ownership: a child of the bar; the labels are its children. Thread: GUI thread only.
// Errors: none.

#include <QWidget>

class ZMElidedLabel;

class ZMStatusNotices : public QWidget
{
    Q_OBJECT

public:
    explicit ZMStatusNotices(QWidget* parent);

    ZMElidedLabel* Refusal() const { return m_pRefusal; }
    ZMElidedLabel* Notices() const { return m_pNotices; }
    // Lays the labels out again: call after a label's text or visibility changed.
    void Arrange();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    ZMElidedLabel* m_pRefusal;
    ZMElidedLabel* m_pNotices;
};
