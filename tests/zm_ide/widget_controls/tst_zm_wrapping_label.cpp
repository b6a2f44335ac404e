// A label above a field in a column a layout narrows: one line while the column has the line's
// width, wrapped at its blanks with every word whole when it has less, down to its longest word.

#include "zm_ide/widget_controls/zm_wrapping_label.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class WrappingLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsOneLineWhereItFitsAndWrapsWholeWordsWhereNot_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("the line's width") << "line";
        QTest::newRow("twice the line's width") << "wide";
        QTest::newRow("half the line's width") << "half";
        QTest::newRow("the longest word's width") << "word";
    }
    void keepsOneLineWhereItFitsAndWrapsWholeWordsWhereNot()
    {
        QFETCH(QString, room);
        const QString text = QStringLiteral("The connection string to the database:");
        QWidget form;
        auto* column = new QVBoxLayout(&form);
        column->setContentsMargins(0, 0, 0, 0);
        auto* label = new ZMWrappingLabel(&form);
        label->setText(text);
        column->addWidget(label);
        column->addWidget(new QLineEdit(&form));
        column->addStretch(1);
        const QFontMetrics metrics = label->fontMetrics();
        // Laid out at its preferred width the form gives the label its line (its advance
        // rounded up).
        const int line = form.sizeHint().width();
        QVERIFY2(line >= metrics.horizontalAdvance(text) &&
                     line <= metrics.horizontalAdvance(text) + 1,
                 qPrintable(QString::number(line)));
        const int word = metrics.horizontalAdvance(QStringLiteral("connection")) + 1;
        const int width = room == QLatin1String("line")   ? line
                          : room == QLatin1String("wide") ? 2 * line
                          : room == QLatin1String("half") ? line / 2
                                                          : word;
        QVERIFY(form.minimumSizeHint().width() <= word);
        form.resize(width, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(label->width(), width);
        const int lines = label->height() / metrics.lineSpacing();
        if (width >= line) {
            QCOMPARE(lines, 1);
        } else {
            QVERIFY2(lines >= 2, qPrintable(QString::number(label->height())));
            QVERIFY(label->heightForWidth(width) <= label->height());
        }
    }
};

QTEST_MAIN(WrappingLabelTest)

#include "tst_zm_wrapping_label.moc"
