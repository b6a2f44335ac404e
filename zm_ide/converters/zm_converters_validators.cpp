/*
 * Accepts or refuses a text outright, with no intermediate state while typing.
 */
#include "zm_ide/converters/zm_converters_validators.h"

QValidator::State ZMBinValidator::validate(QString& input, int& /*pos*/) const
{
    for (const QChar c : input) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return Invalid;
    }
    return Acceptable;
}
