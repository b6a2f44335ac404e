#pragma once

// The editor tab of a border-crossing message dictionary: a row per border and direction, whose
// rows the settings build: the shared dictionary editor without adding or removing rows and with
// the decimal number display only. Its clipboard type is shared with the other fixed-row dictionary
// kind, and a right click on the header while cells are selected opens the group edit of the
// selection too.
//
// Ownership: the main tab view owns the widget. Thread: GUI thread only.
// Errors: see ZMMessageDictionaryBaseEditorWidget.

#include "zm_ide/editors/messages/zm_message_dictionary_base_editor_widget.h"

class ZMCoreMessageDictionaryBorderCrossingElement;

class ZMMessageDictionaryBorderCrossingEditorWidget : public ZMMessageDictionaryBaseEditorWidget
{
    Q_OBJECT

public:
    ZMMessageDictionaryBorderCrossingEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

protected:
    QList<ZMDictionaryMessageItem> settingsRows() const override;
    void setSettingsRows(const QList<ZMDictionaryMessageItem>& rows) override;

private:
    ZMCoreMessageDictionaryBorderCrossingElement* m_pElement;
};
