/*
 * Turns plain method calls into Qt signals, adding to value, position and program requests the
 * screen item they count as coming from. That item comes from thread-local state which
 * OperatorInput sets on construction and puts back on destruction, so nothing has to be handed
 * through the calls in between. OpenScreen1 and CloseScreen1 also pass a gate made of a request
 * counter and a closed flag. EndWorkerRequests closes the gate and waits for the counter to drain;
 * OpenWorkerRequests opens it again before the next run.
 */
#include "core/base/zm_core_rtm_command_container.h"

#include "core/base/zm_core_base_element.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>

#include <atomic>

namespace {

// Queued and blocking queued connections copy the arguments through the meta-type system.
void registerArgumentTypes()
{
    static std::atomic<bool> registered{false};
    // exchange returns the old value, so one caller registers and later ones return here. The
    // names below repeat the spelling in the signal declarations, by which a queued connection may
    // look its argument types up.
    if (registered.exchange(true))
        return;
    qRegisterMetaType<ZMCoreBaseElement*>("ZMCoreBaseElement*");
    qRegisterMetaType<Zm::int32_t>("Zm::int32_t");
    qRegisterMetaType<Zm::double_t>("Zm::double_t");
    qRegisterMetaType<Zm::bool_t>("Zm::bool_t");
}

// The innermost operator scope of each thread: the GUI thread opens them around the operator's
// input, the worker never does.
thread_local ZMCoreBaseElement* t_pOperatorItem = nullptr;
// 0 means no gesture, both outside a scope and in one opened without a gesture.
thread_local Zm::uint64_t t_iOperatorGesture = 0;
// The innermost item whose events run on each thread.
thread_local ZMCoreBaseElement* t_pSourceItem = nullptr;

} // namespace

// The header declares this instantiation extern, so other units rely on the one emitted here.
template class ZMLazySingleton<ZMCoreRTMCommandContainer>;

void ZMCoreRTMCommandContainer::instanceCreated()
{
    registerArgumentTypes();
}

ZMCoreRTMCommandContainer::OperatorInput::OperatorInput(ZMCoreBaseElement* item,
                                                        Zm::uint64_t gesture,
                                                        ZMCoreBaseElement* source)
    : m_pPrevious(t_pOperatorItem), m_iPrevious(t_iOperatorGesture),
      m_pPreviousSource(t_pSourceItem)
{
    t_pOperatorItem = item;
    t_iOperatorGesture = gesture;
    // With a null item and source B, OperatorItem() is null, yet a type 1 PassValue still gets
    // origin B.
    t_pSourceItem = source ? source : item;
}

// Restoring is right only in reverse order of construction and on the constructing thread: with B
// nested in A, ending B brings A back.
ZMCoreRTMCommandContainer::OperatorInput::~OperatorInput()
{
    t_pOperatorItem = m_pPrevious;
    t_iOperatorGesture = m_iPrevious;
    t_pSourceItem = m_pPreviousSource;
}

ZMCoreBaseElement* ZMCoreRTMCommandContainer::OperatorItem()
{
    return t_pOperatorItem;
}

Zm::uint64_t ZMCoreRTMCommandContainer::OperatorGesture()
{
    return t_iOperatorGesture;
}

Zm::uint64_t ZMCoreRTMCommandContainer::NewOperatorGesture()
{
    static std::atomic<Zm::uint64_t> last{0};
    // The increment comes first, so numbers start at 1 and 0 stays free for no gesture.
    return ++last;
}

void ZMCoreRTMCommandContainer::PassValue(ZMCoreBaseElement* screen, int number, const double& v,
                                          const int& type, const QString& message,
                                          bool showInProtocol)
{
    // Whatever raised the request, the value the operator is asked for is the operator's.
    constexpr int kAskTheOperator = 1;
    // Read here, on the caller's thread, because a queued listener runs on another thread with its
    // own thread-local values.
    ZMCoreBaseElement* origin = t_pOperatorItem;
    if (!origin && type == kAskTheOperator)
        origin = t_pSourceItem;
    emit onPassValue(screen, number, v, type, message, showInProtocol, origin);
}

void ZMCoreRTMCommandContainer::OpenScreen(ZMCoreBaseElement* screen, int number,
                                           const QString& message, const QString& title)
{
    emit onOpenScreen(screen, number, message, title);
}

void ZMCoreRTMCommandContainer::OpenScreen1(ZMCoreBaseElement* screen, int number,
                                            const QString& message)
{
    // The count is held across the emit, which returns only after a blocking listener has
    // finished; each successful entry needs its leave.
    if (!enterWorkerRequest())
        return;
    emit onOpenScreen1(screen, number, message);
    leaveWorkerRequest();
}

void ZMCoreRTMCommandContainer::CloseScreen(ZMCoreBaseElement* screen, int number,
                                            const QString& message)
{
    emit onCloseScreen(screen, number, message);
}

void ZMCoreRTMCommandContainer::CloseScreen1(ZMCoreBaseElement* screen, int number,
                                             const QString& message)
{
    if (!enterWorkerRequest())
        return;
    emit onCloseScreen1(screen, number, message);
    leaveWorkerRequest();
}

bool ZMCoreRTMCommandContainer::enterWorkerRequest()
{
    // Counting comes before reading the flag, while EndWorkerRequests sets the flag before reading
    // the count, so at least one side sees the other. Checked first, the flag could be read as
    // open, the GUI could then see a count of 0, and the request would still be posted.
    ++m_iWorkerRequests;
    if (!m_bWorkerRequestsEnded)
        return true;
    // Takes back its own count, or the waiting GUI thread would never see 0.
    --m_iWorkerRequests;
    return false;
}

bool ZMCoreRTMCommandContainer::EndWorkerRequests(int timeoutMs)
{
    m_bWorkerRequestsEnded = true;
    QElapsedTimer clock;
    clock.start();
    while (m_iWorkerRequests > 0) {
        // Tested before serving events, so a timeout of 0 with a request pending fails at once.
        // After a failure the gate stays closed.
        if (clock.elapsed() >= timeoutMs)
            return false;
        // The blocked worker's slot runs on this thread, so merely sleeping would never let the
        // count fall. User input stays queued meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    }
    return true;
}

void ZMCoreRTMCommandContainer::OpenWorkerRequests()
{
    // A worker ended between its entry and its leave left its count behind.
    m_iWorkerRequests = 0;
    // Opened last: a worker entering before the reset would lose its count, and its leave would
    // bring the counter to -1.
    m_bWorkerRequestsEnded = false;
}

void ZMCoreRTMCommandContainer::ScreenLayer(ZMCoreBaseElement* screen, int number, int layerNumber,
                                            int layerAction, const QString& message)
{
    emit onScreenLayer(screen, number, layerNumber, layerAction, message);
}

void ZMCoreRTMCommandContainer::CallProgram(ZMCoreBaseElement* program, int number,
                                            const QString& message)
{
    // The source item is not consulted here, so without an operator item the origin is null.
    emit onCallProgram(program, number, message, t_pOperatorItem);
}

void ZMCoreRTMCommandContainer::ShowMessage(int number, const QString& message, const QString& id,
                                            int priority, bool showInProtocol,
                                            bool showInMessageBox)
{
    emit onShowMessage(number, message, id, priority, showInProtocol, showInMessageBox);
}

void ZMCoreRTMCommandContainer::ChangeUser(int number, const QString& message)
{
    emit onChangeUser(number, message);
}

void ZMCoreRTMCommandContainer::ChangePassword(int number, const QString& message)
{
    emit onChangePassword(number, message);
}

void ZMCoreRTMCommandContainer::ChangeFIO()
{
    emit onChangeFIO();
}

void ZMCoreRTMCommandContainer::ExitProgram(int number, const QString& message, bool question)
{
    emit onExitProgram(number, message, question);
}

void ZMCoreRTMCommandContainer::SoundOn(int number, const QString& message, const QString& file,
                                        int loop, int category)
{
    emit onSoundOn(number, message, file, loop, category);
}

void ZMCoreRTMCommandContainer::SoundOff(int number, const QString& message)
{
    emit onSoundOff(number, message);
}

void ZMCoreRTMCommandContainer::ChangePosition(ZMCoreBaseElement* screen, int number,
                                               const double& v, const QString& message)
{
    // The signal takes v by value, so a queued delivery does not depend on the caller's variable.
    emit onChangePosition(screen, number, v, message, t_pOperatorItem);
}
