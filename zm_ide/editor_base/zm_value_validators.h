#pragma once

// The validators of a process value's text while it is typed: one class per rule, each fixing
// its rule in the constructor, so a user makes a new one whenever the value's data type or
// number coding changes. None of them limits the length; the conversion of the finished text
// decides what a long one becomes.
//
// None of them drops a key either: a field that dropped the "e" of "1e3", the last "0" of
// "70000" or the "x" of "0x1F" would store 13, 7000 or 1 for what was typed. A text that breaks
// the rule stays as typed (Intermediate); when the edit ends on it (Return, the focus leaving)
// the field does not take it, and the status bar of the field's main window says why (fixup).
// The dialogs that read such a field refuse its text at OK with the reason.
//
// Ownership: QObject children of the line edit or dialog given as parent.
// Thread: GUI thread only.
// Errors: none; a refused text is the validator's answer.

#include <QIntValidator>
#include <QRegExpValidator>
#include <QValidator>

// Exactly one "0" or "1".
class ZMBitValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZMBitValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

// An optional minus, digits, then one point and digits, an exponent, or both: "-12.5", "1e3",
// "2.5E-4", "-1e+2". A whole number ("5") stays intermediate but is not told as refused: the
// readers of a real field take it as that number.
class ZMDoubleValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZMDoubleValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

// One or more hexadecimal digits of either case, no prefix.
class ZMHexValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZMHexValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

// One or more decimal digits, no sign.
class ZMUIntValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZMUIntValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

// A signed 32-bit decimal number.
class ZMIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit ZMIntValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

// Zeros and ones only; the empty text is acceptable.
class ZMBinValidator : public QValidator
{
    Q_OBJECT

public:
    explicit ZMBinValidator(QObject* parent = nullptr);
    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

namespace zm_value_validators {

// What a field with validator takes, in the words of a refusal ("decimal digits without a
// sign"); empty for a validator of another kind.
QString Takes(const QValidator* validator);

// Why typed, refused by a field with validator (none for a field without one), is no number at
// all: "The value \"abc\" is not a number; the field takes decimal digits without a sign.".
// Empty for a text that reads as a number of some form ("1e3", "0x1F", "70000", "-1", digits of
// the hexadecimal field), which its reader refuses in words of its own as one that does not fit.
QString NotANumber(const QString& typed, const QValidator* validator);

} // namespace zm_value_validators
