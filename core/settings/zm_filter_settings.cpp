#include "core/settings/zm_filter_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_property_tree.h"
#include "zm_common/zm_converters_helper.h"

using namespace zm_ptree;

namespace {

constexpr char kFilterValue[] = "filter_value";
constexpr char kFilterUsage[] = "filter_usage";

} // namespace

ZMFilterSettings::ZMFilterSettings()
    : m_sFilterStr(ZMConvertersHelper::GetDefaultParams(dtDINT, dtDINT, ZMProcessing::No,
                                                        QStringLiteral("0"), QStringLiteral("0"),
                                                        QStringLiteral("0=0")))
{
}

bool ZMFilterSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFilterValue)
            ReadValue(property, m_sFilterStr);
        else if (name == kFilterUsage)
            ReadValue(property, m_iUsage);
    });
    return true;
}

void ZMFilterSettings::Save(ptree& node) const
{
    AppendProperty(node, kFilterValue, Text(m_sFilterStr));
    AppendProperty(node, kFilterUsage, NumberText(m_iUsage));
}

ptree& ZMFilterSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMFilterSettings::UpdateProperties(ptree&, QVariant) {}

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
    if (!filter) {
        params.clear();
        usage = 0;
        return;
    }
    // The filter's own stored form is its contract with the project file; reading it back needs
    // nothing of the filter's element class beyond the element interface.
    boost::property_tree::ptree stored;
    filter->Save(stored, std::string());
    ZMFilterSettings settings;
    settings.Load(stored);
    params = settings.filterStr();
    usage = settings.getUsage();
}
