#pragma once

// What the value editors' forms share: the object name and title every form takes, the outer and
// inner box layouts without margins round one expanding input child, the deferred focusing of
// a spin box's text, and the double-click that opened an editor.
//
// Thread: GUI thread only.

#include <QBoxLayout>

#include <functional>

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

// A sheet opens its editor on the first click, so the second click of a double-click lands in the
// editor's field, where it would select the word under the pointer. Until the first key press in
// keys, the first double-click in mouse (keys itself, or its viewport) calls selectAll in place of
// that, so the edit a double-click starts replaces the whole value.
void SelectAllOnOpeningDoubleClick(QWidget* keys, QWidget* mouse, std::function<void()> selectAll);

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
