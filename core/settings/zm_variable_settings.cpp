#include "core/settings/zm_variable_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

namespace {

// Any 32-bit number: a direction none of the three loads and saves as stored (the tree draws it
// as input/output, and nothing else of the project reads it as a direction it has).
bool readDirection(const std::string& text, CZMDirection& out)
{
    int value = 0;
    if (!zm_ptree::ReadInt32(text, value))
        return false;
    out = static_cast<CZMDirection>(value);
    return true;
}

std::string directionText(const CZMDirection& direction)
{
    return zm_ptree::NumberText(direction);
}

} // namespace

const ZMSettingsFieldTable<ZMVariableSettings>& ZMVariableSettings::Fields()
{
    using S = ZMVariableSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Int("dimension", &S::m_eDimension, dtUSINT)
            .Index(zm_tag_bounds::kDimension, zm_tag_bounds::kSafeDimension),
        Field::Text("init_v", &S::m_sInitialValue, QStringLiteral("0")),
        // Written after the older keys, so files without it still read and keep the default.
        Field::Custom("direction", &S::m_eDirection, tdINOUT, &readDirection, &directionText),
        Field::LinkEnd(),
    };
    return table;
}

ZMVariableSettings::ZMVariableSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMVariableSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMVariableSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMVariableSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMVariableSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMVariableSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
