// The text form of font values: what is read, what is written back, and the damaged texts that
// are refused rather than written back with another size.

#include "zm_ide/property_editors/zm_font_value.h"

#include <QtTest>

// Each row pairs a text with whether ReadFontValue takes it and what WriteFontValue then returns;
// Qt Test runs the check once per row.
class FontValueTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWritesBackInTheFixedOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "DejaVu Sans,12" << true << "DejaVu Sans,12";
        QTest::newRow("italic") << "DejaVu Sans,9,Italic" << true << "DejaVu Sans,9,Italic";
        QTest::newRow("effects in another order")
            << "Serif,14,Underline,Bold" << true << "Serif,14,Bold,Underline";
        // An unknown effect word is dropped and the rest taken, while a bad size refuses the whole
        // text.
        QTest::newRow("unknown word ignored") << "Serif,14,Fett" << true << "Serif,14";
        QTest::newRow("size not in the list kept") << "Serif,13" << true << "Serif,13";
        // Refused rows leave the last column null, as it is compared only after a successful read.
        QTest::newRow("size no number") << "Serif,big,Bold" << false << QString();
        QTest::newRow("size empty") << "Serif,,Bold" << false << QString();
        QTest::newRow("no size field") << "Serif" << false << QString();
    }
    void readsAndWritesBackInTheFixedOrder()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(QString, written);
        zm_ide::FontValue value;
        // No row holds this family or size 10, so a refused "Serif,big,Bold" that had already
        // stored Serif would fail below.
        value.family = QStringLiteral("kept");
        value.pointSize = 10;
        QCOMPARE(zm_ide::ReadFontValue(text, value), taken);
        if (taken) {
            QCOMPARE(zm_ide::WriteFontValue(value), written);
        } else {
            QCOMPARE(value.family, QStringLiteral("kept"));
            QCOMPARE(value.pointSize, 10);
        }
    }
};

// Runs under QCoreApplication, so the tested functions must work without a GUI application.
QTEST_GUILESS_MAIN(FontValueTest)
#include "tst_zm_font_value.moc"
