/*
 * Describes what two kinds of system variable store as static tables of rows, and lets those
 * tables do the work. A row ties a stored name to a member and its default, and the constructors,
 * Load, Save and the property calls hand the object to the same table. A stored field is therefore
 * added or changed in its row, and the other methods follow.
 */
#include "core/settings/zm_system_variable_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

#include <cstdint>
#include <limits>

using boost::property_tree::ptree;

// --- ZMSystemVariableSettings

const ZMSettingsFieldTable<ZMSystemVariableSettings>& ZMSystemVariableSettings::Fields()
{
    using S = ZMSystemVariableSettings;
    using Field = ZMSettingsField<S>;
    // Built once, at the first call, and shared by the objects of the class: the rows hold
    // pointers to members, not values, so each call passes its own object in.
    static const ZMSettingsFieldTable<S> table{
        // -1 until the element is made; then the place in its kind's list of parameters. Any
        // 32-bit index is kept as stored, one that names no parameter included: such a variable
        // delivers no value, and its index is saved back unchanged.
        Field::Int("parameter", &S::m_iParameter, -1)
            .Range(std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max()),
        Field::LinkEnd(),
    };
    return table;
}

ZMSystemVariableSettings::ZMSystemVariableSettings()
{
    // m_iParameter has no initialiser in the class, so its value is indeterminate until this call
    // makes it -1. The captions have no row, so loading and saving pass them by.
    Fields().SetDefaults(*this);
}

bool ZMSystemVariableSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMSystemVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMSystemVariableSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMSystemVariableSettings::UpdateProperties(ptree& tree)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMSystemVariableSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}

// --- ZMSystemMessageVariableSettings

const ZMSettingsFieldTable<ZMSystemMessageVariableSettings>&
ZMSystemMessageVariableSettings::Fields()
{
    using S = ZMSystemMessageVariableSettings;
    using Field = ZMSettingsField<S>;
    // The usage row has bounds 0 to 1 but names no safe entry, so a stored 5 loads as 5 and is
    // saved as 5.
    static const ZMSettingsFieldTable<S> table{
        Field::Int("filter_index", &S::m_iFilterIndex, -1).Range(zm_tag_bounds::kElementId),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId),
        Field::Text("filter_params", &S::m_sFilterParams),
        Field::Int("filter_usage", &S::m_iFilterUsage, 0).Range(zm_tag_bounds::kFilterUsage),
        Field::LinkEnd(),
    };
    return table;
}

ZMSystemMessageVariableSettings::ZMSystemMessageVariableSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMSystemMessageVariableSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMSystemMessageVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMSystemMessageVariableSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMSystemMessageVariableSettings::UpdateProperties(ptree& tree)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMSystemMessageVariableSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
