/*
 * Converts the rights word and the screen list of users groups to and from their stored texts.
 * Each group class describes its stored values in one field table, which pairs a key with a
 * member, a default and a read and write function. The constructors, Load and Save all go through
 * that table, so a value added there is defaulted, read and written together.
 */
#include "core/settings/zm_users_group_settings.h"

#include "core/settings/zm_settings_field_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

using boost::property_tree::ptree;

namespace {

constexpr char kDefaultRightsKey[] = "user_default";
constexpr char kStandardRightsKey[] = "user_standard";
constexpr char kScreensKey[] = "access_screen_id";
constexpr int kRightsSize = 4;

// Shifting fixes the byte order whatever the machine's own: 0x41 becomes bytes 41 00 00 00 and the
// text "QQAAAA==".
std::string rightsText(const std::uint32_t& word)
{
    QByteArray bytes(kRightsSize, '\0');
    for (int i = 0; i < kRightsSize; ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return bytes.toBase64().toStdString();
}

// A value that does not decode to exactly 4 bytes is refused.
bool readRights(const std::string& text, std::uint32_t& word)
{
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
    if (bytes.size() != kRightsSize)
        return false;
    // Gathered apart from word, which stays untouched when the size check refuses the text. The
    // cast through unsigned char keeps a byte of 0x80 or more from sign-extending over the higher
    // bits.
    std::uint32_t read = 0;
    for (int i = 0; i < kRightsSize; ++i)
        read |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
    word = read;
    return true;
}

std::string screensText(const QList<long>& screens)
{
    QStringList parts;
    parts.reserve(screens.size());
    for (const long id : screens)
        parts.append(QString::number(static_cast<qint64>(id)));
    return zm_ptree::Text(parts.join(QLatin1Char(',')));
}

// Every part in order; a part that is no number (an empty one too) counts as 0.
bool readScreens(const std::string& text, QList<long>& screens)
{
    screens.clear();
    // Splitting an empty text would yield one empty part, and so a list holding id 0 instead of no
    // screens.
    if (text.empty())
        return true;
    // Positions and duplicates are kept: "5,,x,5" gives 5, 0, 0, 5.
    for (const QString& part : zm_ptree::FromText(text).split(QLatin1Char(','))) {
        long id = 0;
        if (!zm_ptree::ReadInt64(zm_ptree::Text(part), id))
            id = 0;
        screens.append(id);
    }
    return true;
}

} // namespace

const ZMSettingsFieldTable<ZMUsersDefaultGroupSettings>& ZMUsersDefaultGroupSettings::Fields()
{
    using S = ZMUsersDefaultGroupSettings;
    using Field = ZMSettingsField<S>;
    // Built once, at the first call. The cast is needed because m_uRights is declared in the base
    // class, so its member pointer has the base's type and not S's.
    static const ZMSettingsFieldTable<S> table{
        Field::Custom("user_default", static_cast<std::uint32_t S::*>(&S::m_uRights), 0xFFFFFFFFu,
                      &readRights, &rightsText),
    };
    return table;
}

ZMUsersDefaultGroupSettings::ZMUsersDefaultGroupSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMUsersDefaultGroupSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMUsersDefaultGroupSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

const ZMSettingsFieldTable<ZMUsersStandardGroupSettings>& ZMUsersStandardGroupSettings::Fields()
{
    using S = ZMUsersStandardGroupSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Custom("user_standard", static_cast<std::uint32_t S::*>(&S::m_uRights), 0u,
                      &readRights, &rightsText),
        // A value attribute that is missing empties the list, as an empty one does.
        Field::Custom("access_screen_id", &S::m_lScreens, QList<long>(), &readScreens, &screensText)
            .MissingValueAsEmpty()
            .Length(zm_settings::kLongTextLength),
    };
    return table;
}

ZMUsersStandardGroupSettings::ZMUsersStandardGroupSettings()
{
    Fields().SetDefaults(*this);
}

bool ZMUsersStandardGroupSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMUsersStandardGroupSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}
