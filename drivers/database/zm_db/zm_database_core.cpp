#include "drivers/database/zm_db/zm_database_core.h"

#include "drivers/database/zm_db/zm_database_read_thread.h"
#include "drivers/database/zm_db/zm_database_write_thread.h"
#include "zm_common/values/zm_dotted_address.h"
#include "zm_common/process/zm_thread_limit.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <atomic>
#include <sstream>
#include <system_error>

namespace {

enum Direction
{
    Read = 0,
    Write = 1,
    ReadWrite = 2
};

QString nextConnectionName()
{
    static std::atomic<unsigned> serial{0};
    return QStringLiteral("rtm_conn_%1").arg(++serial);
}

} // namespace

ZMDatabaseCore::ZMDatabaseCore(const zmdatabase::Intervals& intervals)
    : m_connectionName(nextConnectionName()), m_intervals(intervals)
{
}

ZMDatabaseCore::~ZMDatabaseCore()
{
    // A running reading thread would hand its values to a deleted object.
    stop();
    m_settings.clearPassword();
}

void ZMDatabaseCore::destroy()
{
    delete this;
}

bool ZMDatabaseCore::init(std::string parameters)
{
    namespace pt = boost::property_tree;
    zmdatabase::ConnectionSettings settings;
    QueryMap readQueries;
    QueryMap writeQueries;
    try {
        pt::ptree tree;
        std::istringstream in(parameters);
        pt::read_xml(in, tree);
        const pt::ptree& params = tree.get_child("Parameters");
        settings.driver = params.get<std::string>("<xmlattr>.dns_driver");
        settings.dbName = params.get<std::string>("<xmlattr>.db_name");
        settings.login = params.get<std::string>("<xmlattr>.login");
        settings.password = params.get<std::string>("<xmlattr>.password");
        // Reached as the editor's field shows it (010.0.0.1 is 10.0.0.1), and so named in
        // every fault told about the connection.
        settings.server = Zm::ConnectionHostText(
                              QString::fromStdString(params.get<std::string>("<xmlattr>.server")))
                              .toStdString();
        // Taken as typed: a text that is no port never stands for the default one.
        settings.takePort(params.get<std::string>("<xmlattr>.port", ""));
        for (const auto& child : params.get_child("SQLQueries")) {
            if (child.first != "sql_query")
                continue;
            const std::string name = child.second.get<std::string>("<xmlattr>.name");
            const QueryData query{child.second.get<std::string>("<xmlattr>.sql_text"), 0.0};
            const int direction = std::stoi(child.second.get<std::string>("<xmlattr>.direction"));
            if (direction == Read || direction == ReadWrite)
                readQueries.insert(name, query);
            if (direction == Write || direction == ReadWrite)
                writeQueries.insert(name, query);
        }
    } catch (const std::exception& e) {
        // The reason names the element or attribute, never a value, so no password can leak.
        m_events.once("parameters", zmdatabase::ZMDatabaseEvents::kMalfunction,
                      std::string("the parameters cannot be read: ") + e.what());
        settings.clearPassword();
        return false;
    }
    reportQueriesNotRun(readQueries, writeQueries);

    m_settings.clearPassword();
    m_settings = std::move(settings);
    m_writeQueries = writeQueries;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readQueries = readQueries;
    return true;
}

void ZMDatabaseCore::reportQueriesNotRun(const QueryMap& readQueries, const QueryMap& writeQueries)
{
    for (auto it = writeQueries.cbegin(); it != writeQueries.cend(); ++it) {
        if (!zmdatabase::writeQueryRuns(it.value().sqlText, it.key())) {
            m_events.once("insert " + it.key(), zmdatabase::ZMDatabaseEvents::kMalfunction,
                          "Write query \"" + it.key() +
                              "\" has no INSERT and is not run, so its values are never "
                              "written: only a text holding INSERT is run for writing; change "
                              "its text to an INSERT statement");
        }
    }
    for (auto it = readQueries.cbegin(); it != readQueries.cend(); ++it) {
        const QString sql =
            zmdatabase::removePlaceholderGroups(QString::fromStdString(it.value().sqlText));
        if (!zmdatabase::isSelectQuery(sql)) {
            m_events.once("select " + it.key(), zmdatabase::ZMDatabaseEvents::kMalfunction,
                          "read query \"" + it.key() + "\" has no SELECT and is not run");
        }
    }
}

void ZMDatabaseCore::setCallback(zmdatabase::CallbackData* callback)
{
    m_events.setCallback(callback);
}

bool ZMDatabaseCore::start()
{
    if (m_pReadThread)
        return true;
    QueryMap queries;
    {
        // A value of the run before is no fresh value of this one.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (QueryData& query : m_readQueries)
            query.hasValue = false;
        queries = m_readQueries;
    }
    // Each thread's watch runs a thread of its own, made with it. Without either thread the
    // object neither reads nor writes: none is kept, and the operator is told why.
    try {
        // A query without an answer makes every value of the object unreliable at once, while
        // the reading thread is still held by it (called on the thread's watch); a lost
        // connection does too, and a query's own fault its value, each before it is told.
        m_pReadThread = new ZMDatabaseReadThread(
            m_settings, m_connectionName, queries, m_intervals, m_events,
            [this](const std::optional<std::string>& query) { withdrawValues(query); });
        // The hand-over runs in the reading thread, under m_mutex.
        connect(m_pReadThread, &ZMDatabaseReadThread::onThreadDone, this,
                &ZMDatabaseCore::OnThreadFinished, Qt::DirectConnection);
        m_pWriteThread = new ZMDatabaseWriteThread(m_settings, m_connectionName + "_write",
                                                   m_writeQueries, m_intervals, m_events);
    } catch (const std::system_error& error) {
        delete m_pReadThread;
        m_pReadThread = nullptr;
        tellNoThread(error.code().message());
        return false;
    }
    const bool reading = zm_thread_limit::Started(*m_pReadThread);
    if (!reading || !zm_thread_limit::Started(*m_pWriteThread)) {
        stop();
        tellNoThread("the system made none");
        return false;
    }
    return true;
}

void ZMDatabaseCore::tellNoThread(const std::string& why)
{
    m_events.once("threads", zmdatabase::ZMDatabaseEvents::kMalfunction,
                  "no thread could be made for its reading and writing (" + why +
                      "): it reads and writes nothing, so its values are unreliable. " +
                      zm_thread_limit::Mend().toStdString() + ", then start the project again.");
}

bool ZMDatabaseCore::stop()
{
    if (!m_pReadThread)
        return true;
    // Both are told first, and each cuts off the login or statement it waits for, so neither
    // waits for the server.
    m_pReadThread->requestStop();
    m_pWriteThread->requestStop();
    m_pReadThread->wait();
    m_pWriteThread->wait();
    delete m_pReadThread;
    delete m_pWriteThread;
    m_pReadThread = nullptr;
    m_pWriteThread = nullptr;
    return true;
}

void ZMDatabaseCore::OnThreadFinished(const QueryMap& queries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readQueries = queries;
}

void ZMDatabaseCore::withdrawValues(const std::optional<std::string>& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (name) {
        const auto it = m_readQueries.find(*name);
        if (it != m_readQueries.end())
            it.value().hasValue = false;
        return;
    }
    for (QueryData& query : m_readQueries)
        query.hasValue = false;
}

bool ZMDatabaseCore::read(std::string name, zmdatabase::ZM_IO, double& value, unsigned short)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_readQueries.constFind(name);
    if (it == m_readQueries.cend())
        return true;
    if (!it.value().hasValue)
        return false;
    value = it.value().value;
    return true;
}

bool ZMDatabaseCore::answerStamp(std::string name, zmdatabase::ZM_IO, std::uint64_t& stamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_readQueries.constFind(name);
    if (it == m_readQueries.cend() || !it.value().hasValue)
        return false;
    stamp = it.value().answer;
    return true;
}

bool ZMDatabaseCore::write(std::string name, zmdatabase::ZM_IO, double value, unsigned short)
{
    // Before start (or after stop) nothing can take a value: it stays pending in the host.
    if (!m_pWriteThread)
        return m_writeQueries.count(name) == 0;
    return m_pWriteThread->write(name, value);
}

bool ZMDatabaseCore::get_error(std::string, double&)
{
    return true;
}

bool ZMDatabaseCore::get_failure(std::string, double&)
{
    return true;
}
