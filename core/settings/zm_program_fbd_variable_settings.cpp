/*
 * Stores and restores one FBD variable through a single static table, which also supplies the
 * defaults, so a new stored field needs a member and a row here.
 */
#include "core/settings/zm_program_fbd_variable_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

const ZMSettingsFieldTable<ZMProgramFBDVariableSettings>& ZMProgramFBDVariableSettings::Fields()
{
    using S = ZMProgramFBDVariableSettings;
    using Field = ZMSettingsField<S>;
    // Unlike the FBD program's table, this one has the link field as a row, so Load and Save need
    // no separate link step.
    static const ZMSettingsFieldTable<S> table{
        Field::Int("direction", &S::m_eDirection, tdINOUT).Range(zm_tag_bounds::kVariableDirection),
        Field::Text("variable_name", &S::m_sVariableName),
        Field::Int("dimension", &S::m_eDimension, dtUSINT)
            .Index(zm_tag_bounds::kDimension, zm_tag_bounds::kSafeDimension),
        Field::Text("init_v", &S::m_sInitialValue, QStringLiteral("0")),
        Field::LinkEnd(),
    };
    return table;
}

ZMProgramFBDVariableSettings::ZMProgramFBDVariableSettings()
{
    // Direction and dimension have no initializers and hold no defined value before this call.
    Fields().SetDefaults(*this);
}

bool ZMProgramFBDVariableSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMProgramFBDVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}
