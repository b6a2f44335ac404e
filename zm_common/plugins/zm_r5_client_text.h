#pragma once

// Text an R5 client sent (the user name it claims, a command's text), fit for an event-log record
// and a log line: the protocol proves nothing of it, so it may hold anything. Control characters
// (CR, LF, ESC and the rest of C0, DEL, C1) would forge or break lines and cannot stand in the
// event-log file; bytes that are no UTF-8 would do the same once decoded. Both become '?'. A name
// is cut to kClaimedNameChars characters, "..." marking the cut, so a record of it stays one
// short line. The host and the server plug-in use the same function, so a log line and the
// record of the same request show the same name.
//
// Header-only: the plug-in links no runtime library. Thread: any. Errors: none.

#include "zm_common/values/zm_text_characters.h"

#include <QString>

#include <string>

namespace zm_r5_server {

// A claimed user name, cut to this many characters.
inline constexpr int kClaimedNameChars = 64;

// text with every control character and undecodable byte (U+FFFD once decoded) made '?', cut to
// maxChars characters (and "..." appended) when it is longer; maxChars < 0: no cut.
inline QString CleanClientText(QString text, int maxChars = -1)
{
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            c = QLatin1Char('?');
    }
    if (maxChars < 0)
        return text;
    const int keep = Zm::QCharsOfCharacters(text, maxChars);
    return keep == text.size() ? text : text.left(keep) + QStringLiteral("...");
}

// A user name as the frame holds it (UTF-8).
inline QString CleanClaimedName(const std::string& name)
{
    return CleanClientText(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                           kClaimedNameChars);
}

} // namespace zm_r5_server
