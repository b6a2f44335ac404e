/*
 * Keeps one breakpoint's settings, its selection and graphics items per diagram view, and decides
 * whether a register's breakpoint stops the simulation. Settings, selection and items each have
 * their own readers-writer lock, and a method that changes something releases its lock before it
 * calls the list. The stop decision copies the record once and judges from that copy, so a change
 * made meanwhile counts from the next check.
 */
#include "zm_ide/fbd/zm_fs/qzm_fs_breakpoints.h"

#include "zm_ide/fbd/zm_fs/qzm_fs_registers.h"

#include <QStringList>

#include <cmath>
#include <mutex>

CZMBreakpoint::CZMBreakpoint(QObject* parent, CZMBreakpointsList* list,
                             const Zm::CZMBreakpointSettings& record, bool)
    : QObject(parent), m_pParentList(list), m_Settings(record)
{
}

IZMDiagramElement* CZMBreakpoint::GetParentElementList() const
{
    return m_pParentList;
}

// Only the settings are copied; the new breakpoint starts unselected and without graphics items.
CZMBreakpoint* CZMBreakpoint::Clone(QObject* parent, CZMBreakpointsList* list)
{
    std::shared_lock lock(m_SettingsLock);
    return new CZMBreakpoint(parent, list, m_Settings);
}

void CZMBreakpoint::GetBreakpointSettings(Zm::CZMBreakpointSettings& out) const
{
    std::shared_lock lock(m_SettingsLock);
    out = m_Settings;
}

// Replaces the whole record without marking the diagram modified, unlike Disable.
void CZMBreakpoint::SetBreakpointSettings(const Zm::CZMBreakpointSettings& record)
{
    std::unique_lock lock(m_SettingsLock);
    m_Settings = record;
}

bool CZMBreakpoint::IsDisabled() const
{
    std::shared_lock lock(m_SettingsLock);
    return m_Settings.disabled;
}

// The items redraw themselves from the record when the diagram repaints.
bool CZMBreakpoint::Disable(bool disable)
{
    {
        // The block ends the lock before SetModified. The mutex is not recursive, so list code
        // that came back to read this breakpoint would otherwise deadlock.
        std::unique_lock lock(m_SettingsLock);
        if (m_Settings.disabled == disable)
            return false;
        m_Settings.disabled = disable;
    }
    SetModified();
    return true;
}

long CZMBreakpoint::GetIndex() const
{
    ZM_ASSERT(m_pParentList != nullptr);
    return m_pParentList->_IndexOf(this);
}

bool CZMBreakpoint::IsSelected(const QString& view)
{
    std::shared_lock lock(m_SelectedLock);
    return m_Selected.value(view, false);
}

// A view not seen before counts as unselected, so deselecting there returns false and adds no
// entry.
bool CZMBreakpoint::Select(const QString& view, bool select)
{
    {
        std::unique_lock lock(m_SelectedLock);
        if (m_Selected.value(view, false) == select)
            return false;
        m_Selected[view] = select;
    }
    if (m_pParentList)
        m_pParentList->_UpdateSelectedInfo(view, false);
    return true;
}

QGraphicsItem* CZMBreakpoint::GetGraphicsItem(const QString& view)
{
    std::shared_lock lock(m_GraphicsItemsLock);
    return m_GraphicsItems.value(view, nullptr);
}

// A null item removes the view's entry, after which GetGraphicsItem returns null for it.
void CZMBreakpoint::SetGraphicsItem(const QString& view, QGraphicsItem* item)
{
    std::unique_lock lock(m_GraphicsItemsLock);
    if (item)
        m_GraphicsItems.insert(view, item);
    else
        m_GraphicsItems.remove(view);
}

// Modification is tracked by the list, not here; a breakpoint without a list reports false.
bool CZMBreakpoint::IsModified(bool reset)
{
    return m_pParentList && m_pParentList->IsModified(reset);
}

void CZMBreakpoint::SetModified()
{
    if (m_pParentList)
        m_pParentList->SetModified();
}

bool CZMBreakpoint::ResetModified()
{
    return m_pParentList && m_pParentList->ResetModified();
}

namespace zm_fs {

// Splits pin, operator and constant at the bars: "2|4|10.5" gives pin 2, operator 4 and constant
// 10.5. Only the number of fields is checked, and fields past the third are ignored.
BreakpointCondition ParseBreakpointCondition(const std::string& text)
{
    BreakpointCondition c;
    const QStringList fields = QString::fromStdString(text).split('|');
    if (text.empty() || fields.size() < 3)
        return c;
    c.pin = fields.at(0).toInt();
    c.op = fields.at(1).toInt();
    c.constant = fields.at(2).toDouble();
    c.ok = true;
    return c;
}

// Compares exactly, without tolerance: operator 4 holds for 10.5 against 10.5, operator 2 does
// not. With a NaN value only operator 1 holds.
bool BreakpointConditionHolds(int op, double value, double constant)
{
    switch (op) {
    case 0:
        return value == constant;
    case 1:
        return value != constant;
    case 2:
        return value > constant;
    case 3:
        return value < constant;
    case 4:
        return value >= constant;
    case 5:
        return value <= constant;
    default:
        return false;
    }
}

QString BreakpointStopText(const std::string& title, long position)
{
    return QStringLiteral("\"%1\"").arg(QString::fromStdString(title)) + " (" +
           QString::number(position) + ")";
}

} // namespace zm_fs

// Returns b when it fires and null otherwise; text is written only when it fires. Main condition 0
// fires at each check, 1 fires when the comparison holds, and other values do not fire.
CZMBreakpoint* ExecuteStopByBreakpoint(CZMBreakpoint* b, CZMRegister* reg, QString& text)
{
    Zm::CZMBreakpointSettings record;
    b->GetBreakpointSettings(record);
    if (record.disabled)
        return nullptr;
    if (record.main_condition == 1) {
        // A damaged record (no usable condition, or one meant for a block) never fires.
        const zm_fs::BreakpointCondition c = zm_fs::ParseBreakpointCondition(record.condition);
        if (!c.ok || record.TargetType != CZMRecordType::Register)
            return nullptr;
        double value = 0;
        reg->GetRegisterValueAnyDimensionAsDoubleForDataTypeValue(value);
        if (!zm_fs::BreakpointConditionHolds(c.op, value, c.constant))
            return nullptr;
    } else if (record.main_condition != 0) {
        return nullptr;
    }
    // Indexes count from zero but the text counts from one, so the first register of the list is
    // shown as (1).
    text = zm_fs::BreakpointStopText(reg->GetTitle(), reg->GetIndex() + 1);
    return b;
}
