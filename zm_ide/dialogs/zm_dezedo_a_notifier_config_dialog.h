#pragma once

// ZMNotifierConfigDialog binds a fire-alarm annunciator just placed on a screen (light, sound or
// combined) to a KDRN controller of a loop of a control panel. It makes no project elements: OK
// writes the annunciator's settings and links its value to the controller's " Оффсет 400"
// register and its connection state to the panel's status element.
//
// A controller takes at most 4 annunciators, each with its own name and its own number from 1 to
// 4. Those in use are read from the project each time: the annunciator elements linked to the
// controller's " Оффсет 400" register (name and number) and the FBD blocks bound to that register
// (their number), so a restart or another project changes nothing. In new mode the number list
// shows the lowest free number; a 200 ms timer re-checks the input and shows a red label under the
// name for a full controller, a taken name or a taken number. In existing mode ("Select an existing
// one") the annunciators already linked to the controller's register are offered.
//
// Ownership: the caller owns the dialog; the element and its settings outlive it.
// Thread: GUI thread. Errors: OK on a controller without its " Оффсет 400" register is refused,
// and a red label says why.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>
#include <QMap>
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
class ZMNotifierDetectorSettings;
class ZMScreenBaseGraphicsItemElement;

class ZMNotifierConfigDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMNotifierConfigDialog(ZMNotifierDetectorSettings& settings,
                           ZMScreenBaseGraphicsItemElement* element, QWidget* parent);
    // For an FBD annunciator block ("LightDetector", "VoiceDetector", "CombinedDetector") being
    // placed: no element, so nothing is linked, and only an existing annunciator can be chosen.
    ZMNotifierConfigDialog(const std::string& key, QWidget* parent);
    // For a placed block with its stored ids: the stored controller preselected, with its panel's
    // loops and its loop's controllers. Nothing is offered for deleting: the dialog makes no
    // element the block could have been bound to.
    ZMNotifierConfigDialog(const std::string& key, const QStringList& ids, QWidget* parent);
    ~ZMNotifierConfigDialog() override;

    // The dialog for a placed annunciator element; null for any other element.
    static std::unique_ptr<QDialog> ForElement(ZMScreenBaseGraphicsItemElement& element,
                                               QWidget* parent);

    QStringList GetIPID() const { return m_lIds; }
    int GetNotifierNumber() const { return m_iNotifierNumber; }

public slots:
    void OnUpdateTimer();

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_cbNewOld_stateChanged(int);
    void on_cbPPKPUNumber_activated(int);
    void on_cbShleifNumber_activated(const QString& text);
    void on_cbKDRNNumber_activated(const QString& text);
    void onComboBoxActivated(int);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void fillLists();
    // The loop list anew from the panels of the chosen name, each name once.
    void fillLoops();
    void fillKdrns(const QString& loop);
    void renumberName();
    void writeSettings();
    void linkRegisters();
    bool hasOutputRegister() const;
    void listExisting();
    // The annunciator elements linked to the controller's " Оффсет 400" register, in link order.
    QList<ZMNotifierDetectorSettings*> linkedNotifiers() const;
    // An annunciator in use on the chosen controller; a block's has no name.
    struct NotifierInfo
    {
        QString name;
        int number = 0;
    };
    QList<NotifierInfo> inUse() const;
    bool validateInstanceLimit(QVBoxLayout* layout, const QList<NotifierInfo>& records);
    void preselect(const QStringList& ids);

    ZMNotifierDetectorSettings& m_Settings;
    std::unique_ptr<ZMNotifierDetectorSettings> m_pOwnSettings; // a block's dialog's own
    ZMScreenBaseGraphicsItemElement* m_pElement;
    QStringList m_lIds;
    long m_lSpecialId = 0;
    int m_iNotifierNumber = 0;
    QString m_sSavedName;
    QComboBox* m_pPanels = nullptr;
    QComboBox* m_pLoops = nullptr;
    QComboBox* m_pKdrns = nullptr;
    QComboBox* m_pNumbers = nullptr;
    QLabel* m_pNumberLabel = nullptr;
    QCheckBox* m_pNewOld = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pName = nullptr;
    QVBoxLayout* m_pNameLayout = nullptr;
    QComboBox* m_pExisting = nullptr;
    QPushButton* m_pOK = nullptr;
    QLabel* m_pRefusal = nullptr;
    QTimer* m_pTimer = nullptr;
};
