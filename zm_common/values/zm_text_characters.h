#pragma once

// Lengths of texts in characters, as a user counts them: a character beyond the first plane is
// two QChars (a surrogate pair) and counts once, so a cut keeps it whole or leaves it out, never
// half of it (half a pair is no UTF-8 and would damage the file it is written to). A UTF-8 text
// cut to a field of so many bytes likewise keeps its last character whole or leaves it out.
//
// Header-only: the plug-ins link no library of the project for it. Thread: any. Errors: none.

#include <QString>

#include <cstddef>

namespace Zm {

// The number of the first bytes of the UTF-8 text [data, data + size) that fit in maxBytes and
// end where a character ends: all of them when they fit, else maxBytes less the bytes of the
// character that does not fit whole. Bytes that are no UTF-8 there are cut at maxBytes.
inline std::size_t Utf8BytesOfWholeCharacters(const char* data, std::size_t size,
                                              std::size_t maxBytes)
{
    if (size <= maxBytes)
        return size;
    const auto byte = [data](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    // data[maxBytes] is the first byte left out: a continuation byte there belongs to a
    // character whose lead byte is at most three bytes before it.
    if ((byte(maxBytes) & 0xC0) != 0x80)
        return maxBytes;
    for (std::size_t lead = maxBytes; lead > 0 && maxBytes - lead < 3;) {
        --lead;
        if (byte(lead) >= 0xC0)
            return lead;
        if ((byte(lead) & 0xC0) != 0x80)
            break;
    }
    return maxBytes;
}

// The number of QChars that hold the first maxChars characters of text (all of it when it has
// no more); maxChars < 0 counts as 0.
inline int QCharsOfCharacters(const QString& text, int maxChars)
{
    // Never more characters than QChars: a short text needs no walk.
    if (maxChars >= text.size())
        return text.size();
    int at = 0;
    for (int characters = 0; at < text.size() && characters < maxChars; ++characters) {
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() &&
                          text.at(at + 1).isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return at;
}

// The number of characters of text.
inline int CharacterCount(const QString& text)
{
    int characters = 0;
    for (int at = 0; at < text.size(); ++at) {
        const bool secondOfPair =
            at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
        characters += secondOfPair ? 0 : 1;
    }
    return characters;
}

// The first maxChars characters of text.
inline QString LeftCharacters(const QString& text, int maxChars)
{
    return text.left(QCharsOfCharacters(text, maxChars));
}

} // namespace Zm
