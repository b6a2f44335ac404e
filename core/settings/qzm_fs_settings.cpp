/*
 * Turns the records of an FBD diagram into property tree nodes and back, and defines what is
 * copied and compared for each record kind. Each kind has one static table of rows, returned by
 * its RowsOf specialization; a row pairs a field with the functions that read, write, put, take or
 * compare it. Load walks the properties of a node and hands each to the row with the same key,
 * while Save walks the rows and skips those the save flags leave out. Row order is therefore the
 * order in the file and, for rows with a copy half, in the copy form. The rest converts text
 * between UTF-8 and 16-bit units, builds pin values from numbers or text, and edits the packed
 * flag word of a block.
 */
#include "core/settings/qzm_fs_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/qzm_fs_settings_p.h"
#include "core/settings/zm_program_settings_p.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace zm_ptree;

// --- Text codec.
std::u16string Utf8ToUnits(const std::string& text)
{
    std::u16string units;
    // Plain char may be signed, in which case a lead byte such as 0xE2 would be negative and pass
    // the test for plain ASCII below.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && p[i] != 0) {
        const unsigned char lead = p[i++];
        if (lead < 0x80) {
            units.push_back(char16_t(lead));
            continue;
        }
        int continuations = 0;
        // Counts the set bits that follow the top bit of the lead byte, which is the number of
        // continuation bytes. 0xE2 is 1110 0010: bits 6 and 5 are set and bit 4 is clear, so 2
        // bytes follow.
        for (int bit = 6; bit >= 0 && (lead & (1u << bit)); --bit)
            ++continuations;
        // A stray continuation byte (0x80 to 0xBF) has bit 6 clear and counts 0. Raising it to 1
        // treats it as the lead of a two-byte sequence and keeps the shift below from being
        // negative.
        continuations = std::max(continuations, 1);
        // Keeps the payload bits of the lead byte: 5 for one continuation, 4 for two, 3 for three.
        // For E2 82 AC the mask is 0x0F, so the code starts at 2 and grows to 0x82 and then
        // 0x20AC.
        std::uint32_t code = lead & (0x1Fu >> (continuations - 1));
        bool cut = false;
        for (int c = 0; c < continuations; ++c) {
            code <<= 6;
            if (i < n && p[i] != 0)
                code |= p[i++] & 0x3Fu;
            else
                cut = true;
        }
        if (code > 0xFFFF && code <= 0x10FFFF) {
            // Keeps characters beyond the first plane instead of cutting their high bits.
            code -= 0x10000;
            // The 20 bits left after the subtraction are split into two halves of 10. U+1F600
            // leaves 0xF600, which gives the units 0xD83D and 0xDE00.
            units.push_back(char16_t(0xD800 + (code >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(char16_t(code & 0xFFFF));
        }
        if (cut)
            break;
    }
    return units;
}

std::string UnitsToUtf8(const char16_t* units, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && units[i] != 0; ++i) {
        std::uint32_t code = units[i];
        // The bound on i + 1 comes before the look at the next unit, so a high half in the last
        // place is never paired with memory behind the array.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Reverses the split made by Utf8ToUnits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra step of i consumes the low half, which would otherwise
            // come out again as U+FFFD.
            code = 0x10000 + ((code - 0xD800) << 10) + (std::uint32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD; // a lone half of a pair has no character
        }
        if (code < 0x80) {
            text.push_back(char(code));
        } else if (code < 0x800) {
            text.push_back(char(0xC0 | (code >> 6)));
            text.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            text.push_back(char(0xE0 | (code >> 12)));
            text.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(char(0x80 | (code & 0x3F)));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits. 0x1F600 becomes F0 9F 98 80.
            text.push_back(char(0xF0 | (code >> 18)));
            text.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            text.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            text.push_back(char(0x80 | (code & 0x3F)));
        }
    }
    return text;
}

namespace Zm {

namespace fs_detail {

CZMData MakeText(CZMDataDimension dimension, Zm::uint32_t count)
{
    CZMData value;
    value.dimension = dimension;
    value.type = zmdtString;
    // The trailing () zero-fills the buffer, so the text ends in a 0 unit however few units the
    // caller copies in. The extra unit is not part of count, and a count of 0 still gets a buffer
    // of one unit.
    value.data.text = new char16_t[std::size_t(count) + 1]();
    value.count = count;
    return value;
}

CZMData MakeArray(Zm::uint32_t count)
{
    // Dimension and type are whatever Resize leaves; they are not set here.
    CZMData value;
    value.Resize(count);
    return value;
}

// Compares by type first, then by what that type holds. Scalars compare as doubles, so a NaN
// differs even from itself. Texts ignore the dimension, and arrays do not.
bool ValuesEqual(const CZMData& a, const CZMData& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case zmdtValue:
        return a.dimension == b.dimension && a.to_double() == b.to_double();
    case zmdtArray:
        // Equal counts are checked before memcmp, so neither buffer is read past its end. The test
        // for 0 keeps a null buffer away from memcmp, which must not get one even for a length of
        // 0.
        return a.dimension == b.dimension && a.count == b.count &&
               (a.count == 0 || std::memcmp(a.data.array, b.data.array, a.count) == 0);
    case zmdtDimension:
        return a.dimension == b.dimension;
    case zmdtString:
        return a.count == b.count && (a.count == 0 || std::memcmp(a.data.text, b.data.text,
                                                                  std::size_t(a.count) * 2) == 0);
    }
    // A type number outside the four cases, which a file can bring in because readers do not check
    // it, compares unequal even to itself.
    return false;
}

} // namespace fs_detail

bool IsEqualRecordValue(const CZMData& a, const CZMData& b)
{
    return fs_detail::ValuesEqual(a, b);
}

namespace {

// These strings are the stored names. Changing one makes existing files lose that field on
// loading: the old name matches no row and is skipped, and the field keeps its default.
constexpr char kRecordType[] = "record_type";
constexpr char kText[] = "text";
constexpr char kIndexX[] = "index_x";
constexpr char kIndexY[] = "index_y";
constexpr char kNumber[] = "number";
constexpr char kDisabled[] = "disabled";
constexpr char kName[] = "name";
constexpr char kIndex[] = "index";
constexpr char kTargetType[] = "target_type";
constexpr char kMainCondition[] = "main_condition";
constexpr char kCondition[] = "condition";
constexpr char kRectL[] = "rect_l";
constexpr char kRectT[] = "rect_t";
constexpr char kRectR[] = "rect_r";
constexpr char kRectB[] = "rect_b";
constexpr char kOffsetX[] = "offset_x";
constexpr char kOffsetY[] = "offset_y";
constexpr char kFlags[] = "flags";
constexpr char kTitle[] = "title";
constexpr char kDirection[] = "direction";
constexpr char kDataType[] = "data_type";
constexpr char kDataDimension[] = "data_dimension";
constexpr char kDataValue[] = "data_value";
constexpr char kLinkType[] = "link_type";
constexpr char kIndex0[] = "index_0";
constexpr char kIndex1[] = "index_1";
constexpr char kClassId[] = "class_id";
constexpr char kLibName[] = "lib_name";
constexpr char kBlockRectL[] = "dbl_rect_l";
constexpr char kBlockRectT[] = "dbl_rect_t";
constexpr char kBlockRectR[] = "dbl_rect_r";
constexpr char kBlockRectB[] = "dbl_rect_b";
constexpr char kSpecialParams[] = "special_params";
constexpr char kNotifierNumber[] = "notifier_number";
constexpr char kSpecialId[] = "special_id";
constexpr char kSpecialIdValues[] = "values";
constexpr char kSpecialIdValue[] = "value";
constexpr char kInCount[] = "in_count";
constexpr char kOutCount[] = "out_count";

// --- One stored field: its writer and its reader, picked by the field's type. A missing or
// unreadable value keeps the field.
void writeField(ptree& node, const char* key, Zm::int32_t value)
{
    AppendProperty(node, key, NumberText(value));
}
void writeField(ptree& node, const char* key, Zm::uint32_t value)
{
    AppendProperty(node, key, NumberText(long(value)));
}
void writeField(ptree& node, const char* key, double value)
{
    AppendProperty(node, key, DoubleText(value));
}
// Hand texts over as std::string: a plain char pointer converts to bool more readily than to
// std::string and would end up in this overload.
void writeField(ptree& node, const char* key, bool value)
{
    AppendProperty(node, key, FlagText(value));
}
void writeField(ptree& node, const char* key, const std::string& value)
{
    AppendProperty(node, key, value);
}
// A one-byte switch is stored as a number; its low 8 bits are read back.
void writeField(ptree& node, const char* key, Zm::uint8_t value)
{
    // The cast selects the 32-bit overload; without it the call would resolve to this same
    // function and never end.
    writeField(node, key, Zm::int32_t(value));
}
// The enable_if restricts the template to enumerations. An unrestricted one would also accept any
// other type that has no exact overload.
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
void writeField(ptree& node, const char* key, E value)
{
    writeField(node, key, static_cast<Zm::int32_t>(value));
}

void readField(const ptree& property, Zm::int32_t& out)
{
    // Read into a local first, so that a failed read cannot disturb the field.
    int value = 0;
    if (ReadValue(property, value))
        out = value;
}
// Has a reader of its own, since an int cannot hold the upper half of the unsigned range.
void readField(const ptree& property, Zm::uint32_t& out)
{
    zm_program_settings::ReadUInt32Value(property, out);
}
void readField(const ptree& property, double& out)
{
    ReadValue(property, out);
}
void readField(const ptree& property, bool& out)
{
    ReadValue(property, out);
}
void readField(const ptree& property, std::string& out)
{
    // Only a missing attribute keeps the old text; one that is present but empty replaces it with
    // an empty text.
    if (const auto value = Attribute(property, kValue))
        out = *value;
}
void readField(const ptree& property, Zm::uint8_t& out)
{
    // Starts from the current value, so a failed read writes the same byte back. A stored 257
    // comes out as 1.
    Zm::int32_t value = out;
    readField(property, value);
    out = Zm::uint8_t(value & 0xFF);
}
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
void readField(const ptree& property, E& out)
{
    int value = 0;
    // The number is not checked against the enumerators. Code that switches on a loaded
    // enumeration must expect values it does not know.
    if (ReadValue(property, value))
        out = static_cast<E>(value);
}

using fs_detail::RecordRow;
using fs_detail::RecordRows;

// Fields compare by their values; a register's or pin's value by its shape.
template <class T> bool sameValue(const T& a, const T& b)
{
    return a == b;
}
// Being a plain function, this is preferred over the template for CZMData, which keeps buffers
// compared by content.
bool sameValue(const CZMData& a, const CZMData& b)
{
    return fs_detail::ValuesEqual(a, b);
}

// --- Row factories.
// Stored in the project file only.
template <class R, class T>
RecordRow<R> fileField(const char* key, T R::*member, SaveFlags leftOutBy = SaveFlags())
{
    RecordRow<R> row;
    row.key = key;
    row.read = [member](const ptree& property, R& record) { readField(property, record.*member); };
    row.write = [key, member](ptree& node, const R& record) {
        writeField(node, key, record.*member);
    };
    row.leftOutBy = leftOutBy;
    return row;
}

// In the copy form only (and so compared).
template <class R, class T> RecordRow<R> copyField(T R::*member)
{
    RecordRow<R> row;
    row.put = [member](fs_detail::Bytes& out, const R& record) {
        fs_detail::Put(out, record.*member);
    };
    row.take = [member](fs_detail::Bytes& in, R& record) { fs_detail::Take(in, record.*member); };
    row.equal = [member](const R& a, const R& b) { return sameValue(a.*member, b.*member); };
    return row;
}

// In both forms.
template <class R, class T>
RecordRow<R> field(const char* key, T R::*member, SaveFlags leftOutBy = SaveFlags())
{
    RecordRow<R> row = copyField(member);
    const RecordRow<R> stored = fileField(key, member, leftOutBy);
    row.key = stored.key;
    row.read = stored.read;
    row.write = stored.write;
    row.leftOutBy = leftOutBy;
    return row;
}

// The record type, first in both forms; the copy form writes the kind's own type whatever the
// member holds, and refuses another kind's record.
template <class R> RecordRow<R> recordType(CZMRecordType own)
{
    // Only put and take are replaced below. The file half still writes the member itself and reads
    // any number into it, and equality still compares the member.
    RecordRow<R> row = field(kRecordType, &R::RecordType);
    row.put = [own](fs_detail::Bytes& out, const R&) { fs_detail::Put(out, own); };
    row.take = [own](fs_detail::Bytes& in, R& record) {
        fs_detail::TakeKind(in, record.RecordType, own);
    };
    return row;
}

// A record's rectangle: four coordinates in the file, one field in the copy form.
template <class R>
RecordRows<R> rectFields(const char* const (&keys)[4], CZMDblRect R::*rect,
                         SaveFlags leftOutBy = SaveFlags())
{
    static constexpr double ZMDBLRECT::*coordinates[4] = {&ZMDBLRECT::left, &ZMDBLRECT::top,
                                                          &ZMDBLRECT::right, &ZMDBLRECT::bottom};
    RecordRows<R> rows;
    for (int n = 0; n < 4; ++n) {
        const char* key = keys[n];
        double ZMDBLRECT::*coordinate = coordinates[n];
        RecordRow<R> row;
        row.key = key;
        row.read = [rect, coordinate](const ptree& property, R& record) {
            readField(property, (record.*rect).*coordinate);
        };
        row.write = [key, rect, coordinate](ptree& node, const R& record) {
            writeField(node, key, (record.*rect).*coordinate);
        };
        row.leftOutBy = leftOutBy;
        rows.push_back(row);
    }
    // This fifth row has no key and no flag, so the copy form carries the whole rectangle even for
    // a kind whose file form can leave it out.
    rows.push_back(copyField(rect));
    return rows;
}

// Follows the order of the properties in the node, not that of the rows; fields whose meaning
// depends on another field rely on the node being written in row order. Fields without a property
// are not reset, so defaults come from the record passed in.
template <class R> bool loadRows(const ptree& node, const RecordRows<R>& rows, R& record)
{
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        for (const RecordRow<R>& row : rows) {
            if (row.key != nullptr && name == row.key) {
                row.read(property, record);
                // Leaves the function for this one property only; the walk goes on with the next.
                return;
            }
        }
    });
    return true;
}

template <class R>
void saveRows(ptree& node, const RecordRows<R>& rows, const R& record, SaveFlags flags)
{
    for (const RecordRow<R>& row : rows)
        if (row.key != nullptr && !(flags & row.leftOutBy))
            row.write(node, record);
}

// --- A register's or pin's value: type, dimension and number, three keys.
bool holdsBuffer(CZMDataType type)
{
    return type == zmdtArray || type == zmdtString;
}

// The stored form carries no buffer contents: a byte array or text is written as 0 and read back
// empty, so a value's buffer always matches its type and count.
double storedNumber(const CZMData& value)
{
    return holdsBuffer(value.type) ? 0.0 : value.to_double();
}

// A 64-bit whole number is written in its own digits: a double keeps only 53 bits, so a LINT
// of 2^53 + 1 came back as 2^53. Files with the double form of such a number still read.
bool wholeOf64Bits(const CZMData& value)
{
    return !holdsBuffer(value.type) && (value.dimension == dtLINT || value.dimension == dtULINT);
}

std::string storedNumberText(const CZMData& value)
{
    if (!wholeOf64Bits(value))
        return DoubleText(storedNumber(value));
    Zm::uint64_t bits = 0;
    // The same 8 bytes read differently by dimension: with all bits set, a ULINT is written as
    // 18446744073709551615 and a LINT as -1.
    std::memcpy(&bits, value.data.bytes, sizeof bits);
    return value.dimension == dtULINT ? std::to_string(bits)
                                      : std::to_string(static_cast<Zm::int64_t>(bits));
}

// The digits of a 64-bit whole number of the value's dimension, into its 8 content bytes.
bool readWhole64(const ptree& property, CZMData& value)
{
    const auto text = Attribute(property, kValue);
    if (!wholeOf64Bits(value) || !text)
        return false;
    const QString word = QString::fromStdString(*text).trimmed();
    bool ok = false;
    Zm::uint64_t bits = 0;
    if (value.dimension == dtULINT && !word.startsWith(QLatin1Char('-')))
        bits = word.toULongLong(&ok, 10);
    else if (value.dimension == dtLINT)
        bits = static_cast<Zm::uint64_t>(word.toLongLong(&ok, 10));
    if (ok)
        std::memcpy(value.data.bytes, &bits, sizeof bits);
    return ok;
}

// Changes the type without ever letting a number be taken for a buffer pointer or a pointer for a
// number. If the old or the new type has a buffer, the value starts afresh with only its dimension
// kept; this holds for array to array too, so setting the same buffer type again empties the
// value.
void setDataType(CZMData& value, CZMDataType type)
{
    if (!holdsBuffer(type) && !holdsBuffer(value.type)) {
        value.type = type; // the scalar content stays as it is
        return;
    }
    CZMData fresh; // all content bytes 0: no buffer, count 0
    fresh.dimension = value.dimension;
    fresh.type = type;
    value = std::move(fresh);
}

// A register's or pin's value: type, dimension and number in the file, one field in the copy form.
template <class R> RecordRows<R> valueFields(CZMData R::*member)
{
    RecordRow<R> type;
    type.key = kDataType;
    type.read = [member](const ptree& property, R& record) {
        int number = 0;
        if (ReadValue(property, number))
            setDataType(record.*member, static_cast<CZMDataType>(number));
    };
    type.write = [member](ptree& node, const R& record) {
        writeField(node, kDataType, (record.*member).type);
    };
    RecordRow<R> dimension;
    dimension.key = kDataDimension;
    dimension.read = [member](const ptree& property, R& record) {
        readField(property, (record.*member).dimension);
    };
    dimension.write = [member](ptree& node, const R& record) {
        writeField(node, kDataDimension, (record.*member).dimension);
    };
    RecordRow<R> number;
    number.key = kDataValue;
    number.read = [member](const ptree& property, R& record) {
        CZMData& value = record.*member;
        double x = storedNumber(value);
        // Exact digits are tried first, then the double. For an array or text the stored number is
        // ignored, and when nothing can be read the value stays as it was.
        if (!readWhole64(property, value) && !holdsBuffer(value.type) && ReadValue(property, x))
            value.init_from_double(x);
    };
    number.write = [member](ptree& node, const R& record) {
        AppendProperty(node, kDataValue, storedNumberText(record.*member));
    };
    return {type, dimension, number, copyField(member)};
}

// The parts are appended in the order given, so moving a part moves its fields in both forms.
template <class R> RecordRows<R> joined(std::initializer_list<RecordRows<R>> parts)
{
    RecordRows<R> rows;
    for (const auto& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// The identifiers of a special block: one "value" child per text under "values".
void readSpecialId(const ptree& property, CZMFBDSettings& record)
{
    // Cleared before "values" is looked up, so a property without that child yields an empty list
    // and does not keep the old one.
    record.special_id.clear();
    if (const auto values = property.get_child_optional(kSpecialIdValues)) {
        // Each child adds a text whatever its key is, in stored order. The text ends at its first
        // zero byte, since its length is measured with strlen.
        for (const auto& value : *values) {
            const std::string& text = value.second.data();
            record.special_id.append(
                QString::fromUtf8(text.c_str(), int(std::strlen(text.c_str()))));
        }
    }
}

void writeSpecialId(ptree& node, const CZMFBDSettings& record)
{
    // The property is written for an empty list too, so loading it also clears a list that was
    // filled before.
    ptree& specialId = AppendNode(node, kProperty);
    // The qualifier is needed: the kName of this file is the key "name" of a breakpoint and hides
    // the attribute name of zm_ptree.
    AppendAttribute(specialId, zm_ptree::kName, kSpecialId);
    ptree& values = AppendNode(specialId, kSpecialIdValues);
    for (const QString& text : record.special_id)
        values.push_back(ptree::value_type(kSpecialIdValue, ptree(text.toStdString())));
}

} // namespace

// --- The rows of each record kind, in their stored order.
namespace fs_detail {

// The table is built on the first call, which the language makes safe between threads, and lives
// until the program ends, so the reference may be kept. Adding, removing or moving a row with a
// copy half changes the byte layout, and both sides of a copy must then use the same table. The
// same holds for the tables below.
template <> const RecordRows<CZMHeaderSettings>& RowsOf<CZMHeaderSettings>()
{
    using R = CZMHeaderSettings;
    static const RecordRows<R> rows{recordType<R>(CZMRecordType::Header), field(kText, &R::text),
                                    field(kIndexX, &R::index_x), field(kIndexY, &R::index_y)};
    return rows;
}

template <> const RecordRows<CZMBookmarkSettings>& RowsOf<CZMBookmarkSettings>()
{
    using R = CZMBookmarkSettings;
    static const RecordRows<R> rows{recordType<R>(CZMRecordType::Bookmark),
                                    field(kNumber, &R::number), field(kIndexX, &R::index_x),
                                    field(kIndexY, &R::index_y)};
    return rows;
}

template <> const RecordRows<CZMBreakpointSettings>& RowsOf<CZMBreakpointSettings>()
{
    using R = CZMBreakpointSettings;
    static const RecordRows<R> rows{recordType<R>(CZMRecordType::Breakpoint),
                                    field(kDisabled, &R::disabled),
                                    field(kName, &R::name),
                                    field(kIndex, &R::index),
                                    field(kTargetType, &R::TargetType),
                                    field(kMainCondition, &R::main_condition),
                                    field(kCondition, &R::condition),
                                    field(kIndexX, &R::index_x),
                                    field(kIndexY, &R::index_y)};
    return rows;
}

template <> const RecordRows<CZMCommentSettings>& RowsOf<CZMCommentSettings>()
{
    using R = CZMCommentSettings;
    // comment_word sits between the text and the rectangle in the byte form and has no key, so a
    // comment loaded from a file keeps the value it had before.
    static const RecordRows<R> rows = joined<R>({
        {recordType<R>(CZMRecordType::Comment), field(kText, &R::text),
         copyField(&R::comment_word)},
        rectFields<R>({kRectL, kRectT, kRectR, kRectB}, &R::rect),
        {field(kIndexX, &R::index_x), field(kIndexY, &R::index_y), field(kOffsetX, &R::offset_x),
         field(kOffsetY, &R::offset_y)},
    });
    return rows;
}

template <> const RecordRows<CZMRegisterSettings>& RowsOf<CZMRegisterSettings>()
{
    using R = CZMRegisterSettings;
    // The work words and the driver type belong to the driver tag the register is bound to:
    // copied with it, stored with the tag.
    static const RecordRows<R> rows = joined<R>({
        {recordType<R>(CZMRecordType::Register), field(kFlags, &R::flags), field(kTitle, &R::title),
         field(kIndexX, &R::index_x), field(kIndexY, &R::index_y),
         field(kDirection, &R::direction)},
        valueFields(&R::RegisterConstant),
        {copyField(&R::W0), copyField(&R::W1), copyField(&R::W2), copyField(&R::W3),
         field(kLinkType, &R::RegisterLinkType), copyField(&R::driver_type)},
    });
    return rows;
}

template <> const RecordRows<CZMEntrySettings>& RowsOf<CZMEntrySettings>()
{
    using R = CZMEntrySettings;
    static const RecordRows<R> rows = joined<R>({
        {recordType<R>(CZMRecordType::Entry), field(kFlags, &R::flags), field(kTitle, &R::title),
         field(kDirection, &R::direction)},
        valueFields(&R::value),
        {field(kLinkType, &R::EntryLinkType), field(kIndex0, &R::index_0),
         field(kIndex1, &R::index_1)},
    });
    return rows;
}

template <> const RecordRows<CZMFBDSettings>& RowsOf<CZMFBDSettings>()
{
    using R = CZMFBDSettings;
    // Built by hand because the identifiers are a nested list and not one value attribute, which
    // the field factories could not store.
    RecordRow<R> specialId;
    specialId.key = kSpecialId;
    specialId.read = &readSpecialId;
    specialId.write = &writeSpecialId;
    // The special parameters and identifiers and the notifier are not copied: a pasted block
    // gets its own.
    static const RecordRows<R> rows = joined<R>({
        {recordType<R>(CZMRecordType::FBD), field(kClassId, &R::class_id),
         field(kLibName, &R::lib_name)},
        rectFields<R>({kBlockRectL, kBlockRectT, kBlockRectR, kBlockRectB}, &R::rect,
                      SaveFlag::NoFBDRect),
        {field(kFlags, &R::flags), field(kTitle, &R::title),
         fileField(kSpecialParams, &R::special_params),
         fileField(kNotifierNumber, &R::notifier_number), specialId,
         field(kIndexX, &R::index_x, SaveFlag::NoFBDGridCell),
         field(kIndexY, &R::index_y, SaveFlag::NoFBDGridCell), field(kInCount, &R::in_count),
         field(kOutCount, &R::out_count)},
    });
    return rows;
}

} // namespace fs_detail

// --- Caption row.
CZMHeaderSettings::CZMHeaderSettings(const std::string& text_, Zm::int32_t column, Zm::int32_t row)
    : text(text_), index_x(column), index_y(row)
{
}

bool CZMHeaderSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMHeaderSettings>(), *this);
}

void CZMHeaderSettings::Save(ptree& node, SaveFlags flags) const
{
    saveRows(node, fs_detail::RowsOf<CZMHeaderSettings>(), *this, flags);
}

// --- Bookmark.
CZMBookmarkSettings::CZMBookmarkSettings(Zm::int32_t number_, Zm::int32_t column, Zm::int32_t row)
    : number(number_), index_x(column), index_y(row)
{
}

bool CZMBookmarkSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMBookmarkSettings>(), *this);
}

// No row of a bookmark names a save flag, so all its fields are written whatever the flags; the
// same is true of breakpoints and registers.
void CZMBookmarkSettings::Save(ptree& node, SaveFlags flags) const
{
    saveRows(node, fs_detail::RowsOf<CZMBookmarkSettings>(), *this, flags);
}

// --- Breakpoint.
bool CZMBreakpointSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMBreakpointSettings>(), *this);
}

void CZMBreakpointSettings::Save(ptree& node, SaveFlags flags) const
{
    saveRows(node, fs_detail::RowsOf<CZMBreakpointSettings>(), *this, flags);
}

bool CZMBreakpointSettings::operator!=(const CZMBreakpointSettings& other) const
{
    // Goes by the rows, so a member added to the class counts as a difference only once it has a
    // row with a copy half.
    return !fs_detail::EqualRows(*this, other);
}

// --- Comment.
CZMCommentSettings::CZMCommentSettings(const std::string& text_) : text(text_) {}

bool CZMCommentSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMCommentSettings>(), *this);
}

void CZMCommentSettings::Save(ptree& node, SaveFlags flags) const
{
    saveRows(node, fs_detail::RowsOf<CZMCommentSettings>(), *this, flags);
}

// --- Register.
bool CZMRegisterSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMRegisterSettings>(), *this);
}

void CZMRegisterSettings::Save(ptree& node, SaveFlags flags) const
{
    saveRows(node, fs_detail::RowsOf<CZMRegisterSettings>(), *this, flags);
}

// The pointer is dereferenced unchecked and must not be null. The work words and driver type take
// part although the file omits them, so two registers that store alike can still differ.
bool CZMRegisterSettings::IsEqual(const CZMRegisterSettings* other) const
{
    return fs_detail::EqualRows(*this, *other);
}

// --- Pin.
namespace {

// Truncation toward zero; a number no 64-bit integer holds (NaN included) gives the most negative.
Zm::int64_t truncated(double x)
{
    // The range is tested before the cast because converting a double outside it is undefined. NaN
    // fails both comparisons and so takes this branch, as does exactly -2^63, whose result is the
    // same either way. -3.9 gives -3.
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0))
        return std::numeric_limits<Zm::int64_t>::min();
    return Zm::int64_t(x);
}

} // namespace

// Expects a value of a scalar type: the number goes straight into the content bytes, where an
// array or text keeps its buffer pointer. The type and dimension are left as they are.
void CZMEntrySettings::InitCZMData(double x)
{
    Zm::uint8_t* bytes = value.data.bytes;
    // Negative numbers keep their two's complement bits, so the low bytes are right for signed and
    // unsigned widths alike. In an 8-bit dimension -1.5 gives 0xFF, and 300 (0x12C) gives 0x2C,
    // which is 44.
    const Zm::uint64_t integer = Zm::uint64_t(truncated(x));
    switch (value.dimension) {
    case dtBIT:
        // Only bit 0 is changed and the other seven keep their state, whereas BOOL below replaces
        // the byte. Both test x itself and not the truncated integer, so 0.4 sets them.
        bytes[0] = Zm::uint8_t(x != 0.0 ? (bytes[0] | 1u) : (bytes[0] & ~1u));
        break;
    case dtBOOL:
        bytes[0] = x != 0.0 ? 1 : 0;
        break;
    case dtREAL: {
        const float f = float(x);
        std::memcpy(bytes, &f, sizeof(f));
        break;
    }
    case dtLREAL:
        std::memcpy(bytes, &x, sizeof(x));
        break;
    default: {
        const int width = IntegerDimensionWidth(value.dimension);
        if (width > 0)
            std::memcpy(bytes, &integer, std::size_t(width / 8)); // little-endian low bytes
        break;
    }
    }
}

void CZMEntrySettings::InitCZMData(const double* values, unsigned n)
{
    // Replaces the whole value, including its former dimension and buffer. Each number then wraps
    // into a byte: 258.7 gives 2 and -1 gives 255. With n of 0 the values pointer is not read.
    value = fs_detail::MakeArray(n);
    for (unsigned i = 0; i < n; ++i)
        value.data.array[i] = Zm::uint8_t(Zm::uint64_t(truncated(values[i])) & 0xFF);
}

void CZMEntrySettings::InitCZMData(const std::string& text)
{
    const std::u16string units = Utf8ToUnits(text);
    // count is the number of bytes, not of units. The two bytes C3 A9 make the one unit 0x00E9,
    // yet count is 2 and the second unit stays 0.
    const auto n = Zm::uint32_t(text.size());
    value = fs_detail::MakeText(dtINT, n);
    // Units never outnumber the bytes they come from, so they fit the buffer.
    std::copy(units.begin(), units.begin() + std::ptrdiff_t(std::min<std::size_t>(units.size(), n)),
              value.data.text);
}

// other must not be null. The value is compared by ValuesEqual, so a pin that holds NaN does not
// equal its own copy.
bool CZMEntrySettings::IsEqual(const CZMEntrySettings* other) const
{
    return fs_detail::EqualRows(*this, *other);
}

CZMEntrySettings::CZMEntrySettings(const std::string& title_, CZMDirection direction_,
                                   Zm::uint32_t flags_)
    : flags(flags_), title(title_), direction(direction_)
{
}

// The indexes are narrowed to 32 bits. A recordType other than Entry stays in the member and goes
// to the file, but the byte form still writes Entry.
CZMEntrySettings::CZMEntrySettings(const std::string& title_, CZMDataType type,
                                   CZMDirection direction_, CZMDataDimension dimension,
                                   CZMLinkType linkType, Zm::uint32_t flags_, long index0,
                                   long index1, CZMRecordType recordType)
    : RecordType(recordType), flags(flags_), title(title_), direction(direction_),
      EntryLinkType(linkType), index_0(Zm::int32_t(index0)), index_1(Zm::int32_t(index1))
{
    // Content 0 and no buffer: a pin of a buffer type gets its buffer from its factory.
    value.dimension = dimension;
    value.type = type;
}

bool CZMEntrySettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMEntrySettings>(), *this);
}

void CZMEntrySettings::Save(ptree& node) const
{
    // Pins are always stored whole, so no flags are passed on.
    saveRows(node, fs_detail::RowsOf<CZMEntrySettings>(), *this, SaveFlags());
}

// --- Block.
bool CZMFBDSettings::Load(const ptree& node)
{
    return loadRows(node, fs_detail::RowsOf<CZMFBDSettings>(), *this);
}

void CZMFBDSettings::Save(ptree& node, SaveFlags saveFlags) const
{
    saveRows(node, fs_detail::RowsOf<CZMFBDSettings>(), *this, saveFlags);
}

bool CZMFBDSettings::SetAlligmentLeft(Zm::uint32_t value)
{
    const Zm::uint32_t old = flags;
    // value is not masked, so callers must pass only bits of this side; any other bit would be set
    // in the word as well. From 0x5, a value of 0x8 gives (0x5 & ~0xC) | 0x8 = 0x9, and 0 clears
    // both bits.
    flags = (flags & ~Zm::uint32_t(FlagLeftTop | FlagLeftBottom)) | value;
    return flags != old;
}

bool CZMFBDSettings::SetAlligmentRight(Zm::uint32_t value)
{
    const Zm::uint32_t old = flags;
    flags = (flags & ~Zm::uint32_t(FlagRightTop | FlagRightBottom)) | value;
    return flags != old;
}

bool CZMFBDSettings::SetInterval(unsigned char interval)
{
    const Zm::uint32_t old = flags;
    // The 8 bits of interval moved up by 4 fill the mask exactly and cannot spill into its
    // neighbours: 20 (0x14) becomes 0x140 and 255 becomes 0xFF0.
    flags = (flags & ~Zm::uint32_t(MaskInterval)) | (Zm::uint32_t(interval) << 4);
    return flags != old;
}

bool CZMFBDSettings::SetDrawType(CZMFBDDrawType type)
{
    const Zm::uint32_t old = flags;
    // Both bits are cleared for every type, so a word with only the reserved bit set counts as
    // changed even when the triangle bit stays off.
    flags &= ~Zm::uint32_t(FlagTriangle | FlagDrawTypeReserved);
    if (type == CZMFBDDrawType::RightTriangle)
        flags |= FlagTriangle;
    return flags != old;
}

bool CZMFBDSettings::SetOff(bool off)
{
    const Zm::uint32_t old = flags;
    if (off)
        flags |= FlagOff;
    else
        flags &= ~Zm::uint32_t(FlagOff);
    return flags != old;
}

// --- Diagram view settings.
void CZMDiagramSettings::reset()
{
    RecordType = CZMRecordType::Project;
    std::fill(std::begin(counters), std::end(counters), 0u);
    std::fill(std::begin(view_options), std::end(view_options), Zm::uint8_t(0));
    title.clear();
}

Zm::uint64_t CZMDiagramSettings::GetMaxElements() const
{
    // Summed in 64 bits, since six 32-bit counters can together exceed the 32-bit range.
    Zm::uint64_t sum = 0;
    for (Zm::uint32_t counter : counters)
        sum += counter;
    return sum;
}

} // namespace Zm
