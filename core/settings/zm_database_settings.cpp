/*
 * Describes the stored values of a database connection and of an SQL query in two static field
 * tables, each entry tying a key to a member and, where it has one, an editor control. Defaults,
 * loading, saving and the property sheet calls all run through these tables, so the constructors
 * and Load cannot disagree about which fields exist. Beside the tables, Connection() turns the
 * port text into a number, and setPassword() keeps the clear password and its unreadable stored
 * text in step.
 */
#include "core/settings/zm_database_settings.h"

#include "core/settings/zm_settings_field_table.h"

using boost::property_tree::ptree;

namespace {

// The largest 16-bit port number: 65535 passes in Connection(), 65536 becomes 0.
constexpr int kHighestPort = 65535;

} // namespace

// --- ZMDatabaseSettings

const ZMSettingsFieldTable<ZMDatabaseSettings>& ZMDatabaseSettings::Fields()
{
    using S = ZMDatabaseSettings;
    using Field = ZMSettingsField<S>;
    // Built on the first call and shared by all objects, since it holds member pointers and no
    // values. The password entry takes two members, so a stored text that cannot be read survives
    // beside the clear one.
    static const ZMSettingsFieldTable<S> table{
        Field::Text("dns_driver", &S::m_sDNSDriver)
            .Control(zm_settings::ControlKind::Line, "leDNS_Driver", "lbDNS_Driver",
                     QT_TRANSLATE_NOOP("QObject", "DNS/Driver:")),
        Field::Text("login", &S::m_sLogin)
            .Control(zm_settings::ControlKind::Line, "leUsername", "lbUsername",
                     QT_TRANSLATE_NOOP("QObject", "Username:")),
        Field::Password("password", &S::m_sPassword, &S::m_sUnreadablePassword)
            .Control(zm_settings::ControlKind::Line, "lePassword", "lbPassword",
                     QT_TRANSLATE_NOOP("QObject", "Password:")),
        Field::Text("server", &S::m_sServer)
            .Control(zm_settings::ControlKind::Line, "leServer", "lbServer",
                     QT_TRANSLATE_NOOP("QObject", "Server:")),
        Field::Text("port", &S::m_sPort)
            .Control(zm_settings::ControlKind::Line, "lePort", "lbPort",
                     QT_TRANSLATE_NOOP("QObject", "Port:")),
        Field::Text("dbname", &S::m_sDatabaseName)
            .Control(zm_settings::ControlKind::Line, "leDBName", "lbDBName",
                     QT_TRANSLATE_NOOP("QObject", "Database name:")),
    };
    return table;
}

ZMDatabaseSettings::ZMDatabaseSettings() : m_sLibrary(QStringLiteral("zm_db"))
{
    // The library name has no table entry, so the initializer list sets it.
    Fields().SetDefaults(*this);
}

void ZMDatabaseSettings::setPassword(const QString& password)
{
    // After a failed read the password is empty; setting empty again must stop here, or the stored
    // text would be cleared and lost at the next Save.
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
    // Base 10 is fixed, so "0502" gives 502 and "0x1F6" fails; blanks around the number are
    // dropped.
    const int port = m_sPort.trimmed().toInt(&ok, 10);
    // Empty text, "-1" and "70000" all end as 0.
    connection.port = ok && port >= 0 && port <= kHighestPort ? port : 0;
    return connection;
}

bool ZMDatabaseSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMDatabaseSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMDatabaseSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMDatabaseSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

// --- ZMSQLDatabaseSettings

const ZMSettingsFieldTable<ZMSQLDatabaseSettings>& ZMSQLDatabaseSettings::Fields()
{
    using S = ZMSQLDatabaseSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::BasePart<ZMProcessingDataSettings>(),
        Field::BasePart<ZMDriverTagSettings>(),
        Field::Text("sql_text", &S::m_sSQLText)
            .Length(zm_settings::kScriptLength)
            .Control(zm_settings::ControlKind::PlainText, "teSQLText", "gbSQLText",
                     QT_TRANSLATE_NOOP("QObject", "SQL text")),
        Field::LinkEnd(),
    };
    return table;
}

ZMSQLDatabaseSettings::ZMSQLDatabaseSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMSQLDatabaseSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMSQLDatabaseSettings::Save(ptree& node)
{
    // Must come before the table writes, as it changes members that are then saved; this is why
    // Save is not const here.
    prepareSave();
    Fields().Save(*this, node);
}

ptree& ZMSQLDatabaseSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMSQLDatabaseSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMSQLDatabaseSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
