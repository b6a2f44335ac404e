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
// text, direction (0 input, 1 output, 2 input and output), format (0 discrete 16-bit, 1 discrete
// 32-bit, anything else analog), write mode (0 on change, 1 always), start write, default value,
// the filter and message dictionary it uses (with a copy of that filter's converter text and
// usage, so the runtime needs no filter element), the value-processing part it derives from and
// a link field. Stored as the value-processing part's keys, then "direction", "format",
// "execute", "work_at_start", "default_value", "filter_index", "message_log_index",
// "filter_params", "filter_usage", "sql_text", then one "link" child per link record, without
// far-end GUIDs. Filter and dictionary ids are element ids (32-bit signed), -1 for none, compared
// with 64-bit ids after sign extension.
//
// Ownership: plain values held by their element for the element's whole life; GetLinks hands out
// a reference valid while the settings live. The tree arguments belong to the caller. The query
// settings are never destroyed through a ZMProcessingDataSettings pointer.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime they
// are loaded before the worker thread starts, which then only reads them); no lock.
// Errors: nothing throws. Load always succeeds: a missing or unreadable value keeps what was
// there. A password that cannot be protected or taken back is reported as a warning through
// ZMCoreIDEServices::ShowMessage, never with the password in it, and never written in clear. The
// query's Save has no error path: a filter id that names no filter element is taken as no filter.

#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_processing_data_settings.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"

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

class ZMSQLDatabaseSettings final : public ZMProcessingDataSettings, public ZMSettingsLinkField
{
public:
    // The processing part's defaults; empty SQL text, direction, format and write mode 0, no
    // start write, default value "0", no filter and no dictionary, no links, a fresh link GUID.
    ZMSQLDatabaseSettings();

    int Direction() const override { return m_iDirection; }
    void setDirection(int direction) { m_iDirection = direction; }
    int Format() const override { return m_iFormat; }
    void setFormat(int format) { m_iFormat = format; }
    int Execute() const override { return m_iExecute; }
    void setExecute(int mode) { m_iExecute = mode; }

    const QString& SQLText() const { return m_sSQLText; }
    void setSQLText(const QString& text) { m_sSQLText = text; }
    // For an output: the runtime writes the default value when the project starts.
    bool WorkAtStart() const { return m_bWorkAtStart; }
    void setWorkAtStart(bool work) { m_bWorkAtStart = work; }
    // Number text; the runtime takes text that is no number as 0.
    QString DefaultValue() const { return m_sDefaultValue; }
    void setDefaultValue(const QString& value) { m_sDefaultValue = value; }
    int FilterIndex() const { return m_iFilterIndex; }
    void setFilterIndex(int id) { m_iFilterIndex = id; }
    int MessageLogIndex() const { return m_iMessageLogIndex; }
    void setMessageLogIndex(int id) { m_iMessageLogIndex = id; }
    // The copy of the filter's converter text and usage; refreshed by every Save.
    const QString& FilterParams() const { return m_sFilterParams; }
    void setFilterParams(const QString& params) { m_sFilterParams = params; }
    int FilterUsage() const { return m_iFilterUsage; }
    void setFilterUsage(int usage) { m_iFilterUsage = usage; }

    // --- Storage into the element's own node.
    // The processing part's keys, then the own keys; when the node has "link" children, the links
    // are replaced by them. True. Does not refresh the filter copy: the stored one stands until
    // the next Save.
    bool Load(const boost::property_tree::ptree& node);
    // Refreshes the filter copy first: from the filter element registered under the filter id
    // (ZMCoreIDContainer), or empty text and usage 0 when the id is negative, names no registered
    // element or names an element that is no filter. A default value of blanks only becomes "0"
    // (in the object too).
    void Save(boost::property_tree::ptree& node);
    // No rows of its own in the property sheet: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value = QVariant());

    // --- The link field (ZMSettingsLinkField); the processing part asks for it too.
    ZMLinkBase& GetLinks() override { return ZMSettingsLinkField::GetLinks(); }
    const ZMLinkBase& GetLinks() const { return ZMSettingsLinkField::GetLinks(); }
    std::vector<ZMLinkBase*> LinkFields();

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMSQLDatabaseSettings>& Fields();

private:
    void refreshFilterCopy();

    QString m_sSQLText;
    int m_iDirection;
    int m_iFormat;
    int m_iExecute;
    bool m_bWorkAtStart;
    QString m_sDefaultValue;
    int m_iFilterIndex;
    int m_iMessageLogIndex;
    QString m_sFilterParams;
    int m_iFilterUsage;
};
