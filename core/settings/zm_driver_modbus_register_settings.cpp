#include "core/settings/zm_driver_modbus_register_settings.h"

#include "core/settings/zm_filter_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

using boost::property_tree::ptree;

namespace {

constexpr char kZero[] = "0";

} // namespace

// --- ZMDriverModbusErrorSettings

const ZMSettingsFieldTable<ZMDriverModbusErrorSettings>& ZMDriverModbusErrorSettings::Fields()
{
    using S = ZMDriverModbusErrorSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        // -1 until the element is made; then 0 the failure flag, 1 the error count.
        Field::Int("parameter", &S::m_iParameter, -1).Range(-1, 1),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId),
        Field::LinkEnd(),
    };
    return table;
}

ZMDriverModbusErrorSettings::ZMDriverModbusErrorSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMDriverModbusErrorSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverModbusErrorSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDriverModbusErrorSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverModbusErrorSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMDriverModbusErrorSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}

// --- ZMDriverModbusRegisterSettings

const ZMSettingsFieldTable<ZMDriverModbusRegisterSettings>& ZMDriverModbusRegisterSettings::Fields()
{
    using S = ZMDriverModbusRegisterSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::BasePart<ZMProcessingDataSettings>(),
        Field::Text("register_type", &S::m_sRegisterType, QStringLiteral("HOLDING REGISTERS")),
        // The 16-bit register addresses of the Modbus protocol.
        Field::Int("address", &S::m_iRegisterAddress, 0).Range(0, 65535),
        Field::Int("direction", &S::m_iDirection, 0).Range(zm_tag_bounds::kDirection),
        Field::Int("format", &S::m_iFormat, 0).Range(zm_tag_bounds::kFormat),
        Field::Int("execute", &S::m_iExecute, 0).Range(zm_tag_bounds::kExecute),
        Field::Bool("work_at_start", &S::m_bWorkAtStart, false),
        Field::Text("default_value", &S::m_sDefaultValue, QString::fromLatin1(kZero)),
        Field::Int("filter_index", &S::m_iFilterIndex, -1).Range(zm_tag_bounds::kElementId),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId),
        Field::Text("filter_params", &S::m_sFilterParams),
        Field::Int("filter_usage", &S::m_iFilterUsage, 0).Range(zm_tag_bounds::kFilterUsage),
        Field::LinkEnd(),
    };
    return table;
}

ZMDriverModbusRegisterSettings::ZMDriverModbusRegisterSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMDriverModbusRegisterSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDriverModbusRegisterSettings::refreshFilterCopy()
{
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
}

void ZMDriverModbusRegisterSettings::Save(ptree& node, SaveFlags)
{
    refreshFilterCopy();
    // The runtime needs a number to start from; the text itself is written as the user typed it.
    if (m_sDefaultValue.trimmed().isEmpty())
        m_sDefaultValue = QString::fromLatin1(kZero);
    Fields().Save(*this, node);
}

ptree& ZMDriverModbusRegisterSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDriverModbusRegisterSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMDriverModbusRegisterSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
