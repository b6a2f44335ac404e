#pragma once

// What the driver interpreters need of the runtime's other subsystems: the event log (value and
// limit messages), the value archive, the opening of a fire-alarm symbol's screen and the line
// where the operator is told of a refusal. The program installs the real services at start;
// until then (tests, tools) each hook that is not set does nothing, and a test installs
// recording hooks to observe what the interpreters ask.
//
// Ownership: the hooks are copied into the process-wide table and kept until replaced or reset.
// Thread: installed on the GUI thread while no cycle runs; called from the worker thread (stages
// 2 and 9) under the project mutex and the calling tag's element mutex, and the event-log hooks
// also from the R5 server's network thread.
// Errors: the hooks report nothing back; a hook must not throw.

#include "zm_common/values/zm_types.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class ZMCoreBaseElement;

namespace zm_rtm {

// The newest record of the event log as the R5 client hands it along with a remote write.
struct EventLogRecord
{
    Zm::int64_t serial = -1; // counts every record the log ever held; -1 for none
    QString category;
    QString message;
    QString sender;
};

struct DriverServices
{
    // A value change of a tag: time (UTC), message dictionary id, previous and current value,
    // sender (the tag name). Called only for an id above 0.
    std::function<void(const QDateTime& time, long dictionaryId, double previous, double current,
                       const QString& sender)>
        showMessage;
    // A limit-zone message: border dictionary id, zone (0 normal, 1 high warning, 2 low warning,
    // 3 high alarm, 4 low alarm, 5 above the high limit, 6 below the low limit), sender, unit
    // text and the value.
    std::function<void(long dictionaryId, double zone, const QString& sender, const QString& unit,
                       double value)>
        showBordersMessage;
    // One archive sample of a tag: element id, name, value before and after the read, time in
    // milliseconds since the epoch.
    std::function<void(long id, const QString& name, double previous, double current,
                       Zm::int64_t timeMs)>
        saveToArchive;
    // A fire-alarm symbol's remembered state: stores state as the new one into oldState's
    // place and gives the one before in oldState; false when item is no detector symbol.
    std::function<bool(ZMCoreBaseElement* item, int state, int& oldState)> exchangeDetectorState;
    // Opens the screen that holds the screen item (waits until the GUI thread opened it); does
    // nothing for an element that is no screen item on a screen.
    std::function<void(ZMCoreBaseElement* item)> openItemScreen;
    // The newest event-log record (serial -1 without one). Any thread.
    std::function<EventLogRecord()> newestRecord;
    // A record with the current operator as its user: category, value, message text, sender.
    // The R5 server's network thread.
    std::function<void(const QString& category, int value, const QString& message,
                       const QString& sender)>
        showCustomMessage;
    // The same with the user given (the operator another station named).
    std::function<void(const QString& category, int value, const QString& message,
                       const QString& user, const QString& sender)>
        showOperatorMessage;
    // A record of an R5 client connecting, going or turned away, as showCustomMessage with
    // category "system" and sender ClientConnectedSender, ClientGoneSender or ClientsSender:
    // false when the log left it out, as the records of outside clients may take only a share of
    // it (IsOutsideClientRecord). The R5 server's network thread.
    std::function<bool(const QString& message, const QString& sender)> showClientConnectionRecord;
    // A record about one connection of a driver (a device's link, port or station): as
    // showCustomMessage, with the connection named as the operator reads it ("connection 1",
    // "port /dev/ttyS0"), and with user as showOperatorMessage. The plug-ins' threads.
    std::function<void(const QString& category, int value, const QString& message,
                       const QString& sender, const QString& connection,
                       const std::optional<QString>& user)>
        showConnectionMessage;
    // Tells the operator text as a refused change is told (status bar, or the strip in full
    // screen, for a while). The worker thread.
    std::function<void(const QString& text)> tellOperator;
};

// The process-wide table.
DriverServices& GetDriverServices();
// A driver's record about connection through showConnectionMessage; while that is not set, or
// for an empty connection, through showCustomMessage. A fault ("malfunction", "unreliable") and
// its end ("normal") go to standard error too, as "Driver "<sender>": <category>: <message>",
// unless the plug-in that made the record writes its texts there itself. A record of another
// category that tells a failure (a write another station refused, a "command" record) goes there
// as a fault does with TellAsFault.
enum class StandardError
{
    Tell,
    ToldByPlugIn,
    TellAsFault,
};
// With user, the record names that user instead of the current operator (a command given in
// another user's time).
void ShowConnectionMessage(const QString& category, const QString& message, const QString& sender,
                           const QString& connection,
                           StandardError standardError = StandardError::Tell,
                           const std::optional<QString>& user = std::nullopt);
// The senders of the records of an R5 client connecting and going.
QString ClientConnectedSender();
QString ClientGoneSender();
// The sender of the records of what R5 clients wrote ("command" records), and of the records
// about R5 clients as a whole (turned away, left out: "system" records).
QString RemoteCommandSender();
QString ClientsSender();
// Whether a record of category and sender is one an outside client's doing made: one of those.
bool IsOutsideClientRecord(const QString& category, const QString& sender);
// Puts every hook back to none.
void ResetDriverServices();
// Points saveToArchive at the value archive of the open project's workstation settings container
// (none open: the sample is not kept). The program calls it at start; the call returns at once.
void InstallValueArchive();

} // namespace zm_rtm
