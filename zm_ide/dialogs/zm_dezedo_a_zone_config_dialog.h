#pragma once

// ZMZoneConfigDialog ties a fire zone just placed on a screen to a control panel of the project:
// it either makes a zone register in the panel's folder "Зоны" (zm_dezedo_a_device_elements.h)
// or picks an existing zone of the panel, writes the zone's identity into the element's settings
// and links the element's value to the zone register and its connection state to the panel's
// status element. Nothing reaches the project before OK; the register OK makes is one undoable
// step, handed to the element factory for the screen editor (SetPlacementStep).
//
// A 200 ms timer re-checks the input: a panel, a name and an address are needed, the name must
// not be a zone's of the panel already (a red label says so), and an existing zone must be chosen
// when "Select an existing fire zone" is checked.
//
// Ownership: the caller owns the dialog; the element and its settings outlive it.
// Thread: GUI thread.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class ZMScreenBaseGraphicsItemElement;
class ZMSpinBox;
class ZMZoneSettings;

class ZMZoneConfigDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMZoneConfigDialog(ZMZoneSettings& settings, ZMScreenBaseGraphicsItemElement* element,
                       QWidget* parent);
    // For an FBD zone block being placed: no element, so nothing is linked, and only an
    // existing zone can be chosen.
    ZMZoneConfigDialog(const std::string& key, QWidget* parent);
    // For a placed zone block with its stored ids: the stored zone preselected, a new zone or an
    // existing one, and "Delete the previous one" offered when the list names elements. When
    // it names no zone the name offered is only a blank and the panel's next zone number.
    ZMZoneConfigDialog(const std::string& key, const QStringList& ids, QWidget* parent);
    ~ZMZoneConfigDialog() override;

    // The dialog for a placed zone element; null for any other element.
    static std::unique_ptr<QDialog> ForElement(ZMScreenBaseGraphicsItemElement& element,
                                               QWidget* parent);

    QStringList GetIPID() const { return m_lIds; }

public slots:
    void OnUpdateTimer();

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_cbNewOld_stateChanged(int);
    void on_cbPPKPUNumber_activated(int);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // presets: the proposed name "Пожарная зона", address 1 and OK as the default button.
    ZMZoneConfigDialog(ZMZoneSettings& settings, ZMScreenBaseGraphicsItemElement* element,
                       QWidget* parent, bool presets);
    void buildForm();
    void addDevices();
    bool addressRefused();
    void preselect(const QStringList& ids);
    bool validateNameAddress(QLineEdit* edit, QVBoxLayout* layout);

    ZMZoneSettings& m_Settings;
    std::unique_ptr<ZMZoneSettings> m_pOwnSettings; // a block's dialog writes into its own
    ZMScreenBaseGraphicsItemElement* m_pElement;
    QStringList m_lIds;
    QComboBox* m_pPanels = nullptr;
    QCheckBox* m_pNewOld = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pAddressLabel = nullptr;
    // Why OK did not place the zone; hidden until then.
    QLabel* m_pRefusal = nullptr;
    ZMSpinBox* m_pAddress = nullptr;
    QVBoxLayout* m_pNameLayout = nullptr;
    QComboBox* m_pExisting = nullptr;
    QPushButton* m_pOK = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_sSavedName;
    QCheckBox* m_pDeletePrevious = nullptr;
    long m_lPrevious = 0; // the stored list's first register
};
