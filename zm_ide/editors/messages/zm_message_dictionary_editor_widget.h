#pragma once

// The editor tab of a plain message dictionary: the shared dictionary editor with Add Row,
// Remove Row (after a question, as one undo step) and the DEC, HEX and BIN number display of the
// "Value" column.
//
// Ownership: the main tab view owns the widget. Thread: GUI thread only.
// Errors: see ZMMessageDictionaryBaseEditorWidget.

#include "zm_ide/editors/messages/zm_message_dictionary_base_editor_widget.h"

class ZMCoreMessageDictionaryElement;

class ZMMessageDictionaryEditorWidget : public ZMMessageDictionaryBaseEditorWidget
{
    Q_OBJECT

public:
    ZMMessageDictionaryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

public slots:
    void OnAddRow();
    void OnRemoveRow();
    // The rows removal without the question (the question's Yes).
    void RemoveSelectedRows();

protected:
    QList<ZMDictionaryMessageItem> settingsRows() const override;
    void setSettingsRows(const QList<ZMDictionaryMessageItem>& rows) override;
    void addSettingsRows(int count) override;

private:
    ZMCoreMessageDictionaryElement* m_pElement;
};
