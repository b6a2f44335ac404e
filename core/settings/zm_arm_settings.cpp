#include "core/settings/zm_arm_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "zm_common/zm_protected_password.h"

using namespace zm_ptree;

namespace {

// Keys in the order Save writes them.
constexpr char kRecalculationPeriod[] = "recalc_period";
constexpr char kMaximumNumberOfRecords[] = "maximum_message_log_records";
constexpr char kLoadProtocolOnStart[] = "load_protocol_on_start";
constexpr char kProtocolFileName[] = "protocol_filename";
constexpr char kDisablePasswordSystem[] = "dps";
constexpr char kMinimumPasswordLength[] = "mpl";
constexpr char kMaximumTimeChangingPassword[] = "mtcp";
constexpr char kMaximumInactiveTime[] = "mitwr";
constexpr char kPasswordComplexity[] = "pc";
constexpr char kAuthorizationOnExit[] = "ae";
constexpr char kUseServer[] = "use_s";
constexpr char kServerBindingIP[] = "s_b_ip";
constexpr char kServerPort[] = "s_p";
constexpr char kUseArchive[] = "use_a";
constexpr char kArchiveConnectionString[] = "a_connect";
constexpr char kArchiveStatus[] = "a_status"; // a second copy of "use_a" for the runtime; not read
constexpr char kMaximumArchiveDuration[] = "a_duration";
constexpr char kMaximumArchiveSize[] = "a_size";
constexpr char kArchiveDatabaseName[] = "a_dbn";
constexpr char kArchiveUserName[] = "a_un";
constexpr char kArchivePassword[] = "a_pas";
constexpr char kArchiveServer[] = "a_srv";
constexpr char kArchivePort[] = "a_prt";

constexpr Zm::uint32_t kDefaultRecalculationPeriod = 200;
constexpr Zm::uint32_t kDefaultMaximumNumberOfRecords = 10000;
constexpr Zm::int32_t kDefaultMinimumPasswordLength = 4;
constexpr Zm::uint32_t kDefaultServerPort = 9090;

template <class T> bool change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// An unsigned 32-bit value; a negative or too large number keeps the present value.
bool readValue(const ptree& property, Zm::uint32_t& out)
{
    const auto value = Attribute(property, kValue);
    if (!value)
        return false;
    bool ok = false;
    const uint number = FromText(*value).trimmed().toUInt(&ok, 10);
    if (ok)
        out = number;
    return ok;
}

std::string numberText(Zm::uint32_t value)
{
    return Text(QString::number(value));
}

void warn(const QString& warning)
{
    if (!warning.isEmpty())
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, warning);
}

bool isUpper(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c.unicode() >= 0x0410 && c.unicode() <= 0x042F); // А to Я
}

bool isLower(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c.unicode() >= 0x0430 && c.unicode() <= 0x044F); // а to я
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

ZMARMSettings::ZMARMSettings()
    : m_uRecalculationPeriod(kDefaultRecalculationPeriod),
      m_uMaximumNumberOfRecords(kDefaultMaximumNumberOfRecords), m_bLoadProtocolOnStart(true),
      m_bDisablePasswordSystem(false), m_iMinimumPasswordLength(kDefaultMinimumPasswordLength),
      m_iMaximumTimeChangingPassword(0), m_iMaximumInactiveTimeWithoutReAutorization(0),
      m_bPasswordComplexity(false), m_bAuthorizationOnExit(false), m_bUseServer(false),
      m_uServerPort(kDefaultServerPort), m_bUseArchive(false), m_uMaximumArchiveDuration(0),
      m_uMaximumArchiveSize(0)
{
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

// --- Password policy

bool ZMARMSettings::IsPasswordAllowed(const QString& password) const
{
    if (m_bDisablePasswordSystem)
        return true;
    if (password.trimmed().size() < m_iMinimumPasswordLength)
        return false;
    if (!m_bPasswordComplexity)
        return true;
    bool digit = false;
    bool upper = false;
    bool lower = false;
    for (const QChar c : password) {
        digit = digit || isDigit(c);
        upper = upper || isUpper(c);
        lower = lower || isLower(c);
    }
    return digit && upper && lower;
}

// --- Storage

bool ZMARMSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kRecalculationPeriod) {
            readValue(property, m_uRecalculationPeriod);
        } else if (name == kMaximumNumberOfRecords) {
            readValue(property, m_uMaximumNumberOfRecords);
        } else if (name == kLoadProtocolOnStart) {
            ReadValue(property, m_bLoadProtocolOnStart);
        } else if (name == kProtocolFileName) {
            ReadValue(property, m_sProtocolFileName);
        } else if (name == kDisablePasswordSystem) {
            ReadValue(property, m_bDisablePasswordSystem);
        } else if (name == kMinimumPasswordLength) {
            ReadValue(property, m_iMinimumPasswordLength);
        } else if (name == kMaximumTimeChangingPassword) {
            ReadValue(property, m_iMaximumTimeChangingPassword);
        } else if (name == kMaximumInactiveTime) {
            ReadValue(property, m_iMaximumInactiveTimeWithoutReAutorization);
        } else if (name == kPasswordComplexity) {
            ReadValue(property, m_bPasswordComplexity);
        } else if (name == kAuthorizationOnExit) {
            ReadValue(property, m_bAuthorizationOnExit);
        } else if (name == kUseServer) {
            ReadValue(property, m_bUseServer);
        } else if (name == kServerBindingIP) {
            ReadValue(property, m_sServerBindingIP);
        } else if (name == kServerPort) {
            readValue(property, m_uServerPort);
        } else if (name == kUseArchive) {
            ReadValue(property, m_bUseArchive);
        } else if (name == kArchiveConnectionString) {
            ReadValue(property, m_sArchiveConnectionString);
        } else if (name == kMaximumArchiveDuration) {
            readValue(property, m_uMaximumArchiveDuration);
        } else if (name == kMaximumArchiveSize) {
            readValue(property, m_uMaximumArchiveSize);
        } else if (name == kArchiveDatabaseName) {
            ReadValue(property, m_sArchiveDatabaseName);
        } else if (name == kArchiveUserName) {
            ReadValue(property, m_sArchiveUserName);
        } else if (name == kArchivePassword) {
            QString stored;
            if (ReadValue(property, stored)) {
                QString warning;
                m_sArchivePassword = ZMProtectedPassword::Unprotect(stored, &warning);
                m_sUnreadableArchivePassword = warning.isEmpty() ? QString() : stored;
                warn(warning);
            }
        } else if (name == kArchiveServer) {
            ReadValue(property, m_sArchiveServer);
        } else if (name == kArchivePort) {
            ReadValue(property, m_sArchivePort);
        }
    });
    return true;
}

void ZMARMSettings::Save(ptree& node) const
{
    AppendProperty(node, kRecalculationPeriod, numberText(m_uRecalculationPeriod));
    AppendProperty(node, kMaximumNumberOfRecords, numberText(m_uMaximumNumberOfRecords));
    AppendProperty(node, kLoadProtocolOnStart, FlagText(m_bLoadProtocolOnStart));
    AppendProperty(node, kProtocolFileName, Text(m_sProtocolFileName));
    AppendProperty(node, kDisablePasswordSystem, FlagText(m_bDisablePasswordSystem));
    AppendProperty(node, kMinimumPasswordLength, NumberText(m_iMinimumPasswordLength));
    AppendProperty(node, kMaximumTimeChangingPassword, NumberText(m_iMaximumTimeChangingPassword));
    AppendProperty(node, kMaximumInactiveTime,
                   NumberText(m_iMaximumInactiveTimeWithoutReAutorization));
    AppendProperty(node, kPasswordComplexity, FlagText(m_bPasswordComplexity));
    AppendProperty(node, kAuthorizationOnExit, FlagText(m_bAuthorizationOnExit));
    AppendProperty(node, kUseServer, FlagText(m_bUseServer));
    AppendProperty(node, kServerBindingIP, Text(m_sServerBindingIP));
    AppendProperty(node, kServerPort, numberText(m_uServerPort));
    AppendProperty(node, kUseArchive, FlagText(m_bUseArchive));
    AppendProperty(node, kArchiveConnectionString, Text(m_sArchiveConnectionString));
    AppendProperty(node, kArchiveStatus, FlagText(m_bUseArchive));
    AppendProperty(node, kMaximumArchiveDuration, numberText(m_uMaximumArchiveDuration));
    AppendProperty(node, kMaximumArchiveSize, numberText(m_uMaximumArchiveSize));
    AppendProperty(node, kArchiveDatabaseName, Text(m_sArchiveDatabaseName));
    AppendProperty(node, kArchiveUserName, Text(m_sArchiveUserName));

    QString stored = m_sUnreadableArchivePassword;
    if (stored.isEmpty() || !m_sArchivePassword.isEmpty()) {
        QString warning;
        stored = ZMProtectedPassword::Protect(m_sArchivePassword, &warning);
        warn(warning);
    }
    AppendProperty(node, kArchivePassword, Text(stored));

    AppendProperty(node, kArchiveServer, Text(m_sArchiveServer));
    AppendProperty(node, kArchivePort, Text(m_sArchivePort));
}

ptree& ZMARMSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMARMSettings::UpdateProperties(ptree&, QVariant) {}
