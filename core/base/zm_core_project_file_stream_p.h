#pragma once

// Internal to zm_core and its tests: reading a project file's XML as a stream, a chunk of the
// file at a time, so that neither the decoded text nor a document of it is ever held whole.
//
// The scanner takes the plain form the project file writer gives: a declaration, elements,
// attributes in double or single quotes, text, the five named entities and numeric character
// references. Where it accepts the text it reads it exactly as the parser of the in-memory reader
// (Boost's rapidxml with read_xml's flags) does: the same names, attribute values, text runs and
// whitespace rules. Anything else stops it as unusual: comments, CDATA, DOCTYPE, processing
// instructions, unknown entities, syntax errors, control characters, deep nesting, a second
// top-level element. The caller then reads the file in memory, whose parser gives its own
// verdict and messages, so unusual and damaged files read and fail exactly as they always did.
//
// Thread: value classes; any thread. Errors: DecodedFile throws std::logic_error when the file
// cannot be read; the scanner throws nothing and reports what it found.

#include "core/base/zm_core_project_file_text_p.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zm_core_detail {

// What a scan hands on, in document order. A false answer stops the scan (Stopped).
class XmlEvents
{
public:
    struct Attribute
    {
        std::string_view name;
        std::string_view value; // character references translated
    };

    virtual ~XmlEvents() = default;
    // An element's start tag with its attributes; an empty element's endElement follows at once.
    virtual bool startElement(std::string_view name, const Attribute* attributes,
                              std::size_t count) = 0;
    // A text run between two tags inside the root, blanks alone included, as the parser keeps
    // it.
    virtual bool text(std::string_view data) = 0;
    virtual bool endElement() = 0;
};

// Where decoding can start again: a read chunk's offset in the file, the decoder's pending bits
// there and how many decoded bytes come before it.
struct DecodeCheckpoint
{
    qint64 fileOffset = 0;
    std::uint64_t decodedOffset = 0;
    Base64StreamDecoder decoder;
};

// The decoded text of an open project file, a chunk at a time from a checkpoint.
class DecodedFile
{
public:
    static constexpr qint64 kChunkBytes = 1 << 20;

    // cannotReadText is the failure text of a read error; chunkBytes is how much Base64 text a
    // chunk takes (tests make it small).
    DecodedFile(QFile& file, QString cannotReadText, qint64 chunkBytes = kChunkBytes);

    void Seek(const DecodeCheckpoint& checkpoint);
    // Where the next chunk starts.
    const DecodeCheckpoint& Position() const { return m_Position; }
    // Appends the next chunk's decoded bytes to out; false at the end of the file.
    bool ReadChunk(std::string& out);

private:
    QFile& m_File;
    QString m_sCannotRead;
    DecodeCheckpoint m_Position;
    std::vector<char> m_Chunk;
};

class XmlStreamScanner
{
public:
    enum class Status
    {
        NeedMore, // the text so far is fine; give more
        Done,     // the document is complete (only with last)
        Stopped,  // the events asked to stop
        Unusual   // the text needs the in-memory parser
    };

    // Deeper nesting than this is left to the in-memory reader, whose limit is a little deeper.
    static constexpr int kDepthLimit = kMaxXmlDepth - 8;

    // Starts at a tag inside depth open elements (0: the document's start).
    void Start(int depth);

    // Scans text[at, size) (text[size] must be NUL, and the text holds no control character),
    // moving at past what it consumed; the rest is an unfinished token to be given again with
    // more text after it. last: no more text follows.
    Status Scan(const char* text, std::size_t size, std::size_t& at, bool last, XmlEvents& events);

    // The offset, counted from the Start, of the tag whose startElement is being called.
    std::uint64_t TagOffset() const { return m_uTagOffset; }
    // Call when the caller drops consumed text from the front of its buffer.
    void Dropped(std::size_t bytes) { m_uDropped += bytes; }

private:
    enum class Step
    {
        Ok,
        NeedMore,
        Unusual,
        Stop
    };

    Step startTag(const char*& p, const char* text, XmlEvents& events);
    Step endTag(XmlEvents& events);
    Step textRun(const char*& p, const char* from, XmlEvents& events);
    // Translates the references of [from, to) into a scratch string; false on anything unusual.
    bool translate(const char* from, const char* to, std::string& out) const;

    const char* m_pEnd = nullptr; // the end of the text being scanned
    int m_iDepth = 0;
    bool m_bRootSeen = false;
    bool m_bRootDone = false;
    std::uint64_t m_uDropped = 0;
    std::uint64_t m_uTagOffset = 0;
    std::vector<XmlEvents::Attribute> m_Attributes;
    std::deque<std::string> m_Values; // translated values, stable while the events read them
    std::string m_Text;
};

// Scans the decoded text of file from checkpoint, starting skip decoded bytes after it, with
// scanner already started. The first pass over a file gives checkpoints: each chunk's checkpoint
// is appended, and text with control characters is unusual. A later pass over the same file
// skips that search (a NUL that came in since only ends the scan as unusual). chunkRead, when
// given, is called after each chunk is scanned.
XmlStreamScanner::Status ScanFile(DecodedFile& file, const DecodeCheckpoint& checkpoint,
                                  std::uint64_t skip, XmlStreamScanner& scanner, XmlEvents& events,
                                  std::vector<DecodeCheckpoint>* checkpoints = nullptr,
                                  const std::function<void()>* chunkRead = nullptr);

} // namespace zm_core_detail
