/*
 * Reads one word of the text at a given index and classifies it as a token. ReadToken picks a
 * reader by the first character; the reader moves cursor_ along, gathers the word in token.text
 * through Append and ends in Finish, which leaves cursor_ on the next word. ReadToken then enters
 * labels and keeps the token, failed or not, so that Scan finds it in the memo next time. SetText
 * has to come first, as it sizes that memo. A word that runs into the end of the text goes to
 * EndOfText.
 */
#include "zm_st_intrpr/zm_st_intrpr_scanner.h"

#include "zm_st_intrpr/zm_st_intrpr_vars.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace zm_st_interpretator {

namespace {

// Marks a token that reached the end of the text: only the final RET may end there.
Zm::uint32_t EndOfText(Token& token)
{
    if (token.text == "RET") {
        token.code = kTokEnd;
        return kOk;
    }
    return kErrEnd;
}

const TokenRow* FindWord(const std::string& word)
{
    // Searched from the last row, as the table is short and the later rows are the common ones.
    for (int i = kTokenRowCount - 1; i >= 0; --i)
        if (word == TokensTable[i].word)
            return &TokensTable[i];
    return nullptr;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The digits' 64 bits with their sign, wrapping as the digits do: negated in unsigned arithmetic,
// as a product with -1 overflows for the lowest number.
Zm::int64_t SignedWhole(Zm::uint64_t n, double sign)
{
    return static_cast<Zm::int64_t>(sign < 0 ? Zm::uint64_t(0) - n : n);
}

} // namespace

const Label* CZM_Labels::lookup(const std::string& name) const
{
    const auto it = labels_.find(name);
    // The pointer stays valid while labels are added, as an unordered_map keeps its elements in
    // place when it grows; Clear ends it.
    return it == labels_.end() ? nullptr : &it->second;
}

void CZM_Labels::add(const std::string& name, Zm::int32_t start, Zm::int32_t end)
{
    labels_.emplace(name, Label{start, end});
}

bool CZM_STInterpretator_Base::IsSpecial(char c)
{
    // strchr also finds the terminating null, so '\0' is excluded by hand. LookAhead gives '\0'
    // behind the text and IsAlpha is true for it, which is why the readers' letter loops test
    // Exhausted after each Advance. Characters not listed, such as '_' or '.', count as letters.
    return c != '\0' && std::strchr("!\"#$%&'*+-/:<=>?@|^~", c) != nullptr;
}

Zm::uint8_t IntegerLiteralType(Zm::int64_t value)
{
    // The narrowest range is tried first: 127 is a SINT, 128 an INT, 40000 a DINT, 3000000000 a
    // UDINT.
    if (value >= -128 && value <= 127)
        return kTypSInt;
    if (value >= -32768 && value <= 32767)
        return kTypInt;
    if (value >= -2147483648LL && value <= 2147483647LL)
        return kTypDInt;
    return kTypUDInt;
}

void CZM_STInterpretator_Base::SetText(std::string text)
{
    text_ = std::move(text);
    // One entry for each character, so the new text must be in place first. The entries point into
    // tokens_ and have to be reset along with it; a token obtained from Scan earlier is gone after
    // this.
    memo_.assign(text_.size(), nullptr);
    tokens_.clear();
    labels_.Clear();
    cursor_ = 0;
}

Zm::uint32_t CZM_STInterpretator_Base::SkipWhite()
{
    while (!Exhausted() && IsBlank(LookAhead()))
        Advance();
    return Exhausted() ? kErrEnd : kOk;
}

Zm::uint32_t CZM_STInterpretator_Base::Append(Token& token, char c)
{
    // Tested before the push, so the 254th character is kept and the 255th refused. Sign, prefix
    // and colon do not count, but the mark and the E of a number do.
    if (token.text.size() >= kMaxTokenLength)
        return kErrTokenTooLong;
    token.text.push_back(c);
    return kOk;
}

Zm::uint32_t CZM_STInterpretator_Base::Finish(Token& token)
{
    // cursor_ stands one behind the last character, so this must come before the blanks are
    // skipped. For "LD  5" read at 0, end becomes 1 and cursor_ goes on to 4.
    token.end = cursor_ - 1;
    if (SkipWhite() != kOk)
        return EndOfText(token);
    return kOk;
}

const Token& CZM_STInterpretator_Base::ReadToken(Zm::int32_t at)
{
    if (at >= Length()) {
        // The end of the text reads alike from wherever it is reached; it is not kept.
        static thread_local Token end;
        // Overwritten by the next read past the end on this thread, so the reference lasts only
        // until then.
        end = Token();
        end.result = kErrEnd;
        end.next = at;
        return end;
    }
    cursor_ = at;
    Token token;
    token.start = at;
    const char c = LookAhead();
    Zm::uint32_t result;
    if (IsBlank(c))
        result = kErrBadChar;
    else if (IsDigit(c) || c == '+' || c == '-')
        result = ReadNumber(token);
    else if (c == '@' || c == '^')
        result = ReadVariable(token, c == '^');
    else if (c == '#' || c == '$' || c == '*')
        result = ReadKeyword(token, c);
    else if (IsSpecial(c))
        result = kErrBadChar;
    else
        result = ReadWord(token);
    token.result = result;
    token.next = cursor_;
    if (result == kOk) {
        if (token.code == kTokVar || token.code == kTokRefVar)
            token.hash = std::hash<std::string>()(token.text);
        // A label is entered here when its word is read, so a definition further on is not found
        // until reading has got there.
        if (token.code == kTokLabelDef || token.code == kTokProg || token.code == kTokVarSection ||
            token.code == kTokMain)
            labels_.add(token.text, token.start, token.end);
    }
    // A deque leaves its elements in place on push_back, which the pointers in memo_ rely on; a
    // vector would move them when growing.
    tokens_.push_back(std::move(token));
    memo_[at] = &tokens_.back();
    return tokens_.back();
}

Zm::uint32_t CZM_STInterpretator_Base::ReadWord(Token& token)
{
    while (IsAlphaOrDigit(LookAhead())) {
        if (const Zm::uint32_t r = Append(token, LookAhead()))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    const TokenRow* row = FindWord(token.text);
    // Only a colon directly behind the word counts, and it stays out of text. A word of the table
    // keeps its own code either way; an unknown word is a label with the colon and a name without.
    const bool colon = LookAhead() == ':';
    if (colon) {
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    token.code = row ? row->code : Zm::uint8_t(colon ? kTokLabelDef : kTokName);
    return Finish(token);
}

Zm::uint32_t CZM_STInterpretator_Base::ReadVariable(Token& token, bool reference)
{
    Advance();
    if (Exhausted())
        return EndOfText(token);
    if (!IsAlpha(LookAhead()))
        return kErrVarName;
    while (IsAlphaOrDigit(LookAhead())) {
        if (const Zm::uint32_t r = Append(token, Upper(LookAhead())))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    token.text = NameKey(std::move(token.text));
    token.code = reference ? kTokRefVar : kTokVar;
    return Finish(token);
}

Zm::uint32_t CZM_STInterpretator_Base::ReadKeyword(Token& token, char prefix)
{
    const Zm::uint32_t failure = prefix == '#'   ? kErrHashWord
                                 : prefix == '$' ? kErrDollarWord
                                                 : kErrStarWord;
    Advance();
    if (Exhausted())
        return EndOfText(token);
    if (!IsAlpha(LookAhead()))
        return failure;
    // Behind '$' and '*' the word stops at a digit, and that digit then starts the next word;
    // behind '#' digits belong to the word.
    const bool digits = prefix == '#';
    while (digits ? IsAlphaOrDigit(LookAhead()) : IsAlpha(LookAhead())) {
        if (const Zm::uint32_t r = Append(token, Upper(LookAhead())))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    const TokenRow* row = FindWord(token.text);
    if (!row)
        return failure;
    token.code = row->code;
    return Finish(token);
}

Zm::uint32_t CZM_STInterpretator_Base::ReadNumber(Token& token)
{
    double sign = 1.0;
    if (LookAhead() == '+' || LookAhead() == '-') {
        sign = LookAhead() == '-' ? -1.0 : 1.0;
        Advance();
        if (Exhausted())
            return EndOfText(token);
        if (!IsDigit(LookAhead()))
            return kErrNumber;
    }
    while (IsDigit(LookAhead())) {
        if (const Zm::uint32_t r = Append(token, LookAhead()))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    if (LookAhead() == '#' || LookAhead() == '.') {
        const char mark = LookAhead();
        if (const Zm::uint32_t r = Append(token, mark))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
        return mark == '#' ? ReadBased(token, sign) : ReadReal(token, sign);
    }
    token.code = kTokNumber;
    // Digits beyond the 64-bit range wrap, as unsigned arithmetic does.
    Zm::uint64_t n = 0;
    for (char c : token.text)
        n = n * 10 + static_cast<Zm::uint64_t>(c - '0');
    const Zm::int64_t value = SignedWhole(n, sign);
    // The double may round a whole number past 2^53, so the type is taken from the whole number
    // itself.
    token.literal = static_cast<double>(value);
    token.literalType = IntegerLiteralType(value);
    return Finish(token);
}

Zm::uint32_t CZM_STInterpretator_Base::ReadBased(Token& token, double sign)
{
    int base = 0;
    if (token.text == "16#")
        base = 16;
    else if (token.text == "8#")
        base = 8;
    else if (token.text == "2#")
        base = 2;
    else
        return kErrNumber;
    auto digitValue = [base](char c) -> int {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        return v < base ? v : -1;
    };
    if (digitValue(LookAhead()) < 0)
        return base == 16 ? kErrHexDigit : base == 8 ? kErrOctDigit : kErrBinDigit;
    // 16#1F gives 1, then 1 << 4 | 15 = 31. A character outside the base ends the number: 2#102 is
    // 2, and the last '2' starts the next word.
    Zm::uint64_t n = 0;
    while (digitValue(LookAhead()) >= 0) {
        const char c = Upper(LookAhead());
        if (const Zm::uint32_t r = Append(token, c))
            return r;
        // Shifting in each digit keeps the last 64 bits, for binary and the other bases alike.
        n = base == 16 ? (n << 4) : base == 8 ? (n << 3) : (n << 1);
        n |= static_cast<Zm::uint64_t>(digitValue(c));
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    token.code = kTokNumber;
    // The 64 bits count as signed: 16#FFFFFFFFFFFFFFFF is -1 and so a SINT.
    const Zm::int64_t value = SignedWhole(n, sign);
    token.literal = static_cast<double>(value);
    token.literalType = IntegerLiteralType(value);
    return Finish(token);
}

Zm::uint32_t CZM_STInterpretator_Base::ReadReal(Token& token, double sign)
{
    bool fraction = false;
    while (IsDigit(LookAhead())) {
        if (const Zm::uint32_t r = Append(token, LookAhead()))
            return r;
        fraction = true;
        Advance();
        if (Exhausted())
            return EndOfText(token);
    }
    if (LookAhead() == 'E' || LookAhead() == 'e') {
        // Kept as a capital whichever was written, since the range check below looks for "E-".
        if (const Zm::uint32_t r = Append(token, 'E'))
            return r;
        Advance();
        if (Exhausted())
            return EndOfText(token);
        auto digits = [&]() -> Zm::uint32_t {
            while (IsDigit(LookAhead())) {
                if (const Zm::uint32_t r = Append(token, LookAhead()))
                    return r;
                Advance();
                if (Exhausted())
                    return EndOfText(token);
            }
            return kOk;
        };
        // A text that ends inside the exponent also leaves here: a number's text is not RET, so
        // EndOfText gives a non-zero code.
        if (const Zm::uint32_t r = digits())
            return r;
        if (LookAhead() == '+' || LookAhead() == '-') {
            if (LookAhead() == '-')
                if (const Zm::uint32_t r = Append(token, '-'))
                    return r;
            Advance();
            if (Exhausted())
                return EndOfText(token);
            if (const Zm::uint32_t r = digits())
                return r;
        }
    } else if (!fraction) {
        if (const Zm::uint32_t r = Append(token, '0'))
            return r;
    }
    double value = 0.0;
    const char* first = token.text.data();
    const auto read = std::from_chars(first, first + token.text.size(), value);
    // A number past the largest double is an infinity, as the decimal conversion rounds it; one
    // too small for a double (only a negative exponent makes one) is 0. The conversion leaves both
    // unset, and 1.0E999 computed as 0.
    if (read.ec == std::errc::result_out_of_range)
        value = token.text.find("E-") == std::string::npos ? HUGE_VAL : 0.0;
    // The sign is applied last, since text holds none for the number itself; -1.0E999 thus becomes
    // minus infinity.
    value *= sign;
    token.code = kTokNumber;
    token.literal = value;
    // Only the size decides, not the precision: 0.1 is a REAL, while 1.0E300 and both infinities
    // are LREAL.
    token.literalType = (value >= -3.4e38 && value <= 3.4e38) ? kTypReal : kTypLReal;
    return Finish(token);
}

} // namespace zm_st_interpretator
