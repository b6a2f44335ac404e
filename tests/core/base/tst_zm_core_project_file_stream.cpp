// The streaming scanner of project files against the XML parser of the in-memory reader: what the
// scanner takes it must read exactly as the parser does, however the text is cut into chunks,
// and what it does not take it must leave to the parser rather than read otherwise.

#include "core/base/zm_core_project_file_stream_p.h"

#include <QTemporaryDir>

#include <boost/property_tree/detail/rapidxml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zm_core_detail;
namespace rx = boost::property_tree::detail::rapidxml;

// Events as one line each: "<name a=v ...>", "text:...", "</>".
class EventLog : public XmlEvents
{
public:
    // The attributes come as a bare pointer with a separate count, so the loop must stop at count.
    // Name and values are copied into strings of the log's own, which outlive whatever the views
    // point into. Returning true asks the scanner to go on; SectionLog below shows that false ends
    // the scan as Stopped.
    bool startElement(std::string_view name, const Attribute* attributes,
                      std::size_t count) override
    {
        std::string line = "<" + std::string(name);
        for (std::size_t i = 0; i < count; ++i)
            line += " " + std::string(attributes[i].name) + "=" + std::string(attributes[i].value);
        lines.push_back(line + ">");
        return true;
    }
    bool text(std::string_view data) override
    {
        lines.push_back("text:" + std::string(data));
        return true;
    }
    bool endElement() override
    {
        lines.push_back("</>");
        return true;
    }
    // One line for each event, in document order, so comparing two vectors checks nesting, order
    // and content at once.
    std::vector<std::string> lines;
};

// The same lines from the parser's document, or nothing when it refuses the text.
void logNode(const rx::xml_node<char>& node, std::vector<std::string>& lines)
{
    // The parser also stores an element's first text as the value of the element itself. Only the
    // child data nodes are logged, so that text is not counted twice.
    if (node.type() == rx::node_data || node.type() == rx::node_cdata) {
        lines.push_back("text:" + std::string(node.value(), node.value_size()));
        return;
    }
    // Other node kinds give no line, because the scanner's events have no counterpart for them.
    if (node.type() != rx::node_element)
        return;
    std::string line = "<" + std::string(node.name(), node.name_size());
    for (const auto* a = node.first_attribute(); a; a = a->next_attribute())
        line += " " + std::string(a->name(), a->name_size()) + "=" +
                std::string(a->value(), a->value_size());
    lines.push_back(line + ">");
    for (const auto* child = node.first_node(); child; child = child->next_sibling())
        logNode(*child, lines);
    // An element without children still gets both lines: "<a/>" logs "<a>" and "</>", so the
    // scanner has to send an end event for a self-closing tag too.
    lines.push_back("</>");
}

// Logging starts only after the whole text has parsed, so on false lines is left as it was.
bool parsed(const std::string& xml, std::vector<std::string>& lines)
{
    // The parser works in place, writing decoded entities and terminators into the buffer, and its
    // nodes point there. Hence a copy that can be written to, declared before the document so that
    // it outlives it; the caller's xml is still needed unchanged for the scans.
    std::string text = xml;
    rx::xml_document<char> document;
    try {
        // Flags of 0 mean that entities are decoded and that closing names are not checked against
        // opening ones. The case "<a><b></c></d>" is therefore accepted here, and the scanner has
        // to accept it as well.
        document.parse<0>(&text[0]);
    } catch (const rx::parse_error&) {
        return false;
    }
    // The document can hold several nodes side by side at the top, so all siblings are walked, not
    // just the first.
    for (const auto* node = document.first_node(); node; node = node->next_sibling())
        logNode(*node, lines);
    return true;
}

// Scans xml from a Base64 file read chunkBytes at a time.
XmlStreamScanner::Status streamed(const QString& path, const std::string& xml, qint64 chunkBytes,
                                  std::vector<std::string>& lines)
{
    QFile file(path);
    // The tests reuse one path for text after text; Truncate keeps the tail of a longer earlier
    // text from staying behind a shorter one.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray::fromStdString(xml).toBase64());
    // Closing flushes the text to disk before the same object is opened again for reading.
    file.close();
    file.open(QIODevice::ReadOnly);
    // The size counts characters of the Base64 text, where four characters carry three bytes.
    // Sizes such as 5 and 7 therefore do not end on a whole group of four.
    DecodedFile decoded(file, QStringLiteral("cannot read"), chunkBytes);
    XmlStreamScanner scanner;
    // No element is open at the beginning of a document; the checkpoint test passes 1 because it
    // starts inside the root.
    scanner.Start(0);
    EventLog log;
    std::vector<DecodeCheckpoint> checkpoints;
    const auto status = ScanFile(decoded, DecodeCheckpoint(), 0, scanner, log, &checkpoints);
    lines = log.lines;
    return status;
}

// Gives nested empty elements: deep(2) is "<e><e></e></e>". Called with the scanner's limit and
// with one level more, it tests both sides of that limit.
std::string deep(int levels)
{
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += "<e>";
    for (int i = 0; i < levels; ++i)
        xml += "</e>";
    return xml;
}

// Each text is parsed once and scanned five times with different chunk sizes. The events are
// compared only when the scan should be Done: for an Unusual text some may already have been sent
// before the odd place was reached.
TEST(XmlStreamScanner, ReadsWhatItTakesAsTheParserDoesWhereverTheChunksEnd)
{
    // A false in taken does not mean bad XML. Comments, CDATA and DOCTYPE are well-formed, yet the
    // scanner has to answer Unusual for them as it does for broken input; what the parser makes of
    // such texts is not checked.
    const struct
    {
        const char* name;
        std::string xml;
        bool taken; // false: left to the in-memory parser
    } cases[] = {
        {"the writer's form",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA v=\"1\">\n\t<element "
         "type=\"group\">\n\t\t<property name=\"id\" title=\"\" value=\"2\"/>\n\t</element>\n"
         "</ZM_SCADA>\n",
         true},
        {"byte order mark and blanks", "\xEF\xBB\xBF \r\n<a/> \n", true},
        {"named entities", "<a x=\"&lt;&gt;&amp;&apos;&quot;\">&lt;b&gt; &amp; c</a>", true},
        {"reference with a capital x", "<a x=\"&#X41;\"/>", false},
        {"references to letters", "<a x=\"&#32;&#x41;&#1071;&#x1F600;\" y='&#9;'>&#66;</a>", true},
        {"single quotes holding double ones", "<a x='say \"hi\"' y=\"it's\"/>", true},
        {"blanks in tags", "<a  x = \"1\"\ty\n=\r'2' ></a >", true},
        {"greater-than in values and text", "<a x=\"a>b\" y='/>'>c>d</a>", true},
        {"text keeps its blanks", "<a>  lead <b/> tail  <c/>\n</a>", true},
        {"blanks alone are text too", "<a> \n\t<b/>\r\n </a>", true},
        {"closing names are not compared", "<a><b></c></d>", true},
        {"attribute name cut by an exclamation mark", "<a e!f=\"2\"/>", false},
        {"names with dots, dashes and colons", "<a.b-c:d \xD0\x96=\"1\"/>", true},
        {"comment", "<a><!-- x --></a>", false},
        {"CDATA", "<a><![CDATA[<x>]]></a>", false},
        {"DOCTYPE", "<!DOCTYPE a><a/>", false},
        {"processing instruction", "<a><?pi x?></a>", false},
        {"declaration after the root", "<a/><?xml version=\"1.0\"?>", false},
        {"unknown entity", "<a x=\"&nbsp;\"/>", false},
        {"bare ampersand", "<a>b & c</a>", false},
        {"reference to a control character", "<a x=\"&#1;\"/>", false},
        {"reference to NUL", "<a>&#0;</a>", false},
        {"reference beyond Unicode", "<a>&#x110000;</a>", false},
        {"decimal reference with a letter", "<a>&#12a;</a>", false},
        {"reference without digits", "<a>&#;</a>", false},
        {"reference without semicolon", "<a>&#65 </a>", false},
        {"very long reference", "<a>&#00000065;</a>", false},
        {"raw control character", "<a>\x01</a>", false},
        {"end inside a tag", "<a><b", false},
        {"end inside a value", "<a x=\"1", false},
        {"end inside the root", "<a><b/>", false},
        {"two top-level elements", "<a/><b/>", false},
        {"text outside the root", "x<a/>", false},
        {"closing tag at the top", "</a>", false},
        {"value without quotes", "<a x=1/>", false},
        {"attribute without value", "<a x/>", false},
        {"no root", "<?xml version=\"1.0\"?>", false},
        {"empty text", "", false},
        {"nesting the scanner leaves to the parser", deep(XmlStreamScanner::kDepthLimit + 1),
         false},
        {"nesting the scanner takes", deep(XmlStreamScanner::kDepthLimit), true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan"));
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        const bool parses = parsed(c.xml, expected);
        if (c.taken) {
            // Without this stop, a text the parser refuses would be compared with an empty list.
            ASSERT_TRUE(parses) << c.name;
        }
        // Chunks of 4 to 12 Base64 characters end inside every token of the small texts.
        for (qint64 chunk : {4, 5, 7, 12, 1 << 20}) {
            std::vector<std::string> lines;
            // The last size, 1048576, is far longer than any of the hand-written texts, which then
            // arrive in one piece.
            const auto status = streamed(path, c.xml, chunk, lines);
            EXPECT_EQ(status,
                      c.taken ? XmlStreamScanner::Status::Done : XmlStreamScanner::Status::Unusual)
                << c.name << ", chunk " << chunk;
            if (c.taken) {
                EXPECT_EQ(lines, expected) << c.name << ", chunk " << chunk;
            }
        }
    }
}

// The building pass starts at a section's node from the last chunk before it.
TEST(XmlStreamScanner, StartsInsideTheDocumentFromACheckpointAndStopsWhenAsked)
{
    std::string xml = "<root>";
    for (int i = 0; i < 200; ++i)
        xml += "<pad n=\"" + std::to_string(i) + "\"/>";
    // Taken before the section is appended, so it is the decoded offset of the "<" of "<section>":
    // 6 bytes of "<root>" and 2690 of padding make 2696. At 64 Base64 characters, or 48 bytes, a
    // chunk, many chunks lie before it.
    const std::size_t sectionAt = xml.size();
    xml += "<section><x a=\"&amp;\"/>text</section><after/></root>";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan"));
    std::vector<std::string> all;
    ASSERT_EQ(streamed(path, xml, 64, all), XmlStreamScanner::Status::Done);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<DecodeCheckpoint> checkpoints;
    {
        // The inner scope ends this reader before the loop makes new ones on the same open file.
        DecodedFile decoded(file, QStringLiteral("cannot read"), 64);
        XmlStreamScanner scanner;
        scanner.Start(0);
        EventLog ignored;
        ASSERT_EQ(ScanFile(decoded, DecodeCheckpoint(), 0, scanner, ignored, &checkpoints),
                  XmlStreamScanner::Status::Done);
    }
    // Stops at the end of the section: the events answer false there.
    class SectionLog : public EventLog
    {
    public:
        // Logs first, so the section's own closing line is kept. The depth goes 1 at "<section>",
        // 2 at "<x>", back to 1 at its end and 0 at "</section>", where false stops the scan.
        bool endElement() override
        {
            EventLog::endElement();
            return --depth > 0;
        }
        bool startElement(std::string_view name, const Attribute* attributes,
                          std::size_t count) override
        {
            ++depth;
            return EventLog::startElement(name, attributes, count);
        }
        // Counts from where the pass begins, not from the document's root.
        int depth = 0;
    };
    for (const DecodeCheckpoint& from : checkpoints) {
        // Breaking instead of skipping relies on the checkpoints standing in rising order of
        // offset.
        if (from.decodedOffset > sectionAt)
            break;
        // The passes share one open file, so the place to read from has to come from the
        // checkpoint and not from where the pass before stopped.
        DecodedFile decoded(file, QStringLiteral("cannot read"), 64);
        XmlStreamScanner scanner;
        scanner.Start(1);
        SectionLog log;
        // The third argument is how many decoded bytes lie between the checkpoint and the section:
        // from an offset of 2688 it would be 8. Every checkpoint up to the section must lead to
        // the same events.
        EXPECT_EQ(ScanFile(decoded, from, sectionAt - from.decodedOffset, scanner, log),
                  XmlStreamScanner::Status::Stopped)
            << from.decodedOffset;
        // The entity arrives decoded, and "<after/>" must be missing, since the scan has ended
        // before it.
        EXPECT_EQ(log.lines,
                  std::vector<std::string>({"<section>", "<x a=&>", "</>", "text:text", "</>"}))
            << from.decodedOffset;
    }
}

} // namespace
