#pragma once

// ZMPPKPConfigDialog binds a fire-alarm control panel element, just placed on a screen, to the
// project: either a new panel (its name, two IP addresses and the loops in use), whose driver,
// registers, loop groups and zone folder OK creates (zm_dezedo_a_panel_elements.h), or an
// existing panel chosen by name, whose registers the element is linked to. The project's first
// panel, new or existing, also brings the message dictionaries. Nothing reaches the project
// before OK; what OK adds is one undoable step, handed to the element factory for the screen
// editor (SetPlacementStep).
//
// A 200 ms timer re-checks the input: both addresses must be dotted quads whose numbers have no
// leading zero (other programs read 010 as octal 8 and would poll another address), the name must
// not be a panel's already, and at least one loop must be checked; OK stays disabled until they
// hold, and a failed check shows a red label under its field.
//
// Ownership: the caller owns the dialog; the element and its settings outlive it.
// Thread: GUI thread.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>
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
class ZMCoreBaseElement;
class ZMDezedoSettings;
class ZMScreenBaseGraphicsItemElement;

class ZMPPKPConfigDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMPPKPConfigDialog(ZMDezedoSettings& settings, ZMScreenBaseGraphicsItemElement* element,
                       QWidget* parent);
    // For an FBD panel block: an existing panel is chosen and nothing linked; OK gives the
    // panel's registers.
    ZMPPKPConfigDialog(const std::string& type, QWidget* parent);
    ~ZMPPKPConfigDialog() override;

    // After OK: the ids of the chosen panel's eleven registers in the panel block's order.
    QStringList GetIPID() const { return m_lIds; }

    // The style sheet of a well-formed address: none in the light theme, the dark theme's
    // text-edit rules otherwise; either way the red background of a wrong one goes.
    static QString ValidAddressStyleSheet();

public slots:
    void OnUpdateTimer();

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_cbNewOld_stateChanged(int);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    bool validateIPAddress(QLineEdit* field, QVBoxLayout* layout);
    bool validateName(QLineEdit* field, QVBoxLayout* layout);
    void showError(QLineEdit* field, QVBoxLayout* layout, const QString& text);
    static void clearError(QLineEdit* field);
    bool loopChosen() const;
    // Whether OK makes the message dictionaries: the project's dictionaries folder holds none of
    // them, and the project has no panels' folder (whose first panel brought them).
    static bool dictionariesWanted(const ZMCoreBaseElement& root);
    // OK's work for an existing panel and for a new one; false (the dialog stays open, the
    // project unchanged) when what it needed could not be made.
    bool linkExistingPanel(bool withDictionaries, long elementId);
    bool createNewPanel(bool withDictionaries, long elementId);

    ZMDezedoSettings& m_Settings;
    std::unique_ptr<ZMDezedoSettings> m_pOwnSettings; // a block's dialog writes into its own
    QStringList m_lIds;
    ZMScreenBaseGraphicsItemElement* m_pElement;
    int m_iModel = 0;
    int m_iControllersCount = 0;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pIP1 = nullptr;
    QLineEdit* m_pIP2 = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pIP1Label = nullptr;
    QLabel* m_pIP2Label = nullptr;
    QLabel* m_pLoopsLabel = nullptr;
    QCheckBox* m_pNewOld = nullptr;
    QComboBox* m_pExisting = nullptr;
    QList<QCheckBox*> m_lLoops; // by loop number, 1 first
    QVBoxLayout* m_pNameLayout = nullptr;
    QVBoxLayout* m_pIP1Layout = nullptr;
    QVBoxLayout* m_pIP2Layout = nullptr;
    QPushButton* m_pOK = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_sSavedName, m_sSavedIP1, m_sSavedIP2;
};
