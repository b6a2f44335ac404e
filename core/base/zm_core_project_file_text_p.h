#pragma once

// Internal to zm_core and its tests: what the project file reader does with the file's text before
// the XML parser sees it. The file is Base64 text, decoded chunk by chunk as it is read; the
// decoded XML is then checked against what the parser cannot safely read or what no save could
// write back: nesting deeper than the parser's recursion may go, and control characters (other
// than tab, line feed and carriage return), written raw or as character references.
//
// Thread: plain functions and a value class; any thread.
// Errors: none thrown; the checks report what they found.

#include <cstddef>
#include <string>

namespace zm_core_detail {

// The deepest nesting the project file reader accepts, in XML element levels.
inline constexpr int kMaxXmlDepth = 512;

// Decodes Base64 text that arrives in chunks exactly as QByteArray::fromBase64 decodes it whole:
// characters outside the alphabet (line breaks, padding, anything else) are skipped, and the
// bits left over at the end are dropped.
class Base64StreamDecoder
{
public:
    // Appends the bytes that the next size characters complete to out.
    void Decode(const char* data, std::size_t size, std::string& out);

private:
    unsigned m_uBits = 0; // the pending bits, m_iBitCount of them
    int m_iBitCount = 0;
};

// The offset of the first byte that is a control character other than tab, line feed and
// carriage return (NUL included); size when there is none.
std::size_t FindControlCharacter(const char* data, std::size_t size);

// True for a character code that no project file may hold: below U+0020 except tab, line feed and
// carriage return.
constexpr bool IsForbiddenControlCharacter(unsigned long code)
{
    return code < 0x20 && code != '\t' && code != '\n' && code != '\r';
}

struct XmlTextCheck
{
    bool tooDeep = false;          // elements nest more levels deep than the limit
    bool controlCharacter = false; // a character reference stands for a forbidden control character
    unsigned long character = 0;   // the code of the first such reference
};

// Walks the NUL-terminated text by the rules of the XML parser the reader uses (Boost's rapidxml
// as Boost.PropertyTree runs it: no declaration, comment, doctype or PI nodes, character
// references translated), without building anything, up to its end or to where the parser stops
// at a syntax error. It finds where the parser would descend into more than depthLimit open
// elements (the walk ends there), and character references that the parser would turn into
// forbidden control characters. Declarations, DOCTYPE and unknown "<!" constructs end where the
// parser ends them (brackets counted, quotes not), so a ">" inside quotes hides nothing from the
// count.
XmlTextCheck CheckXmlText(const char* text, int depthLimit);

} // namespace zm_core_detail
