#pragma once

// The runtime's side of the event-log widget: the source through which the widget (which lives
// below the runtime, in protocol/) reads and acknowledges the records of the event log. It asks
// the event log of the open project, the load state and the operator on duty at every call;
// Follow makes the project's event log when a widget is built before the log's first record.
//
// InstallProtocolWidgetLog() installs the one process-wide source (idempotent); the program
// calls it at start. Ownership: the source lives until the process ends. Thread: GUI thread.

#include "protocol/zm_protocol_log_source.h"

#include <QMetaObject>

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
    void Follow() override;

private:
    QObject* m_pFollowed = nullptr;
    QMetaObject::Connection m_Connection;
};

void InstallProtocolWidgetLog();

} // namespace zm_rtm
