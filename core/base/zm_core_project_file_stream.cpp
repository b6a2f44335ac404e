// The streaming scanner of project files. It follows the parser of the in-memory reader (rapidxml
// with read_xml's flags) step by step for the constructs it takes, with that parser's character
// tables, so that a file it accepts gives the very names, values and texts the parser would; at
// the first construct it does not take it gives up rather than guess.

#include "core/base/zm_core_project_file_stream_p.h"

#include <boost/property_tree/detail/rapidxml.hpp>

#include <cstring>
#include <stdexcept>

namespace zm_core_detail {

namespace {

using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

// The cast matters for bytes from 0x80 up: where char is signed they would otherwise be negative
// indexes into the 256-entry tables.
unsigned char at(const char* p)
{
    return static_cast<unsigned char>(*p);
}
bool isSpace(const char* p)
{
    return Tables::lookup_whitespace[at(p)] != 0;
}
bool isNameCharacter(const char* p)
{
    return Tables::lookup_node_name[at(p)] != 0;
}
bool isAttributeNameCharacter(const char* p)
{
    return Tables::lookup_attribute_name[at(p)] != 0;
}
// The table has no entry set for NUL, so this loop, like the name loops, stops at the terminator
// of the text without a length check.
void skipSpace(const char*& p)
{
    while (isSpace(p))
        ++p;
}

// Appends code as the parser inserts a numeric reference: UTF-8.
void appendUtf8(unsigned long code, std::string& out)
{
    // The lead byte holds the top bits and each following byte six more. For 0xE9: 0xE9 >> 6 is 3,
    // giving 0xC3, and the low six bits 0x29 give 0xA9. The caller has already refused codes from
    // 0x110000 up, so four bytes are enough.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Three answers are needed because a chunk can end in the middle of a word: "xm" at the end of the
// text may still become "xml", while "xa" never can.
enum class Prefix
{
    Yes,
    No,
    Unknown // the text ends before it is known
};
Prefix startsWith(const char* p, std::string_view word)
{
    for (const char c : word) {
        if (*p == '\0')
            return Prefix::Unknown;
        if (*p++ != c)
            return Prefix::No;
    }
    return Prefix::Yes;
}

// The named entities the parser translates.
struct NamedEntity
{
    // The ";" is part of the text, so a reference without it matches no entry and makes translate
    // fail.
    std::string_view text; // after "&"
    char character;
};
constexpr NamedEntity kNamedEntities[] = {
    {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}, {"gt;", '>'}, {"lt;", '<'}};

// Reads the numeric reference at p ("&#" already passed) up to its ";". Only plain forms are
// taken: the parser reads decimal digits with its hexadecimal table and lets long numbers wrap.
bool readNumericReference(const char*& p, const char* end, unsigned long& code)
{
    // Only a small x marks hexadecimal. With a capital X the digit loop stops at once and the
    // reference is refused for having no digits.
    const bool hex = p < end && *p == 'x';
    if (hex)
        ++p;
    const char* digits = p;
    code = 0;
    // The digit limit keeps code from overflowing: at most 0xFFFFFF or 9999999. A further digit
    // stands where the ";" must be and so refuses the reference, leading zeros included.
    for (; p < end && p - digits < (hex ? 6 : 7); ++p) {
        const unsigned char c = at(p);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        code = code * (hex ? 16 : 10) + digit;
    }
    // The end is tested before *p is read, since the reference may be cut off by the end of the
    // value or text run.
    if (p == digits || p >= end || *p != ';' || code >= 0x110000 ||
        IsForbiddenControlCharacter(code))
        return false;
    ++p;
    return true;
}

} // namespace

// The file is held by reference and must outlive this object. The chunk buffer is sized once here
// and reused by each read.
DecodedFile::DecodedFile(QFile& file, QString cannotReadText, qint64 chunkBytes)
    : m_File(file), m_sCannotRead(std::move(cannotReadText)), m_Chunk(std::size_t(chunkBytes))
{
}

// The whole checkpoint is restored, decoder included, because a chunk can end inside a Base64
// group whose bits are still pending.
void DecodedFile::Seek(const DecodeCheckpoint& checkpoint)
{
    if (!m_File.seek(checkpoint.fileOffset))
        throw std::logic_error(m_sCannotRead.toStdString());
    m_Position = checkpoint;
}

bool DecodedFile::ReadChunk(std::string& out)
{
    const qint64 got = m_File.read(m_Chunk.data(), qint64(m_Chunk.size()));
    if (got < 0)
        throw std::logic_error(m_sCannotRead.toStdString());
    if (got == 0)
        return false;
    // out may already hold an unfinished token from earlier chunks, so the decoded offset grows
    // only by what this call appended.
    const std::size_t before = out.size();
    m_Position.decoder.Decode(m_Chunk.data(), std::size_t(got), out);
    m_Position.fileOffset += got;
    m_Position.decodedOffset += out.size() - before;
    return true;
}

// With a depth above 0 the scan begins inside an open root, so the root counts as seen and a byte
// order mark is no longer looked for. Clearing the dropped count makes tag offsets count from this
// point.
void XmlStreamScanner::Start(int depth)
{
    m_iDepth = depth;
    m_bRootSeen = depth > 0;
    m_bRootDone = false;
    m_uDropped = 0;
}

// Copies the stretches between references unchanged and replaces each reference: "a&lt;b" gives
// "a", then "<", then "b". On a false return, out holds only a part and must not be used.
bool XmlStreamScanner::translate(const char* from, const char* to, std::string& out) const
{
    out.clear();
    for (const char* p = from; p < to;) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', std::size_t(to - p)));
        if (!amp) {
            out.append(p, std::size_t(to - p));
            break;
        }
        out.append(p, std::size_t(amp - p));
        p = amp + 1;
        if (p < to && *p == '#') {
            unsigned long code = 0;
            ++p;
            if (!readNumericReference(p, to, code))
                return false;
            appendUtf8(code, out);
            continue;
        }
        bool known = false;
        for (const NamedEntity& entity : kNamedEntities) {
            // substr cuts at the end of the range, so an entity broken off by the end of the value
            // compares unequal instead of reading beyond it.
            if (std::string_view(p, std::size_t(to - p)).substr(0, entity.text.size()) ==
                entity.text) {
                out.push_back(entity.character);
                p += entity.text.size();
                known = true;
                break;
            }
        }
        // The parser keeps an unknown "&" as it stands; such text is not the writer's.
        if (!known)
            return false;
    }
    return true;
}

// Works on its own cursor q and moves p only when the whole tag has been read. When the text runs
// out earlier, no event has been given and no depth changed, so the tag can be scanned again from
// its "<" with more text.
XmlStreamScanner::Step XmlStreamScanner::startTag(const char*& p, const char* text,
                                                  XmlEvents& events)
{
    const char* q = p + 1;
    const char* name = q;
    while (isNameCharacter(q))
        ++q;
    // The end of the text is tested before the name is judged, as the name may go on in the next
    // chunk.
    if (*q == '\0')
        return Step::NeedMore;
    if (q == name)
        return Step::Unusual;
    const std::string_view tagName(name, std::size_t(q - name));
    skipSpace(q);
    m_Attributes.clear();
    std::size_t translated = 0;
    while (isAttributeNameCharacter(q)) {
        const char* attributeName = q;
        while (isAttributeNameCharacter(q))
            ++q;
        const std::string_view key(attributeName, std::size_t(q - attributeName));
        skipSpace(q);
        if (*q == '\0')
            return Step::NeedMore;
        if (*q != '=')
            return Step::Unusual;
        ++q;
        skipSpace(q);
        const char quote = *q;
        if (quote == '\0')
            return Step::NeedMore;
        if (quote != '"' && quote != '\'')
            return Step::Unusual;
        const char* value = ++q;
        // The search is for the opening quote's own kind, so ">", "<" and the other quote may
        // stand inside a value without ending it.
        const char* end =
            static_cast<const char*>(std::memchr(value, quote, std::size_t(m_pEnd - value)));
        if (!end)
            return Step::NeedMore;
        std::string_view valueText(value, std::size_t(end - value));
        // A value without "&" stays a view into the scanned buffer and is not copied. Names and
        // values are therefore good only during the startElement call.
        if (valueText.find('&') != std::string_view::npos) {
            // Strings are reused from tag to tag and added only when a tag needs more. Growing a
            // deque at its end leaves the existing strings in place; in a vector they could move,
            // and views already stored in m_Attributes would dangle.
            if (translated == m_Values.size())
                m_Values.emplace_back();
            std::string& out = m_Values[translated++];
            if (!translate(value, end, out))
                return Step::Unusual;
            valueText = out;
        }
        m_Attributes.push_back({key, valueText});
        q = end + 1;
        skipSpace(q);
    }
    bool empty = false;
    if (*q == '/') {
        empty = true;
        ++q;
    }
    if (*q == '\0')
        return Step::NeedMore;
    if (*q != '>')
        return Step::Unusual;
    if (m_iDepth == 0 && m_bRootSeen)
        return Step::Unusual; // a second top-level element
    if (m_iDepth + 1 > kDepthLimit)
        return Step::Unusual;
    // Computed before p moves on and before the event, which may ask for it. With 1000 bytes
    // dropped and the tag at 24 in the buffer, the offset is 1024.
    m_uTagOffset = m_uDropped + std::uint64_t(p - text);
    p = q + 1;
    m_bRootSeen = true;
    ++m_iDepth;
    if (!events.startElement(tagName, m_Attributes.data(), m_Attributes.size()))
        return Step::Stop;
    // An empty element raised the depth above like any other, so its end has to be handled here to
    // lower it again.
    return empty ? endTag(events) : Step::Ok;
}

XmlStreamScanner::Step XmlStreamScanner::endTag(XmlEvents& events)
{
    --m_iDepth;
    if (m_iDepth == 0)
        m_bRootDone = true;
    return events.endElement() ? Step::Ok : Step::Stop;
}

// A run is handed on only once the "<" after it is found, so text spread over several chunks
// reaches the events as one piece.
XmlStreamScanner::Step XmlStreamScanner::textRun(const char*& p, const char* from,
                                                 XmlEvents& events)
{
    const char* lt = static_cast<const char*>(std::memchr(p, '<', std::size_t(m_pEnd - p)));
    if (!lt)
        return Step::NeedMore;
    if (!translate(from, lt, m_Text))
        return Step::Unusual;
    p = lt;
    return events.text(m_Text) ? Step::Ok : Step::Stop;
}

// Reads one token per turn of the loop and hands it to the events. On Unusual, at is left as it
// was, since the caller is expected to abandon the scan.
XmlStreamScanner::Status XmlStreamScanner::Scan(const char* text, std::size_t size, std::size_t& at,
                                                bool last, XmlEvents& events)
{
    const char* p = text + at;
    m_pEnd = text + size;
    // A step that needs more text starts again from its token's beginning.
    const auto result = [&](Step step, const char* token) {
        switch (step) {
        case Step::NeedMore:
            at = std::size_t(token - text);
            // With no text to follow, an unfinished token can never be completed, so the file goes
            // to the in-memory reader.
            return last ? Status::Unusual : Status::NeedMore;
        case Step::Unusual:
            return Status::Unusual;
        case Step::Stop:
            // p is already past the token whose event asked to stop, so that token is not given
            // again.
            at = std::size_t(p - text);
            return Status::Stopped;
        case Step::Ok:
            break;
        }
        return Status::Done; // not reached
    };
    // Looked for only at the very start of the document. If just part of the mark has arrived,
    // more text is asked for; an empty text goes on to the loop, which handles it.
    if (p == text && m_uDropped == 0 && !m_bRootSeen) {
        const Prefix bom = startsWith(p, "\xEF\xBB\xBF");
        if (bom == Prefix::Unknown && *p != '\0')
            return result(Step::NeedMore, p);
        if (bom == Prefix::Yes)
            p += 3;
    }
    for (;;) {
        const char* token = p;
        if (m_iDepth == 0) {
            skipSpace(p);
            if (*p == '\0') {
                at = std::size_t(p - text);
                if (!last)
                    return Status::NeedMore;
                // Blanks around the root are consumed, but the end of the text is a complete
                // document only if the root was closed.
                return m_bRootDone ? Status::Done : Status::Unusual;
            }
            if (*p != '<' || m_bRootDone)
                return Status::Unusual;
            if (p[1] == '?') {
                // The declaration, which the parser skips up to its "?>".
                const Prefix xml = startsWith(p + 2, "xml");
                if (m_bRootSeen || xml == Prefix::No)
                    return Status::Unusual;
                // The order of the tests matters: p[5], the character after "<?xml", is read only
                // when all three letters matched and so lies within the text or on its NUL.
                if (xml == Prefix::Unknown || p[5] == '\0')
                    return result(Step::NeedMore, token);
                // A blank must follow, which keeps "<?xml-stylesheet" from passing as the
                // declaration.
                if (!isSpace(p + 5))
                    return Status::Unusual;
                const char* end = std::strstr(p + 5, "?>");
                if (!end)
                    return result(Step::NeedMore, token);
                p = end + 2;
                continue;
            }
        } else if (*p != '<') {
            // Text, blanks alone included: the parser keeps those as text too.
            if (*p == '\0')
                return result(Step::NeedMore, token);
            const Step step = textRun(p, token, events);
            if (step != Step::Ok)
                return result(step, token);
            continue;
        }
        // The character after "<" decides between a start tag, an end tag and an unusual
        // construct, so nothing can be chosen without it.
        if (p[1] == '\0')
            return result(Step::NeedMore, token);
        if (p[1] == '!' || p[1] == '?')
            return Status::Unusual;
        Step step = Step::Ok;
        if (p[1] == '/') {
            if (m_iDepth == 0)
                return Status::Unusual;
            // The parser skips the closing name without comparing it.
            const char* q = p + 2;
            while (isNameCharacter(q))
                ++q;
            skipSpace(q);
            if (*q == '\0')
                return result(Step::NeedMore, token);
            if (*q != '>')
                return Status::Unusual;
            // p moves before the event so that a stop reports the place after the closing tag.
            p = q + 1;
            step = endTag(events);
        } else {
            step = startTag(p, text, events);
        }
        if (step != Step::Ok)
            return result(step, token);
    }
}

XmlStreamScanner::Status ScanFile(DecodedFile& file, const DecodeCheckpoint& checkpoint,
                                  std::uint64_t skip, XmlStreamScanner& scanner, XmlEvents& events,
                                  std::vector<DecodeCheckpoint>* checkpoints,
                                  const std::function<void()>* chunkRead)
{
    file.Seek(checkpoint);
    std::string buffer;
    std::size_t at = 0;
    for (;;) {
        // Taken before the read, so that it names the start of the chunk about to be decoded. The
        // last read, which finds the end of the file, adds one too.
        if (checkpoints)
            checkpoints->push_back(file.Position());
        const std::size_t fresh = buffer.size();
        const bool last = !file.ReadChunk(buffer);
        // Only the new bytes are searched. The search has to come before the scan, which takes a
        // NUL as the end of the text.
        if (checkpoints && FindControlCharacter(buffer.data() + fresh, buffer.size() - fresh) <
                               buffer.size() - fresh)
            return XmlStreamScanner::Status::Unusual;
        // Skipped bytes can span chunks: with skip 1500 and chunks of 1000 decoded bytes, the
        // first is dropped whole and the second loses 500. They are not reported to the scanner,
        // so its offsets count from after them.
        if (skip > 0) {
            const std::size_t dropped = std::size_t(std::min<std::uint64_t>(skip, buffer.size()));
            buffer.erase(0, dropped);
            skip -= dropped;
            if (skip > 0 && !last)
                continue;
        }
        const XmlStreamScanner::Status status =
            scanner.Scan(buffer.data(), buffer.size(), at, last, events);
        // With last set, Scan does not answer NeedMore, so the loop ends at the end of the file at
        // the latest.
        if (status != XmlStreamScanner::Status::NeedMore)
            return status;
        if (chunkRead && *chunkRead)
            (*chunkRead)();
        // The unfinished token moves to the front; the next chunk goes after it.
        buffer.erase(0, at);
        // Keeps tag offsets right although the buffer now begins at the unfinished token, which is
        // also why at goes back to 0.
        scanner.Dropped(at);
        at = 0;
    }
}

} // namespace zm_core_detail
