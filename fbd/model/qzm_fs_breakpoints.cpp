/*
 * Decides whether a breakpoint on a register stops execution, and words the message for the stop.
 * ExecuteStopByBreakpoint works on a copy of the breakpoint's record, and for a conditional one
 * parses the stored text and compares the register's value as a double. The breakpoint comes back
 * when it fires, null otherwise.
 */
#include "fbd/model/qzm_fs_breakpoints.h"

#include "fbd/model/qzm_fs_registers.h"

#include <QStringList>

#include <cmath>
#include <mutex>

CZMBreakpoint::CZMBreakpoint(QObject* parent, CZMBreakpointsList* list,
                             const Zm::CZMBreakpointSettings& record, bool)
    : CZMDiagramElement(parent, list, record)
{
}

CZMBreakpoint* CZMBreakpoint::Clone(QObject* parent, CZMBreakpointsList* list) const
{
    return new CZMBreakpoint(parent, list, copySettings());
}

// The lambda returns false when the flag already has the wanted value, so a repeated call counts
// as no change.
bool CZMBreakpoint::Disable(bool disable)
{
    return changeSettings([&](Zm::CZMBreakpointSettings& s) {
        if (s.disabled == disable)
            return false;
        s.disabled = disable;
        return true;
    });
}

namespace zm_fs {

// The text is pin|op|constant: "3|2|10.5" gives pin 3, op 2 and constant 10.5. Fields after the
// third are ignored; with fewer than three, the result is returned before ok is set.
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

// Equality is exact, so a computed 0.1 + 0.2 does not match 0.3. A NaN value satisfies op 1 alone.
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

// text is written only when the breakpoint fires; on each null return it keeps what the caller had
// in it.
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
    // The index counts from 0 and the message from 1, so index 4 is shown as (5).
    text = zm_fs::BreakpointStopText(reg->GetTitle(), reg->GetIndex() + 1);
    return b;
}
