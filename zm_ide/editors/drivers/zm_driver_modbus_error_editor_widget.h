#pragma once

// The editor page of a Modbus driver's status variable (failure or error): its name, refused
// when another child of the driver bears it, its comment, and the message dictionary that
// receives its messages (any dictionary kind, border-crossing ones included). The page does not
// take the focus from the rest of the window. The dictionary list is bound to its field by key;
// the page fills the list.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

class ZMComboBox1;
class ZMCoreDriverModbusErrorElement;

class ZMDriverModbusErrorEditorWidget : public ZMDriverEditorPage
{
    Q_OBJECT

public:
    ZMDriverModbusErrorEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

public slots:
    void OnAboutToShowMessageLogComboBoxs();

protected:
    void showEvent(QShowEvent* event) override;
    void Retranslate() override;

private:
    ZMCoreDriverModbusErrorElement* m_pElement;
    ZMComboBox1* m_pMessageLog;
};
