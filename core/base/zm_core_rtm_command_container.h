#pragma once

// The runtime's command bus: screen elements, their events and some interpreters ask the main
// window for what only the GUI can do (open, close or layer a screen, call a program, show a
// message, play or stop a sound, pass a value, move a slider's target, change the user, the
// password or the operator name, leave the program). They call an operation here; each emits the
// signal of the same name with "on" in front, with its arguments unchanged and in order. The bus
// does nothing else: what a request does is the listener's.
//
// number counts the actions of one event dispatched before this one (0 for the first, and for
// requests that come from no event); message is the action's text.
//
// A value passed, a position changed or a program called while an OperatorInput lives on the
// calling thread is the operator's: its signal carries, last, the screen item the operator acted
// on (origin), so that the listener can check the operator's right on that item's screen. Every
// other request (the cycle, a timer, a state announced without the operator) carries a null origin,
// but for a value the operator is asked for (pass type 1): the operator types it, so it is the
// operator's on the screen item whose events asked (OperatorInput's source), whatever raised them.
// An input may belong to a gesture, one press of the operator's that makes several changes (a
// slider's drag), so that the listener can answer the gesture once (OperatorGesture).
//
// Ownership: a process-wide QObject without parent (instance() creates it, releaseInstance()
// deletes it). Element pointers are not owned; no element goes while a cycle runs.
// Thread: any thread. The main window connects the signals automatically (at once on the GUI
// thread, queued from others), except onOpenScreen1 and onCloseScreen1, connected blocking queued
// and emitted only from the worker thread, which so waits until the screen is open or gone. A
// request made before the listener connected is lost.
// Errors: none.

#include "zm_common/values/zm_types.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QObject>
#include <QString>

#include <atomic>

class ZMCoreBaseElement;

class ZMCoreRTMCommandContainer : public QObject, public ZMLazySingleton<ZMCoreRTMCommandContainer>
{
    Q_OBJECT

public:
    // While it lives, the value, position and program requests made on this thread carry item as
    // their origin (null: not the operator's), as part of gesture (0: an input of its own), and
    // come from the events of the screen item of element source (null: item's), whether the
    // operator acted or not. Scopes nest; each restores the one it replaced.
    class OperatorInput
    {
    public:
        explicit OperatorInput(ZMCoreBaseElement* item, Zm::uint64_t gesture = 0,
                               ZMCoreBaseElement* source = nullptr);
        ~OperatorInput();
        OperatorInput(const OperatorInput&) = delete;
        OperatorInput& operator=(const OperatorInput&) = delete;

    private:
        ZMCoreBaseElement* m_pPrevious;
        Zm::uint64_t m_iPrevious;
        ZMCoreBaseElement* m_pPreviousSource;
    };
    // The item of the innermost OperatorInput of this thread, or null.
    static ZMCoreBaseElement* OperatorItem();
    // The gesture of the innermost OperatorInput of this thread, or 0.
    static Zm::uint64_t OperatorGesture();
    // A number for a new gesture, never 0 and never given before in this process.
    static Zm::uint64_t NewOperatorGesture();

    // v is the value to store, or (by type) what the operator is asked for.
    void PassValue(ZMCoreBaseElement* screen, int number, const double& v, const int& type,
                   const QString& message, bool showInProtocol);
    void OpenScreen(ZMCoreBaseElement* screen, int number, const QString& message,
                    const QString& title);
    // From the worker thread only.
    void OpenScreen1(ZMCoreBaseElement* screen, int number, const QString& message);
    void CloseScreen(ZMCoreBaseElement* screen, int number, const QString& message);
    // From the worker thread only.
    void CloseScreen1(ZMCoreBaseElement* screen, int number, const QString& message);
    // OpenScreen1 and CloseScreen1 wait on the worker until the GUI thread has served them, their
    // arguments and the wait's semaphore on the worker's stack, and a thread waiting there cannot
    // be ended: a GUI that ends a worker with such a request posted would wait for it forever, or
    // leave a request into a dead stack. Before it ends a worker that did not stop, the GUI thread
    // calls EndWorkerRequests: no request is posted from then on (one asked for is dropped), and
    // it serves its events until the request posted, if any, is served; false when that took
    // longer than timeoutMs. OpenWorkerRequests lets them through again, before a run starts.
    bool EndWorkerRequests(int timeoutMs);
    void OpenWorkerRequests();
    void ScreenLayer(ZMCoreBaseElement* screen, int number, int layerNumber, int layerAction,
                     const QString& message);
    void CallProgram(ZMCoreBaseElement* program, int number, const QString& message);
    // id is a message category's id.
    void ShowMessage(int number, const QString& message, const QString& id, int priority,
                     bool showInProtocol, bool showInMessageBox);
    void ChangeUser(int number, const QString& message);
    void ChangePassword(int number, const QString& message);
    void ChangeFIO();
    void ExitProgram(int number, const QString& message, bool question);
    void SoundOn(int number, const QString& message, const QString& file, int loop, int category);
    void SoundOff(int number, const QString& message);
    void ChangePosition(ZMCoreBaseElement* screen, int number, const double& v,
                        const QString& message);

signals:
    void onPassValue(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::double_t v,
                     Zm::int32_t type, QString message, Zm::bool_t showInProtocol,
                     ZMCoreBaseElement* origin);
    void onOpenScreen(ZMCoreBaseElement* screen, Zm::int32_t number, QString message,
                      QString title);
    void onOpenScreen1(ZMCoreBaseElement* screen, Zm::int32_t number, QString message);
    void onCloseScreen(ZMCoreBaseElement* screen, Zm::int32_t number, QString message);
    void onCloseScreen1(ZMCoreBaseElement* screen, Zm::int32_t number, QString message);
    void onScreenLayer(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::int32_t layerNumber,
                       Zm::int32_t layerAction, QString message);
    void onCallProgram(ZMCoreBaseElement* program, Zm::int32_t number, QString message,
                       ZMCoreBaseElement* origin);
    void onShowMessage(Zm::int32_t number, QString message, QString id, Zm::int32_t priority,
                       Zm::bool_t showInProtocol, Zm::bool_t showInMessageBox);
    void onChangeUser(Zm::int32_t number, QString message);
    void onChangePassword(Zm::int32_t number, QString message);
    void onChangeFIO();
    void onExitProgram(Zm::int32_t number, QString message, Zm::bool_t question);
    void onSoundOn(Zm::int32_t number, QString message, QString file, Zm::int32_t loop,
                   Zm::int32_t Category);
    void onSoundOff(Zm::int32_t number, QString message);
    void onChangePosition(ZMCoreBaseElement* screen, Zm::int32_t number, Zm::double_t v,
                          QString message, ZMCoreBaseElement* origin);

private:
    friend class ZMLazySingleton<ZMCoreRTMCommandContainer>;
    void instanceCreated();
    // Whether a worker request may be posted; when true the caller posts it and then calls
    // leaveWorkerRequest.
    bool enterWorkerRequest();
    void leaveWorkerRequest() { --m_iWorkerRequests; }

    // The worker's requests between enterWorkerRequest and leaveWorkerRequest, and whether they
    // are ended. Sequentially consistent: the GUI's end and the worker's entry never miss each
    // other.
    std::atomic<int> m_iWorkerRequests{0};
    std::atomic<bool> m_bWorkerRequestsEnded{false};
    ZMCoreRTMCommandContainer() = default;
    ~ZMCoreRTMCommandContainer() override = default;
};

extern template class ZMLazySingleton<ZMCoreRTMCommandContainer>;
