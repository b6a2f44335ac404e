#pragma once

// The value-processing form that the editors of driver tags embed under the object name
// "processingWidget": the limit-check switch ("Borders", a checkable group box), the message
// dictionary of the limit messages, the measuring range, the alarm and warning limits, the
// hysteresis and the dead zone for archiving, and a tracking switch. It has no behaviour of its
// own: the embedding editors find its controls by object name (gbBorders, cbMessageLog, leHL,
// leHA, leHW, leLL, leLA, leLW, leHyst, leDeadZone, cbTracking), fill them from the tag's
// settings and connect their change signals. The numeric fields take numbers with at most two
// decimals, of any magnitude and sign; cbTracking and cbMAV are never shown.
//
// Ownership: the controls and the validator belong to the form.
// Thread: GUI thread only.

#include <QWidget>

class QDoubleValidator;

class ZMProcessingDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProcessingDataWidget(QWidget* parent);
    ~ZMProcessingDataWidget() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QDoubleValidator* m_pValidator;
};
