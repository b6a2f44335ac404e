#pragma once

// The editor page of a signal generator: its kind (shown, fixed by the element class), amplitude,
// period and frequency (two views of the one stored period), phase, format and value
// processing. Names another generator of the same group bears are refused. Amplitude and phase
// are bound to their fields by key; the page keeps the period and frequency, which set each other.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

class ZMCoreGeneratorElement;
class ZMDoubleSpinBox;
class ZMSpinBox;

class ZMGeneratorEditorWidget : public ZMDriverTagEditorPage
{
    Q_OBJECT

public:
    ZMGeneratorEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;

    // The combo index of a stored kind text: the four named kinds, anything else random.
    static int GeneratorTypeToInt(const QString& kind);

public slots:
    void on_sbPeriodMs_editingFinished();
    void on_dsbFrequency_editingFinished();

protected:
    void Retranslate() override;

private:
    void showFrequency(double frequency);

    ZMCoreGeneratorElement* m_pElement;
    ZMSpinBox* m_pPeriod;
    ZMSpinBox* m_pPhase;
    ZMDoubleSpinBox* m_pAmplitude;
    ZMDoubleSpinBox* m_pFrequency;
    // What the page last put in the frequency field: its four decimals name another period for
    // most periods, so only another frequency is stored.
    double m_dShownFrequency = 0.0;
};
