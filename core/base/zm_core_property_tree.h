#pragma once

// Reading and writing the property trees of the project model: element nodes, the stored
// "property" children of settings, and the description trees of the property sheet. One place
// for the node and attribute names and for the value texts, so that every settings class stores
// and describes itself alike.
//
// Value texts: UTF-8 for texts; "true"/"false" for flags (read also as "1"/"0"); decimal integers;
// doubles with "." and 17 significant digits; whatever the user's locale. Readers accept blanks
// around a number and leave the target untouched (returning false) when the text does not convert.
//
// Include only from .cpp files: it brings in Boost.PropertyTree.
// Thread: plain functions on the caller's trees; any thread.
// Errors: none thrown; missing attributes read as their fallback.

#include <QString>

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <string>

namespace zm_ptree {

using ptree = boost::property_tree::ptree;

// Node names.
inline constexpr char kXmlAttr[] = "<xmlattr>";
inline constexpr char kProperty[] = "property";
inline constexpr char kGroup[] = "group";
inline constexpr char kCaption[] = "caption";
inline constexpr char kOptions[] = "options";
inline constexpr char kTriggers[] = "triggers";
inline constexpr char kTrigger[] = "trigger";
inline constexpr char kElement[] = "element";

// Attribute names.
inline constexpr char kName[] = "name";
inline constexpr char kTitle[] = "title";
inline constexpr char kValue[] = "value";
inline constexpr char kEditor[] = "editor";
inline constexpr char kEditorOptions[] = "editor_options";
inline constexpr char kPixmap[] = "pixmap";
inline constexpr char kEvents[] = "events";
inline constexpr char kType[] = "type";

// --- Attributes.
// The attribute node of node, or null when it has none.
const ptree* FindAttributes(const ptree& node);
// The attribute, or none when it is missing.
boost::optional<const std::string&> Attribute(const ptree& node, const char* key);
// The attribute, or fallback when it is missing.
std::string AttributeText(const ptree& node, const char* key,
                          const std::string& fallback = std::string());
// Appends a child node named key with attributes to be filled by AppendAttribute.
ptree& AppendNode(ptree& parent, const char* key);
// Appends an attribute after node's present ones (no search: the caller writes each name once).
void AppendAttribute(ptree& node, const char* key, std::string value);

// --- Stored properties: "property" children with name and value (and, for an element's own
// properties, title, between them).
ptree& AppendProperty(ptree& node, const char* key, std::string value);
ptree& AppendProperty(ptree& node, const char* key, std::string title, std::string value);

// Calls f(name, property node) for every direct "property" child of node, in order.
template <class F> void ForEachProperty(const ptree& node, F&& f)
{
    for (const auto& child : node) {
        if (child.first == kProperty)
            f(AttributeText(child.second, kName), child.second);
    }
}

// --- Property-sheet descriptions.
// Appends a "group" node with the given title.
ptree& AppendGroup(ptree& tree, const QString& title);
// Appends a row: name, title, editor, value and, when not empty, editor_options.
ptree& AppendRow(ptree& group, const char* key, const QString& title, const char* editor,
                 std::string value, const std::string& editorOptions = std::string());
// Calls f(name, row) for every "property" row inside every "group" child of tree, in order.
template <class F> void ForEachEditedRow(const ptree& tree, F&& f)
{
    for (const auto& group : tree) {
        if (group.first == kGroup)
            ForEachProperty(group.second, f);
    }
}

// --- Value texts.
inline std::string Text(const QString& text)
{
    return text.toStdString();
}
inline QString FromText(const std::string& text)
{
    return QString::fromStdString(text);
}
std::string FlagText(bool value);
std::string NumberText(long value);
std::string DoubleText(double value);

bool ReadFlag(const std::string& text, bool& out);
bool ReadInt32(const std::string& text, int& out);
bool ReadInt64(const std::string& text, long& out);
bool ReadDouble(const std::string& text, double& out);

// Reads the value attribute of a stored property into out when it is there and converts.
bool ReadValue(const ptree& property, QString& out);
bool ReadValue(const ptree& property, bool& out);
bool ReadValue(const ptree& property, int& out);
bool ReadValue(const ptree& property, long& out);
bool ReadValue(const ptree& property, double& out);

} // namespace zm_ptree
