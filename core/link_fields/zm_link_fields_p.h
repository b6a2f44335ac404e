#pragma once

// Internal to the link-field and event sources compiled into zm_core: the node and attribute
// names of stored links, and the reading and writing of attribute texts. Stored data is read the
// same way whatever the user's locale: whole decimal texts, blanks around allowed, "." as the
// decimal point; a text that cannot be read counts as missing, so the caller's default applies.
// Not for use outside zm_core.

#include "core/link_fields/zm_link_fields.h"

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace zm_link_detail {

using ptree = boost::property_tree::ptree;

// Mode texts of the writers and readers.
inline constexpr char kSaveGuid[] = "save guid";
inline constexpr char kRestoreGuid[] = "restore guid";

// Node keys.
inline constexpr const auto& kLinkNode = ZMLinkBase::kNodeKey;
inline constexpr char kPropertyNode[] = "property";
inline constexpr char kGroupNode[] = "group";

// Attribute names.
inline constexpr char kSelfId[] = "self_id";
inline constexpr char kExternalId[] = "external_id";
inline constexpr char kLinkType[] = "link_type";
inline constexpr char kDirection[] = "direction";
inline constexpr char kDimension[] = "dimension";
inline constexpr char kIsEvent[] = "is_event";
inline constexpr char kSubname[] = "subname";
inline constexpr char kParams[] = "params";
inline constexpr char kExternalGuid[] = "external_guid";
inline constexpr char kName[] = "name";
inline constexpr char kTitle[] = "title";
inline constexpr char kEditor[] = "editor";
inline constexpr char kValue[] = "value";
inline constexpr char kGuid[] = "guid";
inline constexpr char kLinkable[] = "linkable";
inline constexpr char kFieldName[] = "field_name";
inline constexpr char kLinkGuid[] = "link_guid";

// The attribute's text, or none when the node has no such attribute.
boost::optional<std::string> attribute(const ptree& node, const char* key);
// The attribute's text, or the empty text when it is missing.
std::string attributeText(const ptree& node, const char* key);
// Sets the attribute, appending it after the node's other attributes when it is new.
void setAttribute(ptree& node, const char* key, const std::string& value);

// Readers: true and the value when the whole text is one; false and out untouched otherwise.
bool parseInt64(const std::string& text, long& out);
bool parseInt32(const std::string& text, int& out);
// "true" or "1", "false" or "0", lower case only.
bool parseFlag(const std::string& text, bool& out);
// A finite decimal floating-point number with "." and an optional exponent; "nan", "inf" and
// numbers beyond the double range are refused.
bool parseDouble(const std::string& text, double& out);

std::string flagText(bool value);
// 17 significant digits in general notation: every finite value reads back exactly.
std::string doubleText(double value);

inline QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}
inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

// Defaults of a "link" node's attributes that differ between readers.
struct LinkDefaults
{
    ZMLinkType type;
    CZMDataDimension dimension;
};
// Reads one "link" node; missing or unreadable attributes take the defaults (ids -1, direction
// tdOUT, no event flag, empty texts, type and dimension from defaults). external_guid is read only
// when readGuid is set.
LinkRecord readLinkNode(const ptree& link, const LinkDefaults& defaults, bool readGuid);

// Replaces the field's records by the "link" children of node, each added with AddLink (not
// forced); the old records are dropped without telling their far ends.
void addLinkChildren(ZMLinkBase& field, const ptree& node, const LinkDefaults& defaults,
                     bool readGuid);

// How each typed field's value is written and read back.
template <class T> struct ValueCodec;

template <> struct ValueCodec<QColor>
{
    static std::string text(const QColor& value);
    // A missing text parses the current colour's own text again; any text that is no colour
    // gives the invalid colour.
    static QColor read(const QColor& current, const boost::optional<std::string>& text);
    static bool readable(const std::string&) { return true; }
    static bool differs(const QColor& a, const QColor& b) { return a != b; }
};

template <> struct ValueCodec<int>
{
    static std::string text(int value);
    static int read(int current, const boost::optional<std::string>& text);
    static bool readable(const std::string& text);
    static bool differs(int a, int b) { return a != b; }
};

template <> struct ValueCodec<bool>
{
    static std::string text(bool value);
    static bool read(bool current, const boost::optional<std::string>& text);
    static bool readable(const std::string& text);
    static bool differs(bool a, bool b) { return a != b; }
};

template <> struct ValueCodec<double>
{
    static std::string text(double value);
    static double read(double current, const boost::optional<std::string>& text);
    static bool readable(const std::string& text);
    // A value that is no number differs from everything, itself included.
    static bool differs(double a, double b) { return !(a == b); }
};

template <> struct ValueCodec<QString>
{
    static std::string text(const QString& value);
    static QString read(const QString& current, const boost::optional<std::string>& text);
    static bool readable(const std::string&) { return true; }
    static bool differs(const QString& a, const QString& b) { return a != b; }
};

// The link GUID of the far element's own link field, for far ends that are link-end elements.
// The runtime's build looks up no far end and gives none (zm_link_fields_ide.cpp, _rtm.cpp).
boost::optional<std::string> farFieldGuid(long externalId);
// How the warning of a stored link or event the readers cannot take whole says to mend it: in
// the development environment by saving or setting it again, in the runtime by exporting again.
QString StoredLinkMend();

// An attribute of a stored link or event that names one of a few values by its number: bit n of
// values says whether n is one of them (every such value is below 64).
struct NumberedChoice
{
    const char* key;
    std::uint64_t values;
};
constexpr std::uint64_t NumberRange(int lowest, int highest)
{
    return (highest >= 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (highest + 1)) - 1) &
           ~((std::uint64_t(1) << lowest) - 1);
}
// The kinds of a link, the two directions a link half or an event parameter has (2 and 3 belong
// to other uses of the type), the data dimensions and the actions of an event (14 and 15 are
// none).
inline constexpr NumberedChoice kKinds{kLinkType,
                                       NumberRange(static_cast<int>(ZMLinkType::undefined),
                                                   static_cast<int>(ZMLinkType::element_link))};
inline constexpr NumberedChoice kDirections{kDirection, NumberRange(tdIN, tdOUT)};
inline constexpr NumberedChoice kDimensions{kDimension, NumberRange(dtBIT, dtCOLOR)};

// The attribute's number when it is one of choice's values. A text that is no number or none of
// them gives fallback and is told, as a plain row's unreadable value is: the element being loaded
// and its file, what holds it (what() names it: "the link ..."), the key, the text and the value
// used; a missing attribute gives fallback without a word.
int readChoice(const ptree& node, const NumberedChoice& choice, int fallback,
               const std::function<QString()>& what);

// --- The property-sheet row of a typed field, written and taken back.

// Writes the field's row into parent and returns it.
template <class Field>
ptree& describeField(const Field& field, ptree& parent, const std::string& name,
                     const std::string& title, const std::string& editor)
{
    ptree& row = parent.add_child(kPropertyNode, ptree());
    setAttribute(row, kName, name);
    setAttribute(row, kTitle, title);
    setAttribute(row, kEditor, editor);
    setAttribute(row, kValue, ValueCodec<typename Field::value_type>::text(field.m_Value));
    setAttribute(row, kLinkable, flagText(true));
    setAttribute(row, kFieldName, toUtf8(field.getFieldName()));
    setAttribute(row, kDimension, std::to_string(static_cast<int>(Field::LinkDimension)));
    setAttribute(row, kLinkGuid, toUtf8(field.GetLinkGUID()));
    // The sheet never sees far GUIDs: rows are written without a mode.
    field.ToPropertyTree(row, std::string());
    return row;
}

template <class Field> bool applyRow(Field& field, const ptree& row)
{
    using Codec = ValueCodec<typename Field::value_type>;
    const auto value = Codec::read(field.m_Value, attribute(row, kValue));
    bool changed = false;
    if (Codec::differs(value, field.m_Value)) {
        field.m_Value = value;
        changed = true;
    }
    // The row's links replace the field's even when the value stayed: a link deleted in the sheet
    // is gone afterwards.
    addLinkChildren(field, row, {ZMLinkType::property, Field::LinkDimension}, false);
    return changed;
}

// Rows directly under the root and rows inside a group at the root; deeper groups and other
// children (the element's events) are not searched.
template <class Field> bool updateField(Field& field, const ptree& tree, const std::string& name)
{
    bool changed = false;
    const auto consider = [&](const ptree& row) {
        if (attributeText(row, kName) == name)
            changed = applyRow(field, row) || changed;
    };
    for (const auto& child : tree) {
        if (child.first == kGroupNode) {
            for (const auto& inner : child.second) {
                if (inner.first == kPropertyNode)
                    consider(inner.second);
            }
        } else if (child.first == kPropertyNode) {
            consider(child.second);
        }
    }
    return changed;
}

} // namespace zm_link_detail
