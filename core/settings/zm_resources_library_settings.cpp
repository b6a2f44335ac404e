#include "core/settings/zm_resources_library_settings.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace {
constexpr char kLastFileNameKey[] = "last_filename";
}

namespace zm_resources_detail {

bool LoadLastFileName(const ptree& node, QString& lastFileName)
{
    ForEachProperty(node, [&lastFileName](const std::string& name, const ptree& property) {
        if (name == kLastFileNameKey)
            ReadValue(property, lastFileName);
    });
    return true;
}

void SaveLastFileName(ptree& node, const QString& lastFileName)
{
    AppendProperty(node, kLastFileNameKey, Text(lastFileName));
}

} // namespace zm_resources_detail
