// The FBD records' binary form, as the diagram editor lays them onto its clipboard: every number
// little-endian, 32-bit integers in 4 bytes, doubles in 8, bools and bytes in 1, no padding.

#include "core/settings/qzm_fs_settings.h"
#include "core/settings/qzm_fs_settings_p.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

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

namespace Zm {

namespace {

using Bytes = std::vector<unsigned char>;

[[noreturn]] void refuse(const char* what)
{
    throw std::logic_error(std::string("The copied FBD data is damaged: ") + what + ".");
}

template <class T> void put(Bytes& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "plain fields only");
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

void put(Bytes& out, bool value)
{
    out.push_back(value ? 1 : 0);
}

void put(Bytes& out, const std::string& text)
{
    WriteString(text, out);
}

void put(Bytes& out, const CZMDblRect& rect)
{
    put(out, rect.left);
    put(out, rect.top);
    put(out, rect.right);
    put(out, rect.bottom);
}

void put(Bytes& out, const CZMData& value)
{
    put(out, value.dimension);
    put(out, value.type);
    if (value.type == zmdtArray) {
        put(out, value.count);
        if (value.count > 0)
            out.insert(out.end(), value.data.array, value.data.array + value.count);
    } else if (value.type == zmdtString) {
        put(out, value.count);
        const auto* p = reinterpret_cast<const unsigned char*>(value.data.text);
        if (value.count > 0)
            out.insert(out.end(), p, p + std::size_t(value.count) * 2);
    } else {
        out.insert(out.end(), value.data.bytes, value.data.bytes + 8);
        put(out, value.count);
    }
}

template <class... F> void putAll(Bytes& out, const F&... fields)
{
    (put(out, fields), ...);
}

// A field is taken only when its whole width remains; otherwise it keeps its value.
template <class T> void take(Bytes& in, T& field)
{
    valueop::pop_begin(in, field);
}

void take(Bytes& in, bool& field)
{
    Zm::uint8_t byte = 0;
    if (valueop::pop_begin(in, byte))
        field = byte != 0;
}

void take(Bytes& in, std::string& text)
{
    if (!ReadString(text, in))
        refuse("a text is longer than the data");
}

void take(Bytes& in, CZMDblRect& rect)
{
    if (in.size() < 4 * sizeof(double))
        return;
    take(in, rect.left);
    take(in, rect.top);
    take(in, rect.right);
    take(in, rect.bottom);
}

// The value is always replaced, built from a scalar USINT 0.
void take(Bytes& in, CZMData& out)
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
        value = type == zmdtString ? fs_detail::MakeText(dimension, count)
                                   : fs_detail::MakeArray(count);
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

// The record type comes first; another kind's record is not read as this one.
void takeKind(Bytes& in, CZMRecordType& field, CZMRecordType own)
{
    if (in.size() >= 4) {
        Zm::int32_t kind = 0;
        std::memcpy(&kind, in.data(), 4);
        if (kind != Zm::int32_t(own))
            refuse("a record is not of the kind expected");
    }
    take(in, field);
}

template <class... F> void takeAll(Bytes& in, F&... fields)
{
    (take(in, fields), ...);
}

} // namespace

void CZMHeaderSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Header, text, index_x, index_y);
}

void CZMHeaderSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Header);
    takeAll(in, text, index_x, index_y);
}

void CZMBookmarkSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Bookmark, number, index_x, index_y);
}

void CZMBookmarkSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Bookmark);
    takeAll(in, number, index_x, index_y);
}

void CZMBreakpointSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Breakpoint, disabled, name, index, TargetType, main_condition,
           condition, index_x, index_y);
}

void CZMBreakpointSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Breakpoint);
    takeAll(in, disabled, name, index, TargetType, main_condition, condition, index_x, index_y);
}

void CZMCommentSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Comment, text, comment_word, rect, index_x, index_y, offset_x,
           offset_y);
}

void CZMCommentSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Comment);
    takeAll(in, text, comment_word, rect, index_x, index_y, offset_x, offset_y);
}

void CZMRegisterSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Register, flags, title, index_x, index_y, direction,
           RegisterConstant, W0, W1, W2, W3, RegisterLinkType, driver_type);
}

void CZMRegisterSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Register);
    takeAll(in, flags, title, index_x, index_y, direction, RegisterConstant, W0, W1, W2, W3,
            RegisterLinkType, driver_type);
}

void CZMEntrySettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::Entry, flags, title, direction, value, EntryLinkType, index_0,
           index_1);
}

void CZMEntrySettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::Entry);
    takeAll(in, flags, title, direction, value, EntryLinkType, index_0, index_1);
}

void CZMFBDSettings::Write(Bytes& out) const
{
    putAll(out, CZMRecordType::FBD, class_id, lib_name, rect, flags, title, index_x, index_y,
           in_count, out_count);
}

void CZMFBDSettings::Load(Bytes& in)
{
    takeKind(in, RecordType, CZMRecordType::FBD);
    takeAll(in, class_id, lib_name, rect, flags, title, index_x, index_y, in_count, out_count);
}

} // namespace Zm
