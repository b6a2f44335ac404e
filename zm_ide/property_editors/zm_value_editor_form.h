#pragma once

// What the value editors' forms share: the object name and title every form takes, the outer and
// inner box layouts without margins round one expanding input child, and the deferred focusing of
// a spin box's text.
//
// Thread: GUI thread only.

#include <QBoxLayout>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

namespace zm_value_editors {

enum class LayoutKind
{
    H,
    V,
    D,
    S
};

// Names the form after className unless it has a name, titles it "Form", sizes it and lays out
// input inside the layouts of kind (S: one layout holding input directly, which keeps its own
// size policy; the others make it expand both ways).
void BuildForm(QWidget* editor, const char* className, QSize size, LayoutKind kind, QWidget* input);

// 10 ms later, unless editor is gone: focuses the spin box's line edit and selects its text,
// then hands the line edit to then (which may be empty).
template <class Then> void FocusSpinBoxLater(QWidget* editor, QAbstractSpinBox* box, Then then);

QLineEdit* SpinBoxLineEdit(QAbstractSpinBox* box);

} // namespace zm_value_editors

#include <QLineEdit>
#include <QTimer>

template <class Then>
void zm_value_editors::FocusSpinBoxLater(QWidget* editor, QAbstractSpinBox* box, Then then)
{
    QTimer::singleShot(10, editor, [box, then] {
        if (QLineEdit* line = SpinBoxLineEdit(box)) {
            line->setFocus(Qt::OtherFocusReason);
            line->selectAll();
            then(line);
        }
    });
}
