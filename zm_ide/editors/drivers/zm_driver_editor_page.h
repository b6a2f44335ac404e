#pragma once

// The frame of the data-source editor pages (drivers, their tags, generators, databases and
// queries): the name and comment rows, the rule by which an accepted edit reaches the element and
// the project, focus and Return handling, release, and the "External sources" group of the
// drivers that can take their values from another runtime station.
//
// An edit is written straight into the element's settings, without undo. Most controls are bound
// to their fields by key (BindFields, zm_driver_field_binder.h); the page's own handlers and the
// binder follow one rule: every handler compares
// the converted value with the stored one and writes only a different value, then either makes
// a full update (UpdateAll: tab caption, property sheet, change notification, project modified)
// or only marks the project modified. A text that does not convert writes nothing; Return in a
// line edit of the form refills the form, so the stored value shows again.
//
// A page builds its form, then calls SetUpFrame with its data-entry controls (the form-widget
// list, whose signals are blocked while the form is filled and after ReleaseAll); BindFields adds
// the bound controls to that list.
//
// Ownership: the page owns its form; it keeps plain pointers to its element (which outlives it)
// and to the project. It asks the element for its settings anew at every fill and edit.
// Thread: GUI thread only.
// Errors: none reported; the only message is the duplicate-name box of the pages that check
// their siblings' names.

#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

#include <QList>
#include <initializer_list>
#include <memory>
#include <vector>
#include <QString>

class QGroupBox;
class QLineEdit;
class QToolButton;
class ZMExternalDataSettings;
namespace zm_drops {
enum class AddressForm;
}

class ZMDriverEditorPage : public ZMAbstractEditor
{
    Q_OBJECT

public:
    // Announces an accepted edit: the tab takes the element's name, the property sheet is
    // rebuilt, the change notifier fires and the project is marked modified.
    void UpdateAll();
    void BlockSignals(bool block);

    void ReleaseAll() override;
    void Init(const QVariant&) override { UpdateProperties(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The binder of the page's bound controls; null on pages that bind none.
    const zm_driver_pages::FieldBinder* Binder() const { return m_pBinder.get(); }
    // The data-entry controls: those the page handles itself and the bound ones.
    const QList<QWidget*>& FormWidgets() const { return m_lFormWidgets; }

public slots:
    void OnReturnPressed();
    void on_leName_editingFinished();
    void on_tbOpenCommentDialog_clicked();
    void on_gbExternalSourses_clicked();

protected:
    struct FrameOptions
    {
        // A name another child of the element's parent bears is refused with a message box.
        bool siblingCheck = false;
        // Return in the form's line edits refills the form.
        bool returnRefills = true;
        // The page watches the program's events: a click on the page or Return anywhere gives
        // it the focus (which ends an edit in progress).
        bool focusRule = true;
        // Return counts in the focus rule (a multi-line text edit keeps its Return).
        bool focusOnReturn = true;
    };

    ZMDriverEditorPage(ZMCoreBaseElement* element, QWidget* parent);
    // The form's controls say nothing more: the widget base still moves the focus out of them
    // while it closes, which would run handlers of a page that is gone.
    ~ZMDriverEditorPage() override;

    // Finds the common controls by object name, gives the external-source edits their
    // validators, styles the comment button, installs the focus rule and connects the common
    // handlers and Return. Call once the form is built.
    void SetUpFrame(const QList<QWidget*>& formWidgets, const FrameOptions& options);
    // The line refuses, and tells, a text that is no address of the form (zm_number_refusal.h),
    // naming the field by the label of that object name.
    void RefuseUnreadableAddresses(QLineEdit* line, const char* label, zm_drops::AddressForm form);

    // The page's controls of those object names, in that order; a name the processing form
    // shares with the page's own form means the page's own control.
    QList<QWidget*> NamedWidgets(std::initializer_list<const char*> names) const;

    // Binds the page's controls of the bindings' names (as NamedWidgets finds them; a name
    // "container/control" names the control inside that container, such as a control of the
    // processing form) to the fields (zm_driver_field_binder.h); an accepted edit makes UpdateAll
    // or MarkModified, as the binding says. The bound controls join the form-widget list, so the
    // page names there only the controls it handles itself. Call once, after SetUpFrame.
    void BindFields(zm_driver_pages::BoundFields fields,
                    std::vector<zm_driver_pages::FieldBinding> bindings);
    // Every bound control from its field (its signals blocked meanwhile).
    void FillBoundFields();

    // The name, and the comment summary in the read-only field.
    void FillNameAndComment();
    // The external-source group's box from the settings (its fields are bound: the pages add
    // zm_driver_forms::ExternalSourcesBindings to their binding tables).
    void FillExternalSources();
    // The external-source part of the settings; null on pages without the group.
    virtual ZMExternalDataSettings* ExternalData() { return nullptr; }
    // The user clicked the external-source box: the frame takes its state when it differs.
    virtual void OnExternalSourcesClicked();
    // Pages whose own connection group and the external-source group exclude each other: a click
    // that cleared the clicked group's box checks it again; otherwise the settings take the source
    // the group stands for (external or the page's own) when it differs.
    void SelectExclusiveSource(QGroupBox* clicked, bool external);

    // Marks the project modified and nothing else.
    void MarkModified();
    // The text in the translation context of the page's class.
    QString Translated(const char* text) const;

    void changeEvent(QEvent* event) override;
    // Sets the form's translatable texts again.
    virtual void Retranslate() {}

    QList<QWidget*> m_lFormWidgets;
    QString m_sComment;
    QLineEdit* m_pNameEdit = nullptr;
    QLineEdit* m_pCommentEdit = nullptr;
    QToolButton* m_pCommentButton = nullptr;
    QGroupBox* m_pExternalGroup = nullptr;
    QLineEdit* m_pBindingIP = nullptr;
    QLineEdit* m_pClientIP = nullptr;
    QLineEdit* m_pClientPort = nullptr;

private:
    bool nameTakenBySibling(const QString& name) const;
    // Puts widget into the form-widget list, with Return connected where the frame's rule says.
    void addFormWidget(QWidget* widget);
    QWidget* namedWidget(const char* name) const;
    // The label the row names, or null (a check box's text is its own).
    QWidget* rowLabel(const zm_settings::FieldRow& row) const;

    FrameOptions m_Options;
    std::unique_ptr<zm_driver_pages::FieldBinder> m_pBinder;
};
