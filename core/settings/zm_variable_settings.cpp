#include "core/settings/zm_variable_settings.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace {

constexpr char kDimension[] = "dimension";
constexpr char kInitialValue[] = "init_v";
// Written after the older keys, so files without it still read and keep the default.
constexpr char kDirection[] = "direction";

bool isVariableDirection(int value)
{
    return value == tdIN || value == tdOUT || value == tdINOUT;
}

} // namespace

ZMVariableSettings::ZMVariableSettings() : m_sInitialValue(QStringLiteral("0")) {}

bool ZMVariableSettings::Load(const ptree& node)
{
    for (const auto& child : node) {
        if (child.first != kProperty)
            continue;
        const std::string name = AttributeText(child.second, kName);
        int number = 0;
        if (name == kDimension) {
            if (ReadValue(child.second, number))
                m_eDimension = static_cast<CZMDataDimension>(number);
        } else if (name == kInitialValue) {
            ReadValue(child.second, m_sInitialValue);
        } else if (name == kDirection) {
            // Only the three directions a variable can have; tdBOTH is a tooltip request.
            if (ReadValue(child.second, number) && isVariableDirection(number))
                m_eDirection = static_cast<CZMDirection>(number);
        }
    }
    loadLinks(node);
    return true;
}

void ZMVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kDimension, NumberText(m_eDimension));
    AppendProperty(node, kInitialValue, Text(m_sInitialValue));
    AppendProperty(node, kDirection, NumberText(m_eDirection));
    saveLinks(node);
}

ptree& ZMVariableSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMVariableSettings::UpdateProperties(ptree&, QVariant) {}

