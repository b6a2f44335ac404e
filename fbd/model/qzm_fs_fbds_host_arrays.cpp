// The block instance as the host of its block object, continued: byte-array pins, array, type
// and text access to pins, the reset shorthands and the device port writes.

#include "fbd/model/qzm_fs_fbds.h"

#include <vector>

namespace {

// The bytes as the doubles an array pin is made from (zeros without bytes).
std::vector<double> asDoubles(const unsigned char* bytes, unsigned count)
{
    return bytes ? std::vector<double>(bytes, bytes + count) : std::vector<double>(count, 0.0);
}

template <class F> Zm::uint32_t onList(CZMEntriesList* list, F f)
{
    return list ? f(*list) : Zm::uint32_t(kFBDBadDirection);
}

} // namespace

Zm::uint32_t CZMFBD::CreateAndAddFBDByteArrayEntry(CZMDirection direction, const std::string& title,
                                                   const unsigned char* bytes, unsigned count,
                                                   unsigned flags)
{
    const std::vector<double> values = asDoubles(bytes, count);
    return CreateAndAddFBDArrayEntry(direction, title, dtUSINT, values.data(), count, flags);
}

Zm::uint32_t CZMFBD::CreateAndAddFBDByteArrayConstantEntry(CZMDirection direction,
                                                           const std::string& title,
                                                           const unsigned char* bytes,
                                                           unsigned count, unsigned flags)
{
    const std::vector<double> values = asDoubles(bytes, count);
    return CreateAndAddFBDArrayConstantEntry(direction, title, dtUSINT, values.data(), count,
                                             flags);
}

Zm::uint32_t CZMFBD::ResetValueEntryAsLinkDimension(CZMDirection d, int i,
                                                    CZMDataDimension dimension)
{
    return ResetEntryAsLinkDimension(d, i, zmdtValue, dimension, CZMEntry::kDefaultArrayLength);
}

Zm::uint32_t CZMFBD::ResetArrayEntryAsLinkDimension(CZMDirection d, int i,
                                                    CZMDataDimension dimension, unsigned count)
{
    return ResetEntryAsLinkDimension(d, i, zmdtArray, dimension, count);
}

Zm::uint32_t CZMFBD::ResetValueEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                                CZMDataDimension dimension)
{
    return ResetEntryAsDataTypeAndDataDimensionWithZeroData(d, i, zmdtValue, dimension,
                                                            CZMEntry::kDefaultArrayLength);
}

Zm::uint32_t CZMFBD::ResetArrayEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                                CZMDataDimension dimension,
                                                                unsigned count)
{
    return ResetEntryAsDataTypeAndDataDimensionWithZeroData(d, i, zmdtArray, dimension, count);
}

Zm::uint32_t CZMFBD::GetEntryDataTypeAndDataDimension(CZMDirection d, int i, CZMDataType& type,
                                                      CZMDataDimension& dimension, unsigned& count)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.GetEntryDataTypeAndDataDimension(i, type, dimension, count);
    });
}

Zm::uint32_t CZMFBD::GetArrayEntryDataDimension(CZMDirection d, int i, CZMDataDimension& dimension,
                                                unsigned& length)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.GetArrayEntryDataDimension(i, dimension, length);
    });
}

Zm::uint32_t CZMFBD::GetArrayLengthFromEntryAsByteArray(CZMDirection d, int i, unsigned& length)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.GetArrayLengthFromEntryAsByteArray(i, length);
    });
}

Zm::uint32_t CZMFBD::GetArrayFromEntryAsByteArray(CZMDirection d, int i, unsigned char* bytes,
                                                  unsigned& length)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.GetArrayFromEntryAsByteArray(i, bytes, length);
    });
}

Zm::uint32_t CZMFBD::SetArrayToEntryAsByteArray(CZMDirection d, int i, const unsigned char* bytes,
                                                unsigned count, bool force)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.SetArrayToEntryAsByteArray(i, bytes, count, force);
    });
}

Zm::uint32_t CZMFBD::GetValueFromEntryAsDimension(CZMDirection d, int i,
                                                  CZMDataDimension& dimension)
{
    return onList(side(d),
                  [&](CZMEntriesList& l) { return l.GetValueFromEntryAsDimension(i, dimension); });
}

Zm::uint32_t CZMFBD::GetValueFromEntryAsString(CZMDirection d, int i, std::string& text)
{
    return onList(side(d), [&](CZMEntriesList& l) { return l.GetValueFromEntryAsString(i, text); });
}

Zm::uint32_t CZMFBD::SetDoubleArrayToEntryByDimension(CZMDirection d, int i, const double* values,
                                                      unsigned count, CZMDataDimension dimension,
                                                      bool force)
{
    return onList(side(d), [&](CZMEntriesList& l) {
        return l.SetDoubleArrayToEntryByDimension(i, values, count, dimension, force);
    });
}

// --- Port writes: every typed write goes through the one write by dimension, which a host that
// reaches devices gives its meaning.
Zm::uint32_t CZMFBD::SetValueToPortAsBit(const ZMDataParams* p, unsigned char v, int n)
{
    return SetDoubleValueToPortByDimension(p, v ? 1.0 : 0.0, dtBIT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsBool(const ZMDataParams* p, bool v, int n)
{
    return SetDoubleValueToPortByDimension(p, v ? 1.0 : 0.0, dtBOOL, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsChar(const ZMDataParams* p, char v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtSINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsByte(const ZMDataParams* p, unsigned char v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtUSINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsShort(const ZMDataParams* p, short v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsWord(const ZMDataParams* p, unsigned short v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtUINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsInt(const ZMDataParams* p, int v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtDINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsDWord(const ZMDataParams* p, unsigned v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtUDINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsInt64(const ZMDataParams* p, Zm::int64_t v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtLINT, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsFloat(const ZMDataParams* p, float v, int n)
{
    return SetDoubleValueToPortByDimension(p, double(v), dtREAL, n);
}

Zm::uint32_t CZMFBD::SetValueToPortAsDouble(const ZMDataParams* p, double v, int n)
{
    return SetDoubleValueToPortByDimension(p, v, dtLREAL, n);
}
