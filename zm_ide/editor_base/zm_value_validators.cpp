#include "zm_ide/editor_base/zm_value_validators.h"

namespace {

QRegExp rule(const char* pattern)
{
    return QRegExp(QLatin1String(pattern), Qt::CaseSensitive);
}

} // namespace

ZMBitValidator::ZMBitValidator(QObject* parent) : QRegExpValidator(rule("([0-1])"), parent) {}

// A point with its fraction or an exponent (or both) marks the text as a real; "1e" and "1.5e-"
// are still growing, so a key press of the exponent is never dropped.
ZMDoubleValidator::ZMDoubleValidator(QObject* parent)
    : QRegExpValidator(rule("-?[0-9]+([.][0-9]+([eE][-+]?[0-9]+)?|[eE][-+]?[0-9]+)"), parent)
{
}

ZMHexValidator::ZMHexValidator(QObject* parent) : QRegExpValidator(rule("([0-9a-fA-F])+"), parent)
{
}

ZMUIntValidator::ZMUIntValidator(QObject* parent) : QRegExpValidator(rule("([0-9])+"), parent) {}

ZMIntValidator::ZMIntValidator(QObject* parent) : QIntValidator(parent) {}

ZMBinValidator::ZMBinValidator(QObject* parent) : QValidator(parent) {}

QValidator::State ZMBinValidator::validate(QString& text, int&) const
{
    for (int i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) != QLatin1Char('0') && text.at(i) != QLatin1Char('1'))
            return Invalid;
    }
    return Acceptable;
}
