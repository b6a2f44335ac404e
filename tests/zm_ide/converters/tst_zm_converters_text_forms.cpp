// The text forms of the converter tables: signed bounds, values shown in a coding, typed numbers
// stored as decimal text (with the refusals), the escapes of output texts and the default masks.

#include "zm_ide/converters/zm_converters_text_forms.h"

#include <QtTest>

using namespace zm_converters;

// Runs the converter text helpers against tables of rows and compares their answers. Each slot
// ending in _data declares columns and fills rows, and Qt Test then calls the slot of the same
// name once per row, where QFETCH reads the columns back; its variable names and types must match
// those given to addColumn. The two types are declared as metatypes because table columns are
// stored through Qt's meta-type system. The slots share no state, and the last two have no table
// and compare directly.
Q_DECLARE_METATYPE(CZMDataDimension)
Q_DECLARE_METATYPE(CZMDataCoding)

class ConvertersTextFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void signedBoundsKeepTheirMinus_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("plain") << "3-7" << true << "3"
                               << "7";
        // A leading dash is a sign, so the second dash separates: "-3-7" gives -3 and 7.
        QTest::newRow("negative minimum") << "-3-7" << true << "-3"
                                          << "7";
        QTest::newRow("negative maximum") << "3--7" << true << "3"
                                          << "-7";
        // Three dashes with three roles: sign, separator, sign.
        QTest::newRow("both negative") << "-7--3" << true << "-7"
                                       << "-3";
        QTest::newRow("value and negative mask") << "0--1" << true << "0"
                                                 << "-1";
        // The empty parts of a refused row are only fillers; the test does not compare them.
        QTest::newRow("no separator") << "5" << false << ""
                                      << "";
        QTest::newRow("three numbers") << "1-2-3" << false << ""
                                       << "";
    }
    void signedBoundsKeepTheirMinus()
    {
        QFETCH(QString, key);
        QFETCH(bool, ok);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString a;
        QString b;
        QCOMPARE(SplitBounds(key, &a, &b), ok);
        // After a refusal only the return value is checked, so these rows do not pin what is left
        // in a and b.
        if (ok) {
            QCOMPARE(a, first);
            QCOMPARE(b, second);
        }
    }

    void storedValuesShowInTheCoding_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<CZMDataDimension>("dimension");
        QTest::addColumn<CZMDataCoding>("coding");
        QTest::addColumn<QString>("shown");
        QTest::newRow("USINT hex") << "200" << dtUSINT << zmdcHex << "C8";
        // Binary is padded with zeros to the width of the dimension, eight digits here.
        QTest::newRow("USINT bin") << "15" << dtUSINT << zmdcBin << "00001111";
        // The stored text may lie outside the signed range: 200 does not fit eight signed bits and
        // shows as 200 - 256 = -56.
        QTest::newRow("SINT keeps low bits") << "200" << dtSINT << zmdcDec << "-56";
        // Two's complement over 16 bits: 65536 - 7 = 65529, which is FFF9.
        QTest::newRow("INT negative hex") << "-7" << dtINT << zmdcHex << "FFF9";
        // The value is 2^64 - 1, beyond a signed 64-bit integer, so reading it as signed would
        // fail.
        QTest::newRow("ULINT hex")
            << "18446744073709551615" << dtULINT << zmdcHex << "FFFFFFFFFFFFFFFF";
        // The hex coding has no effect on a REAL: it shows in fixed notation with six decimals.
        QTest::newRow("REAL") << "1.23457e+06" << dtREAL << zmdcHex << "1234570.000000";
        QTest::newRow("BOOL word") << "TRUE" << dtBOOL << zmdcDec << "true";
        // An empty text stays empty instead of turning into 0.
        QTest::newRow("empty") << "" << dtINT << zmdcDec << "";
    }
    void storedValuesShowInTheCoding()
    {
        QFETCH(QString, stored);
        QFETCH(CZMDataDimension, dimension);
        QFETCH(CZMDataCoding, coding);
        QFETCH(QString, shown);
        QCOMPARE(ShowValue(stored, dimension, coding), shown);
    }

    void typedNumbersAreStoredInDecimal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<CZMDataDimension>("dimension");
        QTest::addColumn<CZMDataCoding>("coding");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        // Typed hex is taken as a bit pattern: ff is 255, and as eight signed bits 255 - 256 = -1.
        // Lower-case digits are accepted.
        QTest::newRow("hex ff SINT") << "ff" << dtSINT << zmdcHex << true << "-1";
        QTest::newRow("hex ff USINT") << "ff" << dtUSINT << zmdcHex << true << "255";
        QTest::newRow("bin 101") << "101" << dtINT << zmdcBin << true << "5";
        QTest::newRow("UDINT hex") << "FFFFFFFF" << dtUDINT << zmdcHex << true << "4294967295";
        // A bit is the number 0 or 1 in any coding, leading zeros and all; any other number is
        // refused, never kept as 1.
        QTest::newRow("BIT 00") << "00" << dtBIT << zmdcDec << true << "0";
        QTest::newRow("BIT 01") << "01" << dtBIT << zmdcDec << true << "1";
        QTest::newRow("BIT hex 0") << "0" << dtBIT << zmdcHex << true << "0";
        QTest::newRow("BIT bin 001") << "001" << dtBIT << zmdcBin << true << "1";
        QTest::newRow("BIT 5 refused") << "5" << dtBIT << zmdcDec << false << "";
        QTest::newRow("BIT -1 refused") << "-1" << dtBIT << zmdcDec << false << "";
        // A is a valid hex digit, but its value is 10, so the refusal comes from the value and not
        // from the spelling.
        QTest::newRow("BIT hex A refused") << "A" << dtBIT << zmdcHex << false << "";
        QTest::newRow("BIT bin 10 refused") << "10" << dtBIT << zmdcBin << false << "";
        // What the dimension cannot hold is refused, never kept as its low bits or as 0.
        QTest::newRow("300 USINT refused") << "300" << dtUSINT << zmdcDec << false << "";
        // ShowValue wraps this same text to -56 for a SINT, while typed input above 127 is
        // refused.
        QTest::newRow("200 SINT refused") << "200" << dtSINT << zmdcDec << false << "";
        QTest::newRow("70000 UINT refused") << "70000" << dtUINT << zmdcDec << false << "";
        QTest::newRow("-200 SINT refused") << "-200" << dtSINT << zmdcDec << false << "";
        QTest::newRow("-5 USINT refused") << "-5" << dtUSINT << zmdcDec << false << "";
        QTest::newRow("-1 UDINT refused") << "-1" << dtUDINT << zmdcDec << false << "";
        // The value decides, not the minus sign: zero fits an unsigned dimension and is stored
        // without its sign.
        QTest::newRow("-0 USINT is 0") << "-0" << dtUSINT << zmdcDec << true << "0";
        QTest::newRow("255 USINT fits") << "255" << dtUSINT << zmdcDec << true << "255";
        QTest::newRow("127 SINT fits") << "127" << dtSINT << zmdcDec << true << "127";
        QTest::newRow("-128 SINT fits") << "-128" << dtSINT << zmdcDec << true << "-128";
        // 1FF is 511 and needs nine bits, one more than a USINT has.
        QTest::newRow("hex 1FF USINT refused") << "1FF" << dtUSINT << zmdcHex << false << "";
        QTest::newRow("hex FF SINT fits") << "FF" << dtSINT << zmdcHex << true << "-1";
        QTest::newRow("bin 9 bits refused") << "100000000" << dtUSINT << zmdcBin << false << "";
        // Twelve digits are typed, but the value is 255, so it is the value that must fit and not
        // the digit count.
        QTest::newRow("bin leading zeros fit")
            << "000011111111" << dtUSINT << zmdcBin << true << "255";
        // An empty binary text stands for no value: refused.
        QTest::newRow("empty binary") << "" << dtINT << zmdcBin << false << "";
    }
    void typedNumbersAreStoredInDecimal()
    {
        QFETCH(QString, typed);
        QFETCH(CZMDataDimension, dimension);
        QFETCH(CZMDataCoding, coding);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        // A marker that no row expects as a stored value, so a write to the output during a
        // refusal shows up below.
        QString result = QStringLiteral("untouched");
        QCOMPARE(TypedToStored(typed, dimension, coding, &result), ok);
        // A refusal must leave the caller's string as it was, so an earlier value survives bad
        // input.
        QCOMPARE(result, ok ? stored : QStringLiteral("untouched"));
    }

    void outputTextsEscapeTheSeparators()
    {
        QCOMPARE(Escape("a,b-c;d"), QString("a#comma#b#dash#c#semicolon#d"));
        // Unescape must undo Escape exactly, or a text would change between being stored and read
        // back.
        QCOMPARE(Unescape(Escape("a,b-c;d")), QString("a,b-c;d"));
        QCOMPARE(Unescape("x#dash#y"), QString("x-y"));
    }

    void newMaskRowsStartFromTheWidthOfTheSource()
    {
        QCOMPARE(DefaultMask(dtBIT, false), QString("1"));
        // With false a signed dimension gets its largest positive value, 2^7 - 1 = 127, which
        // leaves out the sign bit; an unsigned one gets all its bits.
        QCOMPARE(DefaultMask(dtSINT, false), QString("127"));
        QCOMPARE(DefaultMask(dtUSINT, false), QString("255"));
        QCOMPARE(DefaultMask(dtINT, false), QString("32767"));
        QCOMPARE(DefaultMask(dtUDINT, false), QString("4294967295"));
        QCOMPARE(DefaultMask(dtLINT, false), QString("9223372036854775807"));
        QCOMPARE(DefaultMask(dtULINT, true), QString("18446744073709551615"));
        // With true the sign bit is included. SINT gives this as 255, unlike INT below, which
        // gives -1.
        QCOMPARE(DefaultMask(dtSINT, true), QString("255"));
        // Every bit of a signed width, readable by the converter's signed mask.
        QCOMPARE(DefaultMask(dtINT, true), QString("-1"));
        // Shows that -1 does stand for all 16 bits of an INT.
        QCOMPARE(ShowValue(DefaultMask(dtINT, true), dtINT, zmdcHex), QString("FFFF"));
        // REAL and STRING have no default mask, whichever flag is passed.
        QCOMPARE(DefaultMask(dtREAL, false), QString());
        QCOMPARE(DefaultMask(dtSTRING, true), QString());
    }
};

// This main creates no application object, so tests added here must not need widgets or an event
// loop.
QTEST_APPLESS_MAIN(ConvertersTextFormsTest)
#include "tst_zm_converters_text_forms.moc"
