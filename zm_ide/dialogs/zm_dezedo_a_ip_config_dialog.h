#pragma once

// ZMIPConfigDialog ties an addressable fire-alarm device just placed on a screen (a detector or a
// KDRN controller) to one loop of one control panel of the project: it either makes the device's
// registers in that loop (zm_dezedo_a_device_elements.h) or picks an existing device of the
// loop, writes the device's identity into the element's settings and links the element's fields
// to the device's registers and the panel's status elements. An existing device keeps its own
// address and register addresses: the hidden new-device address field plays no part. Nothing
// reaches the project before OK; the registers OK makes are one undoable step, handed to the
// element factory for the screen editor (SetPlacementStep).
//
// A new device gets a proposed name (the kind's name, a blank and a number) and address; a 200 ms
// timer re-checks the input: a panel, a loop, a name and an address are needed, the name must not
// be a device's of the loop already (a red label says so), and an existing device must be chosen
// when "Select an existing one" is checked. The address is bounded so that the device's registers
// stay in its loop's block; OK refuses a new device that would poll a register another device of
// the panel polls, and a red label names both.
//
// Ownership: the caller owns the dialog; the element and its settings outlive it.
// Thread: GUI thread.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class ZMLinkInt;
class ZMScreenBaseGraphicsItemElement;
class ZMSpinBox;
namespace zm_fire_alarm_device {
struct Place;
struct Result;
} // namespace zm_fire_alarm_device

// What the dialog chose, for the element's settings.
struct ZMIPChoice
{
    QString name;
    // The register addresses the device polls: its main one, and a KDRN controller's at 400 and
    // 600 above it. A new device's follow from its loop and the address typed; an existing one's
    // are those of its own registers, -1 for one it lacks, which leaves the element's field as it
    // was. The device address is the main register address modulo 1000.
    std::array<int, 3> registers{-1, -1, -1};
    QString panel;
    int loop = 0; // the loop's name read as a number; 0 when it is not one
    long specialId = 0;
};

// The element's side: its kind (1 to 5 detectors, 6 KDRN), KDRN model (1 to 7, 0 none), the
// fields to link and how the choice reaches its settings.
struct ZMIPDevice
{
    int kind = 1;
    int model = 0;
    ZMLinkInt* value = nullptr;
    ZMLinkInt* offset400 = nullptr;
    ZMLinkInt* offset600 = nullptr;
    ZMLinkInt* ethernet = nullptr;
    std::function<void(const ZMIPChoice&)> write;
};

class ZMIPConfigDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMIPConfigDialog(ZMIPDevice device, ZMScreenBaseGraphicsItemElement* element, QWidget* parent);
    // For an FBD block of the key ("Fumo", "Manual", "Launch", "Combi", "Themal", "KDRN-01" to
    // "KDRN-05", "KDRN-06/24", "KDRN-06/220V") being placed: no element, so nothing is linked,
    // and only an existing device can be chosen.
    ZMIPConfigDialog(const std::string& key, QWidget* parent);
    // For a placed block with its stored ids: the stored device preselected, a new device or an
    // existing one, and "Delete the previous one" offered when the list names elements.
    ZMIPConfigDialog(const std::string& key, const QStringList& ids, QWidget* parent);
    ~ZMIPConfigDialog() override;

    // The device of a block key; kind 0 for a key that is none of the family's devices.
    static ZMIPDevice DeviceOfKey(const std::string& key);

    // The dialog for a placed detector or KDRN element; null for any other element.
    static std::unique_ptr<QDialog> ForElement(ZMScreenBaseGraphicsItemElement& element,
                                               QWidget* parent);

    // The ids of the registers OK found or made, in walk order.
    QStringList GetIPID() const { return m_lIds; }

public slots:
    void OnUpdateTimer();

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_cbNewOld_stateChanged(int);
    void on_cbPPKPUNumber_activated(int);
    void on_cbShleifNumber_activated(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void fillLists();
    // Appends a blank and the current loop's device count to the name and takes the count as
    // the address.
    void propose();
    // The loop list from the chosen panel's loops.
    void fillLoops();
    void addDevices();
    bool validateNameAddress(QLineEdit* edit, QVBoxLayout* layout);
    bool kdrn() const { return m_Device.kind == 6; }
    void preselect(const QStringList& ids);
    // Whether the new device named name at place would poll a register already polled; the
    // label then says by whom.
    bool addressRefused();
    bool addressTaken(const zm_fire_alarm_device::Place& place, const QString& name);

    // What the element's settings take from the device OK found or made.
    ZMIPChoice choice(const zm_fire_alarm_device::Place& place, const QString& name,
                      const zm_fire_alarm_device::Result& result) const;

    ZMIPDevice m_Device;
    ZMScreenBaseGraphicsItemElement* m_pElement;
    QStringList m_lIds;
    QComboBox* m_pPanels = nullptr;
    QComboBox* m_pLoops = nullptr;
    QCheckBox* m_pNewOld = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pAddressLabel = nullptr;
    ZMSpinBox* m_pAddress = nullptr;
    QLabel* m_pAddressTaken = nullptr;
    QVBoxLayout* m_pNameLayout = nullptr;
    QComboBox* m_pExisting = nullptr;
    QPushButton* m_pOK = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_sSavedName;
    QCheckBox* m_pDeletePrevious = nullptr;
    long m_lPrevious = 0;     // the stored list's first register
    long m_lPreviousKdrn = 0; // its KDRN controller's group
};
