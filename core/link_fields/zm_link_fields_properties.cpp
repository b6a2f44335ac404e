// The rows of the typed link fields in the property-sheet description: written by GetProperties,
// taken back from the edited description by UpdateProperties.

#include "core/link_fields/zm_link_fields.h"

#include "core/link_fields/zm_link_fields_p.h"

#include <QCoreApplication>

using namespace zm_link_detail;

namespace {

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

} // namespace

ptree& ZMLinkColor::GetProperties(ptree& parent, const std::string& name,
                                  const std::string& title) const
{
    const std::string shown =
        title.empty() ? toUtf8(QCoreApplication::translate("QObject", "Color")) : title;
    return describeField(*this, parent, name, shown, "color");
}

bool ZMLinkColor::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}

ptree& ZMLinkInt::GetProperties(ptree& parent, const std::string& name, const std::string& title,
                                const std::string& editor) const
{
    return describeField(*this, parent, name, title, editor);
}

bool ZMLinkInt::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}

ptree& ZMLinkBool::GetProperties(ptree& parent, const std::string& name, const std::string& title,
                                 const std::string& editor) const
{
    return describeField(*this, parent, name, title, editor);
}

bool ZMLinkBool::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}

ptree& ZMLinkDouble::GetProperties(ptree& parent, const std::string& name, const std::string& title,
                                   const std::string& editor) const
{
    return describeField(*this, parent, name, title, editor);
}

bool ZMLinkDouble::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}

ptree& ZMLinkString::GetProperties(ptree& parent, const std::string& name, const std::string& title,
                                   const std::string& editor) const
{
    return describeField(*this, parent, name, title, editor);
}

bool ZMLinkString::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}
