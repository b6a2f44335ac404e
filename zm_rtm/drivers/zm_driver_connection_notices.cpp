#include "zm_rtm/drivers/zm_driver_connection_notices.h"

#include "zm_rtm/drivers/zm_driver_services.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QMap>
#include <QSet>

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
    // The open notice of each driver: the text of the fault that opened it.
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

} // namespace

void InstallConnectionNotices()
{
    DriverServices& services = GetDriverServices();
    auto before = std::move(services.showCustomMessage);
    services.showCustomMessage = [before = std::move(before)](const QString& category, int value,
                                                              const QString& message,
                                                              const QString& sender) {
        if (before)
            before(category, value, message, sender);
        NoteDriverRecord(category, message, sender);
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

void NoteDriverRecord(const QString& category, const QString& text, const QString& sender)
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
    if (fault) {
        // The notice names the fault that opened it: the status bar does not flicker through
        // the further faults of the same outage.
        if (table.notices.contains(sender))
            return;
        table.notices.insert(sender, text);
        ZMRuntimeHealth::instance().SetNotice(sender, text);
    } else if (table.notices.remove(sender) > 0) {
        ZMRuntimeHealth::instance().SetNotice(sender, QString());
    }
}

} // namespace zm_rtm
