#include "core/settings/qzm_fs_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_program_settings_p.h"

#include <cstring>
#include <utility>

using namespace zm_ptree;

namespace Zm {

namespace {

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

// --- Writers.
void put(ptree& node, const char* key, Zm::int32_t value)
{
    AppendProperty(node, key, NumberText(value));
}
void putUnsigned(ptree& node, const char* key, Zm::uint32_t value)
{
    AppendProperty(node, key, NumberText(long(value)));
}
void put(ptree& node, const char* key, double value)
{
    AppendProperty(node, key, DoubleText(value));
}
void put(ptree& node, const char* key, const std::string& value)
{
    AppendProperty(node, key, value);
}
template <class E> void putEnum(ptree& node, const char* key, E value)
{
    put(node, key, static_cast<Zm::int32_t>(value));
}

// --- Readers: a missing or unreadable value keeps the field.
void get(const ptree& property, Zm::int32_t& out)
{
    int value = 0;
    if (ReadValue(property, value))
        out = value;
}
void getUnsigned(const ptree& property, Zm::uint32_t& out)
{
    zm_program_settings::ReadUInt32Value(property, out);
}
void get(const ptree& property, double& out)
{
    ReadValue(property, out);
}
void get(const ptree& property, bool& out)
{
    ReadValue(property, out);
}
void get(const ptree& property, std::string& out)
{
    if (const auto value = Attribute(property, kValue))
        out = *value;
}
template <class E> void getEnum(const ptree& property, E& out)
{
    int value = 0;
    if (ReadValue(property, value))
        out = static_cast<E>(value);
}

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

void putValue(ptree& node, const CZMData& value)
{
    putEnum(node, kDataType, value.type);
    putEnum(node, kDataDimension, value.dimension);
    put(node, kDataValue, storedNumber(value));
}

// Reads one of the three value keys; false for any other name.
bool getValue(const std::string& name, const ptree& property, CZMData& value)
{
    int number = 0;
    if (name == kDataType) {
        if (ReadValue(property, number))
            setDataType(value, static_cast<CZMDataType>(number));
    } else if (name == kDataDimension) {
        if (ReadValue(property, number))
            value.dimension = static_cast<CZMDataDimension>(number);
    } else if (name == kDataValue) {
        double x = storedNumber(value);
        if (!holdsBuffer(value.type) && ReadValue(property, x))
            value.init_from_double(x);
    } else {
        return false;
    }
    return true;
}

} // namespace

// --- Caption row.
CZMHeaderSettings::CZMHeaderSettings(const std::string& text_, Zm::int32_t column, Zm::int32_t row)
    : text(text_), index_x(column), index_y(row)
{
}

bool CZMHeaderSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType)
            getEnum(property, RecordType);
        else if (name == kText)
            get(property, text);
        else if (name == kIndexX)
            get(property, index_x);
        else if (name == kIndexY)
            get(property, index_y);
    });
    return true;
}

void CZMHeaderSettings::Save(ptree& node, SaveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    put(node, kText, text);
    put(node, kIndexX, index_x);
    put(node, kIndexY, index_y);
}

// --- Bookmark.
CZMBookmarkSettings::CZMBookmarkSettings(Zm::int32_t number_, Zm::int32_t column, Zm::int32_t row)
    : number(number_), index_x(column), index_y(row)
{
}

bool CZMBookmarkSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType)
            getEnum(property, RecordType);
        else if (name == kNumber)
            get(property, number);
        else if (name == kIndexX)
            get(property, index_x);
        else if (name == kIndexY)
            get(property, index_y);
    });
    return true;
}

void CZMBookmarkSettings::Save(ptree& node, SaveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    put(node, kNumber, number);
    put(node, kIndexX, index_x);
    put(node, kIndexY, index_y);
}

// --- Breakpoint.
bool CZMBreakpointSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& key, const ptree& property) {
        if (key == kRecordType) {
            getEnum(property, RecordType);
        } else if (key == kDisabled) {
            get(property, disabled);
        } else if (key == kName) {
            get(property, name);
        } else if (key == kIndex) {
            get(property, index);
        } else if (key == kTargetType) {
            getEnum(property, TargetType);
        } else if (key == kMainCondition) {
            Zm::int32_t value = main_condition;
            get(property, value);
            main_condition = Zm::uint8_t(value & 0xFF);
        } else if (key == kCondition) {
            get(property, condition);
        } else if (key == kIndexX) {
            get(property, index_x);
        } else if (key == kIndexY) {
            get(property, index_y);
        }
    });
    return true;
}

void CZMBreakpointSettings::Save(ptree& node, SaveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    AppendProperty(node, kDisabled, FlagText(disabled));
    put(node, kName, name);
    put(node, kIndex, index);
    putEnum(node, kTargetType, TargetType);
    put(node, kMainCondition, Zm::int32_t(main_condition));
    put(node, kCondition, condition);
    put(node, kIndexX, index_x);
    put(node, kIndexY, index_y);
}

bool CZMBreakpointSettings::operator!=(const CZMBreakpointSettings& other) const
{
    return RecordType != other.RecordType || disabled != other.disabled || name != other.name ||
           index != other.index || TargetType != other.TargetType ||
           main_condition != other.main_condition || condition != other.condition ||
           index_x != other.index_x || index_y != other.index_y;
}

// --- Comment.
CZMCommentSettings::CZMCommentSettings(const std::string& text_) : text(text_) {}

bool CZMCommentSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType)
            getEnum(property, RecordType);
        else if (name == kText)
            get(property, text);
        else if (name == kRectL)
            get(property, rect.left);
        else if (name == kRectT)
            get(property, rect.top);
        else if (name == kRectR)
            get(property, rect.right);
        else if (name == kRectB)
            get(property, rect.bottom);
        else if (name == kIndexX)
            get(property, index_x);
        else if (name == kIndexY)
            get(property, index_y);
        else if (name == kOffsetX)
            get(property, offset_x);
        else if (name == kOffsetY)
            get(property, offset_y);
    });
    return true;
}

void CZMCommentSettings::Save(ptree& node, SaveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    put(node, kText, text);
    put(node, kRectL, rect.Left());
    put(node, kRectT, rect.Top());
    put(node, kRectR, rect.Right());
    put(node, kRectB, rect.Bottom());
    put(node, kIndexX, index_x);
    put(node, kIndexY, index_y);
    put(node, kOffsetX, offset_x);
    put(node, kOffsetY, offset_y);
}

// --- Register.
bool CZMRegisterSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType)
            getEnum(property, RecordType);
        else if (name == kFlags)
            getUnsigned(property, flags);
        else if (name == kTitle)
            get(property, title);
        else if (name == kIndexX)
            get(property, index_x);
        else if (name == kIndexY)
            get(property, index_y);
        else if (name == kDirection)
            getEnum(property, direction);
        else if (name == kLinkType)
            getEnum(property, RegisterLinkType);
        else
            getValue(name, property, RegisterConstant);
    });
    return true;
}

void CZMRegisterSettings::Save(ptree& node, SaveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    putUnsigned(node, kFlags, flags);
    put(node, kTitle, title);
    put(node, kIndexX, index_x);
    put(node, kIndexY, index_y);
    putEnum(node, kDirection, direction);
    putValue(node, RegisterConstant);
    putEnum(node, kLinkType, RegisterLinkType);
}

// --- Pin.
CZMEntrySettings::CZMEntrySettings(const std::string& title_, CZMDirection direction_,
                                   Zm::uint32_t flags_)
    : flags(flags_), title(title_), direction(direction_)
{
}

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
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType)
            getEnum(property, RecordType);
        else if (name == kFlags)
            getUnsigned(property, flags);
        else if (name == kTitle)
            get(property, title);
        else if (name == kDirection)
            getEnum(property, direction);
        else if (name == kLinkType)
            getEnum(property, EntryLinkType);
        else if (name == kIndex0)
            get(property, index_0);
        else if (name == kIndex1)
            get(property, index_1);
        else
            getValue(name, property, value);
    });
    return true;
}

void CZMEntrySettings::Save(ptree& node) const
{
    putEnum(node, kRecordType, RecordType);
    putUnsigned(node, kFlags, flags);
    put(node, kTitle, title);
    putEnum(node, kDirection, direction);
    putValue(node, value);
    putEnum(node, kLinkType, EntryLinkType);
    put(node, kIndex0, index_0);
    put(node, kIndex1, index_1);
}

// --- Block.
bool CZMFBDSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecordType) {
            getEnum(property, RecordType);
        } else if (name == kClassId) {
            getUnsigned(property, class_id);
        } else if (name == kLibName) {
            get(property, lib_name);
        } else if (name == kBlockRectL) {
            get(property, rect.left);
        } else if (name == kBlockRectT) {
            get(property, rect.top);
        } else if (name == kBlockRectR) {
            get(property, rect.right);
        } else if (name == kBlockRectB) {
            get(property, rect.bottom);
        } else if (name == kFlags) {
            getUnsigned(property, flags);
        } else if (name == kTitle) {
            get(property, title);
        } else if (name == kSpecialParams) {
            get(property, special_params);
        } else if (name == kNotifierNumber) {
            get(property, notifier_number);
        } else if (name == kSpecialId) {
            special_id.clear();
            if (const auto values = property.get_child_optional(kSpecialIdValues)) {
                for (const auto& value : *values) {
                    const std::string& text = value.second.data();
                    special_id.append(
                        QString::fromUtf8(text.c_str(), int(std::strlen(text.c_str()))));
                }
            }
        } else if (name == kIndexX) {
            get(property, index_x);
        } else if (name == kIndexY) {
            get(property, index_y);
        } else if (name == kInCount) {
            getUnsigned(property, in_count);
        } else if (name == kOutCount) {
            getUnsigned(property, out_count);
        }
    });
    return true;
}

void CZMFBDSettings::Save(ptree& node, SaveFlags saveFlags) const
{
    putEnum(node, kRecordType, RecordType);
    putUnsigned(node, kClassId, class_id);
    put(node, kLibName, lib_name);
    if (!saveFlags.testFlag(SaveFlag::NoFBDRect)) {
        put(node, kBlockRectL, rect.Left());
        put(node, kBlockRectT, rect.Top());
        put(node, kBlockRectR, rect.Right());
        put(node, kBlockRectB, rect.Bottom());
    }
    putUnsigned(node, kFlags, flags);
    put(node, kTitle, title);
    put(node, kSpecialParams, special_params);
    put(node, kNotifierNumber, notifier_number);

    ptree& specialId = AppendNode(node, kProperty);
    AppendAttribute(specialId, zm_ptree::kName, kSpecialId);
    ptree& values = AppendNode(specialId, kSpecialIdValues);
    for (const QString& text : special_id)
        values.push_back(ptree::value_type(kSpecialIdValue, ptree(text.toStdString())));

    if (!saveFlags.testFlag(SaveFlag::NoFBDGridCell)) {
        put(node, kIndexX, index_x);
        put(node, kIndexY, index_y);
    }
    putUnsigned(node, kInCount, in_count);
    putUnsigned(node, kOutCount, out_count);
}

bool CZMFBDSettings::SetAlligmentLeft(Zm::uint32_t value)
{
    const Zm::uint32_t old = flags;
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
    flags = (flags & ~Zm::uint32_t(MaskInterval)) | (Zm::uint32_t(interval) << 4);
    return flags != old;
}

bool CZMFBDSettings::SetDrawType(CZMFBDDrawType type)
{
    const Zm::uint32_t old = flags;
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

} // namespace Zm
