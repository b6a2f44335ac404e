#pragma once

// ZMProtocolFilter: the event-log widget's filter dialog, not modal. Three checkable groups:
// one message category, a time range (both ends included) and acknowledged or unacknowledged
// records. OK applies and hides, Apply applies, Reset takes the filter away, Cancel hides; the
// widget keeps the dialog with its choices until it is closed or the runtime stops (checked
// every 50 ms).
//
// Ownership: a child of the widget's dialog parent, deleted by the widget. Thread: GUI thread.

#include "protocol/zm_graphics_protocol_widget_model.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QRadioButton;

class ZMProtocolFilter : public QDialog
{
    Q_OBJECT

public:
    explicit ZMProtocolFilter(QWidget* parent = nullptr);

    // The choices as rules; a group that is not checked switches its rule off.
    ZMProtocolFilterRules Rules() const;
    // Unchecks the three groups.
    void resetCheck();

signals:
    void onDestroy();
    void onApplyClick(bool hide);
    void onOkClick(bool hide);
    void onResetClick();
    void onHide();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* m_pCategory;
    QComboBox* m_pCategories;
    QGroupBox* m_pTime;
    QDateTimeEdit* m_pFrom;
    QDateTimeEdit* m_pTo;
    QGroupBox* m_pAcknowledge;
    QRadioButton* m_pAcknowledged;
};
