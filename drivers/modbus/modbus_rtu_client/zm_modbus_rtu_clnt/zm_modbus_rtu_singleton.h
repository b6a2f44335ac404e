#pragma once

// The one register store of the Modbus RTU plug-in in a process. Every driver object hands it
// its read requests, port settings and register entries once its whole configuration passed;
// at start the store runs one thread per serial port (ZMModbusRTUClntThread), which polls every
// device any driver configured on that port. Several drivers may so share one port.
//
// Writes go to the driver's port 1 while that port is open and its device answers there, else
// to port 2 likewise; without such a port nothing is queued. A write that a port cannot deliver
// before it goes out (the port lost, the device found silent) moves once to the driver's other
// working port, else it is logged and given up; a write the device refuses is logged and given
// up. A write that went out and got no answer the device meant (none, a wrong one, or the port
// closed first) may have been taken: it is logged, sent again neither on the other port nor when
// the host asks, and told to the host once as unconfirmed (takeUnconfirmed). The store follows
// every write until the device confirmed it (requestWrite): the host, which asks again while its
// value is pending, hears "taken" only then, and a value given up is queued again when asked for,
// at once or, after a refusal, when intervals.refusedWriteRetry (ten seconds) has passed.
//
// The port threads report when their port goes and when it is open again, when a device stops
// answering on their port and when it answers again, and when it refuses a block and answers it
// again, each trouble's end once it has been good for the hold (ZMTroubleHold) with its count of
// bad answers, and meanwhile each first good answer and each bad one that breaks such a run; the
// store passes that on to the driver objects of that port (and device): a line's wrong answers and
// stray input to those of the devices that caused them.
//
// Lifetime: created by the first driver object, deleted when the last one detaches.
// Thread: the host thread configures, starts, stops, reads and queues; the port threads store
// values and take commands under the locks of their port, and call the listeners under the
// listeners' lock, so a driver object that removes itself is never called afterwards.

#include "drivers/modbus/modbus_rtu_client/zm_modbus_rtu_clnt/zm_modbus_rtu_clnt_types.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class ZMModbusRTUClntThread;

// What a driver object hears about its device from the port threads. Each call says what one
// trouble has to tell (ZMTroubleHold::Tell): its beginning, its end after badAnswers failures
// (the records), or, while it lasts, that the source answers well again or failed again (the
// operator's notice only).
class ZMDeviceListener
{
public:
    using Tell = ZMTroubleHold::Tell;

    // device does not answer on comPort (why tells how), or answers again.
    virtual void onDeviceAnswering(const std::string& comPort, quint16 device, Tell tell,
                                   const std::string& why, unsigned badAnswers) = 0;
    // The line comPort carries answers caused by the listener's device that fit no request (why
    // tells which), or carries only fitting ones of it again.
    virtual void onLineFault(const std::string& comPort, Tell tell, const std::string& why,
                             unsigned badAnswers) = 0;
    // The port comPort is not open (why: "does not open (...)", "is lost (...)"), or is open
    // again; its badAnswers are the attempts that did not open it.
    virtual void onPortFault(const std::string& comPort, Tell tell, const std::string& why,
                             unsigned badAnswers) = 0;
    // device refused the read of block on comPort with exceptionCode, or answers it again
    // (exceptionCode 0).
    virtual void onBlockRefused(const std::string& comPort, quint16 device,
                                const QModbusDataUnit& block, Tell tell, int exceptionCode,
                                unsigned badAnswers) = 0;

    // The port comPort is not polled at all: the system made no thread for it.
    virtual void onPortWithoutThread(const std::string& comPort) = 0;

protected:
    ~ZMDeviceListener() = default;
};

// Everything the store keeps for one serial port. The requests, the configuration and the set
// of value keys are fixed before the port's thread starts.
struct ZMModbusRTUPort
{
    ZMSerialConfig config;
    bool configured = false; // the port was checked and gets a thread
    std::string logFile;
    std::map<quint16, QList<QModbusDataUnit>> requests; // by device, in poll order

    std::mutex valuesMutex; // guards values and failedDevices
    QHash<quint64, RegValue> values;
    // Devices that stopped answering on this port (no reply, port lost or not open) and have
    // not answered since.
    std::set<quint16> failedDevices;

    std::mutex writeMutex;
    QList<ZMWriteCommand> writeQueue;

    std::atomic<bool> open{false}; // the port's thread has it open
};

class ZMModbusRTUSingleton : public QObject
{
    Q_OBJECT

public:
    // A driver object attaches on creation and detaches on destruction; the last detach
    // deletes the store.
    static ZMModbusRTUSingleton* attach();
    static void detach();
    static ZMModbusRTUSingleton* instance(); // null when no driver object exists

    // One driver's configuration, all at once. Port settings of a port that is already known
    // stay those of the driver that named it first.
    void addDriver(const ZMConnectionParameters& params,
                   const std::map<std::string, ZMSerialConfig>& ports, const std::string& logFile1,
                   const std::string& logFile2);

    // Starts a thread per configured port unless they run; false when there is no port.
    bool start();
    void stop();

    // The entry of key on comPort; false when the port or key is not polled.
    bool GetRegister(const std::string& comPort, quint64 key, RegValue& value);
    // The entries of both keys on comPort in one step, so both come from the same moment;
    // false when either is not polled.
    bool GetPair(const std::string& comPort, quint64 firstKey, quint64 secondKey, RegValue& first,
                 RegValue& second);
    // The state of one device's entries on comPort: 0 none read yet, 1 every read failed, 2
    // every entry read, 3 a mixture. A device with no entries (only outputs, or no registers) is
    // 2 while the port is open and the device has not stopped answering there, else 0.
    int GetErrors(const std::string& comPort, quint16 deviceId);
    // Where the write of unit at key (device, table and address) on the driver's two ports
    // stands: Taken once (the next ask queues it anew) after the device confirmed exactly these
    // values; Refused while it waits for its retry after the device refused it; otherwise it is
    // queued on the first working port of the two unless it already travels or no port works.
    ZMWriteOutcome requestWrite(const std::string& comPort1, const std::string& comPort2,
                                quint64 key, const QModbusDataUnit& unit, quint16 deviceId);
    // The code of the exception the device answered the write of unit at key with, while that
    // write stands refused (requestWrite answers Refused or is to queue it again); 0 otherwise.
    int writeRefusal(const std::string& comPort1, const std::string& comPort2, quint64 key,
                     const QModbusDataUnit& unit);
    // Whether the write of unit at key went out and got no answer (Unconfirmed), with what
    // happened; told once: the course is forgotten, so the next ask sends it as a new command.
    bool takeUnconfirmed(const std::string& comPort1, const std::string& comPort2, quint64 key,
                         const QModbusDataUnit& unit, std::string& why);

    // From a port thread: the device confirmed command.
    void OnCommandDone(const ZMWriteCommand& command);
    // From a port thread: command went out and got no answer the device meant (why): the device
    // may have taken it, so it is sent neither on the other port nor again when the host asks.
    void OnCommandUnanswered(const std::string& comPort, const ZMWriteCommand& command,
                             const std::string& why);
    // From a port thread: command was not delivered on comPort; refused when the device
    // answered with an exception, exceptionCode its code (0: not refused).
    void OnCommandFailed(const std::string& comPort, const ZMWriteCommand& command,
                         int exceptionCode);

    // listener hears about deviceId on comPort until it is removed; an empty port does nothing.
    void addListener(const std::string& comPort, quint16 deviceId, ZMDeviceListener* listener);
    void removeListener(ZMDeviceListener* listener);
    // From a port thread: tells the listeners of comPort and deviceId.
    void deviceAnswering(const std::string& comPort, quint16 deviceId, ZMTroubleHold::Tell tell,
                         const std::string& why, unsigned badAnswers = 0);
    // From a port thread: tells the listeners of comPort and deviceId.
    void lineFault(const std::string& comPort, quint16 deviceId, ZMTroubleHold::Tell tell,
                   const std::string& why, unsigned badAnswers = 0);
    // From a port thread: tells every listener of comPort, once each.
    void portFault(const std::string& comPort, ZMTroubleHold::Tell tell, const std::string& why,
                   unsigned failures = 0);
    // From a port thread: tells the listeners of comPort and deviceId.
    void blockRefused(const std::string& comPort, quint16 deviceId, const QModbusDataUnit& block,
                      ZMTroubleHold::Tell tell, int exceptionCode, unsigned badAnswers = 0);

    // The planned requests of one port and device (for tests and the log).
    QList<QModbusDataUnit> requests(const std::string& comPort, quint16 deviceId) const;

    // How long the port thread waits for an answer: the configured time-out, but never less
    // than the longest exchange of the port takes on the wire at its line settings, nor 50 ms.
    static int ResponseTimeout(const ZMSerialConfig& config,
                               const std::map<quint16, QList<QModbusDataUnit>>& requests);

private:
    ZMModbusRTUSingleton() = default;
    ~ZMModbusRTUSingleton() override;

    const ZMModbusRTUIntervals m_intervals = ZMModbusRTUIntervals::Current();

    ZMModbusRTUPort* port(const std::string& comPort) const;
    bool isWorking(const std::string& comPort, quint16 deviceId) const;
    // Queues command on comPort behind the others, but where a value of its key still waits for
    // the line: the newest value asked for takes that one's place, an older value moved from the
    // other port gives way to it.
    bool append(const std::string& comPort, const ZMWriteCommand& command, bool newest);
    // Queues command on the first working port of the two; false when neither works.
    bool queueWrite(const std::string& comPort1, const std::string& comPort2,
                    ZMWriteCommand command);
    void noteWriteGivenUp(const ZMWriteCommand& command, int exceptionCode);
    // Calls tell once for each listener of comPort, under the listeners' lock.
    void tellPort(const std::string& comPort, const std::function<void(ZMDeviceListener&)>& tell);

    // The writes asked for, by their driver's ports and key, until the host heard "taken".
    struct WriteCourse
    {
        QVector<quint16> values;
        ZMWriteOutcome outcome = ZMWriteOutcome::InFlight;
        int exceptionCode = 0; // the device's refusal; 0: not refused
        std::chrono::steady_clock::time_point givenUpAt;
        std::string unanswered; // what became of an unconfirmed one
    };
    std::mutex m_writesMutex; // taken before a port's write lock, never after
    std::map<std::pair<std::string, quint64>, WriteCourse> m_writes;

    std::map<std::string, std::unique_ptr<ZMModbusRTUPort>> m_ports;
    std::map<std::string, ZMModbusRTUClntThread*> m_threads;
    std::mutex m_listenersMutex;
    std::multimap<std::pair<std::string, quint16>, ZMDeviceListener*> m_listeners;

    static ZMModbusRTUSingleton* m_Instance;
    static int m_users;
};
