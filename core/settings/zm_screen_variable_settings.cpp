#include "core/settings/zm_screen_variable_settings.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace {

constexpr char kDimension[] = "dimension";
constexpr char kInitialValue[] = "init_v";
constexpr char kLink[] = "link";

} // namespace

ZMScreenVariableSettings::ZMScreenVariableSettings()
    : m_sInitialValue(QStringLiteral("0")), m_Links(ZMLinkBase::multiple)
{
}

void ZMScreenVariableSettings::SetLinks(ZMLinkBase& other)
{
    m_Links = other;
    m_Links.SetLinkGUID(other.GetLinkGUID());
}

bool ZMScreenVariableSettings::AddLink(long ownId, long externalId, ZMLinkType type,
                                       CZMDirection direction, CZMDataDimension dimension,
                                       bool isEvent, const QString& subname, const QString& params,
                                       bool force)
{
    return m_Links.AddLink(ownId, externalId, type, direction, dimension, isEvent, subname, params,
                           QString(), force);
}

bool ZMScreenVariableSettings::RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd)
{
    return m_Links.RemoveLink(externalId, subname);
}

bool ZMScreenVariableSettings::RemoveLink(long ownId, long externalId, const QString& subname)
{
    return m_Links.RemoveLink(ownId, externalId, subname);
}

bool ZMScreenVariableSettings::UpdateLink(QVariant verb, QVariant argument)
{
    return m_Links.UpdateLink(verb, argument);
}

void ZMScreenVariableSettings::RemoveLinks()
{
    m_Links.RemoveLinks();
}

void ZMScreenVariableSettings::ClearLinks()
{
    m_Links.Clear();
}

void ZMScreenVariableSettings::ClearLinks(const QString& subname)
{
    m_Links.Clear(subname);
}

ZMLinkBase* ZMScreenVariableSettings::GetLink(const QString& guid)
{
    return m_Links.IsGUID(guid);
}

ZMLinkBase* ZMScreenVariableSettings::GetLink(long ownId, long externalId, const QString& subname)
{
    return m_Links.IsLink(ownId, externalId, subname);
}

QString ZMScreenVariableSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMScreenVariableSettings::GetLinksToolTip(bool subnameAtFarEnd,
                                                  CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}

bool ZMScreenVariableSettings::Load(const ptree& node)
{
    bool linksRead = false;
    for (const auto& child : node) {
        if (child.first == kProperty) {
            const std::string name = AttributeText(child.second, kName);
            if (name == kDimension) {
                int dimension = 0;
                if (ReadValue(child.second, dimension))
                    m_eDimension = static_cast<CZMDataDimension>(dimension);
            } else if (name == kInitialValue) {
                ReadValue(child.second, m_sInitialValue);
            }
        } else if (child.first == kLink && !linksRead) {
            // One read takes every link child of the node.
            m_Links.FromPropertyTree(node);
            linksRead = true;
        }
    }
    return true;
}

void ZMScreenVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kDimension, NumberText(static_cast<long>(m_eDimension)));
    AppendProperty(node, kInitialValue, Text(m_sInitialValue));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMScreenVariableSettings::GetProperties(ptree& properties) const
{
    return properties;
}

void ZMScreenVariableSettings::UpdateProperties(ptree&, QVariant) {}
