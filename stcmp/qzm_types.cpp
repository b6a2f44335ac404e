/*
 * Holds the keyword and type tables of the source language and answers questions about words
 * against them. Word searches fold case and go through two hash indexes, each built from its table
 * on first use and kept from then on; a search by token code walks the keyword table itself. The
 * name check first tests characters with the scanner's classes, then asks the same indexes whether
 * the word is reserved.
 */
#include "stcmp/qzm_types.h"

#include "stcmp/qzm_utils.h"

#include <QHash>

namespace qzm {

// Records are not in code order (78 and 79 follow 21, 38 precedes 37) and codes 1, 14, 15 and 16
// have none, so a code cannot serve as an index here.
const std::array<token, 75> TokensTable = {{
    {2, "PROGRAM"},
    {3, "END_PROGRAM"},
    {4, ";"},
    {5, ":"},
    {6, "."},
    {7, ".."},
    {8, ","},
    {9, ":="},
    {10, "BREAK"},
    {11, "CONTINUE"},
    {12, "EXIT"},
    {13, "RESULT"},
    {17, "CONSTANT"},
    {18, "VAR"},
    {19, "VAR_INPUT"},
    {20, "VAR_OUTPUT"},
    {21, "VAR_GLOBAL"},
    {78, "VAR_ARG"},
    {79, "VAR_REF"},
    {22, "VAR_ZMGLOBAL"},
    {23, "VAR_ZMREGISTER"},
    {24, "END_VAR"},
    {25, "//"},
    {26, "(*"},
    {27, "*)"},
    {28, "+"},
    {29, "-"},
    {30, "*"},
    {31, "/"},
    {32, "MOD"},
    {33, "OR"},
    {34, "XOR"},
    {35, "AND"},
    {36, "NOT"},
    {38, "SHL"},
    {37, "SHR"},
    {39, "ROR"},
    {40, "ROL"},
    {41, "**"},
    {42, "GOTO"},
    {43, "TRUE"},
    {44, "FALSE"},
    {45, "="},
    {46, "<>"},
    {47, "<"},
    {48, ">"},
    {49, "<="},
    {50, ">="},
    {51, "("},
    {52, ")"},
    {53, "["},
    {54, "]"},
    {55, "IF"},
    {56, "THEN"},
    {57, "ELSIF"},
    {58, "ELSE"},
    {59, "END_IF"},
    {60, "FOR"},
    {61, "TO"},
    {62, "DOWNTO"},
    {63, "DO"},
    {64, "END_FOR"},
    {65, "REPEAT"},
    {66, "UNTIL"},
    {67, "END_REPEAT"},
    {68, "WHILE"},
    {69, "END_WHILE"},
    {70, "CASE"},
    {71, "OF"},
    {72, "END_CASE"},
    {73, "TICK"},
    {74, "FUNCTION"},
    {75, "END_FUNCTION"},
    {76, "FUNCTION_BLOCK"},
    {77, "END_FUNCTION_BLOCK"},
}};

const std::array<typ, 11> TypsTable = {{
    {1, "BOOL"},
    {2, "SINT"},
    {3, "USINT"},
    {4, "INT"},
    {5, "UINT"},
    {6, "DINT"},
    {7, "UDINT"},
    {8, "REAL"},
    {9, "LREAL"},
    {10, "STRING"},
    {11, "ARRAY"},
}};

namespace {

// Every identifier of a source goes through the keyword look-up, so the tables are indexed once
// by their case-folded texts; the texts are unique, so the index gives what a search from the
// last record gives.
const QHash<QString, int>& TokenIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> result;
        for (int i = int(TokensTable.size()) - 1; i >= 0; --i)
            result.insert(QString::fromLatin1(TokensTable[i].text).toCaseFolded(), i);
        return result;
    }();
    return index;
}

const QHash<QString, TypeCode>& TypIndex()
{
    static const QHash<QString, TypeCode> index = [] {
        QHash<QString, TypeCode> result;
        for (const typ& record : TypsTable)
            result.insert(QString::fromLatin1(record.name).toCaseFolded(), record.code);
        return result;
    }();
    return index;
}

} // namespace

// The result is a position, not a token code: "program" gives 0, and the record there holds code
// 2. Check for -1 before indexing the table.
int Lookup(const QString& text)
{
    return TokenIndex().value(text.toCaseFolded(), -1);
}

int LookupCode(TokenCode code)
{
    for (int i = int(TokensTable.size()) - 1; i >= 0; --i) {
        if (TokensTable[i].code == code)
            return i;
    }
    return -1;
}

bool IsItReservedWord(const QString& word)
{
    const QString folded = word.toCaseFolded();
    return TokenIndex().contains(folded) || TypIndex().contains(folded);
}

// "Int" gives 4; kTypNone can mean "not found" because no record uses code 0.
TypeCode FindTypInTypsTable(const QString& word)
{
    return TypIndex().value(word.toCaseFolded(), kTypNone);
}

// Reports the first obstacle from the left: "ab-c" gives NotANameCharacter at 2, "for" gives
// ReservedWord. Length is not tested against kMaxNameBytes.
NameReading ReadName(const QString& name)
{
    // The scanner's own tests (GetNameR), so that a name the dialog takes is the name read.
    if (name.isEmpty() || !IsAlphaR(name.at(0).unicode()))
        return {NameReading::NotALetterFirst, 0};
    // Starts at 1 because the first character has the stricter test: digits are accepted only from
    // here on.
    for (int at = 1; at < name.size(); ++at) {
        if (!IsAlphaOrDigitR(name.at(at).unicode()))
            return {NameReading::NotANameCharacter, at};
    }
    if (IsItReservedWord(name))
        return {NameReading::ReservedWord, 0};
    return {};
}

} // namespace qzm
