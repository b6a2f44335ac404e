// The texts of the link verbs' arguments: joining, splitting and the escapes that keep any text
// whole.

#include "core/link_fields/zm_link_fields.h"

namespace {

const QLatin1Char kArgumentSeparator('~');
const QLatin1Char kEscapeMark('#');
const QLatin1String kEscapedSeparator("#tilde#");
const QLatin1String kEscapedMark("#hash#");

QString escapeArgumentText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == kArgumentSeparator)
            escaped += kEscapedSeparator;
        else if (c == kEscapeMark)
            escaped += kEscapedMark;
        else
            escaped += c;
    }
    return escaped;
}

// One pass from the left, so that a decoded "#" never starts another escape. A "#" that starts
// neither escape stays as it is: texts joined without escaping still read as they were written.
QString unescapeArgumentText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QStringRef rest = text.midRef(i);
        if (rest.startsWith(kEscapedSeparator)) {
            plain += kArgumentSeparator;
            i += kEscapedSeparator.size();
        } else if (rest.startsWith(kEscapedMark)) {
            plain += kEscapeMark;
            i += kEscapedMark.size();
        } else {
            plain += text.at(i++);
        }
    }
    return plain;
}

} // namespace

QString JoinLinkVerbArguments(const QStringList& texts)
{
    QStringList escaped;
    escaped.reserve(texts.size());
    for (const QString& text : texts)
        escaped << escapeArgumentText(text);
    return escaped.join(kArgumentSeparator);
}

bool SplitLinkVerbArguments(const QString& argument, int count, QStringList& texts)
{
    QStringList parts = argument.split(kArgumentSeparator, Qt::KeepEmptyParts);
    if (parts.size() != count)
        return false;
    for (QString& part : parts)
        part = unescapeArgumentText(part);
    texts = std::move(parts);
    return true;
}

QString JoinLinkVerbArgument(const QString& first, const QString& second)
{
    return JoinLinkVerbArguments({first, second});
}

bool SplitLinkVerbArgument(const QString& argument, QString& first, QString& second)
{
    QStringList texts;
    if (!SplitLinkVerbArguments(argument, 2, texts))
        return false;
    first = texts.at(0);
    second = texts.at(1);
    return true;
}
