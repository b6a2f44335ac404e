/*
 * Registers are tied to program variables purely by title, so the lookups walk the whole register
 * list and treat every match alike. The helpers at the top write a double into a value's bytes
 * according to its dimension, which ChangeParams uses for the constant. Bind creates a register
 * and links a pin to it; Unbind clears the pins but leaves the register in its list, and Remove
 * takes it out after telling the caller.
 */
#include "zm_ide/fbd/main/qzm_diagramwidget_variables.h"

#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include "zm_common/process/zm_assert.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The low 64 bits of a number truncated towards zero (two's complement); 0 for NaN and infinity.
Zm::uint64_t lowBits(double number)
{
    // std::fmod of an infinity gives NaN, and converting NaN to an integer is undefined.
    if (!std::isfinite(number))
        return 0;
    constexpr double two64 = 18446744073709551616.0;
    // |t| < 2^64 and whole, so it converts exactly; a negative number is the complement.
    const double t = std::fmod(std::trunc(number), two64);
    const Zm::uint64_t magnitude = Zm::uint64_t(std::fabs(t));
    // For -1 the magnitude is 1 and its complement plus one has all 64 bits set, so any narrower
    // slice still reads as -1. For 300 the low byte is 44.
    return t < 0 ? ~magnitude + 1 : magnitude;
}

// Only a scalar's dimension may change: a buffer's bytes would be read in a wrong size.
bool isScalar(const CZMData& value)
{
    return value.type == zmdtValue || value.type == zmdtDimension;
}

// Only sizeof(T) bytes are written and the rest of the buffer keeps its content, so the type of
// scalar must match the dimension's width.
template <class T> void store(CZMData& value, T scalar)
{
    std::memcpy(value.data.bytes, &scalar, sizeof scalar);
}

Zm::int64_t toLint(double number)
{
    if (std::isnan(number))
        return 0;
    // The bound is 2^63 because the largest 64-bit signed integer has no exact double. The next
    // double below 2^63 is 1024 less and converts safely; 1e19 gives the maximum.
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<Zm::int64_t>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<Zm::int64_t>::min();
    return Zm::int64_t(number);
}

Zm::uint64_t toUlint(double number)
{
    constexpr double two63 = 9223372036854775808.0;
    // Written as a negation so that NaN gives 0 too, along with zero and the negative numbers.
    if (!(number > 0))
        return 0;
    if (number >= 2 * two63)
        return std::numeric_limits<Zm::uint64_t>::max();
    // The upper half is converted without its top bit, which is then set again: 2^63 + 2048
    // becomes 2048 with bit 63 added.
    if (number >= two63)
        return Zm::uint64_t(number - two63) | (Zm::uint64_t(1) << 63);
    return Zm::uint64_t(number);
}

// Stores number into value by the value's dimension.
void storeNumber(CZMData& value, double number)
{
    // A dimension not named here leaves the bytes as they are.
    switch (value.dimension) {
    case dtBIT:
        // The other seven bits of the byte are kept. Only the low byte of the truncated number
        // counts, so 2 sets the bit while 0.5 and 256 clear it; for dtBOOL all three give 1.
        value.data.bytes[0] =
            Zm::uint8_t((value.data.bytes[0] & ~1u) | ((lowBits(number) & 0xFF) ? 1 : 0));
        break;
    case dtBOOL:
        value.data.bytes[0] = number != 0 ? 1 : 0; // NaN is not 0
        break;
    case dtSINT:
    case dtUSINT:
        // Signed and unsigned share the same bits: 200 is stored as 0xC8, which reads as -56 in
        // dtSINT.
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
        // A double beyond the range of float must not reach the cast, so 1e39 and infinity become
        // the largest value. NaN passes through as NaN.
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

ZMDiagramVariables::ZMDiagramVariables(const ZMDiagramLists& lists, const QString& view)
    : m_Lists(lists), m_View(view)
{
}

QList<CZMRegister*> ZMDiagramVariables::RegistersOf(const QList<QString>& names) const
{
    CZMRegistersList* registers = m_Lists.registers;
    ZM_ASSERT(registers != nullptr);
    QList<CZMRegister*> out;
    // Walking backwards means that deleting the registers in the returned order leaves the
    // positions of those still to be deleted unchanged.
    for (long r = registers->GetCount() - 1; r >= 0; --r) {
        CZMRegister* reg = registers->Get(r);
        ZM_ASSERT(reg != nullptr);
        if (names.contains(QString::fromStdString(reg->GetTitle())))
            out.append(reg);
    }
    return out;
}

bool ZMDiagramVariables::Rename(const QString& from, const QString& to) const
{
    CZMRegistersList* registers = m_Lists.registers;
    ZM_ASSERT(registers != nullptr);
    const std::string oldTitle = from.toStdString(), newTitle = to.toStdString();
    bool changed = false;
    for (long r = 0; r < registers->GetCount(); ++r) {
        CZMRegister* reg = registers->Get(r);
        ZM_ASSERT(reg != nullptr);
        Zm::CZMRegisterSettings record;
        reg->GetRegisterSettings(record);
        // All registers with the title are renamed, not just the first. Renaming to the same name
        // still counts as a change.
        if (record.title != oldTitle)
            continue;
        record.title = newTitle;
        reg->SetRegisterSettings(record);
        changed = true;
    }
    return changed;
}

bool ZMDiagramVariables::ChangeParams(const QString& name, CZMDataDimension dimension,
                                      const QString& initial) const
{
    CZMRegistersList* registers = m_Lists.registers;
    ZM_ASSERT(registers != nullptr);
    const std::string title = name.toStdString();
    // Text that is not a number gives 0, which then becomes the constant.
    const double number = initial.toDouble();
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
        // The value and the constant are tested separately, as either may be a buffer. An initial
        // value of 300 in dtUSINT is stored as 44.
        if (isScalar(record.RegisterConstant)) {
            record.RegisterConstant.dimension = dimension;
            storeNumber(record.RegisterConstant, number);
            reg->SetRegisterSettings(record);
        }
        // A matching title is enough, even if neither value was a scalar and nothing was written.
        changed = true;
    }
    return changed;
}

CZMRegister* ZMDiagramVariables::BoundRegister(const CZMEntry* pin)
{
    // The link type decides first: a pin linked in some other way gives null without its register
    // being asked for.
    const CZMLinkType link = pin->GetEntryLinkType();
    return link == CZMLinkType::RegisterIn || link == CZMLinkType::RegisterOut
               ? pin->GetLinkToRegister()
               : nullptr;
}

// The whole record is read and written back so that only the title changes. Unlike Rename, this
// marks the register modified itself.
void ZMDiagramVariables::Retitle(CZMRegister* reg, const QString& name)
{
    Zm::CZMRegisterSettings settings;
    reg->GetRegisterSettings(settings);
    settings.title = name.toStdString();
    reg->SetRegisterSettings(settings);
    reg->SetModified();
}

CZMRegister* ZMDiagramVariables::Bind(CZMEntry* pin, CZMDirection side, Zm::int32_t column,
                                      Zm::int32_t row, const QString& name,
                                      CZMDataDimension dimension, const QString& initial,
                                      const Told& added) const
{
    CZMRegistersList* registers = m_Lists.registers;
    ZM_ASSERT(registers != nullptr);
    Zm::CZMRegisterSettings settings(CZMLinkType::RWDriver);
    settings.title = name.toStdString();
    settings.index_x = column;
    settings.index_y = row;
    settings.direction = side;
    // The initial value goes into the constant only; the register's current value starts at 0.
    settings.RegisterConstant = CZMData(dimension, zmdtValue, initial.toDouble());
    auto* reg = new CZMRegister(registers->GetQParent(), registers, settings);
    *reg->Data() = CZMData(dimension, zmdtValue, 0);
    reg->SetRegisterDirection(side);
    // The register must be in the list before the link is made, since SetLink takes its position
    // there.
    registers->Add(m_View, reg, true, true);
    added(registers, reg);
    pin->SetLink(reg, side == tdIN ? CZMLinkType::RegisterIn : CZMLinkType::RegisterOut,
                 int(registers->_IndexOf(reg)), 0);
    reg->SetModified();
    return reg;
}

bool ZMDiagramVariables::Holds(const CZMRegister* reg) const
{
    // A null register or a missing list simply answers false, where the other methods assert on
    // the list.
    return reg && m_Lists.registers && m_Lists.registers->_IndexOf(reg) >= 0;
}

void ZMDiagramVariables::Unbind(const CZMRegister* reg) const
{
    CZMFBDsList* blocks = m_Lists.blocks;
    ZM_ASSERT(blocks != nullptr);
    for (long b = 0; b < blocks->GetCount(); ++b)
        for (CZMDirection side : {tdIN, tdOUT}) {
            CZMEntriesList* pins = blocks->Get(b)->GetEntriesList(side);
            // The scan does not stop at the first match, because several pins may be linked to one
            // register.
            for (long i = 0; i < pins->GetCount(); ++i)
                if (pins->GetEntry(i)->GetLinkToRegister() == reg) {
                    pins->GetEntry(i)->ClearLink();
                    pins->GetEntry(i)->SetModified();
                }
        }
}

void ZMDiagramVariables::Remove(CZMRegister* reg, const Told& removed) const
{
    // The callback runs while the register still exists; after DeleteOne the pointer must not be
    // used.
    removed(m_Lists.registers, reg);
    m_Lists.registers->DeleteOne(m_View, reg, nullptr, true);
}
