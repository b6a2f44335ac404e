#include "zm_rtm/event_log/zm_protocol_file.h"

#include "core/base/zm_core_project_file_reader.h"
#include "zm_common/zm_guarded_file.h"
#include "zm_common/zm_write_all.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cerrno>
#include <cstring>
#include <limits>
#include <sstream>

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
    // Only files of the log's own kind are ever written or set aside, whatever the project names.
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

ReadStatus ReadWhole(const QString& path, QByteArray& contents, QString& error)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    struct stat info;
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
        error = QCoreApplication::translate("ZMProtocolSystem",
                                            "The event log \"%1\" is %2 bytes long, more than "
                                            "the %3 a log may take: it is not read.")
                    .arg(path)
                    .arg(qint64(info.st_size))
                    .arg(kMaxFileBytes);
        return ReadStatus::Refused;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    contents = file.readAll();
    return ReadStatus::Read;
}

DecodeResult Decode(const QByteArray& contents, pt::ptree& document)
{
    DecodeResult result;
    QByteArray text = QString::fromUtf8(beforeZero(contents)).toLatin1();
    // Line breaks or blanks that an editor may have added are no damage.
    text.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    text.replace('\t', QByteArray());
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

QStringList RemoveStaleTemporaries(const QString& path)
{
    QStringList removed;
    const QFileInfo log(path);
    if (path.isEmpty() || log.fileName().isEmpty())
        return removed;
    // mkstemp's six characters: letters and digits only.
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(log.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = log.absoluteDir();
    // No name filter: a log's name may hold the filter's wildcards.
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString candidate = folder.filePath(name);
        if (form.match(name).hasMatch() && QFileInfo(candidate).isFile() &&
            QFile::remove(candidate))
            removed << candidate;
    }
    return removed;
}

QString KeepDamaged(const QString& path, const QDateTime& now)
{
    const QString kept =
        path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    return QFile::rename(path, kept) ? kept : QString();
}

} // namespace zm_protocol_file
