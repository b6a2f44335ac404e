/*
 * Ties a database connection of the project to an object made by the database library. Init looks
 * up the library's Create, makes the object and hands it an XML text with the connection's
 * parameters and its SQL query tags. Start, Stop and the device methods then pass their calls on
 * to that object, so Init must have succeeded before them. Faults and recoveries come back through
 * onMessage, which sorts them by connection or query.
 */
#include "zm_rtm/drivers/zm_database_interpetator.h"

#include "core/elements/zm_core_database_elements.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_driver_connection_notices.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

using boost::property_tree::ptree;

namespace {

// The cast is unchecked: tag must be of the type that acceptsTag tests for.
unsigned short formatOf(ZMCoreBaseElement* tag)
{
    return static_cast<unsigned short>(
        static_cast<ZMCoreSQLDatabaseElement*>(tag)->GetSettings().Format());
}

} // namespace

// The pointer is null when Init never ran or failed. destroy() is the library's own code, so the
// library must still be loaded here.
ZMDatabaseInterpetator::~ZMDatabaseInterpetator()
{
    if (m_iDatabase)
        m_iDatabase->destroy();
}

// A null element fails the cast first, so GetType() is not called on it.
void ZMDatabaseInterpetator::AddSQLQueries(ptree& queries, ZMCoreBaseElement* element)
{
    auto* query = dynamic_cast<ZMCoreSQLDatabaseElement*>(element);
    if (!query || element->GetType() != ZMElementType::SQL_Database)
        return;
    const ZMSQLDatabaseSettings& s = query->GetSettings();
    // add() appends a new node on each call, where put() would reuse the first: two query tags
    // give two sql_query nodes.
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
    // The folder above the program's directory: "/opt/scada/bin" gives "/opt/scada".
    const std::string folder = zm_rtm::PluginFolder();
    const auto create = reinterpret_cast<zmdatabase::CreateFunction>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return bindingFailed(QStringLiteral("The database library has no entry point Create."));
    m_iDatabase = create(folder);
    if (!m_iDatabase)
        return bindingFailed(QStringLiteral("The database library made no reader."));
    // The order matters: onMessage reads m_sender without a lock from the plug-in's threads, so
    // the name is set before the callback, and the callback before init(), whose messages would
    // otherwise have no receiver.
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

// The caller's filter text is neither read nor changed, since the base method gets a local empty
// one by reference.
void ZMDatabaseInterpetator::Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString&,
                                  Zm::int32_t& filterUsage, long& messageLogIndex,
                                  Zm::bool_t& manualControl, QString& tagName,
                                  ZMProcessingDataSettings* processing)
{
    // No conversion: the plain path of the value path, whatever filter the tag names.
    QString noFilter;
    ZMValuePathDriverInterpetator::Read(driver, tag, noFilter, filterUsage, messageLogIndex,
                                        manualControl, tagName, processing);
}

// Each pattern pair matches a fault and its recovery to the same key. A text starting with 'Read
// query "Level"' matches the third pattern, whose group takes in the quotes, so the key is 'read
// query "Level"', apart from the write query of that name.
void ZMDatabaseInterpetator::onMessage(std::string category, std::string text)
{
    const QString message = QString::fromStdString(text);
    // The reading and the writing connection fail and come back each on its own, and so does
    // each query: one's return never clears the notice of another that still fails.
    const QString connection = zm_rtm::ConnectionOfRecord(
        message,
        {{"^database \".*?\"(?: on \\S+)? (?:cannot be read|is read again)", "reading"},
         {"^database \".*?\"(?: on \\S+)? (?:cannot be written|is written again)", "writing"},
         {"^[Rr]ead query (\".*?\")", "read query \\1"},
         {"^[Ww]rite query (\".*?\")", "write query \\1"}});
    // The plug-in writes each of its texts to standard error itself.
    zm_rtm::ShowConnectionMessage(QString::fromStdString(category), message, m_sender, connection,
                                  zm_rtm::StandardError::ToldByPlugIn);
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

// Asks under the tag's own name, the one AddSQLQueries put in the configuration. The local is
// needed because std::uint64_t and quint64 can be different types of the same width, and a
// reference to one does not bind to the other. On false, stamp is left as it was.
bool ZMDatabaseInterpetator::deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp)
{
    ZM_ASSERT(m_iDatabase);
    std::uint64_t answer = 0;
    if (!m_iDatabase->answerStamp(tag->GetName().toStdString(), zmdatabase::ZM_IO{}, answer))
        return false;
    stamp = answer;
    return true;
}

void ZMDatabaseInterpetator::afterWrite(ZMProcessingDataSettings* processing, const CZMData& slot,
                                        double value, const QString& tagName)
{
    // A value inside the hysteresis only keeps the limit message back: nothing follows here.
    LimitCheck(processing, slot, value, tagName);
}
