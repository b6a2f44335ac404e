// The nesting guard of the project file readers (the development environment's project file and
// the runtime project file): the XML parser descends recursively, so a document nested deeper
// than it can safely go is refused before it is parsed.

#include "core/base/zm_core_project_file_p.h"

#include <algorithm>
#include <string_view>

namespace zm_core_detail {

bool XmlNestedDeeperThan(const char* data, std::size_t size, int limit)
{
    const std::string_view text(data, size);
    const auto skipPast = [&text](std::size_t from, std::string_view end) {
        const std::size_t found = text.find(end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    int depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        i = text.find('<', i);
        if (i == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(i);
        if (rest.rfind("<!--", 0) == 0) {
            i = skipPast(i + 4, "-->");
        } else if (rest.rfind("<![CDATA[", 0) == 0) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.rfind("<?", 0) == 0) {
            i = skipPast(i + 2, "?>");
        } else if (rest.rfind("<!", 0) == 0) {
            // A declaration; its internal subset may hold brackets and quoted texts.
            int brackets = 0;
            char quote = 0;
            for (i += 2; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    ++i;
                    break;
                }
            }
        } else if (rest.rfind("</", 0) == 0) {
            depth = std::max(0, depth - 1);
            i = skipPast(i + 2, ">");
        } else {
            // A start tag: attribute values may hold '>' and '/'.
            char quote = 0;
            bool selfClosing = false;
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    selfClosing = text[i - 1] == '/';
                    ++i;
                    break;
                }
            }
            if (!selfClosing && ++depth > limit)
                return true;
        }
    }
    return false;
}

} // namespace zm_core_detail
