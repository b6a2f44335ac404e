/*
 * Keeps a user account as a fixed-size byte record of text fields and flags, with the password
 * held beside it as a verifier. Loading runs in three steps: BeginLoad, the field table, then
 * EndLoad, which turns a clear password found in an older record into a verifier and wipes it.
 * Saving writes the record with its password field blanked, the verifier, and the rules the
 * password met. The two user classes share this account code through their tables and differ in
 * record layout, starting flags and the creation time.
 */
#include "core/settings/zm_user_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/passwords/zm_password_verifier.h"
#include "zm_common/values/zm_text_characters.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cstring>

using namespace zm_ptree;

namespace {

constexpr char kRecordKey[] = "user_standard"; // the default user uses this key too
constexpr char kCreateKey[] = "create_dt";
constexpr char kVerifierKey[] = "password_verifier";
// The export holds every password to the workstation's rules, and a verifier cannot be measured:
// without the rules a password met, each one would pass, however short.
constexpr char kOriginKey[] = "password_rules";
// Reading and writing share this format and the C locale, so the stored text does not depend on
// the workstation's language.
const QString kCreateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz");

constexpr int kField = ZMUserRecord::kFieldSize;
// Unavailable and asked to change the password until the engineer edits the user.
constexpr std::uint32_t kDefaultFlags = 0xFFFFFFFFu;

// Overwrites bytes that held a clear password, in a way the compiler may not drop.
void wipe(void* data, size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
}

} // namespace

QString ZMUserRecord::Text(int offset) const
{
    // The search stops at the field's end, so a field filled to its last byte, with no zero in it,
    // is read whole and does not run on into the next one.
    const char* start = reinterpret_cast<const char*>(bytes.data()) + offset;
    const void* zero = std::memchr(start, 0, kFieldSize);
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - start) : kFieldSize;
    return QString::fromUtf8(start, length);
}

void ZMUserRecord::SetText(int offset, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Cutting inside a multi-byte character would store invalid UTF-8.
    const std::size_t length =
        Zm::Utf8BytesOfWholeCharacters(utf8.constData(), static_cast<std::size_t>(utf8.size()),
                                       static_cast<std::size_t>(kMaxTextBytes));
    // Clearing first removes the tail of a longer old text: "cat" written over "dogma" would
    // otherwise read back as "catma". It also supplies the zero that ends a text shorter than its
    // field.
    ClearField(offset);
    std::memcpy(bytes.data() + offset, utf8.constData(), length);
}

void ZMUserRecord::ClearField(int offset)
{
    wipe(bytes.data() + offset, kFieldSize);
}

std::uint32_t ZMUserRecord::Flags() const
{
    // The lowest byte comes first, whatever the machine's own byte order: bytes 01 02 00 00 give
    // 0x0201, which is 513. The cast comes before the shift because a byte would otherwise become
    // a signed int, and a high bit shifted by 24 would land in its sign.
    std::uint32_t flags = 0;
    for (int i = 0; i < 4; ++i)
        flags |= static_cast<std::uint32_t>(bytes[static_cast<size_t>(kFlagsOffset + i)])
                 << (8 * i);
    return flags;
}

void ZMUserRecord::SetFlags(std::uint32_t flags)
{
    // The inverse of Flags(): the cast keeps the low eight bits of each shifted value, so 0x0201
    // is stored as 01 02 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(kFlagsOffset + i)] = static_cast<unsigned char>(flags >> (8 * i));
}

ZMUserAccount::ZMUserAccount(const ZMUserRecordLayout& layout, std::uint32_t flags)
    : m_Layout(layout)
{
    m_Record.SetFlags(flags);
}

void ZMUserAccount::SetFlag(std::uint32_t mask, bool on)
{
    // A mask may carry several bits, and bits outside it keep their value: with flags 0101,
    // switching mask 0100 off gives 0001.
    const std::uint32_t flags = m_Record.Flags();
    m_Record.SetFlags(on ? (flags | mask) : (flags & ~mask));
}

void ZMUserAccount::SetPassword(const QString& password)
{
    // An empty password is stored as an empty verifier, which CheckPassword takes as "no
    // password". The origin is reset because it described the password being replaced.
    m_sVerifier = password.isEmpty() ? QString() : ZMPasswordVerifier::Make(password);
    m_Origin = ZMPasswordOrigin();
}

void ZMUserAccount::SetPassword(const QString& password, const ZMPasswordRules& inForce)
{
    // This must come before the origin is set, since the call resets it. With an empty password
    // the origin stays reset.
    SetPassword(password);
    if (!password.isEmpty())
        m_Origin = ZMPasswordOrigin::Of(password, inForce);
}

bool ZMUserAccount::CheckPassword(const QString& password) const
{
    // Without a verifier there is nothing to check against, so the empty password alone is
    // accepted.
    if (m_sVerifier.isEmpty())
        return password.isEmpty();
    return ZMPasswordVerifier::Check(m_sVerifier, password);
}

bool ZMUserAccount::ReadRecord(const std::string& text, ZMUserAccount& account)
{
    // Qt's decoder skips characters that are not Base64 instead of failing, so the decoded length
    // decides. A record of another size is refused and leaves the account's bytes as they were.
    QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(text));
    const bool whole = decoded.size() == ZMUserRecord::kSize;
    if (whole)
        std::memcpy(account.m_Record.bytes.data(), decoded.constData(), ZMUserRecord::kSize);
    // Wiped on both paths: a record from an older file can hold the password in clear, even when
    // its size is wrong.
    wipe(decoded.data(), static_cast<size_t>(decoded.size()));
    return whole;
}

std::string ZMUserAccount::RecordText(const ZMUserAccount& account)
{
    // Works on a copy, so the account itself is not changed by saving. The password's offset comes
    // from the account's own layout because the two user classes place their fields differently.
    ZMUserRecord copy = account.m_Record;
    copy.ClearField(account.m_Layout.password);
    const QByteArray bytes(reinterpret_cast<const char*>(copy.bytes.data()), ZMUserRecord::kSize);
    return bytes.toBase64().toStdString();
}

bool ZMUserAccount::ReadVerifier(const std::string& text, ZMUserAccount& account)
{
    account.m_sVerifier = FromText(text);
    // Set even when the text is empty: it tells EndLoad that the row was present, so the record's
    // password field is not converted.
    account.m_bVerifierRead = true;
    return true;
}

std::string ZMUserAccount::VerifierText(const ZMUserAccount& account)
{
    return Text(account.m_sVerifier);
}

bool ZMUserAccount::ReadOrigin(const std::string& text, ZMUserAccount& account)
{
    return ZMPasswordOrigin::Read(FromText(text), account.m_Origin);
}

std::string ZMUserAccount::OriginText(const ZMUserAccount& account)
{
    return Text(account.m_Origin.Text());
}

// Compares the stored content; the layout and the mark that a verifier was read take no part.
bool ZMUserAccount::operator==(const ZMUserAccount& other) const
{
    return m_Record.bytes == other.m_Record.bytes && m_sVerifier == other.m_sVerifier &&
           m_Origin == other.m_Origin;
}

void ZMUserAccount::EndLoad()
{
    // A verifier row that was read wins over whatever the record's password field holds; the field
    // is converted only when there was no such row.
    if (!m_bVerifierRead && !m_Record.FieldIsEmpty(m_Layout.password)) {
        QString clear = m_Record.Text(m_Layout.password);
        // The only moment the text is known: what it meets is kept beside the verifier.
        SetPassword(clear, ZMPasswordOrigin::Measured(clear).rules);
        clear.fill(QChar(0));
    }
    // Done on both paths, and after the conversion above, which still needs the text.
    m_Record.ClearField(m_Layout.password);
    // An origin row can be read although the account has no password; it would then describe
    // nothing.
    if (!HasPassword())
        m_Origin = ZMPasswordOrigin();
}

namespace {

// The rows both user classes store, over the account they share: the record first, the verifier
// last.
template <class S>
ZMSettingsField<S> recordRow(ZMUserAccount S::*account, const ZMUserAccount& fresh)
{
    // The three row helpers bind the same account member, each with its own reader and writer, so
    // each row handles one part of the account.
    return ZMSettingsField<S>::Custom(kRecordKey, account, fresh, &ZMUserAccount::ReadRecord,
                                      &ZMUserAccount::RecordText);
}

// An origin row without a value, like a missing one, is an origin not known.
template <class S>
ZMSettingsField<S> originRow(ZMUserAccount S::*account, const ZMUserAccount& fresh)
{
    return ZMSettingsField<S>::Custom(kOriginKey, account, fresh, &ZMUserAccount::ReadOrigin,
                                      &ZMUserAccount::OriginText)
        .MissingValueAsEmpty();
}

// A verifier without a value is no verifier, but still says the file is not an older one.
template <class S>
ZMSettingsField<S> verifierRow(ZMUserAccount S::*account, const ZMUserAccount& fresh)
{
    return ZMSettingsField<S>::Custom(kVerifierKey, account, fresh, &ZMUserAccount::ReadVerifier,
                                      &ZMUserAccount::VerifierText)
        .MissingValueAsEmpty();
}

bool readCreateTime(const std::string& text, QDateTime& moment)
{
    // Parsed into a local first, so an unreadable text leaves the moment already held untouched.
    const QDateTime read = QLocale::c().toDateTime(FromText(text), kCreateFormat);
    if (!read.isValid())
        return false;
    moment = read;
    return true;
}

std::string createTimeText(const QDateTime& moment)
{
    return Text(QLocale::c().toString(moment, kCreateFormat));
}

} // namespace

// Byte offsets in the order the layout type declares its members. The second to fifth are slots 4,
// 1, 2, 3 here and 1, 2, 3, 4 for the standard user, so a record read with the other layout would
// give its texts under the wrong fields.
const ZMUserRecordLayout ZMUserDefaultSettings::kLayout = {
    0 * kField, 4 * kField, 1 * kField, 2 * kField, 3 * kField, 5 * kField, 6 * kField};

const ZMSettingsFieldTable<ZMUserDefaultSettings>& ZMUserDefaultSettings::Fields()
{
    using S = ZMUserDefaultSettings;
    const ZMUserAccount fresh(kLayout, kDefaultFlags);
    static const ZMSettingsFieldTable<S> table{recordRow<S>(&S::m_Account, fresh),
                                               verifierRow<S>(&S::m_Account, fresh),
                                               originRow<S>(&S::m_Account, fresh)};
    return table;
}

ZMUserDefaultSettings::ZMUserDefaultSettings() : ZMUserSettingsBase(kLayout, kDefaultFlags)
{
    Fields().SetDefaults(*this);
}

bool ZMUserDefaultSettings::Load(const ptree& node)
{
    // The order matters: EndLoad judges what the table has read, so it cannot run before it. The
    // table's own result is not passed on.
    m_Account.BeginLoad();
    Fields().Load(*this, node);
    m_Account.EndLoad();
    return true;
}

void ZMUserDefaultSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

const ZMUserRecordLayout ZMUserStandardSettings::kLayout = {
    0 * kField, 1 * kField, 2 * kField, 3 * kField, 4 * kField, 5 * kField, 6 * kField};

const ZMSettingsFieldTable<ZMUserStandardSettings>& ZMUserStandardSettings::Fields()
{
    using S = ZMUserStandardSettings;
    using Field = ZMSettingsField<S>;
    // Starts with no flag set, while the default user starts with all 32.
    const ZMUserAccount fresh(kLayout, 0);
    static const ZMSettingsFieldTable<S> table{
        recordRow<S>(&S::m_Account, fresh),
        // The default is the moment of creation; the constructor sets it.
        Field::Custom(kCreateKey, &S::m_CreateDateTime, QDateTime(), &readCreateTime,
                      &createTimeText),
        verifierRow<S>(&S::m_Account, fresh),
        originRow<S>(&S::m_Account, fresh),
    };
    return table;
}

ZMUserStandardSettings::ZMUserStandardSettings() : ZMUserSettingsBase(kLayout, 0)
{
    Fields().SetDefaults(*this);
    // Must follow SetDefaults, whose row default is an invalid QDateTime and would overwrite the
    // time set here.
    m_CreateDateTime = QDateTime::currentDateTime();
}

bool ZMUserStandardSettings::Load(const ptree& node)
{
    m_Account.BeginLoad();
    Fields().Load(*this, node);
    m_Account.EndLoad();
    return true;
}

void ZMUserStandardSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}
