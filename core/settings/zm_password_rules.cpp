/*
 * Measures passwords against a set of rules and turns the outcome into a short stored text and
 * back. Allows does the measuring; Of and Measured call it to fill an origin, which Text writes
 * and Read parses. Covers compares two rule sets without a password, so a stored origin can still
 * answer for rules set later.
 */
#include "core/settings/zm_password_rules.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

bool isUpper(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c.unicode() >= 0x0410 && c.unicode() <= 0x042F); // А to Я
}

bool isLower(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c.unicode() >= 0x0430 && c.unicode() <= 0x044F); // а to я
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A flag of the stored form: exactly "0" or "1".
bool readFlag(const QString& text, bool& flag)
{
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        return false;
    flag = text == QLatin1String("1");
    return true;
}

} // namespace

QString ZMPasswordRules::Text() const
{
    QString text =
        QCoreApplication::translate("ZMPasswordRules", "at least %1 characters").arg(minimumLength);
    if (complexity)
        text += QCoreApplication::translate(
            "ZMPasswordRules", ", with a digit, an upper-case and a lower-case letter");
    return text;
}

bool ZMPasswordRules::Allows(const QString& password) const
{
    // Only the length test trims: "  ab  " counts as 2. The loop below may scan the untrimmed text
    // because a blank belongs to none of the three classes.
    if (password.trimmed().size() < minimumLength)
        return false;
    if (!complexity)
        return true;
    bool digit = false;
    bool upper = false;
    bool lower = false;
    for (const QChar c : password) {
        digit = digit || isDigit(c);
        upper = upper || isUpper(c);
        lower = lower || isLower(c);
    }
    return digit && upper && lower;
}

bool ZMPasswordRules::Covers(const ZMPasswordRules& other) const
{
    // Rules of 10 with complexity cover 8 without it; 8 with complexity do not cover 10 without,
    // since a longer minimum is not implied.
    return minimumLength >= other.minimumLength && (complexity || !other.complexity);
}

ZMPasswordOrigin ZMPasswordOrigin::Of(const QString& password, const ZMPasswordRules& rules)
{
    ZMPasswordOrigin origin;
    origin.known = true;
    origin.rules = rules;
    origin.met = rules.Allows(password);
    return origin;
}

ZMPasswordOrigin ZMPasswordOrigin::Measured(const QString& password)
{
    ZMPasswordRules strictest;
    // The cap keeps the length within what Read accepts; a longer one would read back as not
    // known.
    strictest.minimumLength =
        std::min(static_cast<Zm::int32_t>(password.trimmed().size()), kMaxStoredLength);
    // A minimum of 0 leaves complexity as the only test. "Abc12" gives length 5 with complexity,
    // so Of then finds the rules met.
    strictest.complexity = ZMPasswordRules{0, true}.Allows(password);
    return Of(password, strictest);
}

bool ZMPasswordOrigin::Read(const QString& text, ZMPasswordOrigin& origin)
{
    // Reset first, so that each early return leaves the origin not known, whatever the caller
    // passed in.
    origin = ZMPasswordOrigin();
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 3)
        return true;
    // Digits only: toInt would also take blanks and a sign.
    const bool digits = !parts[0].isEmpty() && parts[0].size() <= 4 &&
                        std::all_of(parts[0].begin(), parts[0].end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    // At most four digits get here, so toInt cannot overflow; -1 sends anything else to the
    // refusal below.
    const int length = digits ? parts[0].toInt() : -1;
    // Parsed into a local, so a bad last flag cannot leave origin half filled.
    ZMPasswordOrigin read;
    if (length < 0 || length > kMaxStoredLength || !readFlag(parts[1], read.rules.complexity) ||
        !readFlag(parts[2], read.met))
        return true;
    read.known = true;
    read.rules.minimumLength = length;
    origin = read;
    return true;
}

QString ZMPasswordOrigin::Text() const
{
    // An empty text does not split into three parts, so Read turns it back into not known.
    if (!known)
        return QString();
    return QString::number(rules.minimumLength) + QLatin1Char(';') +
           QLatin1Char(rules.complexity ? '1' : '0') + QLatin1Char(';') +
           QLatin1Char(met ? '1' : '0');
}
