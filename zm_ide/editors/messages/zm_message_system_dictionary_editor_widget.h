#pragma once

// The editor tab of the system message dictionary. Its messages are not part of the project: the
// tab shows, read-only, every "message" of the installed "system.zmdic" of the templates folder
// (the file the runtime reads), read again each time the tab is shown. Only the element's name
// and comment are edited. A file that cannot be opened, or whose XML breaks off, is reported in
// a message box; the messages before the damage are still shown.
//
// Ownership: the main tab view owns the widget. Thread: GUI thread only.
// Errors: message boxes for the file; ZM_ASSERT for a wrong element.

#include "zm_ide/editors/messages/zm_message_base_editor_widget.h"

class QTableWidget;
class ZMCoreMessageSystemDictionaryElement;

class ZMMessageSystemDictionaryEditorWidget : public ZMMessageBaseEditorWidget
{
    Q_OBJECT

public:
    ZMMessageSystemDictionaryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    ZMCoreBaseElement* GetEditorElement() const override;
    void ReleaseAll() override;

    QTableWidget* Table() const { return m_pTable; }
    // Fills the table from the file; false when it could not be opened or was damaged (the user
    // has been told).
    bool ReadMessages();
    void SaveTreeViewHeaders();
    void RestoreTreeViewHeaders();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void appendRow(const QStringList& cells);

    ZMCoreMessageSystemDictionaryElement* m_pElement;
    QTableWidget* m_pTable = nullptr;
    bool m_bReleased = false;
};
