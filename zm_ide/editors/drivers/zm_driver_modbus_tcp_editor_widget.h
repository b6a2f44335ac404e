#pragma once

// The editor page of a Modbus TCP driver: device address, byte orders, the two connections, poll
// cycle and time-out, and the choice between the driver's own connection ("Modbus TCP") and
// external sources, which act as one pair of exclusive choices.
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
    void on_leDeviceID_textChanged(const QString& text);
    void on_cbPermutationOfFLOAT_currentIndexChanged(int index);
    void on_cbPermutation_currentIndexChanged(int index);
    void on_leIPAddress1_textChanged(const QString& text);
    void on_lePort1_textChanged(const QString& text);
    void on_leIPAddress2_textChanged(const QString& text);
    void on_lePort2_textChanged(const QString& text);
    void on_cbPollCycle_currentIndexChanged(int index);
    void on_cbTimeout_currentIndexChanged(int index);
    void on_gbNetwork_toggled(bool checked);
    void on_gbNetwork_clicked();

protected:
    ZMExternalDataSettings* ExternalData() override;
    void OnExternalSourcesClicked() override;
    void Retranslate() override;

private:
    ZMCoreDriverModbusTCPElement* m_pElement;
};

namespace zm_driver_pages {

// A number field's text as the Modbus pages store it: a decimal 32-bit number; false for an
// empty text or one beyond that range.
bool ReadNumber(const QString& text, int* value);

} // namespace zm_driver_pages
