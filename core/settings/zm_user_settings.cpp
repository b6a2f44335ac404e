#include "core/settings/zm_user_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "zm_common/zm_password_verifier.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cstring>

using namespace zm_ptree;

namespace {

constexpr char kRecordKey[] = "user_standard"; // the default user uses this key too
constexpr char kCreateKey[] = "create_dt";
constexpr char kVerifierKey[] = "password_verifier";
const QString kCreateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss:zzz");

constexpr int kField = ZMUserRecord::kFieldSize;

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
    const char* start = reinterpret_cast<const char*>(bytes.data()) + offset;
    const void* zero = std::memchr(start, 0, kFieldSize);
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - start) : kFieldSize;
    return QString::fromUtf8(start, length);
}

void ZMUserRecord::SetText(int offset, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    int length = std::min(static_cast<int>(utf8.size()), kMaxTextBytes);
    // Cutting inside a multi-byte character would store invalid UTF-8: step back to the lead byte
    // of the character that does not fit whole.
    if (length < utf8.size()) {
        while (length > 0 && (static_cast<unsigned char>(utf8.at(length)) & 0xC0) == 0x80)
            --length;
    }
    ClearField(offset);
    std::memcpy(bytes.data() + offset, utf8.constData(), static_cast<size_t>(length));
}

void ZMUserRecord::ClearField(int offset)
{
    wipe(bytes.data() + offset, kFieldSize);
}

std::uint32_t ZMUserRecord::Flags() const
{
    std::uint32_t flags = 0;
    for (int i = 0; i < 4; ++i)
        flags |= static_cast<std::uint32_t>(bytes[static_cast<size_t>(kFlagsOffset + i)])
                 << (8 * i);
    return flags;
}

void ZMUserRecord::SetFlags(std::uint32_t flags)
{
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
    const std::uint32_t flags = m_Record.Flags();
    m_Record.SetFlags(on ? (flags | mask) : (flags & ~mask));
}

void ZMUserAccount::SetPassword(const QString& password)
{
    m_sVerifier = password.isEmpty() ? QString() : ZMPasswordVerifier::Make(password);
}

bool ZMUserAccount::CheckPassword(const QString& password) const
{
    if (m_sVerifier.isEmpty())
        return password.isEmpty();
    return ZMPasswordVerifier::Check(m_sVerifier, password);
}

bool ZMUserAccount::LoadProperty(const std::string& name, const ptree& property)
{
    if (name == kRecordKey) {
        QString text;
        if (ReadValue(property, text)) {
            QByteArray decoded = QByteArray::fromBase64(text.toUtf8());
            if (decoded.size() == ZMUserRecord::kSize)
                std::memcpy(m_Record.bytes.data(), decoded.constData(), ZMUserRecord::kSize);
            wipe(decoded.data(), static_cast<size_t>(decoded.size()));
        }
        return true;
    }
    if (name == kVerifierKey) {
        ReadValue(property, m_sVerifier);
        m_bVerifierRead = true;
        return true;
    }
    return false;
}

void ZMUserAccount::EndLoad()
{
    if (!m_bVerifierRead && !m_Record.FieldIsEmpty(m_Layout.password)) {
        QString clear = m_Record.Text(m_Layout.password);
        SetPassword(clear);
        clear.fill(QChar(0));
    }
    m_Record.ClearField(m_Layout.password);
}

void ZMUserAccount::SaveRecord(ptree& node) const
{
    ZMUserRecord copy = m_Record;
    copy.ClearField(m_Layout.password);
    const QByteArray bytes(reinterpret_cast<const char*>(copy.bytes.data()), ZMUserRecord::kSize);
    AppendProperty(node, kRecordKey, bytes.toBase64().toStdString());
}

void ZMUserAccount::SaveVerifier(ptree& node) const
{
    AppendProperty(node, kVerifierKey, Text(m_sVerifier));
}

const ZMUserRecordLayout ZMUserDefaultSettings::kLayout = {
    0 * kField, 4 * kField, 1 * kField, 2 * kField, 3 * kField, 5 * kField, 6 * kField};

ZMUserDefaultSettings::ZMUserDefaultSettings() : ZMUserSettingsBase(kLayout, 0xFFFFFFFFu) {}

bool ZMUserDefaultSettings::Load(const ptree& node)
{
    m_Account.BeginLoad();
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        m_Account.LoadProperty(name, property);
    });
    m_Account.EndLoad();
    return true;
}

void ZMUserDefaultSettings::Save(ptree& node) const
{
    m_Account.SaveRecord(node);
    m_Account.SaveVerifier(node);
}

const ZMUserRecordLayout ZMUserStandardSettings::kLayout = {
    0 * kField, 1 * kField, 2 * kField, 3 * kField, 4 * kField, 5 * kField, 6 * kField};

ZMUserStandardSettings::ZMUserStandardSettings()
    : ZMUserSettingsBase(kLayout, 0), m_CreateDateTime(QDateTime::currentDateTime())
{
}

bool ZMUserStandardSettings::Load(const ptree& node)
{
    m_Account.BeginLoad();
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (m_Account.LoadProperty(name, property) || name != kCreateKey)
            return;
        QString text;
        if (!ReadValue(property, text))
            return;
        const QDateTime moment = QLocale::c().toDateTime(text, kCreateFormat);
        if (moment.isValid())
            m_CreateDateTime = moment;
    });
    m_Account.EndLoad();
    return true;
}

void ZMUserStandardSettings::Save(ptree& node) const
{
    m_Account.SaveRecord(node);
    AppendProperty(node, kCreateKey, Text(QLocale::c().toString(m_CreateDateTime, kCreateFormat)));
    m_Account.SaveVerifier(node);
}
