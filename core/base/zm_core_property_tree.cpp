/*
 * Turns settings into property tree nodes and reads them back, with a node's attributes held as
 * children of a single child keyed kXmlAttr. The append functions build on AppendNode and
 * AppendAttribute, and take numbers and flags already turned into text by FlagText, NumberText or
 * DoubleText. On the way back, ReadValue looks up the value attribute through Attribute and passes
 * its text to the parser for the output's type. A missing or malformed value is reported as false
 * and leaves the output as it was, so a caller can set a default first. The functions share no
 * state beyond the tree they are given.
 */
#include "core/base/zm_core_property_tree.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zm_ptree {

const ptree* FindAttributes(const ptree& node)
{
    // The attribute node comes first in every node the model writes; a linear scan beats the
    // ordered index for the few children element and property nodes have.
    for (const auto& child : node) {
        if (child.first == kXmlAttr)
            return &child.second;
    }
    return nullptr;
}

// The result refers to the string inside the tree, so it must not outlive the node or a change to
// that attribute. Where a key occurs twice, the first one counts.
boost::optional<const std::string&> Attribute(const ptree& node, const char* key)
{
    if (const ptree* attributes = FindAttributes(node)) {
        for (const auto& attribute : *attributes) {
            if (attribute.first == key)
                return attribute.second.data();
        }
    }
    return boost::none;
}

// The fallback stands in only for a missing attribute; one that is present but empty gives an
// empty string. The result is a copy, independent of the tree.
std::string AttributeText(const ptree& node, const char* key, const std::string& fallback)
{
    const auto value = Attribute(node, key);
    return value ? *value : fallback;
}

// The reference stays usable while further siblings are appended, because the tree keeps each
// child in its own allocation.
ptree& AppendNode(ptree& parent, const char* key)
{
    return parent.push_back(ptree::value_type(key, ptree()))->second;
}

// Existing keys are not looked for: a second append of the same key adds a duplicate, which
// Attribute never reaches.
void AppendAttribute(ptree& node, const char* key, std::string value)
{
    ptree* attributes = nullptr;
    for (auto& child : node) {
        if (child.first == kXmlAttr) {
            attributes = &child.second;
            break;
        }
    }
    // Put at the front, even when the node already has other children, so that FindAttributes
    // meets it first.
    if (!attributes)
        attributes = &node.push_front(ptree::value_type(kXmlAttr, ptree()))->second;
    attributes->push_back(ptree::value_type(key, ptree(std::move(value))));
}

ptree& AppendProperty(ptree& node, const char* key, std::string value)
{
    ptree& property = AppendNode(node, kProperty);
    AppendAttribute(property, kName, key);
    AppendAttribute(property, kValue, std::move(value));
    return property;
}

ptree& AppendProperty(ptree& node, const char* key, std::string title, std::string value)
{
    ptree& property = AppendNode(node, kProperty);
    AppendAttribute(property, kName, key);
    AppendAttribute(property, kTitle, std::move(title));
    AppendAttribute(property, kValue, std::move(value));
    return property;
}

ptree& AppendGroup(ptree& tree, const QString& title)
{
    ptree& group = AppendNode(tree, kGroup);
    AppendAttribute(group, kTitle, Text(title));
    return group;
}

ptree& AppendRow(ptree& group, const char* key, const QString& title, const char* editor,
                 std::string value, const std::string& editorOptions)
{
    ptree& row = AppendNode(group, kProperty);
    AppendAttribute(row, kName, key);
    AppendAttribute(row, kTitle, Text(title));
    AppendAttribute(row, kEditor, editor);
    AppendAttribute(row, kValue, std::move(value));
    // A row without options carries no such attribute at all, rather than an empty one.
    if (!editorOptions.empty())
        AppendAttribute(row, kEditorOptions, editorOptions);
    return row;
}

std::string FlagText(bool value)
{
    return value ? "true" : "false";
}

std::string NumberText(long value)
{
    return std::to_string(value);
}

std::string DoubleText(double value)
{
    // 17 significant digits are enough for any finite double to read back as the same value: 0.1
    // becomes "0.10000000000000001". With sign, point and exponent that is about 24 characters,
    // well within the buffer.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general,
                      std::numeric_limits<double>::max_digits10);
    return std::string(buffer, result.ptr);
}

bool ReadFlag(const std::string& text, bool& out)
{
    // Blanks around the word are ignored but letter case counts, so " 1 " is true while "TRUE" is
    // rejected.
    const QString word = FromText(text).trimmed();
    if (word == QLatin1String("true") || word == QLatin1String("1")) {
        out = true;
        return true;
    }
    if (word == QLatin1String("false") || word == QLatin1String("0")) {
        out = false;
        return true;
    }
    return false;
}

// The whole trimmed text must be one decimal number within int: "12x", "" and "2147483648" all
// fail.
bool ReadInt32(const std::string& text, int& out)
{
    bool ok = false;
    const int value = FromText(text).trimmed().toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

bool ReadInt64(const std::string& text, long& out)
{
    bool ok = false;
    const qlonglong value = FromText(text).trimmed().toLongLong(&ok, 10);
    if (ok)
        out = static_cast<long>(value);
    return ok;
}

bool ReadDouble(const std::string& text, double& out)
{
    // std::from_chars reads the C form whatever the locale.
    const std::string word = FromText(text).trimmed().toStdString();
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars does not accept a leading plus sign, so "+2.5" is read from the "2".
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars also reads "nan" and "inf": no stored setting is meant to hold them.
    if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return false;
    // Reached only when the whole word was used and in range: "1.5mm" stops at the "m" and "1e999"
    // overflows, and both leave out untouched.
    out = value;
    return true;
}

// Text is taken untrimmed, and an empty value still counts as found.
bool ReadValue(const ptree& property, QString& out)
{
    const auto value = Attribute(property, kValue);
    if (value)
        out = FromText(*value);
    return bool(value);
}

bool ReadValue(const ptree& property, bool& out)
{
    const auto value = Attribute(property, kValue);
    return value && ReadFlag(*value, out);
}

bool ReadValue(const ptree& property, int& out)
{
    const auto value = Attribute(property, kValue);
    return value && ReadInt32(*value, out);
}

bool ReadValue(const ptree& property, long& out)
{
    const auto value = Attribute(property, kValue);
    return value && ReadInt64(*value, out);
}

bool ReadValue(const ptree& property, double& out)
{
    const auto value = Attribute(property, kValue);
    return value && ReadDouble(*value, out);
}

} // namespace zm_ptree
