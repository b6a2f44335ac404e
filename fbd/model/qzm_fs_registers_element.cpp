// The register as a diagram element: identity in its list, selection, graphics items, its part
// of the simulation stages and the breakpoints that watch it.

#include "fbd/model/qzm_fs_registers.h"

#include "zm_common/process/zm_assert.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <algorithm>
#include <mutex>

CZMRegister::CZMRegister(QObject* parent, CZMRegistersList* list,
                         const Zm::CZMRegisterSettings& record)
    : QObject(parent), m_pList(list), m_Record(record), m_Views(list)
{
    // The current value starts as the stored initial value, in the register's own shape, so
    // that values computed into it keep the register's data dimension.
    m_Value = m_Record.RegisterConstant;
}

// Only the record passed in shapes the copy: its current value starts from
// record.RegisterConstant. This register's own current value and its breakpoints are not handed
// over.
CZMRegister* CZMRegister::Clone(QObject* parent, CZMRegistersList* list,
                                const Zm::CZMRegisterSettings& record)
{
    std::unique_lock lock(m_Lock);
    return new CZMRegister(parent, list, record);
}

IZMDiagramElement* CZMRegister::GetParentElementList() const
{
    return m_pList;
}

// The position is looked up in the list at each call, so it follows insertions and removals; a
// register without a list gives -1.
long CZMRegister::GetIndex() const
{
    return m_pList ? m_pList->_IndexOf(this) : -1;
}

void* CZMRegister::qt_metacast(const char* name)
{
    // Each static_cast moves the pointer to the subobject of that base before it becomes a void*.
    // With several bases these addresses can differ, and a plain "this" would then reach the
    // caller pointing at the wrong part.
    if (zm_fs::IsName(name, "IZMRegister"))
        return static_cast<IZMRegister*>(this);
    if (zm_fs::IsName(name, "IZMModified"))
        return static_cast<IZMDiagramElement*>(this);
    if (zm_fs::IsName(name, "IZMGraphicsElement"))
        return static_cast<IZMGraphicsElement*>(this);
    if (zm_fs::IsName(name, "IZMDebugElement"))
        return static_cast<IZMDebugElement*>(this);
    return zm_fs::IsName(name, "CZMRegister") ? this : QObject::qt_metacast(name);
}

// The cached index is refreshed from the list before it is returned, so a reordered list does not
// give an old position here.
long CZMRegister::GetRegisterIndex()
{
    return m_CachedIndex = GetIndex();
}

bool CZMRegister::IsModified(bool reset)
{
    return m_pList && m_pList->IsModified(reset);
}

void CZMRegister::SetModified()
{
    if (m_pList)
        m_pList->SetModified();
}

bool CZMRegister::ResetModified()
{
    return m_pList && m_pList->ResetModified();
}

bool CZMRegister::Select(const QString& view, bool selected)
{
    ZM_ASSERT(m_pList != nullptr);
    return m_Views.Select(view, selected);
}

Zm::uint32_t CZMRegister::Execute(unsigned&, void*)
{
    std::unique_lock lock(m_Lock);
    return 0;
}

int CZMRegister::GetRegisterArrayLengthForDataTypeArray() const
{
    std::shared_lock lock(m_Lock);
    // The initial value decides whether this is an array, but the length comes from the current
    // value. An array register now holding 12 bytes gives 12; a register of another type gives
    // 5000.
    return m_Record.RegisterConstant.type == zmdtArray ? int(m_Value.count) : 5000;
}

void CZMRegister::SetSafeRegisterConstant(const CZMData& value)
{
    // The current value is left alone, so a changed initial value does not show in m_Value through
    // this call.
    std::unique_lock lock(m_Lock);
    m_Record.RegisterConstant = value;
}

Zm::uint32_t CZMRegister::GetRegisterValueAnyDimensionAsDoubleForDataTypeValue(double& out) const
{
    std::shared_lock lock(m_Lock);
    out = m_Value.to_double();
    return 0;
}

void CZMRegister::AddBreakpoint(CZMBreakpoint* breakpoint)
{
    // Breakpoints have a lock of their own, apart from the one for record and value. Adding the
    // same pointer twice keeps one entry, and removing or clearing drops pointers without deleting
    // the breakpoints.
    std::unique_lock lock(m_BreakpointsLock);
    if (std::find(m_Breakpoints.begin(), m_Breakpoints.end(), breakpoint) == m_Breakpoints.end())
        m_Breakpoints.push_back(breakpoint);
}

void CZMRegister::RemoveBreakpoint(CZMBreakpoint* breakpoint)
{
    std::unique_lock lock(m_BreakpointsLock);
    m_Breakpoints.erase(std::remove(m_Breakpoints.begin(), m_Breakpoints.end(), breakpoint),
                        m_Breakpoints.end());
}

void CZMRegister::ClearBreakpoints()
{
    std::unique_lock lock(m_BreakpointsLock);
    m_Breakpoints.clear();
}

std::vector<CZMBreakpoint*> CZMRegister::GetBreakpoints() const
{
    // The caller gets a copy of the pointers and can walk it without the lock while others add or
    // remove entries. The breakpoints themselves are not copied.
    std::shared_lock lock(m_BreakpointsLock);
    return m_Breakpoints;
}

bool CZMRegister::GetEnabledBreakpoints(std::vector<CZMBreakpoint*>& out) const
{
    out.clear();
    std::shared_lock lock(m_BreakpointsLock);
    for (CZMBreakpoint* b : m_Breakpoints)
        if (!b->IsDisabled())
            out.push_back(b);
    return !out.empty();
}
