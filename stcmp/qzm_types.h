#pragma once

#include <QString>

#include <array>

// The vocabulary of the source language: token codes with the keyword table, type codes with
// the type table, and source positions.

namespace qzm {

using TypeCode = ushort;
using TokenCode = ushort;

inline constexpr TypeCode kTypNone = 0;
inline constexpr TypeCode kTypBool = 1;
inline constexpr TypeCode kTypSInt = 2;
inline constexpr TypeCode kTypUSInt = 3;
inline constexpr TypeCode kTypInt = 4;
inline constexpr TypeCode kTypUInt = 5;
inline constexpr TypeCode kTypDInt = 6;
inline constexpr TypeCode kTypUDInt = 7;
inline constexpr TypeCode kTypReal = 8;
inline constexpr TypeCode kTypLReal = 9;
inline constexpr TypeCode kTypString = 10;
inline constexpr TypeCode kTypArray = 11;

inline constexpr TokenCode kTokOperator =
    1; // an operator mark or single character that is not in the table
inline constexpr TokenCode kTokProgram = 2;
inline constexpr TokenCode kTokEndProgram = 3;
inline constexpr TokenCode kTokSemicolon = 4;
inline constexpr TokenCode kTokColon = 5;
inline constexpr TokenCode kTokDot = 6;
inline constexpr TokenCode kTokDotDot = 7;
inline constexpr TokenCode kTokComma = 8;
inline constexpr TokenCode kTokAssign = 9;
inline constexpr TokenCode kTokBreak = 10;
inline constexpr TokenCode kTokContinue = 11;
inline constexpr TokenCode kTokExit = 12;
inline constexpr TokenCode kTokResult = 13;
inline constexpr TokenCode kTokNumber = 14;
inline constexpr TokenCode kTokIdent = 15;
inline constexpr TokenCode kTokString = 16;
inline constexpr TokenCode kTokConstant = 17;
inline constexpr TokenCode kTokVar = 18;
inline constexpr TokenCode kTokVarInput = 19;
inline constexpr TokenCode kTokVarOutput = 20;
inline constexpr TokenCode kTokVarGlobal = 21;
inline constexpr TokenCode kTokVarZmGlobal = 22;
inline constexpr TokenCode kTokVarZmRegister = 23;
inline constexpr TokenCode kTokEndVar = 24;
inline constexpr TokenCode kTokLineComment = 25;
inline constexpr TokenCode kTokBeginComment = 26;
inline constexpr TokenCode kTokEndComment = 27;
inline constexpr TokenCode kTokPlus = 28;
inline constexpr TokenCode kTokMinus = 29;
inline constexpr TokenCode kTokStar = 30;
inline constexpr TokenCode kTokSlash = 31;
inline constexpr TokenCode kTokMod = 32;
inline constexpr TokenCode kTokOr = 33;
inline constexpr TokenCode kTokXor = 34;
inline constexpr TokenCode kTokAnd = 35;
inline constexpr TokenCode kTokNot = 36;
inline constexpr TokenCode kTokShr = 37;
inline constexpr TokenCode kTokShl = 38;
inline constexpr TokenCode kTokRor = 39;
inline constexpr TokenCode kTokRol = 40;
inline constexpr TokenCode kTokPower = 41;
inline constexpr TokenCode kTokGoto = 42;
inline constexpr TokenCode kTokTrue = 43;
inline constexpr TokenCode kTokFalse = 44;
inline constexpr TokenCode kTokEqual = 45;
inline constexpr TokenCode kTokNotEqual = 46;
inline constexpr TokenCode kTokLess = 47;
inline constexpr TokenCode kTokGreater = 48;
inline constexpr TokenCode kTokLessEqual = 49;
inline constexpr TokenCode kTokGreaterEqual = 50;
inline constexpr TokenCode kTokLParen = 51;
inline constexpr TokenCode kTokRParen = 52;
inline constexpr TokenCode kTokLBracket = 53;
inline constexpr TokenCode kTokRBracket = 54;
inline constexpr TokenCode kTokIf = 55;
inline constexpr TokenCode kTokThen = 56;
inline constexpr TokenCode kTokElsif = 57;
inline constexpr TokenCode kTokElse = 58;
inline constexpr TokenCode kTokEndIf = 59;
inline constexpr TokenCode kTokFor = 60;
inline constexpr TokenCode kTokTo = 61;
inline constexpr TokenCode kTokDownTo = 62;
inline constexpr TokenCode kTokDo = 63;
inline constexpr TokenCode kTokEndFor = 64;
inline constexpr TokenCode kTokRepeat = 65;
inline constexpr TokenCode kTokUntil = 66;
inline constexpr TokenCode kTokEndRepeat = 67;
inline constexpr TokenCode kTokWhile = 68;
inline constexpr TokenCode kTokEndWhile = 69;
inline constexpr TokenCode kTokCase = 70;
inline constexpr TokenCode kTokOf = 71;
inline constexpr TokenCode kTokEndCase = 72;
inline constexpr TokenCode kTokTick = 73;
inline constexpr TokenCode kTokFunction = 74; // also the code of a declared function's name
inline constexpr TokenCode kTokEndFunction = 75;
inline constexpr TokenCode kTokFunctionBlock =
    76; // also the code of a declared function block's name
inline constexpr TokenCode kTokEndFunctionBlock = 77;
inline constexpr TokenCode kTokVarArg = 78;
inline constexpr TokenCode kTokVarRef = 79;

struct token
{
    TokenCode code;
    const char* text;
};

struct typ
{
    TypeCode code;
    const char* name;
};

extern const std::array<token, 75> TokensTable;
extern const std::array<typ, 11> TypsTable;

// A source position, both counted from 0; -1 and -1 mean no position.
struct TokenPos
{
    int line = -1;
    int column = -1;
};

// Index of the keyword whose text equals the word ignoring case, searched from the last record;
// -1 when there is none.
int Lookup(const QString& text);
// Index of the record with the code, searched from the last record; -1 when there is none.
int LookupCode(TokenCode code);
// Whether the word is a keyword, an operator text or a type name.
bool IsItReservedWord(const QString& word);

// The longest name the runtime's interpreter reads, in bytes of UTF-8: the code names every
// variable as written. The compiler reads longer names and warns of them.
inline constexpr int kMaxNameBytes = 254;
// How the compiler reads a text declared as a variable's name: as that one name (Fits), or it
// stops at the character at `at`, or reads a reserved word.
struct NameReading
{
    enum Fit
    {
        Fits,
        NotALetterFirst, // at 0: a name begins with a Latin or Cyrillic letter or "_"
        NotANameCharacter,
        ReservedWord,
    };
    Fit fit = Fits;
    int at = 0;
};
NameReading ReadName(const QString& name);
// The type code of the type name (ignoring case), 0 when the table has no such name.
TypeCode FindTypInTypsTable(const QString& word);

} // namespace qzm
