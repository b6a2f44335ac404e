#pragma once

// What the event-log widget needs of the runtime's event log, as an interface the runtime
// installs: the event log lives above the screens (zm_rtm/), so the widget never includes it.
//
//   - Snapshot(): the records as they stand, copied under the log's own lock, with their serial
//     numbers (serials count every record the log ever held, so a record keeps its name when
//     others are dropped at the limit);
//   - Acknowledge(serial, text): stores text as the record's confirmation in the log and its
//     file; false when the record is gone or was acknowledged already;
//   - IsRunning(), OperatorName(): the runtime's load state and the operator on duty;
//   - MayAcknowledge(): whether the operator on duty has the right to acknowledge records; when
//     not, the operator has been told so (on the status bar and in an event-log record that name
//     the right) and nothing may be acknowledged;
//   - TellFailure(parent, title, text): tells the operator that something the widget was asked
//     to do failed (a CSV file that cannot be written), in the runtime's own message box;
//   - changed(): emitted on the GUI thread when the records changed (at most every 100 ms).
//
// Ownership: the installer owns the installed source and uninstalls it before deleting it.
// Thread: the GUI thread. Errors: none; without an installed source the widget shows no rows.

#include "protocol/zm_protocol_message_item.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QWidget;

struct ZMProtocolRecords
{
    QList<ZMProtocolMessageItem> records;
    qint64 firstSerial = 0; // the serial number of records.first()
    // Each record's serial number, when records went from the middle; empty: firstSerial on.
    QList<qint64> serials;
};

class ZMProtocolLogSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ZMProtocolRecords Snapshot() const = 0;
    virtual bool Acknowledge(qint64 serial, const QString& text) = 0;
    virtual bool IsRunning() const = 0;
    virtual QString OperatorName() const = 0;
    virtual bool MayAcknowledge() { return true; }
    // Makes changed() follow the event log of the project open now; a widget calls it when it
    // is built, since the log is made anew with every project.
    virtual void Follow() {}
    // Without a runtime's box the text goes to the log.
    virtual void TellFailure(QWidget* parent, const QString& title, const QString& text);

    // The process-wide source; null until the runtime installs one.
    static void Install(ZMProtocolLogSource* source);
    static ZMProtocolLogSource* Installed();

signals:
    void changed();
};
