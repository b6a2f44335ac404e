#pragma once

// What the value editors' forms share: the object name and title every form takes, the outer and
// inner box layouts without margins round one expanding input child, the deferred focusing of
// a spin box's text, and the double-click that opened an editor.
//
// Thread: GUI thread only.

#include <QBoxLayout>
#include <QPointer>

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
// then hands the line edit to then (which may be empty). The focus the host gives editor
// meanwhile goes to the box, and a key typed before that step (a quick hand, a busy machine)
// finds the text selected as a later one does; the step then selects nothing it typed.
template <class Then> void FocusSpinBoxLater(QWidget* editor, QAbstractSpinBox* box, Then then);

QLineEdit* SpinBoxLineEdit(QAbstractSpinBox* box);

// Calls before ahead of the first key press keys gets, as long as it lives: an editor whose
// deferred step would have prepared its field (selected or placed its text) does it for a key
// that comes first, and the step, seeing Typed(), leaves what that key made.
class BeforeFirstKey : public QObject
{
public:
    BeforeFirstKey(QWidget* keys, std::function<void()> before);
    bool Typed() const { return m_bTyped; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_Before;
    bool m_bTyped = false;
};

// A sheet opens its editor on the first click, so the second click of a double-click lands in the
// editor's field, where it would select the word under the pointer. Until the first key press in
// keys, the first double-click in mouse (keys itself, or its viewport) calls selectAll in place of
// that, so the edit a double-click starts replaces the whole value.
void SelectAllOnOpeningDoubleClick(QWidget* keys, QWidget* mouse, std::function<void()> selectAll);

} // namespace zm_value_editors

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTimer>

template <class Then>
void zm_value_editors::FocusSpinBoxLater(QWidget* editor, QAbstractSpinBox* box, Then then)
{
    editor->setFocusProxy(box);
    const QPointer<BeforeFirstKey> keys = new BeforeFirstKey(box, [box] {
        if (QLineEdit* line = SpinBoxLineEdit(box))
            line->selectAll();
    });
    QTimer::singleShot(10, editor, [box, then, keys] {
        const bool typed = !keys || keys->Typed();
        delete keys.data();
        if (QLineEdit* line = SpinBoxLineEdit(box)) {
            if (!typed) {
                line->setFocus(Qt::OtherFocusReason);
                line->selectAll();
            }
            then(line);
        }
    });
}
