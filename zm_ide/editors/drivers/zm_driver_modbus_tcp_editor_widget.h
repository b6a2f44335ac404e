#pragma once

// The editor page of a Modbus TCP driver: device address, byte orders, the two connections, poll
// cycle and time-out, and the choice between the driver's own connection ("Modbus TCP") and
// external sources, which act as one pair of exclusive choices. The values' controls are bound to
// their fields by key; the page keeps the type, which shows or hides the network group, and the
// exclusive choice.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

class ZMCoreDriverModbusTCPElement;

class ZMDriverModbusTCPEditorWidget : public ZMDriverEditorPage
{
    Q_OBJECT

public:
    ZMDriverModbusTCPEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

public slots:
    void on_gbNetwork_toggled(bool checked);
    void on_gbNetwork_clicked();

protected:
    ZMExternalDataSettings* ExternalData() override;
    void OnExternalSourcesClicked() override;
    void Retranslate() override;

private:
    ZMCoreDriverModbusTCPElement* m_pElement;
};
