// The FBD records' binary form, as the diagram editor lays them onto its clipboard: every number
// little-endian, 32-bit integers in 4 bytes, doubles in 8, bools and bytes in 1, no padding.

#include "core/settings/qzm_fs_settings.h"
#include "core/settings/qzm_fs_settings_p.h"

#include <cstring>
#include <stdexcept>

void WriteString(const std::string& text, std::vector<unsigned char>& out)
{
    const std::u16string units = Utf8ToUnits(text);
    const auto count = Zm::uint32_t(units.size());
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back((unsigned char)(count >> (8 * i)));
    for (char16_t unit : units) {
        out.push_back((unsigned char)(unit & 0xFF));
        out.push_back((unsigned char)(unit >> 8));
    }
}

bool ReadString(std::string& text, std::vector<unsigned char>& in)
{
    text.clear();
    if (in.size() < 4)
        return true;
    Zm::uint32_t count = 0;
    std::memcpy(&count, in.data(), 4);
    // The count comes from outside: more units than the bytes hold is damage, not a text.
    if (std::size_t(count) * 2 > in.size() - 4)
        return false;
    std::u16string units(count, u'\0');
    for (Zm::uint32_t i = 0; i < count; ++i)
        units[i] = char16_t(in[4 + 2 * i] | (in[5 + 2 * i] << 8));
    in.erase(in.begin(), in.begin() + 4 + std::ptrdiff_t(count) * 2);
    text = UnitsToUtf8(units.data(), units.size());
    return true;
}

namespace Zm::fs_detail {

namespace {

[[noreturn]] void refuse(const char* what)
{
    throw std::logic_error(std::string("The copied FBD data is damaged: ") + what + ".");
}

} // namespace

void Put(Bytes& out, bool value)
{
    out.push_back(value ? 1 : 0);
}

void Put(Bytes& out, const std::string& text)
{
    WriteString(text, out);
}

void Put(Bytes& out, const CZMDblRect& rect)
{
    Put(out, rect.left);
    Put(out, rect.top);
    Put(out, rect.right);
    Put(out, rect.bottom);
}

void Put(Bytes& out, const CZMData& value)
{
    Put(out, value.dimension);
    Put(out, value.type);
    if (value.type == zmdtArray) {
        Put(out, value.count);
        if (value.count > 0)
            out.insert(out.end(), value.data.array, value.data.array + value.count);
    } else if (value.type == zmdtString) {
        Put(out, value.count);
        const auto* p = reinterpret_cast<const unsigned char*>(value.data.text);
        if (value.count > 0)
            out.insert(out.end(), p, p + std::size_t(value.count) * 2);
    } else {
        out.insert(out.end(), value.data.bytes, value.data.bytes + 8);
        Put(out, value.count);
    }
}

void Take(Bytes& in, bool& field)
{
    Zm::uint8_t byte = 0;
    if (valueop::pop_begin(in, byte))
        field = byte != 0;
}

void Take(Bytes& in, std::string& text)
{
    if (!ReadString(text, in))
        refuse("a text is longer than the data");
}

void Take(Bytes& in, CZMDblRect& rect)
{
    if (in.size() < 4 * sizeof(double))
        return;
    Take(in, rect.left);
    Take(in, rect.top);
    Take(in, rect.right);
    Take(in, rect.bottom);
}

// The value is always replaced, built from a scalar USINT 0.
void Take(Bytes& in, CZMData& out)
{
    CZMData value;
    if (!valueop::pop_begin(in, value.dimension)) {
        out = value;
        return;
    }
    Zm::int32_t type = 0;
    valueop::pop_begin(in, type);
    if (type == zmdtArray || type == zmdtString) {
        Zm::uint32_t count = 0;
        valueop::pop_begin(in, count);
        const std::size_t bytes = std::size_t(count) * (type == zmdtString ? 2 : 1);
        if (bytes > in.size())
            refuse("a value is longer than the data");
        const CZMDataDimension dimension = value.dimension;
        value = type == zmdtString ? MakeText(dimension, count) : MakeArray(count);
        value.dimension = dimension;
        auto* target = type == zmdtString ? reinterpret_cast<unsigned char*>(value.data.text)
                                          : value.data.array;
        if (bytes > 0)
            std::memcpy(target, in.data(), bytes);
        in.erase(in.begin(), in.begin() + std::ptrdiff_t(bytes));
    } else {
        value.type = CZMDataType(type);
        if (in.size() >= 12) {
            std::memcpy(value.data.bytes, in.data(), 8);
            in.erase(in.begin(), in.begin() + 8);
            valueop::pop_begin(in, value.count);
        }
    }
    out = value;
}

void TakeKind(Bytes& in, CZMRecordType& field, CZMRecordType own)
{
    if (in.size() >= 4) {
        Zm::int32_t kind = 0;
        std::memcpy(&kind, in.data(), 4);
        if (kind != Zm::int32_t(own))
            refuse("a record is not of the kind expected");
    }
    Take(in, field);
}

} // namespace Zm::fs_detail

namespace Zm {

// The copy form of every record kind is its rows' copied fields, in row order.
#define ZM_FS_RECORD_COPY_FORM(Record)                                                             \
    void Record::Write(std::vector<unsigned char>& out) const                                      \
    {                                                                                              \
        fs_detail::PutRows(out, *this);                                                            \
    }                                                                                              \
    void Record::Load(std::vector<unsigned char>& in)                                              \
    {                                                                                              \
        fs_detail::TakeRows(in, *this);                                                            \
    }
ZM_FS_RECORD_COPY_FORM(CZMHeaderSettings)
ZM_FS_RECORD_COPY_FORM(CZMBookmarkSettings)
ZM_FS_RECORD_COPY_FORM(CZMBreakpointSettings)
ZM_FS_RECORD_COPY_FORM(CZMCommentSettings)
ZM_FS_RECORD_COPY_FORM(CZMRegisterSettings)
ZM_FS_RECORD_COPY_FORM(CZMEntrySettings)
ZM_FS_RECORD_COPY_FORM(CZMFBDSettings)
#undef ZM_FS_RECORD_COPY_FORM

} // namespace Zm
