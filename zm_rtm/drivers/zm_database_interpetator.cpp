#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/base/zm_core_datable_element.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/settings/zm_processing_data_settings.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

using boost::property_tree::ptree;

namespace {

constexpr int kDirectionOutput = 1;
constexpr int kDirectionInOut = 2;

unsigned short formatOf(ZMCoreBaseElement* tag)
{
    return static_cast<unsigned short>(
        static_cast<ZMCoreSQLDatabaseElement*>(tag)->GetSettings().Format());
}

} // namespace

ZMDatabaseInterpetator::~ZMDatabaseInterpetator()
{
    if (m_iDatabase)
        m_iDatabase->destroy();
}

void ZMDatabaseInterpetator::AddSQLQueries(ptree& queries, ZMCoreBaseElement* element)
{
    auto* query = dynamic_cast<ZMCoreSQLDatabaseElement*>(element);
    if (!query || element->GetType() != ZMElementType::SQL_Database)
        return;
    const ZMSQLDatabaseSettings& s = query->GetSettings();
    ptree& node = queries.add("sql_query", "");
    node.put("<xmlattr>.name", element->GetName().toStdString());
    node.put("<xmlattr>.sql_text", s.SQLText().toStdString());
    node.put("<xmlattr>.direction", s.Direction());
    node.put("<xmlattr>.format", s.Format());
}

std::string ZMDatabaseInterpetator::Configuration(ZMCoreBaseElement* element)
{
    auto* connection = dynamic_cast<ZMCoreDatabaseElement*>(element);
    ZM_ASSERT(connection);
    const ZMDatabaseSettings& s = connection->GetSettings();
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    parameters.put("<xmlattr>.dns_driver", s.DNS_Driver().toStdString());
    parameters.put("<xmlattr>.db_name", s.DatabaseName().toStdString());
    parameters.put("<xmlattr>.login", s.Login().toStdString());
    parameters.put("<xmlattr>.password", s.Password().toStdString());
    parameters.put("<xmlattr>.server", s.Server().toStdString());
    // The connection's port goes too, so a server on another port than its driver's default is
    // reached.
    parameters.put("<xmlattr>.port", s.Port().toStdString());
    ptree& queries = parameters.add("SQLQueries", "");
    for (const auto& child : element->GetChildren())
        AddSQLQueries(queries, child.data());
    return zm_rtm::WriteConfiguration(tree, 0);
}

bool ZMDatabaseInterpetator::Init(ZMCoreBaseElement* element, Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(dynamic_cast<ZMCoreDatabaseElement*>(element));
    const std::string folder = zm_rtm::PluginFolder();
    const auto create = reinterpret_cast<zmdatabase::CreateFunction>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return bindingFailed(QStringLiteral("The database library has no entry point Create."));
    m_iDatabase = create(folder);
    if (!m_iDatabase)
        return bindingFailed(QStringLiteral("The database library made no reader."));
    m_sender = element->GetName();
    m_iDatabase->setCallback(this);
    m_iDatabase->init(Configuration(element));
    return true;
}

void ZMDatabaseInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iDatabase);
    m_iDatabase->start();
}

void ZMDatabaseInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iDatabase);
    m_iDatabase->stop();
}

void ZMDatabaseInterpetator::Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag,
                                  QString& filterParams, Zm::int32_t& filterUsage,
                                  long& messageLogIndex, Zm::bool_t& manualControl,
                                  QString& tagName, ZMProcessingDataSettings* processing)
{
    IZMCoreDatableElement* data = tag ? tag->AsDatable() : nullptr;
    if (!data || !processing || !acceptsTag(tag))
        return;
    const int direction = processing->Direction();
    if (direction == kDirectionOutput)
        return;
    double value = StartingValue(*data, manualControl);
    if (direction == kDirectionInOut && data->dataChanged())
        Write(driver, tag, filterParams, filterUsage, messageLogIndex, manualControl, tagName,
              processing);
    if (!manualControl && !deviceRead(tag, tagName, value))
        return;
    double previous = 0.0;
    StoreAndReport(*data, value, messageLogIndex, tagName, previous);
}

void ZMDatabaseInterpetator::onMessage(std::string category, std::string text)
{
    const auto& show = zm_rtm::GetDriverServices().showCustomMessage;
    if (show)
        show(QString::fromStdString(category), 0, QString::fromStdString(text), m_sender);
}

bool ZMDatabaseInterpetator::acceptsTag(ZMCoreBaseElement* tag) const
{
    return ZMIsElementOf<ZMCoreSQLDatabaseElement>(tag);
}

bool ZMDatabaseInterpetator::deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value)
{
    ZM_ASSERT(m_iDatabase);
    return m_iDatabase->read(name.toStdString(), zmdatabase::ZM_IO{}, value, formatOf(tag));
}

bool ZMDatabaseInterpetator::deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value)
{
    ZM_ASSERT(m_iDatabase);
    return m_iDatabase->write(name.toStdString(), zmdatabase::ZM_IO{}, value, formatOf(tag));
}

void ZMDatabaseInterpetator::afterWrite(ZMProcessingDataSettings* processing, const CZMData& slot,
                                        double value, const QString& tagName)
{
    // A value inside the hysteresis only keeps the limit message back: nothing follows here.
    LimitCheck(processing, slot, value, tagName);
}
