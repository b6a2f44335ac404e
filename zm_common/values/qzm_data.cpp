/*
 * Holds, copies and converts a tagged value: dimension names the number format, and type tells
 * whether data holds a number or owns a heap buffer of bytes or UTF-16 units. Numeric reads go
 * through readScalar(), which widens to one of three kinds, and writes end in storeInteger() or
 * init_from_double(). convert() joins both directions, and isEqualByValue() builds on it.
 * freeBuffer() picks the pointer to delete by type, so a buffer has to be freed before type
 * changes.
 */
#include "zm_common/values/qzm_data.h"

#include "zm_common/process/zm_assert.h"

#include <QMetaType>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Registered when the library loads, so values can travel through queued signals.
const int g_czmDataMetaTypeId = qRegisterMetaType<CZMData>("CZMData");

// Both powers are exact as doubles, while the largest 64-bit integers are not and would round up
// to these, so range checks compare with the powers themselves.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// The scalar of a value, taken in its own signedness.
struct Scalar
{
    // Tells which of s, u and f holds the number. None marks a dimension readScalar() does not
    // handle; the numeric accessors then give 0.
    enum Kind
    {
        None,
        Signed,
        Unsigned,
        Floating
    } kind = None;
    Zm::int64_t s = 0;
    Zm::uint64_t u = 0;
    double f = 0.0;
    bool isReal = false; // Floating held as REAL (single precision)
};

// Copies the leading bytes instead of casting the pointer, which would break the aliasing rules;
// the bytes are in the machine's own order.
template <typename T> T load(const CZMData& v)
{
    T out;
    std::memcpy(&out, v.data.bytes, sizeof(T));
    return out;
}

// Writes sizeof(T) bytes and leaves the ones after them as they were.
template <typename T> void store(CZMData& v, T x)
{
    std::memcpy(v.data.bytes, &x, sizeof(T));
}

Scalar readScalar(const CZMData& v)
{
    Scalar r;
    auto asSigned = [&r](Zm::int64_t x) {
        r.kind = Scalar::Signed;
        r.s = x;
    };
    auto asUnsigned = [&r](Zm::uint64_t x) {
        r.kind = Scalar::Unsigned;
        r.u = x;
    };
    switch (v.dimension) {
    case dtBIT:
        // Bit 0 alone is the value; storeInteger() keeps the other seven bits of the byte, so they
        // may be set.
        asUnsigned(v.data.bytes[0] & 1u);
        break;
    case dtBOOL:
        // The whole byte counts here: a raw 5 reads as 5, not 1.
        asUnsigned(v.data.bytes[0]);
        break;
    case dtSINT:
        asSigned(load<Zm::int8_t>(v));
        break;
    case dtUSINT:
        asUnsigned(load<Zm::uint8_t>(v));
        break;
    case dtINT:
        asSigned(load<Zm::int16_t>(v));
        break;
    case dtUINT:
        asUnsigned(load<Zm::uint16_t>(v));
        break;
    case dtDINT:
        asSigned(load<Zm::int32_t>(v));
        break;
    case dtUDINT:
        asUnsigned(load<Zm::uint32_t>(v));
        break;
    case dtLINT:
        asSigned(load<Zm::int64_t>(v));
        break;
    case dtULINT:
        asUnsigned(load<Zm::uint64_t>(v));
        break;
    case dtREAL:
        r.kind = Scalar::Floating;
        r.f = load<float>(v);
        r.isReal = true;
        break;
    case dtLREAL:
        r.kind = Scalar::Floating;
        r.f = load<double>(v);
        break;
    default:
        break;
    }
    return r;
}

// Floating to integer: truncation toward zero, saturated at the limits; NaN gives 0.
Zm::int64_t saturateToInt64(double f)
{
    // NaN fails both range checks below and would reach the cast, which is undefined for it.
    if (std::isnan(f))
        return 0;
    if (f >= kTwoPow63)
        return std::numeric_limits<Zm::int64_t>::max();
    // Exactly -2^63 passes on to the cast, as it fits.
    if (f < -kTwoPow63)
        return std::numeric_limits<Zm::int64_t>::min();
    return static_cast<Zm::int64_t>(f);
}

Zm::int32_t saturateToInt32(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0)
        return std::numeric_limits<Zm::int32_t>::max();
    // The bound lies one below the minimum because the cast truncates: -2147483648.7 becomes
    // -2147483648, which still fits. Likewise 2147483647.9 gives 2147483647.
    if (f <= -2147483649.0)
        return std::numeric_limits<Zm::int32_t>::min();
    return static_cast<Zm::int32_t>(f);
}

// Values from 2^63 up convert as unsigned numbers; negative values within the signed range wrap
// (-1.0 gives 2^64 - 1); beyond either end the nearest limit.
Zm::uint64_t floatingToUInt64(double f)
{
    if (std::isnan(f))
        return 0;
    if (f >= kTwoPow64)
        return std::numeric_limits<Zm::uint64_t>::max();
    if (f >= kTwoPow63)
        return static_cast<Zm::uint64_t>(f);
    // Goes through the signed type because casting a double of -1 or below straight to unsigned is
    // undefined: -2.5 becomes -2, then 2^64 - 2.
    if (f >= -kTwoPow63)
        return static_cast<Zm::uint64_t>(static_cast<Zm::int64_t>(f));
    return 0;
}

// Infinities become the nearest finite limit; NaN fails both comparisons and stays NaN.
float clampToFloat(double f)
{
    if (f > FLT_MAX)
        return FLT_MAX;
    if (f < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(f);
}

// The integer accessors narrower than 64 bits keep the low bits of the (saturated) 64-bit value.
template <typename R> R readNarrowInteger(const CZMData& v)
{
    // A REAL of 300.7 read as uint8 truncates to 300 and keeps 300 - 256 = 44. An LREAL of 1e20
    // saturates to 2^63 - 1 first, so its low byte 0xFF reads as -1 in an int8.
    const Scalar sc = readScalar(v);
    switch (sc.kind) {
    case Scalar::Signed:
        return static_cast<R>(sc.s);
    case Scalar::Unsigned:
        return static_cast<R>(sc.u);
    case Scalar::Floating:
        return static_cast<R>(saturateToInt64(sc.f));
    case Scalar::None:
        break;
    }
    return 0;
}

// Stores an integer, taken exactly, into the value's dimension with its narrowing rules.
bool storeInteger(CZMData& v, const Scalar& sc)
{
    // Two's complement bits serve signed and unsigned targets alike: -2 stored in a dtUSINT gives
    // 254.
    const Zm::uint64_t bits = sc.kind == Scalar::Signed ? static_cast<Zm::uint64_t>(sc.s) : sc.u;
    switch (v.dimension) {
    case dtBIT:
        // Only the low byte of the number is tested, so 256 stores 0 here but 1 in a dtBOOL. The
        // byte's upper seven bits are kept.
        v.data.bytes[0] =
            static_cast<Zm::uint8_t>((v.data.bytes[0] & ~1u) | ((bits & 0xFFu) ? 1u : 0u));
        return true;
    case dtBOOL:
        v.data.bytes[0] = bits != 0 ? 1 : 0;
        return true;
    case dtSINT:
    case dtUSINT:
        store<Zm::uint8_t>(v, static_cast<Zm::uint8_t>(bits));
        return true;
    case dtINT:
    case dtUINT:
        store<Zm::uint16_t>(v, static_cast<Zm::uint16_t>(bits));
        return true;
    case dtDINT:
    case dtUDINT:
        store<Zm::uint32_t>(v, static_cast<Zm::uint32_t>(bits));
        return true;
    case dtLINT:
    case dtULINT:
        store<Zm::uint64_t>(v, bits);
        return true;
    case dtREAL:
        // Converts from the number's own signedness, as the raw bits of -1 would become about
        // 1.8e19.
        store<float>(v, sc.kind == Scalar::Signed ? static_cast<float>(sc.s)
                                                  : static_cast<float>(sc.u));
        return true;
    case dtLREAL:
        store<double>(v, sc.kind == Scalar::Signed ? static_cast<double>(sc.s)
                                                   : static_cast<double>(sc.u));
        return true;
    default:
        return false;
    }
}

} // namespace

CZMData::CZMData() : dimension(dtUSINT), type(zmdtValue), count(0)
{
    std::memset(data.bytes, 0, sizeof(data.bytes));
}

CZMData::CZMData(CZMDataDimension dimension_, CZMDataType type_, double value)
    : dimension(dimension_), type(type_), count(0)
{
    // Arrays and strings are ruled out because init_from_double() writes into the bytes that hold
    // their buffer pointer.
    ZM_ASSERT(type_ == zmdtValue || type_ == zmdtDimension);
    std::memset(data.bytes, 0, sizeof(data.bytes));
    init_from_double(value);
}

CZMData::CZMData(const CZMData& other) : dimension(other.dimension), type(other.type), count(0)
{
    std::memset(data.bytes, 0, sizeof(data.bytes));
    copyFrom(other);
}

CZMData::CZMData(CZMData&& other) noexcept
    : dimension(other.dimension), type(other.type), data(other.data), count(other.count)
{
    // The buffer now belongs to this value. Making other a plain zero keeps its destructor from
    // deleting the same buffer.
    other.dimension = dtUSINT;
    other.type = zmdtValue;
    std::memset(other.data.bytes, 0, sizeof(other.data.bytes));
    other.count = 0;
}

CZMData& CZMData::operator=(const CZMData& other)
{
    if (this == &other)
        return *this;
    // Needs the old type to choose the pointer, so it comes before type is overwritten. The
    // self-check above keeps it from freeing the very buffer to be copied.
    freeBuffer();
    dimension = other.dimension;
    type = other.type;
    copyFrom(other);
    return *this;
}

CZMData& CZMData::operator=(CZMData&& other) noexcept
{
    if (this == &other)
        return *this;
    freeBuffer();
    dimension = other.dimension;
    type = other.type;
    data = other.data;
    count = other.count;
    other.dimension = dtUSINT;
    other.type = zmdtValue;
    std::memset(other.data.bytes, 0, sizeof(other.data.bytes));
    other.count = 0;
    return *this;
}

CZMData::~CZMData()
{
    freeBuffer();
}

// Leaves type and count to the caller. The pointer is cleared so that a second call deletes null,
// and a plain number is not touched.
void CZMData::freeBuffer()
{
    if (type == zmdtArray)
        delete[] data.array;
    else if (type == zmdtString)
        delete[] data.text;
    else
        return;
    std::memset(data.bytes, 0, sizeof(data.bytes));
}

// dimension and type are already other's; this value holds no buffer.
void CZMData::copyFrom(const CZMData& other)
{
    count = other.count;
    if (type == zmdtArray) {
        // Null before allocating: in an assignment these bytes may still be an old number, which
        // the destructor would delete as a pointer if new threw.
        data.array = nullptr;
        if (count > 0 && other.data.array) {
            data.array = new Zm::uint8_t[count];
            std::memcpy(data.array, other.data.array, count);
        } else {
            // A count without a buffer is dropped, so that readers of count bytes do not follow a
            // null pointer.
            count = 0;
        }
    } else if (type == zmdtString) {
        data.text = nullptr;
        if (other.data.text)
            setText(other.data.text, other.count);
        else
            setText(nullptr, 0);
    } else {
        data = other.data;
    }
}

// n counts UTF-16 units without the terminator added here. units may be null when n is 0, which
// still allocates an empty text. The old buffer is not freed, so the caller must have done that.
void CZMData::setText(const char16_t* units, Zm::uint32_t n)
{
    data.text = new char16_t[n + 1];
    if (n > 0)
        std::memcpy(data.text, units, n * sizeof(char16_t));
    data.text[n] = 0;
    count = n;
}

Zm::int8_t CZMData::to_char() const
{
    return readNarrowInteger<Zm::int8_t>(*this);
}

Zm::uint8_t CZMData::to_byte() const
{
    return readNarrowInteger<Zm::uint8_t>(*this);
}

Zm::int16_t CZMData::to_short() const
{
    return readNarrowInteger<Zm::int16_t>(*this);
}

Zm::uint16_t CZMData::to_word() const
{
    return readNarrowInteger<Zm::uint16_t>(*this);
}

Zm::uint32_t CZMData::to_dword() const
{
    return readNarrowInteger<Zm::uint32_t>(*this);
}

// Floating values saturate at the 32-bit limits while integers keep their low bits: an LREAL of
// 3e9 gives 2147483647, a dtUDINT of 3000000000 gives -1294967296.
Zm::int32_t CZMData::to_int32() const
{
    const Scalar sc = readScalar(*this);
    if (sc.kind == Scalar::Floating)
        return saturateToInt32(sc.f);
    return readNarrowInteger<Zm::int32_t>(*this);
}

Zm::int64_t CZMData::to_int64() const
{
    return readNarrowInteger<Zm::int64_t>(*this);
}

Zm::int64_t CZMData::to_longlong() const
{
    return to_int64();
}

Zm::uint64_t CZMData::to_ulonglong() const
{
    // Floating values take their own path because the signed saturation in readNarrowInteger()
    // would cut 1e19 down to 2^63 - 1.
    const Scalar sc = readScalar(*this);
    if (sc.kind == Scalar::Floating)
        return floatingToUInt64(sc.f);
    return readNarrowInteger<Zm::uint64_t>(*this);
}

float CZMData::to_float() const
{
    const Scalar sc = readScalar(*this);
    switch (sc.kind) {
    case Scalar::Signed:
        return static_cast<float>(sc.s);
    case Scalar::Unsigned:
        return static_cast<float>(sc.u);
    case Scalar::Floating:
        // A REAL came from a float and converts back exactly, infinity included; clamping is for
        // doubles, whose infinity becomes FLT_MAX.
        return sc.isReal ? static_cast<float>(sc.f) : clampToFloat(sc.f);
    case Scalar::None:
        break;
    }
    return 0.0f;
}

double CZMData::to_double() const
{
    const Scalar sc = readScalar(*this);
    switch (sc.kind) {
    case Scalar::Signed:
        return static_cast<double>(sc.s);
    case Scalar::Unsigned:
        return static_cast<double>(sc.u);
    case Scalar::Floating:
        return sc.f;
    case Scalar::None:
        break;
    }
    return 0.0;
}

// Stores x by the rules of the present dimension, false when that is not numeric. Integers other
// than dtULINT are truncated, saturated to 64 bits and then narrowed: 70000.9 in a dtINT becomes
// 70000 and keeps 70000 - 65536 = 4464.
bool CZMData::init_from_double(double x)
{
    switch (dimension) {
    case dtBOOL:
        // A NaN is not 0, so it stores true.
        data.bytes[0] = x != 0.0 ? 1 : 0;
        return true;
    case dtULINT:
        // Kept apart from the signed path below, which would stop at 2^63 - 1.
        store<Zm::uint64_t>(*this, floatingToUInt64(x));
        return true;
    case dtREAL:
        store<float>(*this, clampToFloat(x));
        return true;
    case dtLREAL:
        store<double>(*this, x);
        return true;
    default:
        break;
    }
    if (!isNumericDimension(dimension))
        return false;
    Scalar truncated;
    truncated.kind = Scalar::Signed;
    truncated.s = saturateToInt64(x);
    return storeInteger(*this, truncated);
}

// Turns any value into a byte array of n bytes. Old buffer bytes are kept as far as they fit and
// the rest are zero: 4 bytes resized to 6 end in two zeros. A plain number is discarded, and n of
// 0 leaves a null buffer.
void CZMData::Resize(std::size_t n)
{
    Zm::uint8_t* kept = nullptr;
    std::size_t keptCount = 0;
    if (type == zmdtArray) {
        kept = data.array;
        keptCount = kept ? count : 0;
    } else if (type == zmdtString) {
        // The first `count` bytes of the units, that is half of their bytes.
        kept = reinterpret_cast<Zm::uint8_t*>(data.text);
        keptCount = kept ? count : 0;
    }
    // Allocated before anything is freed, so the value stays whole if new throws.
    Zm::uint8_t* fresh = n > 0 ? new Zm::uint8_t[n]() : nullptr;
    if (kept && fresh)
        std::memcpy(fresh, kept, std::min(keptCount, n));
    if (type == zmdtArray)
        delete[] data.array;
    else if (type == zmdtString)
        delete[] data.text;
    dimension = dtUSINT;
    type = zmdtArray;
    std::memset(data.bytes, 0, sizeof(data.bytes));
    data.array = fresh;
    count = static_cast<Zm::uint32_t>(n);
}

// Copies other's buffer into a value whose type the caller has already set; dimension stays as it
// is. A value that is neither array nor string ends with zeroed bytes.
void CZMData::copy_array(const CZMData& other)
{
    if (this == &other)
        return;
    // Precondition: no buffer held. Freeing one anyway keeps a wrong call from leaking.
    freeBuffer();
    std::memset(data.bytes, 0, sizeof(data.bytes));
    count = 0;
    if (type != zmdtArray && type != zmdtString)
        return;
    if (other.type != type) {
        // Another shape has no buffer of this kind to copy from: an empty buffer.
        if (type == zmdtString)
            setText(nullptr, 0);
        return;
    }
    copyFrom(other);
}

// Takes over other's type and content but keeps its own dimension, into which a number is
// narrowed.
void CZMData::convert(const CZMData& other)
{
    if (this == &other) {
        // Converting from itself needs a copy, since freeBuffer() would destroy the source. The
        // inner call sees two different objects and does not recurse again.
        const CZMData copy(other);
        convert(copy);
        return;
    }
    freeBuffer();
    type = other.type;
    if (other.type == zmdtArray || other.type == zmdtString) {
        std::memset(data.bytes, 0, sizeof(data.bytes));
        copyFrom(other);
        return;
    }
    // Integers bypass double, which cannot hold each 64-bit number: 2^53 + 1 would arrive as 2^53.
    // Floating values go through init_from_double() for its truncation and limits.
    const Scalar sc = readScalar(other);
    if (sc.kind == Scalar::Signed || sc.kind == Scalar::Unsigned)
        storeInteger(*this, sc);
    else
        init_from_double(other.to_double());
}

// Compares after converting other to this value's dimension, so the order of the two matters: a
// dtUSINT of 44 equals a dtINT of 300, which narrows to 44, but the dtINT of 300 does not equal
// the dtUSINT of 44.
bool CZMData::isEqualByValue(const CZMData& other) const
{
    CZMData converted(*this);
    converted.convert(other);
    if (converted.type != type)
        return false;
    switch (type) {
    case zmdtValue: {
        // Both sides have the same dimension by now and so the same kind, which is why testing
        // mine is enough.
        const Scalar mine = readScalar(*this);
        const Scalar theirs = readScalar(converted);
        // Integers compare exactly: 64-bit values differ below the precision of a double.
        if (mine.kind == Scalar::Signed)
            return mine.s == theirs.s;
        if (mine.kind == Scalar::Unsigned)
            return mine.u == theirs.u;
        // As usual for doubles, NaN equals nothing, itself included.
        return to_double() == converted.to_double();
    }
    case zmdtDimension:
        return true;
    case zmdtArray:
        // With a count of 0 the array pointers may be null, so memcmp is not reached.
        return converted.count == count &&
               (count == 0 || std::memcmp(converted.data.array, data.array, count) == 0);
    case zmdtString:
        // count is in units here, hence the factor for the length in bytes.
        return converted.count == count &&
               (count == 0 ||
                std::memcmp(converted.data.text, data.text, count * sizeof(char16_t)) == 0);
    }
    return false;
}
