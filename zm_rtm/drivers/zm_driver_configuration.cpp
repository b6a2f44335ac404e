#include "zm_rtm/drivers/zm_driver_configuration.h"

#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QFileInfo>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

using boost::property_tree::ptree;

namespace zm_rtm {

// The configuration's name and the reads' and writes' code of one register come from the same
// kind, whatever the letter case of the stored text: a register the plug-in polled as another
// kind would never give its reads a value, while its writes went to the right kind.
std::string RegisterTypeName(const QString& storedType)
{
    static const char* const kNames[] = {"Coils", "DiscreteInputs", "InputRegisters",
                                         "HoldingRegisters"};
    return kNames[RegisterTypeCode(storedType)];
}

unsigned RegisterTypeCode(const QString& storedType)
{
    const QString upper = storedType.toUpper();
    if (upper == QLatin1String("COILS"))
        return 0;
    if (upper == QLatin1String("DISCRETE INPUTS"))
        return 1;
    if (upper == QLatin1String("INPUT REGISTERS"))
        return 2;
    return 3;
}

void AddDataUnits(ptree& units, ZMCoreBaseElement* driver, bool splitWide)
{
    for (const auto& child : driver->GetChildren()) {
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(child.data());
        if (!reg || reg->GetType() != ZMElementType::Modbus_Register)
            continue;
        const ZMDriverModbusRegisterSettings& s = reg->GetSettings();
        auto addUnit = [&](int address) {
            ptree& unit = units.add("dataUnit", "");
            unit.put("<xmlattr>.type", RegisterTypeName(s.RegisterType()));
            unit.put("<xmlattr>.address", address);
            unit.put("<xmlattr>.direction", s.Direction());
            unit.put("<xmlattr>.format", s.Format());
        };
        addUnit(s.RegisterAddress());
        if (splitWide && (s.Format() == 1 || s.Format() == 2))
            addUnit(s.RegisterAddress() + 1);
    }
}

std::string WriteConfiguration(const ptree& tree, int indentCount)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree,
                                    boost::property_tree::xml_writer_make_settings<std::string>(
                                        '\t', static_cast<std::size_t>(indentCount), "utf-8"));
    return out.str();
}

ZMProcessingDataSettings* TagProcessingSettings(ZMCoreBaseElement* element)
{
    // The tag classes are final: a type comparison each, before the generators' dynamic cast.
    if (ZMIsElementOf<ZMCoreDriverModbusRegisterElement>(element))
        return &static_cast<ZMCoreDriverModbusRegisterElement*>(element)->GetSettings();
    if (ZMIsElementOf<ZMCoreDriverRWTagElement>(element))
        return &static_cast<ZMCoreDriverRWTagElement*>(element)->GetSettings();
    if (ZMIsElementOf<ZMCoreSQLDatabaseElement>(element))
        return &static_cast<ZMCoreSQLDatabaseElement*>(element)->GetSettings();
    if (auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(element))
        return &generator->GetSettings();
    return nullptr;
}

std::string PluginFolder()
{
    const QString dir = Settings::instance()->GetProgramDirPath();
    ZM_ASSERT(!dir.trimmed().isEmpty());
    return QFileInfo(dir).path().toStdString();
}

} // namespace zm_rtm
