#pragma once

// What the message dictionary editor tabs share: the "General" group with the element's name and
// comment. A name that a sibling element bears is refused with a message and put back, a blank
// name becomes "?"; the comment is shown by its first line (" ... " when it has more) and edited
// in the long-text dialog. Every accepted change renames the tab, refreshes the property sheet,
// announces the change and marks the project modified (UpdateAll).
//
// Ownership: the main tab view owns the widget; the controls are its children.
// Thread: GUI thread only.
// Errors: what a user can cause is shown in message boxes; a missing element or core when one is
// needed ends the program through ZM_ASSERT.

#include "zm_ide/editor_base/zm_abstract_editor.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QToolButton;
class ZMLineEdit;

class ZMMessageBaseEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    // context: the translation context of the form's texts (the editor's class name).
    ZMMessageBaseEditorWidget(ZMCoreBaseElement* element, const char* context, QWidget* parent);

    void UpdateProperties() override;
    void Init(const QVariant&) override { UpdateProperties(); }
    void UpdateAll();
    void BlockSignals(bool block);

    ZMLineEdit* NameEdit() const { return m_pName; }

public slots:
    void OnReturnPressed();
    void on_leName_editingFinished();
    void on_tbOpenCommentDialog_clicked();

protected:
    void changeEvent(QEvent* event) override;
    QString trForm(const char* text) const;
    QGroupBox* GeneralGroup() const { return m_pGeneral; }
    // Shows a critical message box with the program title.
    void ShowError(const QString& text);
    static QString DotsStyle();

private:
    void retranslate();

    const char* m_pContext;
    QGroupBox* m_pGeneral = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pCommentLabel = nullptr;
    ZMLineEdit* m_pName = nullptr;
    ZMLineEdit* m_pComment = nullptr;
    QToolButton* m_pCommentButton = nullptr;
    QString m_sComment;
};
