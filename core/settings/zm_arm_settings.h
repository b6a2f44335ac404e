#pragma once

// The settings of the operator workstation (the project's single "arm" element) that the runtime
// applies as a whole: the period of the processing cycle, the event log, the users' password
// policy, the R5 data server and the connection and limits of the value archive database.
//
// Follows the settings convention of ZMProjectSettings: defaults from the constructor, Load reads
// the "property" children of the workstation's element node (unknown names skipped, a later
// duplicate wins, a missing or unreadable value keeps the present one), Save appends one child per
// key in a fixed order. The settings are edited in the workstation editor, not in the property
// sheet: GetProperties adds no rows and UpdateProperties does nothing. Values outside the editor's
// lists (a period that is not offered, an archive index beyond its list, a shortest password
// the editor does not offer) are kept unchanged. Only what the station could not bear is bounded,
// as the field table states: a period of 0, an event log of more than a million records, a port
// beyond 16 bits, a spill budget beyond kMostArchiveSpillBudgetKB; Load brings such a
// number to the nearer end with one warning naming the key and the bounds
// (zm_settings_field_table.h). The setters check nothing.
//
// The archive password is held in clear in memory only. Save writes it through
// ZMProtectedPassword::Protect, Load reads it through Unprotect, so an older file's clear value
// still loads and is written protected at the next save. A stored protected value that cannot be
// taken back (no key, another installation's key, damaged text) loads as the empty password, and
// that stored text is written back unchanged until the password is changed, so saving on a station
// without the key loses nothing.
//
// Ownership: a plain copyable value held by its workstation element; tree arguments belong to the
// caller.
// Thread: the owner's thread (the GUI thread in the development environment; in the runtime the
// loading thread, before the cycle starts).
// Errors: nothing throws. A password that cannot be protected or taken back is reported as a
// warning through ZMCoreIDEServices::ShowMessage, never with the password in it.

#include "core/settings/zm_password_rules.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/values/zm_types.h"

#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMARMSettings
{
public:
    ZMARMSettings();

    // Period of the runtime's processing cycle in milliseconds (the number itself, not an index).
    Zm::uint32_t RecalculationPeriod() const { return m_uRecalculationPeriod; }
    // Largest number of records the event log keeps.
    Zm::uint32_t MaximumNumberOfRecords() const { return m_uMaximumNumberOfRecords; }
    bool LoadProtocolOnStart() const { return m_bLoadProtocolOnStart; }
    const QString& ProtocolFileName() const { return m_sProtocolFileName; }
    bool DisablePasswordSystem() const { return m_bDisablePasswordSystem; }
    // Counted after leading and trailing blanks are removed.
    Zm::int32_t MinimumPasswordLength() const { return m_iMinimumPasswordLength; }
    // Days.
    Zm::int32_t MaximumTimeChangingPassword() const { return m_iMaximumTimeChangingPassword; }
    // Hours.
    Zm::int32_t MaximumInactiveTimeWithoutReAutorization() const
    {
        return m_iMaximumInactiveTimeWithoutReAutorization;
    }
    // A digit, an upper-case and a lower-case letter are required.
    bool PasswordComplexity() const { return m_bPasswordComplexity; }
    bool AuthorizationOnExit() const { return m_bAuthorizationOnExit; }
    bool UseServer() const { return m_bUseServer; }
    QString ServerBindingIP() const { return m_sServerBindingIP; }
    Zm::uint32_t ServerPort() const { return m_uServerPort; }
    // The client addresses the R5 server takes (IPv4, separated by blanks, commas or
    // semicolons); empty takes every address.
    QString ServerAllowedIPs() const { return m_sServerAllowedIPs; }
    bool UseArchive() const { return m_bUseArchive; }
    QString ArchiveConnectionString() const { return m_sArchiveConnectionString; }
    // Index into the workstation editor's list of archive durations; 0 sets no limit. The list
    // has kArchiveDurationChoices entries; a stored index beyond it is kept, and the archive
    // then cleans nothing by age.
    Zm::uint32_t MaximumArchiveDuration() const { return m_uMaximumArchiveDuration; }
    // Index into the workstation editor's list of archive sizes (kArchiveSizeChoices entries);
    // 0 sets no limit.
    Zm::uint32_t MaximumArchiveSize() const { return m_uMaximumArchiveSize; }
    QString ArchiveDatabaseName() const { return m_sArchiveDatabaseName; }
    QString ArchiveUserName() const { return m_sArchiveUserName; }
    // The clear password, as the engineer entered it.
    QString ArchivePassword() const { return m_sArchivePassword; }
    QString ArchiveServer() const { return m_sArchiveServer; }
    // Text, so that a port entered with a leading zero keeps it.
    QString ArchivePort() const { return m_sArchivePort; }
    // The disk space, in kilobytes, that the value archive may fill with samples it cannot send
    // while the database is out of reach (its spill file beside the project); 0 keeps them in
    // memory only. A file without the key gets the default.
    // A file may give at most kMostArchiveSpillBudgetKB (64 GiB).
    static constexpr Zm::uint32_t kDefaultArchiveSpillBudgetKB = 256 * 1024;
    static constexpr Zm::uint32_t kMostArchiveSpillBudgetKB = 64 * 1024 * 1024;
    // The entries of the editor's lists of archive durations and sizes, "Not control" included.
    static constexpr Zm::uint32_t kArchiveDurationChoices = 18;
    static constexpr Zm::uint32_t kArchiveSizeChoices = 18;
    Zm::uint32_t ArchiveSpillBudgetKB() const { return m_uArchiveSpillBudgetKB; }
    // Whether the stored archive password could not be taken back on this station (no key file,
    // another installation's key): the password then reads as empty.
    bool ArchivePasswordUnreadable() const { return !m_sUnreadableArchivePassword.isEmpty(); }

    // Each setter stores a value that differs from the present one and returns true exactly then;
    // the workstation editor marks the project modified only on true.
    bool setRecalculationPeriod(Zm::uint32_t value);
    bool setMaximumNumberOfRecords(Zm::uint32_t value);
    bool setLoadProtocolOnStart(bool value);
    bool setProtocolFileName(const QString& value);
    bool setDisablePasswordSystem(bool value);
    bool setMinimumPasswordLength(Zm::int32_t value);
    bool setMaximumTimeChangingPassword(Zm::int32_t value);
    bool setMaximumInactiveTimeWithoutReAutorization(Zm::int32_t value);
    bool setPasswordComplexity(bool value);
    bool setAuthorizationOnExit(bool value);
    bool setUseServer(bool value);
    bool setServerBindingIP(const QString& value);
    bool setServerPort(Zm::uint32_t value);
    bool setServerAllowedIPs(const QString& value);
    bool setUseArchive(bool value);
    bool setArchiveConnectionString(const QString& value);
    bool setMaximumArchiveDuration(Zm::uint32_t value);
    bool setMaximumArchiveSize(Zm::uint32_t value);
    bool setArchiveDatabaseName(const QString& value);
    bool setArchiveUserName(const QString& value);
    // A new password also drops a stored value that could not be taken back.
    bool setArchivePassword(const QString& value);
    bool setArchiveServer(const QString& value);
    bool setArchivePort(const QString& value);
    bool setArchiveSpillBudgetKB(Zm::uint32_t value);

    // MinimumPasswordLength and PasswordComplexity, whether the password system is on or off.
    ZMPasswordRules PasswordRules() const;
    // Whether a user's password meets the password policy: always while the password system is
    // off; otherwise PasswordRules (core/settings/zm_password_rules.h). The user editors use it.
    bool IsPasswordAllowed(const QString& password) const;

    // Reads the stored keys from the "property" children of node (the workstation's element node
    // or the runtime project's workstation node); "a_status" is written but never read. True.
    bool Load(const boost::property_tree::ptree& node);
    // Appends the 25 "property" children in their fixed order.
    void Save(boost::property_tree::ptree& node) const;
    // No rows: tree is returned unchanged.
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) const;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value);

    // The stored fields and their defaults.
    static const ZMSettingsFieldTable<ZMARMSettings>& Fields();

private:
    Zm::uint32_t m_uRecalculationPeriod;
    Zm::uint32_t m_uMaximumNumberOfRecords;
    bool m_bLoadProtocolOnStart;
    QString m_sProtocolFileName;
    bool m_bDisablePasswordSystem;
    Zm::int32_t m_iMinimumPasswordLength;
    Zm::int32_t m_iMaximumTimeChangingPassword;
    Zm::int32_t m_iMaximumInactiveTimeWithoutReAutorization;
    bool m_bPasswordComplexity;
    bool m_bAuthorizationOnExit;
    bool m_bUseServer;
    QString m_sServerBindingIP;
    Zm::uint32_t m_uServerPort;
    QString m_sServerAllowedIPs;
    bool m_bUseArchive;
    QString m_sArchiveConnectionString;
    Zm::uint32_t m_uMaximumArchiveDuration;
    Zm::uint32_t m_uMaximumArchiveSize;
    QString m_sArchiveDatabaseName;
    QString m_sArchiveUserName;
    QString m_sArchivePassword;
    QString m_sArchiveServer;
    QString m_sArchivePort;
    Zm::uint32_t m_uArchiveSpillBudgetKB;
    // The stored form of a password that Load could not take back; written back by Save while
    // the password is still empty.
    QString m_sUnreadableArchivePassword;
};
