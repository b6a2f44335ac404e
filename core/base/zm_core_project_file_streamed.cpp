// The streamed reading of project files: the survey of the whole file and the building pass over
// each section.
//
// Memory: only a read chunk of the text is held at a time. The survey keeps the root's settings
// and a small record per element node; the building pass makes each element's own node as a small
// property tree, reusing the nodes of the element before, and hands it to the element's Load.

#include "core/base/zm_core_project_file_reader_p.h"

#include "core/base/zm_core_element_type.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>

#include <optional>

namespace zm_core_detail {

namespace {

using namespace zm_ptree;
using ElementMaker = ZMProjectFileReader::ElementMaker;

constexpr char kElement[] = "element";

QString cannotOpenText(const QString& path)
{
    return QCoreApplication::translate("QObject", "Error opening file \"%1\"!").arg(path);
}

QString changedText(const QString& path)
{
    return ReaderText("The file \"%1\" changed while it was read.").arg(path);
}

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
// the in-memory reader must judge, and on an element node with other nodes than elements after
// its first child element: the second pass hands each element its own node before building its
// children. Text there is kept for the second pass.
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
                readProperty(holder(top.holder).elements[top.record], attributes, count);
            break;
        case Kind::Skip:
            break;
        }
        m_Frames.push_back({Kind::Skip, nullptr, kNoHolder});
        return true;
    }

    bool text(std::string_view data) override
    {
        Frame& top = m_Frames.back();
        if (top.kind == Kind::Settings)
            top.node->data().append(data.data(), data.size());
        // Text after a child element (the blanks before the closing tag, as a rule) comes too
        // late for the second pass, which loads the element before its children.
        if (top.kind == Kind::Element && top.hadChild) {
            ElementRecord& record = holder(top.holder).elements[top.record];
            auto& texts = m_Survey.trailingTexts;
            if (record.trailingText == 0) {
                texts.emplace_back();
                record.trailingText = std::uint32_t(texts.size());
            }
            texts[record.trailingText - 1].append(data.data(), data.size());
        }
        return true;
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
        std::size_t record = 0; // of an element node, in its holder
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
        auto& elements = holder(holderIndex).elements;
        elements.push_back(record);
        m_Frames.push_back({Kind::Element, nullptr, holderIndex, depth, elements.size() - 1});
        return true;
    }

    // As the element walk reads a property; the later of two of the same name counts.
    static void readProperty(ElementRecord& record, const Attribute* attributes, std::size_t count)
    {
        const std::string_view name = findAttribute(attributes, count, kName).value_or("");
        const std::string_view value = findAttribute(attributes, count, kValue).value_or("");
        if (name == kIdKey) {
            long id = -1;
            record.hasId = ReadStoredNumber(value, id) && id != -1;
            record.id = record.hasId ? id : -1;
        } else if (name == kSubtypeKey) {
            record.subtype = 0; // a number that does not parse reads as 0
            ReadStoredNumber(value, record.subtype);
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
    BuildEvents(const std::vector<ElementRecord>& records,
                const std::vector<std::string>& trailingTexts, const SectionBuild& build)
        : m_Records(records), m_TrailingTexts(trailingTexts), m_Build(build)
    {
    }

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
            if (m_iNext == m_Records.size())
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
        // Text after an element's children went to its data from the survey.
        const Frame& top = m_Frames.back();
        if ((top.kind == Kind::Element && !top.element) || top.kind == Kind::Own)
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
    bool complete() const { return m_iNext == m_Records.size(); }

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

    [[noreturn]] void changed() const { FailOpening(changedText(m_Build.path)); }

    void deliver(Frame& frame)
    {
        if (frame.element)
            return;
        m_Tree.close();
        const ElementRecord& record = m_Records[frame.record];
        if (record.trailingText > 0)
            m_Tree.root().data().append(m_TrailingTexts[record.trailingText - 1]);
        m_Build.step();
        const ptree& own = m_Tree.root();
        const ElementHeader header = ReadElementHeader(own, frame.parent != nullptr);
        if (header.hasId != record.hasId || header.id != record.id)
            changed();
        const long id = header.hasId ? header.id : m_Build.fresh.at(&record);
        QSharedPointer<ZMCoreBaseElement> element =
            MakeElement(header, id, frame.parent, own, m_Build.path, m_Build.make, m_Build.unknown);
        frame.element = element.data();
        if (frame.parent)
            frame.parent->Add(element);
        else
            m_Build.topLevel.append(element);
    }

    const std::vector<ElementRecord>& m_Records;
    const std::vector<std::string>& m_TrailingTexts;
    const SectionBuild& m_Build;
    std::vector<Frame> m_Frames;
    ReusedTree m_Tree;
    std::size_t m_iNext = 0;
};

} // namespace

std::unique_ptr<Survey> SurveyProject(QFile& file, const QString& path,
                                      const std::function<void()>& chunkRead)
{
    auto survey = std::make_unique<Survey>();
    DecodedFile decoded(file, cannotOpenText(path));
    XmlStreamScanner scanner;
    scanner.Start(0);
    SurveyEvents events(*survey, scanner);
    const XmlStreamScanner::Status status =
        ScanFile(decoded, DecodeCheckpoint(), 0, scanner, events, &survey->checkpoints, &chunkRead);
    if (status != XmlStreamScanner::Status::Done || events.unusual)
        return nullptr;
    return survey;
}

// From the read chunk where the holder's node begins, up to that node's end.
void BuildStreamedSection(const Survey& survey, QFile& file, const ElementHolder& holder,
                          bool atRoot, const SectionBuild& build)
{
    if (holder.elements.empty())
        return;
    const auto& checkpoints = survey.checkpoints;
    const auto after = std::upper_bound(
        checkpoints.begin(), checkpoints.end(), holder.offset,
        [](std::uint64_t offset, const DecodeCheckpoint& c) { return offset < c.decodedOffset; });
    ZM_ASSERT(after != checkpoints.begin());
    const DecodeCheckpoint& from = *std::prev(after);

    BuildEvents events(holder.elements, survey.trailingTexts, build);
    XmlStreamScanner scanner;
    scanner.Start(atRoot ? 0 : 1);
    DecodedFile decoded(file, cannotOpenText(build.path));
    const XmlStreamScanner::Status status =
        ScanFile(decoded, from, holder.offset - from.decodedOffset, scanner, events);
    if (status != XmlStreamScanner::Status::Stopped || !events.complete())
        FailOpening(changedText(build.path));
}

} // namespace zm_core_detail
