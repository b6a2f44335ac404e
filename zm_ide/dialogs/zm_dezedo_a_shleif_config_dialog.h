#pragma once

// ZMShleifConfigDialog binds an FBD loop block of the fire-alarm family to one loop of one
// control panel of the project. The user picks a panel and one of its loops; OK collects the ids
// of the registers that carry the loop's state word (the register named like the loop group,
// inside it) of every panel of that name, as decimal texts, for the block's id list. The dialog
// makes nothing in the project.
//
// Opened for a placed block, the block's stored list preselects its panel, with that panel's
// loops, and its loop, when its first id still names a loop register of a panel. A 200 ms timer
// enables OK while a panel and a loop are chosen.
//
// Ownership: the caller owns the dialog. Thread: GUI thread. Errors: OK on a loop without its
// register is refused, and a red label says why.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QStringList>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class ZMShleifConfigDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    // For a block being placed.
    ZMShleifConfigDialog(std::string type, QWidget* parent);
    // For a placed block with its stored id list.
    ZMShleifConfigDialog(std::string type, QStringList ids, QWidget* parent);
    ~ZMShleifConfigDialog() override;

    // The ids OK found, in tree order.
    QStringList GetIPID() const { return m_lIds; }

public slots:
    void OnUpdateTimer();

private slots:
    void on_cbPPKPUNumber_activated(int);
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void fillLists();
    // The loop list anew from the panels of the chosen name.
    void fillLoops();
    void preselect(const QStringList& ids);

    std::string m_sType;
    QStringList m_lIds;
    QComboBox* m_pPanels = nullptr;
    QComboBox* m_pLoops = nullptr;
    QPushButton* m_pOK = nullptr;
    QLabel* m_pRefusal = nullptr;
    QTimer* m_pTimer = nullptr;
};
