#include "zm_rtm/event_log/zm_protocol_file.h"

#include "core/base/zm_core_project_file_reader.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_trusted_file.h"
#include "zm_common/files/zm_write_all.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_protocol_file {

namespace pt = boost::property_tree;

namespace {

constexpr char kRecord[] = "record";
constexpr char kConfirmation[] = "<xmlattr>.conf_datetime";

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

const pt::ptree* firstRoot(const pt::ptree& document)
{
    const auto found = document.find(kRootName);
    return found == document.not_found() ? nullptr : &found->second;
}

// The text shown to the operator for a file that does not read back; with a reason it ends in
// ": " and the reason follows.
QString loadError(bool withReason = false)
{
    return withReason
               ? QCoreApplication::translate("ZMProtocolSystem", "Error on loading protocol file: ")
               : QCoreApplication::translate("ZMProtocolSystem", "Error on loading protocol file.");
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Text up to the first zero byte.
QByteArray beforeZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Line breaks or blanks that an editor may have added are no damage.
QByteArray withoutBlanks(QByteArray text)
{
    text.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    return text.replace('\t', QByteArray());
}

} // namespace

QString FileName(const QString& projectFile, const QString& setting)
{
    const QFileInfo project(projectFile);
    QString folder = project.path();
    // QFileInfo knows only "/" as a separator: a folder given with back slashes is the part
    // before the last one.
    const int backSlash = projectFile.lastIndexOf(QLatin1Char('\\'));
    QString baseName = project.completeBaseName();
    if (backSlash > projectFile.lastIndexOf(QLatin1Char('/'))) {
        folder = projectFile.left(backSlash);
        baseName = QFileInfo(projectFile.mid(backSlash + 1)).completeBaseName();
    }
    const QString prefix = withSlash(folder);
    const bool beside =
        setting.trimmed().isEmpty() || QFileInfo(setting).path() == QLatin1String(".");
    // Without a project (or one without a base name) a log beside it has no place.
    if (beside && (projectFile.isEmpty() || (setting.trimmed().isEmpty() && baseName.isEmpty())))
        return QString();
    QString name;
    if (setting.trimmed().isEmpty())
        name = prefix + baseName;
    else if (beside)
        name = prefix + setting;
    else
        name = setting;
    // Only files of the log's own kind are ever written or set aside, whatever the project names:
    // taken as it stands, a name that only holds the extension ("notes.zmptk.txt", or a folder
    // "a.zmptk/../" before any file) had another file read as a damaged log, set aside and
    // replaced by the log.
    if (!name.endsWith(QLatin1String(kExtension)))
        name += QLatin1String(kExtension);
    return name;
}

pt::ptree& Root(pt::ptree& document)
{
    const auto found = document.find(kRootName);
    if (found != document.not_found())
        return found->second;
    return document.push_back(pt::ptree::value_type(kRootName, pt::ptree()))->second;
}

int RecordCount(const pt::ptree& document)
{
    const pt::ptree* root = firstRoot(document);
    return root ? static_cast<int>(root->count(kRecord)) : 0;
}

bool SetConfirmation(pt::ptree& document, int index, const QString& text)
{
    const auto found = document.find(kRootName);
    if (found == document.not_found() || index < 0)
        return false;
    int position = 0;
    for (auto& child : found->second) {
        if (child.first != kRecord)
            continue;
        if (position++ == index) {
            child.second.put(kConfirmation, text.toUtf8().toStdString());
            return true;
        }
    }
    return false;
}

QList<ZMProtocolMessageItem> Records(const pt::ptree& document)
{
    QList<ZMProtocolMessageItem> records;
    if (const pt::ptree* root = firstRoot(document)) {
        for (const auto& child : *root) {
            if (child.first == kRecord)
                records.append(ZMProtocolMessageItem::FromNode(child.second));
        }
    }
    return records;
}

namespace {

// What tells a record from another, less its acknowledgement, which the user's copy may add.
QString recordKey(const ZMProtocolMessageItem& record)
{
    const QChar separator(0x1f);
    return QString::number(record.getValue()) + separator +
           (record.getTime().isValid() ? QString::number(record.getTime().toMSecsSinceEpoch())
                                       : QString()) +
           separator + record.getCategory() + separator + record.getMessage() + separator +
           record.getUser() + separator + record.getSender();
}

} // namespace

QList<ZMProtocolMessageItem> JoinEarlierRecords(const QList<ZMProtocolMessageItem>& records,
                                                const QList<ZMProtocolMessageItem>& earlier,
                                                int maximum, int* added)
{
    QHash<QString, int> held;
    for (const ZMProtocolMessageItem& record : records)
        ++held[recordKey(record)];
    QList<ZMProtocolMessageItem> fresh;
    for (const ZMProtocolMessageItem& record : earlier) {
        const auto found = held.find(recordKey(record));
        if (found != held.end() && found.value() > 0)
            --found.value();
        else
            fresh.append(record);
    }
    // The oldest beyond the bound go, as they would at the log's next record: in a full log
    // these are the earlier records it dropped, which no start takes in again.
    int drop = std::max(0, int(records.size()) + int(fresh.size()) -
                               std::max(maximum, int(records.size())));
    int stay = int(fresh.size());
    QList<ZMProtocolMessageItem> joined;
    joined.reserve(records.size() + fresh.size() - drop);
    // Each log keeps its own order; at equal times the earlier log's record goes first.
    for (int i = 0, j = 0; i < fresh.size() || j < records.size();) {
        const bool earlierFirst =
            j == records.size() ||
            (i < fresh.size() && !(records.at(j).getTime() < fresh.at(i).getTime()));
        const ZMProtocolMessageItem& next = earlierFirst ? fresh.at(i++) : records.at(j++);
        if (drop > 0) {
            --drop;
            stay -= earlierFirst ? 1 : 0;
            continue;
        }
        joined.append(next);
    }
    if (added)
        *added = stay;
    return stay > 0 ? joined : records;
}

QByteArray Encode(const pt::ptree& document)
{
    std::ostringstream text;
    const auto settings = pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8");
    if (firstRoot(document)) {
        pt::write_xml(text, document, settings);
    } else {
        pt::ptree copy = document;
        Root(copy);
        pt::write_xml(text, copy, settings);
    }
    const std::string xml = text.str();
    return QByteArray(xml.data(), static_cast<int>(xml.size())).toBase64();
}

namespace {

// As ReadWhole; info is the status of the file read.
ReadStatus readWhole(const QString& path, QByteArray& contents, QString& error, struct stat& info)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    if (fd < 0 && openError == ENOENT)
        return ReadStatus::Absent;
    // Another user's log is neither damaged nor this station's to set aside.
    if (fd < 0 && (openError == EACCES || openError == EPERM) &&
        ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        error = QCoreApplication::translate("ZMProtocolSystem",
                                            "The event log \"%1\" cannot be read (%2): it is "
                                            "left as it is and not written over; the records wait "
                                            "in memory. Give this user the right to read and "
                                            "write it, or name another file for the log.")
                    .arg(path, systemError(openError));
        return ReadStatus::Unreadable;
    }
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error =
            QCoreApplication::translate("ZMProtocolSystem",
                                        "The event log \"%1\" is not a regular file (%2): "
                                        "it is not read.")
                .arg(path, fd < 0 ? systemError(openError) : QStringLiteral("a pipe or a folder"));
        if (fd >= 0)
            ::close(fd);
        return ReadStatus::Refused;
    }
    if (info.st_size > kMaxFileBytes) {
        ::close(fd);
        error =
            QCoreApplication::translate("ZMProtocolSystem",
                                        "The event log \"%1\" is %2 bytes long, more than "
                                        "the %3 a log may take: it is not read.")
                .arg(path, QString::number(qint64(info.st_size)), QString::number(kMaxFileBytes));
        return ReadStatus::Refused;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    contents = file.readAll();
    return ReadStatus::Read;
}

} // namespace

ReadStatus ReadWhole(const QString& path, QByteArray& contents, QString& error)
{
    struct stat info;
    return readWhole(path, contents, error, info);
}

DecodeResult Decode(const QByteArray& contents, pt::ptree& document)
{
    DecodeResult result;
    const QByteArray text = withoutBlanks(QString::fromUtf8(beforeZero(contents)).toLatin1());
    if (text.isEmpty())
        return result;
    result.status = DecodeResult::Damaged;
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        result.error = loadError();
        return result;
    }
    const QByteArray xml = QString::fromUtf8(beforeZero(*decoded)).toUtf8();
    // Through the project file's defences: a log nested thousands deep would overflow the stack
    // of a plain parse. A whole log of the most records is far shorter than the largest text.
    pt::ptree parsed;
    QString reason;
    if (!ZMProjectFileReader::ParseXmlText(xml, parsed, std::numeric_limits<int>::max(), &reason)) {
        result.error = loadError(true) + reason;
        return result;
    }
    document.swap(parsed);
    result.status = DecodeResult::Loaded;
    return result;
}

namespace {

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// A group of four letters stands for three bytes of its own: a group the damage reached costs
// those bytes only, and the groups after it still decode where they stand. The lost bytes become
// a bracket no record text holds, so the record they were in is not taken with a hole in it. A
// cut last group gives what its letters hold.
QByteArray decodeGroupsThatRead(const QByteArray& text)
{
    QByteArray decoded;
    decoded.reserve(text.size() / 4 * 3 + 3);
    for (int at = 0; at < text.size(); at += 4) {
        const QByteArray group = text.mid(at, 4);
        const bool padded = group.size() == 4 && group.at(3) == '=';
        const int letters = padded ? (group.at(2) == '=' ? 2 : 3) : group.size();
        bool reads = letters >= 2;
        for (int i = 0; i < letters && reads; ++i)
            reads = isBase64Letter(group.at(i));
        decoded += reads ? QByteArray::fromBase64(group.left(letters)) : QByteArrayLiteral("<");
    }
    return decoded;
}

// The texts of xml that look like one whole record each ("<record" to the next "/>", neither
// angle bracket between them): the writer escapes both in every value, so a text with one spans
// a place the damage reached.
QList<QByteArray> recordTexts(const QByteArray& xml)
{
    static const QByteArray start = QByteArrayLiteral("<record");
    QList<QByteArray> texts;
    for (int at = xml.indexOf(start); at >= 0; at = xml.indexOf(start, at + 1)) {
        const char next = at + start.size() < xml.size() ? xml.at(at + start.size()) : '\0';
        if (next != ' ' && next != '\t' && next != '\n' && next != '\r' && next != '/')
            continue;
        const int end = xml.indexOf("/>", at);
        if (end < 0)
            break;
        const QByteArray text = xml.mid(at, end + 2 - at);
        if (text.indexOf('<', 1) < 0 && text.indexOf('>') == text.size() - 1)
            texts << text;
    }
    return texts;
}

// Appends the records of texts that parse to root; one parse for many records while they read.
int appendRecords(const QList<QByteArray>& texts, pt::ptree& root)
{
    const auto parse = [&root](const QByteArray& records) {
        pt::ptree parsed;
        if (!ZMProjectFileReader::ParseXmlText("<r>" + records + "</r>", parsed,
                                               std::numeric_limits<int>::max()))
            return 0;
        int taken = 0;
        for (const auto& child : parsed.get_child("r")) {
            if (child.first == kRecord) {
                root.push_back(child);
                ++taken;
            }
        }
        return taken;
    };
    constexpr int kBatch = 256;
    int taken = 0;
    for (int first = 0; first < texts.size(); first += kBatch) {
        const QList<QByteArray> batch = texts.mid(first, kBatch);
        const int read = parse(batch.join());
        if (read > 0) {
            taken += read;
            continue;
        }
        for (const QByteArray& text : batch)
            taken += parse(text);
    }
    return taken;
}

} // namespace

int SalvageRecords(const QByteArray& contents, pt::ptree& document)
{
    pt::ptree salvaged;
    const int taken =
        appendRecords(recordTexts(decodeGroupsThatRead(withoutBlanks(contents))), Root(salvaged));
    if (taken > 0)
        document.swap(salvaged);
    return taken;
}

bool WriteWhole(const QString& path, const QByteArray& contents, QString& error)
{
    // By hand rather than through QSaveFile, which reports a full disk as "Unknown error": the
    // operator is told the system's own reason.
    const QByteArray target = QFile::encodeName(path);
    // Replacing a log this user cannot read would lose records it never loaded.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::faccessat(AT_FDCWD, target.constData(), R_OK, AT_EACCESS) != 0) {
        error = QCoreApplication::translate("ZMProtocolSystem",
                                            "the file there cannot be read by this user (%1) "
                                            "and is not written over")
                    .arg(systemError(errno));
        return false;
    }
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = systemError(errno);
        return false;
    }
    // The log names the operators and what they did: the new file takes the old one's
    // permissions less any outside the station's log mode, or that mode. Only a log at the name
    // itself counts: a link planted there would lend the mode of the file it names.
    constexpr mode_t kMode = zm_guarded_file::kStationLogMode;
    struct stat old;
    ::fchmod(fd, ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)
                     ? (old.st_mode & kMode)
                     : kMode);
    int failure = Zm::WriteAll(fd, contents.constData(), static_cast<std::size_t>(contents.size()));
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        error = systemError(failure);
        return false;
    }
    return true;
}

namespace {

// The regular files "<file name>.XXXXXX" (six letters or digits, as mkstemp makes them) beside
// the log at path, oldest first.
QStringList temporariesOf(const QString& path)
{
    QStringList found;
    const QFileInfo log(path);
    if (path.isEmpty() || log.fileName().isEmpty())
        return found;
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(log.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = log.absoluteDir();
    // No name filter: a log's name may hold the filter's wildcards.
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo& entry : entries) {
        if (form.match(entry.fileName()).hasMatch() && entry.isFile() && !entry.isSymLink())
            found << entry.filePath();
    }
    return found;
}

using RecordNodes = std::vector<const pt::ptree*>;

RecordNodes recordNodes(const pt::ptree& document)
{
    RecordNodes nodes;
    if (const pt::ptree* root = firstRoot(document)) {
        for (const auto& child : *root) {
            if (child.first == kRecord)
                nodes.push_back(&child.second);
        }
    }
    return nodes;
}

// later is earlier as it stands, or acknowledged since.
bool continues(const pt::ptree& earlier, const pt::ptree& later)
{
    if (earlier.get<std::string>(kConfirmation, std::string()).empty()) {
        pt::ptree acknowledged = earlier;
        acknowledged.put(kConfirmation, later.get<std::string>(kConfirmation, std::string()));
        return acknowledged == later;
    }
    return earlier == later;
}

enum class Relation
{
    Same,
    Later, // later holds what earlier holds and more
    Other,
};

// How the records of a later write stand to those of an earlier one: the record limit may have
// dropped the oldest of earlier (keeping the count), and new records follow the kept ones.
Relation relation(const RecordNodes& earlier, const RecordNodes& later)
{
    if (earlier.empty())
        return later.empty() ? Relation::Same : Relation::Later;
    for (std::size_t skip = 0; skip < earlier.size(); ++skip) {
        const std::size_t kept = earlier.size() - skip;
        if (kept > later.size() || (skip > 0 && later.size() < earlier.size()))
            continue;
        bool fits = true;
        bool same = skip == 0 && later.size() == kept;
        for (std::size_t i = 0; i < kept && fits; ++i) {
            fits = continues(*earlier[skip + i], *later[i]);
            same = same && *earlier[skip + i] == *later[i];
        }
        if (fits)
            return same ? Relation::Same : Relation::Later;
    }
    return Relation::Other;
}

// Renames the temporary file to "<log>.torn-<time>" or "<log>.unmatched-<time>", never over a
// file there.
LeftTemporary keepAside(LeftTemporary outcome, LeftTemporary::Fate fate, const QDateTime& now)
{
    const QString name =
        outcome.log +
        (fate == LeftTemporary::Torn ? QStringLiteral(".torn-") : QStringLiteral(".unmatched-")) +
        AsideStamp(now);
    for (const QString& kept : {name, name + QLatin1Char('-') + outcome.temporary.right(6)}) {
        if (QFile::rename(outcome.temporary, kept)) {
            outcome.fate = fate;
            outcome.kept = kept;
            return outcome;
        }
    }
    outcome.why =
        QCoreApplication::translate("ZMProtocolSystem", "it could not be renamed to %1").arg(name);
    outcome.fate = LeftTemporary::Left;
    return outcome;
}

LeftTemporary removed(LeftTemporary outcome)
{
    if (QFile::remove(outcome.temporary)) {
        outcome.fate = LeftTemporary::Removed;
    } else {
        outcome.fate = LeftTemporary::Left;
        outcome.why = QCoreApplication::translate("ZMProtocolSystem", "it could not be removed");
    }
    return outcome;
}

// A whole temporary file beside the log.
LeftTemporary takeOrKeep(LeftTemporary outcome, const pt::ptree& written, const QDateTime& now)
{
    const QString& path = outcome.log;
    QByteArray contents;
    QString error;
    const ReadStatus read = ReadWhole(path, contents, error);
    if (read == ReadStatus::Unreadable) {
        // Another user's log: what this user would make of it is not this user's to say.
        outcome.why = error;
        return outcome;
    }
    pt::ptree log;
    const bool whole =
        read == ReadStatus::Absent ||
        (read == ReadStatus::Read && Decode(contents, log).status != DecodeResult::Damaged);
    const RecordNodes logRecords = recordNodes(log);
    const RecordNodes writtenRecords = recordNodes(written);
    if (whole && relation(logRecords, writtenRecords) != Relation::Later) {
        if (relation(writtenRecords, logRecords) != Relation::Other)
            return removed(outcome);
        return keepAside(outcome, LeftTemporary::Unmatched, now);
    }
    // The rename would have replaced a log that does not read back: that log is kept aside.
    if (!whole) {
        outcome.damagedLog = KeepDamaged(path, now);
        if (outcome.damagedLog.isEmpty()) {
            outcome.why = QCoreApplication::translate("ZMProtocolSystem",
                                                      "the damaged log could not be set aside");
            return outcome;
        }
    }
    if (::rename(QFile::encodeName(outcome.temporary).constData(),
                 QFile::encodeName(path).constData()) != 0) {
        outcome.why = systemError(errno);
        return outcome;
    }
    outcome.fate = LeftTemporary::Taken;
    outcome.kept = path;
    return outcome;
}

// Why a file of the temporary form is no write of this user's: one of another user's (planted
// where others may add files) or one with a second name (a hard link to a file elsewhere) would
// put their records into this station's log, or move this user's file away; empty when it is.
QString notOwnWrite(const struct stat& info)
{
    if (info.st_uid != ::geteuid())
        return QCoreApplication::translate("ZMProtocolSystem",
                                           "it belongs to another user (%1), so no write of "
                                           "this station made it; its owner may remove it")
            .arg(zm_trusted_file::UserName(info.st_uid));
    if (info.st_nlink != 1)
        return QCoreApplication::translate("ZMProtocolSystem",
                                           "it has %1 names (a hard link), so no write of this "
                                           "station made it; this name may be removed")
            .arg(qulonglong(info.st_nlink));
    return QString();
}

LeftTemporary recoverOne(const QString& path, const QString& temporary, const QDateTime& now)
{
    LeftTemporary outcome;
    outcome.log = path;
    outcome.temporary = temporary;
    QByteArray contents;
    struct stat info;
    if (readWhole(temporary, contents, outcome.why, info) != ReadStatus::Read)
        return outcome;
    outcome.why = notOwnWrite(info);
    if (!outcome.why.isEmpty())
        return outcome;
    pt::ptree written;
    const DecodeResult decoded = Decode(contents, written);
    // Killed before a byte was written: nothing to keep.
    if (decoded.status == DecodeResult::Empty)
        return removed(outcome);
    if (decoded.status != DecodeResult::Loaded || !firstRoot(written)) {
        outcome.why = decoded.status == DecodeResult::Loaded
                          ? QCoreApplication::translate("ZMProtocolSystem", "it holds no log")
                      : decoded.error.startsWith(loadError(true))
                          ? decoded.error.mid(loadError(true).size())
                          : QCoreApplication::translate("ZMProtocolSystem",
                                                        "its Base64 text does not decode");
        return keepAside(outcome, LeftTemporary::Torn, now);
    }
    return takeOrKeep(outcome, written, now);
}

} // namespace

QStringList RemoveStaleTemporaries(const QString& path)
{
    QStringList removedFiles;
    for (const QString& candidate : temporariesOf(path)) {
        if (QFile::remove(candidate))
            removedFiles << candidate;
    }
    return removedFiles;
}

QList<LeftTemporary> RecoverTemporaries(const QString& path, const QDateTime& now)
{
    QList<LeftTemporary> outcomes;
    for (const QString& temporary : temporariesOf(path))
        outcomes << recoverOne(path, temporary, now);
    return outcomes;
}

QString Describe(const LeftTemporary& outcome)
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("ZMProtocolSystem", text);
    };
    switch (outcome.fate) {
    case LeftTemporary::Taken:
        if (outcome.damagedLog.isEmpty())
            return tr("A write of the event log was cut off before it replaced \"%1\": its whole "
                      "temporary file \"%2\" holds the log's records and newer ones, and is "
                      "taken as the log.")
                .arg(outcome.kept, outcome.temporary);
        return tr("A write of the event log was cut off before it replaced \"%1\": its whole "
                  "temporary file \"%2\" is taken as the log, and the log that did not read "
                  "back is kept as \"%3\".")
            .arg(outcome.kept, outcome.temporary, outcome.damagedLog);
    case LeftTemporary::Torn:
        return tr("A write of the event log \"%1\" was cut off before its file was whole (%2): "
                  "what it left is kept as \"%3\"; the log is read as it was.")
            .arg(outcome.log, outcome.why, outcome.kept);
    case LeftTemporary::Unmatched:
        return tr("\"%1\", left by a write of the event log that was cut off, is whole but not a "
                  "later state of the log: it is kept as \"%2\".")
            .arg(outcome.temporary, outcome.kept);
    case LeftTemporary::Removed:
        return tr("Removed \"%1\", left by a write of the event log that was cut off; the log "
                  "holds all of it.")
            .arg(outcome.temporary);
    case LeftTemporary::Left:
        break;
    }
    return tr("\"%1\", left by a write of the event log that was cut off, is left as it is: %2.")
        .arg(outcome.temporary, outcome.why);
}

QString AsideStamp(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("yyyyMMdd-hhmmss-zzz"));
}

QString KeepDamaged(const QString& path, const QDateTime& now)
{
    // Two files set aside in one millisecond (or after the clock was set back) would take one
    // name, and the rename never replaces: the later one gets a number after the stamp.
    const QString stamped = path + QStringLiteral(".damaged-") + AsideStamp(now);
    for (int n = 0; n < 100; ++n) {
        const QString kept = n == 0 ? stamped : stamped + QLatin1Char('-') + QString::number(n);
        if (QFile::rename(path, kept))
            return kept;
        QFileInfo taken(kept);
        if (!taken.exists() && !taken.isSymLink())
            return QString();
    }
    return QString();
}

} // namespace zm_protocol_file
