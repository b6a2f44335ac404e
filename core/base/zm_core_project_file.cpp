// The project file: a single line of Base64 text whose decoded bytes are the project as UTF-8 XML
// (root "ZM_SCADA" with the attribute "ide_version", then "project_settings", then one "element"
// node per top-level element, children nested in their parents' nodes).
//
// Writing goes to a temporary file in the target's folder that replaces the target only after
// every byte and the close succeeded, so a failed save never leaves a truncated project; the
// backup copy is made the same way. Whatever is written reads back: control characters that XML
// cannot hold are left out, and a tree nested deeper than the reader accepts is not written.
// Reading goes through ZMProjectFileReader, which the runtime shares, and replaces the open
// project only once the whole file is known to load.

#include "core/base/zm_core.h"

#include "core/base/zm_core_element_count.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_project_file_p.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_core_property_tree.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <streambuf>

using namespace zm_ptree;

namespace {

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kIdeVersion[] = "ide_version";
constexpr char kIdKey[] = "id";
constexpr char kNameKey[] = "elementname";
constexpr char kSubtypeKey[] = "subtype";
constexpr char kPositionKey[] = "position";
constexpr char kEncoding[] = "utf-8";
constexpr char kBackupSuffix = '~';

zm_core_detail::SaveFileFactory& saveFileFactory()
{
    static zm_core_detail::SaveFileFactory factory;
    return factory;
}

QString trCore(const char* text)
{
    return QCoreApplication::translate("ZMCore", text);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::logic_error(text.toStdString());
}

QString damaged(const QString& path)
{
    return trCore("The file \"%1\" is damaged or not in the correct format.").arg(path);
}

// Writes all of data to device. After a short write (a full disk takes what still fits) the rest
// is written again, so that the failing call is the one that gets nothing written and reports the
// system's reason ("No space left on device") as the device's error text.
bool writeAll(QIODevice& device, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Encodes what the XML writer produces as Base64 and writes it to the file in large blocks of
// whole three-byte groups, so the blocks join into one Base64 text. Control characters other than
// tab, line feed and carriage return are left out on the way: no XML file can hold them, the
// reader refuses them, and the writer itself never produces them outside the texts of the model.
// Write failures are kept and reported to the stream, which makes the writer stop.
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
            return zm_core_detail::IsForbiddenControlCharacter(static_cast<unsigned char>(c));
        });
        const int size = int(end - begin);
        const int whole = last ? size : size / 3 * 3;
        if (whole > 0) {
            const QByteArray text = QByteArray::fromRawData(begin, whole).toBase64();
            m_bFailed = !writeAll(m_Device, text.constData(), text.size());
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

// The levels of open tags that node adds when the XML writer writes it as an element: none when
// it is written self-closing (attributes only), else one and its deepest child element's.
int openTagDepth(const ptree& node)
{
    namespace xml = boost::property_tree::xml_parser;
    bool open = !node.data().empty();
    int deepest = 0;
    for (const auto& child : node) {
        if (child.first == xml::xmlattr<std::string>())
            continue;
        open = true;
        if (child.first != xml::xmlcomment<std::string>() &&
            child.first != xml::xmltext<std::string>())
            deepest = std::max(deepest, openTagDepth(child.second));
    }
    return open ? 1 + deepest : 0;
}

std::unique_ptr<QSaveFile> openSaveFile(const QString& path)
{
    if (saveFileFactory())
        return saveFileFactory()(path);
    return std::make_unique<QSaveFile>(path);
}

} // namespace

namespace zm_core_detail {

// The project file as it is written: the XML writer's own layout (one tab per level, "utf-8"),
// produced element by element so that saving never holds a second copy of the project as a tree.
// Each element's own node (type attribute, properties) is built and written, then its children,
// then its closing tag; the bytes are those the writer gives for the whole tree at once.
class ProjectFileWriter
{
public:
    explicit ProjectFileWriter(const QString& path)
        : m_sPath(path), m_pFile(openSaveFile(path)),
          m_Settings(
              boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, kEncoding))
    {
        // Unbuffered: every block goes to the system at once, and a short write is seen here.
        if (!m_pFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            cannotWrite(m_pFile->errorString());
        m_pBuffer = std::make_unique<Base64WriteBuffer>(*m_pFile);
        m_pStream = std::make_unique<std::ostream>(m_pBuffer.get());
    }

    // The declaration and the root's opening tag.
    void begin(const std::string& version)
    {
        *m_pStream << "<?xml version=\"1.0\" encoding=\"" << m_Settings.encoding << "\"?>\n";
        *m_pStream << '<' << kRoot << ' ' << kIdeVersion << "=\""
                   << boost::property_tree::xml_parser::encode_char_entities(version) << "\">\n";
        check();
    }
    // Every child of nodes, one level below the root.
    void writeTopNodes(const ptree& nodes)
    {
        for (const auto& node : nodes)
            boost::property_tree::xml_parser::write_xml_element(*m_pStream, node.first, node.second,
                                                                1, m_Settings);
        check();
    }
    // An element's opening tag and its own content. Element nodes always hold properties, so
    // the tag is never self-closing. The root is the first level, a top-level element (indent 1)
    // the second.
    void beginElement(const ptree& node, int indent)
    {
        namespace xml = boost::property_tree::xml_parser;
        // A file nested deeper than the reader accepts would not open again.
        int deepest = 0;
        for (const auto& child : node) {
            if (child.first != xml::xmlattr<std::string>())
                deepest = std::max(deepest, openTagDepth(child.second));
        }
        if (indent + 1 + deepest > zm_core_detail::kMaxXmlDepth) {
            m_pFile->cancelWriting();
            cannotWrite(trCore("the project is nested more than %1 levels deep")
                            .arg(zm_core_detail::kMaxXmlDepth));
        }
        indentTo(indent);
        *m_pStream << '<' << kElement;
        if (const ptree* attributes = FindAttributes(node)) {
            for (const auto& attribute : *attributes)
                *m_pStream << ' ' << attribute.first << "=\""
                           << xml::encode_char_entities(attribute.second.data()) << '"';
        }
        *m_pStream << ">\n";
        if (!node.data().empty())
            xml::write_xml_text(*m_pStream, node.data(), indent + 1, true, m_Settings);
        for (const auto& child : node) {
            if (child.first == xml::xmlattr<std::string>())
                continue;
            if (child.first == xml::xmlcomment<std::string>())
                xml::write_xml_comment(*m_pStream, child.second.data(), indent + 1, true,
                                       m_Settings);
            else if (child.first == xml::xmltext<std::string>())
                xml::write_xml_text(*m_pStream, child.second.data(), indent + 1, true, m_Settings);
            else
                xml::write_xml_element(*m_pStream, child.first, child.second, indent + 1,
                                       m_Settings);
        }
        check();
    }
    void endElement(int indent)
    {
        indentTo(indent);
        *m_pStream << "</" << kElement << ">\n";
        check();
    }
    // The root's closing tag; the old file is replaced only when everything was written.
    void finish()
    {
        *m_pStream << "</" << kRoot << ">\n";
        check();
        if (!m_pBuffer->finish() || !m_pFile->flush()) {
            const QString reason = m_pFile->errorString();
            m_pFile->cancelWriting();
            cannotWrite(reason);
        }
        if (!m_pFile->commit())
            cannotWrite(m_pFile->errorString());
    }

private:
    void indentTo(int indent) { *m_pStream << std::string(std::size_t(indent), '\t'); }
    void check()
    {
        if (m_pBuffer->failed() || !*m_pStream) {
            const QString reason = m_pFile->errorString();
            m_pFile->cancelWriting();
            cannotWrite(reason);
        }
    }
    [[noreturn]] void cannotWrite(const QString& reason)
    {
        fail(trCore("The file \"%1\" cannot be written: %2").arg(m_sPath, reason));
    }

    QString m_sPath;
    std::unique_ptr<QSaveFile> m_pFile;
    boost::property_tree::xml_writer_settings<std::string> m_Settings;
    std::unique_ptr<Base64WriteBuffer> m_pBuffer;
    std::unique_ptr<std::ostream> m_pStream;
};

} // namespace zm_core_detail

namespace {

// An element's own node: the type attribute, the four properties of the project file and what
// the element itself saves.
void fillElementNode(ptree& node, ZMCoreBaseElement& element)
{
    AppendAttribute(node, kType, GetElementTypeName(element.GetType()));
    AppendProperty(node, kIdKey, std::string(), NumberText(element.GetID()));
    AppendProperty(node, kNameKey, Text(element.GetName()), std::string());
    AppendProperty(node, kSubtypeKey, std::string(), NumberText(element.GetSubtype()));
    AppendProperty(node, kPositionKey, std::string(), Text(element.GetElementPosition()));
    element.Save(node, std::string());
}

QString backupName(const QString& path)
{
    return path.endsWith(QLatin1Char(kBackupSuffix)) ? path : path + QLatin1Char(kBackupSuffix);
}

// Copies the project to its backup name. The old backup is replaced only by a complete new one:
// the copy goes to a temporary file beside it that takes its place in one rename, so a failure
// or a kill on the way leaves the old backup as it was.
void copyToBackup(const QString& path, const QString& backup)
{
    const QFileInfo old(backup);
    if (old.exists() && !old.isFile())
        throw std::logic_error("Error on remove file");
    const auto cannotCopy = [] { throw std::logic_error("Error on copy file"); };
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        cannotCopy();
    const std::unique_ptr<QSaveFile> copy = openSaveFile(backup);
    if (!copy->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotCopy();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 got; (got = source.read(chunk.data(), chunk.size())) != 0;) {
        if (got < 0 || !writeAll(*copy, chunk.constData(), got)) {
            copy->cancelWriting();
            cannotCopy();
        }
    }
    copy->setPermissions(source.permissions());
    if (!copy->commit())
        cannotCopy();
}

} // namespace

namespace zm_core_detail {

void SetSaveFileFactory(SaveFileFactory factory)
{
    saveFileFactory() = std::move(factory);
}

} // namespace zm_core_detail

// --- Progress

void ZMCore::beginProgress(Zm::int32_t total)
{
    m_iLoadingTotal = total;
    m_uLoadingPosition = 1;
    m_iLoadingShownPercent = -1;
}

void ZMCore::stepProgress()
{
    ++m_uLoadingPosition;
    // One report per shown per cent (and the last step) keeps a progress display cheap to drive
    // through large projects.
    const Zm::int64_t percent =
        m_iLoadingTotal > 0 ? Zm::int64_t(m_uLoadingPosition) * 100 / m_iLoadingTotal : 0;
    if (percent == m_iLoadingShownPercent && m_uLoadingPosition != m_uLoadingLast)
        return;
    m_iLoadingShownPercent = percent;
    emit signalOnLoading(m_iLoadingTotal, m_uLoadingPosition);
}

// --- Saving

void ZMCore::saveElement(ptree& parent, ZMCoreBaseElement& element, const QString& path)
{
    ptree& node = AppendNode(parent, kElement);
    fillElementNode(node, element);
    stepProgress();
    SaveChildElement(node, std::as_const(element).GetChildren(), path);
}

void ZMCore::SaveChildElement(ptree& node, const ChildElements_sp_t& children, const QString& path)
{
    for (const auto& child : children)
        saveElement(node, *child, path);
}

void ZMCore::streamElement(zm_core_detail::ProjectFileWriter& writer, ZMCoreBaseElement& element,
                           int indent)
{
    {
        ptree node;
        fillElementNode(node, element);
        writer.beginElement(node, indent);
    }
    stepProgress();
    for (const auto& child : std::as_const(element).GetChildren())
        streamElement(writer, *child, indent + 1);
    writer.endElement(indent);
}

bool ZMCore::KeepOld(const QString& path)
{
    try {
        if (!QFileInfo::exists(path))
            return true;
        const QString backup = backupName(path);
        // Without a distinct backup name the only candidate is the project itself.
        if (backup == path)
            return true;
        copyToBackup(path, backup);
        return true;
    } catch (const std::exception& error) {
        failWith(error);
        return false;
    }
}

bool ZMCore::ZMSave(unsigned version, const QString& path, bool keepOld)
{
    emit signalOnLoading(-1, 1);
    emit signalOnLoading(100, 2);
    m_sLastError.clear();
    if (keepOld && !KeepOld(path)) {
        emit signalOnLoading(-1, 0);
        return false;
    }
    emit signalOnLoading(100, 3);
    try {
        m_ProjectSettings.SetIDCount(ZMIDCountContainer::instance()->GetCurrentID());
        m_ProjectSettings.m_sDateOfModification = ZMProjectSettings::CurrentDateText();
        ptree settings;
        m_ProjectSettings.Save(settings);

        int count = 0;
        GetElementsCount(m_lCoreElements, count);
        m_uLoadingLast = Zm::uint32_t(1 + count);
        beginProgress(3 + count);

        zm_core_detail::ProjectFileWriter writer(path);
        writer.begin(Text(QStringLiteral("%1.%2.%3")
                              .arg(version >> 24)
                              .arg((version >> 16) & 0xFF)
                              .arg(version & 0xFFFF)));
        writer.writeTopNodes(settings);
        for (const auto& element : std::as_const(m_lCoreElements))
            streamElement(writer, *element, 1);
        writer.finish();
    } catch (const std::exception& error) {
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    SetModified(false);
    emit signalOnLoading(-1, 0);
    return true;
}

// --- Opening

void ZMCore::AddChildElement(const ptree& node, QSharedPointer<ZMCoreBaseElement>& parent,
                             const QString& path)
{
    ZMProjectFileReader::AddChildElements(node, parent.data(), path, [this] { stepProgress(); });
}

bool ZMCore::ZMOpen(QString path, bool creation, QWidget*)
{
    m_sLastError.clear();
    try {
        if (!QFileInfo::exists(path))
            fail(trCore("The file \"%1\" not exists.").arg(path) + QStringLiteral(" Error 1."));
        emit signalOnLoading(-1, 1);
        emit signalOnLoading(100, 2);

        // Everything is read and checked before the open project changes.
        ZMProjectFileReader reader(path);
        const ZMProjectFileReader::RootShape root = reader.Root();
        if (!root.found || (!root.hasAttributes && !root.hasChildren))
            fail(damaged(path) + QStringLiteral(" Error 2."));
        const std::vector<ZMProjectFileReader::Section> sections{
            {nullptr, damaged(path) + QStringLiteral(" Error 3.")}};
        ZMProjectSettings settings = m_ProjectSettings;
        if (!settings.Load(reader.SettingsTree(sections)))
            fail(damaged(path) + QStringLiteral(" Error 4."));
        if (creation)
            settings.m_sDateOfCreation = ZMProjectSettings::CurrentDateText();
        const ZMProjectFileReader::ElementsCheck check =
            reader.CheckElements(sections, settings.GetIDCount(), m_lCoreElements);

        // The file loads: it replaces the open project.
        Clear();
        m_ProjectSettings = settings;
        ZMIDCountContainer::instance()->SetCurrentID(check.nextId);
        m_uLoadingLast = Zm::uint32_t(1 + check.count);
        beginProgress(2 + check.count);
        reader.BuildElements(sections.front(), m_lCoreElements, [this] { stepProgress(); });
    } catch (const std::exception& error) {
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    SetModified(false);
    emit signalOnLoading(-1, 0);
    return true;
}
