#pragma once

// The validators of number cells typed in the page's coding: decimal (the signed 32-bit range),
// hexadecimal (one or more hexadecimal digits) and binary ("0" and "1" only, the empty text
// included). Each belongs to its line edit.

#include <QIntValidator>
#include <QRegExpValidator>

class ZMIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit ZMIntValidator(QObject* parent) : QIntValidator(parent) {}
};

class ZMHexValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit ZMHexValidator(QObject* parent)
        : QRegExpValidator(QRegExp(QStringLiteral("([0-9a-fA-F])+")), parent)
    {
    }
};

class ZMBinValidator : public QValidator
{
    Q_OBJECT

public:
    explicit ZMBinValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
