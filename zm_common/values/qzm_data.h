#pragma once

// The typed process value that drivers, variables, programs and screen links pass between them.

#include "zm_common/values/zm_types.h"

#include <QMetaType>

#include <cstddef>
#include <string>

// The kind of a value; stored in project files and converter parameter texts as its number.
// Any other number is a kind without numeric form, like STRING and COLOR.
enum CZMDataDimension : Zm::int32_t
{
    dtBIT = 0,
    dtBOOL = 1,
    dtSINT = 2,
    dtUSINT = 3,
    dtINT = 4,
    dtUINT = 5,
    dtDINT = 6,
    dtUDINT = 7,
    dtLINT = 8,
    dtULINT = 9,
    dtREAL = 10,
    dtLREAL = 11,
    dtSTRING = 12, // the dimension of text links, no scalar form
    dtCOLOR = 13   // the dimension of colour links, no scalar form
};

// The shape of a value.
enum CZMDataType : Zm::int32_t
{
    zmdtValue = 0,     // a scalar of the dimension in `data`
    zmdtArray = 1,     // a byte buffer of `count` bytes
    zmdtDimension = 2, // a typed slot: only the dimension matters, `data` still holds a scalar
    zmdtString = 3     // `count` UTF-16 units followed by one terminating 0 unit
};

// The number base of text forms.
enum CZMDataCoding : Zm::int32_t
{
    zmdcDec = 0,
    zmdcHex = 1,
    zmdcBin = 2
};

// One value of a data dimension: a scalar in eight bytes (little-endian, in the width of the
// dimension from the first byte on; the bytes beyond that width keep what they held), or a buffer
// that the value owns. Not thread-safe: owners of shared values guard them.
class CZMData
{
public:
    CZMData();
    // Only zmdtValue and zmdtDimension may be made this way (asserted).
    CZMData(CZMDataDimension dimension, CZMDataType type, double value);
    CZMData(const CZMData& other);
    CZMData(CZMData&& other) noexcept;
    CZMData& operator=(const CZMData& other);
    CZMData& operator=(CZMData&& other) noexcept;
    virtual ~CZMData();

    // Conversion accessors: the scalar read by the value's own dimension. Integers convert as two's
    // complement (widened by sign or zero extension, narrowed by keeping the low bits); floating
    // values are truncated toward zero and saturated at the limits of the intermediate integer
    // (NaN reads as 0) before that narrowing. Dimensions without numeric form read as 0.
    Zm::int8_t to_char() const;
    Zm::uint8_t to_byte() const;
    Zm::int16_t to_short() const;
    Zm::uint16_t to_word() const;
    Zm::uint32_t to_dword() const;
    Zm::int32_t to_int32() const;
    Zm::int64_t to_int64() const;
    Zm::int64_t to_longlong() const;
    Zm::uint64_t to_ulonglong() const;
    float to_float() const;
    double to_double() const;

    // Stores a number into the value's own dimension; false (value unchanged) when the dimension
    // has no numeric form.
    bool init_from_double(double value);
    // Makes the value a USINT byte buffer of n bytes, keeping as many leading bytes as fit.
    void Resize(std::size_t n);
    // Gives this value (dimension and type already set, no buffer held) a copy of other's buffer.
    void copy_array(const CZMData& other);
    // Takes other's type and contents, converted into this value's dimension. Integer to integer
    // is exact up to the narrowing of the target width.
    void convert(const CZMData& other);
    // Whether other, converted into this value's dimension, equals this value.
    bool isEqualByValue(const CZMData& other) const;

    // Text forms. init_from_string returns false and leaves the value unchanged when the text
    // cannot be taken.
    bool init_from_string(const std::string& text, CZMDataType type, CZMDataDimension dimension,
                          CZMDataCoding coding);
    // Scalars (zmdtValue) only; another shape is asserted.
    std::string toDec() const;
    std::string toHex(Zm::bool_t suffix) const;
    std::string toBin(Zm::bool_t suffix) const;
    // Any value, as editors and views show it.
    std::string toString(CZMDataCoding coding, bool shortForm, bool suffix) const;
    // zmdtArray only (asserted): the bytes with a caller's element limit in short form.
    std::string arrayToSring(CZMDataCoding coding, Zm::bool_t shortForm, std::size_t limit) const;

    // Fields, in their stored order.
    CZMDataDimension dimension;
    CZMDataType type;
    union {
        Zm::uint8_t bytes[8]; // zmdtValue, zmdtDimension
        Zm::uint8_t* array;   // zmdtArray: `count` bytes, null when there is none
        char16_t* text;       // zmdtString: `count` + 1 units, null when there is none
    } data;
    Zm::uint32_t count;

private:
    bool holdsBuffer() const { return type == zmdtArray || type == zmdtString; }
    void freeBuffer();
    void copyFrom(const CZMData& other);
    void setText(const char16_t* units, Zm::uint32_t n);
};

Q_DECLARE_METATYPE(CZMData)

// The name of a dimension for a shape: "BIT" ... "LREAL", "STRING", "COLOR", "A:" before the
// numeric names of byte buffers, "UNKNOWN" for anything else.
std::string GetDimensionStr(CZMDataType type, CZMDataDimension dimension);

// Whether a dimension number has a numeric scalar form (BIT to LREAL).
inline bool isNumericDimension(CZMDataDimension dimension)
{
    return dimension >= dtBIT && dimension <= dtLREAL;
}

// Bits of the scalar of an integer dimension (SINT to ULINT); 0 for every other dimension.
inline int IntegerDimensionWidth(CZMDataDimension dimension)
{
    switch (dimension) {
    case dtSINT:
    case dtUSINT:
        return 8;
    case dtINT:
    case dtUINT:
        return 16;
    case dtDINT:
    case dtUDINT:
        return 32;
    case dtLINT:
    case dtULINT:
        return 64;
    default:
        return 0;
    }
}

// Whether a dimension is one of the signed integers SINT, INT, DINT and LINT.
inline bool IsSignedIntegerDimension(CZMDataDimension dimension)
{
    return dimension == dtSINT || dimension == dtINT || dimension == dtDINT || dimension == dtLINT;
}
