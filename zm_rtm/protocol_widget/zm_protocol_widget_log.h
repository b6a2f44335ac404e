#pragma once

// The runtime's side of the event-log widget: the source through which the widget (which lives
// below the runtime, in protocol/) reads and acknowledges the records of the event log. It asks
// the event log of the open project, the load state and the operator on duty at every call;
// Follow makes the project's event log when a widget is built before the log's first record.
// MayAcknowledge asks the users container for the right "Receipt" of the operator on duty (not
// asked while the password system is off); a refusal is written into the event log as a command
// record and told through the teller the main window installs (its status bar). A failure of the
// widget (a CSV save) is told in the runtime's message box.
//
// InstallProtocolWidgetLog() installs the one process-wide source (idempotent); the program
// calls it at start. Ownership: the source lives until the process ends. Thread: GUI thread.

#include "protocol/zm_protocol_log_source.h"

#include <QMetaObject>

#include <functional>

namespace zm_rtm {

class ProtocolWidgetLog : public ZMProtocolLogSource
{
    Q_OBJECT

public:
    using ZMProtocolLogSource::ZMProtocolLogSource;

    ZMProtocolRecords Snapshot() const override;
    bool Acknowledge(qint64 serial, const QString& text) override;
    bool IsRunning() const override;
    QString OperatorName() const override;
    bool MayAcknowledge() override;
    void Follow() override;
    // A critical box of the runtime's own (zm_rtm_message_box.h) over parent.
    void TellFailure(QWidget* parent, const QString& title, const QString& text) override;

private:
    QObject* m_pFollowed = nullptr;
    QMetaObject::Connection m_Connection;
};

void InstallProtocolWidgetLog();
// How a refused acknowledgement reaches the operator besides its record; none: only the record.
void SetAcknowledgementTeller(std::function<void(const QString& text)> tell);

} // namespace zm_rtm
