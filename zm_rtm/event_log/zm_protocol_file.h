#pragma once

// The event-log file: where it lies, its text form and how it is written and read.
//
// Format: the file holds one line of Base64 (standard alphabet, padded, no line breaks, no final
// line feed) of the UTF-8 XML text
//   <?xml version="1.0" encoding="utf-8"?>\n<ZM_SCADA><record value=".." .../>...</ZM_SCADA>
// with no other line breaks; a log without records is <ZM_SCADA/>. Each record carries the
// attributes value, datetime, category, message, user, sender and conf_datetime in that order
// (ZMProtocolMessageItem::Save). Other nodes of a file read back are kept and written again.
//
// Writing replaces the file as a whole: the text goes to a temporary file in the same folder,
// which is flushed to disk and then renamed over the old file, so a crash or a kill at any moment
// leaves either the old or the new complete log (and, before the rename, the temporary file,
// which the next start takes as the log when it is whole and newer, or keeps aside when it is
// torn). A file that cannot be read back is kept beside
// the new log under a time-stamped name before the log starts anew.
//
// Ownership: free functions on values the caller owns. Thread: any; the caller serialises writes
// of one path. Errors: reported through the return values and error texts; nothing throws.

#include "protocol/zm_protocol_message_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zm_protocol_file {

inline constexpr char kExtension[] = ".zmptk";
inline constexpr char kRootName[] = "ZM_SCADA";

// The log file of the project file projectFile: the workstation's setting (empty or blank: the
// project's base name; a bare name: beside the project; a path: as it stands), with ".zmptk"
// appended unless the name ends with it, so the log never replaces or renames another kind of file.
// Back slashes of the project's folder become "/". Empty (no file) when the log would lie beside a
// project that has no name.
QString FileName(const QString& projectFile, const QString& setting);

// The document's first root node, added at the end when there is none.
boost::property_tree::ptree& Root(boost::property_tree::ptree& document);
// The number of "record" children of the first root; 0 without one.
int RecordCount(const boost::property_tree::ptree& document);
// Sets conf_datetime of the index-th record (from 0 at the oldest); false when there is none.
bool SetConfirmation(boost::property_tree::ptree& document, int index, const QString& text);
// The records of the first root, oldest first.
QList<ZMProtocolMessageItem> Records(const boost::property_tree::ptree& document);

// The records of a log (records, oldest first) joined by those of an earlier log of the same
// project that is only read (earlier, oldest first; the log beside a project this user may not
// write, while records go to the user's own copy). An earlier record alike in all but its
// acknowledgement to one of records is that record (counted one for one, so a copy made by an
// earlier start is not taken twice); the others join in the order of their times, an earlier one
// before one of records at the same time. The log keeps at most maximum records (or as many as
// records, when those are more) and drops the oldest beyond: earlier records that a full log
// dropped before do not come back. *added (when given) tells how many joined and stay.
QList<ZMProtocolMessageItem> JoinEarlierRecords(const QList<ZMProtocolMessageItem>& records,
                                                const QList<ZMProtocolMessageItem>& earlier,
                                                int maximum, int* added = nullptr);

// The file's contents for document.
QByteArray Encode(const boost::property_tree::ptree& document);

struct DecodeResult
{
    enum Status
    {
        Empty,   // no text before the first zero byte: nothing to load
        Loaded,  // document replaced by the file's tree
        Damaged, // document unchanged; error holds the text to show
    };
    Status status = Empty;
    QString error;
};
enum class ReadStatus
{
    Read,    // contents hold the whole file
    Absent,  // no file at path
    Refused, // something else than a regular file, or a longer one, stands there; error says what
    Unreadable, // a file this user may not read (another user's log): error says so
};
// The longest log file read: far beyond a log of the most records, and below what one buffer
// holds, so a file grown or planted past it is set aside instead of taking the station's memory.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// Reads the whole file at path, opened without following a symbolic link and without waiting on
// a pipe: a link, a pipe or a folder planted at the log's name is refused, never read through,
// and so is a file longer than kMaxFileBytes, before anything of it is read.
ReadStatus ReadWhole(const QString& path, QByteArray& contents, QString& error);

// Reads the file's contents into document.
DecodeResult Decode(const QByteArray& contents, boost::property_tree::ptree& document);

// What the contents of a file Decode finds damaged (cut, or bytes changed) still hold: every
// record that reads whole, in its order, and nothing else. Gives their number; when there is
// one, document is replaced by a root holding them, else it stays as it was.
int SalvageRecords(const QByteArray& contents, boost::property_tree::ptree& document);

// Replaces the file at path by contents through a flushed temporary file and a rename; the new
// file keeps the old one's mode less what zm_guarded_file::kStationLogMode leaves out, or that
// mode, so no other user reads the log. False,
// with the system's reason in error (e.g. "No space left on device"), when any step fails; the
// old file then stays as it was and no temporary file is left. A file at path that this user may
// not read (another user's log, whose records this one never loaded) is not replaced: false.
bool WriteWhole(const QString& path, const QByteArray& contents, QString& error);

// Removes what writes of the file at path left when they were killed between their temporary
// file and its rename: the regular files named "<file name>.XXXXXX" (six letters or digits, as
// WriteWhole makes them) in its folder. Files of any other name or form stay. Gives the paths
// removed; call it before the log is written, at the start.
QStringList RemoveStaleTemporaries(const QString& path);

// What a start made of one temporary file that a write of the log at path left when it was
// killed before its rename.
struct LeftTemporary
{
    enum Fate
    {
        Taken,     // whole, and a later state of the log: renamed over the log, as the write would
        Torn,      // cut or damaged: kept aside under kept ("<path>.torn-<time>")
        Unmatched, // whole, but not the log's later state: kept aside ("<path>.unmatched-<time>")
        Removed,   // empty, or holding nothing the log lacks
        Left,      // not touched (why says why)
    };
    Fate fate = Left;
    QString log;
    QString temporary;
    QString kept;       // Taken: the log; Torn, Unmatched: the name it is kept under
    QString why;        // Torn: what does not check; Left: why it stays
    QString damagedLog; // Taken over a log that did not read back: the name that log is kept under
};
// Deals with what writes of the log at path left between their temporary file and its rename
// (the files RemoveStaleTemporaries names), oldest first: a temporary file whose format checks
// from end to end and that holds every record of the log (less the oldest that the record limit
// dropped, and with acknowledgements added) and more is taken as the log, as its rename would
// have done; one that is cut or damaged, or whole but not a later state of the log, is kept aside
// under a name that says so; one with nothing the log lacks is removed. A log or a temporary file
// this user may not read is not touched, nor one of another user's or with a second name. Call it
// at the start, before the log is read.
QList<LeftTemporary> RecoverTemporaries(const QString& path, const QDateTime& now);
// The outcome in words, for standard error and the event log.
QString Describe(const LeftTemporary& outcome);

// The time of now as the names of the files kept aside end, "yyyyMMdd-hhmmss-zzz", in the digits
// 0 to 9 whatever the user's locale (Qt 5 would write a format in the system locale's digits).
QString AsideStamp(const QDateTime& now);

// Renames the file at path to "<path>.damaged-<AsideStamp(now)>" (with "-1", "-2"... after it
// when that name is taken) and gives the new name; empty when the rename failed.
QString KeepDamaged(const QString& path, const QDateTime& now);

} // namespace zm_protocol_file
