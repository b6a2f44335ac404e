#include "core/settings/zm_filter_settings.h"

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
