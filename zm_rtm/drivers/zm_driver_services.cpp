/*
 * Keeps one process-wide table of hooks through which driver code reaches the event log, the
 * archive and the operator. ShowConnectionMessage picks the most specific hook that is set for a
 * record, after echoing it to standard error where asked. The sender functions supply the exact
 * texts by which IsOutsideClientRecord later recognises client records.
 */
#include "zm_rtm/drivers/zm_driver_services.h"

#include "core/base/zm_core_arm_settings_container.h"

#include <QDebug>

namespace zm_rtm {

DriverServices& GetDriverServices()
{
    // Built on the first call, which C++ makes thread-safe; later changes to the hooks take no
    // lock here.
    static DriverServices services;
    return services;
}

void ShowConnectionMessage(const QString& category, const QString& message, const QString& sender,
                           const QString& connection, StandardError standardError,
                           const std::optional<QString>& user)
{
    // A driver records each fault once when it begins and once when it ends: standard error
    // keeps the same lines, for a station nobody watches.
    if (standardError != StandardError::ToldByPlugIn) {
        // The three-argument arg() substitutes in one pass, so a "%1" inside a sender or message
        // stays as it is.
        const QString line = QStringLiteral("Driver \"%1\": %2: %3").arg(sender, category, message);
        if (standardError == StandardError::TellAsFault ||
            category == QLatin1String("malfunction") || category == QLatin1String("unreliable"))
            qWarning().noquote() << line;
        else if (category == QLatin1String("normal"))
            qInfo().noquote() << line;
    }
    const DriverServices& services = GetDriverServices();
    // Exactly one hook gets the record. Falling past the first drops the connection's name, and
    // falling to the last drops the user too.
    if (!connection.isEmpty() && services.showConnectionMessage)
        services.showConnectionMessage(category, 0, message, sender, connection, user);
    else if (user && services.showOperatorMessage)
        services.showOperatorMessage(category, 0, message, *user, sender);
    else if (services.showCustomMessage)
        services.showCustomMessage(category, 0, message, sender);
}

QString ClientConnectedSender()
{
    return QStringLiteral("Подключение клиента");
}

QString ClientGoneSender()
{
    return QStringLiteral("Отключение клиента");
}

QString RemoteCommandSender()
{
    return QStringLiteral("Клиент");
}

QString ClientsSender()
{
    return QStringLiteral("R5 clients");
}

bool IsOutsideClientRecord(const QString& category, const QString& sender)
{
    // Category and sender must pair up: a "command" record from ClientsSender() gives false.
    if (category == QLatin1String("command"))
        return sender == RemoteCommandSender();
    return category == QLatin1String("system") &&
           (sender == ClientConnectedSender() || sender == ClientGoneSender() ||
            sender == ClientsSender());
}

void ResetDriverServices()
{
    // Assigns in place, so references to the table stay valid, but wrappers set by
    // InstallConnectionNotices are lost too.
    GetDriverServices() = DriverServices();
}

void InstallValueArchive()
{
    GetDriverServices().saveToArchive = [](long id, const QString& name, double previous,
                                           double current, Zm::int64_t timeMs) {
        // Looked up for each sample, so the hook follows whichever project is open without being
        // installed again.
        if (ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance())
            container->SaveToArchive(id, name, previous, current, timeMs);
    };
}

} // namespace zm_rtm
