#pragma once

// The command window of one fire-alarm device (a detector, the control panel, a zone, an
// annunciator output or a KDRN controller): a small frameless window with the command buttons
// that fit the device kind, opened by the device's runtime item on a double-click.
//
//   ZMKdrnCommandDialog* w = ZMKdrnCommandDialog::createDialog("IP", registerId, name, widget);
//   w->SetOrigin(itemElementId);   // the item the operator acted on: its screen decides the right
//   w->show();
//
// Kinds: "IP", "Zone", "PPKP", "Notifier-" and one character of code 1 to 4 (the annunciator
// output), "KDRN-01" … "KDRN-05", "KDRN-06/24v", "KDRN-06/220v"; any other kind gets only the
// title and Close. At most one window is registered as open (activeDialog); the next createDialog
// closes it, and so does a press anywhere outside the window.
//
// The form is the same in both programs. Only the runtime gives the command buttons their work:
// a command goes on only when the current operator may operate the screen of the item the window
// was opened from; it stores its code into the element of the window's element id (as a rule the
// device's driver register), and its event-log record, in the name of the operator who gave it
// (whoever is on duty by the time its outcome is known) with the device name as sender, says what
// became of it: sent once the driver's write stage took the value to the panel, failed when the
// write did not happen within the delivery time (the pending value is then withdrawn, so it does
// not go out later), refused without the right or when the cycle would overwrite it
// (zm_outside_write::Refusal: a register fed by a link sends the link's value), not sent without
// a target.
// The window shows the same outcome in its status line. In the development environment the
// command buttons do nothing.
//
// Ownership: the caller owns the window (the runtime item deletes it, deferred, when it
// finishes); the services are kept by value, process-wide.
// Thread: GUI thread only.
// Errors: none raised; every outcome of a command is reported as above.

#include <QDialog>
#include <QString>

#include <functional>

class QCloseEvent;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QTimer;
class QVBoxLayout;
class ZMCoreBaseElement;

// What the runtime's command operations ask of the program above the screens.
struct ZMFireAlarmCommandServices
{
    // Whether the current operator may operate the items of the screen with this element id (-1
    // for an item on no screen). Without it every command is refused.
    std::function<bool(long screenId)> mayOperateScreen;
    // The operator on duty: a command given now goes in their name. Without it, nobody's.
    std::function<QString()> operatorOnDuty;
    // One event-log record in user's name (the operator who gave the command, whoever is on duty
    // when its outcome is known). Without it nothing is recorded.
    std::function<void(const QString& category, int value, const QString& message,
                       const QString& user, const QString& sender)>
        writeLog;
};

class ZMKdrnCommandDialog : public QDialog
{
    Q_OBJECT

public:
    // What the status line says of the latest command.
    enum class Outcome
    {
        None,
        Sending,
        Sent,
        Failed,
        Refused,
        NoTarget
    };

    static ZMKdrnCommandDialog* createDialog(QString kind, long id, QString name, QWidget* parent);
    // A device item's double-click, while the project runs: the window for the item's element
    // (its origin), placed right of the cursor inside the primary screen's available area (a
    // window within parent, the view the item was painted in, inside the part of that view on
    // that area, where it can be seen and reached), shown non-modal and deleted (deferred) when
    // it finishes. Null, and nothing opened, while the
    // project does not run or without an element; always null in the development environment.
    static ZMKdrnCommandDialog* OpenFromItem(ZMCoreBaseElement* item, QString kind, long id,
                                             QString name, QWidget* parent);
    ZMKdrnCommandDialog(QString kind, long id, QString name, QWidget* parent);
    ~ZMKdrnCommandDialog() override;

    void init(QString kind);
    static void centerTextInComboBox(QComboBox* box);

    static void SetServices(ZMFireAlarmCommandServices services);
    static const ZMFireAlarmCommandServices& Services();
    // How long a command may wait for the driver's write stage before it counts as failed.
    static void SetDeliveryTimeout(int milliseconds);
    static int DeliveryTimeout();

    // The element id of the screen item the window was opened from (0: none, every command is
    // refused).
    void SetOrigin(long itemId) { m_lOrigin = itemId; }
    long Origin() const { return m_lOrigin; }

    // Stores one command code into the element of the window's element id, for the driver's write
    // stage, given by the operator on duty; false when no value-holding element is registered
    // under that id.
    bool SetSpecialData(long code);

    QString Kind() const { return m_sKind; }
    QString DeviceName() const { return m_sName; }
    long ElementId() const { return m_lId; }
    QComboBox* SubChannels() const { return m_pSubChannels; }
    Outcome LastOutcome() const { return m_Outcome; }
    QLabel* StatusLabel() const { return m_pStatus; }

    static ZMKdrnCommandDialog* activeDialog;

public slots:
    void onStartClicked();
    void onStopStartClicked();
    void onResetClicked();
    void onBlockClicked();
    void onUnblockClicked();
    void onStartSubChannelClicked();
    void onAutoTabButtonClicked();
    void onTabButtonClicked();
    void OnUpdateTimer();
    void on_pbClouse_clicked();

    // Shows the outcome of a command in the status line.
    void ShowOutcome(Outcome outcome, const QString& text);

protected:
    // A press outside the window's rectangle, wherever it goes in the program, closes it
    // (reject); presses on its own widgets are left alone.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Form
    {
        QHBoxLayout* horizontalLayout_3 = nullptr;
        QVBoxLayout* verticalLayout = nullptr;
    };

    void SetTimer();
    void KillTimer();
    void addButton(const QString& caption, void (ZMKdrnCommandDialog::*slot)());
    void addSubChannels(int count);
    // The command operation: the right, the store, the record and the delivery watch.
    void runCommand(long code, const QString& message);

    Form* m_pForm;
    QString m_sKind;
    QString m_sName;
    long m_lId;
    long m_lOrigin = 0;
    QComboBox* m_pSubChannels = nullptr;
    QTimer* m_pTimer = nullptr;
    QLabel* m_pStatus = nullptr;
    Outcome m_Outcome = Outcome::None;
};
