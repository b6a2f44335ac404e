/*
 * Stores a filter's converter text and usage through one field table, and copies them out for
 * elements that refer to the filter by id. The storage methods only pass the object to the table.
 * CopyFilterOf finds the element in the id registry, lets it save itself into a temporary tree and
 * loads that tree into a fresh ZMFilterSettings, so the stored keys are all that the two sides
 * must agree on.
 */
#include "core/settings/zm_filter_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"
#include "zm_common/values/zm_converters_helper.h"

using boost::property_tree::ptree;

const ZMSettingsFieldTable<ZMFilterSettings>& ZMFilterSettings::Fields()
{
    using S = ZMFilterSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text("filter_value", &S::m_sFilterStr,
                    ZMConvertersHelper::GetDefaultParams(dtDINT, dtDINT, ZMProcessing::No,
                                                         QStringLiteral("0"), QStringLiteral("0"),
                                                         QStringLiteral("0=0"))),
        Field::Int("filter_usage", &S::m_iUsage, 0)
            .IndexKept(zm_tag_bounds::kFilterUsage.lowest, zm_tag_bounds::kFilterUsage.highest),
    };
    return table;
}

ZMFilterSettings::ZMFilterSettings()
{
    // The members have no initialisers, so before this call the usage has no defined value.
    Fields().SetDefaults(*this);
}

bool ZMFilterSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMFilterSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMFilterSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMFilterSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

void CopyFilterOf(long filterId, QString& params, int& usage)
{
    ZMCoreBaseElement* filter = nullptr;
    if (filterId >= 0 && ZMCoreIDContainer::isInstance()) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (registry->Contains(filterId)) {
            ZMCoreBaseElement* element = registry->Get(filterId);
            if (element && element->GetType() == ZMElementType::Filter)
                filter = element;
        }
    }
    // Every way of finding no filter ends here, and both outputs are reset so that the caller's
    // old copy does not outlive its filter.
    if (!filter) {
        params.clear();
        usage = 0;
        return;
    }
    // The filter's own stored form is its contract with the project file; reading it back needs
    // nothing of the filter's element class beyond the element interface.
    boost::property_tree::ptree stored;
    filter->Save(stored, std::string());
    // Starts from the defaults, so a key missing in the saved tree gives the default and not the
    // caller's old value.
    ZMFilterSettings settings;
    settings.Load(stored);
    params = settings.filterStr();
    usage = settings.getUsage();
}
