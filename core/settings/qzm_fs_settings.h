#pragma once

// The stored records of the objects of an FBD diagram: blocks and their pins, registers, caption
// rows, comments, bookmarks and breakpoints. Each is a small value that holds what is stored of
// its object and nothing of its live state; the FBD program's diagram elements keep one each and
// write it as "property" children of their element node.
//
// They live in the project core, not with the environment's FBD editor, because they are stored
// with the project and the runtime reads them too; they hold no GUI code.
//
// Storage: Save appends one "property" child (name and value) per stored field in a fixed order,
// "record_type" first; doubles with 17 significant digits and ".". Load visits the "property"
// children in order, the later duplicate wins, unknown names are skipped, and a missing or
// unreadable value keeps the field. The stored records know nothing of far-end links.
//
// Ownership: plain values; copies are deep (a value's byte array or text gets its own buffer).
// Thread: no locks; the live objects that hold the records guard them and hand out copies.
// Errors: none; Load always returns true.
//
// Binary form (the FBD editor's clipboard): Write appends a record's fields, little-endian, with
// no padding; Load(bytes) takes them from the front of the vector. A short vector leaves the
// fields it does not reach as they were. Load throws std::logic_error, before it removes
// anything of the damaged field, when the bytes are not a record of its kind (another record
// type) or a text or buffer announces more bytes than remain: the paste that reads them refuses.

#include "core/base/zm_core_base_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/qzm_fs_geometry.h"
#include "zm_common/plugins/zm_fbd_block_types.h"
#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <vector>

// The kind of a record, stored as its first field; scoped, since the names are short.
enum class CZMRecordType : Zm::int32_t
{
    Project = 2, // diagram view settings
    Register = 4,
    FBD = 5,
    Entry = 6,
    Header = 7,
    Bookmark = 8,
    Breakpoint = 9,
    Comment = 10
};

// How an FBD pin or register is bound, stored as its number.
enum class CZMLinkType : Zm::int32_t
{
    NoLink = 0,
    FBDIn = 1,
    FBDOut = 2,
    RegisterIn = 3,
    RegisterOut = 4,
    RegisterInOut = 5,
    Constant = 6,
    GlobalVariable = 7,
    RWDriver = 8
};

// The far end a link type names: another block's pin, or a register.
inline bool IsBlockLinkType(CZMLinkType type)
{
    return type == CZMLinkType::FBDIn || type == CZMLinkType::FBDOut;
}
inline bool IsRegisterLinkType(CZMLinkType type)
{
    return type == CZMLinkType::RegisterIn || type == CZMLinkType::RegisterOut ||
           type == CZMLinkType::RegisterInOut;
}

// --- Text codec shared by the records.

// UTF-8 to 16-bit units, read byte by byte up to the end or the first zero byte. A sequence's
// continuation bytes are not checked; one cut short by the end counts its missing bytes as zero
// bits and ends the text. A code point above U+FFFF becomes a surrogate pair.
std::u16string Utf8ToUnits(const std::string& text);
// 16-bit units to UTF-8, up to the first 0 unit. A surrogate pair becomes one four-byte
// sequence; a lone surrogate becomes U+FFFD.
std::string UnitsToUtf8(const char16_t* units, std::size_t count);

// Binary text form: an unsigned 32-bit count of units, then the units (no terminating unit).
void WriteString(const std::string& text, std::vector<unsigned char>& out);
// Reads and removes a text form from the front of in. The text is emptied first; fewer than 4
// bytes leave the vector alone. A count of more units than the bytes left is refused: false,
// nothing removed. Units after a 0 unit are removed but not used.
bool ReadString(std::string& text, std::vector<unsigned char>& in);

namespace valueop {

// Takes a little-endian T from the front of in when enough bytes remain.
template <class Byte, class T> bool pop_begin(std::vector<Byte>& in, T& out)
{
    static_assert(sizeof(Byte) == 1, "byte vectors only");
    if (in.size() < sizeof(T))
        return false;
    T value{};
    for (std::size_t i = 0; i < sizeof(T); ++i)
        reinterpret_cast<unsigned char*>(&value)[i] = static_cast<unsigned char>(in[i]);
    in.erase(in.begin(), in.begin() + std::ptrdiff_t(sizeof(T)));
    out = value;
    return true;
}

} // namespace valueop

namespace Zm {

// Equality of FBD values: scalars by dimension and number, arrays by dimension and bytes, typed
// slots by dimension, texts by their units alone.
bool IsEqualRecordValue(const CZMData& a, const CZMData& b);

// A caption row of the diagram.
class CZMHeaderSettings
{
public:
    CZMHeaderSettings() = default;
    CZMHeaderSettings(const std::string& text, Zm::int32_t column, Zm::int32_t row);
    CZMHeaderSettings(const CZMHeaderSettings&) = default;
    CZMHeaderSettings& operator=(const CZMHeaderSettings&) = default;
    virtual ~CZMHeaderSettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    // Writes every stored field whatever the flags: only blocks leave parts out.
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    CZMRecordType RecordType = CZMRecordType::Header;
    std::string text;
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
};

class CZMBookmarkSettings
{
public:
    CZMBookmarkSettings() = default;
    CZMBookmarkSettings(Zm::int32_t number, Zm::int32_t column, Zm::int32_t row);
    CZMBookmarkSettings(const CZMBookmarkSettings&) = default;
    CZMBookmarkSettings& operator=(const CZMBookmarkSettings&) = default;
    virtual ~CZMBookmarkSettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    CZMRecordType RecordType = CZMRecordType::Bookmark;
    Zm::int32_t number = 0;
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
};

class CZMBreakpointSettings
{
public:
    CZMBreakpointSettings() = default;
    CZMBreakpointSettings(const CZMBreakpointSettings&) = default;
    CZMBreakpointSettings& operator=(const CZMBreakpointSettings&) = default;
    virtual ~CZMBreakpointSettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    // True when any field differs.
    bool operator!=(const CZMBreakpointSettings& other) const;

    CZMRecordType RecordType = CZMRecordType::Breakpoint;
    bool disabled = false;
    std::string name;
    Zm::int32_t index = 0;                         // position of the watched element in its list
    CZMRecordType TargetType = CZMRecordType::FBD; // the list index counts in: Register or FBD
    Zm::uint8_t main_condition = 0;                // 0 stops always, 1 by condition
    std::string condition;
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
};

class CZMCommentSettings
{
public:
    CZMCommentSettings() = default;
    explicit CZMCommentSettings(const std::string& text);
    CZMCommentSettings(const CZMCommentSettings&) = default;
    CZMCommentSettings& operator=(const CZMCommentSettings&) = default;
    virtual ~CZMCommentSettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    // Writes every stored field whatever the flags: only blocks leave parts out.
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    CZMRecordType RecordType = CZMRecordType::Comment;
    std::string text;
    Zm::int32_t comment_word = 0; // kept and copied, not stored in the project file
    CZMDblRect rect;
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
    double offset_x = 0.0;
    double offset_y = 0.0;
};

// Flag words shared by the register, pin and block records.
#define ZM_FS_FLAG_OPERATIONS(field)                                                               \
    bool IsFlag(Zm::uint32_t bits) const                                                           \
    {                                                                                              \
        return (field & bits) == bits;                                                             \
    }                                                                                              \
    void SetFlag(Zm::uint32_t bits)                                                                \
    {                                                                                              \
        field |= bits;                                                                             \
    }                                                                                              \
    void ResetFlag(Zm::uint32_t bits)                                                              \
    {                                                                                              \
        field &= ~bits;                                                                            \
    }

// An input or output of the diagram bound to a global variable or a driver tag, or a constant.
class CZMRegisterSettings
{
public:
    enum : Zm::uint32_t
    {
        FlagLinks = 0x01,
        FlagAlwaysRecalc = 0x02,
        FlagSaveOnDisk = 0x08,
        FlagExternalControl = 0x10,
        FlagOff = 0x20
    };

    CZMRegisterSettings() = default;
    explicit CZMRegisterSettings(CZMLinkType linkType) : RegisterLinkType(linkType) {}
    CZMRegisterSettings(const CZMRegisterSettings&) = default;
    CZMRegisterSettings& operator=(const CZMRegisterSettings&) = default;
    virtual ~CZMRegisterSettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    ZM_FS_FLAG_OPERATIONS(flags)
    bool isLinks() const { return flags & FlagLinks; }
    bool GetAlwaysRecalc() const { return flags & FlagAlwaysRecalc; }
    bool isSaveOnDisk() const { return flags & FlagSaveOnDisk; }
    bool isExternalControl() const { return flags & FlagExternalControl; }
    bool isOff() const { return flags & FlagOff; }
    void SetAlwaysRecalc(bool on) { setBit(FlagAlwaysRecalc, on); }
    void SetSaveOnDisk(bool on) { setBit(FlagSaveOnDisk, on); }
    void SetExternalControl(bool on) { setBit(FlagExternalControl, on); }
    // True only when the bit changed.
    bool SetOff(bool on) { return setBit(FlagOff, on); }
    bool SetIsLinks(bool on) { return setBit(FlagLinks, on); }

    // Same kind, flags, title, cell, direction, value, words, link and driver type.
    bool IsEqual(const CZMRegisterSettings* other) const;
    bool operator==(const CZMRegisterSettings& other) const { return IsEqual(&other); }
    bool operator!=(const CZMRegisterSettings& other) const { return !IsEqual(&other); }

    CZMRecordType RecordType = CZMRecordType::Register;
    Zm::uint32_t flags = 0;
    std::string title;
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
    CZMDirection direction = tdIN;
    CZMData RegisterConstant; // dimension and type of the register; constant or initial value
    Zm::int32_t W0 = 0, W1 = 0, W2 = 0, W3 = 0; // work words of a driver tag, not stored here
    CZMLinkType RegisterLinkType = CZMLinkType::NoLink;
    Zm::int32_t driver_type = 0; // not stored here

private:
    bool setBit(Zm::uint32_t bit, bool on)
    {
        const Zm::uint32_t old = flags;
        flags = on ? (flags | bit) : (flags & ~bit);
        return flags != old;
    }
};

// One pin of a block.
class CZMEntrySettings
{
public:
    CZMEntrySettings() = default;
    CZMEntrySettings(const std::string& title, CZMDirection direction, Zm::uint32_t flags);
    CZMEntrySettings(const std::string& title, CZMDataType type, CZMDirection direction,
                     CZMDataDimension dimension, CZMLinkType linkType, Zm::uint32_t flags,
                     long index0, long index1, CZMRecordType recordType);
    CZMEntrySettings(const CZMEntrySettings&) = default;
    CZMEntrySettings& operator=(const CZMEntrySettings&) = default;
    virtual ~CZMEntrySettings() = default;

    virtual bool Load(const boost::property_tree::ptree& node);
    virtual void Save(boost::property_tree::ptree& node) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&) {}

    ZM_FS_FLAG_OPERATIONS(flags)

    // The value from a number, in the value's own dimension (only the dimension's width is
    // written; a dimension without numeric form is left alone).
    void InitCZMData(double x);
    // A USINT byte array of count bytes, byte i the low 8 bits of values[i] truncated.
    void InitCZMData(const double* values, unsigned count);
    // An INT text: count is the UTF-8 length in bytes, the buffer count + 1 units, zero-filled
    // behind the converted units.
    void InitCZMData(const std::string& text);

    // Same kind, flags, title, direction, value, link type and indexes.
    bool IsEqual(const CZMEntrySettings* other) const;
    bool operator==(const CZMEntrySettings& other) const { return IsEqual(&other); }
    bool operator!=(const CZMEntrySettings& other) const { return !IsEqual(&other); }

    CZMRecordType RecordType = CZMRecordType::Entry;
    Zm::uint32_t flags = 0;
    std::string title;
    CZMDirection direction = tdIN;
    CZMData value; // the constant, or the fallback value; its dimension and type are the pin's
    CZMLinkType EntryLinkType = CZMLinkType::NoLink;
    Zm::int32_t index_0 = 0; // far block or register in its diagram list
    Zm::int32_t index_1 = 0; // far pin on its block's side
};

// One block instance.
class CZMFBDSettings
{
public:
    enum : Zm::uint32_t
    {
        FlagRightTop = 0x1,
        FlagRightBottom = 0x2,
        FlagLeftTop = 0x4,
        FlagLeftBottom = 0x8,
        MaskInterval = 0xFF0, // an 8-bit pin distance in bits 4 to 11
        FlagTriangle = 0x1000,
        FlagDrawTypeReserved = 0x2000,
        FlagOff = 0x4000
    };

    CZMFBDSettings() = default;
    CZMFBDSettings(const CZMFBDSettings&) = default;
    CZMFBDSettings& operator=(const CZMFBDSettings&) = default;
    virtual ~CZMFBDSettings() = default;

    // The block's own pins are stored by its diagram element in child nodes of their own.
    virtual bool Load(const boost::property_tree::ptree& node);
    // With NoFBDRect the frame, with NoFBDGridCell the grid cell is left out.
    virtual void Save(boost::property_tree::ptree& node, SaveFlags flags) const;
    void Write(std::vector<unsigned char>& out) const;
    void Load(std::vector<unsigned char>& in);
    virtual void GetProperties(boost::property_tree::ptree&) const {}
    virtual void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    ZM_FS_FLAG_OPERATIONS(flags)
    Zm::uint32_t GetFlags() const { return flags; }
    void SetFlags(Zm::uint32_t value) { flags = value; }
    bool isRightTopAligment() const { return flags & FlagRightTop; }
    bool isRightBottomAligment() const { return flags & FlagRightBottom; }
    bool isLeftTopAligment() const { return flags & FlagLeftTop; }
    bool isLeftBottomAligment() const { return flags & FlagLeftBottom; }
    // Clear the side's two bits, then OR value in; true when the word changed.
    bool SetAlligmentLeft(Zm::uint32_t value);
    bool SetAlligmentRight(Zm::uint32_t value);
    Zm::uint8_t GetInterval() const { return Zm::uint8_t((flags & MaskInterval) >> 4); }
    bool SetInterval(unsigned char interval);
    bool isTriangle() const { return flags & FlagTriangle; }
    bool SetDrawType(CZMFBDDrawType type);
    bool isOff() const { return flags & FlagOff; }
    bool SetOff(bool off);

    CZMRecordType RecordType = CZMRecordType::FBD;
    Zm::uint32_t class_id = 0;
    std::string lib_name = "Embedded";
    CZMDblRect rect;
    Zm::uint32_t flags = FlagRightTop | FlagLeftTop;
    std::string title;
    std::string special_params;
    QStringList special_id;
    Zm::int32_t notifier_number = 0;
    QList<double> data;       // kept with the record, never stored
    bool valid_id = false;    // never stored
    bool need_update = false; // never stored
    Zm::int32_t index_x = 0;
    Zm::int32_t index_y = 0;
    Zm::uint32_t in_count = 0;
    Zm::uint32_t out_count = 0;
};

// The view settings a diagram hands to its items.
class CZMDiagramSettings
{
public:
    static constexpr int kCounters = 6;
    static constexpr int kViewOptions = 26;

    CZMDiagramSettings() { reset(); }
    CZMDiagramSettings(const CZMDiagramSettings&) = default;
    CZMDiagramSettings& operator=(const CZMDiagramSettings&) = default;
    virtual ~CZMDiagramSettings() = default;

    void reset();
    // The sum of the element counters.
    Zm::uint64_t GetMaxElements() const;
    std::string GetDiagramTitle() const { return title; }
    void SetDiagramTitle(std::string text) { title = std::move(text); }
    // Bit 0 of the first option byte: the items draw themselves faded.
    bool IsFaded() const { return view_options[0] & 0x01; }

    CZMRecordType RecordType = CZMRecordType::Project;
    Zm::uint32_t counters[kCounters];
    Zm::uint8_t view_options[kViewOptions];
    std::string title;
};

// A link as the link objects and the diagram editor hand it between them.
class CZMLinkSettings
{
public:
    CZMLinkSettings() = default;
    explicit CZMLinkSettings(long value_) : value(value_) {}
    CZMLinkSettings(const CZMLinkSettings&) = default;
    CZMLinkSettings& operator=(const CZMLinkSettings&) = default;
    virtual ~CZMLinkSettings() = default;

    Zm::int64_t value = 0;
};

#undef ZM_FS_FLAG_OPERATIONS

} // namespace Zm

Q_DECLARE_METATYPE(Zm::CZMHeaderSettings)
Q_DECLARE_METATYPE(Zm::CZMBookmarkSettings)
Q_DECLARE_METATYPE(Zm::CZMBreakpointSettings)
Q_DECLARE_METATYPE(Zm::CZMCommentSettings)
Q_DECLARE_METATYPE(Zm::CZMRegisterSettings)
Q_DECLARE_METATYPE(Zm::CZMEntrySettings)
Q_DECLARE_METATYPE(Zm::CZMFBDSettings)
Q_DECLARE_METATYPE(Zm::CZMLinkSettings)
