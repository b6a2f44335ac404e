#pragma once

// The runtime's event log: one process-wide list of records (system events, operator and program
// messages, value and limit messages) that the main window, the dialogs, the driver and program
// interpreters and plug-in callbacks write into, mirrored into an XML document that is kept in
// the event-log file beside the runtime project (zm_protocol_file.h).
//
// The road of a record: a maker takes the list lock, looks its texts up in the message
// dictionaries, appends the record (dropping the oldest beyond the workstation's maximum), asks the
// sound system for the dictionary's sound while the runtime runs and sets the model flag. The
// sound sounds for its record, and a limit's sound for its tag's limits too: acknowledging the
// record ends it, and so does the tag's value back in its normal band (zone 0). The
// record then travels queued to the event log's thread, where it joins the document and the
// document drops what the list dropped; 100 ms
// after it was first set, the model flag becomes one onUpdateModel for the widgets (no timer
// runs while no record comes), and while the runtime runs the saving thread rewrites the file
// whenever the document changed. OnStop writes it once more, and so does closing the project
// when records were made since the last write.
//
// Ownership: a process-wide singleton made on the GUI thread when a project is opened
// (instance()) and deleted when it closes (releaseInstance()). It owns its records, the document
// and the saving thread while the runtime runs.
// Thread: makers run on any thread; OnStart, OnStop, the document updates and the
// acknowledgements run on the GUI thread; the periodic write runs on the saving thread. Locks:
// the list lock, then the model lock inside it; the file lock is never held with another.
// Readers of the records take a snapshot (GetListSnapshot), copied under the list lock.
//
// Records of outside clients (zm_rtm::IsOutsideClientRecord: R5 clients connecting, going, turned
// away, writing, and the records that count what they left out) take at most
// kClientRecordSharePercent of the maximum, and make room only by dropping the oldest of their
// own kind: a client that never stops keeps the newest of them, and no record of the station's
// own (its start, its drivers' faults, its operators' commands) ever goes for one. A log full of
// the station's own records leaves them out. The station's own records drop the oldest records,
// whatever they are, as ever. Since records may go from the middle, each keeps its serial number.
// Errors: makers that find no message write nothing, silently. A file that cannot be read is
// kept under a time-stamped name, reported to the user and as the new log's first record, and
// the log starts empty. A file that cannot be written (a full disk) keeps the records in memory
// and is tried again once a second; the status bar says why and how many records wait
// (ZMRuntimeHealth), and once the file takes them a system record says from when to when and
// why it could not be written. Records the file still cannot take when the project closes go
// to a second file beside the project; when that fails too, standard error says how many are
// lost. A run that ended without a stop (killed, power lost) is told by a system record at the
// next start. A log whose folder this user may not write is kept in the user's own state folder;
// the log beside the project is then its history, read at every start and never written: its
// records join in the order of their times, none that the user's log holds already, and within
// the maximum, so that what a full log dropped of them stays dropped and no start rewrites the
// file for them.

#include "protocol/zm_protocol_message_item.h"
#include "zm_common/values/zm_types.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QTimer;
class ZMProtocolDocument;
struct ZMProtocolEncodedFront;
class ZMSaveProtocolThread;
struct DictionaryMessageItem_t;
struct ZMSoundOwner;
struct ZMDictionaryMessageItem;

namespace zm_rtm {
// Makes the driver interpreters and the system message variables write their value and limit
// messages into the event log (when one exists), and gives the R5 interpreters the newest record
// and their connection and command records. Called once by the program at start.
void InstallEventLog();
} // namespace zm_rtm

// The records as they stood at one moment; serial numbers count every record the log ever
// held, so a reader can name a record even after older ones were dropped.
struct ZMProtocolListSnapshot
{
    QList<ZMProtocolMessageItem> records;
    Zm::int64_t firstSerial = 0; // the serial number of records.first()
    QList<Zm::int64_t> serials;  // each record's, ascending (with gaps where one went)
};

class ZMProtocolSystem : public QObject, public ZMLazySingleton<ZMProtocolSystem>
{
    Q_OBJECT

public:
    static constexpr int kModelUpdatePeriodMs = 100;
    static constexpr unsigned long kStopWaitMs = 5000;
    static constexpr unsigned kClientRecordSharePercent = 10;
    // How many records of outside clients a log of maximum records holds at most.
    static int ClientRecordShare(unsigned maximum);

    // Shows a damaged-file message to the user; a critical message box unless replaced (tests).
    using LoadErrorReporter = std::function<void(const QString& text)>;
    static void SetLoadErrorReporter(LoadErrorReporter reporter);

    // --- Makers: any thread.
    // The system message of code; nothing when the system dictionary lacks it.
    void ShowSystemMessage(int code, const QString& sender);
    void ShowCustomMessage(QString category, int value, const QString& message,
                           const QString& sender);
    void ShowCustomMessageWhithOperator(QString category, int value, const QString& message,
                                        QString user, const QString& sender);
    // A "system" record of an R5 client (connecting, going, turned away), with the current
    // operator: false, and nothing recorded, when the log left it out (full of the station's own).
    bool ShowClientConnectionRecord(const QString& message, const QString& sender);
    // A value change of an element that names the message dictionary of element id id: the
    // message of the current value (plain dictionary; "###" and "##" in its text stand for the
    // value) or one per changed bit (bit dictionaries).
    // A change to an unreliable value is recorded all the same, with the text and sound of its
    // message, under kUnreliableCategory in place of the message's category.
    static constexpr char kUnreliableCategory[] = "unreliable";
    void ShowMessage(QDateTime time, const long& id, const double& previous, const double& current,
                     const QString& sender, bool unreliable = false);
    // A limit message of the border-crossing dictionary id for the zone border: "###" in its
    // text stands for the value, a blank and the unit, "##" for the value alone.
    void ShowBordersMessage(const long& id, const double& border, const QString& sender,
                            const QString& unit, const double& value);

    // --- Readers.
    ZMProtocolListSnapshot GetListSnapshot() const;
    // The newest record; an empty record when there is none.
    ZMProtocolMessageItem ReturnLastMessageItem() const;
    // The same with its serial number in serial (-1 when there is none).
    ZMProtocolMessageItem ReturnLastMessageItem(Zm::int64_t& serial) const;
    QString FileName() const;

    // --- Acknowledgement (GUI thread): stores text as the confirmation of the record, in the
    // list and in the document. False when the record is gone or was acknowledged already.
    bool AcknowledgeRecord(Zm::int64_t serial, const QString& text);
    // The same for the record at index of the present list (0 is the oldest).
    bool SaveAcknowledge(int index, QString text);

signals:
    void onUpdateModel();

public slots:
    void OnStart();
    void OnStop();

private slots:
    void OnUpdateModelTimer();
    void OnLoadProtocolFileName();
    void OnSaveProtocolFileName(Zm::bool_t force = false);
    void OnResetProtocolFileName(std::string message);

private:
    friend class ZMLazySingleton<ZMProtocolSystem>;
    ZMProtocolSystem();
    ~ZMProtocolSystem() override;

    // The makers' steps, with the list lock held; DoUpdateModel takes the model lock (inside the
    // list lock or alone). False when the record was left out.
    bool AddProtocolMessageItem(ZMProtocolMessageItem& item);
    // Drops the oldest record of an outside client, or the oldest record; gives its serial.
    Zm::int64_t dropOldestClientRecord();
    Zm::int64_t dropOldestRecord();
    void DoUpdateModel();
    // Asks for the message's sound while the runtime runs, on behalf of owner.
    void requestSound(const DictionaryMessageItem_t& message, int priority,
                      const ZMSoundOwner& owner);
    // The record's serial; -1 when it was left out.
    Zm::int64_t addRecord(const DictionaryMessageItem_t& message, int value, const QString& text,
                          const QDateTime& time, const QString& user, const QString& sender);
    // One record per bit that differs between before and after, from the bit dictionary's rows.
    void addBitMessages(const QList<ZMDictionaryMessageItem>& rows, int bits, Zm::uint64_t before,
                        Zm::uint64_t after, const QString& user, const QString& sender,
                        bool unreliable);

    // Delivers the records still queued to the document (GUI thread).
    void deliverQueuedRecords();
    // A record joins the document under its serial, and the records dropped from the list with
    // it leave it (GUI thread).
    void addToDocument(ZMProtocolMessageItem item, Zm::int64_t serial,
                       const QList<Zm::int64_t>& dropped);
    // Writes the file when the document changed since the last write; when that fails, keeps
    // the records in a second file beside the project, or says how many are lost.
    void writeUnsavedRecords();
    // The state of the file after an attempt to write it (the file lock is not held).
    void reportWriteFailure(const QString& name, const QString& cause, int unsaved);
    void reportWriteRecovered(const QString& name, const QDateTime& since, const QString& cause);
    // At the start: a record when the project's last run ended without a stop (the mark of a
    // run under way was left, zm_run_marker.h), at about the time of its last record.
    void tellRunThatDidNotStop();
    // With the file lock held, at the start: joins the records of the log beside the project,
    // which this user may not write (m_sEarlierFileName), to the document, in the order of their
    // times and none twice; the file is only read. Gives what standard error and the log's first
    // record say when it cannot be read or is damaged; empty when it joined or is not there.
    QString joinEarlierLog();
    // The workstation's maximum number of records, at most the largest int.
    static int maximumRecords();
    static bool isClientRecord(const ZMProtocolMessageItem& item);
    // Where serial stands in serials (ascending); -1 when it is not there.
    static int indexOf(const QList<Zm::int64_t>& serials, Zm::int64_t serial);

    QList<ZMProtocolMessageItem> m_list;
    mutable std::mutex m_ListLock;
    std::mutex m_ModelLock;
    mutable std::mutex m_FileLock;
    QTimer* m_pModelTimer;
    ZMSaveProtocolThread* m_pSaveThread = nullptr;
    bool m_bModelUpdate = false;

    // Guarded by the list lock: the serial number the next record gets, the serial of each
    // record of the list, and those of the records of outside clients (oldest first).
    Zm::int64_t m_iNextListSerial = 0;
    QList<Zm::int64_t> m_Serials;
    std::deque<Zm::int64_t> m_ClientSerials;

    // Guarded by the file lock. Changes are counted rather than timed, so that two changes within
    // one clock tick are both written.
    QString m_sFileName;
    // The log beside the project when this user may not write there (its records are the
    // history, read at the start and never written), and whether any of them joined the document.
    QString m_sEarlierFileName;
    bool m_bEarlierJoined = false;
    // When they joined: the time of the last record of this user's own log as it was read.
    QDateTime m_LastOwnRecordTime;
    std::unique_ptr<ZMProtocolDocument> m_pDocument;
    // Used only by the one writer at a time (the saving thread, or the GUI thread once it has
    // stopped): the encoded front of the last write, so that appended records are all it encodes.
    std::unique_ptr<ZMProtocolEncodedFront> m_pEncodedFront;
    Zm::uint64_t m_iChangeCount = 0;
    Zm::uint64_t m_iWrittenCount = 0;
    // Records that joined the document since the last write that reached the disk.
    int m_iUnsavedRecords = 0;
    // While writes fail: since when, why, and when the last attempt was on the steady clock
    // (attempts slow down).
    QDateTime m_FailingSince;
    QString m_sFailureCause;
    Zm::int64_t m_iLastFailedAttemptMs = 0;
    // The mark of a run under way, made by OnStart and taken away by OnStop (GUI thread).
    QString m_sRunMark;
    Zm::int64_t m_iNextDocumentSerial = 0;
    // The serial of each record of the document.
    QList<Zm::int64_t> m_DocumentSerials;
    // Acknowledgements of records that have not reached the document yet, by serial number.
    QMap<Zm::int64_t, QString> m_mPendingConfirmations;
};

extern template class ZMLazySingleton<ZMProtocolSystem>;
