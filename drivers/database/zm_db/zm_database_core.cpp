#include "drivers/database/zm_db/zm_database_core.h"

#include "drivers/database/zm_db/zm_database_read_thread.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QSqlQuery>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <atomic>
#include <sstream>

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "zm.db")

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

ZMDatabaseCore::ZMDatabaseCore() : m_connectionName(nextConnectionName()) {}

ZMDatabaseCore::~ZMDatabaseCore()
{
    // A running reading thread would hand its values to a deleted object.
    stop();
    zmdatabase::removeConnection(m_writeDatabase);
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
        settings.server = params.get<std::string>("<xmlattr>.server");
        settings.port =
            params.get<int>("<xmlattr>.port", zmdatabase::ConnectionSettings::kDefaultPort);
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
        qCWarning(lcDatabase, "libzm_db: the parameters cannot be read: %s", e.what());
        settings.clearPassword();
        return false;
    }

    for (auto it = readQueries.cbegin(); it != readQueries.cend(); ++it) {
        const QString sql =
            zmdatabase::removePlaceholderGroups(QString::fromStdString(it.value().sqlText));
        if (!zmdatabase::isSelectQuery(sql)) {
            qCWarning(lcDatabase, "libzm_db: read query \"%s\" has no SELECT and is not run",
                      it.key().c_str());
        }
    }

    m_settings.clearPassword();
    m_settings = std::move(settings);
    m_writeQueries = writeQueries;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readQueries = readQueries;
    return true;
}

bool ZMDatabaseCore::start()
{
    if (m_pReadThread)
        return true;
    QueryMap queries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queries = m_readQueries;
    }
    m_pReadThread = new ZMDatabaseReadThread(m_settings, m_connectionName, queries);
    // The hand-over runs in the reading thread, under m_mutex.
    connect(m_pReadThread, &ZMDatabaseReadThread::onThreadDone, this,
            &ZMDatabaseCore::OnThreadFinished, Qt::DirectConnection);
    m_pReadThread->start(QThread::InheritPriority);
    return true;
}

bool ZMDatabaseCore::stop()
{
    if (!m_pReadThread)
        return true;
    m_pReadThread->quit();
    m_pReadThread->wait();
    delete m_pReadThread;
    m_pReadThread = nullptr;
    return true;
}

void ZMDatabaseCore::OnThreadFinished(const QueryMap& queries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readQueries = queries;
}

bool ZMDatabaseCore::read(std::string name, zmdatabase::ZM_IO, double& value, unsigned short)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_readQueries.constFind(name);
    if (it != m_readQueries.cend())
        value = it.value().value;
    return true;
}

bool ZMDatabaseCore::openWriteConnection()
{
    if (!m_writeDatabase.isValid() && m_writeDatabase.connectionName().isEmpty())
        m_writeDatabase = zmdatabase::addConnection(m_settings, m_connectionName + "_write");
    return m_writeDatabase.isOpen() || m_writeDatabase.open();
}

bool ZMDatabaseCore::write(std::string name, zmdatabase::ZM_IO, double value, unsigned short)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!openWriteConnection())
        return false;
    const auto it = m_writeQueries.constFind(name);
    if (it == m_writeQueries.cend())
        return true;
    const zmdatabase::WriteStatement statement =
        zmdatabase::buildWriteStatement(it.value().sqlText, name);
    if (!statement.isInsert || runWrite(statement, value))
        return true;
    // The connection may have been lost since the last write: run the statement once more on a
    // fresh one. A statement that fails again is not retried (its result is not reported).
    m_writeDatabase.close();
    if (!openWriteConnection())
        return false;
    runWrite(statement, value);
    return true;
}

bool ZMDatabaseCore::runWrite(const zmdatabase::WriteStatement& statement, double value)
{
    // The value is bound, never spliced into the text, so it keeps every digit and cannot change
    // what the statement does. A text parameter gets the shortest text that reads back as the
    // same double.
    QSqlQuery query(m_writeDatabase);
    if (!query.prepare(statement.sql))
        return false;
    const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    for (const zmdatabase::WriteStatement::Parameter parameter : statement.parameters) {
        if (parameter == zmdatabase::WriteStatement::Parameter::Text)
            query.addBindValue(text);
        else
            query.addBindValue(value);
    }
    return query.exec();
}

bool ZMDatabaseCore::get_error(std::string, double&)
{
    return true;
}

bool ZMDatabaseCore::get_failure(std::string, double&)
{
    return true;
}

extern "C" ZM_PLUGIN_EXPORT zmdatabase::IZMDatabase* Create(std::string)
{
    return new ZMDatabaseCore();
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}
