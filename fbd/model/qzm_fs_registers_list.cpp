/*
 * Runs a diagram's registers through the simulation stages and passes, and brings registers that
 * stand for one variable into agreement. Start, Stop and Reset give a per-register call to
 * runStage, which ends at the first nonzero code. Execute clears the written marks in the input
 * pass, executes the registers whose direction fits, looks at their breakpoints, and after a
 * completed output pass calls shareWrittenVariables. Those marks tie the two passes together, so a
 * step needs its input pass before its output pass. The error code and last message are members
 * that later runs overwrite.
 */
#include "fbd/model/qzm_fs_registers_list.h"

#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QCoreApplication>

#include <set>
#include <string>

namespace bl = qzm::breakpoint_lock;

CZMRegister* CZMRegistersList::GetRegister(int n)
{
    // The mutex covers the lookup only; the returned pointer is used after it is released, so the
    // register must stay alive by other means.
    std::lock_guard guard(m_ListMutex);
    return Get(n);
}

QString CZMRegistersList::GetLastDebugThreadMessageText() const
{
    return m_LastDebugThreadMessage;
}

template <class Stage> Zm::uint32_t CZMRegistersList::runStage(Stage stage)
{
    m_ErrorCode = 0;
    std::lock_guard guard(m_ListMutex);
    m_ErrorRegisterIndex = -1;
    for (int i = 0; i < m_List.size(); ++i) {
        CZMRegister* reg = m_List.at(i);
        ZM_ASSERT(reg != nullptr);
        // Registers that are off are skipped but still counted. If register 0 is off, 1 succeeds
        // and 2 fails, the error index is 2, and registers after it do not get the stage.
        if (reg->IsOff())
            continue;
        m_ErrorCode = stage(*reg);
        if (m_ErrorCode != 0) {
            m_ErrorRegisterIndex = i;
            break;
        }
    }
    return m_ErrorCode;
}

Zm::uint32_t CZMRegistersList::Start()
{
    return runStage([](CZMRegister& r) { return r.Start(); });
}

Zm::uint32_t CZMRegistersList::Stop()
{
    return runStage([](CZMRegister& r) { return r.Stop(); });
}

Zm::uint32_t CZMRegistersList::Reset(unsigned&)
{
    return runStage([](CZMRegister& r) { return r.Reset(); });
}

Zm::uint32_t CZMRegistersList::WithInitialValues(const std::function<Zm::uint32_t()>& start)
{
    // Values are held and put back by register pointer, so the registers must outlive the call to
    // start. The list mutex is released in between, which lets start use calls that lock it, such
    // as GetRegister.
    std::vector<std::pair<CZMRegister*, CZMData>> held;
    {
        std::lock_guard guard(m_ListMutex);
        for (CZMRegister* reg : m_List)
            held.emplace_back(reg, reg->HoldInitialValue());
    }
    const Zm::uint32_t code = start();
    std::lock_guard guard(m_ListMutex);
    for (const auto& [reg, value] : held)
        reg->PutBackValue(value);
    return code;
}

namespace {

bool takesPart(CZMDirection pass, CZMDirection registerDirection)
{
    if (pass == tdIN)
        return registerDirection == tdIN || registerDirection == tdINOUT;
    if (pass == tdOUT)
        return registerDirection == tdOUT || registerDirection == tdINOUT;
    return false;
}

} // namespace

Zm::uint32_t CZMRegistersList::Execute(IZMFBDDebugSettings* settings, CZMDirection direction,
                                       unsigned& flags, IZMFBDBreakpointView* widget,
                                       IZMFBDDebugMessenger* thread)
{
    m_ErrorCode = 0;
    std::lock_guard guard(m_ListMutex);
    m_ErrorRegisterIndex = -1;
    // The input pass begins a step: what the blocks write is marked from here.
    if (direction == tdIN)
        for (CZMRegister* reg : m_List)
            reg->SetWrittenInStep(false);
    for (CZMRegister* reg : m_List) {
        ZM_ASSERT(reg != nullptr);
        // Working on a copy of the record means the off state and the direction come from the same
        // reading of the register.
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        if (record.isOff())
            continue;
        if (takesPart(direction, record.direction)) {
            // Each register starts with clear flags, and its result is merged into the caller's,
            // so bits set by earlier registers survive.
            unsigned stepFlags = 0;
            m_ErrorCode = reg->Execute(stepFlags, nullptr);
            // Once the run has been ended, no further breakpoint may hold the pass. A register
            // that returned an error still has its breakpoints looked at before the pass ends.
            if (!bl::IsStopped())
                checkBreakpoints(reg, direction, settings, widget, thread);
            flags |= stepFlags;
        }
        // Leaving here also skips the sharing below, so a failed or stopped output pass does not
        // spread its values.
        if (m_ErrorCode != 0 || bl::IsStopped())
            return m_ErrorCode;
    }
    if (direction == tdOUT)
        shareWrittenVariables();
    return m_ErrorCode;
}

bool CZMRegistersList::IsVariable(const CZMRegister& reg)
{
    return !reg.IsConstant() && !reg.GetTitle().empty();
}

std::vector<CZMRegister*> CZMRegistersList::SameVariable(CZMRegister* reg) const
{
    // The result has at least one entry, with reg in front. shareWrittenVariables depends on that
    // when it starts at the second entry to leave out the source.
    std::vector<CZMRegister*> same{reg};
    if (!reg || !IsVariable(*reg))
        return same;
    const std::string title = reg->GetTitle();
    for (CZMRegister* other : m_List)
        if (other != reg && IsVariable(*other) && other->GetTitle() == title)
            same.push_back(other);
    return same;
}

void CZMRegistersList::shareWrittenVariables()
{
    // The variable takes the value of the last register written in this step, as the station
    // stores it; a register its block did not write (cut off, disabled) gives nothing, and
    // when none was written the variable keeps its value.
    std::set<std::string> shared;
    // Walking backwards lets the last written register win. If "T" is written as 10 at position 2
    // and as 20 at position 5, position 5 comes first and offers 20 to position 2; position 2 is
    // then skipped because the name is already in the set.
    for (auto at = m_List.crbegin(); at != m_List.crend(); ++at) {
        CZMRegister* reg = *at;
        // The insert must stay last in this condition: it claims the name, and a register that is
        // off or was not written would otherwise keep the real writer from sharing.
        if (reg->IsOff() || !takesPart(tdOUT, reg->GetRegisterDirection()) || !IsVariable(*reg) ||
            !reg->IsWrittenInStep() || !shared.insert(reg->GetTitle()).second)
            continue;
        CZMData value;
        reg->GetSafeRegisterData(value);
        const CZMDataType type = reg->GetRegisterDataType();
        const std::vector<CZMRegister*> same = SameVariable(reg);
        // A hand-set register keeps the value the engineer gave it.
        for (auto it = same.begin() + 1; it != same.end(); ++it)
            if (!(*it)->IsOff() && (*it)->GetRegisterDataType() == type)
                (*it)->SetRegisterDataByDimension(value, type);
    }
}

void CZMRegistersList::checkBreakpoints(CZMRegister* reg, CZMDirection direction,
                                        IZMFBDDebugSettings* settings, IZMFBDBreakpointView* widget,
                                        IZMFBDDebugMessenger* thread)
{
    std::unique_lock cs(bl::BreakpointCS);
    std::vector<CZMBreakpoint*> checked;
    // The register's breakpoints are fetched anew each round, so changes made while the pass was
    // held are seen; the checked list carries what was handled over to the next round.
    while (CZMBreakpoint* b = bl::NextUnchecked(reg->GetBreakpoints(), checked)) {
        if (b->IsDisabled())
            continue;
        QString text;
        if (!ExecuteStopByBreakpoint(b, reg, text))
            continue;
        if (widget)
            widget->SetBreakpointTriggered(b, true, true, true);
        // An input stop shows the text filled in by ExecuteStopByBreakpoint, an output stop the
        // position counted from one: index 4 reads "5".
        const QString where = direction == tdIN ? text : QString::number(reg->GetIndex() + 1);
        m_LastDebugThreadMessage =
            QCoreApplication::translate("CZMRegistersList", "Stopped by breakpoint: Register: %1")
                .arg(where);
        if (thread)
            thread->sendMessage(m_LastDebugThreadMessage, kDebugMessageBreakpoint);
        if (settings)
            settings->SetRunState(CZMDebugRunState::HeldAtBreakpoint);
        // The view, the message and the run state are updated before this call because the thread
        // waits in it. A true result leaves the remaining breakpoints unchecked.
        if (bl::HoldAtBreakpoint(b, cs))
            return;
    }
}

bool CZMRegistersList::ResetDebugMode()
{
    std::lock_guard guard(m_ListMutex);
    for (int i = m_List.size() - 1; i >= 0; --i)
        m_List.at(i)->ResetDebugMode();
    return true;
}
