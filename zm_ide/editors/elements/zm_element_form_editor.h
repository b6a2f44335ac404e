#pragma once

// What the editors of the general project elements (workstation, system variables, users and
// user groups) share: the list of input controls whose signals are blocked while a form is
// filled, the Return key that ends a line edit's editing and reloads the form, the name and the
// comment fields, and the two ways of committing an edit.
//
// Commits:
// - a value edit (a setter that reported a change) only marks the project modified, through the
//   configuration container's project (MarkModified);
// - a structural edit (name, comment, description and what an editor names so) also renames the
//   element's tab, shows the element in the property sheet and tells the project views
//   (CommitStructural, ZMElementFormEditor::UpdateAll).
//
// Ownership: the helpers keep nothing; the controls list holds plain pointers to children of the
// form. Thread: GUI thread only.
// Errors: a missing element or project is a programming error (assertion); the only message is
// the refusal of a name that a sibling bears.

#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QList>
#include <QString>

#include <functional>

class QLineEdit;
class QToolButton;
class ZMCore;
class ZMCoreBaseElement;
class IZMMainTabViewWidget;

namespace zm_element_editors {

// The input controls of a form, in the order the editor lists them.
class ControlList
{
public:
    void Add(QWidget* control) { m_lControls << control; }
    // blockSignals on every control.
    void Block(bool block) const;
    // Connects returnPressed of every line edit of the list to handler.
    void OnReturn(QObject* context, const std::function<void()>& handler) const;
    const QList<QWidget*>& Controls() const { return m_lControls; }

private:
    QList<QWidget*> m_lControls;
};

// The configuration container's project is marked modified (it must hold one).
void MarkModified();
// The tab of element shows its name, the property sheet shows it, the project views are told
// (AboutChanged, then Changed with an invalid value) and core is marked modified.
void CommitStructural(ZMCoreBaseElement* element, ZMCore* core, IZMMainTabViewWidget* view);

// The name field's edit, as it finishes. Nothing when the text is the element's name. With
// unique set, a name that a child of the element's parent bears (exact comparison) is refused
// with a message and the field shows the element's name again. A blank text becomes "?".
// True when the element was renamed (the caller then commits structurally).
bool ApplyName(QWidget* parent, ZMCoreBaseElement* element, QLineEdit* field, bool unique);

enum class LongText
{
    Comment,
    Description
};
// Shows text in its read-only field in the short form (first line and " ... ").
void ShowLongText(QLineEdit* field, const QString& text);
// Opens the long-text dialog on kept; when it is accepted with a text that differs from the
// element's, stores it, takes kept anew from the element and refreshes field. True then.
bool EditLongText(QWidget* parent, ZMCoreBaseElement* element, LongText which, QLineEdit* field,
                  QString& kept);
// The style of the "..." buttons for the program's theme.
void StyleDotsButton(QToolButton* button);
// The Return key of a line edit: the editor takes the focus, so that the edit finishes, and
// reload runs 10 ms later.
void FocusAndReload(QWidget* editor, const std::function<void()>& reload);

} // namespace zm_element_editors

// An editor whose form shows a name and a comment of its element, filled from the element and
// committed at once.
class ZMElementFormEditor : public ZMAbstractEditor
{
    Q_OBJECT

public:
    ZMElementFormEditor(ZMCoreBaseElement* element, QWidget* parent);

    void ReleaseAll() override;
    // The structural commit on the edited element and the editor's project.
    void UpdateAll();
    void BlockSignals(bool block) { m_Controls.Block(block); }

public slots:
    void OnReturnPressed();

protected:
    // Lists the controls and connects the Return key of its line edits; call once, after the
    // form was built.
    void SetControls(const QList<QWidget*>& controls);
    // The name field finished editing.
    void CommitName(QLineEdit* field, bool unique);
    // The comment's "..." button.
    void EditComment(QLineEdit* field);
    // Shows the element's comment in field and keeps it.
    void ShowComment(QLineEdit* field);

private:
    zm_element_editors::ControlList m_Controls;
    QString m_sComment;
};
