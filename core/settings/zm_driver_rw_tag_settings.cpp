#include "core/settings/zm_driver_rw_tag_settings.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_filter_settings.h"

using namespace zm_ptree;

namespace {

constexpr char kW0[] = "w0";
constexpr char kW1[] = "w1";
constexpr char kW2[] = "w2";
constexpr char kW3[] = "w3";
constexpr char kDirection[] = "direction";
constexpr char kFormat[] = "format";
constexpr char kExecute[] = "execute";
constexpr char kWorkAtStart[] = "work_at_start";
constexpr char kDefaultValue[] = "default_value";
constexpr char kFilterIndex[] = "filter_index";
constexpr char kMessageLogIndex[] = "message_log_index";
constexpr char kFilterParams[] = "filter_params";
constexpr char kFilterUsage[] = "filter_usage";

constexpr char kZero[] = "0";

} // namespace

ZMDriverRWTagSettings::ZMDriverRWTagSettings() : m_sDefaultValue(QString::fromLatin1(kZero))
{
    ZMProcessingDataSettings::ToDefault();
}

bool ZMDriverRWTagSettings::Load(const ptree& node)
{
    ZMProcessingDataSettings::Load(node);
    const struct
    {
        const char* key;
        int* target;
    } ints[] = {{kW0, &m_iW0},
                {kW1, &m_iW1},
                {kW2, &m_iW2},
                {kW3, &m_iW3},
                {kDirection, &m_iDirection},
                {kFormat, &m_iFormat},
                {kExecute, &m_iExecute},
                {kFilterIndex, &m_iFilterIndex},
                {kMessageLogIndex, &m_iMessageLogIndex},
                {kFilterUsage, &m_iFilterUsage}};

    for (const auto& child : node) {
        if (child.first != kProperty)
            continue;
        const std::string name = AttributeText(child.second, kName);
        bool known = false;
        for (const auto& i : ints) {
            if (name == i.key) {
                ReadValue(child.second, *i.target);
                known = true;
                break;
            }
        }
        if (known)
            continue;
        if (name == kWorkAtStart)
            ReadValue(child.second, m_bWorkAtStart);
        else if (name == kDefaultValue)
            ReadValue(child.second, m_sDefaultValue);
        else if (name == kFilterParams)
            ReadValue(child.second, m_sFilterParams);
    }
    loadLinks(node);
    return true;
}

void ZMDriverRWTagSettings::refreshFilterCopy()
{
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
}

void ZMDriverRWTagSettings::Save(ptree& node, SaveFlags)
{
    refreshFilterCopy();
    ZMProcessingDataSettings::Save(node);
    AppendProperty(node, kW0, NumberText(m_iW0));
    AppendProperty(node, kW1, NumberText(m_iW1));
    AppendProperty(node, kW2, NumberText(m_iW2));
    AppendProperty(node, kW3, NumberText(m_iW3));
    AppendProperty(node, kDirection, NumberText(m_iDirection));
    AppendProperty(node, kFormat, NumberText(m_iFormat));
    AppendProperty(node, kExecute, NumberText(m_iExecute));
    AppendProperty(node, kWorkAtStart, FlagText(m_bWorkAtStart));
    // The runtime needs a number to start from; the text itself is written as the user typed it.
    if (m_sDefaultValue.trimmed().isEmpty())
        m_sDefaultValue = QString::fromLatin1(kZero);
    AppendProperty(node, kDefaultValue, Text(m_sDefaultValue));
    AppendProperty(node, kFilterIndex, NumberText(m_iFilterIndex));
    AppendProperty(node, kMessageLogIndex, NumberText(m_iMessageLogIndex));
    AppendProperty(node, kFilterParams, Text(m_sFilterParams));
    AppendProperty(node, kFilterUsage, NumberText(m_iFilterUsage));
    saveLinks(node);
}

ptree& ZMDriverRWTagSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDriverRWTagSettings::UpdateProperties(ptree&, QVariant) {}

