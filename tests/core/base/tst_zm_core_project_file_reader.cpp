// The project file reader that both programs open their files through: the decoding, the text
// checks made before parsing, the element walk with its checks, and what each element's Load is
// given. Linked against the runtime's flavour, whose files keep their elements in sections.

#include "core/base/zm_core_project_file_reader.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_project_file_text_p.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/settings/zm_project_settings.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/zm_planted_names.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <boost/property_tree/xml_parser.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <sstream>

namespace {

using namespace zm_test;
using Reader = ZMProjectFileReader;
using zm_core_detail::CheckXmlText;

// The largest id an element may hold. The counter test below stores it as an element id and as the
// id counter, and both are accepted there.
constexpr long kLast = ZMIDCountContainer::kLastID;

// --- Before parsing

TEST(Base64StreamDecoder, DecodesChunksExactlyAsTheWholeTextDecodes)
{
    // Alphabet, padding, line breaks and bytes outside the alphabet, cut anywhere.
    const QByteArray characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/==\n\r -_*\x80\xff";
    // The fixed seed gives the same 200 texts in each run, so a failing text can be produced
    // again.
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        // The length runs from 0 to 299. An empty text makes no Decode call at all, and the
        // untouched output must then equal Qt's empty result.
        const int size = random.bounded(300);
        for (int i = 0; i < size; ++i)
            text += characters.at(random.bounded(characters.size()));
        // One decoder serves all chunks of a text. Four characters make three bytes, so a chunk of
        // three characters ends inside a group and the decoder has to carry the unfinished bits
        // into its next call.
        zm_core_detail::Base64StreamDecoder decoder;
        std::string decoded;
        for (int at = 0; at < text.size();) {
            // The upper bound of bounded is exclusive, so a chunk has 1 to 8 characters. It is at
            // least 1, which lets the loop end, and the minimum trims the last chunk to what is
            // left of the text.
            const int chunk = std::min(text.size() - at, random.bounded(1, 9));
            decoder.Decode(text.constData() + at, std::size_t(chunk), decoded);
            at += chunk;
        }
        // Qt's decoder takes the whole text at once and skips bytes outside the alphabet, so it
        // serves as the yardstick. The result is compared straight after the last chunk: Decode
        // must have appended all complete bytes by then, as no closing call follows.
        EXPECT_EQ(QByteArray::fromStdString(decoded), QByteArray::fromBase64(text)) << text.data();
    }
}

// The search returns the position of the first forbidden byte, or the length of the text when
// there is none. A caller therefore compares the result with the size and needs no separate flag.
TEST(FindControlCharacter, FindsTheFirstOneWhereverItStands)
{
    // Tab, line feed and carriage return everywhere; one forbidden byte placed in turn at the
    // edges of the blocks the search tests at once.
    const std::string allowed = std::string(300, 'x').replace(10, 3, "\t\n\r");
    EXPECT_EQ(zm_core_detail::FindControlCharacter(allowed.data(), allowed.size()), 300u);
    // The positions lie at the start, on both sides of 64 and of 128, and on the last byte. 300 is
    // four times 64 plus 44, so 299 falls in the remainder after the last full 64.
    for (std::size_t at : {0, 1, 63, 64, 65, 127, 128, 299}) {
        // The lowest and highest values below the space, one next to the lowest, and 0x0B, which
        // stands between the allowed 0x0A and 0x0D and would slip through a check for the range
        // from tab to carriage return.
        for (char control : {'\0', '\x01', '\x0B', '\x1F'}) {
            std::string text = allowed;
            text[at] = control;
            // A second forbidden byte five places on shows that the first one is reported: with
            // the first at 63 the other is at 68, and the answer must be 63. For 299 the minimum
            // puts it on the same byte, which then holds 0x02 and is still expected at 299.
            text[std::min<std::size_t>(at + 5, 299)] = '\x02';
            EXPECT_EQ(zm_core_detail::FindControlCharacter(text.data(), text.size()), at)
                << at << " " << int(control);
        }
    }
}

// Depth counts elements that are opened with a start tag; one closed in its own tag adds nothing.
// With the limit 2, a and b around an empty c pass, while the same text with c written as a start
// and an end tag reaches 3 and is too deep.
TEST(XmlTextCheck, CountsTheNestingAsTheParserDescends)
{
    struct Case
    {
        const char* xml;
        // The deepest nesting still allowed. With 0 even one opened element is too deep, while a
        // root closed in its own tag passes.
        int limit;
        bool tooDeep;
    };
    // The quote cases differ by place. Inside a tag, quotes hide a ">" and a "<", so the attribute
    // values here open nothing. In comments, CDATA and processing instructions a quote is plain
    // text, and the elements after them must still be counted.
    const Case cases[] = {
        {"<a><b><c/></b></a>", 2, false},
        {"<a><b><c></c></b></a>", 2, true},
        {"<a><b></b><b></b><b></b></a>", 2, false},
        {"<a/><b></b>", 0, true},
        {"<a><b>", 1, true}, // the parser descends before it finds the end missing
        {"\xEF\xBB\xBF<a><b></b></a>", 1, true},
        {"<a x=\"/>\" y='>'><b z=\"<c>\"></b></a>", 1, true},
        {"<a x=\"/>\" y='>'><b z=\"<c>\"/></a>", 1, false},
        {"<a x='><b><c>", 0, false}, // the parser stops at the open value, in no element
        {"<a><!-- <b><c> --><b/></a>", 1, false},
        {"<a><!-- '> --><b></b></a>", 1, true},
        {"<a><![CDATA[<b><c>]]></a>", 1, false},
        {"<a><![CDATA[ ]]]]><b></b></a>", 1, true},
        {"<?pi '?><a><b></b></a>", 1, true},
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a/>", 0, false},
        // A DOCTYPE or another "<!" declaration ends at the first ">" outside brackets: quotes
        // hide nothing.
        {"<!DOCTYPE x '><a><b></b></a>", 1, true},
        {"<!DOCTYPE x \"><a><b></b></a>", 1, true},
        {"<a><!DOCTYPE x '><b><c></c></b></a>", 2, true},
        {"<!DOCTYPE x [ '>' ]><a><b></b></a>", 1, true},
        {"<!DOCTYPE x [ [ ] '>' ]><a><b></b></a>", 1, true},
        {"<!x '><a><b></b></a>", 1, true},
        {"<a><!x \"><b><c></c></b></a>", 2, true},
        // Brackets count even inside quotes; unbalanced, they run to the end of the text.
        {"<!DOCTYPE x \"[\"><a><b></b></a>", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckXmlText(c.xml, c.limit).tooDeep, c.tooDeep) << c.xml;
}

// XML text from outside the program (the clipboard) goes through the same defences.
TEST(ParseXmlText, RefusesWhatAProjectFileMayNotHoldAndLeavesTheTreeAsItWas)
{
    // One level more than the limit, with each tag closed, so the text is well formed and depth is
    // the sole ground for refusing it.
    const QByteArray deep = QByteArray("<a>").repeated(zm_core_detail::kMaxXmlDepth + 1) +
                            QByteArray("</a>").repeated(zm_core_detail::kMaxXmlDepth + 1);
    // The same text at exactly the limit must be taken; the pair pins the bound from both sides.
    const QByteArray atLimit = QByteArray("<a>").repeated(zm_core_detail::kMaxXmlDepth) +
                               QByteArray("</a>").repeated(zm_core_detail::kMaxXmlDepth);
    const struct
    {
        const char* name;
        QByteArray text;
        // The limit counts bytes and includes its own value: the nine bytes of "<events/>" are
        // refused at 8 and taken at 9.
        int maxBytes;
        bool taken;
    } cases[] = {
        {"well formed", "<events><event title=\"A\"/></events>", Reader::kMaxXmlTextBytes, true},
        {"nesting at the limit", atLimit, Reader::kMaxXmlTextBytes, true},
        {"nested too deep", deep, Reader::kMaxXmlTextBytes, false},
        {"raw control character", "<events title=\"a\x01\"/>", Reader::kMaxXmlTextBytes, false},
        {"control character reference", "<events title=\"&#1;\"/>", Reader::kMaxXmlTextBytes,
         false},
        {"badly formed", "<events><event></events>", Reader::kMaxXmlTextBytes, false},
        {"longer than allowed", "<events/>", 8, false},
        {"exactly as long as allowed", "<events/>", 9, true},
    };
    for (const auto& c : cases) {
        boost::property_tree::ptree tree;
        // A marker that tells the two outcomes apart. On success the parsed text replaces the
        // whole tree and the marker is gone; on refusal the tree must still hold it.
        tree.put("kept", "1");
        EXPECT_EQ(Reader::ParseXmlText(c.text, tree, c.maxBytes), c.taken) << c.name;
        EXPECT_EQ(tree.count("kept"), c.taken ? 0u : 1u) << c.name;
    }
    boost::property_tree::ptree tree;
    // Without a third argument the length falls to the default limit. The attribute is found under
    // the "<xmlattr>" child, which is where Boost's XML reader puts attributes.
    ASSERT_TRUE(Reader::ParseXmlText("<events><event title=\"Press\"/></events>", tree));
    EXPECT_EQ(tree.get<std::string>("events.event.<xmlattr>.title"), "Press");
}

// The check has to read a reference just as the parser does, since the character that ends up in
// the tree is what counts. Where the parser translates nothing, in comments, CDATA and processing
// instructions, the same letters are harmless text.
TEST(XmlTextCheck, FindsReferencesToControlCharactersWhereTheParserTranslatesThem)
{
    struct Case
    {
        const char* xml;
        bool control;
        // Compared only where a control character is expected; in the other rows the 0 is a
        // filler.
        unsigned long code;
    };
    // A reference without digits comes out as 0. "1a" read as decimal gives 1 * 10 + 10 = 20,
    // which is below 32 and so a control character. In "&amp;#0;" the ampersand is itself the
    // translated character, and "#0;" after it stays text.
    const Case cases[] = {
        {"<a x=\"&#0;\"/>", true, 0},
        {"<a x='&#x0;'/>", true, 0},
        {"<a x=\"&#;\"/>", true, 0},
        {"<a x=\"&#x;\"/>", true, 0},
        {"<a>text &#1; text</a>", true, 1},
        {"<a x=\"&#x1F;\"/>", true, 0x1F},
        {"<a x=\"&#1a;\"/>", true, 20},                  // the parser's decimal digits include a-f
        {"<a x=\"&#18446744073709551616;\"/>", true, 0}, // 2^64 wraps to 0
        {"<a x=\"&#9;&#10;&#13;&#32;&#x7F;&#1071;\"/>", false, 0},
        {"<a x='&amp;#0;'/>", false, 0},
        {"<!-- &#0; --><a/>", false, 0},
        {"<a><![CDATA[&#0;]]></a>", false, 0},
        {"<?pi &#0;?><a/>", false, 0},
    };
    for (const Case& c : cases) {
        // The limit 10 lies well above the nesting of these texts, so the depth check cannot end
        // the scan before the reference is reached.
        const zm_core_detail::XmlTextCheck check = CheckXmlText(c.xml, 10);
        EXPECT_EQ(check.controlCharacter, c.control) << c.xml;
        if (c.control) {
            EXPECT_EQ(check.character, c.code) << c.xml;
        }
    }
}

// --- Files

QByteArray document(const QByteArray& elements, const char* idCount = "20")
{
    // The settings stand first and hold the id counter; whatever is passed follows them directly
    // below the root. The caller wraps elements in a section node where one is wanted. The text
    // holds no comment, so a file made from it can be read as a stream.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA ide_version=\"1.1.160\">"
           "<project_settings><property name=\"id_count\" value=\"" +
           QByteArray(idCount) + "\"/></project_settings>" + elements + "</ZM_SCADA>";
}

// The id property comes before the inner content, so properties stay ahead of child elements. A
// property after a child is one of the forms that keep a file from being read as a stream.
QByteArray element(const char* type, const char* id, const QByteArray& inside = {})
{
    // The id is passed as text, which lets a test store values a number could not express or that
    // the reader must refuse, such as "-2".
    return "<element type=\"" + QByteArray(type) + "\"><property name=\"id\" value=\"" +
           QByteArray(id) + "\"/>" + inside + "</element>";
}

// count levels of plain elements below the root, after text placed before the root's content.
QByteArray deep(const QByteArray& before, const QByteArray& inRoot = {}, int count = 150000)
{
    // The start and end tags balance, so a refusal can be traced to the depth, not to bad form.
    // The default of 150,000 levels is far beyond the 512 the reader allows.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + before + "<ZM_SCADA>" + inRoot +
           QByteArray("<e>").repeated(count) + QByteArray("</e>").repeated(count) + "</ZM_SCADA>";
}

// Gives each test a folder of its own and helpers that write a project file, name the places its
// elements are read from and turn a built tree into lines of text. The usual order of calls is
// file, Reader, SettingsTree, CheckElements, then BuildElements for each section.
class ReaderTest : public CoreTest
{
protected:
    // Each call raises the counter first and so gets a new name, p1, p2 and on. Tests may
    // therefore keep several files at once, such as a streamed and an in-memory form of one text,
    // without writing over an earlier one.
    QString file(const QByteArray& xml)
    {
        const QString path = m_Dir.filePath(QStringLiteral("p%1.zm_scada_prj").arg(++m_iFiles));
        writeProject(path, xml);
        return path;
    }

    // The runtime's sections: screens and variables.
    static std::vector<Reader::Section> sections(const QString& path)
    {
        // The path is filled in here, since the reader is handed finished texts. The text of a
        // section is what the error says when an element at the top of that section has no type.
        const QString damaged =
            QStringLiteral("The file \"%1\" is damaged or not in the correct format.").arg(path);
        return {{"screens", damaged + QStringLiteral(" Error 5.")},
                {"variables", damaged + QStringLiteral(" Error 6.")}};
    }
    static std::vector<Reader::Section> root(const QString& path)
    {
        // A null node name stands for the root itself: the elements directly below it are read,
        // not those of a named section.
        return {{nullptr, QStringLiteral("top-level %1").arg(path)}};
    }

    // Reads the id counter by way of the settings tree and ZMProjectSettings, and its result is
    // what CheckElements takes as the starting counter. The sections must be the same ones that
    // are checked afterwards, as they decide what the settings tree leaves out.
    static long storedIdCount(const Reader& reader, const std::vector<Reader::Section>& where)
    {
        ZMProjectSettings settings;
        settings.Load(reader.SettingsTree(where));
        return settings.GetIDCount();
    }

    // Every element of the tree as "type id 'name'", indented by depth.
    static QStringList describe(const ChildElements_sp_t& list, int depth = 0)
    {
        // A parent's line comes before those of its children, and each level adds one leading
        // space. Comparing the list thus checks order, nesting, kinds, ids and names together.
        QStringList lines;
        for (const auto& e : list) {
            // The name is filled in last, so a percent sign in it cannot be taken for a
            // placeholder of a later arg call.
            lines << QStringLiteral("%1%2 %3 '%4'")
                         .arg(QString(depth, QLatin1Char(' ')),
                              QString::fromStdString(GetElementTypeName(e->GetType())))
                         .arg(e->GetID())
                         .arg(e->GetName());
            lines << describe(e->GetChildren(), depth + 1);
        }
        return lines;
    }

    // Removed with all its files when the fixture is destroyed, so readers declared in a test body
    // are gone before it.
    QTemporaryDir m_Dir;
    // Number of the last file written; 0 means none so far.
    int m_iFiles = 0;
};

TEST_F(ReaderTest, APipeOrAnEndlessFileAtTheProjectsNameIsRefusedAtOnce)
{
    // The runtime opens the project the development environment exported under a name of its
    // own; what is planted there must not hold the station's start.
    using zm_planted::Kind;
    const QString path = m_Dir.filePath(QStringLiteral("Station.rtm"));
    // The end of the expected message for each planted thing. The number in the second text is 2
    // to the power of 30, the greatest length still read.
    const struct
    {
        Kind kind;
        const char* why;
    } cases[] = {
        {Kind::Pipe, "is not a regular file (a pipe, a folder or a device)"},
        {Kind::Oversized, "is longer than 1073741824 bytes, more than any such file holds: it is "
                          "not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zm_planted::Name(c.kind));
        // Sparse, so the long file costs no disk.
        zm_planted::Planted planted(c.kind, path.toStdString(), m_Dir.path().toStdString(),
                                    (1LL << 30) + 1);
        ASSERT_TRUE(planted.Made());
        // The reader runs on a thread of its own, as a blocked open would otherwise hold the test
        // itself. Both outcomes come back as text, so the exception is handled on that thread and
        // get returns a string in either case. The path is captured by value for the same reason.
        std::future<std::string> outcome = std::async(std::launch::async, [path] {
            try {
                // The second argument is the name that syntax errors would carry. The expected
                // text holds the path and no "x", so a refusal to open the file does not use that
                // name.
                Reader reader(path, "x");
                return std::string("read");
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        });
        // The refusal comes at once; the bound only ends a reader that waits on the pipe.
        const bool waited = outcome.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
        // Released before the result is fetched. Both get and the destructor of a future made by
        // std::async wait for the task to end, so a reader still held by the pipe would block the
        // test for good if this came later.
        planted.Release();
        EXPECT_FALSE(waited) << "the reader waited";
        // The path appears twice, because both placeholders have the number 1 and one arg call
        // fills them together.
        EXPECT_EQ(outcome.get(),
                  QStringLiteral("Error opening file \"%1\"! %1 ").arg(path).toStdString() + c.why);
    }
}

TEST_F(ReaderTest, RuntimeSectionsBuildTheirOwnElementsAndLeaveTheSettingsTree)
{
    const QString path = file(fixture("runtime_sections.xml"));
    Reader reader(path);
    // The shape of the root is known before any element is checked or built, and tells apart no
    // root, a root without attributes and a root without children.
    const Reader::RootShape shape = reader.Root();
    EXPECT_TRUE(shape.found && shape.hasAttributes && shape.hasChildren);

    const auto where = sections(path);
    // The tree keeps the root's attributes and the nodes that are no section, here "arm", and
    // leaves the named sections out. It is fetched before the check because the id counter comes
    // from it.
    const ptree settings = reader.SettingsTree(where);
    EXPECT_EQ(settings.get<std::string>("<xmlattr>.ide_version"), "1.1.160");
    EXPECT_EQ(settings.get<std::string>("arm.property.<xmlattr>.value"), "250");
    EXPECT_FALSE(settings.get_child_optional("screens"));
    EXPECT_FALSE(settings.get_child_optional("variables"));

    // Stored ids 3, 7 and 8; the counter says 20, so the two without a readable id get 20, 21.
    const Reader::ElementsCheck check = reader.CheckElements(where, 20, {});
    // Five elements at all depths: the stored ids 3, 7 and 8 and the two new ones. The next id is
    // the one after the last handed out, 21 + 1.
    EXPECT_EQ(check.count, 5);
    EXPECT_EQ(check.nextId, 22);

    // The callback runs once for each element built, nested ones included: two below the screens
    // and three below the variables. That equals the count the check gave, so it can drive a
    // progress display.
    int steps = 0;
    ChildElements_sp_t screens, variables;
    reader.BuildElements(where[0], screens, [&steps] { ++steps; });
    reader.BuildElements(where[1], variables, [&steps] { ++steps; });
    EXPECT_EQ(steps, 5);
    // The sections are built in separate calls, yet the ids 20 and 21 go on from the screens to
    // the variables, because the check settled them for all sections beforehand.
    EXPECT_EQ(describe(screens),
              QStringList({"screen 3 'Main'", " screen_variable 20 'No id yet'"}));
    // The old name of the variables group is replaced in nested elements only.
    EXPECT_EQ(describe(variables),
              QStringList({"group_channels 7 'Каналы'", " channel 8 'Переменные'",
                           "channel 21 'Pressure'"}));
    // The new id also leads back to the element: the container must return the very object that
    // stands second among the variables.
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(21), variables.at(1).data());
}

// A stored property name that no element of its kind writes (a byte changed in the file, or a
// key of a later version) is told once per kind and name, naming the element, its id, the file,
// the key, its value and where to mend it; the element loads all the rest and the file opens.
// Names every element of the kind writes are taken silently, and so are the kinds the program
// leaves unread on purpose and a file whose opener asks for nothing to be told.
TEST_F(ReaderTest, AnUnknownPropertyNameIsToldOnceWithItsElementFileAndKey)
{
    // Writes an element as the reader expects to stream it: the id, then the name, which sits in
    // the title of the "elementname" property, then the other properties, then nested elements.
    const auto node = [](const char* type, const char* id, const char* name,
                         const QByteArray& properties, const QByteArray& inside = {}) {
        return "<element type=\"" + QByteArray(type) + "\"><property name=\"id\" value=\"" +
               QByteArray(id) + "\"/><property name=\"elementname\" title=\"" + name +
               "\" value=\"\"/>" + properties + inside + "</element>";
    };
    const auto property = [](const char* key, const char* value) {
        return "<property name=\"" + QByteArray(key) + "\" value=\"" + value + "\"/>";
    };
    // Stored values for a variable, a driver and a tag. The rows below take them whole for the
    // silent case, or with one key altered.
    const QByteArray variable =
        property("dimension", "10") + property("init_v", "1.5") + property("direction", "1");
    const QByteArray driver = property("ip_address1", "10.1.2.3") + property("port1", "1502");
    const QByteArray tag = property("address", "40001") + property("filter_usage", "1");
    // Alters one key and leaves its value. The quotes are part of the search, so "address" does
    // not match inside "ip_address1". The argument is a copy, and the shared properties above stay
    // as they are for later rows.
    const auto flipped = [](QByteArray properties, const char* key, const char* damaged) {
        return properties.replace("\"" + QByteArray(key) + "\"", "\"" + QByteArray(damaged) + "\"");
    };
    const QByteArray later = variable + property("scan_group", "3");
    struct Told
    {
        const char* element;
        const char* id;
        const char* key;
        const char* value;
    };
    // The told list holds the expected warnings in document order. The flag for leaving variables
    // unread feeds the filter given to the reader, and without "tell" the reader is not asked to
    // report at all.
    struct Case
    {
        const char* name;
        QByteArray variables;
        QByteArray drivers;
        bool tell;
        bool leaveVariablesUnread;
        std::vector<Told> told;
    };
    // Two rows show what "once" refers to. Two channels with the same wrong key give one warning,
    // naming the first. A channel with "scan_group" and another with "inti_v" give two, since the
    // names differ although the kind is the same.
    const Case cases[] = {
        {"every name known",
         node("channel", "10", "Flow", variable) + node("channel", "11", "Level", variable),
         node("modbus", "12", "PLC", driver, node("modbus_register", "13", "Speed", tag)),
         true,
         false,
         {}},
        {"a changed byte in a variable",
         node("channel", "10", "Flow", flipped(variable, "dimension", "dimenison")),
         {},
         true,
         false,
         {{"Flow", "10", "dimenison", "10"}}},
        {"a changed byte in a driver's settings and in its tag",
         {},
         node("modbus", "12", "PLC", flipped(driver, "port1", "porT1"),
              node("modbus_register", "13", "Speed", flipped(tag, "address", "addrses"))),
         true,
         false,
         {{"PLC", "12", "porT1", "1502"}, {"Speed", "13", "addrses", "40001"}}},
        {"the same name in two elements of a kind",
         node("channel", "10", "Flow", flipped(variable, "init_v", "inti_v")) +
             node("channel", "11", "Level", flipped(variable, "init_v", "inti_v")),
         {},
         true,
         false,
         {{"Flow", "10", "inti_v", "1.5"}}},
        {"a later key, then a changed byte",
         node("channel", "10", "Flow", later) +
             node("channel", "11", "Level", flipped(variable, "init_v", "inti_v")),
         {},
         true,
         false,
         {{"Flow", "10", "scan_group", "3"}, {"Level", "11", "inti_v", "1.5"}}},
        {"a kind left unread",
         node("channel", "10", "Flow", flipped(variable, "init_v", "inti_v")),
         {},
         true,
         true,
         {}},
        {"nothing asked to be told",
         node("channel", "10", "Flow", flipped(variable, "init_v", "inti_v")),
         {},
         false,
         false,
         {}},
    };
    // Both sections are written to each file, even when one is empty, so the same two build calls
    // serve all rows.
    const std::vector<Reader::Section> where{{"variables", "variables damaged"},
                                             {"drivers", "drivers damaged"}};
    for (const Case& c : cases) {
        for (const bool streamed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? " as a stream" : " in memory"));
            QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><variables>" +
                             c.variables + "</variables><drivers>" + c.drivers +
                             "</drivers></ZM_SCADA>";
            // A comment in the text keeps the file from being read as a stream, while the elements
            // stay the same. This is how both ways of reading are reached from one text; the
            // assertion on ReadsAsStream confirms it.
            if (!streamed)
                xml.replace("</ZM_SCADA>", "<!-- --></ZM_SCADA>");
            const QString path = file(xml);
            QStringList warnings;
            // The handler holds a reference to the list of this round, so it has to be taken away
            // again before the round ends.
            ZMCoreIDEServices::instance()->SetMessageHandler(
                [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
            // Declared outside the reader's block: the elements must outlive the reader, because
            // they are saved after it is gone.
            ChildElements_sp_t variables, drivers;
            {
                Reader reader(path);
                ASSERT_EQ(reader.ReadsAsStream(), streamed);
                if (c.tell)
                    reader.TellUnknownProperties(
                        QStringLiteral("Mend it."), [&c](ZMElementType type) {
                            return c.leaveVariablesUnread && type == ZMElementType::Channel;
                        });
                // The check comes before the building, which uses the ids it settled and the
                // content it saw. The warnings may come from either step, so they are compared
                // after both.
                reader.CheckElements(where, 20, {});
                reader.BuildElements(where[0], variables, [] {});
                reader.BuildElements(where[1], drivers, [] {});
            }
            ZMCoreIDEServices::instance()->SetMessageHandler({});
            QStringList expected;
            // All five values go in through one arg call, so a percent sign in one of them is not
            // replaced by the next.
            for (const Told& t : c.told)
                expected << QStringLiteral(
                                "The element \"%1\" (id %2) in the file \"%3\": \"%4\" is no "
                                "property an element of its kind reads (a byte of the name "
                                "changed, or a later version wrote it); its value \"%5\" is not "
                                "loaded, and a save leaves it out. Mend it. Other elements of "
                                "the kind that hold it are not named again.")
                                .arg(t.element, t.id, path, t.key, t.value);
            EXPECT_EQ(warnings.join('\n').toStdString(), expected.join('\n').toStdString());
            // The rest of each variable is loaded: what it saves holds its stored direction.
            for (const auto& element : std::as_const(variables)) {
                ptree saved;
                element->Save(saved, std::string());
                EXPECT_TRUE(storedChildren(saved).contains("direction=1"))
                    << storedChildren(saved).join(' ').toStdString();
            }
            // The elements go first, then the singletons, so the next round can use the ids 10 to
            // 13 again.
            variables.clear();
            drivers.clear();
            releaseCoreSingletons();
        }
    }
}

// A node inside an element that is neither a property nor an element below it nor one its kind
// writes ("Element" where a byte of "element" changed, or a node of a later version) is told once
// per kind and node name, naming the element that holds it, its id, the file and where to mend
// it, read as a stream or in memory; the rest loads and the file opens. A tag held so was left
// out of the project without a word, and the next save lost it for good.
TEST_F(ReaderTest, ANodeNoElementOfItsKindReadsIsToldOnceWithItsElementAndFile)
{
    // Here the node name is a parameter too, so a whole element can be written under a wrong name
    // with its type, id and name intact.
    const auto node = [](const char* tag, const char* type, const char* id, const char* name,
                         const QByteArray& inside = {}) {
        return "<" + QByteArray(tag) + " type=\"" + type + "\"><property name=\"id\" value=\"" +
               id + "\"/><property name=\"elementname\" title=\"" + name + "\" value=\"\"/>" +
               inside + "</" + tag + ">";
    };
    const QByteArray speed = node("element", "modbus_register", "13", "Speed");
    // "told" names the element that holds the odd node, not the node itself, as the node is not
    // read and so has no element to name.
    const struct
    {
        const char* name;
        QByteArray drivers;
        std::vector<std::pair<const char*, const char*>> told; // element and id
        // The unknown node's name as the warning quotes it; unused where nothing is told.
        const char* node;
        // Children the first driver must have after loading. In the damaged row "Lost" stands in
        // an "Element" node and is not loaded, so only "Speed" counts and the result is 1.
        int tags; // of the first driver
    } cases[] = {
        {"every node known", node("element", "modbus", "12", "PLC", speed), {}, "", 1},
        {"a byte of a tag's node name changed",
         node("element", "modbus", "12", "PLC",
              node("Element", "modbus_register", "14", "Lost") + speed),
         {{"PLC", "12"}},
         "Element",
         1},
        {"a node of a later version in two drivers",
         node("element", "modbus", "12", "PLC", "<scan_groups><group/></scan_groups>") +
             node("element", "modbus", "15", "Line", "<scan_groups/>"),
         {{"PLC", "12"}},
         "scan_groups",
         0},
    };
    const std::vector<Reader::Section> where{{"drivers", "drivers damaged"}};
    for (const auto& c : cases) {
        for (const bool streamed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? " as a stream" : " in memory"));
            QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><drivers>" +
                             c.drivers + "</drivers></ZM_SCADA>";
            if (!streamed)
                xml.replace("</ZM_SCADA>", "<!-- --></ZM_SCADA>");
            const QString path = file(xml);
            QStringList warnings;
            ZMCoreIDEServices::instance()->SetMessageHandler(
                [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
            ChildElements_sp_t drivers;
            {
                Reader reader(path);
                ASSERT_EQ(reader.ReadsAsStream(), streamed);
                // No filter is given, so no kind is exempt from the reports.
                reader.TellUnknownProperties(QStringLiteral("Mend it."));
                reader.CheckElements(where, 20, {});
                reader.BuildElements(where[0], drivers, [] {});
            }
            ZMCoreIDEServices::instance()->SetMessageHandler({});
            QStringList expected;
            // The fixed sentence about the node's name is followed by the opener's own advice,
            // which is why "Mend" occurs twice in the expected text.
            for (const auto& [element, id] : c.told)
                expected << QStringLiteral(
                                "The element \"%1\" (id %2) in the file \"%3\": it holds the node "
                                "\"%4\", which no element of its kind reads (a byte of the name "
                                "changed, or a later version wrote it); what the node holds is "
                                "not loaded, and a save leaves it out. Mend the node's name in "
                                "the file before the project is saved. Mend it. Other elements "
                                "of the kind that hold such a node are not named again.")
                                .arg(element, id, path, c.node);
            EXPECT_EQ(warnings.join('\n').toStdString(), expected.join('\n').toStdString());
            // The tag beside the damaged node is loaded.
            ASSERT_FALSE(drivers.isEmpty());
            EXPECT_EQ(drivers.first()->ChildrenCount(), c.tags);
            drivers.clear();
            releaseCoreSingletons();
        }
    }
}

// An element whose stored kind names no kind of this program (a byte changed in the name, or a
// kind of a later version) is kept as it was read, with the elements below it: told once
// per kind name, naming the element, its id, the file, the kind and where to mend it, whether it
// holds settings of its own or none. The kind this program itself stores for an undefined
// element is taken silently, and so is a file whose opener asks for nothing to be told.
TEST_F(ReaderTest, AnUnknownKindIsToldOnceWithItsElementFileAndKind)
{
    const auto node = [](const char* type, const char* id, const char* name,
                         const QByteArray& inside = {}) {
        return "<element type=\"" + QByteArray(type) + "\"><property name=\"id\" value=\"" +
               QByteArray(id) + "\"/><property name=\"elementname\" title=\"" + name +
               "\" value=\"\"/>" + inside + "</element>";
    };
    // Two properties a variable would read. Below an unknown kind they are part of what the
    // element keeps.
    const QByteArray settings = "<property name=\"dimension\" value=\"10\"/><property "
                                "name=\"init_v\" value=\"1.5\"/>";
    struct Told
    {
        const char* element;
        const char* id;
        const char* kind;
    };
    struct Case
    {
        const char* name;
        QByteArray variables;
        bool tell;
        std::vector<Told> told;
        // Elements expected at the top of the section, and below, the children of the first one.
        // The defaults suit a single element without children, so most rows leave them out.
        int topLevel = 1;
        int nested = 0;
    };
    // The count is per kind name: two "chanmel" and one "channel_v9" give two warnings but three
    // elements. The row with 100 letters shows that a long name is cut and marked with three dots;
    // the temporary array holding it lives until node has copied it.
    const Case cases[] = {
        {"every kind known", node("channel", "10", "Flow", settings), true, {}},
        {"a changed byte in a kind with settings",
         node("chanmel", "10", "Flow", settings),
         true,
         {{"Flow", "10", "chanmel"}}},
        {"a changed byte in a kind without settings",
         node("group_channelz", "10", "Tanks", node("channel", "11", "Level", settings)),
         true,
         {{"Tanks", "10", "group_channelz"}},
         1,
         1},
        {"two elements of one unknown kind, then another",
         node("chanmel", "10", "Flow", settings) + node("chanmel", "11", "Level") +
             node("channel_v9", "12", "Later"),
         true,
         {{"Flow", "10", "chanmel"}, {"Later", "12", "channel_v9"}},
         3},
        {"a kind name too long to show whole",
         node(QByteArray(100, 'k').constData(), "10", "Flow"),
         true,
         {{"Flow", "10", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk..."}}},
        {"the kind stored for an undefined element", node("undefined", "10", "Flow"), true, {}},
        {"nothing asked to be told", node("chanmel", "10", "Flow", settings), false, {}},
    };
    const std::vector<Reader::Section> where{{"variables", "variables damaged"}};
    for (const Case& c : cases) {
        for (const bool streamed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? " as a stream" : " in memory"));
            QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><variables>" +
                             c.variables + "</variables></ZM_SCADA>";
            if (!streamed)
                xml.replace("</ZM_SCADA>", "<!-- --></ZM_SCADA>");
            const QString path = file(xml);
            QStringList warnings;
            ZMCoreIDEServices::instance()->SetMessageHandler(
                [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
            ChildElements_sp_t variables;
            {
                Reader reader(path);
                ASSERT_EQ(reader.ReadsAsStream(), streamed);
                if (c.tell)
                    reader.TellUnknownProperties(QStringLiteral("Mend it."), {},
                                                 QStringLiteral("Mend the kind."));
                reader.CheckElements(where, 20, {});
                reader.BuildElements(where[0], variables, [] {});
            }
            ZMCoreIDEServices::instance()->SetMessageHandler({});
            QStringList expected;
            for (const Told& t : c.told)
                expected << QStringLiteral(
                                "The element \"%1\" (id %2) in the file \"%3\": \"%4\" is no "
                                "kind of element this program knows (a byte of the name "
                                "changed, or a later version wrote it); the element is kept as "
                                "it was read, with its settings and the elements below it, and "
                                "a save writes it back unchanged, but its settings cannot be "
                                "edited here and the project cannot be exported for the runtime "
                                "while it holds the element. Mend the kind. Other elements of "
                                "the kind are not named again.")
                                .arg(t.element, t.id, path, t.kind);
            EXPECT_EQ(warnings.join('\n').toStdString(), expected.join('\n').toStdString());
            // The file opens whole: every element and those below it are there.
            ASSERT_EQ(variables.size(), c.topLevel);
            ASSERT_EQ(variables.front()->ChildrenCount(), c.nested);
            if (c.nested > 0) {
                // Below an element of an unknown kind the children are still built as their own
                // kinds: the variable under "group_channelz" is a Channel.
                EXPECT_EQ(variables.front()->Get(0)->GetType(), ZMElementType::Channel);
            }
            variables.clear();
            releaseCoreSingletons();
        }
    }
}

// Every project file among the tests' fixtures, whole or damaged, holds only names its kinds
// read, only kinds this program knows but in the two that hold an unknown kind on purpose, and
// only nodes its kinds read but in the two that hold others on purpose: opening one tells none
// else as unknown, whatever else it tells.
TEST_F(ReaderTest, NoFixtureHoldsANameItsKindDoesNotRead)
{
    // The root and all sections the fixtures may use, with the short names serving as error texts,
    // since no message of a refused file is looked at here.
    const std::vector<Reader::Section> where{
        {nullptr, "root"},        {"screens", "screens"},          {"variables", "variables"},
        {"sys_variables", "sys"}, {"programs", "programs"},        {"drivers", "drivers"},
        {"users", "users"},       {"dictionaries", "dictionaries"}};
    QStringList told;
    QStringList unknownKinds;
    QStringList unknownNodes;
    QString fixtureName;
    // Sorts each warning by a phrase from its text and ignores the others. A fixture enters the
    // node list once however many nodes it holds. The kind list has no such check, so the
    // comparison below also demands exactly one warning about a kind from each of the two files.
    const auto keep = [&](ZMCoreMessageKind, const QString& text) {
        if (text.contains(QStringLiteral("is no property an element of its kind reads")))
            told << text;
        if (text.contains(QStringLiteral("which no element of its kind reads")) &&
            !unknownNodes.contains(fixtureName))
            unknownNodes << fixtureName;
        if (text.contains(QStringLiteral("is no kind of element this program knows")))
            unknownKinds << fixtureName;
    };
    int opened = 0;
    // Subfolders are searched too, so a new project fixture is covered without being listed here.
    QDirIterator it(QStringLiteral(ZM_TEST_DATA_DIR), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray xml = readFile(it.next());
        fixtureName = it.fileName();
        // Fixtures with another root are passed over. The search text leaves the tag open because
        // the root may carry attributes.
        if (!xml.contains("<ZM_SCADA"))
            continue;
        const QString path = file(xml);
        ZMCoreIDEServices::instance()->SetMessageHandler(keep);
        // A refused file ends its turn here, but warnings it gave before that are kept and count
        // like any other.
        try {
            Reader reader(path);
            reader.TellUnknownProperties(QStringLiteral("Mend it."));
            reader.CheckElements(where, 20, {});
            for (const Reader::Section& section : where) {
                ChildElements_sp_t built;
                reader.BuildElements(section, built, [] {});
            }
            // Reached only when all places were built without an exception, so this counts files
            // that opened in full.
            ++opened;
        } catch (const std::exception&) {
            // A fixture damaged on purpose.
        }
        // Stands after the try block, so the handler is removed and the ids are freed for a
        // refused file as well.
        ZMCoreIDEServices::instance()->SetMessageHandler({});
        releaseCoreSingletons();
    }
    // Guards against an empty success: with a wrong folder, or with all files refused, nothing
    // would be told and the comparison of property names would pass.
    EXPECT_GT(opened, 15);
    EXPECT_EQ(told.join('\n').toStdString(), std::string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    unknownKinds.sort();
    EXPECT_EQ(unknownKinds, QStringList({"loading_rules.xml", "odd_records.xml"}));
    // A misnamed pin node and a pin beyond the block's count; a folder given a dictionary's list.
    unknownNodes.sort();
    EXPECT_EQ(unknownNodes, QStringList({"fbd_damaged_pins.xml", "own_nodes.xml"}));
}

// The runtime's file holds no filters: a tag keeps the filter copy it was exported with, also
// when its kind's keys are learnt from its own Save as it loads.
TEST_F(ReaderTest, ATagKeepsItsStoredFilterCopyWhileItsKeysAreChecked)
{
    // The tag names the filter 300, and no element of the file has that id. Its own copy of the
    // filter's parameters is therefore the one source for them.
    const QString path = file(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><drivers><element type=\"modbus\">"
        "<property name=\"id\" value=\"12\"/><element type=\"modbus_register\"><property "
        "name=\"id\" value=\"13\"/><property name=\"filter_index\" value=\"300\"/><property "
        "name=\"filter_params\" value=\"4;10;1;0,5;1;1=2\"/><property name=\"filter_usage\" "
        "value=\"1\"/><property name=\"default_value\" value=\"\"/></element></element>"
        "</drivers></ZM_SCADA>");
    const std::vector<Reader::Section> where{{"drivers", "drivers damaged"}};
    ChildElements_sp_t drivers;
    Reader reader(path);
    // Needed for the case at hand: it is the request to report unknown names that makes the reader
    // learn the kind's keys.
    reader.TellUnknownProperties(QStringLiteral("Mend it."));
    reader.CheckElements(where, 20, {});
    reader.BuildElements(where[0], drivers, [] {});
    ASSERT_EQ(drivers.size(), 1);
    ASSERT_EQ(drivers.front()->GetChildren().size(), 1);
    auto* tag = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
        drivers.front()->GetChildren().front().data());
    // The cast gives null for any other class, and the assertion stops the test before the
    // settings are read through it.
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetSettings().FilterParams(), QStringLiteral("4;10;1;0,5;1;1=2"));
    EXPECT_EQ(tag->GetSettings().FilterUsage(), 1);
    // The stored value is empty. Qt treats a null and an empty string as equal, so either passes.
    EXPECT_EQ(tag->GetSettings().DefaultValue(), QString());
}

TEST_F(ReaderTest, ElementsWithoutAReadableIdGetFreshIdsAfterTheScan)
{
    // Stored id 44 above the counter 40: the four others get 45 to 48 in document order.
    const QString path = file(fixture("ids_missing.xml"));
    Reader reader(path);
    // Fresh ids start at the greater of the counter and the highest stored id plus one: here 44 +
    // 1 = 45 wins over 40. In the file with the runtime's sections the counter 20 wins over 8 + 1.
    // After four new ids the next one is 49.
    const Reader::ElementsCheck check = reader.CheckElements(root(path), 40, {});
    EXPECT_EQ(check.nextId, 49);
    ChildElements_sp_t top;
    reader.BuildElements(root(path).front(), top, [] {});
    EXPECT_EQ(describe(top),
              QStringList({"objects 44 ''", " group 45 'No id'", " group 46 'Minus one'",
                           " group 47 'Text'", " group 48 'Too large'"}));
}

// A fault the check finds before anything is built.
struct FaultCase
{
    // Also used as the name of the generated test, so it may hold letters and digits only.
    const char* name;
    // A function, so the text is made and a fixture file read when the test runs, not while the
    // list of parameters is built.
    std::function<QByteArray()> xml;
    QString expected; // "%1" stands for the path
};

// Joins the file helpers with the parameter, so one test body serves all faults.
class ReaderFaultTest : public ReaderTest, public ::testing::WithParamInterface<FaultCase>
{
};

// The shared beginning of the expected messages. The placeholder is left open, and each test fills
// in the path of the file it wrote.
const QString kDamaged = QStringLiteral("The file \"%1\" is damaged");

// The rules behind the rows: an id of -1 means none and gets a new one, while -2 is refused, as is
// a value above the last id. An id may occur once in the whole file, not once per section. An
// empty type counts as none. A missing type gives the section's text at its top, and a general one
// further down.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReaderFaultTest,
    ::testing::Values(
        FaultCase{"IdAtTheMaximum", [] { return fixture("id_out_of_range.xml"); },
                  kDamaged + ": the element id 9223372036854775807 is out of range. Error 5."},
        FaultCase{"IdBelowMinusOne",
                  [] { return document(element("objects", "1", element("group", "-2"))); },
                  kDamaged + ": the element id -2 is out of range. Error 5."},
        FaultCase{"IdCountAtTheMaximum", [] { return fixture("id_count_out_of_range.xml"); },
                  kDamaged + ": the id counter 9223372036854775807 is out of range. Error 4."},
        FaultCase{"IdCountNegative", [] { return document(element("objects", "1"), "-3"); },
                  kDamaged + ": the id counter -3 is out of range. Error 4."},
        FaultCase{"DuplicateAcrossSections",
                  [] {
                      return document("<screens>" + element("screen", "5") +
                                      "</screens><variables>" + element("channel", "5") +
                                      "</variables>");
                  },
                  kDamaged + ": the element id 5 occurs more than once. Error 5."},
        FaultCase{"TopLevelWithoutTypeGivesTheSectionsText",
                  [] {
                      return document("<variables><element><property name=\"id\" "
                                      "value=\"1\"/></element></variables>");
                  },
                  kDamaged + " or not in the correct format. Error 6."},
        FaultCase{"NestedWithoutType",
                  [] {
                      return document("<screens>" + element("screen", "1", "<element type=\"\"/>") +
                                      "</screens>");
                  },
                  kDamaged + " or not in the correct format. Error 3."},
        FaultCase{"ScreenItemWithoutTypeId",
                  [] {
                      return document("<screens>" +
                                      element("screen", "1", element("screen_graphics_item", "2")) +
                                      "</screens>");
                  },
                  kDamaged + ": the screen item 2 has the invalid type id -1. Error 7."}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_P(ReaderFaultTest, IsRefusedBeforeAnyElementExists)
{
    const QString path = file(GetParam().xml());
    Reader reader(path);
    const auto where = sections(path);
    // The rows place their elements below the root or in a section, so all three places are
    // checked in one call.
    const auto both = std::vector<Reader::Section>{root(path).front(), where[0], where[1]};
    try {
        // Both the reading of the counter and the check stand inside the try block. The
        // constructor stands before it, so these files have to parse, and a refusal there would
        // fail the test.
        reader.CheckElements(both, storedIdCount(reader, both), {});
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), GetParam().expected.arg(path));
    }
    // The id container comes into being with the first element. That it does not exist proves that
    // the check works on the text alone and a refused file leaves nothing behind.
    EXPECT_FALSE(ZMCoreIDContainer::isInstance()); // no element was made
}

// A kind that works only in its own place is refused anywhere else, read as a stream or held in
// memory, before an element exists, with the place it belongs; a tag or status variable that
// no driver would read where it stands opens with a warning, except in a screen and at the top
// of a section; the same kinds in their places are taken silently.
TEST_F(ReaderTest, AKindWhereItCannotStandIsRefusedOrWarnedWithItsPlace)
{
    // Refused means the check throws, Warned that it gives one warning and goes on, and Taken that
    // it does neither.
    enum Outcome
    {
        Refused,
        Warned,
        Taken
    };
    struct Case
    {
        const char* name;
        QByteArray elements;
        Outcome outcome;
        const char* text;   // after "The file "%1"": the element and where it stands
        const char* places; // where its kind belongs
    };
    // Wraps elements in a section node. Elements passed without it stand directly below the root.
    const auto in = [](const char* section, const QByteArray& elements) {
        return "<" + QByteArray(section) + ">" + elements + "</" + section + ">";
    };
    // The places as the messages list them: first the kinds an element may stand below, then the
    // sections it may head, joined by "or". The order of the parts belongs to the expected text.
    const char* const registerPlaces = "below an element of the kind \"modbus\" or below an "
                                       "element of the kind \"group_modbus\" or below an element "
                                       "of the kind \"modbus_rtu\"";
    const char* const statusPlaces = "below an element of the kind \"modbus\" or below an "
                                     "element of the kind \"modbus_rtu\"";
    const char* const generatorPlaces = "below an element of the kind \"generator_source\" or "
                                        "below an element of the kind \"group_generators\" or at "
                                        "the top of the section \"drivers\"";
    const char* const screenPlaces = "below an element of the kind \"screen\"";
    const char* const driverPlaces = "below an element of the kind \"net_rs_protocols\" or at "
                                     "the top of the section \"drivers\"";
    // The fixed parts of the two messages. The refusal is made of the file, the damage, the row's
    // text and the places; the warning uses the other frame around the same row.
    const std::string damaged = " is damaged: ";
    const std::string cannot = ", where it cannot stand: its kind works only ";
    const std::string opened = ", where no driver reads or writes it: its value is never set and "
                               "nothing written to it reaches a device. It is opened as it "
                               "stands; move it ";
    // A Modbus tag shows all three outcomes: refused in a screen or at the top of a section,
    // warned about in a variables group or directly in a driver category, and taken below its
    // driver or that driver's group. An element without an id is described by its kind alone.
    const Case cases[] = {
        {"GeneratorInsideAScreen",
         in("screens", element("screen", "1", element("generator2", "2"))), Refused,
         "the element 2 of the kind \"generator2\" stands inside the element 1 of the kind "
         "\"screen\"",
         generatorPlaces},
        {"ScreenVariableInsideAVariablesGroup",
         in("variables", element("group_channels", "1", element("screen_variable", "2"))), Refused,
         "the element 2 of the kind \"screen_variable\" stands inside the element 1 of the kind "
         "\"group_channels\"",
         screenPlaces},
        {"RegisterAtTheTopOfTheScreens", in("screens", element("modbus_register", "4")), Refused,
         "the element 4 of the kind \"modbus_register\" stands at the top of the section "
         "\"screens\"",
         registerPlaces},
        {"RegisterInsideAScreen",
         in("screens", element("screen", "1", element("modbus_register", "2"))), Refused,
         "the element 2 of the kind \"modbus_register\" stands inside the element 1 of the kind "
         "\"screen\"",
         registerPlaces},
        {"StatusAtTheTopOfTheDrivers", in("drivers", element("modbus_failure", "3")), Refused,
         "the element 3 of the kind \"modbus_failure\" stands at the top of the section "
         "\"drivers\"",
         statusPlaces},
        {"DriverAtTheTopOfTheFile", element("modbus", "5"), Refused,
         "the element 5 of the kind \"modbus\" stands at the top level of the file", driverPlaces},
        {"GeneratorWithoutIdInsideAScreen",
         in("screens", element("screen", "1",
                               "<element type=\"generator\"><property name=\"subtype\" "
                               "value=\"0\"/></element>")),
         Refused,
         "an element of the kind \"generator\" without an id stands inside the element 1 of the "
         "kind \"screen\"",
         generatorPlaces},
        {"ModbusStatusBelowAReadWriteDriver",
         element("custom_drivers", "1",
                 element("read_write_driver", "2", element("modbus_error", "3"))),
         Warned,
         "the element 3 of the kind \"modbus_error\" stands inside the element 2 of the kind "
         "\"read_write_driver\"",
         statusPlaces},
        {"RegisterDirectlyInItsCategory",
         element("net_rs_protocols", "1", element("modbus_register", "2")), Warned,
         "the element 2 of the kind \"modbus_register\" stands inside the element 1 of the kind "
         "\"net_rs_protocols\"",
         registerPlaces},
        {"RegisterInAVariablesGroup",
         in("variables", element("group_channels", "1", element("modbus_register", "2"))), Warned,
         "the element 2 of the kind \"modbus_register\" stands inside the element 1 of the kind "
         "\"group_channels\"",
         registerPlaces},
        {"EveryKindInItsPlace",
         element("sources_destinations", "1",
                 element("generator_source", "2",
                         element("group_generators", "3", element("generator1", "4"))) +
                     element("net_rs_protocols", "5",
                             element("modbus_rtu", "6",
                                     element("group_modbus", "7", element("modbus_register", "8")) +
                                         element("modbus_failure", "9")))) +
             in("screens", element("screen", "10", element("screen_variable", "11"))) +
             in("drivers", element("generator3", "12") +
                               element("modbus", "13", element("modbus_register", "14"))),
         Taken, "", ""},
    };
    for (const Case& c : cases) {
        for (const bool streamed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (streamed ? " as a stream" : " in memory"));
            const QByteArray xml = document(c.elements);
            const QString path =
                file(streamed ? xml
                              : QByteArray(xml).replace("</ZM_SCADA>", "<!-- -->"
                                                                       "</ZM_SCADA>"));
            QStringList warnings;
            ZMCoreIDEServices::instance()->SetMessageHandler(
                [&warnings](ZMCoreMessageKind kind, const QString& text) {
                    // The handler also checks the kind of message, so a notice sent as an error
                    // would fail even if its text were right.
                    EXPECT_EQ(kind, ZMCoreMessageKind::Warning);
                    warnings << text;
                });
            // Built outside the try block: the refusal has to come from the check of the elements,
            // not from opening the file.
            Reader reader(path);
            ASSERT_EQ(reader.ReadsAsStream(), streamed);
            std::vector<Reader::Section> where = root(path);
            // Added to the root, so one list serves rows with and without sections. Sections that
            // a row does not contain are simply not found.
            for (const char* section : {"screens", "variables", "drivers"})
                where.push_back({section, QStringLiteral("untyped")});
            // From here on the name means this text and hides the fixture's function of the same
            // name, which is why the file was written above.
            const std::string file = "The file \"" + path.toStdString() + "\"";
            const std::string places = c.places;
            try {
                reader.CheckElements(where, 20, {});
                EXPECT_NE(c.outcome, Refused) << "accepted";
            } catch (const std::exception& error) {
                EXPECT_EQ(c.outcome, Refused);
                EXPECT_EQ(error.what(), file + damaged + c.text + cannot + places +
                                            ". Move it there in the file, or remove it, and "
                                            "open the file again. Error 11.");
            }
            // Reached on both paths, before the list that the handler refers to goes away.
            ZMCoreIDEServices::instance()->SetMessageHandler({});
            if (c.outcome == Warned) {
                ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
                EXPECT_EQ(warnings[0].toStdString(),
                          file + ": " + c.text + opened + places + ", or delete it.");
            } else {
                EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            }
            // Holds for accepted files too: even the warning is given from the text, before
            // anything is built.
            EXPECT_FALSE(ZMCoreIDContainer::isInstance()); // no element was made
        }
    }
}

// Elements pasted below an element pass the same check, the parent being the one pasted into.
TEST_F(ReaderTest, APastedKindThatCannotStandInItsNewParentIsRefused)
{
    QSharedPointer<ZMCoreBaseElement> screen(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen, 1, QStringLiteral("Main"), -1, QString(), false));
    // The first of the two may stand in a screen, the second may not. Their order matters for the
    // last check: the allowed one comes first and must still not be added.
    const ptree pasted = fromXml(element("screen_variable", "5").toStdString() +
                                 element("generator", "6").toStdString());
    try {
        // The name takes the place of a file path in the message. The parent is a live element, so
        // its id and kind come from the object and not from the text.
        Reader::AddChildElements(pasted, screen.data(), QStringLiteral("clipboard"), [] {});
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("The file \"clipboard\" is damaged: the element 6 of the kind "
                                 "\"generator\" stands inside the element 1 of the kind "
                                 "\"screen\", where it cannot stand: its kind works only "
                                 "below an element of the kind \"generator_source\" or below "
                                 "an element of the kind \"group_generators\" or at the top of "
                                 "the section \"drivers\". Move it there in the file, or "
                                 "remove it, and open the file again. Error 11."));
    }
    // All pasted nodes are checked before the first is added, so a refusal leaves the parent as it
    // was.
    EXPECT_EQ(screen->ChildrenCount(), 0); // nothing was added
}

TEST_F(ReaderTest, TextTheParserCannotSafelyReadIsRefusedBeforeParsing)
{
    struct Case
    {
        const char* name;
        QByteArray xml;
        QString expected;
    };
    const QString deeper = QStringLiteral("The file \"%1\" is nested more than 512 levels deep.");
    // A pattern with two placeholders, the path and the character. The rows fill the first with
    // "%1" itself in the same call, which keeps its place open until the path is known.
    const QString control = kDamaged + QStringLiteral(": it holds the control character %2.");
    const QByteArray plain = document(element("objects", "1"));
    // Replaces the one attribute that reads exactly value="1", the id of the element. The counter
    // is 20 and is not touched. A copy is altered, so each row starts from the same text.
    const auto with = [&plain](const char* value) {
        return QByteArray(plain).replace("value=\"1\"", value);
    };
    // The last row places its NUL after the root has closed: the whole text is searched, not just
    // the part that holds elements. That byte is made as an array of one, because in a literal it
    // would end the string.
    const Case cases[] = {
        // Each would overflow the parser's stack: 150,000 levels behind a ">" in quotes.
        {"DoctypeWithAQuote", deep("<!DOCTYPE x '>"), deeper},
        {"DoctypeWithBracketsAndQuotes", deep("<!DOCTYPE x [ '>' ]>"), deeper},
        {"UnknownDeclarationWithAQuote", deep("<!ENTITY x \">"), deeper},
        {"DoctypeInsideTheRoot", deep({}, "<!DOCTYPE x '>"), deeper},
        {"CommentWithAQuote", deep({}, "<!-- '> -->"), deeper},
        // References the parser turns into NUL, and raw control characters.
        {"DecimalNul", with("value=\"1&#0;\""), control.arg("%1", "U+0000")},
        {"HexadecimalNul", with("value=\"1&#x0;\""), control.arg("%1", "U+0000")},
        {"EmptyDecimalNul", with("value=\"1&#;\""), control.arg("%1", "U+0000")},
        {"EmptyHexadecimalNul", with("value=\"1&#x;\""), control.arg("%1", "U+0000")},
        {"ReferenceInText", QByteArray(plain).replace("</element>", "&#27;</element>"),
         control.arg("%1", "U+001B")},
        {"RawInAnAttribute", with("value=\"1\x01\""), control.arg("%1", "U+0001")},
        {"RawNulAfterTheRoot", plain + QByteArray(1, '\0') + "<x/>", control.arg("%1", "U+0000")},
    };
    for (const Case& c : cases) {
        const QString path = file(c.xml);
        try {
            // The refusal comes from the constructor, so no reader exists for such a file and no
            // tree is ever read from it.
            Reader reader(path);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const std::exception& error) {
            EXPECT_EQ(QString::fromStdString(error.what()),
                      c.expected.arg(path) + QStringLiteral(" Error 6."))
                << c.name;
        }
    }
}

TEST_F(ReaderTest, SyntaxErrorsFailWithTheXmlReadersMessage)
{
    // The attribute without quotes stands on the third line of the text, and that is the number
    // the message must give.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<ZM_SCADA>\n<a x=1/></ZM_SCADA>";
    std::string expected;
    // The expected text is taken from Boost's own reader at run time, and the assertion after it
    // pins its wording. Without that, an empty text on both sides could pass.
    try {
        std::istringstream in(xml.toStdString());
        ptree ignored;
        boost::property_tree::read_xml(in, ignored, boost::property_tree::xml_parser::no_comments);
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_EQ(expected, "<unspecified file>(3): expected ' or \"");
    const QString path = file(xml);
    try {
        Reader reader(path);
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), expected);
    }
    try {
        // With a second argument that name replaces "<unspecified file>" in the message; the rest
        // stays the same.
        Reader reader(path, "name.prj");
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "name.prj(3): expected ' or \"");
    }
}

// Keeps the node its Load was given.
class RecordingElement : public ZMCoreBaseElement
{
public:
    using ZMCoreBaseElement::ZMCoreBaseElement;
    // Copies the node before the base class reads it, so the copy shows what the reader handed
    // over and not what loading made of it.
    bool Load(const ptree& node, const std::string& path) override
    {
        s_Loaded = node;
        return ZMCoreBaseElement::Load(node, path);
    }
    // Static, because the factory makes the elements and the test holds no object beforehand. It
    // keeps the node of the last element loaded, so with several elements earlier ones are written
    // over.
    static ptree s_Loaded;
};
ptree RecordingElement::s_Loaded;

TEST_F(ReaderTest, EachElementLoadsItsOwnNodeAsTheXmlReaderGivesIt)
{
    // Makes sure that the registration below does not take the place of a creator already in use
    // for this kind.
    ASSERT_FALSE(ZMTreeNodeElementsFactory::HasCreator(ZMElementType::Graphic_Objects));
    // Held in an optional so that the registration can be ended at a chosen point. It must be gone
    // by the end, as the streaming counterpart of this test starts by asserting that the kind has
    // no creator.
    std::optional<ZMTreeNodeElementRegistration<RecordingElement>> registration;
    // The list type is written out because emplace cannot deduce it from bare braces.
    registration.emplace(std::initializer_list<ZMElementType>{ZMElementType::Graphic_Objects});
    const QByteArray xml = fixture("own_nodes.xml");
    ptree whole;
    std::istringstream in(xml.toStdString());
    boost::property_tree::read_xml(in, whole, boost::property_tree::xml_parser::no_comments);
    // What read_xml gives, without the element nodes that are read as elements of their own.
    ptree expectedRoot = whole.get_child("ZM_SCADA");
    // Copied before the erase, which would remove this node. Each erase takes away all children of
    // that name at its own level, since those are read as separate elements.
    ptree expectedOwn = expectedRoot.get_child("element");
    expectedRoot.erase("element");
    expectedOwn.erase("element");

    const QString path = file(xml);
    Reader reader(path);
    EXPECT_EQ(toXml(reader.SettingsTree(root(path))), toXml(expectedRoot));
    reader.CheckElements(root(path), 5, {});
    ChildElements_sp_t top;
    reader.BuildElements(root(path).front(), top, [] {});
    // Ended before the assertions that may leave the test early; the elements already built are
    // still held by the list.
    registration.reset();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(toXml(RecordingElement::s_Loaded), toXml(expectedOwn));
    // The node's own text is compared apart from the XML form, which covers its children and
    // attributes.
    EXPECT_EQ(RecordingElement::s_Loaded.data(), expectedOwn.data());
    // This property stands after the nested element in the fixture, so it shows that reading a
    // child does not end the reading of its parent.
    EXPECT_EQ(top.first()->GetDescription(), QStringLiteral("kept"));
    EXPECT_EQ(top.first()->GetChildren().size(), 1);
}

TEST_F(ReaderTest, IdsOfTheReplacedProjectAreFreeAndThoseOfOtherLiveElementsAreNot)
{
    // The file uses the ids 5 and 6, which the two live elements made below hold as well.
    const QByteArray xml = document(element("objects", "5", element("group", "6")));
    const QString path = file(xml);
    QSharedPointer<ZMCoreBaseElement> replaced(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Objects, 5, QStringLiteral("Old"), -1, QString(), false));
    replaced->Add(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        replaced.data(), ZMElementType::Group, 6, QStringLiteral("Old child"), -1, QString(),
        false));
    ChildElements_sp_t project{replaced};
    {
        Reader reader(path);
        // The project about to be replaced is passed in, and its ids count as free even while its
        // elements are alive.
        EXPECT_NO_THROW(reader.CheckElements(root(path), 20, project));
        // Still alive when the elements are built: refused then.
        ChildElements_sp_t top;
        // The check passed on the promise that the old elements would go. They are still there, so
        // their ids cannot be given out again and building throws.
        EXPECT_THROW(reader.BuildElements(root(path).front(), top, [] {}), std::logic_error);
    }
    // The child lives on outside the project that the open replaces.
    QSharedPointer<ZMCoreBaseElement> kept = replaced->GetChildren().first();
    // The list and the pointer both hold the old root, and both must let go before the id 5
    // becomes free.
    project.clear();
    replaced.reset();
    Reader reader(path);
    // The project is empty now, so the living element 6 belongs to something else, and its id is
    // refused by the check already.
    EXPECT_THROW(reader.CheckElements(root(path), 20, project), std::logic_error);
    kept.reset();
    Reader again(path);
    again.CheckElements(root(path), 20, project);
    ChildElements_sp_t top;
    again.BuildElements(root(path).front(), top, [] {});
    // The names are empty because the file stores none, which shows that these are the new
    // elements and not the old ones.
    EXPECT_EQ(describe(top), QStringList({"objects 5 ''", " group 6 ''"}));
}

TEST_F(ReaderTest, TheCounterStopsAtTheLastIdAndFreshIdsTakeTheLowestFreeOnes)
{
    // The cast gives number an exact overload for the long value.
    const QByteArray last = QByteArray::number(qlonglong(kLast));
    // A stored 0 is a real id and is kept, while -1 asks for a new one. The counter and one
    // element already stand at the last id, so there is nothing above them to hand out.
    const QString path = file(document(
        element("objects", "0", element("group", "-1") + element("group", last.constData())) +
            element("objects", "-1"),
        last.constData()));
    Reader reader(path);
    const Reader::ElementsCheck check = reader.CheckElements(root(path), kLast, {});
    // The next id stays at the limit and does not go past it, where the type could overflow. The
    // two new ids are therefore looked for from below: 0 is taken, so they become 1 and 2 in
    // document order.
    EXPECT_EQ(check.nextId, kLast);
    ChildElements_sp_t top;
    reader.BuildElements(root(path).front(), top, [] {});
    EXPECT_EQ(describe(top),
              QStringList({"objects 0 ''", " group 1 ''", QStringLiteral(" group %1 ''").arg(kLast),
                           "objects 2 ''"}));
}

// --- Read as a stream or in memory: the same results

// The text without its comments: the form the writer gives.
QByteArray withoutComments(QByteArray xml)
{
    // Removes the first comment and searches again until none is left. The length runs from the
    // start of the comment to the end marker, plus its three characters. The loop relies on each
    // comment being closed.
    for (int at; (at = xml.indexOf("<!--")) >= 0;)
        xml.remove(at, xml.indexOf("-->", at) + 3 - at);
    return xml;
}

// What a reader gives of a file: the settings, the check and the built elements, one per line.
QStringList readAll(const QString& path, const std::vector<Reader::Section>& where)
{
    Reader reader(path);
    // The settings form the first entry, whatever their length, because the whole XML is one
    // string. The tree is asked for again two lines on, so a second request has to work as well.
    QStringList lines{QString::fromStdString(toXml(reader.SettingsTree(where)))};
    ZMProjectSettings settings;
    settings.Load(reader.SettingsTree(where));
    const Reader::ElementsCheck check = reader.CheckElements(where, settings.GetIDCount(), {});
    // The second entry: the number of elements and the next id, which would show a difference in
    // how the two ways of reading count or number them.
    lines << QStringLiteral("%1 elements, next id %2").arg(check.count).arg(check.nextId);
    for (const Reader::Section& section : where) {
        ChildElements_sp_t top;
        reader.BuildElements(section, top, [] {});
        lines << QString::fromLatin1(section.node ? section.node : "root");
        for (const auto& e : top) {
            // A std::function, so that the lambda can call itself for the children. Lines come in
            // document order with the parent first.
            std::function<void(const ZMCoreBaseElement&, int)> add =
                [&](const ZMCoreBaseElement& element, int depth) {
                    // Holds more than the short form of the fixture: subtype, position and comment
                    // are included, so a property lost by one way of reading shows up.
                    lines << QStringLiteral("%1%2 %3 '%4' %5 '%6' '%7'")
                                 .arg(QString(depth, QLatin1Char(' ')),
                                      QString::fromStdString(GetElementTypeName(element.GetType())))
                                 .arg(element.GetID())
                                 .arg(element.GetName())
                                 .arg(element.GetSubtype())
                                 .arg(element.GetElementPosition(), element.GetComment());
                    for (const auto& child : element.GetChildren())
                        add(*child, depth + 1);
                };
            add(*e, 0);
        }
        releaseCoreSingletons(); // the next section's elements may take the same ids
    }
    return lines;
}

TEST_F(ReaderTest, TheWritersFormReadsAsAStreamAndAlikeWhenHeldInMemory)
{
    // Each file with a comment (which leaves it to the in-memory reader) and without comments,
    // where only what the stream cannot hand on keeps it in memory.
    const struct
    {
        const char* fixture;
        bool runtime;          // read by the runtime's sections, else by the root's elements
        // Whether the constructor chooses the stream for the text without comments.
        bool streamed;         // once the comments are gone
        // Applies when elements stand outside the sections asked for. They then belong to the
        // settings tree, and the reader changes to reading the file in memory to supply them.
        bool settingsInMemory; // the settings tree makes the stream read the file in memory
    } cases[] = {
        {"runtime_sections.xml", true, true, false},
        {"ids_missing.xml", false, true, false},
        {"tree_layout.xml", false, true, false},
        {"loading_rules.xml", false, true, false},
        {"fbd_damaged_pins.xml", false, true, false},
        // CDATA, and a property after a child element.
        {"own_nodes.xml", false, false, false},
        // The root's elements are no section of the runtime: the settings hold them whole.
        {"ids_missing.xml", true, true, true},
    };
    for (const auto& c : cases) {
        const QByteArray xml = fixture(c.fixture);
        // The same content with one comment before the end, which is enough to have it read in
        // memory.
        const QString inMemory =
            file(QByteArray(xml).replace("</ZM_SCADA>", "<!-- in memory --></ZM_SCADA>"));
        const QString plain = file(withoutComments(xml));
        EXPECT_FALSE(Reader(inMemory).ReadsAsStream()) << c.fixture;
        const auto where = c.runtime ? sections(plain) : root(plain);
        // The results of the in-memory reader are the standard. They are gathered under the other
        // file's path, which is replaced so that the texts can be compared.
        const QStringList expected =
            readAll(inMemory, c.runtime ? sections(inMemory) : root(inMemory))
                .replaceInStrings(inMemory, plain);
        Reader reader(plain);
        EXPECT_EQ(reader.ReadsAsStream(), c.streamed) << c.fixture;
        // Called for its effect: the two checks around it show whether asking for the settings
        // ended the stream.
        reader.SettingsTree(where);
        EXPECT_EQ(reader.ReadsAsStream(), c.streamed && !c.settingsInMemory) << c.fixture;
        EXPECT_EQ(readAll(plain, where), expected) << c.fixture;
    }
}

TEST_F(ReaderTest, SectionsAreBuiltFromWhereverTheyStandInALargeFile)
{
    // The variables section lies after more than a read chunk of screens, and before them.
    QByteArray screens, variables;
    // At about 120 bytes each, 12,000 screens make some 1.4 million bytes. Their ids end at 12,000
    // and those of the variables start at 20,001, so none is repeated, and the counter 30,000 lies
    // above both.
    for (int id = 1; id <= 12000; ++id)
        screens += "<element type=\"screen\"><property name=\"id\" value=\"" +
                   QByteArray::number(id) + "\"/><property name=\"elementname\" title=\"S" +
                   QByteArray::number(id) + "\" value=\"\"/></element>";
    for (int id = 20001; id <= 20100; ++id)
        variables += "<element type=\"channel\"><property name=\"id\" value=\"" +
                     QByteArray::number(id) + "\"/></element>";
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><project_settings>"
        "<property name=\"id_count\" value=\"30000\"/></project_settings>";
    // The sections are asked for in the same order both times, screens first, so in the second
    // text the reader has to go back for the variables. The "arm" node between them belongs to no
    // section and must be stepped over.
    for (const QByteArray& body :
         {"<screens>" + screens + "</screens><variables>" + variables + "</variables>",
          "<variables>" + variables + "</variables><arm/><screens>" + screens + "</screens>"}) {
        const QString plain = file(head + body + "</ZM_SCADA>");
        const QString inMemory = file(head + body + "<!-- held in memory --></ZM_SCADA>");
        ASSERT_TRUE(Reader(plain).ReadsAsStream());
        const QStringList lines = readAll(plain, sections(plain));
        // Two entries for the settings and the check, then for each section its name and its
        // elements: 2 + 1 + 12,000 + 1 + 100 = 12,104.
        EXPECT_EQ(lines.size(), 2 + 1 + 12000 + 1 + 100);
        EXPECT_EQ(lines, readAll(inMemory, sections(inMemory)).replaceInStrings(inMemory, plain));
    }
}

TEST_F(ReaderTest, EachElementLoadsItsOwnNodeAsTheXmlReaderGivesItWhenReadAsAStream)
{
    ASSERT_FALSE(ZMTreeNodeElementsFactory::HasCreator(ZMElementType::Graphic_Objects));
    std::optional<ZMTreeNodeElementRegistration<RecordingElement>> registration;
    registration.emplace(std::initializer_list<ZMElementType>{ZMElementType::Graphic_Objects});
    // The own nodes fixture without what the stream leaves to the in-memory reader; two elements
    // of one kind in a row, the second with fewer and other nodes than the first.
    const QByteArray first = withoutComments(fixture("own_nodes.xml"))
                                 .replace("<![CDATA[<raw & kept>]]>", "&lt;raw &amp; kept>")
                                 .replace("\t\t<property name=\"description\" title=\"After the "
                                          "child\" value=\"kept\"/>\n",
                                          "");
    // A property without a value and a node with other text than in the first element. Anything
    // left over from reading the first would appear in this one.
    const QByteArray second =
        "<element type=\"graphic_objects\"><property name=\"id\" value=\"9\"/><property "
        "name=\"comment\"/><messages_list>x</messages_list></element>";
    for (const bool both : {false, true}) {
        const QByteArray xml =
            both ? QByteArray(first).replace("</ZM_SCADA>", second + "</ZM_SCADA>") : first;
        ptree whole;
        std::istringstream in(xml.toStdString());
        boost::property_tree::read_xml(in, whole, boost::property_tree::xml_parser::no_comments);
        // The last child of the root is the element loaded last, and that is the node the
        // recording class holds: the fixture's own in the first round, the added one in the
        // second.
        ptree expected = std::prev(whole.get_child("ZM_SCADA").end())->second;
        expected.erase("element");

        const QString path = file(xml);
        Reader reader(path);
        ASSERT_TRUE(reader.ReadsAsStream());
        reader.CheckElements(root(path), 10, {});
        ChildElements_sp_t top;
        reader.BuildElements(root(path).front(), top, [] {});
        ASSERT_EQ(top.size(), both ? 2 : 1);
        EXPECT_EQ(toXml(RecordingElement::s_Loaded), toXml(expected)) << both;
        EXPECT_EQ(RecordingElement::s_Loaded.data(), expected.data()) << both;
        // The elements are dropped and the ids freed, so the second round can load the first
        // element again under its stored id.
        top.clear();
        releaseCoreSingletons();
    }
    registration.reset();
}

TEST_F(ReaderTest, AFileReadAsAStreamIsBuiltFromWhatTheCheckRead)
{
    // The two texts share the id 5 but differ in the rest, so the ids in the result tell which
    // text was read.
    const QByteArray before = document(element("objects", "5", element("group", "6")));
    const QByteArray other = document(element("objects", "5") + element("objects", "8"));
    // A save puts a new file in the old one's place: the reader still reads the old one.
    {
        const QString path = file(before);
        Reader reader(path);
        ASSERT_TRUE(reader.ReadsAsStream());
        reader.CheckElements(root(path), 20, {});
        // Written under a new name and then moved to the checked path, so the path leads to
        // another file while the reader keeps the one it opened.
        const QString replacement = file(other);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(replacement, path));
        ChildElements_sp_t top;
        reader.BuildElements(root(path).front(), top, [] {});
        // The group 6 exists in the earlier text alone, so the elements came from the file that
        // was checked and not from the one now at the path.
        EXPECT_EQ(describe(top), QStringList({"objects 5 ''", " group 6 ''"}));
    }
    releaseCoreSingletons();
    // Written over in place, the file no longer holds what was checked.
    const QString path = file(before);
    Reader reader(path);
    reader.CheckElements(root(path), 20, {});
    // This time the same file gets new content between the check and the building. The ids settled
    // by the check no longer fit it, so the reader has to notice the change and throw instead of
    // building the element 8, which was never checked.
    writeProject(path, other);
    ChildElements_sp_t top;
    try {
        reader.BuildElements(root(path).front(), top, [] {});
        ADD_FAILURE() << "built";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(QString::fromStdString(error.what()),
                  QStringLiteral("The file \"%1\" changed while it was read.").arg(path));
    }
}

} // namespace
