// The project file's text before parsing: streaming Base64 decoding and the check of the decoded
// XML against the parser's own rules.
//
// The XML parser (rapidxml inside Boost.PropertyTree) descends recursively, three calls per open
// element, and a deep enough document overflows the stack. Counting the nesting beforehand only
// protects when the count reads the text exactly as the parser does: a ">" the count takes as
// quoted while the parser ends a DOCTYPE at it lets a deep document through. So the walk below
// follows the parser's functions one by one (document loop, node kinds, element, attributes,
// contents, character references) with its very character tables, keeping a depth number where
// the parser recurses. Wherever the parser would throw, the walk stops: the parser then reports
// its own error before it reaches any deeper.

#include "core/base/zm_core_project_file_text_p.h"

#include <boost/property_tree/detail/rapidxml.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace zm_core_detail {

namespace {

using Tables = boost::property_tree::detail::rapidxml::internal::lookup_tables<0>;

// -1 for characters outside the Base64 alphabet.
constexpr std::array<signed char, 256> makeBase64Values()
{
    std::array<signed char, 256> values{};
    for (auto& value : values)
        value = -1;
    for (int i = 0; i < 26; ++i) {
        values[std::size_t('A' + i)] = static_cast<signed char>(i);
        values[std::size_t('a' + i)] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values[std::size_t('0' + i)] = static_cast<signed char>(52 + i);
    values[std::size_t('+')] = 62;
    values[std::size_t('/')] = 63;
    return values;
}

constexpr std::array<signed char, 256> kBase64Values = makeBase64Values();

constexpr std::size_t index(char c)
{
    return static_cast<unsigned char>(c);
}

bool isWhitespace(char c)
{
    return Tables::lookup_whitespace[index(c)] != 0;
}
bool isNodeNameCharacter(char c)
{
    return Tables::lookup_node_name[index(c)] != 0;
}
bool isAttributeNameCharacter(char c)
{
    return Tables::lookup_attribute_name[index(c)] != 0;
}

// True when text starts with word; reads no further than the first difference, so never past the
// terminating NUL.
bool startsWith(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        if (*text != *word)
            return false;
    }
    return true;
}

// c is the lower-case ASCII letter or its capital.
bool isLetter(char c, char lower)
{
    return c == lower || c == lower - 'a' + 'A';
}

// The walk. Every function that can stop returns false where the parser throws.
class ParserMirror
{
public:
    ParserMirror(const char* text, int limit) : m_p(text), m_iLimit(limit) {}

    XmlTextCheck run()
    {
        // The byte order mark, which the parser skips.
        if (startsWith(m_p, "\xEF\xBB\xBF"))
            m_p += 3;
        while (!m_Check.tooDeep) {
            if (m_iDepth == 0) {
                skipWhitespace();
                if (*m_p == '\0' || *m_p != '<')
                    break; // the end, or the parser's "expected <"
                ++m_p;
                if (!node())
                    break;
            } else if (!contentStep()) {
                break;
            }
        }
        return m_Check;
    }

private:
    void skipWhitespace()
    {
        while (isWhitespace(*m_p))
            ++m_p;
    }
    // Skips to just after end; false at the NUL before it.
    bool skipPast(const char* end)
    {
        const std::size_t length = std::strlen(end);
        while (!startsWith(m_p, end)) {
            if (*m_p == '\0')
                return false;
            ++m_p;
        }
        m_p += length;
        return true;
    }

    // After "<": the node kinds of the parser's parse_node.
    bool node()
    {
        if (*m_p == '?') {
            ++m_p;
            // "<?xml " (any letter case) is the declaration, anything else a processing
            // instruction; both are skipped to "?>".
            if (isLetter(m_p[0], 'x') && isLetter(m_p[1], 'm') && isLetter(m_p[2], 'l') &&
                isWhitespace(m_p[3]))
                m_p += 4;
            return skipPast("?>");
        }
        if (*m_p == '!') {
            if (startsWith(m_p + 1, "--")) {
                m_p += 3;
                return skipPast("-->");
            }
            if (startsWith(m_p + 1, "[CDATA[")) {
                m_p += 8;
                return skipPast("]]>");
            }
            if (startsWith(m_p + 1, "DOCTYPE") && isWhitespace(m_p[8])) {
                m_p += 9;
                return doctype();
            }
            // Another "<!" construct: skipped to the first ">", quotes or not.
            ++m_p;
            while (*m_p != '>') {
                if (*m_p == '\0')
                    return false;
                ++m_p;
            }
            ++m_p;
            return true;
        }
        return element();
    }

    // Up to the first ">" outside brackets; brackets nest, quotes mean nothing.
    bool doctype()
    {
        while (*m_p != '>') {
            if (*m_p == '\0')
                return false;
            if (*m_p != '[') {
                ++m_p;
                continue;
            }
            ++m_p;
            for (int brackets = 1; brackets > 0; ++m_p) {
                if (*m_p == '[')
                    ++brackets;
                else if (*m_p == ']')
                    --brackets;
                else if (*m_p == '\0')
                    return false;
            }
        }
        ++m_p;
        return true;
    }

    bool element()
    {
        const char* name = m_p;
        while (isNodeNameCharacter(*m_p))
            ++m_p;
        if (m_p == name)
            return false;
        skipWhitespace();
        if (!attributes())
            return false;
        if (*m_p == '>') {
            ++m_p;
            if (++m_iDepth > m_iLimit)
                m_Check.tooDeep = true;
            return true;
        }
        if (*m_p == '/' && m_p[1] == '>') {
            m_p += 2;
            return true;
        }
        return false;
    }

    bool attributes()
    {
        while (isAttributeNameCharacter(*m_p)) {
            ++m_p;
            while (isAttributeNameCharacter(*m_p))
                ++m_p;
            skipWhitespace();
            if (*m_p != '=')
                return false;
            ++m_p;
            skipWhitespace();
            const char quote = *m_p;
            if (quote != '\'' && quote != '"')
                return false;
            ++m_p;
            if (!characters(quote == '"' ? Tables::lookup_attribute_data_2
                                         : Tables::lookup_attribute_data_1))
                return false;
            if (*m_p != quote)
                return false;
            ++m_p;
            skipWhitespace();
        }
        return true;
    }

    // One step of an open element's contents: its closing tag, a child node or a run of text.
    bool contentStep()
    {
        if (*m_p == '<') {
            if (m_p[1] != '/') {
                ++m_p;
                return node();
            }
            // Closing tags are not matched against the opening name.
            m_p += 2;
            while (isNodeNameCharacter(*m_p))
                ++m_p;
            skipWhitespace();
            if (*m_p != '>')
                return false;
            ++m_p;
            --m_iDepth;
            return true;
        }
        if (*m_p == '\0')
            return false;
        return characters(Tables::lookup_text);
    }

    // A run of text or an attribute value up to the character the table stops at, with the
    // parser's translation of references: the five named ones and "&#" decimal or "&#x"
    // hexadecimal digits (the parser's digit table for both, wrapping like its unsigned long),
    // then ";".
    bool characters(const unsigned char (&continues)[256])
    {
        while (continues[index(*m_p)]) {
            if (m_p[0] != '&') {
                ++m_p;
                continue;
            }
            if (startsWith(m_p + 1, "amp;")) {
                m_p += 5;
            } else if (startsWith(m_p + 1, "apos;") || startsWith(m_p + 1, "quot;")) {
                m_p += 6;
            } else if (startsWith(m_p + 1, "gt;") || startsWith(m_p + 1, "lt;")) {
                m_p += 4;
            } else if (m_p[1] == '#') {
                const bool hexadecimal = m_p[2] == 'x';
                m_p += hexadecimal ? 3 : 2;
                unsigned long code = 0;
                for (unsigned char digit; (digit = Tables::lookup_digits[index(*m_p)]) != 0xFF;
                     ++m_p)
                    code = code * (hexadecimal ? 16 : 10) + digit;
                if (code >= 0x110000 || *m_p != ';')
                    return false;
                ++m_p;
                if (IsForbiddenControlCharacter(code) && !m_Check.controlCharacter) {
                    m_Check.controlCharacter = true;
                    m_Check.character = code;
                }
            } else {
                ++m_p; // a lone "&" stays as it is
            }
        }
        return true;
    }

    const char* m_p;
    int m_iLimit;
    int m_iDepth = 0;
    XmlTextCheck m_Check;
};

} // namespace

void Base64StreamDecoder::Decode(const char* data, std::size_t size, std::string& out)
{
    // Room for the most the characters can complete (six bits each, some pending), written
    // through a pointer and trimmed afterwards.
    const std::size_t start = out.size();
    out.resize(start + size / 4 * 3 + 3);
    char* next = &out[start];
    unsigned bits = m_uBits;
    int count = m_iBitCount;
    std::size_t i = 0;
    while (i < size) {
        // Whole groups of four alphabet characters with no bits pending, as the writer makes
        // them, three bytes at a time.
        if (count == 0) {
            for (; i + 4 <= size; i += 4) {
                const int a = kBase64Values[index(data[i])];
                const int b = kBase64Values[index(data[i + 1])];
                const int c = kBase64Values[index(data[i + 2])];
                const int d = kBase64Values[index(data[i + 3])];
                if ((a | b | c | d) < 0)
                    break;
                const unsigned group =
                    unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
                *next++ = static_cast<char>(group >> 16);
                *next++ = static_cast<char>(group >> 8);
                *next++ = static_cast<char>(group);
            }
            if (i == size)
                break;
        }
        const int value = kBase64Values[index(data[i++])];
        if (value < 0)
            continue;
        bits = (bits << 6) | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            *next++ = static_cast<char>(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    out.resize(std::size_t(next - out.data()));
    m_uBits = bits;
    m_iBitCount = count;
}

std::size_t FindControlCharacter(const char* data, std::size_t size)
{
    // Blocks are tested without branches (the compiler vectorises that), and only a block with a
    // forbidden byte is looked at byte by byte.
    constexpr unsigned kForbidden = ~(1u << '\t' | 1u << '\n' | 1u << '\r');
    constexpr std::size_t kBlock = 64;
    for (std::size_t at = 0; at < size; at += kBlock) {
        const std::size_t end = std::min(size, at + kBlock);
        unsigned found = 0;
        for (std::size_t i = at; i < end; ++i) {
            const unsigned c = static_cast<unsigned char>(data[i]);
            found |= unsigned(c < 0x20) & (kForbidden >> (c & 31));
        }
        if (!found)
            continue;
        for (std::size_t i = at; i < end; ++i) {
            if (IsForbiddenControlCharacter(static_cast<unsigned char>(data[i])))
                return i;
        }
    }
    return size;
}

XmlTextCheck CheckXmlText(const char* text, int depthLimit)
{
    return ParserMirror(text, depthLimit).run();
}

} // namespace zm_core_detail
