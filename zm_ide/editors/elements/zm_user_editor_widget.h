#pragma once

// The editor tabs of the users of a workstation: the default user (ZMUserDefaultEditorWidget)
// and a standard user (ZMUserStandardEditorWidget), twins over the account both settings classes
// share (ZMUserSettingsBase). They edit the element's name (unique among its siblings) and
// comment, and the account's login, password, names, telephone, e-mail and two flags; every
// change goes straight into the element or its settings and is committed structurally.
//
// The password: the account keeps only a verifier, so the field never shows a stored password.
// What is typed is turned into a new verifier once, when the field's editing ends with a text in
// it, and the field is cleared then; an empty field changes nothing (a password is replaced,
// never removed here). The empty field says which holds: its placeholder reads "Password set"
// or "No password", and its tooltip that clearing keeps a password. While the tab is shown a
// 200 ms tick colours the captions of the required fields red while they are blank and the
// password's caption red while the password does not meet the workstation's policy
// (ZMARMSettings::IsPasswordAllowed): the text being typed, else the stored password by the rules
// it was set under (a password whose rules are not known, or weaker than today's, is red), and a
// user without one is judged as the empty password. A password is set under the workstation's
// rules, which the account keeps with it. Nothing is coloured while the password system is off.
//
// Ownership: the form belongs to the editor; element and project are not owned.
// Thread: GUI thread only. Setting a password takes a fraction of a second (a slow hash).
// Errors: the refusal of a name that a sibling bears; a wrong element kind is an assertion.

#include "zm_ide/editors/elements/zm_element_form_editor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class ZMLineEdit;
class ZMUserSettingsBase;

class ZMUserEditorWidgetBase : public ZMElementFormEditor
{
    Q_OBJECT

public:
    void UpdateProperties() override;
    void Repaint() override {}
    void Init(const QVariant&) override;
    void Update(const QVariant&) override {}

    // The form's controls by object name, for the tests and the tick.
    template <class W> W* Control(const char* name) const
    {
        return findChild<W*>(QString::fromLatin1(name));
    }

public slots:
    void OnUpdateTimer() override;
    void on_leName_editingFinished();
    void on_tbOpenCommentDialog_clicked();
    void on_leLogin_textChanged(const QString& text);
    void on_lePassword_editingFinished();
    void on_lePhone_textChanged(const QString& text);
    void on_leName_2_textChanged(const QString& text);
    void on_leSurname_textChanged(const QString& text);
    void on_lePatronymic_textChanged(const QString& text);
    void on_cbUnavailable_toggled(bool checked);
    void on_cbResetPass_toggled(bool checked);

protected:
    // How the two forms differ.
    struct Layout
    {
        const char* context;
        const char* telephoneLabel;
        const char* mailField;
        const char* authorizationBox;
        const char* personalBox;
        const char* rightsBox;
        bool surnameStarApart; // "Surname" with a separate "*" label, else "Surname*"
        bool unavailableNeedsSibling;
    };
    ZMUserEditorWidgetBase(ZMCoreBaseElement* element, ZMUserSettingsBase* settings,
                           const Layout& layout, QWidget* parent);

    void changeEvent(QEvent* event) override;
    void mailChanged(const QString& text);

private:
    void buildForm();
    void buildParameters(QWidget* central);
    void retranslateUi();
    // Stores a text field through its setter when it differs, then commits.
    void storeText(QString (ZMUserSettingsBase::*get)() const,
                   void (ZMUserSettingsBase::*set)(const QString&), const QString& text);
    void storeFlag(bool (ZMUserSettingsBase::*get)() const, void (ZMUserSettingsBase::*set)(bool),
                   bool on);
    bool passwordAllowed(const class ZMARMSettings& policy) const;
    // The workstation settings whose rules judge this user's password; null when none is found.
    const class ZMARMSettings* policy() const;
    // The "Temporarily unavailable" box as the runtime's login takes the account.
    void showAvailability();
    // The password field's placeholder and tooltip after the account's present state.
    void showPasswordState();

    ZMUserSettingsBase* m_pSettings;
    Layout m_Layout;
};

class ZMUserDefaultEditorWidget : public ZMUserEditorWidgetBase
{
    Q_OBJECT

public:
    ZMUserDefaultEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

public slots:
    void on_leEmail_textChanged(const QString& text) { mailChanged(text); }
};

class ZMUserStandardEditorWidget : public ZMUserEditorWidgetBase
{
    Q_OBJECT

public:
    ZMUserStandardEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

public slots:
    void on_leMail_textChanged(const QString& text) { mailChanged(text); }
};
