#include "core/settings/zm_program_fbd_variable_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_program_settings_p.h"

using namespace zm_ptree;
using namespace zm_program_settings;

namespace {

constexpr char kVariableName[] = "variable_name";
constexpr char kDimension[] = "dimension";
constexpr char kInitialValue[] = "init_v";

} // namespace

ZMProgramFBDVariableSettings::ZMProgramFBDVariableSettings()
    : m_sInitialValue(QStringLiteral("0")), m_Links(ZMLinkBase::multiple)
{
}

bool ZMProgramFBDVariableSettings::AddLink(long selfId, long externalId, ZMLinkType type,
                                           CZMDirection direction, CZMDataDimension dimension,
                                           bool event, const QString& subName,
                                           const QString& params, bool force)
{
    return m_Links.AddLink(selfId, externalId, type, direction, dimension, event, subName, params,
                           QString(), force);
}

bool ZMProgramFBDVariableSettings::RemoveLink(long externalId, QString subName, ZMLinkRemoveCmd)
{
    return m_Links.RemoveLink(externalId, subName);
}

bool ZMProgramFBDVariableSettings::RemoveLink(long selfId, long externalId, const QString& subName)
{
    return m_Links.RemoveLink(selfId, externalId, subName);
}

bool ZMProgramFBDVariableSettings::RemoveLinks()
{
    return m_Links.RemoveLinks();
}

void ZMProgramFBDVariableSettings::ClearLinks()
{
    m_Links.Clear();
}

void ZMProgramFBDVariableSettings::ClearLinks(const QString& subName)
{
    m_Links.Clear(subName);
}

ZMLinkBase* ZMProgramFBDVariableSettings::GetLink(const QString& guid)
{
    return m_Links.IsGUID(guid);
}

ZMLinkBase* ZMProgramFBDVariableSettings::GetLink(long selfId, long externalId,
                                                  const QString& subName)
{
    return m_Links.IsLink(selfId, externalId, subName);
}

QString ZMProgramFBDVariableSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMProgramFBDVariableSettings::GetLinksToolTip(bool subnameAtFarEnd,
                                                      CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}

bool ZMProgramFBDVariableSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        int number = 0;
        if (name == kDirection) {
            if (ReadValue(property, number))
                m_eDirection = static_cast<CZMDirection>(number);
        } else if (name == kVariableName) {
            ReadValue(property, m_sVariableName);
        } else if (name == kDimension) {
            if (ReadValue(property, number))
                m_eDimension = static_cast<CZMDataDimension>(number);
        } else if (name == kInitialValue) {
            ReadValue(property, m_sInitialValue);
        }
    });
    if (HasLinkChildren(node))
        m_Links.FromPropertyTree(node);
    return true;
}

void ZMProgramFBDVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kDirection, NumberText(long(m_eDirection)));
    AppendProperty(node, kVariableName, Text(m_sVariableName));
    AppendProperty(node, kDimension, NumberText(long(m_eDimension)));
    AppendProperty(node, kInitialValue, Text(m_sInitialValue));
    m_Links.ToPropertyTree(node, std::string());
}
