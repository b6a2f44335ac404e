#include "core/settings/zm_variable_settings.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace {

constexpr char kDimension[] = "dimension";
constexpr char kInitialValue[] = "init_v";
// Written after the older keys, so files without it still read and keep the default.
constexpr char kDirection[] = "direction";
constexpr char kLink[] = "link";

bool isVariableDirection(int value)
{
    return value == tdIN || value == tdOUT || value == tdINOUT;
}

} // namespace

ZMVariableSettings::ZMVariableSettings() : m_sInitialValue(QStringLiteral("0")) {}

bool ZMVariableSettings::Load(const ptree& node)
{
    bool hasLinks = false;
    for (const auto& child : node) {
        if (child.first == kLink) {
            hasLinks = true;
            continue;
        }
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
    // Reading them all at once gives the same field however many link children there are.
    if (hasLinks)
        m_Links.FromPropertyTree(node);
    return true;
}

void ZMVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kDimension, NumberText(m_eDimension));
    AppendProperty(node, kInitialValue, Text(m_sInitialValue));
    AppendProperty(node, kDirection, NumberText(m_eDirection));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMVariableSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMVariableSettings::UpdateProperties(ptree&, QVariant) {}

bool ZMVariableSettings::AddLink(long selfId, long externalId, ZMLinkType type,
                                 CZMDirection direction, CZMDataDimension dimension, bool isEvent,
                                 const QString& subname, const QString& params, bool force)
{
    return m_Links.AddLink(selfId, externalId, type, direction, dimension, isEvent, subname, params,
                           QString(), force);
}

bool ZMVariableSettings::RemoveLink(long externalId, const QString& subname, ZMLinkRemoveCmd)
{
    return m_Links.RemoveLink(externalId, subname);
}

bool ZMVariableSettings::RemoveLink(long selfId, long externalId, const QString& subname)
{
    return m_Links.RemoveLink(selfId, externalId, subname);
}

QString ZMVariableSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMVariableSettings::GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}
