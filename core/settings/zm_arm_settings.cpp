#include "core/settings/zm_arm_settings.h"

#include "core/settings/zm_settings_field_table.h"

#include <limits>

using boost::property_tree::ptree;

namespace {

template <class T> bool change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

std::string flagText(const bool& value)
{
    return zm_ptree::FlagText(value);
}

} // namespace

const ZMSettingsFieldTable<ZMARMSettings>& ZMARMSettings::Fields()
{
    using S = ZMARMSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        // A period: only 0, which would turn the cycle without a pause, is more than the station
        // bears; one that is not in the editor's list is kept.
        Field::UInt("recalc_period", &S::m_uRecalculationPeriod, 200u)
            .Bearable(1, std::numeric_limits<Zm::uint32_t>::max()),
        // The event log holds its records in memory: at most a million; the editor offers a
        // thousand to a million. A log of 0 keeps no record, as stored.
        Field::UInt("maximum_message_log_records", &S::m_uMaximumNumberOfRecords, 10000u)
            .Range(1000, 1000000)
            .Bearable(0, 1000000),
        Field::Bool("load_protocol_on_start", &S::m_bLoadProtocolOnStart, true),
        Field::Text("protocol_filename", &S::m_sProtocolFileName),
        Field::Bool("dps", &S::m_bDisablePasswordSystem, false),
        // The password policy's numbers are kept as stored; the editor offers a shortest password
        // of 4 to 24 characters.
        Field::Int("mpl", &S::m_iMinimumPasswordLength, 4).Range(4, 24),
        Field::Int("mtcp", &S::m_iMaximumTimeChangingPassword, 0).Range(0, 65535),
        Field::Int("mitwr", &S::m_iMaximumInactiveTimeWithoutReAutorization, 0).Range(0, 65535),
        Field::Bool("pc", &S::m_bPasswordComplexity, false),
        Field::Bool("ae", &S::m_bAuthorizationOnExit, false),
        Field::Bool("use_s", &S::m_bUseServer, false),
        Field::Text("s_b_ip", &S::m_sServerBindingIP),
        // A port beyond 16 bits would be served as another one.
        Field::UInt("s_p", &S::m_uServerPort, 9090u).Bearable(0, 65535),
        Field::Bool("use_a", &S::m_bUseArchive, false),
        Field::Text("a_connect", &S::m_sArchiveConnectionString),
        // A second copy of "use_a" for the runtime; the archive switch is read from "use_a" only.
        Field::Custom("a_status", &S::m_bUseArchive, false, nullptr, &flagText),
        // An index past the editor's lists is kept: the archive cleans nothing by age or size for
        // an entry it does not know, where the last entry would delete every row older than 15
        // minutes.
        Field::UInt("a_duration", &S::m_uMaximumArchiveDuration, 0u)
            .IndexKept(0, kArchiveDurationChoices - 1),
        Field::UInt("a_size", &S::m_uMaximumArchiveSize, 0u).IndexKept(0, kArchiveSizeChoices - 1),
        Field::Text("a_dbn", &S::m_sArchiveDatabaseName),
        Field::Text("a_un", &S::m_sArchiveUserName),
        Field::Password("a_pas", &S::m_sArchivePassword, &S::m_sUnreadableArchivePassword),
        Field::Text("a_srv", &S::m_sArchiveServer),
        Field::Text("a_prt", &S::m_sArchivePort),
        // The keys the workstation gained later come after the others, so that every reader of
        // the list finds the older keys in their order.
        Field::Text("s_allowed_ips", &S::m_sServerAllowedIPs),
        // A buffer on disk: at most kMostArchiveSpillBudgetKB.
        Field::UInt("a_spill_kb", &S::m_uArchiveSpillBudgetKB, kDefaultArchiveSpillBudgetKB)
            .Bearable(0, kMostArchiveSpillBudgetKB),
    };
    return table;
}

ZMARMSettings::ZMARMSettings()
{
    Fields().SetDefaults(*this);
}

// --- Setters

bool ZMARMSettings::setRecalculationPeriod(Zm::uint32_t value)
{
    return change(m_uRecalculationPeriod, value);
}

bool ZMARMSettings::setMaximumNumberOfRecords(Zm::uint32_t value)
{
    return change(m_uMaximumNumberOfRecords, value);
}

bool ZMARMSettings::setLoadProtocolOnStart(bool value)
{
    return change(m_bLoadProtocolOnStart, value);
}

bool ZMARMSettings::setProtocolFileName(const QString& value)
{
    return change(m_sProtocolFileName, value);
}

bool ZMARMSettings::setDisablePasswordSystem(bool value)
{
    return change(m_bDisablePasswordSystem, value);
}

bool ZMARMSettings::setMinimumPasswordLength(Zm::int32_t value)
{
    return change(m_iMinimumPasswordLength, value);
}

bool ZMARMSettings::setMaximumTimeChangingPassword(Zm::int32_t value)
{
    return change(m_iMaximumTimeChangingPassword, value);
}

bool ZMARMSettings::setMaximumInactiveTimeWithoutReAutorization(Zm::int32_t value)
{
    return change(m_iMaximumInactiveTimeWithoutReAutorization, value);
}

bool ZMARMSettings::setPasswordComplexity(bool value)
{
    return change(m_bPasswordComplexity, value);
}

bool ZMARMSettings::setAuthorizationOnExit(bool value)
{
    return change(m_bAuthorizationOnExit, value);
}

bool ZMARMSettings::setUseServer(bool value)
{
    return change(m_bUseServer, value);
}

bool ZMARMSettings::setServerBindingIP(const QString& value)
{
    return change(m_sServerBindingIP, value);
}

bool ZMARMSettings::setServerPort(Zm::uint32_t value)
{
    return change(m_uServerPort, value);
}

bool ZMARMSettings::setServerAllowedIPs(const QString& value)
{
    return change(m_sServerAllowedIPs, value);
}

bool ZMARMSettings::setUseArchive(bool value)
{
    return change(m_bUseArchive, value);
}

bool ZMARMSettings::setArchiveConnectionString(const QString& value)
{
    return change(m_sArchiveConnectionString, value);
}

bool ZMARMSettings::setMaximumArchiveDuration(Zm::uint32_t value)
{
    return change(m_uMaximumArchiveDuration, value);
}

bool ZMARMSettings::setMaximumArchiveSize(Zm::uint32_t value)
{
    return change(m_uMaximumArchiveSize, value);
}

bool ZMARMSettings::setArchiveDatabaseName(const QString& value)
{
    return change(m_sArchiveDatabaseName, value);
}

bool ZMARMSettings::setArchiveUserName(const QString& value)
{
    return change(m_sArchiveUserName, value);
}

bool ZMARMSettings::setArchivePassword(const QString& value)
{
    if (!change(m_sArchivePassword, value))
        return false;
    m_sUnreadableArchivePassword.clear();
    return true;
}

bool ZMARMSettings::setArchiveServer(const QString& value)
{
    return change(m_sArchiveServer, value);
}

bool ZMARMSettings::setArchivePort(const QString& value)
{
    return change(m_sArchivePort, value);
}

bool ZMARMSettings::setArchiveSpillBudgetKB(Zm::uint32_t value)
{
    return change(m_uArchiveSpillBudgetKB, value);
}

// --- Password policy

ZMPasswordRules ZMARMSettings::PasswordRules() const
{
    ZMPasswordRules rules;
    rules.minimumLength = m_iMinimumPasswordLength;
    rules.complexity = m_bPasswordComplexity;
    return rules;
}

bool ZMARMSettings::IsPasswordAllowed(const QString& password) const
{
    return m_bDisablePasswordSystem || PasswordRules().Allows(password);
}

// --- Storage

bool ZMARMSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMARMSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMARMSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMARMSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}
