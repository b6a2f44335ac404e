#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_st_element.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A program's declared inputs and outputs as its compiled code lists them: after "VAR:" each
// declaration is its name, its kind, its type and its numbers (four for "KVR", one for the
// others), up to "MAIN:".
struct Declared
{
    QString name;
    CZMDirection direction;
};

QList<Declared> inputsAndOutputs(const QString& code)
{
    const QStringList words =
        code.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<Declared> declared;
    const int start = words.indexOf(QStringLiteral("VAR:"));
    if (start < 0)
        return declared;
    for (int at = start + 1; at + 2 < words.size() && words.at(at) != QLatin1String("MAIN:");) {
        const QString& kind = words.at(at + 1);
        if (kind == QLatin1String("VI"))
            declared.append({words.at(at), tdIN});
        else if (kind == QLatin1String("VO"))
            declared.append({words.at(at), tdOUT});
        at += kind == QLatin1String("KVR") ? 7 : 4;
    }
    return declared;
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
void ZMExportChecks::programVariables(ZMCoreBaseElement& element, const QString& code)
{
    for (const Declared& declared : inputsAndOutputs(code)) {
        if (hasVariable(element, declared))
            continue;
        const bool input = declared.direction == tdIN;
        error(QCoreApplication::translate(
                  "ZMExportToRTMDialog",
                  "ERROR: The program \"%1\" declares the %2 \"%3\", but the program has no %2 "
                  "variable of that name, so the program fails in every run. Open the program "
                  "(double-click this line) and add the %2 variable \"%3\" in its variables "
                  "panel, or remove its declaration and build the program again.")
                  .arg(QuotedPath(element),
                       input ? QCoreApplication::translate("ZMExportToRTMDialog", "input")
                             : QCoreApplication::translate("ZMExportToRTMDialog", "output"),
                       declared.name),
              element);
    }
}
