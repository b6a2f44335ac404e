// The project file reader: the checks and the element walk, and the reading of files in memory
// (decoding, the text checks, parsing into the XML parser's own compact document) for every file
// that the stream (zm_core_project_file_streamed.cpp) leaves to it.
//
// Memory in memory: the file is read in chunks and decoded into one text; the parser (Boost's
// rapidxml, with the flags Boost's read_xml gives it, so that every document reads and fails as
// it did through read_xml) builds its nodes in place over that text. Each element's own node (its
// attributes and non-element children, converted exactly as read_xml converts) becomes a small
// property tree for its Load and is dropped once read.

#include "core/base/zm_core_project_file_reader.h"

#include "core/base/zm_core_element_placement.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_loading_file.h"
#include "core/base/zm_core_project_file_reader_p.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_unknown_kind_element.h"
#include "core/base/zm_core_unknown_properties.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/files/zm_guarded_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <boost/property_tree/detail/rapidxml.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

using namespace zm_ptree;
namespace rx = boost::property_tree::detail::rapidxml;
using XmlNode = rx::xml_node<char>;

namespace {

using zm_core_detail::kIdKey;
using zm_core_detail::kRoot;
using zm_core_detail::kSubtypeKey;
constexpr char kNameKey[] = "elementname";
constexpr char kPositionKey[] = "position";
constexpr qint64 kReadChunk = 1 << 20;

// The old name of the variables group, stored in nested elements of old projects.
const QString kOldChannelsName = QStringLiteral("Каналы");
const QString kChannelsName = QStringLiteral("Переменные");

using zm_core_detail::ElementHeader;
using zm_core_detail::FreshIds;
using zm_core_detail::ReaderText;
using zm_core_detail::ReadStoredNumber;

QString trCore(const char* text)
{
    return ReaderText(text);
}

[[noreturn]] void fail(const QString& text)
{
    zm_core_detail::FailReading(text);
}

QString controlCharacterText(const QString& path, unsigned long code)
{
    return trCore("The file \"%1\" is damaged: it holds the control character %2.")
               .arg(path, QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper()) +
           QStringLiteral(" Error 6.");
}

QString duplicateIdText(const QString& path, long id)
{
    return trCore("The file \"%1\" is damaged: the element id %2 occurs more than once.")
               .arg(path, QString::number(id)) +
           QStringLiteral(" Error 5.");
}

// --- The two kinds of node the element walk reads: the parser's own nodes and property trees.

std::string_view nameOf(const XmlNode& node)
{
    return std::string_view(node.name(), node.name_size());
}

struct DomNodes
{
    using Node = XmlNode;

    template <class F> static void forEachChild(const Node& node, std::string_view name, F&& f)
    {
        for (const Node* child = node.first_node(); child; child = child->next_sibling()) {
            if (child->type() == rx::node_element && nameOf(*child) == name)
                f(*child);
        }
    }
    static std::optional<std::string_view> attribute(const Node& node, std::string_view key)
    {
        for (const auto* a = node.first_attribute(); a; a = a->next_attribute()) {
            if (std::string_view(a->name(), a->name_size()) == key)
                return std::string_view(a->value(), a->value_size());
        }
        return std::nullopt;
    }
    static ptree ownTree(const Node& node);
};

struct TreeNodes
{
    using Node = ptree;

    template <class F> static void forEachChild(const Node& node, std::string_view name, F&& f)
    {
        for (const auto& child : node) {
            if (child.first == name)
                f(child.second);
        }
    }
    static std::optional<std::string_view> attribute(const Node& node, const char* key)
    {
        if (const auto value = Attribute(node, key))
            return std::string_view(*value);
        return std::nullopt;
    }
    // A loaded element reads the node it was given, its children's nodes included.
    static const ptree& ownTree(const Node& node) { return node; }
};

// As Boost's read_xml converts a parsed element into node: attributes under "<xmlattr>", child
// elements as children, text and CDATA joined into the data; child elements whose names skip
// accepts are left out (the walk reads element nodes as elements of their own).
struct SkipNone
{
    bool operator()(std::string_view) const { return false; }
};

template <class Skip> void convertElement(const XmlNode& element, ptree& node, Skip skip)
{
    if (const auto* a = element.first_attribute()) {
        ptree& attributes = node.push_back(ptree::value_type(kXmlAttr, ptree()))->second;
        for (; a; a = a->next_attribute())
            attributes.push_back(
                ptree::value_type(a->name(), ptree(std::string(a->value(), a->value_size()))));
    }
    for (const XmlNode* child = element.first_node(); child; child = child->next_sibling()) {
        switch (child->type()) {
        case rx::node_element:
            if (!skip(nameOf(*child)))
                convertElement(*child,
                               node.push_back(ptree::value_type(child->name(), ptree()))->second,
                               SkipNone());
            break;
        case rx::node_data:
        case rx::node_cdata:
            node.data().append(child->value(), child->value_size());
            break;
        default:
            break;
        }
    }
}

ptree DomNodes::ownTree(const Node& node)
{
    ptree tree;
    convertElement(node, tree, [](std::string_view name) { return name == kElement; });
    return tree;
}

// --- Element headers: what the file itself stores of an element.

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// The properties are read in order; a later one of the same name counts. The name and position
// only when withTexts: the check needs neither.
template <class Nodes>
ElementHeader readHeader(const typename Nodes::Node& node, bool nested, bool withTexts = true)
{
    ElementHeader header;
    header.typeName = std::string(Nodes::attribute(node, kType).value_or(std::string_view()));
    Nodes::forEachChild(node, kProperty, [&](const typename Nodes::Node& property) {
        const std::string_view name = Nodes::attribute(property, kName).value_or("");
        const auto value = [&] { return Nodes::attribute(property, kValue).value_or(""); };
        if (name == kIdKey) {
            long id = -1;
            header.hasId = ReadStoredNumber(value(), id) && id != -1;
            header.id = header.hasId ? id : -1;
        } else if (name == kSubtypeKey) {
            header.subtype = 0; // a number that does not parse reads as 0
            ReadStoredNumber(value(), header.subtype);
        } else if (withTexts && name == kNameKey) {
            header.name = fromUtf8(Nodes::attribute(property, kTitle).value_or(""));
            if (nested && header.name == kOldChannelsName)
                header.name = kChannelsName;
        } else if (withTexts && name == kPositionKey) {
            header.position = fromUtf8(Nodes::attribute(property, kValue).value_or(""));
        }
    });
    return header;
}

QString nestedMissingTypeText(const QString& path)
{
    return QStringLiteral("The file \"%1\" is damaged or not in the correct format. Error 3.")
        .arg(path);
}

// Where an element node stands: inside an element (its kind's type name and id), or at the top
// level of a section (its node name; empty for the root).
struct Standing
{
    static Standing Inside(const std::string& type, bool hasId, long id)
    {
        return {&type, hasId, id, std::string_view()};
    }
    static Standing AtTopOf(const char* section)
    {
        return {nullptr, false, -1, section ? section : ""};
    }

    const std::string* parentType;
    bool parentHasId;
    long parentId;
    std::string_view section;
};

// Step 1 over any number of sections: the faults, the ids in use and the element count.
class ElementCheck
{
public:
    ElementCheck(const QString& path, const ChildElements_sp_t& replaced)
        : m_sPath(path), m_Replaced(replaced)
    {
    }

    // The element children of holder, at every depth. missingTypeText is the top level's text;
    // where tells what holder is.
    template <class Nodes>
    void checkChildren(const typename Nodes::Node& holder, const QString* missingTypeText,
                       const Standing& where)
    {
        const bool nested = missingTypeText == nullptr;
        Nodes::forEachChild(holder, kElement, [&](const typename Nodes::Node& node) {
            const ElementHeader header = readHeader<Nodes>(node, nested, false);
            checkOne(header.typeName, header.hasId, header.id, header.subtype, missingTypeText,
                     &node, where);
            checkChildren<Nodes>(node, nullptr,
                                 Standing::Inside(header.typeName, header.hasId, header.id));
        });
    }

    // One element node; missingTypeText is null for a nested one. key names it in the fresh ids.
    void checkOne(const std::string& typeName, bool hasId, long id, int subtype,
                  const QString* missingTypeText, const void* key, const Standing& where)
    {
        if (typeName.empty())
            fail(missingTypeText ? *missingTypeText : nestedMissingTypeText(m_sPath));
        checkPlace(typeName, hasId, id, where);
        if (hasId)
            checkId(id);
        else
            m_Idless.push_back(key);
        // A screen item's subtype selects its kind; a negative or missing one cannot name any,
        // and the screen item classes require one of 0 or more.
        if (subtype < 0 && GetElementTypeByName(typeName) == ZMElementType::Screen_Graphics_Item)
            fail(trCore("The file \"%1\" is damaged: the screen item %2 has the invalid "
                        "type id %3.")
                     .arg(m_sPath, QString::number(id), QString::number(subtype)) +
                 QStringLiteral(" Error 7."));
        ++m_iCount;
    }

    // New ids continue after the stored counter and above every stored id, even when the counter
    // is damaged; then the elements stored without one get theirs.
    ZMProjectFileReader::ElementsCheck finish(long counter, FreshIds& fresh)
    {
        if (m_iCount > 0 && m_lLargest >= counter)
            counter = std::min(m_lLargest, ZMIDCountContainer::kLastID - 1) + 1;
        for (const void* node : m_Idless)
            fresh[node] = freshId(counter);
        return {m_iCount, counter};
    }

private:
    // An element whose kind cannot stand where it was found would be loaded where nothing opens
    // or draws it, or run where it does not belong (a generator inside a screen runs without its
    // plug-in): refused. A kind that is inert elsewhere (a tag or a status variable whose value
    // only its own driver sets) opens inside any element that holds no screen items, with a
    // warning: the run leaves it out, so it is neither read nor written anywhere.
    void checkPlace(const std::string& typeName, bool hasId, long id, const Standing& where)
    {
        const ZMElementType type = GetElementTypeByName(typeName);
        const ZMElementPlacement* placement = FindElementPlacement(type);
        if (!placement)
            return;
        QString place;
        bool opens = false;
        if (where.parentType) {
            const ZMElementType parent = GetElementTypeByName(*where.parentType);
            if (MayStandBelow(type, parent))
                return;
            opens = MayOpenMisplacedBelow(type, parent);
            place = trCore("inside %1")
                        .arg(elementText(*where.parentType, where.parentHasId, where.parentId));
        } else {
            if (MayStandAtTopOf(type, where.section))
                return;
            place = where.section.empty()
                        ? trCore("at the top level of the file")
                        : trCore("at the top of the section \"%1\"").arg(fromUtf8(where.section));
        }
        const QString element = elementText(typeName, hasId, id);
        if (opens) {
            ZMCoreIDEServices::ShowMessage(
                ZMCoreMessageKind::Warning,
                trCore("The file \"%1\": %2 stands %3, where no driver reads or writes it: its "
                       "value is never set and nothing written to it reaches a device. It is "
                       "opened as it stands; move it %4, or delete it.")
                    .arg(m_sPath, element, place, rightPlaceText(*placement)));
            return;
        }
        fail(trCore("The file \"%1\" is damaged: %2 stands %3, where it cannot stand: its kind "
                    "works only %4. Move it there in the file, or remove it, and open the file "
                    "again.")
                 .arg(m_sPath, element, place, rightPlaceText(*placement)) +
             QStringLiteral(" Error 11."));
    }

    // The places a placed kind may stand: "below an element of the kind "a" or at the top of
    // the section "s"".
    static QString rightPlaceText(const ZMElementPlacement& placement)
    {
        QStringList places;
        for (const ZMElementType parent : placement.parents)
            places << trCore("below an element of the kind \"%1\"")
                          .arg(fromUtf8(GetElementTypeName(parent)));
        for (const std::string_view section : placement.sections)
            places << trCore("at the top of the section \"%1\"").arg(fromUtf8(section));
        return places.join(trCore(" or "));
    }

    static QString elementText(const std::string& typeName, bool hasId, long id)
    {
        const QString kind = fromUtf8(typeName);
        if (!hasId)
            return trCore("an element of the kind \"%1\" without an id").arg(kind);
        return trCore("the element %1 of the kind \"%2\"").arg(id).arg(kind);
    }

    void checkId(long id)
    {
        // Past the last id the counter would run into negative ids and the "no id" value.
        if (id < -1 || id > ZMIDCountContainer::kLastID)
            fail(trCore("The file \"%1\" is damaged: the element id %2 is out of range.")
                     .arg(m_sPath, QString::number(id)) +
                 QStringLiteral(" Error 5."));
        // A taken id would leave the newcomer unregistered and let links reach the wrong element.
        if (!m_Ids.insert(id).second || heldOutside(id))
            fail(duplicateIdText(m_sPath, id));
        m_lLargest = std::max(m_lLargest, id);
    }

    // Registered by a live element that the open does not replace.
    bool heldOutside(long id)
    {
        if (!ZMCoreIDContainer::isInstance() || !ZMCoreIDContainer::instance()->Contains(id))
            return false;
        if (!m_bReplacedKnown) {
            for (const auto& element : m_Replaced)
                collect(element.data());
            m_bReplacedKnown = true;
        }
        return !m_ReplacedElements.contains(ZMCoreIDContainer::instance()->Get(id));
    }
    void collect(const ZMCoreBaseElement* element)
    {
        m_ReplacedElements.insert(element);
        for (const auto& child : element->GetChildren())
            collect(child.data());
    }

    bool isFree(long id) { return m_Ids.count(id) == 0 && !heldOutside(id); }
    // The counter's next id; at the last id, the lowest id no element holds (the counter stops).
    long freshId(long& counter)
    {
        while (counter < ZMIDCountContainer::kLastID && !isFree(counter))
            ++counter;
        long id = 0;
        if (counter < ZMIDCountContainer::kLastID) {
            id = counter++;
        } else if (isFree(ZMIDCountContainer::kLastID)) {
            id = counter = ZMIDCountContainer::kLastID;
        } else {
            while (!isFree(id))
                ++id;
        }
        m_Ids.insert(id);
        return id;
    }

    QString m_sPath;
    const ChildElements_sp_t& m_Replaced;
    QSet<const ZMCoreBaseElement*> m_ReplacedElements;
    bool m_bReplacedKnown = false;
    std::unordered_set<long> m_Ids;
    std::vector<const void*> m_Idless;
    int m_iCount = 0;
    long m_lLargest = -1;
};

// Step 2: one element, created and loaded from its own node; a nested one is named as nested.
using ElementMaker = ZMProjectFileReader::ElementMaker;

QSharedPointer<ZMCoreBaseElement> makeElementNode(const ElementHeader& header, long id,
                                                  ZMCoreBaseElement* parent, const ptree& own,
                                                  const QString& path, const ElementMaker& make,
                                                  ZMUnknownProperties* unknown)
{
    if (ZMCoreIDContainer::instance()->Contains(id))
        fail(duplicateIdText(path, id));
    const ZMElementType type = GetElementTypeByName(header.typeName);
    // The development environment keeps an element of a kind it does not know as it was read,
    // so that a save gives it back whole; the runtime's maker decides for itself.
    const bool keptAsRead = !make && IsUnknownElementTypeName(header.typeName);
    QSharedPointer<ZMCoreBaseElement> element(
        make         ? make(parent, type, id, header.name, header.subtype, header.position)
        : keptAsRead ? new ZMCoreUnknownKindElement(parent, id, header.name, header.subtype,
                                                    header.position, header.typeName, own)
                     : ZMTreeNodeElementsFactory::GetTreeNodeElement(
                           parent, type, id, header.name, header.subtype, header.position, false));
    const ZMLoadingFile loading(path, &own);
    element->Load(own, std::string());
    if (unknown)
        unknown->Check(*element, own, header.typeName);
    return element;
}

template <class Nodes>
QSharedPointer<ZMCoreBaseElement>
loadElement(const typename Nodes::Node& node, ZMCoreBaseElement* parent, const FreshIds& fresh,
            const QString& path, const ElementMaker& make, ZMUnknownProperties* unknown)
{
    const ElementHeader header = readHeader<Nodes>(node, parent != nullptr);
    const long id = header.hasId ? header.id : fresh.at(&node);
    decltype(auto) own = Nodes::ownTree(node);
    return makeElementNode(header, id, parent, own, path, make, unknown);
}

// Step 2 below an element: each child exists, is loaded and added to parent before its own
// children are built.
template <class Nodes>
void buildChildren(const typename Nodes::Node& node, ZMCoreBaseElement& parent,
                   const FreshIds& fresh, const QString& path, const std::function<void()>& step,
                   const ElementMaker& make, ZMUnknownProperties* unknown)
{
    Nodes::forEachChild(node, kElement, [&](const typename Nodes::Node& child) {
        step();
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement<Nodes>(child, &parent, fresh, path, make, unknown);
        parent.Add(element);
        buildChildren<Nodes>(child, *element, fresh, path, step, make, unknown);
    });
}

} // namespace

struct ZMProjectFileReader::Document
{
    QString path;
    std::string parserName;
    std::function<void()> chunkRead;
    // Read as a stream: the open file, read again section by section, and what its survey found.
    std::unique_ptr<QFile> file;
    std::unique_ptr<zm_core_detail::Survey> survey;
    // Read in memory, when the stream left the file to the parser.
    std::string text; // the decoded XML and a final NUL, parsed in place
    std::unique_ptr<rx::xml_document<char>> xml;
    const XmlNode* root = nullptr;
    FreshIds fresh;
    bool checked = false;
    // Null until the opener asks for them to be told.
    std::unique_ptr<ZMUnknownProperties> unknown;

    const XmlNode* holder(const Section& section) const
    {
        if (!root || !section.node)
            return root;
        for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rx::node_element && nameOf(*child) == section.node)
                return child;
        }
        return nullptr;
    }
    const zm_core_detail::ElementHolder* streamedHolder(const Section& section) const
    {
        if (!section.node)
            return &survey->root;
        for (const zm_core_detail::ElementHolder& child : survey->children) {
            if (child.name == section.node)
                return &child;
        }
        return nullptr;
    }

    void readStreamed();
    void readInMemory();
};

namespace {

QString cannotOpenText(const QString& path)
{
    return QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path);
}

// The project file open for reading. The user chose it, and it may be a link the user made, but a
// pipe at its name is not waited on, a folder or a device is not read, and neither is a file
// longer than any project: the failure says why.
std::unique_ptr<QFile> openProjectFile(const QString& path)
{
    std::string why;
    const int fd = zm_guarded_file::OpenForReading(QFile::encodeName(path).toStdString(),
                                                   ZMProjectFileReader::kMaxProjectFileBytes, why,
                                                   zm_guarded_file::Links::Follow);
    auto file = std::make_unique<QFile>(path);
    if (fd >= 0 && file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return file;
    if (fd >= 0)
        ::close(fd);
    QString text = cannotOpenText(path) + QLatin1Char(' ') + QString::fromStdString(why);
    // Mended where the file stands, not by exporting or saving it again.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) != 0 &&
        errno == EACCES)
        text += QCoreApplication::translate("QObject", ": let this user read it (its owner or "
                                                       "permissions), or open a copy it may read");
    qWarning().noquote() << text;
    zm_core_detail::FailOpening(text);
}

// The file's Base64 text decoded, read in chunks so that it is never held whole, and a final NUL
// for the parser.
std::string readDecoded(const QString& path)
{
    const std::unique_ptr<QFile> opened = openProjectFile(path);
    QFile& file = *opened;
    const QString cannotOpen =
        QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path);
    std::string text;
    // Room for all the text could decode to (the decoder asks for a few bytes more than it
    // writes) and the NUL, so the text never moves while it grows.
    text.reserve(std::size_t(std::max<qint64>(file.size(), 0)) / 4 * 3 + 16);
    zm_core_detail::Base64StreamDecoder decoder;
    const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
    for (qint64 got; (got = file.read(chunk.get(), kReadChunk)) != 0;) {
        if (got < 0)
            zm_core_detail::FailOpening(cannotOpen);
        decoder.Decode(chunk.get(), std::size_t(got), text);
    }
    text.push_back('\0');
    return text;
}

// Whether decoded text can be a project at all: XML, so its first character after blanks (and a
// byte order mark) is "<". A file that is not the Base64 form of XML (a plain XML file, any other
// file) decodes to bytes that are not, and is then named for what it is rather than by the
// parser's first complaint.
bool startsAsXml(const std::string& text)
{
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at < text.size() && text[at] == '<';
}

// Parses text in place as read_xml does, failing with read_xml's message.
void parse(rx::xml_document<char>& xml, std::string& text, const std::string& parserName)
{
    try {
        xml.parse<0>(&text[0]);
    } catch (const rx::parse_error& error) {
        const auto line = std::count(text.data(), error.where<char>(), '\n') + 1;
        throw boost::property_tree::xml_parser::xml_parser_error(error.what(), parserName,
                                                                 static_cast<unsigned long>(line));
    }
}

} // namespace

// The survey, keeping the file open for the building passes (a save replaces the file by a new
// one and leaves this one as it was). Nothing is kept when the scanner leaves the file to the
// in-memory reader.
void ZMProjectFileReader::Document::readStreamed()
{
    std::unique_ptr<QFile> opened = openProjectFile(path);
    survey = zm_core_detail::SurveyProject(*opened, path, chunkRead);
    if (survey)
        file = std::move(opened);
}

void ZMProjectFileReader::Document::readInMemory()
{
    text = readDecoded(path);
    if (!startsAsXml(text))
        fail(trCore("The file \"%1\" is not a ZM SCADA project file").arg(path));

    // The nesting is checked before parsing, which would overflow the stack; control characters
    // after it, so that text that is no XML at all fails with the parser's message. The raw ones
    // are looked for first: parsing writes into the text.
    const std::size_t size = text.size() - 1;
    const std::size_t control = zm_core_detail::FindControlCharacter(text.data(), size);
    const unsigned long rawControl = control < size ? static_cast<unsigned char>(text[control]) : 0;
    const zm_core_detail::XmlTextCheck check =
        zm_core_detail::CheckXmlText(text.data(), zm_core_detail::kMaxXmlDepth);
    if (check.tooDeep)
        fail(trCore("The file \"%1\" is nested more than %2 levels deep.")
                 .arg(path, QString::number(zm_core_detail::kMaxXmlDepth)) +
             QStringLiteral(" Error 6."));
    xml = std::make_unique<rx::xml_document<char>>();
    parse(*xml, text, parserName);
    if (control < size)
        fail(controlCharacterText(path, rawControl));
    if (check.controlCharacter)
        fail(controlCharacterText(path, check.character));

    for (const XmlNode* node = xml->first_node(); node; node = node->next_sibling()) {
        if (node->type() == rx::node_element && nameOf(*node) == kRoot) {
            root = node;
            break;
        }
    }
    file.reset();
    survey.reset();
    checked = false; // the check's fresh ids named the survey's records
}

std::string ZMDamagedProjectFile::With(const QString& mend) const
{
    std::string text = what();
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text + ' ' + mend.toStdString();
}

ZMProjectFileReader::ZMProjectFileReader(const QString& path, const std::string& parserName,
                                         std::function<void()> chunkRead)
    : m_pDocument(std::make_unique<Document>())
{
    Document& d = *m_pDocument;
    d.path = path;
    d.parserName = parserName;
    d.chunkRead = std::move(chunkRead);
    d.readStreamed();
    if (!d.survey)
        d.readInMemory();
}

ZMProjectFileReader::~ZMProjectFileReader() = default;

bool ZMProjectFileReader::ParseXmlText(const QByteArray& text, ptree& tree, int maxBytes,
                                       QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (text.size() > maxBytes)
        return refuse(trCore("the text is longer than %1 bytes").arg(maxBytes));
    std::string buffer(text.constData(), std::size_t(text.size()));
    const QString control = trCore("the text holds a control character");
    if (zm_core_detail::FindControlCharacter(buffer.data(), buffer.size()) < buffer.size())
        return refuse(control);
    buffer.push_back('\0');
    // The nesting is checked before parsing, which would overflow the stack.
    const zm_core_detail::XmlTextCheck check =
        zm_core_detail::CheckXmlText(buffer.data(), zm_core_detail::kMaxXmlDepth);
    if (check.tooDeep)
        return refuse(
            trCore("the text is nested deeper than %1 levels").arg(zm_core_detail::kMaxXmlDepth));
    if (check.controlCharacter)
        return refuse(control);
    rx::xml_document<char> xml;
    try {
        xml.parse<0>(&buffer[0]);
    } catch (const rx::parse_error& error) {
        return refuse(QString::fromUtf8(error.what()));
    }
    ptree parsed;
    convertElement(xml, parsed, SkipNone());
    tree.swap(parsed);
    return true;
}

bool ZMProjectFileReader::ParseXmlFile(const QString& path, ptree& tree, int maxBytes,
                                       QString* reason)
{
    std::string text;
    std::string why;
    if (!zm_guarded_file::ReadWhole(QFile::encodeName(path).toStdString(), maxBytes, text, why)) {
        if (reason)
            *reason = QString::fromStdString(why);
        return false;
    }
    return ParseXmlText(QByteArray::fromStdString(text), tree, maxBytes, reason);
}

bool ZMProjectFileReader::ReadsAsStream() const
{
    return m_pDocument->survey != nullptr;
}

ZMProjectFileReader::RootShape ZMProjectFileReader::Root() const
{
    RootShape shape;
    if (const zm_core_detail::Survey* survey = m_pDocument->survey.get()) {
        shape.found = true;
        shape.hasAttributes = survey->rootHasAttributes;
        shape.hasChildren = survey->rootHasChildren;
        return shape;
    }
    const XmlNode* root = m_pDocument->root;
    if (!root)
        return shape;
    shape.found = true;
    shape.hasAttributes = root->first_attribute() != nullptr;
    for (const XmlNode* child = root->first_node(); child && !shape.hasChildren;
         child = child->next_sibling())
        shape.hasChildren = child->type() == rx::node_element;
    return shape;
}

ptree ZMProjectFileReader::SettingsTree(const std::vector<Section>& sections) const
{
    Document& d = *m_pDocument;
    const auto isSection = [&sections](std::string_view name) {
        return std::any_of(sections.begin(), sections.end(), [name](const Section& section) {
            return name == (section.node ? section.node : kElement);
        });
    };
    if (d.survey) {
        // The survey left out every element node. Where the settings must hold some (a part
        // that is not a section here), the file is read in memory after all.
        bool complete = d.survey->root.elements.empty() || isSection(kElement);
        for (const zm_core_detail::ElementHolder& child : d.survey->children)
            complete = complete && (child.elements.empty() || isSection(child.name));
        if (complete) {
            ptree tree = d.survey->settings;
            for (auto child = tree.begin(); child != tree.end();)
                child = isSection(child->first) ? tree.erase(child) : std::next(child);
            return tree;
        }
        d.readInMemory();
    }
    ptree tree;
    if (d.root)
        convertElement(*d.root, tree, isSection);
    return tree;
}

ZMProjectFileReader::ElementsCheck
ZMProjectFileReader::CheckElements(const std::vector<Section>& sections, long storedIdCount,
                                   const ChildElements_sp_t& replaced)
{
    Document& d = *m_pDocument;
    // The counter hands out its value next; the last id is its end (see ZMIDCountContainer).
    if (storedIdCount < 0 || storedIdCount > ZMIDCountContainer::kLastID)
        fail(trCore("The file \"%1\" is damaged: the id counter %2 is out of range.")
                 .arg(d.path, QString::number(storedIdCount)) +
             QStringLiteral(" Error 4."));
    ElementCheck check(d.path, replaced);
    for (const Section& section : sections) {
        const Standing top = Standing::AtTopOf(section.node);
        if (d.survey) {
            if (const zm_core_detail::ElementHolder* holder = d.streamedHolder(section)) {
                // The records are in document order: the parent of one is the last record
                // one level up.
                std::vector<const zm_core_detail::ElementRecord*> open;
                for (const zm_core_detail::ElementRecord& record : holder->elements) {
                    open.resize(record.depth);
                    const zm_core_detail::ElementRecord* parent =
                        record.depth == 0 ? nullptr : open.back();
                    const Standing where = parent
                                               ? Standing::Inside(d.survey->typeNames[parent->type],
                                                                  parent->hasId, parent->id)
                                               : top;
                    check.checkOne(
                        d.survey->typeNames[record.type], record.hasId, record.id, record.subtype,
                        record.depth == 0 ? &section.missingTypeText : nullptr, &record, where);
                    open.push_back(&record);
                }
            }
        } else if (const XmlNode* holder = d.holder(section)) {
            check.checkChildren<DomNodes>(*holder, &section.missingTypeText, top);
        }
    }
    d.fresh.clear();
    d.checked = true;
    return check.finish(storedIdCount, d.fresh);
}

void ZMProjectFileReader::TellUnknownProperties(const QString& mend,
                                                std::function<bool(ZMElementType)> leftUnread,
                                                const QString& kindMend)
{
    m_pDocument->unknown = std::make_unique<ZMUnknownProperties>(mend);
    if (!kindMend.isEmpty())
        m_pDocument->unknown->SetKindMend(kindMend);
    m_pDocument->unknown->LeaveUnread(std::move(leftUnread));
}

void ZMProjectFileReader::BuildElements(const Section& section, ChildElements_sp_t& topLevel,
                                        const std::function<void()>& step, const ElementMaker& make)
{
    Document& d = *m_pDocument;
    ZM_ASSERT(d.checked);
    if (d.survey) {
        if (const zm_core_detail::ElementHolder* holder = d.streamedHolder(section))
            zm_core_detail::BuildStreamedSection(
                *d.survey, *d.file, *holder, section.node == nullptr,
                {d.fresh, d.path, make, step, topLevel, d.unknown.get()});
        return;
    }
    const XmlNode* holder = d.holder(section);
    if (!holder)
        return;
    DomNodes::forEachChild(*holder, kElement, [&](const XmlNode& node) {
        step();
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement<DomNodes>(node, nullptr, d.fresh, d.path, make, d.unknown.get());
        topLevel.append(element);
        buildChildren<DomNodes>(node, *element, d.fresh, d.path, step, make, d.unknown.get());
    });
}

void ZMProjectFileReader::AddChildElements(const ptree& node, ZMCoreBaseElement* parent,
                                           const QString& path, const std::function<void()>& step)
{
    ZM_ASSERT(parent != nullptr);
    const ChildElements_sp_t nothingReplaced;
    ElementCheck check(path, nothingReplaced);
    const std::string parentType = GetElementTypeName(parent->GetType());
    check.checkChildren<TreeNodes>(node, nullptr,
                                   Standing::Inside(parentType, true, parent->GetID()));
    FreshIds fresh;
    ZMIDCountContainer* counter = ZMIDCountContainer::instance();
    counter->SetCurrentID(check.finish(counter->GetCurrentID(), fresh).nextId);
    buildChildren<TreeNodes>(node, *parent, fresh, path, step, {}, nullptr);
}

namespace zm_core_detail {

QString ReaderText(const char* text)
{
    return QCoreApplication::translate("ZMCore", text);
}

void FailReading(const QString& text)
{
    throw ZMDamagedProjectFile(text.toStdString());
}

void FailOpening(const QString& text)
{
    throw std::logic_error(text.toStdString());
}

ElementHeader ReadElementHeader(const ptree& own, bool nested)
{
    return readHeader<TreeNodes>(own, nested);
}

QSharedPointer<ZMCoreBaseElement> MakeElement(const ElementHeader& header, long id,
                                              ZMCoreBaseElement* parent, const ptree& own,
                                              const QString& path,
                                              const ZMProjectFileReader::ElementMaker& make,
                                              ZMUnknownProperties* unknown)
{
    return makeElementNode(header, id, parent, own, path, make, unknown);
}

} // namespace zm_core_detail
