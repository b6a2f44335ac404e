#pragma once

// The combo box of the value editors whose drop-down is a panel of their own (the font panel, the
// library pickers): the face shows one entry (the value), the drop-down list is replaced by the
// panel while it is open, and the panel is made anew each time the drop-down opens and dropped
// each time it closes. The value is taken from the panel only by a take (the panel's own, or
// Return), wherever the mouse cursor is; any other close (a click elsewhere, Escape) keeps the
// value given. SetCurrentValue opens the drop-down by itself 100 ms later.
//
// Keys: Escape restores the value given and ends the edit; Return takes the panel's value and
// ends the edit. The combo box listens to itself alone or, as its editor says, to the whole
// program while its panel is open, never longer.
//
// Ownership: owns the open panel. Thread: GUI thread only. Errors: none.

#include <QComboBox>

class ZMPopupPanelComboBox : public QComboBox
{
    Q_OBJECT

public:
    // appWide: the keys are heard anywhere in the program while the panel is open.
    ZMPopupPanelComboBox(bool appWide, QWidget* parent);
    ~ZMPopupPanelComboBox() override;

    void SetCurrentValue(const QString& value);
    QString CurrentValue() const { return m_sValue; }
    QWidget* Panel() const { return m_pPanel; }

    void showPopup() override;
    void hidePopup() override;
    // Replaces the drop-down list by a new panel, placed under (or above) the combo box.
    void UpdatePopup();

signals:
    void onCommitAndClose();

public slots:
    // The panel's "take" and "cancel".
    void OnSetNewValueAndClose();
    void OnSetOldValueAndClose();
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // A new panel with the drop-down's list view as parent; its take and cancel signals are
    // connected to the slots above by the caller.
    virtual QWidget* createPanel(QWidget* parent) = 0;
    virtual void setPanelValue(QWidget* panel, const QString& value) = 0;
    virtual QString panelValue(QWidget* panel) = 0;
    // The popup grows to the list's width when that is wider than the panel.
    virtual bool widensToList() const { return false; }
    // The text of the single entry while the drop-down is open.
    virtual QString openText(const QString& value) const { return value; }

private:
    void dropPanel();

    bool m_bAppWide;
    bool m_bTaking = false; // the close under way takes the panel's value
    QWidget* m_pPanel = nullptr;
    QString m_sValue;
    QString m_sOldValue;
};
