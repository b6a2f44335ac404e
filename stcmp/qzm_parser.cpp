/*
 * Turns the ST source text into tokens for the rest of the compiler and gives each number literal
 * a type as it is read. GetChar keeps look_ one character ahead, and ScanToken picks a reader by
 * that character, so a reader must start on the first character of its token. The result sits in
 * shared members: tokenChar_ for the code, tokenName_ for the text, tokenPosBeg_ and tokenPosEnd_
 * for the place; the next request overwrites them. Scan keeps running counts on top, from which
 * IsWrappedLiteral and IsConstantCondition recognise a constant expression after it has been
 * parsed.
 */
#include "stcmp/qzm_compiler.h"

#include "stcmp/qzm_help.h"
#include "stcmp/qzm_messages.h"
#include "stcmp/qzm_utils.h"

#include <charconv>
#include <cmath>
#include <limits>

// The scanner: one look-ahead character, tokens on request, comments skipped as white space.

namespace qzm {

namespace {

// Counted in characters over a whole number literal, with its prefix, point and exponent; the
// 255th character aborts.
constexpr int kMaxLiteralLength = 254;
// 2^32 - 1, the top of the unsigned 32-bit range, the widest that IntegerType has a type for.
constexpr uint64_t kMaxLiteralValue = 4294967295ULL;
constexpr int kMaxBinaryDigits = 32;

// Tries the signed type of each width before the unsigned one: 100 gives kTypSInt, 200 kTypUSInt,
// 300 kTypInt and 40000 kTypUInt. A minus sign is a token of its own and plays no part. Callers
// must first refuse values above kMaxLiteralValue, because whatever passes 2147483647 falls
// through to kTypUDInt.
TypeCode IntegerType(uint64_t value)
{
    if (value <= 127)
        return kTypSInt;
    if (value <= 255)
        return kTypUSInt;
    if (value <= 32767)
        return kTypInt;
    if (value <= 65535)
        return kTypUInt;
    if (value <= 2147483647)
        return kTypDInt;
    return kTypUDInt;
}

// Maps one UTF-16 unit to one unit, so folding a text keeps its length.
ushort Upper(ushort c)
{
    return QChar(c).toUpper().unicode();
}

} // namespace

// Reading a newline moves the position to the next line at once, with column -1, so that the
// increment for the character after it gives column 0.
void StCompiler::GetChar()
{
    look_ = ReadCharFromInputCodeFile();
    ++currentColumn_;
    if (look_ == '\n') {
        currentColumn_ = -1;
        ++currentLine_;
    }
}

void StCompiler::SkipWhite()
{
    while (IsWhite(look_))
        GetChar();
}

// Takes one unbroken run of semicolons. In ";; ;" the last one stays in look_ after the blank,
// which is why ScanAfterSection calls this in a loop.
void StCompiler::SkipSemicolumn()
{
    while (IsSemicolumn(look_))
        GetChar();
    SkipWhite();
}

// Sets both ends, so a token has an empty extent at its start until its reader stores the real
// end.
void StCompiler::StoreTokenBeg(int line, int column)
{
    tokenPosBeg_ = {line, column};
    tokenPosEnd_ = {line, column};
}

void StCompiler::StoreTokenEnd(int line, int column)
{
    tokenPosEnd_ = {line, column};
}

void StCompiler::CharacterError(const char* message, ushort c)
{
    Abort(QString::fromLatin1(message) + " '" + QChar(c) + "' " + MSG_FOUND);
}

// The counters move only here. ScanName and GetType read their text without touching them, so the
// tokens of an expression that is to be tested with IsWrappedLiteral must be fetched through this
// method.
TypeCode StCompiler::Scan(bool integerOnly, bool skipWhite)
{
    lastLiteral_ = ScanToken(integerOnly, skipWhite);
    ++scanCount_;
    // Keeps the totals from before this token. Once an expression is parsed, the current token is
    // the one behind it, and these totals leave that token out.
    scannedBefore_ = scanned_;
    scanned_.tokens = scanCount_;
    if (tokenChar_ == kTokLParen || tokenChar_ == kTokRParen)
        ++scanned_.brackets;
    else if (tokenChar_ == kTokPlus || tokenChar_ == kTokMinus)
        ++scanned_.signs;
    else if (tokenChar_ == kTokNot)
        ++scanned_.nots;
    // The place and spelling are saved because tokenName_ is lost with the next token.
    if (tokenChar_ == kTokNumber) {
        lastNumberScan_ = scanCount_;
        lastNumberText_ = tokenName_;
    }
    if (tokenChar_ == kTokTrue)
        lastTrueScan_ = scanCount_;
    if (tokenChar_ == kTokFalse)
        lastFalseScan_ = scanCount_;
    return lastLiteral_;
}

// Tells whether the tokens scanned since the mark, without the current one, are one literal with
// nothing but brackets and the permitted signs or NOTs around it. For "(5);" marked at token 10,
// the bracket, number and bracket are tokens 11 to 13 and ";" is the current token 14: 3 tokens
// less 2 brackets leaves 1, and the literal at 12 lies in the range. In "(5+a)" at least 2 remain,
// so the answer is false.
bool StCompiler::IsWrappedLiteral(const ScanMark& from, int literalAt, bool signs, bool nots) const
{
    const ScanMark& to = scannedBefore_;
    int wrappers = to.brackets - from.brackets;
    if (signs)
        wrappers += to.signs - from.signs;
    if (nots)
        wrappers += to.nots - from.nots;
    return literalAt > from.tokens && literalAt <= to.tokens &&
           to.tokens - from.tokens - wrappers == 1;
}

// Each NOT flips the literal, so an odd number of them means the opposite word must have been
// scanned. For the value true, "NOT FALSE" is checked against lastFalseScan_ and "NOT NOT TRUE"
// against lastTrueScan_. Signs are not accepted as wrappers here.
bool StCompiler::IsConstantCondition(const ScanMark& from, bool value) const
{
    const bool negated = (scannedBefore_.nots - from.nots) % 2 != 0;
    return IsWrappedLiteral(from, value != negated ? lastTrueScan_ : lastFalseScan_, false, true);
}

// Returns the type of a literal, or kTypNone for other tokens. integerOnly keeps the point out of
// numbers, which a range needs: "1..5" then reads as 1, ".." and 5, whereas otherwise the first
// point would join the number and give 1.0.
TypeCode StCompiler::ScanToken(bool integerOnly, bool skipWhite)
{
    // A comment is white space: after one the request starts over.
    for (;;) {
        TypeInputCodeCurrentLine();
        tokenName_.clear();
        if (look_ == kEndOfInput)
            Abort(QString::fromLatin1(MSG_UNEXPECTED_END_OF_INPUT_FILE));
        // Must come before the other branches: inside a comment only the closing mark matters, so
        // quotes, digits or another "(*" start nothing there, and comments do not nest.
        if (isCommentNow_) {
            GetEndComment(tokenName_);
            const int index = Lookup(tokenName_);
            tokenChar_ = index < 0 ? kTokOperator : TokensTable[size_t(index)].code;
            return kTypNone;
        }
        if (IsAlphaR(look_)) {
            tokenChar_ = GetNameR(tokenName_, true);
            if (tokenChar_ == kTokTrue || tokenChar_ == kTokFalse)
                return kTypBool;
            if (tokenChar_ == kTokIdent) {
                // Kept apart from the token position, which moves on with the next token;
                // declarations copy these into declBegin and declEnd.
                identBeg_ = tokenPosBeg_;
                identEnd_ = tokenPosEnd_;
                // A name that already belongs to a unit gets its own code, so after Scan a
                // kTokIdent is a name not found in functions_.
                if (const FunctionItem* function = functions_.Find(tokenName_))
                    tokenChar_ = function->isFunction ? kTokFunction : kTokFunctionBlock;
            }
            return kTypNone;
        }
        if (IsString(look_)) {
            tokenChar_ = kTokString;
            return GetString(tokenName_);
        }
        if (IsDigit(look_) || (look_ == '.' && !integerOnly)) {
            const TypeCode type = GetDigit(tokenName_, integerOnly);
            tokenChar_ = kTokNumber;
            return type;
        }
        if (IsOperation(look_)) {
            GetOperation(tokenName_);
            const int index = Lookup(tokenName_);
            tokenChar_ = index < 0 ? kTokOperator : TokensTable[size_t(index)].code;
            if (tokenChar_ == kTokLineComment) {
                SkipLineComment();
                continue;
            }
            return kTypNone;
        }
        const ushort c = look_;
        tokenName_ = QChar(c);
        StoreTokenBeg(currentLine_, currentColumn_);
        const int index = Lookup(tokenName_);
        tokenChar_ = index < 0 ? kTokOperator : TokensTable[size_t(index)].code;
        // "&" is the other spelling of AND.
        if (c == '&')
            tokenChar_ = kTokAnd;
        GetChar();
        // Only an integerOnly request arrives here with a point; otherwise the number branch above
        // has taken it.
        if (c == '.' && look_ == '.') {
            tokenName_ = QStringLiteral("..");
            tokenChar_ = kTokDotDot;
            GetChar();
        } else if (c == '(' && look_ == '*') {
            tokenName_ = QStringLiteral("(*");
            tokenChar_ = kTokBeginComment;
            // Re-enters Scan and leaves the closing mark in tokenName_ and tokenChar_, so the loop
            // must run again to fetch a real token.
            SkipMultiLinesComment();
            continue;
        }
        // A character that Lookup does not find keeps the empty extent from StoreTokenBeg.
        if (tokenChar_ != kTokOperator)
            StoreTokenEnd(currentLine_, currentColumn_);
        if (skipWhite)
            SkipWhite();
        return kTypNone;
    }
}

// For places where nothing but a name may stand. Unlike Scan it does not search functions_, so the
// name of an existing unit comes back as kTokIdent.
void StCompiler::ScanName(bool skipWhite)
{
    TypeInputCodeCurrentLine();
    if (look_ == kEndOfInput)
        Abort(QString::fromLatin1(MSG_UNEXPECTED_END_OF_INPUT_FILE));
    tokenChar_ = GetNameR(tokenName_, skipWhite);
    identBeg_ = tokenPosBeg_;
    identEnd_ = tokenPosEnd_;
    if (skipWhite)
        SkipWhite();
}

// Returns the code of a table word, or kTokIdent for other names. The end is stored before
// SkipWhite so that the extent does not stretch over the blanks behind the name.
TokenCode StCompiler::GetNameR(QString& buffer, bool skipWhite)
{
    buffer.clear();
    StoreTokenBeg(currentLine_, currentColumn_);
    if (!IsAlphaR(look_)) {
        if (IsDigit(look_))
            Abort(QString::fromLatin1(MSG_IDENTIFIER_EXPECTED_BUT_NUMBER_FOUND));
        CharacterError(MSG_IDENTIFIER_EXPECTED_BUT, look_);
    }
    while (IsAlphaOrDigitR(look_)) {
        buffer.append(QChar(look_));
        GetChar();
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    WarnOfLongName(buffer);
    const int index = Lookup(buffer);
    const TokenCode code = index < 0 ? kTokIdent : TokensTable[size_t(index)].code;
    if (skipWhite)
        SkipWhite();
    return code;
}

// Returns the word in upper case, so int and INT give the same text. It leaves tokenName_ and
// tokenChar_ at the token before the type, and the caller must Scan before testing the current
// token again.
QString StCompiler::GetType(bool skipWhite)
{
    QString buffer;
    StoreTokenBeg(currentLine_, currentColumn_);
    if (!IsAlpha(look_)) {
        if (IsDigit(look_))
            Abort(QString::fromLatin1(MSG_IDENTIFIER_EXPECTED_BUT_NUMBER_FOUND));
        CharacterError(MSG_IDENTIFIER_EXPECTED_BUT, look_);
    }
    while (IsAlphaOrDigit(look_)) {
        buffer.append(QChar(Upper(look_)));
        GetChar();
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    if (skipWhite)
        SkipWhite();
    return buffer;
}

// Warns once for a name, not at each use, and case folding makes Motor and MOTOR the same name.
// The limit applies to UTF-8 bytes, so 20 Cyrillic letters count as 40.
void StCompiler::WarnOfLongName(const QString& name)
{
    if (name.toUtf8().size() <= kMaxNameBytes)
        return;
    const QString folded = name.toCaseFolded();
    if (longNamesWarned_.contains(folded))
        return;
    longNamesWarned_.append(folded);
    Warning(tokenPosBeg_, QString::fromUtf8(MSG_NAME_TOO_LONG_TO_RUN)
                              .arg(name.left(16))
                              .arg(name.toUtf8().size())
                              .arg(kMaxNameBytes));
}

// GetDigit hands its count on to the float and based readers, so the limit covers the literal as a
// whole and not each part.
void StCompiler::CountLiteralChar(int& count)
{
    if (++count > kMaxLiteralLength)
        Abort(QString::fromLatin1(MSG_TOO_MUCH_CONSTANT) + ConstantTooLongHelp(kMaxLiteralLength));
}

// Reads the leading digits and lets the character behind them decide: "#" makes them a base, a
// point makes a real, and anything else ends a decimal whole number.
TypeCode StCompiler::GetDigit(QString& buffer, bool integerOnly)
{
    buffer.clear();
    StoreTokenBeg(currentLine_, currentColumn_);
    if (!IsDigit(look_) && !(look_ == '.' && !integerOnly))
        CharacterError(MSG_NUMBER_EXPECTED_BUT, look_);
    int count = 0;
    while (IsDigit(look_)) {
        buffer.append(QChar(look_));
        GetChar();
        CountLiteralChar(count);
    }
    if (look_ == '#') {
        buffer.append('#');
        GetChar();
        CountLiteralChar(count);
        int base = 0;
        // Compared as text, so 016# is refused although its digits also say 16.
        if (buffer == QLatin1String("16#"))
            base = 16;
        else if (buffer == QLatin1String("8#"))
            base = 8;
        else if (buffer == QLatin1String("2#"))
            base = 2;
        else
            Abort(QString::fromLatin1(MSG_BAD_SUFFIX_ON_NUMBER));
        return GetBasedDigit(count, buffer, base);
    }
    if (look_ == '.' && !integerOnly) {
        // .5 is kept as 0.5, and the added zero counts towards the length.
        if (buffer.isEmpty()) {
            buffer.append('0');
            CountLiteralChar(count);
        }
        buffer.append('.');
        GetChar();
        CountLiteralChar(count);
        return GetFloatDigit(count, buffer);
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    SkipWhite();
    bool ok = false;
    const qulonglong value = buffer.toULongLong(&ok, 10);
    // The conversion fails past 64 bits; the comparison catches smaller excesses such as
    // 4294967296.
    if (!ok || value > kMaxLiteralValue)
        Abort(QString::fromLatin1(MSG_TOO_MUCH_CONSTANT) + ConstantTooLargeHelp(kMaxLiteralValue));
    return IntegerType(value);
}

TypeCode StCompiler::GetFloatDigit(int& count, QString& buffer)
{
    QString fraction;
    while (IsDigit(look_)) {
        fraction.append(QChar(look_));
        GetChar();
        CountLiteralChar(count);
    }
    if (look_ == 'E' || look_ == 'e') {
        buffer.append(fraction);
        buffer.append('E');
        GetChar();
        CountLiteralChar(count);
        if (look_ == '+') {
            GetChar();
            CountLiteralChar(count);
        } else if (look_ == '-') {
            buffer.append('-');
            GetChar();
            CountLiteralChar(count);
        }
        while (IsDigit(look_)) {
            buffer.append(QChar(look_));
            GetChar();
            CountLiteralChar(count);
        }
        StoreTokenEnd(currentLine_, currentColumn_);
    } else {
        StoreTokenEnd(currentLine_, currentColumn_);
        buffer.append(fraction.isEmpty() ? QStringLiteral("0") : fraction);
    }
    SkipWhite();
    // The size alone decides; "." is the decimal point whatever the locale.
    const QByteArray text = buffer.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(),
                                              value, std::chars_format::general);
    // 1.0E400 fits no double, so it counts as infinite and is typed kTypLReal instead of being
    // refused here. CheckInitialValueRange deals with such a literal when it starts a variable.
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    else if (error != std::errc() || end != text.constData() + text.size())
        value = 0;
    return std::fabs(value) > 3.4E38 ? kTypLReal : kTypReal;
}

// Needs at least one digit of the base behind the prefix. 16#ff leaves 16#FF in the buffer and,
// with the value 255, returns kTypUSInt.
TypeCode StCompiler::GetBasedDigit(int& count, QString& buffer, int base)
{
    auto isDigitOfBase = [base](ushort c) {
        return base == 16 ? IsHexDigit(c) : base == 8 ? IsOctDigit(c) : IsBinDigit(c);
    };
    const char* message = base == 16  ? MSG_HEX_NUMBER_EXPECTED_BUT
                          : base == 8 ? MSG_OCT_NUMBER_EXPECTED_BUT
                                      : MSG_BIN_NUMBER_EXPECTED_BUT;
    if (!isDigitOfBase(look_))
        CharacterError(message, look_);
    QString digits;
    while (isDigitOfBase(look_)) {
        digits.append(QChar(Upper(look_)));
        GetChar();
        CountLiteralChar(count);
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    buffer.append(digits);
    SkipWhite();
    if (buffer.size() > kMaxLiteralLength)
        Abort(QString::fromLatin1(MSG_TOO_MUCH_CONSTANT) + ConstantTooLongHelp(kMaxLiteralLength));
    // Limits the digits, not the value: 33 binary digits abort even if the leading ones are 0.
    if (base == 2 && digits.size() > kMaxBinaryDigits)
        Abort(QString::fromLatin1(MSG_TOO_MUCH_CONSTANT) +
              BinaryConstantTooLongHelp(kMaxBinaryDigits));
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || value > kMaxLiteralValue)
        Abort(QString::fromLatin1(MSG_TOO_MUCH_CONSTANT) + ConstantTooLargeHelp(kMaxLiteralValue));
    return IntegerType(value);
}

// Reads up to the next character that IsString accepts, with no escape for one inside, and folds
// the text to upper case. Two adjacent quotes give an empty text; a line end before the closing
// quote aborts.
TypeCode StCompiler::GetString(QString& buffer)
{
    buffer.clear();
    StoreTokenBeg(currentLine_, currentColumn_);
    if (!IsString(look_))
        CharacterError(MSG_STRING_EXPECTED_BUT, look_);
    GetChar();
    QString text;
    while (!IsString(look_)) {
        if (look_ == '\n' || look_ == kEndOfInput)
            Abort(QString::fromLatin1(MSG_UNTERMINATED_STRING));
        text.append(QChar(Upper(look_)));
        GetChar();
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    GetChar();
    buffer = text;
    SkipWhite();
    return kTypString;
}

void StCompiler::GetOperation(QString& buffer)
{
    buffer.clear();
    StoreTokenBeg(currentLine_, currentColumn_);
    if (!IsOperation(look_))
        CharacterError(MSG_OPERATION_EXPECTED_BUT, look_);
    while (IsOperation(look_) && buffer.size() < 2) {
        buffer.append(QChar(look_));
        GetChar();
    }
    StoreTokenEnd(currentLine_, currentColumn_);
    // After "//" the newline must stay in look_. With an empty comment, skipping white space here
    // would pass the line end, and SkipLineComment would then swallow the following line.
    if (buffer != QLatin1String("//"))
        SkipWhite();
}

// Called once per step through a comment. A star restarts the pair, so in "**)" the second star
// replaces the first and the bracket completes "*)". A character that is no operator is dropped
// and leaves the buffer empty.
void StCompiler::GetEndComment(QString& buffer)
{
    buffer.clear();
    if (!IsOperation(look_)) {
        GetChar();
        return;
    }
    int counter = 0;
    while ((IsOperation(look_) || look_ == ')') && counter <= 1) {
        if (look_ == '*') {
            buffer = QStringLiteral("*");
            counter = 1;
        } else {
            buffer.append(QChar(look_));
            ++counter;
        }
        GetChar();
    }
    StoreTokenEnd(currentLine_, currentColumn_ - 1);
    SkipWhite();
}

void StCompiler::SkipLineComment()
{
    StoreTokenBeg(currentLine_, currentColumn_);
    while (look_ != '\n' && look_ != kEndOfInput)
        GetChar();
    SkipWhite();
}

// The opening star is consumed first, as it could otherwise pair with a bracket right behind it
// and "(*)" would close itself. isCommentNow_ must be set before the first Scan and cleared after
// the last, because it switches ScanToken to searching for the end.
void StCompiler::SkipMultiLinesComment()
{
    // The look-ahead is its "*"; the "(" came just before.
    GetChar();
    SkipWhite();
    isCommentNow_ = true;
    do {
        Scan();
        SkipWhite();
    } while (tokenChar_ != kTokEndComment);
    SkipWhite();
    isCommentNow_ = false;
}

int64_t StCompiler::StrToInt64Checked(const QString& text)
{
    if (text.isEmpty())
        Abort(QString::fromLatin1(MSG_STRING_EXPECTED_BUT) + " '' " + MSG_FOUND);
    int64_t value = 0;
    if (!StrToInt64(text, value))
        Abort(QString::fromLatin1(MSG_BAD_SUFFIX_ON_NUMBER));
    return value;
}

} // namespace qzm
