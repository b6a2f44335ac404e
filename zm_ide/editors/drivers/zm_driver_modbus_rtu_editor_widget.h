#pragma once

// The editor page of a Modbus RTU driver: device address, byte orders, time-out, the line
// settings of two serial ports, and the choice between the serial ports ("Modbus RTU") and
// external sources, which act as one pair of exclusive choices. The port lists offer the serial
// ports present when the page was made; a stored port missing here is shown after "Not used".
// The values' controls are bound to their fields by key; the page keeps the type, which shows or
// hides the serial group, the exclusive choice and the ports it adds to the lists.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

class QComboBox;
class ZMCoreDriverModbusRTUElement;

class ZMDriverModbusRTUEditorWidget : public ZMDriverEditorPage
{
    Q_OBJECT

public:
    ZMDriverModbusRTUEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

public slots:
    void on_gbRTU_clicked();

protected:
    ZMExternalDataSettings* ExternalData() override;
    void OnExternalSourcesClicked() override;
    void Retranslate() override;

private:
    // Port n (1 or 2): the combo of that name and port.
    QComboBox* combo(const char* name, int n) const;
    // The stored ports missing on this machine join the lists, and the settings repair their
    // line settings, before the bound controls are filled.
    void offerStoredPorts();

    ZMCoreDriverModbusRTUElement* m_pElement;
};
