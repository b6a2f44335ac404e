#pragma once

// The scanner of the intermediate code and the label table it fills.
//
// The code is kept as text and read word by word; the reading position is the program counter.
// What a word reads as depends only on where it starts, so every word is read from the text once
// and the result kept by its start index: later runs, jumps and calls reuse it, and the label,
// variable and word lookups it needs are made once and remembered with it.

#include "zm_st_intrpr/zm_st_intrpr_tokens.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace zm_st_interpretator {

struct Var;

// The longest word the scanner keeps; a longer one is refused.
inline constexpr std::size_t kMaxTokenLength = 254;

// One word as read from one start index.
struct Token
{
    Zm::uint32_t result = kOk; // the scanner's code: 0, or why the word could not be read
    Zm::uint8_t code = 0;      // token code (valid when result is 0)
    Zm::uint8_t literalType = 0;
    Zm::int32_t start = 0; // index of the first character (prefix or sign included)
    Zm::int32_t end = 0;   // index of the last character, or of a label's colon
    Zm::int32_t next = 0;  // where reading goes on: the next word, or where reading stopped
    double literal = 0.0;
    std::string text;     // without prefix, sign or colon; variable names upper-cased
    std::size_t hash = 0; // of text, for variable lookups

    // Remembered lookups: the label a jump or call names, the variable of a set.
    mutable Zm::int32_t labelStart = -1;
    mutable Zm::uint64_t varSetSerial = 0;
    mutable Var* var = nullptr;
    mutable int builtIn = -2; // -2 not looked up yet, -1 no such function
};

struct Label
{
    Zm::int32_t start = 0;
    Zm::int32_t end = 0;
};

// Labels by their exact name; the first definition met wins.
class CZM_Labels
{
public:
    const Label* lookup(const std::string& name) const;
    void add(const std::string& name, Zm::int32_t start, Zm::int32_t end);
    void Clear() { labels_.clear(); }
    std::size_t size() const { return labels_.size(); }

private:
    std::unordered_map<std::string, Label> labels_;
};

class CZM_STInterpretator_Base
{
public:
    virtual ~CZM_STInterpretator_Base() = default;

    static bool IsBlank(char c) { return c == ' '; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsSpecial(char c);
    static bool IsAlpha(char c) { return !IsBlank(c) && !IsDigit(c) && !IsSpecial(c); }
    static bool IsAlphaOrDigit(char c) { return IsDigit(c) || IsAlpha(c); }

protected:
    // Replaces the text; forgets every word read and every label.
    void SetText(std::string text);
    const std::string& Text() const { return text_; }
    Zm::int32_t Length() const { return static_cast<Zm::int32_t>(text_.size()); }

    // Reads the word at the cursor and moves the cursor behind it (and its blanks). Returns the
    // scanner's code; token is set in every case.
    Zm::uint32_t Scan(const Token*& token)
    {
        const Zm::int32_t at = cursor_;
        const Token* known = at < Length() ? memo_[at] : nullptr;
        token = known ? known : &ReadToken(at);
        cursor_ = token->next;
        return token->result;
    }
    // Skips blanks at the cursor; 6 when the text ends.
    Zm::uint32_t SkipWhite();
    // Puts the cursor on index; 6 when that is at or beyond the end of the text.
    Zm::uint32_t MoveTo(Zm::int32_t index)
    {
        if (index < 0 || index >= Length())
            return kErrEnd;
        cursor_ = index;
        return kOk;
    }
    // The word read before at index, null when none was.
    const Token* Known(Zm::int32_t index) const
    {
        return index >= 0 && index < Length() ? memo_[index] : nullptr;
    }
    char LookAhead() const { return cursor_ < Length() ? text_[cursor_] : '\0'; }
    bool Exhausted() const { return cursor_ >= Length(); }
    // Moves past the look-ahead character.
    void Advance()
    {
        if (cursor_ < Length())
            ++cursor_;
    }

    Zm::int32_t cursor_ = 0; // index of the look-ahead character; the length once exhausted
    CZM_Labels labels_;
    std::string programName_;

private:
    const Token& ReadToken(Zm::int32_t at);
    Zm::uint32_t ReadWord(Token& token);
    Zm::uint32_t ReadVariable(Token& token, bool reference);
    Zm::uint32_t ReadKeyword(Token& token, char prefix);
    Zm::uint32_t ReadNumber(Token& token);
    Zm::uint32_t ReadBased(Token& token, double sign);
    Zm::uint32_t ReadReal(Token& token, double sign);
    // Ends a token: sets its end, skips the blanks behind it; 6 when the text ends there.
    Zm::uint32_t Finish(Token& token);
    Zm::uint32_t Append(Token& token, char c);

    std::string text_;
    std::vector<const Token*> memo_; // the token read at each start index, null when not yet
    std::deque<Token> tokens_;
};

// Type of an integer literal's value by the range it falls in.
Zm::uint8_t IntegerLiteralType(Zm::int64_t value);

} // namespace zm_st_interpretator
