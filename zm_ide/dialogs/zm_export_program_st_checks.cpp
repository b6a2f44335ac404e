#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_st_element.h"
#include "stcmp/qzm_lists.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A program's declarations as its compiled code lists them: after "VAR:" each declaration is
// its name, its kind, its type and its numbers (four for "KVR", one for the others), up to
// "MAIN:".
struct Declaration
{
    QString name;
    QString kind;
    QStringList numbers;
};

QList<Declaration> declarations(const QStringList& words)
{
    QList<Declaration> declared;
    const int start = words.indexOf(QStringLiteral("VAR:"));
    if (start < 0)
        return declared;
    for (int at = start + 1; at + 2 < words.size() && words.at(at) != QLatin1String("MAIN:");) {
        const QString& kind = words.at(at + 1);
        const int numbers = kind == QLatin1String("KVR") ? 4 : 1;
        declared.append({words.at(at), kind, words.mid(at + 3, numbers)});
        at += 3 + numbers;
    }
    return declared;
}

struct Declared
{
    QString name;
    CZMDirection direction;
};

// The declared inputs and outputs.
QList<Declared> inputsAndOutputs(const QList<Declaration>& declared)
{
    QList<Declared> found;
    for (const Declaration& d : declared)
        if (d.kind == QLatin1String("VI") || d.kind == QLatin1String("VO"))
            found.append({d.name, d.kind == QLatin1String("VI") ? tdIN : tdOUT});
    return found;
}

// A number word of the code whose value is 0: decimal, real ("0.0E5") or with a base ("16#00").
bool isZeroNumber(const QString& word)
{
    const int hash = word.indexOf(QLatin1Char('#'));
    if (hash > 0) {
        const QStringView digits = QStringView(word).mid(hash + 1);
        return !digits.isEmpty() &&
               std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == '0'; });
    }
    bool number = false;
    return word.toDouble(&number) == 0.0 && number;
}

// Whether the code loads the number 0 into "#A0" and, with nothing between but a negation
// ("SUB 0 #A0", "NG #A0") and no label a jump could arrive at, divides by it: that division
// fails whenever it is reached.
bool dividesByZero(const QStringList& words)
{
    const auto at = [&](int i) { return i < words.size() ? words.at(i) : QString(); };
    for (int i = 0; i + 2 < words.size(); ++i) {
        if (words.at(i) != QLatin1String("MOV") || !isZeroNumber(words.at(i + 1)) ||
            words.at(i + 2) != QLatin1String("#A0"))
            continue;
        int next = i + 3;
        if (at(next) == QLatin1String("SUB") && at(next + 1) == QLatin1String("0") &&
            at(next + 2) == QLatin1String("#A0"))
            next += 3;
        else if (at(next) == QLatin1String("NG") && at(next + 1) == QLatin1String("#A0"))
            next += 2;
        if ((at(next) == QLatin1String("DIV") || at(next) == QLatin1String("MOD")) &&
            at(next + 1) == QLatin1String("$POP") && at(next + 2) == QLatin1String("#A0"))
            return true;
    }
    return false;
}

// The names the code calls with "EXEC" that the runtime's interpreter does not run, each once.
QStringList missingBuiltIns(const QStringList& words)
{
    QStringList missing;
    for (int i = 0; i + 1 < words.size(); ++i)
        if (words.at(i) == QLatin1String("EXEC") && !qzm::InterpreterRunsBuiltIn(words.at(i + 1)) &&
            !missing.contains(words.at(i + 1), Qt::CaseInsensitive))
            missing.append(words.at(i + 1));
    return missing;
}

bool hasVariable(const ZMCoreBaseElement& program, const Declared& declared)
{
    for (const auto& child : program.GetChildren())
        if (child->GetType() == ZMElementType::Program_ST_Variable &&
            child->GetDirection() == declared.direction &&
            child->GetName().compare(declared.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The runtime passes a program's declared inputs and outputs to and from its element's variables
// of the same name and direction; a declaration the element lacks fails the program in every
// run, however the build ended. Each such name is told, leading to the program.
void ZMExportChecks::programCode(ZMCoreBaseElement& element, const QString& code)
{
    const QStringList words =
        code.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // What the build foresaw failing in every run that reaches it, and built all the same: the
    // runtime runs it and stops each such run, so these are warnings, as for any failure of a
    // run the export cannot foresee (a divisor computed to 0, a GOTO loop).
    const auto* st = dynamic_cast<const ZMCoreProgramSTElement*>(&element);
    const QStringList foreseen = st ? st->GetSettings().BuildWarnings() : QStringList();
    for (const QString& line : foreseen)
        warning(QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The program \"%1\" was built with the warning \"%2\": every run "
                    "that reaches that place fails or is stopped. Open the program (double-click "
                    "this line), mend that place and build it again.")
                    .arg(QuotedPath(element), line),
                element);
    // A divisor of 0 in code whose build did not tell it (code of an earlier build, which took
    // one in brackets or with a sign).
    const bool divisionTold = !foreseen.filter(QStringLiteral("Division by zero")).isEmpty();
    if (!divisionTold && dividesByZero(words))
        warning(QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The program \"%1\" divides by the constant 0, so every run that "
                    "reaches that division fails. Open the program (double-click this line) and "
                    "build it again: the build names the place.")
                    .arg(QuotedPath(element)),
                element);
    // A call of a built-in the interpreter lacks fails every run that reaches it; the build warns
    // of each call, code of an earlier build did not.
    for (const QString& name : missingBuiltIns(words)) {
        const QString told = QStringLiteral("\"%1\" is not supported").arg(name);
        if (!foreseen.filter(told, Qt::CaseInsensitive).isEmpty())
            continue;
        warning(QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The program \"%1\" calls \"%2\", which the runtime's ST "
                    "interpreter does not have, so every run that reaches the call fails. Open "
                    "the program (double-click this line) and build it again: the build names "
                    "the place.")
                    .arg(QuotedPath(element), name),
                element);
    }
    // The interpreter keeps the numbers of these sections and binds the variables to nothing:
    // each is a variable of the program that starts at 0, whatever global or register its
    // declaration names. The program runs, so this is a warning.
    const QList<Declaration> declared = declarations(words);
    for (const Declaration& bound : declared) {
        const bool global = bound.kind == QLatin1String("KVG");
        if (!global && bound.kind != QLatin1String("KVR"))
            continue;
        warning(QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The program \"%1\" declares \"%2\" in %3 (%4), but the runtime "
                    "binds it to no %5: it starts at 0 and holds only what the program assigns "
                    "it. Open the program (double-click this line) and declare it in VAR, or as "
                    "an output (VAR_OUTPUT) with its variable to keep its value from one cycle "
                    "to the next, and build the program again.")
                    .arg(QuotedPath(element), bound.name,
                         global ? QStringLiteral("VAR_ZMGLOBAL") : QStringLiteral("VAR_ZMREGISTER"),
                         bound.numbers.join(QStringLiteral(", ")),
                         global
                             ? QCoreApplication::translate("ZMExportToRTMDialog", "global variable")
                             : QCoreApplication::translate("ZMExportToRTMDialog", "register")),
                element);
    }
    for (const Declared& io : inputsAndOutputs(declared)) {
        if (hasVariable(element, io))
            continue;
        const bool input = io.direction == tdIN;
        warning(QCoreApplication::translate(
                    "ZMExportToRTMDialog",
                    "WARNING: The program \"%1\" declares the %2 \"%3\", but the program has no %2 "
                    "variable of that name, so the program fails in every run. Open the program "
                    "(double-click this line) and add the %2 variable \"%3\" in its variables "
                    "panel, which takes over the declaration, or remove the declaration and what "
                    "uses it; then build the program again.")
                    .arg(QuotedPath(element),
                         input ? QCoreApplication::translate("ZMExportToRTMDialog", "input")
                               : QCoreApplication::translate("ZMExportToRTMDialog", "output"),
                         io.name),
                element);
    }
}
