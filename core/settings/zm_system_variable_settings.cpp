#include "core/settings/zm_system_variable_settings.h"

#include "core/base/zm_core_property_tree.h"

using namespace zm_ptree;

namespace {

constexpr char kParameter[] = "parameter";
constexpr char kFilterIndex[] = "filter_index";
constexpr char kMessageLogIndex[] = "message_log_index";
constexpr char kFilterParams[] = "filter_params";
constexpr char kFilterUsage[] = "filter_usage";
constexpr char kLink[] = "link";

bool hasLinks(const ptree& node)
{
    return node.find(kLink) != node.not_found();
}

} // namespace

// --- ZMSystemVariableSettings

bool ZMSystemVariableSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kParameter)
            ReadValue(property, m_iParameter);
    });
    // Reading them all at once gives the same field however many link children there are.
    if (hasLinks(node))
        m_Links.FromPropertyTree(node);
    return true;
}

void ZMSystemVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kParameter, NumberText(m_iParameter));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMSystemVariableSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMSystemVariableSettings::UpdateProperties(ptree&) {}

// --- ZMSystemMessageVariableSettings

bool ZMSystemMessageVariableSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFilterIndex)
            ReadValue(property, m_iFilterIndex);
        else if (name == kMessageLogIndex)
            ReadValue(property, m_iMessageLogIndex);
        else if (name == kFilterParams)
            ReadValue(property, m_sFilterParams);
        else if (name == kFilterUsage)
            ReadValue(property, m_iFilterUsage);
    });
    if (hasLinks(node))
        m_Links.FromPropertyTree(node);
    return true;
}

void ZMSystemMessageVariableSettings::Save(ptree& node) const
{
    AppendProperty(node, kFilterIndex, NumberText(m_iFilterIndex));
    AppendProperty(node, kMessageLogIndex, NumberText(m_iMessageLogIndex));
    AppendProperty(node, kFilterParams, Text(m_sFilterParams));
    AppendProperty(node, kFilterUsage, NumberText(m_iFilterUsage));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMSystemMessageVariableSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMSystemMessageVariableSettings::UpdateProperties(ptree&) {}
