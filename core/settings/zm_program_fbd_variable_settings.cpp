#include "core/settings/zm_program_fbd_variable_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

const ZMSettingsFieldTable<ZMProgramFBDVariableSettings>& ZMProgramFBDVariableSettings::Fields()
{
    using S = ZMProgramFBDVariableSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Int("direction", &S::m_eDirection, tdINOUT).Range(zm_tag_bounds::kVariableDirection),
        Field::Text("variable_name", &S::m_sVariableName),
        Field::Int("dimension", &S::m_eDimension, dtUSINT).Range(zm_tag_bounds::kDimension),
        Field::Text("init_v", &S::m_sInitialValue, QStringLiteral("0")),
        Field::LinkEnd(&S::m_Links),
    };
    return table;
}

ZMProgramFBDVariableSettings::ZMProgramFBDVariableSettings() : m_Links(ZMLinkBase::multiple)
{
    Fields().SetDefaults(*this);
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
    return Fields().Load(*this, node);
}

void ZMProgramFBDVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}
