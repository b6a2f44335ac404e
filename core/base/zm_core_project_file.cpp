// The project file: a single line of Base64 text whose decoded bytes are the project as UTF-8 XML
// (root "ZM_SCADA" with the attribute "ide_version", then "project_settings", then one "element"
// node per top-level element, children nested in their parents' nodes).
//
// Writing goes to a temporary file in the target's folder that replaces the target only after
// every byte and the close succeeded, so a failed save never leaves a truncated project. Reading
// refuses documents nested deeper than the parser can safely descend, element ids that are already
// taken, and keeps the id counter above every id it read.

#include "core/base/zm_core.h"

#include "core/base/zm_core_element_count.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_project_file_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <istream>
#include <limits>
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

// The old name of the variables group, stored in nested elements of old projects.
const QString kOldChannelsName = QStringLiteral("Каналы");
const QString kChannelsName = QStringLiteral("Переменные");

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

// What the project file itself stores of an element: id, name, subtype and position.
struct ElementHeader
{
    long id = -1;
    QString name;
    int subtype = -1;
    QString position;
};

ElementHeader readHeader(const ptree& node, bool nested)
{
    ElementHeader header;
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kIdKey) {
            header.id = 0; // a number that does not parse reads as 0
            ReadInt64(AttributeText(property, kValue), header.id);
        } else if (name == kNameKey) {
            header.name = FromText(AttributeText(property, kTitle));
            if (nested && header.name == kOldChannelsName)
                header.name = kChannelsName;
        } else if (name == kSubtypeKey) {
            header.subtype = 0;
            ReadInt32(AttributeText(property, kValue), header.subtype);
        } else if (name == kPositionKey) {
            header.position = FromText(AttributeText(property, kValue));
        }
    });
    return header;
}

// Counts the element nodes the reader will load and finds the largest stored id among them.
void scanElements(const ptree& node, int& count, long& largestId)
{
    for (const auto& child : node) {
        if (child.first != kElement)
            continue;
        ++count;
        largestId = std::max(largestId, readHeader(child.second, true).id);
        scanElements(child.second, count, largestId);
    }
}

// Reads a byte block through std::istream without copying it.
class MemoryReadBuffer : public std::streambuf
{
public:
    MemoryReadBuffer(char* data, std::size_t size) { setg(data, data, data + size); }
};

// Encodes what the XML writer produces as Base64 and writes it to the file in large blocks (a
// multiple of three bytes each, so the blocks join into one Base64 text). Write failures are
// kept and reported to the stream, which makes the writer stop.
class Base64WriteBuffer : public std::streambuf
{
public:
    explicit Base64WriteBuffer(QIODevice& device) : m_Device(device)
    {
        m_Block.resize(kBlockSize);
        setp(m_Block.data(), m_Block.data() + m_Block.size());
    }

    // Writes the last, padded group. False when a write failed.
    bool finish() { return encodeAndWrite(static_cast<int>(pptr() - pbase())) && !m_bFailed; }
    bool failed() const { return m_bFailed; }

protected:
    int_type overflow(int_type ch) override
    {
        if (!encodeAndWrite(kBlockSize))
            return traits_type::eof();
        setp(m_Block.data(), m_Block.data() + m_Block.size());
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            sputc(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }

private:
    static constexpr int kBlockSize = 3 * 64 * 1024;

    bool encodeAndWrite(int size)
    {
        if (m_bFailed)
            return false;
        if (size == 0)
            return true;
        const QByteArray text = QByteArray::fromRawData(m_Block.constData(), size).toBase64();
        m_bFailed = m_Device.write(text) != text.size();
        return !m_bFailed;
    }

    QIODevice& m_Device;
    QByteArray m_Block;
    bool m_bFailed = false;
};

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
        if (!m_pFile->open(QIODevice::WriteOnly))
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
    // the tag is never self-closing.
    void beginElement(const ptree& node, int indent)
    {
        namespace xml = boost::property_tree::xml_parser;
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
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            throw std::logic_error("Error on remove file");
        if (!QFile::copy(path, backup))
            throw std::logic_error("Error on copy file");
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

QSharedPointer<ZMCoreBaseElement> ZMCore::loadElement(const ptree& node, ZMCoreBaseElement* parent,
                                                      const QString& path)
{
    stepProgress();
    const std::string typeName = AttributeText(node, kType);
    if (typeName.empty()) {
        if (parent)
            fail(QStringLiteral("The file \"%1\" is damaged or not in the correct format. Error 3.")
                     .arg(path));
        fail(damaged(path) + QStringLiteral(" Error 3."));
    }
    const ElementHeader header = readHeader(node, parent != nullptr);
    // A taken id would leave the newcomer unregistered and let links reach the wrong element.
    if (ZMCoreIDContainer::instance()->Contains(header.id))
        fail(trCore("The file \"%1\" is damaged: the element id %2 occurs more than once.")
                 .arg(path)
                 .arg(header.id) +
             QStringLiteral(" Error 5."));
    // A screen item's subtype selects its kind; a negative or missing one cannot name any, and
    // the screen item classes require one of 0 or more.
    const ZMElementType type = GetElementTypeByName(typeName);
    if (type == ZMElementType::Screen_Graphics_Item && header.subtype < 0)
        fail(trCore("The file \"%1\" is damaged: the screen item %2 has the invalid type id %3.")
                 .arg(path)
                 .arg(header.id)
                 .arg(header.subtype) +
             QStringLiteral(" Error 7."));

    QSharedPointer<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        parent, type, header.id, header.name, header.subtype, header.position, false));
    element->Load(node, std::string());
    return element;
}

void ZMCore::AddChildElement(const ptree& node, QSharedPointer<ZMCoreBaseElement>& parent,
                             const QString& path)
{
    for (const auto& child : node) {
        if (child.first != kElement)
            continue;
        QSharedPointer<ZMCoreBaseElement> element = loadElement(child.second, parent.data(), path);
        parent->Add(element);
        AddChildElement(child.second, element, path);
    }
}

bool ZMCore::ZMOpen(QString path, bool creation, QWidget*)
{
    m_sLastError.clear();
    try {
        if (!QFileInfo::exists(path))
            fail(trCore("The file \"%1\" not exists.").arg(path) + QStringLiteral(" Error 1."));

        Clear();
        emit signalOnLoading(-1, 1);
        emit signalOnLoading(100, 2);
        m_sLastError.clear();

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path));
        QByteArray xml = QByteArray::fromBase64(file.readAll());
        file.close();

        if (zm_core_detail::XmlNestedDeeperThan(xml.constData(), std::size_t(xml.size()),
                                                zm_core_detail::kMaxXmlDepth))
            fail(trCore("The file \"%1\" is nested more than %2 levels deep.")
                     .arg(path)
                     .arg(zm_core_detail::kMaxXmlDepth) +
                 QStringLiteral(" Error 6."));
        ptree document;
        {
            MemoryReadBuffer buffer(xml.data(), std::size_t(xml.size()));
            std::istream stream(&buffer);
            boost::property_tree::read_xml(stream, document,
                                           boost::property_tree::xml_parser::no_comments);
        }
        xml = QByteArray();

        const auto root = document.get_child_optional(kRoot);
        if (!root || root->empty())
            fail(damaged(path) + QStringLiteral(" Error 2."));
        if (!m_ProjectSettings.Load(*root))
            fail(damaged(path) + QStringLiteral(" Error 4."));
        if (creation)
            m_ProjectSettings.m_sDateOfCreation = ZMProjectSettings::CurrentDateText();

        // New ids continue after the stored counter and above every stored id, even when the
        // counter is damaged.
        int count = 0;
        long largestId = std::numeric_limits<long>::min();
        scanElements(*root, count, largestId);
        long next = m_ProjectSettings.GetIDCount();
        if (count > 0 && largestId >= next)
            next = largestId + 1;
        ZMIDCountContainer::instance()->SetCurrentID(next);

        m_uLoadingLast = Zm::uint32_t(1 + count);
        beginProgress(2 + count);
        for (const auto& child : *root) {
            if (child.first != kElement)
                continue;
            QSharedPointer<ZMCoreBaseElement> element = loadElement(child.second, nullptr, path);
            m_lCoreElements.append(element);
            AddChildElement(child.second, element, path);
        }
    } catch (const std::exception& error) {
        failWith(error);
        emit signalOnLoading(-1, 0);
        return false;
    }
    SetModified(false);
    emit signalOnLoading(-1, 0);
    return true;
}
