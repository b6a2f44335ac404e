#include "core/base/zm_core_unknown_kind_element.h"

#include "core/base/zm_core_property_tree.h"

#include <functional>

using namespace zm_ptree;

namespace {

// The last "property" child named key (the one a load takes), or null.
ptree* lastProperty(ptree& node, const char* key)
{
    ptree* found = nullptr;
    for (auto& child : node) {
        if (child.first == kProperty && AttributeText(child.second, kName) == key)
            found = &child.second;
    }
    return found;
}

// Sets the attribute of the property key to text unless same says the stored text reads as it
// (a missing property or attribute reads as an empty text); a missing property is appended.
void refresh(ptree& node, const char* key, const char* attribute, const std::string& text,
             const std::function<bool(const std::string&)>& same)
{
    ptree* property = lastProperty(node, key);
    if (same(property ? AttributeText(*property, attribute) : std::string()))
        return;
    if (!property)
        property = &AppendProperty(node, key, std::string());
    property->put(std::string(kXmlAttr) + '.' + attribute, text);
}

// The blanks between the child elements of a node are the layout of the file it came from, not
// its content: kept, they would be written again beside the writer's own layout and grow with
// every save.
void dropLayout(ptree& node)
{
    bool hasChildElements = false;
    for (auto& child : node) {
        if (child.first == kXmlAttr)
            continue;
        hasChildElements = true;
        dropLayout(child.second);
    }
    const std::string& data = node.data();
    if (hasChildElements && data.find_first_not_of(" \t\r\n") == std::string::npos)
        node.data().clear();
}

} // namespace

ZMCoreUnknownKindElement::ZMCoreUnknownKindElement(ZMCoreBaseElement* parent, long id, QString name,
                                                   int subtype, const QString& position,
                                                   std::string kind, ptree stored)
    : ZMCoreGroupElement(parent, ZMElementType::Undefined, id, std::move(name), subtype, position),
      m_sKind(std::move(kind)), m_Stored(std::move(stored))
{
    dropLayout(m_Stored);
}

ptree ZMCoreUnknownKindElement::StoredNode() const
{
    ptree node = m_Stored;
    const auto sameText = [](const std::string& text) {
        return [text](const std::string& stored) { return stored == text; };
    };
    const auto sameNumber = [](long number, long missing) {
        return [number, missing](const std::string& stored) {
            long read = missing;
            return stored.empty() ? number == missing : ReadInt64(stored, read) && read == number;
        };
    };
    refresh(node, "id", kValue, NumberText(GetID()), sameNumber(GetID(), -1));
    refresh(node, "elementname", kTitle, Text(GetName()), sameText(Text(GetName())));
    refresh(node, "subtype", kValue, NumberText(GetSubtype()), sameNumber(GetSubtype(), -1));
    refresh(node, "position", kValue, Text(GetElementPosition()),
            sameText(Text(GetElementPosition())));
    refresh(node, "comment", kValue, Text(GetComment()), sameText(Text(GetComment())));
    refresh(node, "description", kValue, Text(GetDescription()), sameText(Text(GetDescription())));
    return node;
}

const std::string* ZMUnknownStoredKind(const ZMCoreBaseElement& element)
{
    if (element.GetType() != ZMElementType::Undefined)
        return nullptr;
    const auto* unknown = dynamic_cast<const ZMCoreUnknownKindElement*>(&element);
    return unknown ? &unknown->StoredKind() : nullptr;
}
