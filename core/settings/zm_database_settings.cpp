#include "core/settings/zm_database_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_filter_settings.h"
#include "zm_common/zm_protected_password.h"

using namespace zm_ptree;

namespace {

// Connection keys in the order Save writes them.
constexpr char kDNSDriver[] = "dns_driver";
constexpr char kLogin[] = "login";
constexpr char kPassword[] = "password";
constexpr char kServer[] = "server";
constexpr char kPort[] = "port";
constexpr char kDatabaseName[] = "dbname";

// Query keys in the order Save writes them.
constexpr char kDirection[] = "direction";
constexpr char kFormat[] = "format";
constexpr char kExecute[] = "execute";
constexpr char kWorkAtStart[] = "work_at_start";
constexpr char kDefaultValue[] = "default_value";
constexpr char kFilterIndex[] = "filter_index";
constexpr char kMessageLogIndex[] = "message_log_index";
constexpr char kFilterParams[] = "filter_params";
constexpr char kFilterUsage[] = "filter_usage";
constexpr char kSQLText[] = "sql_text";

constexpr char kDefaultLibrary[] = "zm_db";
constexpr char kZero[] = "0";
constexpr int kHighestPort = 65535;

void warn(const QString& warning)
{
    if (!warning.isEmpty())
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, warning);
}

} // namespace

// --- ZMDatabaseSettings

ZMDatabaseSettings::ZMDatabaseSettings() : m_sLibrary(QString::fromLatin1(kDefaultLibrary)) {}

void ZMDatabaseSettings::setPassword(const QString& password)
{
    if (password == m_sPassword)
        return;
    m_sPassword = password;
    m_sUnreadablePassword.clear();
}

ZMDatabaseConnection ZMDatabaseSettings::Connection() const
{
    ZMDatabaseConnection connection;
    connection.driver = m_sDNSDriver;
    connection.databaseName = m_sDatabaseName;
    connection.login = m_sLogin;
    connection.password = m_sPassword;
    connection.server = m_sServer;
    bool ok = false;
    const int port = m_sPort.trimmed().toInt(&ok, 10);
    connection.port = ok && port >= 0 && port <= kHighestPort ? port : 0;
    return connection;
}

bool ZMDatabaseSettings::Load(const ptree& node)
{
    const struct
    {
        const char* key;
        QString* target;
    } texts[] = {{kDNSDriver, &m_sDNSDriver},
                 {kLogin, &m_sLogin},
                 {kServer, &m_sServer},
                 {kPort, &m_sPort},
                 {kDatabaseName, &m_sDatabaseName}};
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kPassword) {
            QString stored;
            if (ReadValue(property, stored)) {
                QString warning;
                m_sPassword = ZMProtectedPassword::Unprotect(stored, &warning);
                m_sUnreadablePassword = warning.isEmpty() ? QString() : stored;
                warn(warning);
            }
            return;
        }
        for (const auto& t : texts) {
            if (name == t.key) {
                ReadValue(property, *t.target);
                return;
            }
        }
    });
    return true;
}

void ZMDatabaseSettings::Save(ptree& node) const
{
    AppendProperty(node, kDNSDriver, Text(m_sDNSDriver));
    AppendProperty(node, kLogin, Text(m_sLogin));

    QString stored = m_sUnreadablePassword;
    if (stored.isEmpty() || !m_sPassword.isEmpty()) {
        QString warning;
        stored = ZMProtectedPassword::Protect(m_sPassword, &warning);
        warn(warning);
    }
    AppendProperty(node, kPassword, Text(stored));

    AppendProperty(node, kServer, Text(m_sServer));
    AppendProperty(node, kPort, Text(m_sPort));
    AppendProperty(node, kDatabaseName, Text(m_sDatabaseName));
}

ptree& ZMDatabaseSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMDatabaseSettings::UpdateProperties(ptree&, QVariant) {}

// --- ZMSQLDatabaseSettings

ZMSQLDatabaseSettings::ZMSQLDatabaseSettings() : m_sDefaultValue(QString::fromLatin1(kZero))
{
    ZMProcessingDataSettings::ToDefault();
}

bool ZMSQLDatabaseSettings::Load(const ptree& node)
{
    ZMProcessingDataSettings::Load(node);
    const struct
    {
        const char* key;
        int* target;
    } ints[] = {{kDirection, &m_iDirection},
                {kFormat, &m_iFormat},
                {kExecute, &m_iExecute},
                {kFilterIndex, &m_iFilterIndex},
                {kMessageLogIndex, &m_iMessageLogIndex},
                {kFilterUsage, &m_iFilterUsage}};
    const struct
    {
        const char* key;
        QString* target;
    } texts[] = {{kDefaultValue, &m_sDefaultValue},
                 {kFilterParams, &m_sFilterParams},
                 {kSQLText, &m_sSQLText}};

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

void ZMSQLDatabaseSettings::refreshFilterCopy()
{
    CopyFilterOf(static_cast<long>(m_iFilterIndex), m_sFilterParams, m_iFilterUsage);
}

void ZMSQLDatabaseSettings::Save(ptree& node)
{
    refreshFilterCopy();
    ZMProcessingDataSettings::Save(node);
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
    AppendProperty(node, kSQLText, Text(m_sSQLText));
    saveLinks(node);
}

ptree& ZMSQLDatabaseSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMSQLDatabaseSettings::UpdateProperties(ptree&, QVariant) {}

