#pragma once

// The project file reader of both programs, with every defence a project file needs. A project
// file is one line of Base64 text whose decoded bytes are UTF-8 XML below the root "ZM_SCADA".
// Elements are "element" nodes, nested as the project tree is, that hang either from the root
// (the development environment's file) or from sections of it (the runtime's "screens",
// "variables", ...). Each holds "property" children; "id", "elementname" (its title), "subtype"
// and "position" are read here, the rest by the element's own Load.
//
// Reading takes two steps, so that a refused file leaves everything as it was:
//   1. The constructor reads the file, decoding the Base64 text as it goes; refuses a file whose
//      text does not begin as XML ("The file ... is not a ZM SCADA project file"), text with
//      control characters or nested deeper than the parser can descend (both Error 6); and
//      parses it (a syntax error fails with the parser's own message). CheckElements then
//      walks every element node of the sections: a type is present (Error 3), the kind may stand
//      where it was found, inside its parent's kind or at the top of its section
//      (zm_core_element_placement.h; the text names the element, its kind and the parent's, Error
//      11), the id is in range and held by no other element of the file nor by a live element
//      outside the project being replaced (Error 5), a screen item has a type id of 0 or more
//      (Error 7), and the stored id counter is in range (Error 4). Nothing is built and nothing
//      outside the reader changes.
//   2. BuildElements creates the elements of a checked section with ZMTreeNodeElementsFactory,
//      each before its children, loads each from its own node and adds nested ones to their
//      parents.
// A file in the plain form the writer gives is read as a stream and never held whole: step 1
// reads it once, keeping the settings and a small record per element node, and each
// BuildElements reads its section again from the file, which the reader keeps open (a save puts
// a new file in its place and leaves this one as it was). Any other file (comments, CDATA, a
// DOCTYPE, syntax errors, control characters, deep nesting, ...) is held in memory and parsed
// whole; both ways read and refuse every file alike, with the same texts.
// An element stored without a readable id (none, -1, or a text that is no number) gets a fresh
// id after the check, numbered after the stored counter and every stored id.
//
// Ownership: the reader owns the open file, or the decoded text and the parsed document, and frees
// them when it goes; the elements it builds belong to the caller.
// Thread: the opening thread; elements register in the process-wide id registry as they are
// built.
// Errors: every failure is a std::exception (std::logic_error with the failure text, the parser's
// error for syntax) for the open operation to catch; the numbered texts end in " Error N.". A
// file that opened and was read but holds no sound project (damaged, cut, not a project file)
// fails with ZMDamagedProjectFile, so that the open can add what to open instead; a file that
// cannot be opened or read fails with a plain std::logic_error.

#include "core/base/zm_core_base_element.h"

#include <QByteArray>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What a file that opened holds is no sound project: its text damaged, cut short or not a
// project file's. The open that catches it says what to open instead.
class ZMDamagedProjectFile : public std::logic_error
{
public:
    using std::logic_error::logic_error;

    // The failure's text as one sentence more, followed by mend.
    std::string With(const QString& mend) const;
};

class ZMProjectFileReader
{
public:
    // One part of the file whose "element" children are top-level elements.
    struct Section
    {
        // The root's child of this name holds the element nodes (the first such child); null
        // for the root itself.
        const char* node = nullptr;
        // The failure text of a top-level element node without type. Nested ones fail alike in
        // every section: "The file "%1" is damaged or not in the correct format. Error 3.".
        QString missingTypeText;
    };

    struct RootShape
    {
        bool found = false; // a top-level "ZM_SCADA" element
        bool hasAttributes = false;
        bool hasChildren = false; // child elements, whatever their names
    };

    struct ElementsCheck
    {
        int count = 0;   // element nodes of the sections at every depth
        long nextId = 0; // where the id counter goes once the file is taken
    };

    // A project file is read as a stream, but one far longer than any project is refused before
    // a byte is read: a file planted or grown at a project's name cannot keep a station reading.
    static constexpr long long kMaxProjectFileBytes = 1LL << 30;

    // Reads, checks and parses the file at path (see above). parserName is the file name the
    // parser's messages give; empty gives "<unspecified file>". An absent file is reported as a
    // file that cannot be opened; callers that number that case test for it first. A pipe, a
    // folder or a device at path, or a file longer than kMaxProjectFileBytes, is refused with the
    // reason, which names path. chunkRead, when given, is called as the first read of a file
    // read as a stream goes, after each megabyte of it (the building reads report per element).
    explicit ZMProjectFileReader(const QString& path, const std::string& parserName = {},
                                 std::function<void()> chunkRead = {});
    ~ZMProjectFileReader();

    ZMProjectFileReader(const ZMProjectFileReader&) = delete;
    ZMProjectFileReader& operator=(const ZMProjectFileReader&) = delete;

    // Whether the file is read as a stream (the plain form the writer gives) rather than held in
    // memory as a whole (anything unusual); both read every file alike.
    bool ReadsAsStream() const;

    RootShape Root() const;
    // The root node as a property tree, without the element nodes of the sections: its
    // attributes, the settings nodes and whatever else it holds, as the XML reader of
    // Boost.PropertyTree gives them.
    boost::property_tree::ptree SettingsTree(const std::vector<Section>& sections) const;

    // Step 1 for all sections; storedIdCount is the project settings' "id_count". The ids that
    // elements of replaced (and their subtrees) hold count as free, since the open drops them.
    // Throws on the first fault, in document order.
    ElementsCheck CheckElements(const std::vector<Section>& sections, long storedIdCount,
                                const ChildElements_sp_t& replaced);
    // Makes the element of one node in place of ZMTreeNodeElementsFactory (the runtime keeps some
    // kinds as plain folders). It must return a new element of the given id.
    using ElementMaker = std::function<ZMCoreBaseElement*(
        ZMCoreBaseElement* parent, ZMElementType type, long id, const QString& name, int subtype,
        const QString& position)>;

    // From now on BuildElements tells each stored property name that an element's kind does
    // not read, once per kind, with mend saying where to mend it (zm_core_unknown_properties.h).
    // leftUnread, when given, names the kinds that make builds as plain folders, whose stored
    // properties this program leaves unread on purpose: not told. An element whose stored kind
    // names no kind of this program is told too, once per kind name, with kindMend (mend when
    // empty).
    void TellUnknownProperties(const QString& mend,
                               std::function<bool(ZMElementType)> leftUnread = {},
                               const QString& kindMend = {});

    // Step 2 for one section checked before: appends each top-level element to topLevel once it
    // is loaded, before its children are built. step is called once before each element; make,
    // when given, makes the elements. It throws only when an id became taken after the check (an
    // element of the replaced project that lives on elsewhere), or when a file read as a stream
    // no longer holds what step 1 read ("The file ... changed while it was read.").
    void BuildElements(const Section& section, ChildElements_sp_t& topLevel,
                       const std::function<void()>& step, const ElementMaker& make = {});

    // Both steps for the "element" children of an element's node given as a property tree: they
    // become children of parent, with the same checks, before anything is built. The id counter
    // is moved above their ids. path names the file in failure texts.
    static void AddChildElements(const boost::property_tree::ptree& node, ZMCoreBaseElement* parent,
                                 const QString& path, const std::function<void()>& step);

    // The most bytes of XML text from outside a project file (the clipboard) that ParseXmlText
    // takes.
    static constexpr int kMaxXmlTextBytes = 16 << 20;
    // Parses XML text that comes from outside the program with the defences of a project file:
    // text longer than maxBytes, nested deeper than the file reader descends, holding forbidden
    // control characters (raw or as references) or badly formed is refused. Otherwise tree is
    // replaced by the document as Boost's XML reader gives it (its elements as children). False,
    // with tree left as it was, on a refusal, whose reason goes to reason when given.
    static bool ParseXmlText(const QByteArray& text, boost::property_tree::ptree& tree,
                             int maxBytes = kMaxXmlTextBytes, QString* reason = nullptr);
    // ParseXmlText for the text of the file at path, which is opened without following a
    // symbolic link and without waiting on a pipe: anything but a regular file is refused, and so
    // is a file longer than maxBytes, before more is read.
    static bool ParseXmlFile(const QString& path, boost::property_tree::ptree& tree,
                             int maxBytes = kMaxXmlTextBytes, QString* reason = nullptr);

private:
    struct Document;
    std::unique_ptr<Document> m_pDocument;
};
