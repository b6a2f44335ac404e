#pragma once

// The editor page of a Modbus register: its register type and address and the tag controls.
// Input-only tables (discrete inputs, input registers) force and offer only the input direction;
// bit tables (coils, discrete inputs) force the 16-bit discrete format and lock the format
// combo. The same offer and lock follow the stored type whenever the page is filled, without
// storing anything.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

class ZMCoreDriverModbusRegisterElement;

class ZMDriverModbusRegisterEditorWidget : public ZMDriverTagEditorPage
{
    Q_OBJECT

public:
    ZMDriverModbusRegisterEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

public slots:
    void on_cbRegisterType_currentTextChanged(const QString& text);

protected:
    void Retranslate() override;

private:
    // The controls' offer for register type text; with store, also the forced values.
    void applyTypeRules(const QString& text, bool store);

    ZMCoreDriverModbusRegisterElement* m_pElement;
};
