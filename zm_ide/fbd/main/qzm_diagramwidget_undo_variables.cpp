// The program's variables as the diagram shows them: a register stands for the variable its
// title names (exact UTF-8 bytes). Deleting, renaming and changing a variable bring the registers
// in line. These changes come from the program's variables, not from the diagram, so the diagram's
// undo history, which would bring back registers of the old variables, is forgotten.

#include "zm_ide/fbd/main/qzm_diagramwidget.h"

#include "zm_ide/fbd/main/qzm_diagramwidget_eraser.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_scene.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/zm_assert.h"

#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The low 64 bits of a number truncated towards zero (two's complement); 0 for NaN and infinity.
Zm::uint64_t lowBits(double number)
{
    if (!std::isfinite(number))
        return 0;
    constexpr double two64 = 18446744073709551616.0;
    // |t| < 2^64 and whole, so it converts exactly; a negative number is the complement.
    const double t = std::fmod(std::trunc(number), two64);
    const Zm::uint64_t magnitude = Zm::uint64_t(std::fabs(t));
    return t < 0 ? ~magnitude + 1 : magnitude;
}

// Only a scalar's dimension may change: a buffer's bytes would be read in a wrong size.
bool isScalar(const CZMData& value)
{
    return value.type == zmdtValue || value.type == zmdtDimension;
}

template <class T> void store(CZMData& value, T scalar)
{
    std::memcpy(value.data.bytes, &scalar, sizeof scalar);
}

Zm::int64_t toLint(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<Zm::int64_t>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<Zm::int64_t>::min();
    return Zm::int64_t(number);
}

Zm::uint64_t toUlint(double number)
{
    constexpr double two63 = 9223372036854775808.0;
    if (!(number > 0))
        return 0;
    if (number >= 2 * two63)
        return std::numeric_limits<Zm::uint64_t>::max();
    if (number >= two63)
        return Zm::uint64_t(number - two63) | (Zm::uint64_t(1) << 63);
    return Zm::uint64_t(number);
}

// Stores number into value by the value's dimension.
void storeNumber(CZMData& value, double number)
{
    switch (value.dimension) {
    case dtBIT:
        value.data.bytes[0] =
            Zm::uint8_t((value.data.bytes[0] & ~1u) | ((lowBits(number) & 0xFF) ? 1 : 0));
        break;
    case dtBOOL:
        value.data.bytes[0] = number != 0 ? 1 : 0; // NaN is not 0
        break;
    case dtSINT:
    case dtUSINT:
        store(value, Zm::uint8_t(lowBits(number)));
        break;
    case dtINT:
    case dtUINT:
        store(value, Zm::uint16_t(lowBits(number)));
        break;
    case dtDINT:
    case dtUDINT:
        store(value, Zm::uint32_t(lowBits(number)));
        break;
    case dtLINT:
        store(value, toLint(number));
        break;
    case dtULINT:
        store(value, toUlint(number));
        break;
    case dtREAL: {
        constexpr double largest = 3.4028234663852886e38;
        const double clamped = std::isnan(number) ? number : std::clamp(number, -largest, largest);
        store(value, float(clamped));
        break;
    }
    case dtLREAL:
        store(value, number);
        break;
    default:
        break;
    }
}

} // namespace

void ZMDiagramWidget::DoDeleteVariables(QList<QString>& names)
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    ZM_ASSERT(registers != nullptr);
    QList<CZMRegister*> doomed;
    for (long r = registers->GetCount() - 1; r >= 0; --r) {
        CZMRegister* reg = registers->Get(r);
        ZM_ASSERT(reg != nullptr);
        if (names.contains(QString::fromStdString(reg->GetTitle())))
            doomed.append(reg);
    }
    if (doomed.isEmpty())
        return;
    doPressEscape();
    // A drawn link reads its register when it is deleted: the items go first.
    forgetItems();
    m_pScene->clear();
    eraser().DeleteRegisters(doomed);
    clearUndoStack();
    m_pDiagram->UpdateLinks();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}

void ZMDiagramWidget::DoVariableNameChanged(QString oldName, QString newName)
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    ZM_ASSERT(registers != nullptr);
    const std::string from = oldName.toStdString(), to = newName.toStdString();
    bool changed = false;
    for (long r = 0; r < registers->GetCount(); ++r) {
        CZMRegister* reg = registers->Get(r);
        ZM_ASSERT(reg != nullptr);
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        if (record.title != from)
            continue;
        record.title = to;
        reg->SetRegisterSettings(record);
        changed = true;
    }
    if (!changed)
        return;
    clearUndoStack();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}

void ZMDiagramWidget::DoVariableParamsChanged(
    QString name, std::tuple<CZMDataDimension, CZMDirection, QString> params)
{
    CZMRegistersList* registers = m_pDiagram->GetRegistersList();
    ZM_ASSERT(registers != nullptr);
    const std::string title = name.toStdString();
    const CZMDataDimension dimension = std::get<0>(params);
    const double number = std::get<2>(params).toDouble();
    bool changed = false;
    for (long r = 0; r < registers->GetCount(); ++r) {
        CZMRegister* reg = registers->Get(r);
        ZM_ASSERT(reg != nullptr);
        if (reg->GetTitle() != title)
            continue;
        // The current value keeps its bytes, read from now on in the new dimension.
        if (isScalar(*reg->Data()))
            reg->Data()->dimension = dimension;
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        if (isScalar(record.RegisterConstant)) {
            record.RegisterConstant.dimension = dimension;
            storeNumber(record.RegisterConstant, number);
            reg->SetRegisterSettings(record);
        }
        changed = true;
    }
    if (!changed)
        return;
    clearUndoStack();
    RecalcDiagram(qzm::rfNone, true);
    m_pDiagram->SetModified();
}
