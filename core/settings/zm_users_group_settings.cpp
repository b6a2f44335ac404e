#include "core/settings/zm_users_group_settings.h"

#include "core/base/zm_core_property_tree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

using namespace zm_ptree;

namespace {

constexpr char kDefaultRightsKey[] = "user_default";
constexpr char kStandardRightsKey[] = "user_standard";
constexpr char kScreensKey[] = "access_screen_id";
constexpr int kRightsSize = 4;

std::string rightsText(std::uint32_t word)
{
    QByteArray bytes(kRightsSize, '\0');
    for (int i = 0; i < kRightsSize; ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return bytes.toBase64().toStdString();
}

// A value that does not decode to exactly 4 bytes leaves word as it was.
void readRights(const ptree& property, std::uint32_t& word)
{
    QString text;
    if (!ReadValue(property, text))
        return;
    const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    if (bytes.size() != kRightsSize)
        return;
    std::uint32_t read = 0;
    for (int i = 0; i < kRightsSize; ++i)
        read |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
    word = read;
}

std::string screensText(const QList<long>& screens)
{
    QStringList parts;
    parts.reserve(screens.size());
    for (const long id : screens)
        parts.append(QString::number(static_cast<qint64>(id)));
    return Text(parts.join(QLatin1Char(',')));
}

// Every part in order; a part that is no number (an empty one too) counts as 0.
QList<long> readScreens(const ptree& property)
{
    const QString text = FromText(AttributeText(property, kValue));
    QList<long> screens;
    if (text.isEmpty())
        return screens;
    for (const QString& part : text.split(QLatin1Char(','))) {
        long id = 0;
        if (!ReadInt64(Text(part), id))
            id = 0;
        screens.append(id);
    }
    return screens;
}

} // namespace

ZMUsersDefaultGroupSettings::ZMUsersDefaultGroupSettings() : m_uRights(0xFFFFFFFFu) {}

bool ZMUsersDefaultGroupSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kDefaultRightsKey)
            readRights(property, m_uRights);
    });
    return true;
}

void ZMUsersDefaultGroupSettings::Save(ptree& node) const
{
    AppendProperty(node, kDefaultRightsKey, rightsText(m_uRights));
}

ZMUsersStandardGroupSettings::ZMUsersStandardGroupSettings() : m_uRights(0) {}

bool ZMUsersStandardGroupSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kStandardRightsKey)
            readRights(property, m_uRights);
        else if (name == kScreensKey)
            m_lScreens = readScreens(property);
    });
    return true;
}

void ZMUsersStandardGroupSettings::Save(ptree& node) const
{
    AppendProperty(node, kStandardRightsKey, rightsText(m_uRights));
    AppendProperty(node, kScreensKey, screensText(m_lScreens));
}
