#include "core/settings/zm_driver_modbus_register_settings.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_filter_settings.h"

using namespace zm_ptree;

namespace {

constexpr char kParameter[] = "parameter";
constexpr char kRegisterType[] = "register_type";
constexpr char kAddress[] = "address";
constexpr char kDirection[] = "direction";
constexpr char kFormat[] = "format";
constexpr char kExecute[] = "execute";
constexpr char kWorkAtStart[] = "work_at_start";
constexpr char kDefaultValue[] = "default_value";
constexpr char kFilterIndex[] = "filter_index";
constexpr char kMessageLogIndex[] = "message_log_index";
constexpr char kFilterParams[] = "filter_params";
constexpr char kFilterUsage[] = "filter_usage";

constexpr char kHoldingRegisters[] = "HOLDING REGISTERS";
constexpr char kZero[] = "0";

} // namespace

// --- ZMDriverModbusErrorSettings

bool ZMDriverModbusErrorSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kParameter)
            ReadValue(property, m_iParameter);
        else if (name == kMessageLogIndex)
            ReadValue(property, m_iMessageLogIndex);
    });
    loadLinks(node);
    return true;
}

void ZMDriverModbusErrorSettings::Save(ptree& node) const
{
    AppendProperty(node, kParameter, NumberText(m_iParameter));
    AppendProperty(node, kMessageLogIndex, NumberText(m_iMessageLogIndex));
    saveLinks(node);
}

ptree& ZMDriverModbusErrorSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDriverModbusErrorSettings::UpdateProperties(ptree&, QVariant) {}

// --- ZMDriverModbusRegisterSettings

ZMDriverModbusRegisterSettings::ZMDriverModbusRegisterSettings()
    : m_sRegisterType(QString::fromLatin1(kHoldingRegisters)),
      m_sDefaultValue(QString::fromLatin1(kZero))
{
    ZMProcessingDataSettings::ToDefault();
}

bool ZMDriverModbusRegisterSettings::Load(const ptree& node)
{
    ZMProcessingDataSettings::Load(node);
    const struct
    {
        const char* key;
        int* target;
    } ints[] = {{kAddress, &m_iRegisterAddress}, {kDirection, &m_iDirection},
                {kFormat, &m_iFormat},           {kExecute, &m_iExecute},
                {kFilterIndex, &m_iFilterIndex}, {kMessageLogIndex, &m_iMessageLogIndex},
                {kFilterUsage, &m_iFilterUsage}};
    const struct
    {
        const char* key;
        QString* target;
    } texts[] = {{kRegisterType, &m_sRegisterType},
                 {kDefaultValue, &m_sDefaultValue},
                 {kFilterParams, &m_sFilterParams}};

    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kWorkAtStart) {
            ReadValue(property, m_bWorkAtStart);
            return;
        }
        for (const auto& i : ints) {
            if (name == i.key) {
                ReadValue(property, *i.target);
                return;
            }
        }
        for (const auto& t : texts) {
            if (name == t.key) {
                ReadValue(property, *t.target);
                return;
            }
        }
    });
    loadLinks(node);
    return true;
}

void ZMDriverModbusRegisterSettings::refreshFilterCopy()
{
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
}

void ZMDriverModbusRegisterSettings::Save(ptree& node, SaveFlags)
{
    refreshFilterCopy();
    ZMProcessingDataSettings::Save(node);
    AppendProperty(node, kRegisterType, Text(m_sRegisterType));
    AppendProperty(node, kAddress, NumberText(m_iRegisterAddress));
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

ptree& ZMDriverModbusRegisterSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDriverModbusRegisterSettings::UpdateProperties(ptree&, QVariant) {}
