#include "zm_ide/editor_base/zm_value_validators.h"

#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QLocale>
#include <QWidget>

#include <cmath>

namespace {

QRegExp rule(const char* pattern)
{
    return QRegExp(QLatin1String(pattern), Qt::CaseSensitive);
}

// A key that breaks the rule stays: the text is refused as a whole when the edit ends.
QValidator::State kept(QValidator::State state)
{
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

// The edit ended on a text the rule refuses: the field keeps it, untaken, and says why.
void tell(const QValidator* validator, const QString& text, const QString& takes)
{
    if (text.isEmpty())
        return;
    // The field or its dialog; the refusal goes to the status bar of the window it lies in.
    auto* field = qobject_cast<QWidget*>(validator->parent());
    zm_drops::ShowRefusal(field,
                          QObject::tr("\"%1\" is not taken: the field takes %2.").arg(text, takes));
}

} // namespace

QString zm_value_validators::Takes(const QValidator* validator)
{
    if (qobject_cast<const ZMBitValidator*>(validator))
        return QObject::tr("0 or 1");
    if (qobject_cast<const ZMDoubleValidator*>(validator))
        return QObject::tr("a number such as -12.5, 1e3 or 2.5E-4");
    if (qobject_cast<const ZMHexValidator*>(validator))
        return QObject::tr("hexadecimal digits without a prefix");
    if (qobject_cast<const ZMUIntValidator*>(validator))
        return QObject::tr("decimal digits without a sign");
    if (qobject_cast<const ZMIntValidator*>(validator))
        return QObject::tr("a whole number from -2147483648 to 2147483647 in decimal digits");
    if (qobject_cast<const ZMBinValidator*>(validator))
        return QObject::tr("zeros and ones");
    return QString();
}

QString zm_value_validators::NotANumber(const QString& typed, const QValidator* validator)
{
    const QString text = typed.trimmed();
    const bool hexDigits =
        qobject_cast<const ZMHexValidator*>(validator) && rule("[0-9a-fA-F]+").exactMatch(text);
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    // "nan" and "inf" read as doubles but are no number; digits beyond a double are one.
    const bool decimal = ok ? std::isfinite(number)
                            : rule("[-+]?[0-9]+([.][0-9]*)?([eE][-+]?[0-9]+)?").exactMatch(text);
    if (text.isEmpty() || hexDigits || decimal || rule("[-+]?0[xX][0-9a-fA-F]+").exactMatch(text))
        return QString();
    const QString takes = Takes(validator);
    if (takes.isEmpty())
        return QObject::tr("The value \"%1\" is not a number.").arg(text);
    return QObject::tr("The value \"%1\" is not a number; the field takes %2.").arg(text, takes);
}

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
            return Intermediate;
    }
    return Acceptable;
}

QValidator::State ZMBitValidator::validate(QString& text, int& position) const
{
    return kept(QRegExpValidator::validate(text, position));
}

void ZMBitValidator::fixup(QString& text) const
{
    tell(this, text, zm_value_validators::Takes(this));
}

QValidator::State ZMDoubleValidator::validate(QString& text, int& position) const
{
    return kept(QRegExpValidator::validate(text, position));
}

// A whole number stays intermediate while typed (it may still grow a point), but every reader of
// a real field takes it as that number: it is not told as refused.
void ZMDoubleValidator::fixup(QString& text) const
{
    if (rule("-?[0-9]+").exactMatch(text))
        return;
    tell(this, text, zm_value_validators::Takes(this));
}

QValidator::State ZMHexValidator::validate(QString& text, int& position) const
{
    return kept(QRegExpValidator::validate(text, position));
}

void ZMHexValidator::fixup(QString& text) const
{
    tell(this, text, zm_value_validators::Takes(this));
}

QValidator::State ZMUIntValidator::validate(QString& text, int& position) const
{
    return kept(QRegExpValidator::validate(text, position));
}

// Zero typed with a minus sign ("-0", "-00") is the zero every reader takes it for: it is
// shown as 0, never told as refused.
void ZMUIntValidator::fixup(QString& text) const
{
    if (rule("-0+").exactMatch(text.trimmed())) {
        text = QStringLiteral("0");
        return;
    }
    tell(this, text, zm_value_validators::Takes(this));
}

QValidator::State ZMIntValidator::validate(QString& text, int& position) const
{
    return kept(QIntValidator::validate(text, position));
}

void ZMIntValidator::fixup(QString& text) const
{
    tell(this, text, zm_value_validators::Takes(this));
}

void ZMBinValidator::fixup(QString& text) const
{
    tell(this, text, zm_value_validators::Takes(this));
}
