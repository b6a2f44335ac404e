// What the ST and FBD programs do in the runtime's cycle: each run of the cycle binds one
// interpreter from the program's library (stage 0), runs it in stage 4 or on call, and releases
// it in stage 11; between runs of the interpreter the program's variables pull their links. The
// two kinds share the run's steps (runProgram, startRun, stopRun); they differ in what they hand
// their interpreter and in their host operations.

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_program_interpetators.h"
#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

using zm_st_interpretator::ZMStFailureReport;

ZMProgramOutputHook& outputHook()
{
    static ZMProgramOutputHook hook;
    return hook;
}

// An output the interpreter hands over: during a run (its host operations run inside
// runProgram, under the program mutex) kept until the run's reliability is known, outside one
// stored at once.
template <class Variable, class Wrapper>
void handOver(ZMCoreProgramRunState<Wrapper>& state, Variable& variable, const CZMData& value,
              bool called)
{
    if (state.running) {
        state.handedOver.push_back({&variable, value, called});
    } else {
        variable.setData(value, true, called, true);
        if (called)
            variable.CountCalledAssignment();
    }
    if (const ZMProgramOutputHook& hook = outputHook())
        hook(variable);
}

// The children of program of class Child, in child order.
template <class Child, class Program> QList<Child*> childrenOf(Program& program)
{
    QList<Child*> children;
    for (const auto& child : std::as_const(program).GetChildren())
        if (auto* typed = dynamic_cast<Child*>(child.data()))
            children.append(typed);
    return children;
}

template <class Child, class Program> Child* childAt(Program& program, long index)
{
    if (index < 0)
        return nullptr;
    const QList<Child*> children = childrenOf<Child>(program);
    return index < children.size() ? children.at(int(index)) : nullptr;
}

QString kindText(const ZMCoreProgramSTElement&)
{
    return QStringLiteral("ST program");
}

QString kindText(const ZMCoreProgramFBDElement&)
{
    return QStringLiteral("FBD program");
}

// The ST plug-in's codes have no texts, so the program logs them; the FBD library writes the
// texts of its faults and of its recovery for the operator itself.
bool logsResults(const ZMCoreProgramSTElement&)
{
    return true;
}

bool logsResults(const ZMCoreProgramFBDElement&)
{
    return false;
}

Zm::uint32_t runBudget(const ZMCoreProgramSTElement& program)
{
    return program.GetSettings().RunBudget();
}

Zm::uint32_t runBudget(const ZMCoreProgramFBDElement&)
{
    return 0; // the FBD library has none and logs its own faults
}

// What a run's code says in words, for the codes the interpreter names to its hosts; empty for
// the others, which only the code tells.
QString failureText(Zm::uint32_t code)
{
    using namespace zm_st_interpretator;
    switch (code) {
    case kResultDivisionByZero:
        return QStringLiteral(": a division by zero");
    case kResultUnknownBuiltIn:
        return QStringLiteral(": it calls a function the interpreter does not have");
    case kResultHostEntryMissing:
        return QStringLiteral(": it uses a variable the program element does not have");
    case kResultBadReference:
        return QStringLiteral(": a reference that points at nothing");
    case kResultCallsTooDeep:
        return QStringLiteral(": the program called functions %1 deep, past the %2 a run may go: "
                              "a function that calls itself needs a case that ends the calls")
            .arg(kCallDepthBound + 1)
            .arg(kCallDepthBound);
    default:
        return QString();
    }
}

// Why the interpreter refused a program's code, and where the engineer mends it, for the codes
// a build of the development environment can lead to; empty for the others.
QString loadFailureText(Zm::uint32_t code)
{
    if (code != zm_st_interpretator::kResultTokenTooLong)
        return QString();
    return QStringLiteral(": a word of its code is longer than 254 bytes, the longest it reads. "
                          "Shorten the name the build warned of to at most 254 bytes of UTF-8 (a "
                          "Cyrillic letter takes two) in the development environment, then build "
                          "the program and export the project again");
}

// Where the engineer mends what a run's code says, for the codes the interpreter names to its
// hosts: a station nobody watches is told what to do, not only what went wrong. Empty for the
// others.
QString mendText(Zm::uint32_t code)
{
    using namespace zm_st_interpretator;
    const QString rebuild =
        QStringLiteral(", then build the program and export the project again.");
    switch (code) {
    case kResultDivisionByZero:
        return QStringLiteral(" Mend it in the development environment: a divisor that may be 0 "
                              "needs a test before its division") +
               rebuild;
    case kResultHostEntryMissing:
        return QStringLiteral(" Add the variable to the program in the development environment, "
                              "or remove its declaration") +
               rebuild;
    case kResultCallsTooDeep:
        return QStringLiteral(" Mend it in the development environment") + rebuild;
    case kResultRunBudgetSpent:
        return QStringLiteral(" A loop that is to end needs its condition mended in the "
                              "development environment; a run that needs more passes, a larger "
                              "\"run_budget\" in the program's properties; then export the "
                              "project again.");
    default:
        return QString();
    }
}

// Where in the program's source its last run failed, as a record tells it: " at line L, column
// C", so that the engineer knows what to mend; empty when the interpreter cannot tell (a library
// without the export, code compiled without its table of places).
QString faultPlace(const ZMProgramSTInterpetator* wrapper)
{
    Zm::uint32_t line = 0;
    Zm::uint32_t column = 0;
    if (!wrapper || !wrapper->FaultPlace(line, column))
        return QString();
    return QStringLiteral(" at line %1, column %2").arg(line).arg(column);
}

QString faultPlace(const ZMProgramFBDInterpetator*)
{
    return QString(); // the FBD library logs its own faults
}

// The record of the first run that ends well after failed ones; empty when the last run ended
// well too.
template <class State> QString recovery(State& state)
{
    const QString text = state.budgetSpent ? QStringLiteral("a run ended within its budget again.")
                         : state.runFailed
                             ? QStringLiteral("a run ended without a fault again; its outputs "
                                              "are current.")
                             : QString();
    state.budgetSpent = false;
    state.runFailed = false;
    return text;
}

// What the operator's tooltips say of the program after a result of stage.
template <class State>
void noteTrouble(State& state, ZMStFailureReport::Stage stage, Zm::uint32_t code)
{
    if (code == zm_st_interpretator::kResultOk) {
        if (stage == ZMStFailureReport::Run)
            state.trouble = ZMProgramTrouble::None;
        return;
    }
    if (stage != ZMStFailureReport::Run)
        state.trouble = ZMProgramTrouble::NotRunning;
    else if (code == zm_st_interpretator::kResultRunBudgetSpent)
        state.trouble = ZMProgramTrouble::BudgetSpent;
    else
        state.trouble = ZMProgramTrouble::RunFailed;
}

// Logs a failure of the interpreter once per kind; the run state's program mutex is held. A run
// stopped by its budget is told in words, and once a run ends well again, that too: a program
// that spins or fails is a fault the operator waits to see cleared.
template <class Program, class State>
void reportResult(Program& program, State& state, ZMStFailureReport::Stage stage, Zm::uint32_t code)
{
    using zm_st_interpretator::kResultRunBudgetSpent;
    noteTrouble(state, stage, code);
    if (!logsResults(program))
        return;
    const bool fresh = state.failures.ShouldReport(stage, code);
    const QString name =
        kindText(program) + QStringLiteral(" \"") + program.GetName() + QStringLiteral("\": ");
    if (stage == ZMStFailureReport::Run && code == kResultRunBudgetSpent) {
        if (fresh)
            zm_core::LogForOperator(
                QStringLiteral("malfunction"),
                name +
                    QStringLiteral("a run did not end within its budget of %1 loop passes "
                                   "and calls and was stopped (code %2)%3; the next run "
                                   "starts afresh.")
                        .arg(runBudget(program))
                        .arg(code)
                        .arg(faultPlace(state.interpreter.get())) +
                    mendText(code),
                program.GetName());
        state.budgetSpent = true;
        return;
    }
    if (stage == ZMStFailureReport::Run) {
        if (code == zm_st_interpretator::kResultOk) {
            const QString again = recovery(state);
            if (!again.isEmpty())
                zm_core::LogForOperator(QStringLiteral("normal"), name + again, program.GetName());
            return;
        }
        state.runFailed = true;
    }
    if (!fresh)
        return;
    const QString what =
        stage == ZMStFailureReport::Load
            ? QStringLiteral("the interpreter refused the program (code %1)%2.")
                  .arg(QString::number(code), loadFailureText(code))
            : QStringLiteral("a run of the program failed%1 (code %2)%3; its outputs keep "
                             "their last values and are unreliable until a run ends without a "
                             "fault.")
                      .arg(failureText(code), QString::number(code),
                           faultPlace(state.interpreter.get())) +
                  mendText(code);
    zm_core::LogForOperator(QStringLiteral("malfunction"), name + what, program.GetName());
}

// Whether a variable takes its value from a link: the program's inputs from the project.
template <class Variable> bool isLinked(Variable& variable)
{
    return zm_values::HasIncomingValueLinks(variable.GetSettings().GetLinks());
}

// Whether one of the variables that take their value from a link holds an unreliable one.
template <class Variable> bool linkedInputUnreliable(const QList<Variable*>& variables)
{
    for (Variable* variable : variables)
        if (isLinked(*variable) && variable->valueUnreliable())
            return true;
    return false;
}

// What the program computes is no better than what it computed from: the variables without
// incoming links (its outputs and own values) are unreliable exactly when one of the linked ones
// is. At stage 0 (start true) no link has delivered yet, so a program with linked variables
// starts with all of them unreliable. A program that did not compute them (stale true: its run
// failed, or it does not run at all) leaves them holding old values, unreliable whatever its
// inputs are; so are the outputs in held (a value an unreliable run left).
template <class Variable>
void followInputs(const QList<Variable*>& variables, bool start, bool stale = false,
                  const QSet<const ZMCoreBaseElement*>& held = {})
{
    bool unreliable = stale;
    for (Variable* variable : variables)
        if (isLinked(*variable))
            unreliable = unreliable || start || variable->valueUnreliable();
    for (Variable* variable : variables) {
        if (start)
            variable->restartValueTrust(unreliable);
        else if (!isLinked(*variable))
            variable->setValueUnreliable(unreliable || held.contains(variable));
    }
}

// Stage 0, up to the loading of the program into the interpreter: a fresh run state, the own
// value DINT 0, the interpreter bound, the variables at their initial values. Null when the
// library cannot give an interpreter (warned; the program is left out of this run).
template <class Variable, class Program, class Wrapper>
std::shared_ptr<Wrapper> startRun(Program& program, ZMCoreProgramRunState<Wrapper>& state,
                                  ZMMainThread* thread)
{
    {
        std::lock_guard<std::mutex> lock(state.programMutex);
        state.interpreter.reset();
        state.failures = ZMStFailureReport();
        state.budgetSpent = false;
        state.lastRunUnreliable = false;
        state.written.clear();
        state.heldUnreliable.clear();
        // Until an interpreter joins the run, the program does not run.
        state.trouble = ZMProgramTrouble::NotRunning;
    }
    CZMData zero(dtDINT, zmdtValue, 0.0);
    program.setOldData(zero, true);
    // Also for a program left out of the run, whose outputs then never get a value of it; they
    // stay unreliable unless a run of the interpreter computes them (startRun's caller installs
    // one).
    followInputs(childrenOf<Variable>(program), true, true);
    if (!program.m_hModuleDll)
        return nullptr;
    auto wrapper = std::make_shared<Wrapper>(program.m_hModuleDll);
    if (!wrapper->Init(&program)) {
        zm_core::LogForOperator(QStringLiteral("malfunction"),
                                QStringLiteral("%1 \"%2\": library \"%3\": %4 The program does "
                                               "not run.")
                                    .arg(kindText(program), program.GetName(),
                                         program.GetLibraryName(), wrapper->Error()),
                                program.GetName());
        return nullptr;
    }
    const QList<Variable*> variables = childrenOf<Variable>(program);
    for (Variable* variable : variables)
        variable->DoThreadInit(thread);
    // The variables' own start knows their links, not the program's. What a program run each
    // cycle is to compute is not there before its first run; a program run on call keeps its
    // initial values until it is called.
    followInputs(variables, true, program.GetExecutionMethod() != 1);
    return wrapper;
}

// The end of stage 0: the interpreter joins the run, its load result logged when it failed.
template <class Program, class Wrapper>
void installRun(Program& program, ZMCoreProgramRunState<Wrapper>& state,
                std::shared_ptr<Wrapper> wrapper, Zm::uint32_t loadResult)
{
    std::lock_guard<std::mutex> lock(state.programMutex);
    if (wrapper)
        state.trouble = ZMProgramTrouble::None;
    reportResult(program, state, ZMStFailureReport::Load, loadResult);
    state.interpreter = std::move(wrapper);
}

// At the end of a run that handed its outputs over (unreliable when its inputs, its carried
// values or a diagram's fault made it so): an output the run did not write keeps the value of the
// run that last wrote it, so one an unreliable run left stays unreliable (held) until a reliable
// run writes it. An unreliable run holds every output, written in it or not.
template <class Variable, class Wrapper>
void keepUnwrittenTrust(ZMCoreProgramRunState<Wrapper>& state, const QList<Variable*>& variables,
                        bool unreliable)
{
    for (Variable* variable : variables) {
        if (variable->GetSettings().Direction() != tdOUT || isLinked(*variable))
            continue;
        if (unreliable)
            state.heldUnreliable.insert(variable);
        else if (state.written.contains(variable))
            state.heldUnreliable.remove(variable);
    }
}

// The end of a run: the outputs it handed over are stored, each with its reliability (the run's,
// or held) in one step, so that nobody reads one of them with the mark of the run before.
template <class Variable, class Wrapper>
void storeHandedOver(ZMCoreProgramRunState<Wrapper>& state, bool unreliable)
{
    for (const auto& output : state.handedOver) {
        auto* variable = static_cast<Variable*>(output.variable);
        // A variable with links of its own takes its reliability from them.
        if (isLinked(*variable))
            variable->setData(output.value, true, output.called, true);
        else
            variable->setDataAndTrust(output.value, true, output.called,
                                      unreliable || state.heldUnreliable.contains(variable));
        if (output.called)
            variable->CountCalledAssignment();
    }
    state.handedOver.clear();
}

// One run under the program mutex; nothing outside a run of the cycle.
template <class Variable, class Program, class Wrapper, class Host>
void runProgram(Program& program, ZMCoreProgramRunState<Wrapper>& state, Host* host,
                ZMMainThread* thread)
{
    std::lock_guard<std::mutex> lock(state.programMutex);
    if (!state.interpreter)
        return;
    const QList<Variable*> variables = childrenOf<Variable>(program);
    for (Variable* variable : variables)
        variable->DoThreadRead(thread);
    if constexpr (std::is_same_v<Program, ZMCoreProgramFBDElement>)
        program.BeginDeviceReads();
    state.written.clear();
    state.handedOver.clear();
    state.running = true;
    const Zm::uint32_t result = state.interpreter->Execute(host);
    state.running = false;
    reportResult(program, state, ZMStFailureReport::Run, result);
    const bool failed = result != zm_st_interpretator::kResultOk;
    bool inputsUnreliable = linkedInputUnreliable(variables);
    if constexpr (std::is_same_v<Program, ZMCoreProgramFBDElement>)
        inputsUnreliable = inputsUnreliable || program.DeviceReadsUnreliable();
    // What the run before computed from unreliable values and this run read on is no better: one
    // run on, the values it kept are made of this run's inputs. A failed ST run kept what it
    // computed from its own inputs, and its record tells the next good run's outputs current; a
    // diagram's failure leaves its kept values unreliable for a run too.
    const bool carried = state.carriesValues && state.lastRunUnreliable;
    state.lastRunUnreliable =
        inputsUnreliable || (failed && std::is_same_v<Program, ZMCoreProgramFBDElement>);
    // A failed ST run hands no output over; a diagram's hands over what its blocks gave. Which
    // outputs hold a value of an unreliable run is known before any is stored or marked.
    if (!failed || std::is_same_v<Program, ZMCoreProgramFBDElement>)
        keepUnwrittenTrust(state, variables, state.lastRunUnreliable || carried);
    const bool unreliable = failed || inputsUnreliable || carried;
    storeHandedOver<Variable>(state, unreliable);
    followInputs(variables, false, unreliable, state.heldUnreliable);
    state.executed.store(program.GetExecutionMethod() == 1);
    for (Variable* variable : variables)
        variable->DoThreadWrite(thread);
}

// Stage 11: after a call command's run in progress has ended.
template <class Wrapper> void stopRun(ZMCoreProgramRunState<Wrapper>& state)
{
    std::lock_guard<std::mutex> lock(state.programMutex);
    state.interpreter.reset();
}

} // namespace

void ZMSetProgramOutputHook(ZMProgramOutputHook hook)
{
    outputHook() = std::move(hook);
}

// --- The ST program

namespace {

// Whether compiled code carries values from one run into the next: whether a run may start from
// what the run before left, a variable the interpreter does not set afresh at the start of each
// run (the program's outputs, its global and addressed variables; it sets its own VAR and its
// inputs afresh, and a function's variables at each call) that the code reads anywhere, or whose
// address it hands on. The code's jumps are not followed, so a read after the run's own write
// counts too. The code is words between blanks: declarations "name kind type value" (four values
// for KVR) and instructions, whose operand "@name" is a variable, the second one of a MOV the
// place it writes and the first one of a MOVA the variable whose address it takes.
bool stCodeKeeps(const QString& code)
{
    static const QStringList kept = {QStringLiteral("VO"), QStringLiteral("VIO"),
                                     QStringLiteral("VG"), QStringLiteral("KVG"),
                                     QStringLiteral("KVR")};
    static const QStringList setAfresh = {QStringLiteral("V"), QStringLiteral("VI"),
                                          QStringLiteral("VA"), QStringLiteral("VR")};
    const QStringList words = code.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int declarations = words.indexOf(QStringLiteral("VAR:"));
    const int main = words.indexOf(QStringLiteral("MAIN:"));
    if (declarations < 0 || main < declarations)
        return false; // nothing declared in the program: nothing kept
    QSet<QString> keptNames;
    for (int i = declarations + 1; i + 1 < main;) {
        const QString& kind = words.at(i + 1);
        if (kept.contains(kind))
            keptNames.insert(words.at(i).toUpper());
        else if (!setAfresh.contains(kind))
            return true; // a declaration not read soundly: take it as kept
        i += kind == QLatin1String("KVR") ? 7 : 4;
    }
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word.size() < 2 ||
            (word.front() != QLatin1Char('@') && word.front() != QLatin1Char('^')))
            continue;
        const bool written = i >= 2 && words.at(i - 2) == QLatin1String("MOV");
        if (!written && keptNames.contains(word.mid(1).toUpper()))
            return true;
    }
    return false;
}

} // namespace

void ZMCoreProgramSTElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    auto wrapper = startRun<ZMCoreProgramSTElement_Variable>(*this, m_Run, thread);
    const QString& code = GetSettings().CodeStr();
    {
        std::lock_guard<std::mutex> lock(m_Run.programMutex);
        m_Run.carriesValues = stCodeKeeps(code);
    }
    if (!wrapper)
        return;
    if (code.trimmed().isEmpty()) {
        // The export refuses such programs; a hand-made file is not run.
        zm_core::LogForOperator(
            QStringLiteral("malfunction"),
            QStringLiteral("ST program \"%1\": no compiled code; the program does not run.")
                .arg(GetName()),
            GetName());
        return;
    }
    const Zm::uint32_t loaded = wrapper->InitInterpretator(code);
    if (!GetSettings().CodePlaces().isEmpty())
        wrapper->SetCodePlaces(GetSettings().CodePlaces());
    wrapper->SetRunBudget(GetSettings().RunBudget());
    // Code the interpreter refused is not run: each cycle would fail it again with "no MAIN"
    // after the refusal has told why.
    installRun(*this, m_Run, loaded == zm_st_interpretator::kResultOk ? wrapper : nullptr, loaded);
}

void ZMCoreProgramSTElement::OnThreadRead(ZMMainThread* thread)
{
    if (GetExecutionMethod() != 1)
        DoExecuteProgram(thread);
}

void ZMCoreProgramSTElement::OnThreadStop(ZMMainThread*, int, int)
{
    stopRun(m_Run);
}

void ZMCoreProgramSTElement::DoExecuteProgram(ZMMainThread* thread)
{
    runProgram<ZMCoreProgramSTElement_Variable>(
        *this, m_Run, static_cast<zm_st_interpretator::IZMExecuteInterface*>(this), thread);
}

bool ZMCoreProgramSTElement::GetFlagExecuted()
{
    return m_Run.executed.exchange(false);
}

ZMProgramTrouble ZMCoreProgramSTElement::RunTrouble() const
{
    return m_Run.trouble.load();
}

namespace {

ZMCoreProgramSTElement_Variable* stVariable(ZMCoreProgramSTElement& program, CZMDirection direction,
                                            const QString& name)
{
    for (ZMCoreProgramSTElement_Variable* variable :
         childrenOf<ZMCoreProgramSTElement_Variable>(program))
        if (variable->GetSettings().Direction() == direction &&
            variable->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return variable;
    return nullptr;
}

} // namespace

Zm::bool_t ZMCoreProgramSTElement::GetValueFrom(CZMDirection direction, QString name, double& value)
{
    ZMCoreProgramSTElement_Variable* variable = stVariable(*this, direction, name);
    if (!variable)
        return false;
    CZMData data;
    variable->getData(data, true);
    value = zm_values::ToNumber(data);
    variable->setDataChanged(false);
    return true;
}

Zm::bool_t ZMCoreProgramSTElement::SetValueTo(CZMDirection direction, QString name, double value,
                                              CZMDataDimension, Zm::bool_t written)
{
    ZMCoreProgramSTElement_Variable* variable = stVariable(*this, direction, name);
    if (!variable)
        return false;
    // The variable's own dimension decides, not the program's declaration.
    CZMData data;
    variable->getData(data, true);
    zm_values::StoreNumber(data, value);
    if (written)
        m_Run.written.insert(variable);
    handOver(m_Run, *variable, data, GetExecutionMethod() == 1 && written);
    return true;
}

// --- The FBD program

namespace {

ZMCoreProgramFBDElement::ButtonState s_ButtonState = nullptr;
ZMCoreProgramFBDElement::NotifierState s_NotifierState = nullptr;

ZMCoreProgramFBDElement_Variable* fbdVariable(ZMCoreProgramFBDElement& program, const QString& name)
{
    for (ZMCoreProgramFBDElement_Variable* variable :
         childrenOf<ZMCoreProgramFBDElement_Variable>(program))
        if (variable->GetName() == name)
            return variable;
    return nullptr;
}

// The element an id text names: 0 when the text is no number, -1 when no element holds the id,
// 1 with element set otherwise. The element may be used while reading lives: a program runs on
// the worker while the GUI thread destroys the items of the screens it closes.
int elementOf(const ZMCoreIDContainer::Reading& reading, const QString& text,
              ZMCoreBaseElement*& element)
{
    bool ok = false;
    const long id = long(text.toLongLong(&ok, 10));
    if (!ok)
        return 0;
    element = reading.Find(id);
    if (!element)
        return -1;
    return element->GetID() == id ? 1 : 0;
}

} // namespace

void ZMCoreProgramFBDElement::SetFireAlarmHooks(ButtonState button, NotifierState notifier)
{
    s_ButtonState = button;
    s_NotifierState = notifier;
}

void ZMCoreProgramFBDElement::OnThreadInit(ZMMainThread* thread, int count, int index)
{
    ZMCoreDatableElement::OnThreadInit(thread, count, index);
    auto wrapper = startRun<ZMCoreProgramFBDElement_Variable>(*this, m_Run, thread);
    {
        // What an earlier run of the station read is no source of this run's commands.
        std::lock_guard<std::mutex> lock(m_Run.programMutex);
        m_UnreliableReads.clear();
        m_UnreliableReadsBefore.clear();
        m_CommandsHeld = false;
        m_Run.carriesValues = diagramCarriesValues();
    }
    if (!wrapper)
        return;
    // The library reads the diagram now, through the operations that take the program mutex.
    const Zm::uint32_t result =
        wrapper->InitInterpretator(static_cast<zm_fbd_interpretator::IZMExecuteInterface*>(this));
    installRun(*this, m_Run, wrapper, result);
}

void ZMCoreProgramFBDElement::OnThreadRead(ZMMainThread* thread)
{
    if (GetExecutionMethod() != 1)
        DoExecuteProgram(thread);
}

void ZMCoreProgramFBDElement::OnThreadStop(ZMMainThread*, int, int)
{
    stopRun(m_Run);
}

void ZMCoreProgramFBDElement::DoExecuteProgram(ZMMainThread* thread)
{
    runProgram<ZMCoreProgramFBDElement_Variable>(
        *this, m_Run, static_cast<zm_fbd_interpretator::IZMExecuteInterface*>(this), thread);
}

bool ZMCoreProgramFBDElement::GetFlagExecuted()
{
    return m_Run.executed.exchange(false);
}

ZMProgramTrouble ZMCoreProgramFBDElement::RunTrouble() const
{
    return m_Run.trouble.load();
}

long ZMCoreProgramFBDElement::GetRegistersCount()
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    return childrenOf<ZMCoreProgramFBD_Element_Register>(*this).size();
}

long ZMCoreProgramFBDElement::GetFBDsCount()
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    return childrenOf<ZMCoreProgramFBD_Element_FBD>(*this).size();
}

void ZMCoreProgramFBDElement::GetRegisterSettings(long index, Zm::CZMRegisterSettings& out)
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    if (auto* reg = childAt<ZMCoreProgramFBD_Element_Register>(*this, index))
        out = reg->m_Settings;
}

void ZMCoreProgramFBDElement::GetFBDSettings(long index, Zm::CZMFBDSettings& out)
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    if (auto* block = childAt<ZMCoreProgramFBD_Element_FBD>(*this, index))
        block->GetFBDSettings(out);
}

void ZMCoreProgramFBDElement::GetFBDEntrySettings(long fbd, unsigned entry, CZMDirection direction,
                                                  Zm::CZMEntrySettings& out)
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    auto* block = childAt<ZMCoreProgramFBD_Element_FBD>(*this, fbd);
    if (!block || entry > unsigned(std::numeric_limits<int>::max()))
        return;
    if (direction == tdIN)
        block->GetEntryInSettings(int(entry), out);
    else if (direction == tdOUT)
        block->GetEntryOutSettings(int(entry), out);
}

Zm::bool_t ZMCoreProgramFBDElement::GetFromVariable(CZMDirection, QString name, CZMData& out)
{
    ZMCoreProgramFBDElement_Variable* variable = fbdVariable(*this, name);
    if (!variable)
        return false;
    variable->getData(out, true);
    variable->setDataChanged(false);
    return true;
}

Zm::bool_t ZMCoreProgramFBDElement::SetToVariable(CZMDirection, QString name, const CZMData& value,
                                                  Zm::bool_t written)
{
    ZMCoreProgramFBDElement_Variable* variable = fbdVariable(*this, name);
    if (!variable)
        return false;
    if (written)
        m_Run.written.insert(variable);
    handOver(m_Run, *variable, value, GetExecutionMethod() == 1 && written);
    return true;
}

bool ZMCoreProgramFBDElement::diagramCarriesValues() const
{
    QSet<long> written; // the registers of the program's outputs
    long index = 0;
    for (const ZMCoreProgramFBD_Element_Register* reg :
         childrenOf<const ZMCoreProgramFBD_Element_Register>(*this)) {
        if (reg->m_Settings.direction != tdIN)
            written.insert(index);
        ++index;
    }
    index = 0;
    for (const ZMCoreProgramFBD_Element_FBD* block :
         childrenOf<const ZMCoreProgramFBD_Element_FBD>(*this)) {
        for (int n = 0; n < block->EntryInCount(); ++n) {
            Zm::CZMEntrySettings pin;
            if (!block->GetEntryInSettings(n, pin))
                continue;
            if (pin.EntryLinkType == CZMLinkType::FBDOut && pin.index_0 >= index)
                return true;
            if (IsRegisterLinkType(pin.EntryLinkType) && written.contains(pin.index_0))
                return true;
        }
        ++index;
    }
    return false;
}

void ZMCoreProgramFBDElement::SetBlocksKeepState(Zm::bool_t keep)
{
    std::lock_guard<std::mutex> lock(m_Run.programMutex);
    m_Run.carriesValues = m_Run.carriesValues || keep;
}

void ZMCoreProgramFBDElement::BeginDeviceReads()
{
    m_UnreliableReadsBefore = std::move(m_UnreliableReads);
    m_UnreliableReads.clear();
    if (m_CommandsHeld && unreliableSource(QStringList()).isEmpty()) {
        m_CommandsHeld = false;
        zm_core::LogForOperator(QStringLiteral("normal"),
                                QStringLiteral("FBD program \"%1\": its values are reliable "
                                               "again; its blocks' commands go out again.")
                                    .arg(GetName()),
                                GetName());
    }
}

template <class Pick>
void ZMCoreProgramFBDElement::fillSpecialData(const QStringList& ids, Pick pick)
{
    m_SpecialData.clear();
    m_SpecialIds = ids;
    // Valid only for an element this fill reads: the flag an earlier block's fill left would
    // hand a block without one of its own that block's device data (none, shown as state 0).
    m_bValidIds = false;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    for (const QString& text : ids) {
        ZMCoreBaseElement* element = nullptr;
        const int found = elementOf(reading, text, element);
        if (found < 0) {
            m_bValidIds = false;
            for (int i = 0; i < ids.size(); ++i)
                m_SpecialData.append(0.0);
            return;
        }
        double value = 0.0;
        bool unreliable = false;
        if (found > 0 && pick(element, value, unreliable)) {
            if (unreliable)
                m_UnreliableReads.insert(element->GetID());
            m_SpecialData.append(value);
            m_bValidIds = true;
        }
    }
}

void ZMCoreProgramFBDElement::SetSpecialData(QStringList& ids)
{
    fillSpecialData(ids, [](ZMCoreBaseElement* element, double& value, bool& unreliable) {
        auto* datable = dynamic_cast<IZMCoreDatableElement*>(element);
        if (!datable)
            return false;
        CZMData data;
        datable->getDataAndTrust(data, unreliable);
        value = zm_values::ToNumber(data);
        return true;
    });
}

void ZMCoreProgramFBDElement::SetSpecialButtonData(QStringList& ids)
{
    // A button's state is this station's own.
    fillSpecialData(ids, [](ZMCoreBaseElement* element, double& value, bool&) {
        const int state = s_ButtonState ? s_ButtonState(element) : -1;
        if (state < 0)
            return false;
        value = state ? 1.0 : 0.0;
        return true;
    });
}

QString ZMCoreProgramFBDElement::unreliableSource(const QStringList& ids)
{
    for (ZMCoreProgramFBDElement_Variable* variable :
         childrenOf<ZMCoreProgramFBDElement_Variable>(*this))
        if (isLinked(*variable) && variable->valueUnreliable())
            return QStringLiteral("the program's input \"%1\" is unreliable")
                .arg(variable->GetName());
    QSet<long> own;
    for (const QString& id : ids)
        own.insert(id.toLong());
    if (!(m_UnreliableReads - own).isEmpty())
        return QStringLiteral("a device value a block read before it in this run is unreliable");
    if (!(m_UnreliableReadsBefore - own).isEmpty())
        return QStringLiteral("a device value a block read in the run before is unreliable");
    return QString();
}

bool ZMCoreProgramFBDElement::holdCommand(const QStringList& ids, const ZMCoreBaseElement& element,
                                          double command)
{
    const QString doubt = unreliableSource(ids);
    m_LastUpdateHeld = !doubt.isEmpty();
    if (doubt.isEmpty() || m_CommandsHeld)
        return m_LastUpdateHeld;
    m_CommandsHeld = true;
    zm_core::LogForOperator(
        QStringLiteral("unreliable"),
        QStringLiteral("FBD program \"%1\": the command %2 for \"%3\" (id %4) is not written: "
                       "%5; it goes out once the values are reliable, while the block still "
                       "gives it.")
            .arg(GetName(), QString::number(std::trunc(command)), element.GetName(),
                 QString::number(element.GetID()), doubt),
        GetName());
    return true;
}

void ZMCoreProgramFBDElement::UpdateData(QStringList ids, QList<double> values)
{
    m_LastUpdateHeld = false;
    if (ids.isEmpty() || values.isEmpty())
        return;
    // Written with force, the register's own value would reach the device as a command.
    if (values.size() > 1 && values == m_SpecialData && ids == m_SpecialIds)
        return;
    ZMCoreBaseElement* element = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    if (elementOf(reading, ids.first(), element) <= 0)
        return;
    auto* datable = dynamic_cast<IZMCoreDatableElement*>(element);
    if (!datable)
        return;
    // A NaN or an infinity commands nothing: stored, it would go to the device as a number.
    if (!std::isfinite(values.first()))
        return;
    if (holdCommand(ids, *element, values.first()))
        return;
    // The command is a whole number, but a REAL or LREAL element keeps its type: made a LINT, it
    // would cut every later reading of its device to a whole number too.
    CZMData own;
    datable->getData(own, true);
    const bool real = own.dimension == dtREAL || own.dimension == dtLREAL;
    CZMData value(real ? own.dimension : dtLINT, zmdtValue, 0.0);
    zm_values::StoreNumber(value, std::trunc(values.first()));
    datable->setData(value, true, true, element->GetDirection() != 2);
}

void ZMCoreProgramFBDElement::UpdateDataforNotifier(QStringList ids, int value)
{
    m_LastUpdateHeld = false;
    ZMCoreBaseElement* element = nullptr;
    const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
    if (ids.isEmpty() || elementOf(reading, ids.first(), element) <= 0 || !s_NotifierState ||
        holdCommand(ids, *element, value))
        return;
    s_NotifierState(element, value);
}
