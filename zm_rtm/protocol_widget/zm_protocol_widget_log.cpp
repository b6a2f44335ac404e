/*
 * Answers the event-log widget's questions by passing each to the runtime's singletons, so no
 * record, user or load state is cached here. The one thing an object remembers is which log it
 * follows, whose update signal it passes on as its own changed(). The function that tells a
 * refusal is shared by the whole process: SetAcknowledgementTeller stores it and MayAcknowledge
 * calls it.
 */
#include "zm_rtm/protocol_widget/zm_protocol_widget_log.h"

#include "core/base/zm_core_categories_container.h"
#include "zm_rtm/event_log/zm_protocol_system.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <utility>

namespace {

// The right's name as the group editor shows it.
constexpr char kReceiptRight[] = "Receipt";
// A refusal is recorded as the operator's other refused commands are.
constexpr char kCommandCategory[] = "command";

std::function<void(const QString&)>& teller()
{
    static std::function<void(const QString&)> tell;
    return tell;
}

} // namespace

namespace zm_rtm {

ZMProtocolRecords ProtocolWidgetLog::Snapshot() const
{
    // Asking isInstance() first keeps a mere read from making the log; without one the widget gets
    // an empty set.
    if (!ZMProtocolSystem::isInstance())
        return {};
    ZMProtocolListSnapshot snapshot = ZMProtocolSystem::instance()->GetListSnapshot();
    QList<qint64> serials(snapshot.serials.begin(), snapshot.serials.end());
    return {std::move(snapshot.records), snapshot.firstSerial, std::move(serials)};
}

bool ProtocolWidgetLog::Acknowledge(qint64 serial, const QString& text)
{
    // False means either that there is no log or that the log did not acknowledge this serial.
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

bool ProtocolWidgetLog::MayAcknowledge()
{
    // With the password system on, a missing users container counts as having no right.
    if (ZMUsersContainer::PasswordSystemDisabled() ||
        (ZMUsersContainer::isInstance() && ZMUsersContainer::instance()->GetReceiptRoot()))
        return true;
    const QString text =
        tr("The record was not acknowledged: the user logged in has no right \"%1\" to "
           "acknowledge records; Actions > Change user logs in a user who has it.")
            .arg(QLatin1String(kReceiptRight));
    const QString category = QLatin1String(kCommandCategory);
    ZMProtocolSystem::instance()->ShowCustomMessage(
        category, ZMCoreCategoriesContainer::instance()->GetPriority(category), text,
        tr("Operator"));
    if (teller())
        teller()(text);
    return false;
}

void ProtocolWidgetLog::TellFailure(QWidget* parent, const QString& title, const QString& text)
{
    ShowCritical(parent, title, text);
}

void ProtocolWidgetLog::Follow()
{
    // A screen's widget is built while its project opens, before the first record makes the
    // project's event log: the widget makes it, so that it hears of every record from the first.
    ZMProtocolSystem* log = ZMProtocolSystem::instance();
    // The address alone is not enough: Qt drops the connection when the log is destroyed, and a
    // new log may lie at the same address.
    if (log == m_pFollowed && m_Connection)
        return;
    // Without this, a former log that still lives would go on raising changed().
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

void SetAcknowledgementTeller(std::function<void(const QString& text)> tell)
{
    // An empty function is allowed, since MayAcknowledge tests it before the call.
    teller() = std::move(tell);
}

} // namespace zm_rtm
