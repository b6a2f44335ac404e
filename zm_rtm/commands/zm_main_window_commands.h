#pragma once

// The main window's handlers of the runtime command bus: screens opened, closed and layered,
// programs called, messages shown, values passed and sliders moved, the user, password and
// operator name changed, sounds switched, the program left. Screen items and the cycle raise
// these commands (ZMCoreRTMCommandContainer); the handlers carry them out on the GUI thread and
// write a record into the event log for every command that carries a message text. The menu's
// change-user, change-password and change-name commands share their work.
//
// A value passed or a position changed by the operator on a screen item (the bus's origin) is
// carried out only when the current user may operate that item's screen and the value can take
// effect (not when the cycle overwrites it: a variable or output fed by a link, an input tag, a
// system variable; zm_outside_write::Refusal; nor a number it, its device or an output tag it
// feeds cannot hold as given, such as 70000 or 12.7 for a 16-bit Modbus register:
// zm_outside_write::WrittenValueRefusal); otherwise nothing is stored, no
// dialog is shown, and the refusal, naming why, is written into the event log as a command record
// under the operator's name and told to the operator with the same text, once for each target in
// one gesture of the operator's (a slider's drag passes many values). A program the operator calls
// through an item changes values as the operator's own changes do: it runs only where the user
// may operate the item's screen, refused as they are otherwise. The number the pass-value dialog
// takes is judged when it is entered, for the user at the controls then and an element still of
// the project: the dialog serves events while it waits (a change of user, an exit, a pop-up of
// the item's group taking the place of the item's screen, which refuses it). Requests of
// the cycle and of timers carry no origin and are not checked.
//
//   auto* commands = new ZMMainWindowCommands(window, services);   // MainWindow::InitCommands
//   commands->ConnectBus();
//
// The window hands over what only it knows (its project, screen area, worker thread, login,
// start and stop) as CommandServices; the neighbours' calls (event log, pass-value dialog, sound
// system) have defaults and may be replaced.
//
// Ownership: a child of the window; element pointers are not owned. An element a queued command
// names is used only while it belongs to the open project (a command queued before the project
// closed finds it gone), and a program is called only while the cycle runs and is not stopping
// (its interpreter lives from stage 0 to stage 11).
// Thread: GUI thread. The bus's open and close requests from the cycle arrive blocking queued:
// the worker waits meanwhile, so nothing here takes the project mutex.
// Errors: a null or stale element, or one of the wrong kind, is ignored without a message.

#include "zm_common/values/zm_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QMessageBox;
class QWidget;
class ZMCore;
class ZMCoreBaseElement;
class ZMCoreDriverTagElement;
class ZMCoreScreenElement;
class ZMMainThread;
class ZMMainWidget;

struct CommandServices
{
    // --- What the window provides.
    std::function<ZMCore*()> core;
    std::function<ZMMainWidget*()> mainWidget;
    // The running worker thread; null while stopped and while a stop is under way.
    std::function<ZMMainThread*()> mainThread;
    // The login dialog in the given mode; true when it accepted a user.
    std::function<bool(int mode, const QString& caption)> showLoginDialog;
    // Whether the Change Password command is enabled now.
    std::function<bool()> changePasswordEnabled;
    // Whether the Change user command is enabled now.
    std::function<bool()> changeUserEnabled;
    // Start or stop the cycle by the load state (DoStartStop).
    std::function<void()> startStop;
    // Close the project (DoProjectClose); true when it closed.
    std::function<bool()> closeProject;
    // Leave the program: stop the update timer, set the forced-close flag, close the window.
    std::function<void()> leaveProgram;
    // Run a program once on the GUI thread; empty runs the program element itself
    // (DoExecuteProgram without worker thread).
    std::function<void(ZMCoreBaseElement* program)> runProgram;

    // --- The neighbours' dialogs and services; empty ones are given the defaults: the event log
    // (ZMProtocolSystem), the pass-value, password and operator-name dialogs, the sound system.
    // One event-log record with the current operator as user.
    std::function<void(const QString& category, int priority, const QString& message,
                       const QString& sender)>
        writeLog;
    // One event-log record in the name of user, who gave what it tells of.
    std::function<void(const QString& category, int priority, const QString& message,
                       const QString& user, const QString& sender)>
        writeUserLog;
    // The pass-value dialog over value; true when accepted, with the value entered and the
    // add-to-journal choice.
    std::function<bool(QWidget* parent, double& value, bool& addToJournal)> askValue;
    std::function<void()> runResetPasswordDialog;
    std::function<void()> runChangeFIODialog;
    std::function<void(int number, const QString& message, const QString& file, int loop,
                       int category)>
        soundOn;
    std::function<void(int number, const QString& message)> soundOff;
    // The exit command's question box (Yes, the default, and Cancel); true for Yes.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> confirm;
    // Whether the current operator may operate the items of the screen with this element id (-1
    // for an item on no screen); the users container's answer.
    std::function<bool(long screenId)> mayOperateScreen;
    // Tells the operator, where the operator looks now, why a change was refused; empty: nobody.
    std::function<void(const QString& text)> tellOperator;
};

class ZMMainWindowCommands : public QObject
{
    Q_OBJECT

public:
    // window is the parent of the dialogs and message boxes and of this object.
    ZMMainWindowCommands(QWidget* window, CommandServices services);
    ~ZMMainWindowCommands() override;

    // Creates the bus if needed and connects its fifteen signals, with the bus's signals blocked
    // meanwhile; installs the screen items' check of a click (ZMScreenRuntimeItemServices::
    // SetChangeCheck) until this object goes.
    void ConnectBus();

    // --- What the screen and program commands do.
    void OnWantShowScreen(ZMCoreScreenElement* screen, int number, const QString& title);
    void OnWantCloseScreen(ZMCoreScreenElement* screen, int number);
    void OnWantScreenLayer(ZMCoreScreenElement* screen, int number, int layerNumber,
                           int layerAction);
    void OnWantDoProgram(ZMCoreBaseElement* program, int number);

    // The open message box of OnShowMessage, or null.
    QMessageBox* MessageBox() const;

    // Stores number into an element's value by its dimension (the element's value read first);
    // into the output slot for a driver tag of direction 2, whose write stage sends that.
    static void StoreNumber(ZMCoreBaseElement* element, double number);
    // StoreNumber in the name of user, who gave the value.
    static void StoreNumber(ZMCoreBaseElement* element, double number, const QString& user);

    // The run has ended (stopped, or ended by itself), with the project still open: each value of
    // the operator's still waiting is told as not sent, each one stored but not yet seen sent on
    // (a tag's write its device has not taken, a variable no whole cycle has carried since) as
    // maybe not at its device, with its element, value and who gave it, into the event log and on
    // standard error; then they are forgotten. Called by the window once the worker has ended, with
    // the cycles it began (ZMMainThread::CyclesBegun).
    void RunEnded(Zm::uint64_t cycles);

public slots:
    // origin: the screen item the operator acted on, null for a request not made by the operator.
    void OnPassValue(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::double_t v,
                     Zm::int32_t type, QString message, Zm::bool_t showInProtocol,
                     ZMCoreBaseElement* origin = nullptr);
    void OnOpenScreen(ZMCoreBaseElement* screen, Zm::int32_t number, QString message,
                      QString title);
    void OnOpenScreen1(ZMCoreBaseElement* screen, Zm::int32_t number, QString message);
    void OnCloseScreen(ZMCoreBaseElement* screen, Zm::int32_t number, QString message);
    void OnScreenLayer(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::int32_t layerNumber,
                       Zm::int32_t layerAction, QString message);
    void OnCallProgram(ZMCoreBaseElement* program, Zm::int32_t number, QString message,
                       ZMCoreBaseElement* origin = nullptr);
    void OnShowMessage(Zm::int32_t number, QString message, QString id, Zm::int32_t priority,
                       Zm::bool_t showInProtocol, Zm::bool_t showInMessageBox);
    void OnChangeUser(Zm::int32_t number, QString message);
    void OnChangePassword(Zm::int32_t number, QString message);
    void OnChangeFIO();
    void OnExitProgram(Zm::int32_t number, QString message, Zm::bool_t question);
    void OnSoundOn(Zm::int32_t number, QString message, QString file, Zm::int32_t loop,
                   Zm::int32_t Category);
    void OnSoundOff(Zm::int32_t number, QString message);
    void OnChangeValue(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::double_t v,
                       QString message, ZMCoreBaseElement* origin = nullptr);
    void OnCloseMessage(QAbstractButton* button);

    // --- The Actions menu.
    void OnChangeUser();
    void OnChangePassword();

private:
    // The element when it belongs to the open project, else null (no project, or stale).
    ZMCoreBaseElement* liveElement(ZMCoreBaseElement* element) const;
    ZMCoreScreenElement* liveScreen(ZMCoreBaseElement* element) const;
    // The command record, when the message text is not blank.
    void logCommand(const QString& message);
    bool passwordSystemDisabled() const;
    // True when the change of target may go on: no origin, or the current user may operate the
    // screen of the live origin item and a value stored into target takes effect
    // (zm_outside_write::Refusal); for a program target (a call), the right alone. A refusal is
    // logged; a stale origin is dropped silently.
    bool operatorMayChange(ZMCoreBaseElement* origin, ZMCoreBaseElement* target);
    // True when there is no origin or target, its device and the output tags it feeds hold v as
    // given (zm_outside_write::WrittenValueRefusal: a Modbus item's format, the type's range, no
    // fraction for a whole number); a refusal is logged and told as operatorMayChange's.
    bool deviceTakes(ZMCoreBaseElement* origin, ZMCoreBaseElement* target, double v);
    // operatorMayChange for each live element of targets that holds a value, as one gesture of
    // the operator's on origin: true when none is refused.
    bool operatorMayChangeAll(ZMCoreBaseElement* origin, const QList<long>& targets);
    // Logs and tells text, once per target in the operator's gesture, and for a value the cycle
    // asked the operator for (no operator input under way) once per target and text until that
    // target takes such a value (cycleAskTaken); false.
    bool refuseChange(const ZMCoreBaseElement* target, const QString& text);
    void cycleAskTaken(const ZMCoreBaseElement* target);
    // The operator's value for an element, stored at once unless the element still has an
    // earlier value of the operator's on its way: then it waits (m_lWaiting) and is stored once
    // that one has gone, so that a press and its release given within one cycle, or while the
    // cycle stands still, both reach the device in their order. A driver tag's value is on its
    // way until its write stage has sent it (or it is no longer on its way: refused, given up)
    // and, for a tag of another station, until that station told its device took it; another
    // element's (a variable an output tag or a program carries to the device) until a whole
    // cycle has run since it was stored, in which every link and program took it, and the output
    // tags its links feed have sent it (zm_outside_write::FedOutputTags). Every value waits while
    // the run is starting (runStarting).
    void storeOperatorValue(ZMCoreBaseElement* target, double number);
    struct GivenValue
    {
        ZMCoreBaseElement* target; // compared, followed only while liveElement finds it
        double number;
        QString user;
        Zm::uint64_t cyclesBegun = 0; // ZMMainThread::CyclesBegun when it was stored
    };
    // Whether a value stored into tag has not reached its device yet.
    static bool stillSending(ZMCoreDriverTagElement& tag);
    // Whether the running worker has not begun its cycles yet: its start stages store the
    // elements' start values, so an operator's value waits meanwhile.
    bool runStarting() const;
    // The running worker's ZMMainThread::CyclesBegun, 0 without one.
    Zm::uint64_t cyclesBegun() const;
    bool onItsWay(const GivenValue& given, Zm::uint64_t cycles) const;
    void storeGiven(GivenValue given);
    void storeWaitingValues();
    // Tells the event log and standard error what became of given: what, after its element.
    void tellNotSent(const GivenValue& given, const QString& what);
    void exitNow();

    QWidget* m_pWindow;
    CommandServices m_Services;
    QPointer<QMessageBox> m_pMessageBox;
    bool m_bChecksClicks = false; // the items' check of a click is this object's
    // The gesture last refused, and the targets whose refusal it has told (compared only).
    Zm::uint64_t m_iRefusedGesture = 0;
    std::vector<const ZMCoreBaseElement*> m_lRefusedTargets;
    // The refusals told of values the cycle asked for: a timer asks at every period.
    std::vector<std::pair<const ZMCoreBaseElement*, QString>> m_lCycleAskRefusals;
    // The operator's values stored and maybe still on their way, the last one of each target;
    // and those waiting behind them, in the order given.
    std::vector<GivenValue> m_lOnTheirWay;
    std::vector<GivenValue> m_lWaiting;
    QTimer* m_pWaitingTimer = nullptr;
};
