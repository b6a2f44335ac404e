// The value side of an FBD pin: refresh from the constant or the far end, typed reads and writes
// with their conversions, pushes to the far end, byte arrays, texts and forced debug values.

#include "fbd/model/qzm_fs_entries.h"

#include "fbd/model/qzm_fs_registers.h"
#include "fbd/model/qzm_fs_values_p.h"

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <vector>

using zm_fs::Truncated;

namespace {

// A stored scalar read in the form of a dimension.
struct Stored
{
    // Selects the live member: readStored fills f when this is true and i otherwise, so
    // convertStored and holdsStored must test it before they touch either number.
    bool floating = false;
    double f = 0.0;
    Zm::int64_t i = 0; // the bits of a ULINT too
    // Set for a ULINT, whose bits sit in the signed i. Without it a ULINT with all bits set would
    // turn into the real -1.0 instead of about 1.8e19.
    bool wideUnsigned = false;
};

// Copies the bytes out rather than casting the pointer, because the byte buffer need not have the
// alignment or the type of S.
template <class S> S readAs(const Zm::uint8_t* bytes)
{
    S value;
    std::memcpy(&value, bytes, sizeof(S));
    return value;
}

// Widens whichever scalar form the bytes hold into one Stored, sign-extending the signed forms and
// zero-extending the unsigned ones. A dimension outside the cases yields integer 0.
Stored readStored(const Zm::uint8_t* b, CZMDataDimension dimension)
{
    Stored s;
    switch (dimension) {
    case dtBIT:
        // A BIT counts its lowest bit only, while BOOL below takes the whole byte: a byte of 2 is
        // 0 as a BIT, but 2, and so true, as a BOOL.
        s.i = b[0] & 1;
        break;
    case dtBOOL:
    case dtUSINT:
        s.i = b[0];
        break;
    case dtSINT:
        s.i = readAs<Zm::int8_t>(b);
        break;
    case dtINT:
        s.i = readAs<Zm::int16_t>(b);
        break;
    case dtUINT:
        s.i = readAs<Zm::uint16_t>(b);
        break;
    case dtDINT:
        s.i = readAs<Zm::int32_t>(b);
        break;
    case dtUDINT:
        s.i = readAs<Zm::uint32_t>(b);
        break;
    case dtLINT:
        s.i = readAs<Zm::int64_t>(b);
        break;
    case dtULINT:
        s.i = readAs<Zm::int64_t>(b);
        s.wideUnsigned = true;
        break;
    case dtREAL:
        s.floating = true;
        s.f = readAs<float>(b);
        break;
    case dtLREAL:
        s.floating = true;
        s.f = readAs<double>(b);
        break;
    default:
        break;
    }
    return s;
}

// The low bits of an integer in T.
template <class T> T lowBits(Zm::int64_t i)
{
    // Goes through the unsigned type of the same size so that the cut is plain modulo arithmetic:
    // 70000 as unsigned short gives 70000 - 65536 = 4464. There is no unsigned counterpart of
    // bool, so convertStored handles bool before it gets here.
    return T(std::make_unsigned_t<T>(Zm::uint64_t(i)));
}

// Turns a Stored into the C++ type a block asked for. Callers ask holdsStored first, because a
// real outside the range of T has no meaningful low bits.
template <class T> T convertStored(const Stored& s, CZMDataDimension dimension)
{
    if (!isNumericDimension(dimension))
        return T(0);
    if constexpr (std::is_same_v<T, bool>) {
        return s.floating ? s.f != 0.0 : s.i != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (s.floating)
            return T(s.f);
        // The unsigned step keeps a ULINT from 2^63 upward positive when it becomes a real.
        return s.wideUnsigned ? T(Zm::uint64_t(s.i)) : T(s.i);
    } else if constexpr (sizeof(T) == 8) {
        // The integer case returns the 64 bits as they are, so a ULINT above the signed maximum
        // comes out negative here.
        return s.floating ? Truncated<Zm::int64_t>(s.f) : s.i;
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        // Reals go through 64 bits for this type because its upper half does not fit a signed
        // 32-bit integer: 3000000000.0 must survive the truncation before the low 32 bits are
        // taken.
        return s.floating ? lowBits<T>(Truncated<Zm::int64_t>(s.f)) : lowBits<T>(s.i);
    } else {
        return s.floating ? lowBits<T>(Truncated<Zm::int32_t>(s.f)) : lowBits<T>(s.i);
    }
}

// Whether the stored number has a form in T: a real read as an integer must lie within T's range
// (truncated toward zero) and be a number; an integer keeps its low bits and every number has
// a truth and a real form.
template <class T> bool holdsStored(const Stored& s)
{
    // These two need no range test, as convertStored makes a bool by comparing with zero and a
    // real by plain conversion. For integer targets, a stored 70000.0 asked for as unsigned short
    // is refused, while an integer 70000 passes and is cut to 4464.
    if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>)
        return true;
    else
        return !s.floating || zm_fs::HoldsTruncated<T>(s.f);
}

bool isReal(const CZMData& value)
{
    return (value.type == zmdtValue || value.type == zmdtDimension) &&
           (value.dimension == dtREAL || value.dimension == dtLREAL);
}

// As a double this lies slightly above the largest finite float, yet it rounds to that float on
// conversion. A number clamped to it therefore ends as the largest finite float and not as an
// infinity.
constexpr double kFloatLimit = 3.4028235e38;

void storeInteger(CZMData& target, Zm::uint64_t bits, CZMDataDimension dimension)
{
    // Copies the first bytes of the 64-bit number, which are its low bytes only on a little-endian
    // machine. 300 is 0x012C, so a one-byte dimension stores 0x2C, that is 44. The caller has
    // cleared the buffer, so the bytes above the width stay zero.
    std::memcpy(target.data.bytes, &bits, zm_fs::ScalarWidth(dimension));
}

} // namespace

// Stores a typed number into a value: the 8 bytes cleared, the dimension set, the number stored
// in the dimension's form. The data type is left alone.
template <class T> void SetCZMData(CZMData& target, T value, CZMDataDimension dimension)
{
    std::memset(target.data.bytes, 0, sizeof(target.data.bytes));
    target.dimension = dimension;
    constexpr bool floating = std::is_floating_point_v<T>;
    switch (dimension) {
    case dtBIT:
    case dtBOOL:
        // Compares with zero instead of truncating, so 0.4 is stored as 1 and not as 0.
        target.data.bytes[0] = value != T(0) ? 1 : 0;
        break;
    case dtSINT:
    case dtUSINT:
    case dtINT:
    case dtUINT:
    case dtDINT:
        // A real is truncated to 32 bits and then sign-extended, so -1.5 becomes -1 and a UINT
        // receives 0xFFFF. An integer goes straight to its low bytes.
        if constexpr (floating)
            storeInteger(target, Zm::uint64_t(Zm::int64_t(Truncated<Zm::int32_t>(value))),
                         dimension);
        else
            storeInteger(target, Zm::uint64_t(value), dimension);
        break;
    case dtUDINT:
    case dtLINT:
        // UDINT shares the 64-bit path of LINT because its values above 2147483647 would not pass
        // through a signed 32-bit truncation.
        if constexpr (floating)
            storeInteger(target, Zm::uint64_t(Truncated<Zm::int64_t>(value)), dimension);
        else
            storeInteger(target, Zm::uint64_t(value), dimension);
        break;
    case dtULINT:
        if constexpr (floating) {
            constexpr double top = 9223372036854775808.0;
            // A signed 64-bit truncation ends below 2^63, so the top bit is split off first and
            // put back afterwards. For 2^63 + 2048 the subtraction leaves 2048, which is truncated
            // and joined with bit 63. Smaller numbers, negative ones included, take the direct
            // path.
            const Zm::uint64_t bits =
                double(value) >= top
                    ? (Zm::uint64_t(Truncated<Zm::int64_t>(double(value) - top)) | (1ULL << 63))
                    : Zm::uint64_t(Truncated<Zm::int64_t>(value));
            storeInteger(target, bits, dimension);
        } else {
            storeInteger(target, Zm::uint64_t(value), dimension);
        }
        break;
    case dtREAL: {
        float f;
        // A double may exceed the float range, so it is clamped: 1e300 is stored as the largest
        // finite float. Integers of 32 bits or fewer cannot get that large and are converted
        // directly.
        if constexpr (floating || sizeof(T) == 8)
            f = float(std::clamp(double(value), -kFloatLimit, kFloatLimit));
        else
            f = float(value);
        std::memcpy(target.data.bytes, &f, sizeof(f));
        break;
    }
    case dtLREAL: {
        const double d = double(value);
        std::memcpy(target.data.bytes, &d, sizeof(d));
        break;
    }
    default:
        break;
    }
}

// --- Refresh and push. The caller holds the pin's lock exclusively.
bool CZMEntry::refresh(Take take, bool checkScalar)
{
    // A forced value stays where forceValue put it: in m_Data for a linked pin, so nothing is
    // fetched, and in the record for a constant pin, so the copy below serves both the normal and
    // the forced constant.
    if (m_DebugMode || _IsConstant()) {
        if (_IsConstant())
            m_Data = m_Record.value;
        return true;
    }
    const CZMLinkType type = m_Record.EntryLinkType;
    CZMData far;
    if (IsBlockLinkType(type)) {
        CZMEntry* pin = farPin();
        // A far end that is switched off sends the pin back to its stored value, whereas a
        // disabled one, tested further down, leaves the last value taken in m_Data. The off test
        // has to come first for a far end that is both.
        if (pin->IsOff()) {
            m_Data = m_Record.value;
            return true;
        }
        if (checkScalar)
            ZM_ASSERT(pin->GetEntryDataType() == zmdtValue);
        if (pin->IsDisabled())
            return true;
        pin->GetSafeEntryData(far);
    } else if (IsRegisterLinkType(type)) {
        CZMRegister* reg = farRegister();
        if (reg->IsOff()) {
            m_Data = m_Record.value;
            return true;
        }
        if (checkScalar)
            ZM_ASSERT(reg->GetRegisterDataType() == zmdtValue);
        if (reg->IsDisabled())
            return true;
        reg->GetSafeRegisterData(far);
    } else {
        // Other link types have no far end to read, so m_Data stays as it is and the refresh
        // counts as done.
        return true;
    }
    if (take == Take::Copy) {
        // The copy replaces type and dimension along with the value, so the pin may change its
        // form here. The convert path below keeps the pin's own dimension as the target, which the
        // range check depends on.
        m_Data = std::move(far);
        return true;
    }
    // A real the pin's integer type cannot hold (not a number, an infinity, beyond the range)
    // would keep only its low bits, another number: the pin keeps the value it had.
    if (isReal(far) && !zm_fs::DimensionHoldsReal(m_Data.dimension, far.to_double()))
        return false;
    // Reached only after the range check, since convert would already have overwritten the value
    // the pin is meant to keep.
    m_Data.convert(far);
    return true;
}

// Runs on the far pin, called from pushCurrent while the pushing pin still holds its own lock. The
// current value is replaced whole, but of the record only the dimension follows: getValue reads
// the bytes in the record's dimension, and the stored fallback number stays.
void CZMEntry::takePushed(const CZMData& value, CZMDataDimension dimension)
{
    std::unique_lock lock(m_Lock);
    m_Data = value;
    m_Record.value.dimension = dimension;
}

// Hands m_Data on along the link. A far end that is off or disabled swallows the push and still
// reports kEntryDone; the one other status is kEntryBeyondType, when a register's type cannot hold
// a scalar. This pin keeps its new value in each case.
Zm::uint32_t CZMEntry::pushCurrent(CZMDataType expected, CZMDataDimension dimension)
{
    const CZMLinkType type = m_Record.EntryLinkType;
    if (IsBlockLinkType(type)) {
        CZMEntry* pin = farPin();
        if (pin->IsOff())
            return kEntryDone;
        ZM_ASSERT(pin->GetEntryDataType() == expected);
        if (!pin->IsDisabled())
            pin->takePushed(m_Data, dimension);
    } else if (IsRegisterLinkType(type)) {
        CZMRegister* reg = farRegister();
        if (reg->IsOff())
            return kEntryDone;
        ZM_ASSERT(reg->GetRegisterDataType() == expected);
        if (reg->IsDisabled())
            return kEntryDone;
        // The variable would take the value's low bits, another number, which a device or a
        // screen would get as current: it keeps its value and is not written.
        if (expected == zmdtValue && !zm_fs::RegisterHolds(reg->GetRegisterDimension(), m_Data)) {
            // The owner is told as well as the caller, because callers such as SetData do not look
            // at the returned status.
            m_pOwner->NoteBeyondType();
            return kEntryBeyondType;
        }
        // Set before the comparison below, so a register that receives the value it already has
        // still counts as written in this step, although it is not marked as changed.
        reg->SetWrittenInStep(true);
        CZMData held;
        reg->GetSafeRegisterData(held);
        // An unchanged output leaves its register unmarked.
        if (held.isEqualByValue(m_Data))
            return kEntryDone;
        // The data goes in before the changed mark, so the mark does not announce a value that has
        // yet to arrive.
        reg->SetRegisterDataByDimension(m_Data, expected);
        reg->SetRegisterDataChanged(true);
    }
    return kEntryDone;
}

CZMEntry& CZMEntry::Update()
{
    // Exclusive although it looks like a read: refresh writes m_Data.
    std::unique_lock lock(m_Lock);
    refresh(Take::Copy, false);
    return *this;
}

// --- Typed reads.
template <class T> Zm::uint32_t CZMEntry::getValue(T& out)
{
    // All typed reads pass through here. The order matters: save the old scalar, refresh, test the
    // new number against T, and put the old one back if it does not fit. The exclusive lock spans
    // all of it, so other callers taking the lock never meet the rejected number.
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type == zmdtArray)
        return kEntryWrongType;
    // The scalar the pin holds before the refresh, which it keeps when the new one has no form in
    // T; only bytes are put back, so only a scalar over a scalar.
    const auto scalar = [this] { return m_Data.type == zmdtValue || m_Data.type == zmdtDimension; };
    // Taken before the refresh, because the type may differ afterwards. For an array or a text the
    // eight bytes may hold a pointer, and putting an old pointer back could leave it dangling.
    const bool keptScalar = scalar();
    Zm::uint8_t kept[sizeof(m_Data.data.bytes)];
    const CZMDataDimension keptDimension = m_Data.dimension;
    std::memcpy(kept, m_Data.data.bytes, sizeof kept);
    // False here means the far end's real did not fit the pin's own integer type. The test against
    // T below is a second and separate one, for a pin that can hold the number while the caller's
    // type cannot.
    bool held = refresh(Take::Convert, true);
    const CZMDataDimension dimension = m_Record.value.dimension;
    Stored stored = readStored(m_Data.data.bytes, dimension);
    if (held && !holdsStored<T>(stored)) {
        // The number has no form in T: the pin keeps the last value the block could read.
        held = false;
        // Say the pin held 12.0 and now gets 70000.0 while the block reads an unsigned short: the
        // block receives 12 and kEntryBeyondType, and the pin holds 12.0 again. Dimension and
        // bytes go back together, since either alone would describe another number.
        if (keptScalar && scalar()) {
            m_Data.dimension = keptDimension;
            std::memcpy(m_Data.data.bytes, kept, sizeof kept);
            stored = readStored(m_Data.data.bytes, dimension);
        }
    }
    // Tested again because the value put back may not fit T either, or nothing could be put back.
    // The caller then gets 0 together with the status.
    out = holdsStored<T>(stored) ? convertStored<T>(stored, dimension) : T(0);
    // Only the bool read honours the inversion flag, and only in the result: m_Data keeps the
    // number as it came. It also applies when the previous value had to be used.
    if constexpr (std::is_same_v<T, bool>)
        if (m_Record.IsFlag(FlagInverted))
            out = !out;
    if (held)
        return kEntryDone;
    m_pOwner->NoteBeyondType();
    return kEntryBeyondType;
}

// clang-format off
Zm::uint32_t CZMEntry::GetValueFromEntryAsBit(unsigned char& out) { return getValue(out); }
// Shares its T with the bit read above, so both return the number's low 8 bits, uninverted.
Zm::uint32_t CZMEntry::GetValueFromEntryAsByte(unsigned char& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsBool(bool& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsChar(char& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsWord(unsigned short& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsShort(short& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsDWord(unsigned int& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsInt(int& out) { return getValue(out); }
// Serves ULINT pins too, by passing their 64 bits unchanged: 2^64 - 1 arrives as -1, and the
// caller has to cast back to unsigned.
Zm::uint32_t CZMEntry::GetValueFromEntryAsInt64(Zm::int64_t& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsFloat(float& out) { return getValue(out); }
Zm::uint32_t CZMEntry::GetValueFromEntryAsDouble(double& out) { return getValue(out); }
// clang-format on

// --- Typed writes.
template <class T> Zm::uint32_t CZMEntry::setValue(T value, CZMDataDimension dimension, bool force)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type != zmdtValue)
        return kEntryWrongType;
    if (_IsConstant()) {
        // Without force a write to a constant is dropped and still reports kEntryDone, so the
        // status does not tell the caller whether the number was stored.
        if (force) {
            SetCZMData(m_Record.value, value, dimension);
            SetCZMData(m_Data, value, dimension);
        }
        return kEntryDone;
    }
    if (!m_DebugMode) {
        // The dimension comes from the method called and not from the pin, so writing a word to a
        // REAL pin turns it into a UINT pin. Value and record change together because getValue
        // reads the bytes of one in the dimension of the other.
        SetCZMData(m_Data, value, dimension);
        SetCZMData(m_Record.value, value, dimension);
    }
    // A kEntryBeyondType from here concerns the register only; the pin itself has already taken
    // the number.
    return pushCurrent(zmdtValue, m_Record.value.dimension); // in debug mode the forced value
}

// clang-format off
Zm::uint32_t CZMEntry::SetValueToEntryAsBit(unsigned char v, bool f) { return setValue(v, dtBIT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsByte(unsigned char v, bool f) { return setValue(v, dtUSINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsBool(bool v, bool f) { return setValue(v, dtBOOL, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsChar(char v, bool f) { return setValue(v, dtSINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsWord(unsigned short v, bool f) { return setValue(v, dtUINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsShort(short v, bool f) { return setValue(v, dtINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsDWord(unsigned int v, bool f) { return setValue(v, dtUDINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsInt(int v, bool f) { return setValue(v, dtDINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsInt64(Zm::int64_t v, bool f) { return setValue(v, dtLINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsUInt64(Zm::uint64_t v, bool f) { return setValue(v, dtULINT, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsFloat(float v, bool f) { return setValue(v, dtREAL, f); }
Zm::uint32_t CZMEntry::SetValueToEntryAsDouble(double v, bool f) { return setValue(v, dtLREAL, f); }
// clang-format on

Zm::uint32_t CZMEntry::SetDoubleValueToEntryByDimension(double value, CZMDataDimension dimension,
                                                        bool force)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type != zmdtValue)
        return kEntryWrongType;
    const bool constant = _IsConstant();
    // Unlike setValue, a pin in debug mode returns here without pushing its forced value again.
    if ((constant && !force) || m_DebugMode)
        return kEntryDone;
    CZMData fresh;
    fresh.dimension = dimension;
    fresh.init_from_double(value);
    m_Record.value = fresh;
    // The move must follow the copy into the record, because fresh may be emptied by it.
    m_Data = std::move(fresh);
    return constant ? kEntryDone : pushCurrent(zmdtValue, m_Record.value.dimension);
}

void CZMEntry::SetData(const CZMData& value)
{
    std::unique_lock lock(m_Lock);
    if (m_DebugMode || _IsConstant())
        return;
    // Only the current value changes. The record keeps its stored number, which refresh returns to
    // when the far end is switched off.
    m_Data = value;
    pushCurrent(zmdtValue, m_Data.dimension);
}

// --- Other reads.
Zm::uint32_t CZMEntry::GetValueFromEntryAnyDimensionAsDouble(double& out)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type == zmdtArray)
        return kEntryWrongType;
    // Copies instead of converting, so the pin takes over the far end's dimension, and neither the
    // range check nor the inversion of getValue applies.
    refresh(Take::Copy, false);
    out = m_Data.to_double();
    return kEntryDone;
}

Zm::uint32_t CZMEntry::GetValueFromEntryAsDimension(CZMDataDimension& out)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type == zmdtArray)
        return kEntryWrongType;
    if (_IsConstant())
        m_Data = m_Record.value;
    // Nothing is fetched along the link: a linked pin reports the dimension of the value it took
    // last.
    out = m_Data.dimension;
    return kEntryDone;
}

CZMDataType CZMEntry::GetEntryDataType()
{
    // Exclusive because a constant pin copies its record into m_Data first. For the same reason a
    // caller must not already hold this pin's lock.
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        m_Data = m_Record.value;
    return m_Data.type;
}

CZMDataDimension CZMEntry::GetEntryDimension()
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type == zmdtArray)
        return dtUSINT;
    if (_IsConstant())
        m_Data = m_Record.value;
    return m_Data.dimension;
}

int CZMEntry::GetEntryArrayLengthForDataTypeArray() const
{
    std::shared_lock lock(m_Lock);
    // The count is that of the value held now, without a refresh. A pin of another type answers
    // with the default length and not with 0.
    return m_Record.value.type == zmdtArray ? int(m_Data.count) : int(kDefaultArrayLength);
}

Zm::uint32_t CZMEntry::GetValueFromEntryAsString(std::string& out)
{
    std::unique_lock lock(m_Lock);
    if (m_Record.value.type != zmdtString)
        return kEntryWrongType;
    if (_IsConstant())
        m_Data = m_Record.value;
    // A linked pin gives the text it took last; unlike the array reads below, this one does not
    // refresh.
    out = m_Data.toString(zmdcDec, false, false);
    return kEntryDone;
}

Zm::uint32_t CZMEntry::GetValueFromEntryAsString(char* destination, unsigned length)
{
    std::string text;
    const Zm::uint32_t status = GetValueFromEntryAsString(text);
    // A zero length has to leave here, since length - 1 below would wrap round to a huge unsigned
    // number. On a failing status the buffer is left untouched.
    if (status != kEntryDone || length == 0)
        return status;
    // The caller's buffer always ends in a terminator, even when the text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), length - 1);
    // With length 4 the text ABCDE gives n = 3: ABC is copied and the terminator takes the fourth
    // byte.
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
    return kEntryDone;
}

// --- Byte arrays.
Zm::uint32_t CZMEntry::GetArrayLengthFromEntryAsByteArray(unsigned& out)
{
    std::unique_lock lock(m_Lock);
    // The refresh comes before the type test, because the copy may change the pin's type to that
    // of the far end.
    refresh(Take::Copy, false);
    if (m_Data.type != zmdtArray)
        return kEntryWrongType;
    out = m_Data.count;
    return kEntryDone;
}

Zm::uint32_t CZMEntry::GetArrayFromEntryAsByteArray(unsigned char* destination, unsigned& length)
{
    std::unique_lock lock(m_Lock);
    refresh(Take::Copy, false);
    if (m_Data.type != zmdtArray)
        return kEntryWrongType;
    // Here length is the number of bytes wanted and is only read. With 8 bytes in the pin a
    // request for 4 copies the first 4, while a request for 10 is refused and copies nothing.
    if (m_Data.count < length)
        return kEntryArrayTooShort;
    if (length > 0)
        std::memcpy(destination, m_Data.data.array, length);
    return kEntryDone;
}

// Expects the caller to hold the lock exclusively, as both public array writers do; taking it here
// again would block on itself.
Zm::uint32_t CZMEntry::_SetDoubleArrayToEntryByDimension(const double* values, unsigned count,
                                                         CZMDataDimension dimension, bool force)
{
    if (m_Record.value.type != zmdtArray)
        return kEntryWrongType;
    if ((_IsConstant() && !force) || m_DebugMode)
        return kEntryDone;
    if (dimension != dtUSINT)
        return kEntryArrayNotBytes;
    // Both arrays get the new length before the loop writes into them side by side. They must stay
    // equally long, since the loop has one bound for both.
    m_Record.value.Resize(count);
    m_Data.Resize(count);
    for (unsigned i = 0; i < count; ++i) {
        // Truncated and then cut to the low byte, so 300.9 becomes 300 and then 44, and -1.0
        // becomes 255.
        const auto byte = Zm::uint8_t(Truncated<Zm::int32_t>(values[i]) & 0xFF);
        m_Record.value.data.array[i] = byte;
        m_Data.data.array[i] = byte;
    }
    // The result can be ignored: the range check in pushCurrent applies to scalars only, so for an
    // array it returns kEntryDone on each path.
    pushCurrent(zmdtArray, m_Record.value.dimension);
    return kEntryDone;
}

Zm::uint32_t CZMEntry::SetDoubleArrayToEntryByDimension(const double* values, unsigned count,
                                                        CZMDataDimension dimension, bool force)
{
    std::unique_lock lock(m_Lock);
    return _SetDoubleArrayToEntryByDimension(values, count, dimension, force);
}

Zm::uint32_t CZMEntry::SetArrayToEntryAsByteArray(const unsigned char* bytes, unsigned count,
                                                  bool force)
{
    // Widened through a buffer of the array's own size, so no count overruns it.
    const std::vector<double> numbers(bytes, bytes + count);
    // Taken after the widening, so the allocation does not hold up other users of the pin. Each
    // byte value is exact as a double and comes back unchanged from the truncation.
    std::unique_lock lock(m_Lock);
    return _SetDoubleArrayToEntryByDimension(numbers.data(), count, dtUSINT, force);
}

// --- Resets.
template <class T> Zm::uint32_t CZMEntry::resetValue(T value, CZMDataDimension dimension)
{
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        return kEntryDone;
    // Starting from a fresh value drops any array or text the pin held. The record gets 0 and only
    // m_Data gets the given number, so a linked pin whose far end is switched off falls back to 0.
    // Nothing is pushed.
    m_Record.value = CZMData();
    SetCZMData(m_Record.value, 0, dimension);
    m_Data = CZMData();
    SetCZMData(m_Data, value, dimension);
    return kEntryDone;
}

// clang-format off
Zm::uint32_t CZMEntry::ResetValueEntryAsBit(unsigned char v) { return resetValue(v, dtBIT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsBool(bool v) { return resetValue(v, dtBOOL); }
Zm::uint32_t CZMEntry::ResetValueEntryAsByte(unsigned char v) { return resetValue(v, dtUSINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsChar(char v) { return resetValue(v, dtSINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsWord(unsigned short v) { return resetValue(v, dtUINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsShort(short v) { return resetValue(v, dtINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsDWord(unsigned int v) { return resetValue(v, dtUDINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsInt(int v) { return resetValue(v, dtDINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsInt64(Zm::int64_t v) { return resetValue(v, dtLINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsUInt64(Zm::uint64_t v) { return resetValue(v, dtULINT); }
Zm::uint32_t CZMEntry::ResetValueEntryAsFloat(float v) { return resetValue(v, dtREAL); }
Zm::uint32_t CZMEntry::ResetValueEntryAsDouble(double v) { return resetValue(v, dtLREAL); }
// clang-format on

namespace {

enum class RealForm
{
    Plain,
    Clamped
};

// A number as the resets store it: BIT and BOOL as 1 or 0, integers truncated toward zero to 64
// bits keeping the low bits (DINT through 32 bits when asked), ULINT and LREAL as the typed
// store does, REAL by conversion to float (clamped to its range when asked).
CZMData resetNumber(CZMDataType type, CZMDataDimension dimension, double number, RealForm real,
                    bool dintThrough32 = false)
{
    CZMData value;
    value.type = type;
    value.dimension = dimension;
    // A truth test as in SetCZMData, so 0.4 gives 1, and so does a number that is not a number,
    // since it differs from 0.
    if (dimension == dtBIT || dtBOOL == dimension) {
        value.data.bytes[0] = number != 0.0 ? 1 : 0;
    } else if (dimension == dtREAL) {
        // A number that is not a number stays out of std::clamp, which relies on ordered
        // comparisons, and is stored as such.
        const double x = real == RealForm::Clamped && !std::isnan(number)
                             ? std::clamp(number, -kFloatLimit, kFloatLimit)
                             : number;
        const float f = float(x);
        std::memcpy(value.data.bytes, &f, sizeof(f));
    } else if (dimension == dtLREAL || dimension == dtULINT) {
        // Passed on as a double, because truncating to 64 signed bits first would lose ULINT
        // values from 2^63 upward before SetCZMData could split off their top bit.
        SetCZMData(value, number, dimension);
    } else if (dimension == dtDINT && dintThrough32) {
        SetCZMData(value, Truncated<Zm::int32_t>(number), dimension);
    } else if (isNumericDimension(dimension)) {
        // Through 64 bits a DINT keeps the low half of a larger number: 3000000000.0 is stored as
        // 3000000000 - 4294967296 = -1294967296. The branch above cuts to 32 bits at the
        // truncation instead.
        SetCZMData(value, Truncated<Zm::int64_t>(number), dimension);
    }
    value.type = type;
    return value;
}

// Builds an empty value of the given shape for the resets. An array gets the default length and
// the dimension argument is not used for it.
CZMData zeroOf(CZMDataType type, CZMDataDimension dimension)
{
    CZMData zero;
    if (type == zmdtArray) {
        zero.Resize(CZMEntry::kDefaultArrayLength);
    } else if (type == zmdtString) {
        zero.dimension = dimension;
        zero.type = zmdtString; // an empty text: count 0, one terminating unit
        zero.data.text = new char16_t[1]();
    } else {
        zero.dimension = dimension;
        zero.type = type;
    }
    return zero;
}

} // namespace

Zm::uint32_t CZMEntry::ResetValueEntryAsConstant(CZMDataDimension dimension, double number)
{
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        return kEntryDone;
    // Only the record changes, so m_Data shows the number no sooner than a refresh finds the far
    // end switched off.
    m_Record.value = resetNumber(zmdtValue, dimension, number, RealForm::Plain);
    return kEntryDone;
}

Zm::uint32_t CZMEntry::ResetValueEntryAsDimension(CZMDataDimension dimension, double number)
{
    std::unique_lock lock(m_Lock);
    // An array or a text is discarded even when the dimension given is not numeric; the pin is
    // then left with a fresh value in its old dimension. Constant pins are reset as well, and
    // their m_Data follows at the next refresh.
    if (m_Record.value.type == zmdtArray || m_Record.value.type == zmdtString) {
        const CZMDataDimension kept = m_Record.value.dimension;
        m_Record.value = CZMData();
        m_Record.value.dimension = kept;
    }
    if (isNumericDimension(dimension))
        m_Record.value = resetNumber(zmdtValue, dimension, number, RealForm::Clamped);
    return kEntryDone;
}

// Only scalars and typed slots take a start value; other shapes are refused with 10 rather than
// read as numbers.
Zm::uint32_t CZMEntry::ResetValueEntryAsDataDimensionAndInitialValue(CZMDataType type,
                                                                     CZMDataDimension dimension,
                                                                     const double* values, unsigned)
{
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        return kEntryDone;
    if (type != zmdtValue && type != zmdtDimension)
        return kEntryWrongType;
    // Only the first number is read, so values must point to at least one. A null pointer or a
    // dimension that is not numeric gives zero in the requested shape.
    m_Record.value = values && isNumericDimension(dimension)
                         ? resetNumber(type, dimension, values[0], RealForm::Plain, true)
                         : zeroOf(type, dimension);
    m_Data = m_Record.value;
    return kEntryDone;
}

// The pin takes its shape from its far end (an unlinked pin the given one); a far end that is
// missing or switched off leaves it as it is.
Zm::uint32_t CZMEntry::ResetEntryAsLinkDimension(CZMDataType type, CZMDataDimension dimension,
                                                 unsigned)
{
    std::unique_lock lock(m_Lock);
    const CZMLinkType link = m_Record.EntryLinkType;
    if (link == CZMLinkType::FBDIn || link == CZMLinkType::FBDOut) {
        if (!m_pLinkToEntry)
            return kEntryDone;
        CZMEntry* far = m_pOwner->GetFBDEntry(link == CZMLinkType::FBDIn ? tdIN : tdOUT,
                                              m_LinkIndex0, m_LinkIndex1);
        // The test against this must precede the calls below: GetEntryDataType locks the far pin,
        // and a pin linked to itself would wait for the lock already held here.
        if (!far || far == this || far->IsOff())
            return kEntryDone;
        type = far->GetEntryDataType();
        dimension = far->GetEntryDimension();
    } else if (link == CZMLinkType::RegisterIn || link == CZMLinkType::RegisterOut) {
        if (!m_pLinkToRegister || m_pLinkToRegister->IsOff())
            return kEntryDone;
        type = m_pLinkToRegister->GetRegisterDataType();
        dimension = m_pLinkToRegister->GetRegisterDimension();
    } else if (link != CZMLinkType::NoLink) {
        return kEntryDone;
    }
    // Only the shape is taken from the far end, not its value: the pin starts with zero, an empty
    // text or an array of default length until the next refresh.
    m_Record.value = zeroOf(type, dimension);
    m_Data = m_Record.value;
    return kEntryDone;
}

Zm::uint32_t CZMEntry::ResetEntryAsDataTypeAndDataDimensionWithZeroData(CZMDataType type,
                                                                        CZMDataDimension dimension,
                                                                        unsigned)
{
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        return kEntryDone;
    m_Record.value = zeroOf(type, dimension);
    m_Data = m_Record.value;
    return kEntryDone;
}

Zm::uint32_t CZMEntry::ResetArrayEntryAsArray(CZMDataDimension dimension, const double* values,
                                              unsigned count)
{
    std::unique_lock lock(m_Lock);
    if (_IsConstant())
        return kEntryArrayNotBytes;
    m_Record.value = CZMData();
    m_Record.value.Resize(count);
    m_Data = CZMData();
    m_Data.Resize(count);
    // With no numbers given, the pin keeps two arrays of the requested length and the reset counts
    // as done.
    if (!values || count == 0)
        return kEntryDone;
    if (dimension != dtUSINT)
        return kEntryArrayNotBytes;
    // The numbers go into m_Data only. The record has the same length without them, and it is what
    // refresh returns to when the far end is off.
    for (unsigned i = 0; i < count; ++i)
        m_Data.data.array[i] = Zm::uint8_t(Truncated<Zm::int32_t>(values[i]) & 0xFF);
    return kEntryDone;
}

// --- Forced values.
Zm::uint32_t CZMEntry::SetDebugDataDirectToEntry(const CZMData* value, CZMDataType type,
                                                 CZMDataDimension dimension)
{
    // forceValue takes and releases the pin's lock itself, so the holder is called with the lock
    // free.
    const Zm::uint32_t status = forceValue(value, type, dimension);
    // Held even when the value did not fit: the pin is in debug mode either way, and the holder
    // is what ends it.
    ZMDebugElementsHolder::instance()->add(this);
    return status;
}

Zm::uint32_t CZMEntry::forceValue(const CZMData* value, CZMDataType type,
                                  CZMDataDimension dimension)
{
    std::unique_lock lock(m_Lock);
    // Saved on the first force only. A pin at 5 that is forced to 7 and then to 9 still has 5
    // saved; saving again would make 7 the value to return to.
    if (!m_DebugMode) {
        m_SavedRecord = m_Record;
        m_SavedData = m_Data;
        m_DebugMode = true;
    }
    const bool constant = _IsConstant();
    // A constant pin must take the forced value into its record, because refresh copies the record
    // over m_Data at each read, in debug mode too.
    CZMData& target = constant ? m_Record.value : m_Data;
    if (type == zmdtValue) {
        if (m_Record.value.type == zmdtArray)
            return kEntryWrongType;
        m_Record.value.dimension = dimension;
        if (isNumericDimension(dimension))
            zm_fs::CopyScalarBits(target, *value, dimension);
    } else if (type == zmdtArray) {
        if (m_Record.value.type == zmdtValue)
            return kEntryWrongType;
        if (dimension != dtUSINT)
            return kEntryArrayNotBytes;
        // The value goes where reads will find it, and the other array is resized to the same
        // count so that the two lengths agree.
        if (constant) {
            m_Record.value = *value;
            m_Data.Resize(value->count);
        } else {
            m_Record.value.Resize(value->count);
            m_Data = *value;
        }
    } else if (type == zmdtDimension || type == zmdtString) {
        if (m_Record.value.type != type)
            return kEntryWrongType;
        target = *value;
    }
    // Pushed at once, so the far end sees the forced value without waiting for the block's next
    // write. Constants are not pushed, nor are texts and typed slots.
    if (!constant && (type == zmdtValue || type == zmdtArray))
        pushCurrent(type, dimension);
    return kEntryDone;
}
