#include "zm_rtm/drivers/zm_driver_connection_notices.h"

#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace zm_rtm {

namespace {

const QString kNormal = QStringLiteral("normal");
const QString kFaultCategories[] = {QStringLiteral("malfunction"), QStringLiteral("unreliable")};

struct Watch
{
    std::mutex mutex;
    QSet<QString> drivers;
    // The open notices by their status-bar part: the text of the fault that opened each.
    QMap<QString, QString> notices;
};

Watch& watch()
{
    static Watch table;
    return table;
}

bool isFault(const QString& category)
{
    for (const QString& fault : kFaultCategories) {
        if (category == fault)
            return true;
    }
    return false;
}

// A driver's connection as the status bar names it.
QString partOf(const QString& sender, const QString& connection)
{
    return connection.isEmpty() ? sender : sender + QStringLiteral(", ") + connection;
}

} // namespace

void InstallConnectionNotices()
{
    DriverServices& services = GetDriverServices();
    // The event log's hook, shared by both wrappers: a connection's record is logged as any other.
    using Log = std::function<void(const QString&, int, const QString&, const QString&)>;
    const auto before = std::make_shared<const Log>(std::move(services.showCustomMessage));
    services.showCustomMessage = [before](const QString& category, int value,
                                          const QString& message, const QString& sender) {
        if (*before)
            (*before)(category, value, message, sender);
        NoteDriverRecord(category, message, sender);
    };
    services.showConnectionMessage =
        [before](const QString& category, int value, const QString& message, const QString& sender,
                 const QString& connection, const std::optional<QString>& user) {
            const auto& named = GetDriverServices().showOperatorMessage;
            if (user && named)
                named(category, value, message, *user, sender);
            else if (*before)
                (*before)(category, value, message, sender);
            NoteDriverRecord(category, message, sender, connection);
        };
}

void WatchDriverConnections(const QStringList& drivers)
{
    Watch& table = watch();
    const std::lock_guard<std::mutex> lock(table.mutex);
    table.drivers = QSet<QString>(drivers.cbegin(), drivers.cend());
    for (auto it = table.notices.cbegin(); it != table.notices.cend(); ++it)
        ZMRuntimeHealth::instance().SetNotice(it.key(), QString());
    table.notices.clear();
}

QStringList DriverNames(const ChildElements_sp_t& list)
{
    QStringList names;
    for (const auto& element : list) {
        if (!element)
            continue;
        if (element->AsDriver())
            names << element->GetName();
        names << DriverNames(std::as_const(*element).GetChildren());
    }
    return names;
}

void NoteDriverRecord(const QString& category, const QString& text, const QString& sender,
                      const QString& connection)
{
    const bool fault = isFault(category);
    if (!fault && category != kNormal)
        return;
    Watch& table = watch();
    // Under the table's lock, so that a fault and the normal after it, told from two threads,
    // reach the status bar in the order the table took them.
    const std::lock_guard<std::mutex> lock(table.mutex);
    if (!table.drivers.contains(sender))
        return;
    const QString part = partOf(sender, connection);
    if (fault) {
        // The notice names the fault that opened it: the status bar does not flicker through
        // the further faults of the same outage.
        if (table.notices.contains(part))
            return;
        table.notices.insert(part, text);
        ZMRuntimeHealth::instance().SetNotice(part, text);
    } else if (table.notices.remove(part) > 0) {
        ZMRuntimeHealth::instance().SetNotice(part, QString());
    }
}

void NoteDriverMeanwhile(const QString& text, const QString& sender, const QString& connection)
{
    Watch& table = watch();
    const std::lock_guard<std::mutex> lock(table.mutex);
    const QString part = partOf(sender, connection);
    if (!table.drivers.contains(sender) || !table.notices.contains(part))
        return;
    ZMRuntimeHealth::instance().SetNotice(part, text);
}

QString ConnectionOfRecord(const QString& text, std::initializer_list<ConnectionShape> shapes)
{
    for (const ConnectionShape& shape : shapes) {
        const QRegularExpression pattern(QString::fromUtf8(shape.pattern));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        QString connection = QString::fromUtf8(shape.connection);
        for (int i = match.lastCapturedIndex(); i >= 1; --i)
            connection.replace(QLatin1Char('\\') + QString::number(i), match.captured(i));
        return connection;
    }
    return QString();
}

} // namespace zm_rtm
