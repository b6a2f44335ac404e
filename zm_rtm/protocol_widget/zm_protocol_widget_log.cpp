#include "zm_rtm/protocol_widget/zm_protocol_widget_log.h"

#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"

namespace zm_rtm {

ZMProtocolRecords ProtocolWidgetLog::Snapshot() const
{
    if (!ZMProtocolSystem::isInstance())
        return {};
    ZMProtocolListSnapshot snapshot = ZMProtocolSystem::instance()->GetListSnapshot();
    return {std::move(snapshot.records), snapshot.firstSerial};
}

bool ProtocolWidgetLog::Acknowledge(qint64 serial, const QString& text)
{
    return ZMProtocolSystem::isInstance() &&
           ZMProtocolSystem::instance()->AcknowledgeRecord(serial, text);
}

bool ProtocolWidgetLog::IsRunning() const
{
    return Settings::instance()->GetLoadState() == ProjectRunning;
}

QString ProtocolWidgetLog::OperatorName() const
{
    return ZMUsersContainer::isInstance() ? ZMUsersContainer::instance()->GetCurrentFIO()
                                          : QString();
}

void ProtocolWidgetLog::Follow()
{
    // A screen's widget is built while its project opens, before the first record makes the
    // project's event log: the widget makes it, so that it hears of every record from the first.
    ZMProtocolSystem* log = ZMProtocolSystem::instance();
    if (log == m_pFollowed && m_Connection)
        return;
    disconnect(m_Connection);
    m_pFollowed = log;
    m_Connection =
        connect(log, &ZMProtocolSystem::onUpdateModel, this, &ProtocolWidgetLog::changed);
}

void InstallProtocolWidgetLog()
{
    static ProtocolWidgetLog* source = new ProtocolWidgetLog();
    ZMProtocolLogSource::Install(source);
}

} // namespace zm_rtm
