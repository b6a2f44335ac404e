#include "core/settings/zm_driver_modbus_register_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

#include <cstdint>
#include <limits>

using boost::property_tree::ptree;

// --- ZMDriverModbusErrorSettings

const ZMSettingsFieldTable<ZMDriverModbusErrorSettings>& ZMDriverModbusErrorSettings::Fields()
{
    using S = ZMDriverModbusErrorSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        // -1 until the element is made; then 0 the failure flag, 1 the error count. Any 32-bit
        // value is kept as stored: one that names neither state delivers no value (the status
        // query asks the plug-in nothing for it), and is saved back unchanged.
        Field::Int("parameter", &S::m_iParameter, -1)
            .Range(std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max()),
        Field::Int("message_log_index", &S::m_iMessageLogIndex, -1)
            .Range(zm_tag_bounds::kElementId)
            .Control(zm_settings::ControlKind::Combo, "cbMessageLog", "lbMessageLog",
                     QT_TRANSLATE_NOOP("QObject", "Message Dictionary:")),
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
        // The page takes any address of decimal digits and the file keeps it: one past the 16-bit
        // addresses of the protocol reaches the plug-in, which refuses it, naming it, where an
        // end of the range would poll another register. The group table offers the 16-bit ones.
        Field::Int("address", &S::m_iRegisterAddress, 0)
            .Range(0, std::numeric_limits<std::int32_t>::max())
            .Control(zm_settings::ControlKind::NumberLine, "leRegisterAddress", "lbRegisterAddress",
                     QT_TRANSLATE_NOOP("QObject", "Register Address:")),
        Field::BasePart<ZMDriverTagSettings>(),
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

void ZMDriverModbusRegisterSettings::Save(ptree& node, SaveFlags)
{
    prepareSave();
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
