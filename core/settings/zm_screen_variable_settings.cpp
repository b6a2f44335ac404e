/*
 * Binds the settings of a screen variable to one static field table and one link field. The
 * constructor, Load, Save and the two property sheet methods hand the whole object to the table
 * from Fields(), so a further stored value needs a member and a row, not code in each method. The
 * link methods forward to m_Links, the same field that the table's last row loads and saves.
 */
#include "core/settings/zm_screen_variable_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

// The name and the direction are not stored: the element keeps the name, and a variable read back
// has direction 2.
const ZMSettingsFieldTable<ZMScreenVariableSettings>& ZMScreenVariableSettings::Fields()
{
    using S = ZMScreenVariableSettings;
    using Field = ZMSettingsField<S>;
    // Built on the first call and shared by all objects. The constructor makes such a call, so the
    // table exists before any object is loaded or saved.
    static const ZMSettingsFieldTable<S> table{
        Field::Int("dimension", &S::m_eDimension, dtUSINT)
            .Index(zm_tag_bounds::kDimension, zm_tag_bounds::kSafeDimension),
        Field::Text("init_v", &S::m_sInitialValue, QStringLiteral("0")),
        Field::LinkEnd(&S::m_Links),
    };
    return table;
}

ZMScreenVariableSettings::ZMScreenVariableSettings() : m_Links(ZMLinkBase::multiple)
{
    // m_eDimension has no initialiser in the class; this call gives it its first value, dtUSINT,
    // and sets the initial value to "0".
    Fields().SetDefaults(*this);
}

void ZMScreenVariableSettings::SetLinks(ZMLinkBase& other)
{
    m_Links = other;
    // Set in a step of its own, so the GUID carried over does not depend on what the assignment
    // does with it.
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

// The command is ignored: the far end's id and the subname alone choose what is removed.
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
    return Fields().Load(*this, node);
}

void ZMScreenVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMScreenVariableSettings::GetProperties(ptree& properties) const
{
    return Fields().GetProperties(*this, properties);
}

// The QVariant is ignored; the edited tree is the only input.
void ZMScreenVariableSettings::UpdateProperties(ptree& properties, QVariant)
{
    Fields().UpdateProperties(*this, properties);
}
