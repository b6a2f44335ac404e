/*
 * Puts together the advice that follows an error message, each text beginning with ": " so that it
 * can be appended directly. The names of types and built-in functions come from the compiler's own
 * tables, so the lists follow any change made there. Advice about words of other dialects comes
 * from two fixed tables searched by AdviceFor, whose empty result means that there is none.
 */
#include "stcmp/qzm_help.h"

#include "stcmp/qzm_lists.h"
#include "stcmp/qzm_types.h"

#include <QRegularExpression>
#include <QStringList>

#include <iterator>

namespace qzm {

namespace {

// "a, b and c".
QString Listed(const QStringList& items)
{
    // An empty list gives an empty string and a single item stands alone; this also keeps last()
    // from being called on an empty list.
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + items.last();
}

// A word of another dialect and what stands for it here.
struct Advice
{
    const char* words; // blank-separated, in capitals
    // May contain %1 for the word asked about, but only UnknownFunctionHelp fills it in.
    const char* text;
};

// Compares whole words, whatever the case of the one looked up: "word" finds the WORD row and not
// the DWORD row. The first matching row wins.
QString AdviceFor(const QString& word, const Advice* table, std::size_t size)
{
    const QString key = word.toUpper();
    for (std::size_t i = 0; i < size; ++i)
        if (QString::fromLatin1(table[i].words).split(' ').contains(key))
            return QString::fromLatin1(table[i].text);
    return {};
}

// The types a declaration takes: those of the type table but STRING and ARRAY, which it refuses.
QString TypeNames()
{
    QStringList names;
    for (const typ& record : TypsTable)
        if (record.code != kTypString && record.code != kTypArray)
            names << QString::fromLatin1(record.name);
    return Listed(names);
}

// The built-in functions a run can call, in the table's order.
QString BuiltInNames()
{
    // A list of its own, filled with the built-in functions alone, keeps the units of the source
    // being compiled out of the text.
    FunctionList functions;
    AddBuildInFunctions(functions);
    QStringList names;
    // InterpreterRunsBuiltIn is also the test by which DoCall warns, so no function is offered
    // here that would bring that warning.
    for (const FunctionItem& function : functions)
        if (function.isFunction && InterpreterRunsBuiltIn(function.name))
            names << function.name;
    return Listed(names);
}

// The words must be in capitals, because AdviceFor changes only the word it looks for to upper
// case.
const Advice kTypeAdvice[] = {
    {"LINT ULINT LWORD",
     "there is no 64-bit integer: DINT and UDINT hold 32 bits, LREAL whole numbers up to 2^53 "
     "exactly"},
    {"BYTE", "a byte is a USINT"},
    {"WORD", "a word is a UINT"},
    {"DWORD", "a double word is a UDINT"},
    {"TIME LTIME DATE TOD TIME_OF_DAY DT DATE_AND_TIME",
     "there are no time types: count milliseconds in a UDINT (TICK is the tick in milliseconds)"},
    {"STRUCT", "there are no structures: declare each field as a variable of its own"},
    {"WSTRING CHAR WCHAR", "there are no strings in this version"},
};

// Words that share a row share its text, and %1 tells them apart: MIN gives "there is no MIN:
// compare with IF".
const Advice kFunctionAdvice[] = {
    {"TRUNC",
     "floor and ceil round down and up and round to the nearest, each giving a DINT; a store "
     "into an integer variable cuts toward zero (I := R)"},
    {"ABS", "fabs gives the magnitude, as an LREAL"},
    {"EXPT", "pow(X, Y) and X ** Y raise X to the power Y"},
    {"LOG", "log10 gives the decimal logarithm, ln the natural one"},
    {"MAX MIN", "there is no %1: compare with IF (IF A > B THEN M := A; ELSE M := B; END_IF;)"},
    {"LIMIT", "there is no %1: bound the value with IF"},
    {"SEL MUX", "there is no %1: choose with IF or CASE"},
    {"LEN CONCAT LEFT RIGHT MID FIND INSERT DELETE REPLACE",
     "there are no strings in this version"},
};

} // namespace

// The list of types is given even when there is advice, which then follows it after a semicolon.
QString TypeNameHelp(const QString& word)
{
    const QString advice = AdviceFor(word, kTypeAdvice, std::size(kTypeAdvice));
    return QStringLiteral(": the types are ") + TypeNames() +
           (advice.isEmpty() ? QString() : QStringLiteral("; ") + advice);
}

QString UnknownFunctionHelp(const QString& name)
{
    QString advice = AdviceFor(name, kFunctionAdvice, std::size(kFunctionAdvice));
    // Called only when the marker is there, since QString::arg complains at run time about a text
    // without one. The name goes in as the source spells it.
    if (advice.contains(QLatin1String("%1")))
        advice = advice.arg(name);
    // INT_TO_REAL, TO_DINT and the like.
    static const QRegularExpression conversion(QStringLiteral("(^|_)TO_"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The pattern is tried only when the table has no row. TO_ must begin the name or follow an
    // underscore, so INT_TO_REAL matches and AUTO_RUN does not.
    if (advice.isEmpty() && conversion.match(name).hasMatch())
        advice = QStringLiteral("a store converts: assign the value to a variable of the type "
                                "wanted (R := I)");
    const QString functions = QStringLiteral("the built-in functions are ") + BuiltInNames() +
                              QStringLiteral(", and a FUNCTION of your own is declared before "
                                             "the PROGRAM");
    // Advice replaces the list of functions rather than joining it.
    return QStringLiteral(": no function of that name; ") + (advice.isEmpty() ? functions : advice);
}

// For 4294967295 the text names 16#FFFFFFFF and suggests 4294967296.0. The value must be below the
// largest uint64_t, or the addition wraps to 0.
QString ConstantTooLargeHelp(uint64_t largest)
{
    return QStringLiteral(": the largest whole-number constant is %1 (16#%2); write a larger "
                          "number as a real constant (%3.0)")
        .arg(largest)
        .arg(QString::number(largest, 16).toUpper())
        .arg(largest + 1);
}

QString ConstantTooLongHelp(int characters)
{
    return QStringLiteral(": a constant is written in at most %1 characters").arg(characters);
}

QString BinaryConstantTooLongHelp(int digits)
{
    return QStringLiteral(": a binary constant has at most %1 digits").arg(digits);
}

QString BeforeProgramHelp(const QString& word)
{
    const QString before = QStringLiteral(": only FUNCTION and FUNCTION_BLOCK declarations stand "
                                          "before the PROGRAM");
    // TYPE, in either case, gets the extra advice; another word gets the general sentence alone.
    if (word.compare(QLatin1String("TYPE"), Qt::CaseInsensitive) != 0)
        return before;
    return before + QStringLiteral("; there are no TYPE declarations (STRUCT, enumerations): "
                                   "declare each field as a variable of its own");
}

} // namespace qzm
