#include "core/base/zm_core_xml_file_writer_p.h"

#include "core/base/zm_core_project_file_text_p.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <streambuf>

#include <sys/stat.h>
#include <unistd.h>

namespace zm_core_detail {

namespace xml = boost::property_tree::xml_parser;
using ptree = boost::property_tree::ptree;

namespace {

constexpr char kEncoding[] = "utf-8";
// What QSaveFile adds to the target's name for the temporary name it links its file to before
// the rename over a file that stands (".XXXXXX").
constexpr long kTemporarySuffixBytes = 7;
} // namespace

QString TemporaryNameTooLong(const QString& path)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const long most = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const long bytes = long(QFile::encodeName(target.fileName()).size());
    if (most <= 0 || bytes + kTemporarySuffixBytes <= most)
        return QString();
    return QCoreApplication::translate(
               "ZMCore", "its name of %1 bytes leaves no room for the temporary file the save "
                         "writes first (a name of at most %2 bytes in this folder): save it "
                         "under a name shorter by %3 bytes")
        .arg(bytes)
        .arg(most - kTemporarySuffixBytes)
        .arg(bytes + kTemporarySuffixBytes - most);
}

// Encodes what the XML writer produces as Base64 and writes it to the file in large blocks of
// whole three-byte groups, so the blocks join into one Base64 text, and leaves out the control
// characters on the way. Write failures are kept and reported to the stream, which makes the
// writer stop.
class Base64WriteBuffer : public std::streambuf
{
public:
    explicit Base64WriteBuffer(QIODevice& device) : m_Device(device)
    {
        m_Block.resize(kBlockSize);
        setp(m_Block.data(), m_Block.data() + m_Block.size());
    }

    // Writes the rest, its last group padded. False when a write failed.
    bool finish() { return writeBlock(true); }
    bool failed() const { return m_bFailed; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!writeBlock(false))
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            sputc(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }

private:
    static constexpr int kBlockSize = 3 * 64 * 1024;

    // Encodes and writes the whole groups of the block (all of it at the end) and keeps the one
    // or two bytes left over at its start.
    bool writeBlock(bool last)
    {
        if (m_bFailed)
            return false;
        char* begin = m_Block.data();
        char* end = std::remove_if(begin, pptr(), [](char c) {
            return IsForbiddenControlCharacter(static_cast<unsigned char>(c));
        });
        const int size = int(end - begin);
        const int whole = last ? size : size / 3 * 3;
        if (whole > 0) {
            const QByteArray text = QByteArray::fromRawData(begin, whole).toBase64();
            m_bFailed = !zm_save_file::WriteAll(m_Device, text.constData(), text.size());
            if (m_bFailed)
                return false;
        }
        std::memmove(begin, begin + whole, std::size_t(size - whole));
        setp(begin, begin + m_Block.size());
        pbump(size - whole);
        return true;
    }

    QIODevice& m_Device;
    QByteArray m_Block;
    bool m_bFailed = false;
};

QString PlantedAt(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    if (S_ISLNK(info.st_mode))
        return QCoreApplication::translate(
            "QObject", "a symbolic link stands at its name and is not followed");
    return QCoreApplication::translate("QObject", "it is not a regular file");
}

QString PlantedByOther(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode) ||
        info.st_uid == ::geteuid() || info.st_uid == 0)
        return QString();
    return QCoreApplication::translate("QObject",
                                       "a symbolic link of another user (uid %1) stands at its "
                                       "name and is not followed: remove it, or choose another "
                                       "name")
        .arg(info.st_uid);
}

XmlFileWriter::XmlFileWriter(std::unique_ptr<QSaveFile> file, QString path, QString cannotWrite,
                             Name name)
    : m_sPath(std::move(path)), m_sCannotWrite(std::move(cannotWrite)), m_pFile(std::move(file)),
      m_Settings(xml::xml_writer_make_settings<std::string>('\t', 1, kEncoding))
{
    m_pBuffer = std::make_unique<Base64WriteBuffer>(*m_pFile);
    m_pStream = std::make_unique<std::ostream>(m_pBuffer.get());
    const QString planted = name == Name::Ours ? PlantedAt(m_sPath) : PlantedByOther(m_sPath);
    if (!planted.isEmpty()) {
        m_bFailed = true;
        m_sError = m_sCannotWrite.arg(m_sPath, planted);
        qWarning().noquote() << m_sError;
    }
    // Unbuffered: every block goes to the system at once, and a short write is seen here.
    else if (const QString tooLong = TemporaryNameTooLong(m_sPath); !tooLong.isEmpty())
        Fail(tooLong);
    else if (!m_pFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(m_pFile->errorString());
    // On the temporary file, before a byte is in it: the rename keeps the mode, whatever the
    // file it replaces had.
    else if (!m_pFile->setPermissions(kOwnerOnly))
        Fail(m_pFile->errorString());
}

XmlFileWriter::~XmlFileWriter() = default;

void XmlFileWriter::Declaration()
{
    if (Failed())
        return;
    *m_pStream << "<?xml version=\"1.0\" encoding=\"" << m_Settings.encoding << "\"?>\n";
    check();
}

void XmlFileWriter::OpenTag(const std::string& name, const ptree* attributes, int indent)
{
    if (Failed())
        return;
    *m_pStream << std::string(std::size_t(indent), '\t') << '<' << name;
    if (attributes) {
        for (const auto& attribute : *attributes)
            *m_pStream << ' ' << attribute.first << "=\""
                       << xml::encode_char_entities(attribute.second.data()) << '"';
    }
    *m_pStream << ">\n";
    check();
}

void XmlFileWriter::CloseTag(const std::string& name, int indent)
{
    if (Failed())
        return;
    *m_pStream << std::string(std::size_t(indent), '\t') << "</" << name << ">\n";
    check();
}

void XmlFileWriter::Contents(const ptree& node, int indent)
{
    if (Failed())
        return;
    if (!node.data().empty())
        xml::write_xml_text(*m_pStream, node.data(), indent, true, m_Settings);
    for (const auto& child : node) {
        if (child.first == xml::xmlattr<std::string>())
            continue;
        if (child.first == xml::xmlcomment<std::string>())
            xml::write_xml_comment(*m_pStream, child.second.data(), indent, true, m_Settings);
        else if (child.first == xml::xmltext<std::string>())
            xml::write_xml_text(*m_pStream, child.second.data(), indent, true, m_Settings);
        else
            xml::write_xml_element(*m_pStream, child.first, child.second, indent, m_Settings);
    }
    check();
}

void XmlFileWriter::Element(const std::string& name, const ptree& node, int indent)
{
    if (Failed())
        return;
    xml::write_xml_element(*m_pStream, name, node, indent, m_Settings);
    check();
}

bool XmlFileWriter::Finish()
{
    if (Failed())
        return false;
    if (!m_pBuffer->finish() || !m_pFile->flush()) {
        Fail(m_pFile->errorString());
        return false;
    }
    if (!m_pFile->commit()) {
        // The temporary file is gone already; only the reason is kept.
        m_bFailed = true;
        m_sError = m_sCannotWrite.arg(m_sPath, m_pFile->errorString());
        return false;
    }
    return true;
}

void XmlFileWriter::Fail(const QString& reason)
{
    if (Failed())
        return;
    m_bFailed = true;
    m_sError = m_sCannotWrite.arg(m_sPath, reason);
    m_pFile->cancelWriting();
}

void XmlFileWriter::check()
{
    if (m_pBuffer->failed() || !*m_pStream)
        Fail(m_pFile->errorString());
}

} // namespace zm_core_detail
