#pragma once

// The Modbus TCP master object behind one Modbus TCP driver: configured once with the driver's
// configuration text, it polls one device over two redundant connections (one thread each) into
// a register store that keeps one copy of every register per connection. Reads take the newest
// reliable copy of the two (the one whose request went out later); writes go through connection
// 1 while it is up, else through connection 2. Only registers something reads are polled: one
// configured as written only (direction 1) is never asked for, nor read along inside another block.
//
// Reads: read() answers false, leaving the host's value as it is, while neither connection has a
// fresh value of the register (none delivered yet, its connection without data, or its block
// refused by the device); a 32-bit value needs both of its registers fresh from one answer of
// one connection. The two registers of a configured 32-bit value are always planned into one
// request, a block's values are stored in one step and a pair is read in one step, so a value
// is never made of two polls.
//
// A value never goes back in time: the two connections poll apart, so the other connection's
// copy may be older than the one a read gave last. A copy is given only when it is that same
// copy, or its request went out after that copy's answer came in. So when connection 1 goes, a
// value stays unreliable (read() false) until connection 2's next answer of it.
//
// Writes: write() answers true only once the device has taken that very value of the register;
// until then it answers false, so the host keeps the value marked as changed and asks again in
// its next write stage. The first call queues the write to a live connection (connection 1 while
// it is up, else connection 2); later calls with the same value only ask whether it got through.
// A write a connection loses before it went out is sent through the other connection when that
// one is up; otherwise it waits until the host asks again with a connection up, so a value the
// host has given up is never sent later. A write that went out and got no answer the device
// meant (late, lost, wrong, or the connection closed first) may have been taken: it is sent
// again neither on the other connection nor when the host asks again, and writeUnconfirmed tells
// it once, with what happened; the next read of the register shows what the device holds. A newer
// value of the register replaces the older one, in its place in the queue and on the other
// connection's queue too, so a register written every cycle has one write pending and the device
// gets its newest value within a request or two. A write the device refuses stays false;
// writeRefused says so from its exception answer on, it is told to the host once (with the
// exception's code and name) and sent again when the host still asks for it after its rest
// (intervals.refusedRetry, ten seconds).
//
// Status (get_error): a bit set, 0 when every connection delivers. 1: no connection delivers;
// 2: connection 1 does not deliver; 4: connection 2 does not deliver (so 0, 2, 4 or 7 while
// running; 0 before start and after stop). A connection delivers while it is connected, a valid
// answer (values, a write's echo or an exception answer) came in on it since it connected, and no
// failure came after the last such answer: a request left unanswered past the answer time-out
// ("timeout"; also while a retry is still out) or answered wrongly. For a driver that reads
// nothing, being connected is enough. The first call after creation counts both as not
// delivering. get_failure is bit 0 of the code get_error last computed.
//
// Operator: the host's callback gets, besides the trace texts beginning "zm_modbus_clnt: ", one
// text for the event log when a fault starts and one when it ends, each beginning with its
// category: "malfunction: " (a connection without data, a block or a write the device refused)
// or "normal: " (the connection delivers again, the block answers again, the write was taken).
// A connection's or block's end is told once it has been good for the hold, with ": N bad
// answers meanwhile"; a fault that comes back within the hold tells nothing new to the event log.
// For the operator's notice of a connection's trouble that lasts, texts beginning "notice: "
// tell what the connection does meanwhile: "... delivers data again since hh:mm:ss" at its first
// valid answer, "... has no data: why" when it loses it again; they are no record.
//
// Thread: the interface is called from the host's worker thread; the On... operations run on
// the connection threads. No host call waits for the network.

#include "drivers/modbus/modbus_client/zm_modbus_clnt/zm_modbus_clnt_types.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"

#include <QList>
#include <QModbusDataUnit>
#include <QObject>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

class ZMModbusClntThread;

class ZMModbusClntCore : public QObject, public zmmodbusclnt::IZMModbusClnt
{
    Q_OBJECT

public:
    explicit ZMModbusClntCore(const std::string& programDir);
    ~ZMModbusClntCore() override;

    void onMessage(std::string text) override;
    void setCallback(zmmodbusclnt::CallbackData* callback) override;
    // False when the parameters are refused (an address that is no dotted IPv4 address, a port
    // beyond 16 bits ...), which the host is told as a malfunction with the reason.
    bool addConnection(std::string parameters) override;
    bool start() override;
    void stop() override;
    bool read(std::string name, zmmodbusclnt::ZM_IO io, double& value, int format) override;
    bool write(std::string name, zmmodbusclnt::ZM_IO io, double value, int format) override;
    bool get_error(std::string name, double& value) override;
    bool get_failure(std::string name, double& value) override;
    void destroy() override;
    // When the answer behind the copy the register's last read gave came in (of either connection).
    bool answerStamp(std::string name, zmmodbusclnt::ZM_IO io, std::uint64_t& stamp) override;
    bool writeRefused(std::string name, zmmodbusclnt::ZM_IO io, double value, int format) override;
    bool writeUnconfirmed(std::string name, zmmodbusclnt::ZM_IO io, double value, int format,
                          std::string& why) override;

    // From the connection threads, each on its own thread.
    void OnBlockValues(int threadIndex, const QModbusDataUnit& values, const QDateTime& time,
                       const ZMAnswerTimes& times);
    void OnValueSetUnreliable(int threadIndex, QModbusDataUnit::RegisterType regType,
                              int startAddress, int registersCount, const QDateTime& time);
    void OnConnectionMessage(int threadIndex, const QString& message);
    void OnWritesLost(int threadIndex, const QList<QModbusDataUnit>& writes);
    void OnWriteAnswered(int threadIndex, const QModbusDataUnit& write);
    void OnWriteUnanswered(int threadIndex, const QModbusDataUnit& write, const QString& why);
    void OnWriteRefused(int threadIndex, const QModbusDataUnit& write, int function,
                        int exceptionCode);
    void OnBlockTrouble(int threadIndex, const QModbusDataUnit& block, int function,
                        ZMTroubleHold::Tell tell, int exceptionCode, unsigned badAnswers);
    void OnRefusalsForgotten(int threadIndex);
    void OnDelivering(int threadIndex, bool delivering, const QString& why, unsigned badAnswers);
    void OnDeliveringMeanwhile(int threadIndex, bool delivering, const QString& why);

    std::string GetLogFile1() const { return m_logFile1; }
    std::string GetLogFile2() const { return m_logFile2; }
    // What the configuration took of the "Parameters" attributes.
    const ZMConnectionParameters& ConnectionParameters() const { return m_params; }

    // Restarts the numbering of the log files of every address (any object's destruction does).
    static void ClearLogCount();

private:
    using Tables = std::array<ZMRegisterTable, 2>; // by connection index

    // Configuration (zm_modbus_clnt_core_config.cpp).
    bool parseConnectionParams(const boost::property_tree::ptree& tree);
    bool parseRegistersSet(const boost::property_tree::ptree& tree);
    void addDataRegister(const ZMDataRegister& reg);
    Tables* getCollectionByType(QModbusDataUnit::RegisterType type);
    void planRequests();
    void logBoth(int level, const std::string& text) const;
    // Logs why the configuration is refused and keeps it for the host; false.
    bool refuse(const std::string& why);
    // Tells the operator what tell says of a connection's trouble (ZMTroubleHold::Telling).
    void tellDelivering(int threadIndex, ZMTroubleHold::Tell tell, const QString& why,
                        unsigned badAnswers);

    // The register at address (and with pair the next one) of a connection's copy, in one step;
    // false when one is not configured or not reliable, or the two come from two answers.
    bool getReliable(int connection, QModbusDataUnit::RegisterType type, quint16 address, bool pair,
                     ZMDataRegister& first, quint16& second);
    // The values of the newest reliable copy of the two connections that is not older than the
    // one given last for this address (see Reads above); false when neither has one.
    bool getFresh(QModbusDataUnit::RegisterType type, quint16 address, bool pair, quint16& first,
                  quint16& second);
    QModbusDataUnit makeWriteRequest(zmmodbusclnt::ZM_IO io, double value, int format) const;
    // A text for the host's event log (see Operator above).
    void tellOperator(const char* category, const QString& text);
    // "Modbus TCP connection 1 (127.0.0.1:502)", as the operator's texts name a connection.
    QString connectionText(int threadIndex) const;
    void connectThread(ZMModbusClntThread* thread);
    // Queues to connection 1 when it is up, else to connection 2; false when neither took it.
    bool queueWrite(const QModbusDataUnit& request, int skipThread = -1);

    std::array<std::shared_mutex, 2> m_valuesLocks;
    std::array<quint32, 2> m_answerCounts{{0, 0}}; // under the connection's values lock
    std::string m_logDir;
    std::string m_logFile1;
    std::string m_logFile2;
    std::string m_refusal; // why the last configuration was refused
    ZMConnectionParameters m_params;
    std::array<ZMModbusClntThread*, 2> m_threads{{nullptr, nullptr}};
    Tables m_holdingRegisters;
    Tables m_inputRegisters;
    Tables m_coils;
    Tables m_discreteInputs;
    std::mutex m_errorMutex;
    quint16 m_lastError = 0;
    bool m_errorAsked = false;
    QList<QModbusDataUnit> m_requests;
    bool m_registersConfigured = false; // until start(): there is something to read or write
    zmmodbusclnt::CallbackData* m_pCallback = nullptr;

    // The last write the host asked for, per register, until the host learns it was answered.
    enum class WriteState
    {
        Queued,      // taken by a live connection, no answer yet
        Lost,        // no connection could take it; queued again when the host asks next
        Refused,     // the device refused it; queued again when the host asks after a rest
        Unconfirmed, // sent without an answer; never sent again, told once by writeUnconfirmed
        Answered     // the device took it
    };
    struct WriteRecord
    {
        QModbusDataUnit request;
        WriteState state = WriteState::Queued;
        bool refusalTold = false; // the operator has heard of its refusal
        std::chrono::steady_clock::time_point refusedAt;
        QString unanswered; // what became of an unconfirmed one
    };
    using WriteKey = std::pair<int, int>; // table, start address
    static WriteKey KeyOf(const QModbusDataUnit& request);
    static bool SameWrite(const QModbusDataUnit& a, const QModbusDataUnit& b);
    // "holding register 20", "coil 3": the write's target for the operator.
    static QString WriteTarget(const QModbusDataUnit& request);
    // Locked before a thread's queue lock, never after it.
    std::mutex m_writesMutex;
    std::map<WriteKey, WriteRecord> m_writes;
    // A value the register's format cannot hold is refused, never sent wrapped: true then, with
    // the operator told once per register and reason. Under m_writesMutex.
    bool refusedOutOfFormat(zmmodbusclnt::ZM_IO io, double value, int format);
    std::map<WriteKey, QString> m_outOfFormat; // the reason told last, per refused register

    // Per table and address read: the copy a read gave last (connection and answer times).
    struct GivenCopy
    {
        int connection = -1;
        ZMAnswerTimes times;
    };
    std::mutex m_givenMutex;
    std::map<WriteKey, GivenCopy> m_given;

    // The blocks the device refuses, by table and start address (bit 0 connection 1, bit 1
    // connection 2): the connections whose trouble with the block lasts, so each refusal is told
    // once, and those whose last answer to it held its values, so that the notice says it is
    // answered while one of them hands its values.
    struct Refusal
    {
        unsigned refusing = 0;
        unsigned answering = 0;
    };
    std::mutex m_refusalsMutex;
    std::map<WriteKey, Refusal> m_refusals;
};
