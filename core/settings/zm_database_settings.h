#pragma once

// The settings of the SQL data source.
//
// ZMDatabaseSettings: one database connection: the platform SQL driver name, the database name,
// the login and its password, the server and its port (as text). The runtime serves the
// connection with the plug-in library program directory + "lib" + Library() + ".so" and hands it
// Connection(), the same six values, port included, with which the database editor tests the
// connection, so both reach the same server port. Stored as "property" children "dns_driver",
// "login", "password", "server", "port", "dbname" of the database's element node; no links.
//
// The password is held in clear in memory only. Save writes it through
// ZMProtectedPassword::Protect, Load reads it through Unprotect, so an older file's clear value is
// taken as it is and written protected at the next save. A protected value that cannot be taken
// back (no key, another installation's key, damaged text) loads as the empty password, and that
// stored text is written back unchanged until the password is changed, so that saving on a
// station without the key does not lose the password.
//
// ZMSQLDatabaseSettings: one SQL query below a connection, treated like a driver tag: its SQL
// text besides what every driver tag keeps (ZMDriverTagSettings: direction, format and write
// mode, start write, default value, filter and dictionary with the filter copy, the
// value-processing part and the link field). Stored as the value-processing part's keys, then
// the shared keys "direction", "format", "execute", "work_at_start", "default_value",
// "filter_index", "message_log_index", "filter_params", "filter_usage", then "sql_text", then one
// "link" child per link record, without far-end GUIDs.
//
// Ownership: plain values held by their element for the element's whole life; GetLinks hands out
// a reference valid while the settings live. The tree arguments belong to the caller. The query
// settings are never destroyed through a ZMProcessingDataSettings or ZMDriverTagSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime they
// are loaded before the worker thread starts, which then only reads them); no lock.
// Errors: nothing throws. Load always succeeds: a missing or unreadable value keeps what was
// there. A password that cannot be protected or taken back is reported as a warning through
// ZMCoreIDEServices::ShowMessage, never with the password in it, and never written in clear. The
// query's Save has no error path: a filter id that names no filter element is taken as no filter.

#include "core/settings/zm_driver_tag_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

// The values a database connection is opened with, in the editor's connection test and in the
// runtime alike.
struct ZMDatabaseConnection
{
    QString driver;
    QString databaseName;
    QString login;
    QString password; // clear
    QString server;
    // The port text as a number; 0 when it is no decimal number from 0 to 65535.
    int port = 0;
};

class ZMDatabaseSettings
{
public:
    // Every field empty; library "zm_db".
    ZMDatabaseSettings();

    QString Library() const { return m_sLibrary; }
    const QString& DNS_Driver() const { return m_sDNSDriver; }
    void setDNS_Driver(const QString& driver) { m_sDNSDriver = driver; }
    const QString& DatabaseName() const { return m_sDatabaseName; }
    void setDatabaseName(const QString& name) { m_sDatabaseName = name; }
    const QString& Login() const { return m_sLogin; }
    void setLogin(const QString& login) { m_sLogin = login; }
    // The clear password.
    const QString& Password() const { return m_sPassword; }
    // A new password also drops a stored value that could not be taken back.
    void setPassword(const QString& password);
    const QString& Server() const { return m_sServer; }
    void setServer(const QString& server) { m_sServer = server; }
    const QString& Port() const { return m_sPort; }
    void setPort(const QString& port) { m_sPort = port; }

    // The six values to open the connection with.
    ZMDatabaseConnection Connection() const;

    // True.
    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value = QVariant());

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMDatabaseSettings>& Fields();

private:
    QString m_sLibrary;
    QString m_sDNSDriver;
    QString m_sDatabaseName;
    QString m_sLogin;
    QString m_sPassword;
    QString m_sServer;
    QString m_sPort;
    // The stored form of a password that Load could not take back; written back by Save while
    // the password is still empty.
    QString m_sUnreadablePassword;
};

class ZMSQLDatabaseSettings final : public ZMDriverTagSettings
{
public:
    // The processing part's defaults; empty SQL text, direction, format and write mode 0, no
    // start write, default value "0", no filter and no dictionary, no links, a fresh link GUID.
    ZMSQLDatabaseSettings();

    const QString& SQLText() const { return m_sSQLText; }
    void setSQLText(const QString& text) { m_sSQLText = text; }

    // --- Storage into the element's own node.
    // The processing part's keys, then the own keys; when the node has "link" children, the links
    // are replaced by them. True. Does not refresh the filter copy: the stored one stands until
    // the next Save.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy and a blank default value first, in the object too
    // (ZMDriverTagSettings).
    void Save(boost::property_tree::ptree& node);
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value = QVariant());
    // The link field.
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMSQLDatabaseSettings>& Fields();

private:
    QString m_sSQLText;
};
