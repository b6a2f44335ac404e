// The project file reader: decoding while reading, the text checks, parsing into the XML parser's
// own compact document, and the element walk over it.
//
// Memory: the file is read in chunks and decoded into one text; the parser (Boost.PropertyTree's
// rapidxml, with the flags Boost's read_xml gives it, so that every document reads and fails as it
// did through read_xml) builds its nodes in place over that text. The whole document is never
// turned into a property tree: each element's own node (its attributes and non-element children,
// converted exactly as read_xml converts) becomes a small property tree for its Load and is
// dropped once read. Opening thus holds the decoded text, the parser's nodes and the elements,
// not a second, several times larger tree of the whole file.

#include "core/base/zm_core_project_file_reader.h"

#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_project_file_stream_p.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "zm_common/zm_assert.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <boost/property_tree/detail/rapidxml.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

using namespace zm_ptree;
namespace rx = boost::property_tree::detail::rapidxml;
using XmlNode = rx::xml_node<char>;

namespace {

constexpr char kRoot[] = "ZM_SCADA";
constexpr char kIdKey[] = "id";
constexpr char kNameKey[] = "elementname";
constexpr char kSubtypeKey[] = "subtype";
constexpr char kPositionKey[] = "position";
constexpr qint64 kReadChunk = 1 << 20;

// The old name of the variables group, stored in nested elements of old projects.
const QString kOldChannelsName = QStringLiteral("Каналы");
const QString kChannelsName = QStringLiteral("Переменные");

QString trCore(const char* text)
{
    return QCoreApplication::translate("ZMCore", text);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::logic_error(text.toStdString());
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
               .arg(path)
               .arg(id) +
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

struct ElementHeader
{
    std::string typeName;
    bool hasId = false; // false without an id, with -1 or with a text that is no number
    long id = -1;
    QString name;
    int subtype = -1;
    QString position;
};

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// A number as ReadInt64 and ReadInt32 read it (a trimmed decimal text, sign allowed), with a short
// way for the plain decimal numbers the writer stores: no text is converted for those.
template <class Number> bool readNumber(std::string_view text, Number& out)
{
    constexpr std::size_t kSafeDigits = sizeof(Number) == 8 ? 18 : 9;
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > kSafeDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if constexpr (sizeof(Number) == 8)
            return ReadInt64(std::string(text), out);
        else
            return ReadInt32(std::string(text), out);
    }
    Number value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    out = negative ? -value : value;
    return true;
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
            header.hasId = readNumber(value(), id) && id != -1;
            header.id = header.hasId ? id : -1;
        } else if (name == kSubtypeKey) {
            header.subtype = 0; // a number that does not parse reads as 0
            readNumber(value(), header.subtype);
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

// Fresh ids of the element nodes stored without one, by node.
using FreshIds = std::unordered_map<const void*, long>;

// Step 1 over any number of sections: the faults, the ids in use and the element count.
class ElementCheck
{
public:
    ElementCheck(const QString& path, const ChildElements_sp_t& replaced)
        : m_sPath(path), m_Replaced(replaced)
    {
    }

    // The element children of holder, at every depth. missingTypeText is the top level's text.
    template <class Nodes>
    void checkChildren(const typename Nodes::Node& holder, const QString* missingTypeText)
    {
        const bool nested = missingTypeText == nullptr;
        Nodes::forEachChild(holder, kElement, [&](const typename Nodes::Node& node) {
            const ElementHeader header = readHeader<Nodes>(node, nested, false);
            checkOne(header.typeName, header.hasId, header.id, header.subtype, missingTypeText,
                     &node);
            checkChildren<Nodes>(node, nullptr);
        });
    }

    // One element node; missingTypeText is null for a nested one. key names it in the fresh ids.
    void checkOne(const std::string& typeName, bool hasId, long id, int subtype,
                  const QString* missingTypeText, const void* key)
    {
        if (typeName.empty())
            fail(missingTypeText ? *missingTypeText : nestedMissingTypeText(m_sPath));
        if (hasId)
            checkId(id);
        else
            m_Idless.push_back(key);
        // A screen item's subtype selects its kind; a negative or missing one cannot name any,
        // and the screen item classes require one of 0 or more.
        if (subtype < 0 && GetElementTypeByName(typeName) == ZMElementType::Screen_Graphics_Item)
            fail(trCore("The file \"%1\" is damaged: the screen item %2 has the invalid "
                        "type id %3.")
                     .arg(m_sPath)
                     .arg(id)
                     .arg(subtype) +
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
    void checkId(long id)
    {
        // Past the last id the counter would run into negative ids and the "no id" value.
        if (id < -1 || id > ZMIDCountContainer::kLastID)
            fail(trCore("The file \"%1\" is damaged: the element id %2 is out of range.")
                     .arg(m_sPath)
                     .arg(id) +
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

QSharedPointer<ZMCoreBaseElement> makeElement(const ElementHeader& header, long id,
                                              ZMCoreBaseElement* parent, const ptree& own,
                                              const QString& path, const ElementMaker& make)
{
    if (ZMCoreIDContainer::instance()->Contains(id))
        fail(duplicateIdText(path, id));
    const ZMElementType type = GetElementTypeByName(header.typeName);
    QSharedPointer<ZMCoreBaseElement> element(
        make ? make(parent, type, id, header.name, header.subtype, header.position)
             : ZMTreeNodeElementsFactory::GetTreeNodeElement(
                   parent, type, id, header.name, header.subtype, header.position, false));
    element->Load(own, std::string());
    return element;
}

template <class Nodes>
QSharedPointer<ZMCoreBaseElement> loadElement(const typename Nodes::Node& node,
                                              ZMCoreBaseElement* parent, const FreshIds& fresh,
                                              const QString& path, const ElementMaker& make)
{
    const ElementHeader header = readHeader<Nodes>(node, parent != nullptr);
    const long id = header.hasId ? header.id : fresh.at(&node);
    decltype(auto) own = Nodes::ownTree(node);
    return makeElement(header, id, parent, own, path, make);
}

// Step 2 below an element: each child exists, is loaded and added to parent before its own
// children are built.
template <class Nodes>
void buildChildren(const typename Nodes::Node& node, ZMCoreBaseElement& parent,
                   const FreshIds& fresh, const QString& path, const std::function<void()>& step,
                   const ElementMaker& make)
{
    Nodes::forEachChild(node, kElement, [&](const typename Nodes::Node& child) {
        step();
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement<Nodes>(child, &parent, fresh, path, make);
        parent.Add(element);
        buildChildren<Nodes>(child, *element, fresh, path, step, make);
    });
}

// --- Streamed reading: a survey of the whole file, then one pass over each section that builds.

using zm_core_detail::DecodeCheckpoint;
using zm_core_detail::XmlEvents;
using zm_core_detail::XmlStreamScanner;

// What the survey keeps of an element node for the check: its depth below the section's top
// level and the header fields the check reads.
struct ElementRecord
{
    std::uint32_t depth = 0;
    std::uint16_t type = 0; // index into the survey's type names
    bool hasId = false;
    long id = -1;
    int subtype = -1;
};

// A child of the root (or the root itself) whose "element" children are elements.
struct ElementHolder
{
    std::string name;
    std::uint64_t offset = 0; // of its start tag in the decoded text
    std::vector<ElementRecord> elements;
};

struct Survey
{
    ptree settings; // the root as read_xml converts it, without the element nodes
    bool rootHasAttributes = false;
    bool rootHasChildren = false;
    ElementHolder root;                  // the root's own "element" children
    std::vector<ElementHolder> children; // the root's other children, in order
    std::vector<std::string> typeNames;
    std::vector<DecodeCheckpoint> checkpoints;
};

// Appends the attributes as read_xml converts them: under "<xmlattr>", in order.
void appendAttributes(ptree& node, const XmlEvents::Attribute* attributes, std::size_t count)
{
    if (count == 0)
        return;
    ptree& list = node.push_back(ptree::value_type(kXmlAttr, ptree()))->second;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(ptree::value_type(std::string(attributes[i].name),
                                         ptree(std::string(attributes[i].value))));
}

std::optional<std::string_view> findAttribute(const XmlEvents::Attribute* attributes,
                                              std::size_t count, std::string_view key)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (attributes[i].name == key)
            return attributes[i].value;
    }
    return std::nullopt;
}

// The first pass: syntax, the settings and the element headers. It gives up (unusual) on what
// the in-memory reader must judge, and on elements whose own content goes on after a child
// element, which the second pass could not hand to Load before the children are built.
class SurveyEvents : public XmlEvents
{
public:
    SurveyEvents(Survey& survey, const XmlStreamScanner& scanner)
        : m_Survey(survey), m_Scanner(scanner)
    {
    }

    bool unusual = false;

    bool startElement(std::string_view name, const Attribute* attributes,
                      std::size_t count) override
    {
        if (m_Frames.empty()) {
            if (name != kRoot)
                return giveUp();
            m_Survey.rootHasAttributes = count > 0;
            appendAttributes(m_Survey.settings, attributes, count);
            m_Survey.root.offset = m_Scanner.TagOffset();
            m_Frames.push_back({Kind::Settings, &m_Survey.settings, kRootHolder});
            return true;
        }
        Frame& top = m_Frames.back();
        switch (top.kind) {
        case Kind::Settings:
            if (top.node == &m_Survey.settings)
                m_Survey.rootHasChildren = true;
            if (top.holder != kNoHolder && name == kElement)
                return startRecord(top.holder, 0, attributes, count);
            if (top.node == &m_Survey.settings) {
                m_Survey.children.push_back({std::string(name), m_Scanner.TagOffset(), {}});
                return startSettings(name, attributes, count, m_Survey.children.size() - 1);
            }
            return startSettings(name, attributes, count, kNoHolder);
        case Kind::Element:
            if (name == kElement) {
                top.hadChild = true;
                return startRecord(top.holder, top.depth + 1, attributes, count);
            }
            if (top.hadChild)
                return giveUp();
            if (name == kProperty)
                readProperty(holder(top.holder).elements.back(), attributes, count);
            break;
        case Kind::Skip:
            break;
        }
        m_Frames.push_back({Kind::Skip, nullptr, kNoHolder});
        return true;
    }

    bool text(std::string_view data) override
    {
        const Frame& top = m_Frames.back();
        if (top.kind == Kind::Settings)
            top.node->data().append(data.data(), data.size());
        return top.kind != Kind::Element || !top.hadChild || giveUp();
    }

    bool endElement() override
    {
        m_Frames.pop_back();
        return true;
    }

private:
    enum class Kind
    {
        Settings, // converted into the settings tree
        Element,  // an element node: its header is read
        Skip      // inside an element node: read by the second pass
    };
    static constexpr std::size_t kRootHolder = std::size_t(-1);
    static constexpr std::size_t kNoHolder = std::size_t(-2);
    struct Frame
    {
        Kind kind;
        ptree* node;
        std::size_t holder; // where the "element" children go, or kNoHolder
        std::uint32_t depth = 0;
        bool hadChild = false;
    };

    bool giveUp()
    {
        unusual = true;
        return false;
    }
    ElementHolder& holder(std::size_t index)
    {
        return index == kRootHolder ? m_Survey.root : m_Survey.children[index];
    }

    bool startSettings(std::string_view name, const Attribute* attributes, std::size_t count,
                       std::size_t holderIndex)
    {
        ptree& node =
            m_Frames.back().node->push_back(ptree::value_type(std::string(name), ptree()))->second;
        appendAttributes(node, attributes, count);
        m_Frames.push_back({Kind::Settings, &node, holderIndex});
        return true;
    }

    bool startRecord(std::size_t holderIndex, std::uint32_t depth, const Attribute* attributes,
                     std::size_t count)
    {
        ElementRecord record;
        record.depth = depth;
        const std::string_view type = findAttribute(attributes, count, kType).value_or("");
        auto& names = m_Survey.typeNames;
        const auto known = std::find(names.begin(), names.end(), type);
        if (known == names.end() && names.size() == 0xFFFF)
            return giveUp();
        record.type = std::uint16_t(known - names.begin());
        if (known == names.end())
            names.emplace_back(type);
        holder(holderIndex).elements.push_back(record);
        m_Frames.push_back({Kind::Element, nullptr, holderIndex, depth});
        return true;
    }

    // As readHeader reads a property; the later of two of the same name counts.
    static void readProperty(ElementRecord& record, const Attribute* attributes, std::size_t count)
    {
        const std::string_view name = findAttribute(attributes, count, kName).value_or("");
        const std::string_view value = findAttribute(attributes, count, kValue).value_or("");
        if (name == kIdKey) {
            long id = -1;
            record.hasId = readNumber(value, id) && id != -1;
            record.id = record.hasId ? id : -1;
        } else if (name == kSubtypeKey) {
            record.subtype = 0; // a number that does not parse reads as 0
            readNumber(value, record.subtype);
        }
    }

    Survey& m_Survey;
    const XmlStreamScanner& m_Scanner;
    std::vector<Frame> m_Frames;
};

// Fills a property tree node by node as a document is read, reusing the nodes the tree held for
// the previous element wherever the keys agree: elements of one kind in a row have the same
// shape, so most of them cost no allocation at all.
class ReusedTree
{
public:
    ptree& root() { return m_Root; }
    void begin()
    {
        m_Root.data().clear();
        m_Levels.assign(1, {&m_Root, m_Root.begin()});
    }
    ptree& open(std::string_view key)
    {
        Level& level = m_Levels.back();
        ptree* child = nullptr;
        if (level.next != level.node->end() && level.next->first == key) {
            child = &level.next->second;
            ++level.next;
            child->data().clear();
        } else {
            level.node->erase(level.next, level.node->end());
            child = &level.node->push_back(ptree::value_type(std::string(key), ptree()))->second;
            level.next = level.node->end();
        }
        m_Levels.push_back({child, child->begin()});
        return *child;
    }
    // Ends the node opened last (or the root): what the previous element left in it goes.
    void close()
    {
        Level& level = m_Levels.back();
        level.node->erase(level.next, level.node->end());
        m_Levels.pop_back();
    }
    ptree& current() { return *m_Levels.back().node; }
    void attributes(const XmlEvents::Attribute* attributes, std::size_t count)
    {
        if (count == 0)
            return;
        open(kXmlAttr);
        for (std::size_t i = 0; i < count; ++i) {
            open(attributes[i].name).data().assign(attributes[i].value);
            close();
        }
        close();
    }

private:
    struct Level
    {
        ptree* node;
        ptree::iterator next;
    };
    ptree m_Root;
    std::vector<Level> m_Levels;
};

// The second pass over one section: each element node's own node goes to the element's Load as
// soon as it is complete (at its first child element or its end), then its children follow.
class BuildEvents : public XmlEvents
{
public:
    struct Target
    {
        const std::vector<ElementRecord>& records;
        const FreshIds& fresh;
        const QString& path;
        const ElementMaker& make;
        const std::function<void()>& step;
        ChildElements_sp_t& topLevel;
    };
    explicit BuildEvents(const Target& target) : m_Target(target) {}

    bool startElement(std::string_view name, const Attribute* attributes,
                      std::size_t count) override
    {
        if (m_Frames.empty()) {
            m_Frames.push_back({Kind::Holder});
            return true;
        }
        Frame& top = m_Frames.back();
        if (top.kind == Kind::Element && name == kElement)
            deliver(top);
        if ((top.kind == Kind::Holder || top.kind == Kind::Element) && name == kElement) {
            if (m_iNext == m_Target.records.size())
                changed();
            m_Tree.begin();
            m_Tree.attributes(attributes, count);
            m_Frames.push_back({Kind::Element, top.element, m_iNext++});
        } else if (top.kind == Kind::Element || top.kind == Kind::Own) {
            m_Tree.open(name);
            m_Tree.attributes(attributes, count);
            m_Frames.push_back({Kind::Own});
        } else {
            m_Frames.push_back({Kind::Skip});
        }
        return true;
    }

    bool text(std::string_view data) override
    {
        const Kind kind = m_Frames.back().kind;
        if (kind == Kind::Element || kind == Kind::Own)
            m_Tree.current().data().append(data.data(), data.size());
        return true;
    }

    bool endElement() override
    {
        Frame& top = m_Frames.back();
        if (top.kind == Kind::Own)
            m_Tree.close();
        else if (top.kind == Kind::Element)
            deliver(top);
        const bool holderEnds = top.kind == Kind::Holder;
        m_Frames.pop_back();
        return !holderEnds;
    }

    // Every element the survey found was built.
    bool complete() const { return m_iNext == m_Target.records.size(); }

private:
    enum class Kind
    {
        Holder,  // the section's node
        Element, // an element node
        Own,     // inside an element node's own node
        Skip     // the section's other content
    };
    struct Frame
    {
        Kind kind;
        ZMCoreBaseElement* parent = nullptr; // of an element node: its parent element
        std::size_t record = 0;
        ZMCoreBaseElement* element = nullptr; // once built
    };

    [[noreturn]] void changed() const
    {
        fail(trCore("The file \"%1\" changed while it was read.").arg(m_Target.path));
    }

    void deliver(Frame& frame)
    {
        if (frame.element)
            return;
        m_Tree.close();
        m_Target.step();
        const ptree& own = m_Tree.root();
        const ElementHeader header = readHeader<TreeNodes>(own, frame.parent != nullptr);
        const ElementRecord& record = m_Target.records[frame.record];
        if (header.hasId != record.hasId || header.id != record.id)
            changed();
        const long id = header.hasId ? header.id : m_Target.fresh.at(&record);
        QSharedPointer<ZMCoreBaseElement> element =
            makeElement(header, id, frame.parent, own, m_Target.path, m_Target.make);
        frame.element = element.data();
        if (frame.parent)
            frame.parent->Add(element);
        else
            m_Target.topLevel.append(element);
    }

    const Target& m_Target;
    std::vector<Frame> m_Frames;
    ReusedTree m_Tree;
    std::size_t m_iNext = 0;
};

} // namespace

struct ZMProjectFileReader::Document
{
    QString path;
    std::string parserName;
    // Read as a stream: the open file, read again section by section, and what its survey found.
    std::unique_ptr<QFile> file;
    std::unique_ptr<Survey> survey;
    // Read in memory, when the stream left the file to the parser.
    std::string text; // the decoded XML and a final NUL, parsed in place
    std::unique_ptr<rx::xml_document<char>> xml;
    const XmlNode* root = nullptr;
    FreshIds fresh;
    bool checked = false;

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
    const ElementHolder* streamedHolder(const Section& section) const
    {
        if (!section.node)
            return &survey->root;
        for (const ElementHolder& child : survey->children) {
            if (child.name == section.node)
                return &child;
        }
        return nullptr;
    }

    void readStreamed();
    void readInMemory();
};

namespace {

// The file's Base64 text decoded, read in chunks so that it is never held whole, and a final NUL
// for the parser.
std::string readDecoded(const QString& path)
{
    QFile file(path);
    const QString cannotOpen =
        QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(cannotOpen);
    std::string text;
    // Room for all the text could decode to (the decoder asks for a few bytes more than it
    // writes) and the NUL, so the text never moves while it grows.
    text.reserve(std::size_t(std::max<qint64>(file.size(), 0)) / 4 * 3 + 16);
    zm_core_detail::Base64StreamDecoder decoder;
    const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
    for (qint64 got; (got = file.read(chunk.get(), kReadChunk)) != 0;) {
        if (got < 0)
            fail(cannotOpen);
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

QString cannotOpenText(const QString& path)
{
    return QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path);
}

} // namespace

// The survey, keeping the file open for the building passes (a save replaces the file by a new
// one and leaves this one as it was). Nothing is kept when the scanner leaves the file to the
// in-memory reader.
void ZMProjectFileReader::Document::readStreamed()
{
    auto opened = std::make_unique<QFile>(path);
    if (!opened->open(QIODevice::ReadOnly))
        fail(cannotOpenText(path));
    auto surveyed = std::make_unique<Survey>();
    zm_core_detail::DecodedFile decoded(*opened, cannotOpenText(path));
    XmlStreamScanner scanner;
    scanner.Start(0);
    SurveyEvents events(*surveyed, scanner);
    const XmlStreamScanner::Status status = zm_core_detail::ScanFile(
        decoded, DecodeCheckpoint(), 0, scanner, events, &surveyed->checkpoints);
    if (status != XmlStreamScanner::Status::Done || events.unusual)
        return;
    file = std::move(opened);
    survey = std::move(surveyed);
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
                 .arg(path)
                 .arg(zm_core_detail::kMaxXmlDepth) +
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
}

ZMProjectFileReader::ZMProjectFileReader(const QString& path, const std::string& parserName)
    : m_pDocument(std::make_unique<Document>())
{
    Document& d = *m_pDocument;
    d.path = path;
    d.parserName = parserName;
    d.readStreamed();
    if (!d.survey)
        d.readInMemory();
}

ZMProjectFileReader::~ZMProjectFileReader() = default;

bool ZMProjectFileReader::ParseXmlText(const QByteArray& text, ptree& tree, int maxBytes)
{
    if (text.size() > maxBytes)
        return false;
    std::string buffer(text.constData(), std::size_t(text.size()));
    if (zm_core_detail::FindControlCharacter(buffer.data(), buffer.size()) < buffer.size())
        return false;
    buffer.push_back('\0');
    // The nesting is checked before parsing, which would overflow the stack.
    const zm_core_detail::XmlTextCheck check =
        zm_core_detail::CheckXmlText(buffer.data(), zm_core_detail::kMaxXmlDepth);
    if (check.tooDeep || check.controlCharacter)
        return false;
    rx::xml_document<char> xml;
    try {
        xml.parse<0>(&buffer[0]);
    } catch (const rx::parse_error&) {
        return false;
    }
    ptree parsed;
    convertElement(xml, parsed, SkipNone());
    tree.swap(parsed);
    return true;
}

ZMProjectFileReader::RootShape ZMProjectFileReader::Root() const
{
    RootShape shape;
    if (const Survey* survey = m_pDocument->survey.get()) {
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
        for (const ElementHolder& child : d.survey->children)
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
                 .arg(d.path)
                 .arg(storedIdCount) +
             QStringLiteral(" Error 4."));
    ElementCheck check(d.path, replaced);
    for (const Section& section : sections) {
        if (d.survey) {
            if (const ElementHolder* holder = d.streamedHolder(section)) {
                for (const ElementRecord& record : holder->elements)
                    check.checkOne(d.survey->typeNames[record.type], record.hasId, record.id,
                                   record.subtype,
                                   record.depth == 0 ? &section.missingTypeText : nullptr, &record);
            }
        } else if (const XmlNode* holder = d.holder(section)) {
            check.checkChildren<DomNodes>(*holder, &section.missingTypeText);
        }
    }
    d.fresh.clear();
    d.checked = true;
    return check.finish(storedIdCount, d.fresh);
}

void ZMProjectFileReader::BuildElements(const Section& section, ChildElements_sp_t& topLevel,
                                        const std::function<void()>& step, const ElementMaker& make)
{
    Document& d = *m_pDocument;
    ZM_ASSERT(d.checked);
    if (d.survey) {
        buildStreamed(section, topLevel, step, make);
        return;
    }
    const XmlNode* holder = d.holder(section);
    if (!holder)
        return;
    DomNodes::forEachChild(*holder, kElement, [&](const XmlNode& node) {
        step();
        QSharedPointer<ZMCoreBaseElement> element =
            loadElement<DomNodes>(node, nullptr, d.fresh, d.path, make);
        topLevel.append(element);
        buildChildren<DomNodes>(node, *element, d.fresh, d.path, step, make);
    });
}

// From the read chunk where the section's node begins, up to that node's end.
void ZMProjectFileReader::buildStreamed(const Section& section, ChildElements_sp_t& topLevel,
                                        const std::function<void()>& step, const ElementMaker& make)
{
    Document& d = *m_pDocument;
    const ElementHolder* holder = d.streamedHolder(section);
    if (!holder || holder->elements.empty())
        return;
    const auto& checkpoints = d.survey->checkpoints;
    const auto after = std::upper_bound(
        checkpoints.begin(), checkpoints.end(), holder->offset,
        [](std::uint64_t offset, const DecodeCheckpoint& c) { return offset < c.decodedOffset; });
    ZM_ASSERT(after != checkpoints.begin());
    const DecodeCheckpoint& from = *std::prev(after);

    const BuildEvents::Target target{holder->elements, d.fresh, d.path, make, step, topLevel};
    BuildEvents events(target);
    XmlStreamScanner scanner;
    scanner.Start(section.node ? 1 : 0);
    zm_core_detail::DecodedFile decoded(*d.file, cannotOpenText(d.path));
    const XmlStreamScanner::Status status = zm_core_detail::ScanFile(
        decoded, from, holder->offset - from.decodedOffset, scanner, events);
    if (status != XmlStreamScanner::Status::Stopped || !events.complete())
        fail(trCore("The file \"%1\" changed while it was read.").arg(d.path));
}

void ZMProjectFileReader::AddChildElements(const ptree& node, ZMCoreBaseElement* parent,
                                           const QString& path, const std::function<void()>& step)
{
    ZM_ASSERT(parent != nullptr);
    const ChildElements_sp_t nothingReplaced;
    ElementCheck check(path, nothingReplaced);
    check.checkChildren<TreeNodes>(node, nullptr);
    FreshIds fresh;
    ZMIDCountContainer* counter = ZMIDCountContainer::instance();
    counter->SetCurrentID(check.finish(counter->GetCurrentID(), fresh).nextId);
    buildChildren<TreeNodes>(node, *parent, fresh, path, step, {});
}
