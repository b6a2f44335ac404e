// The ST editor widget: schemas and their status bar colours, schema lines, the caret label
// and the text signal that comes from the event loop.

#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

// Drives a real editor widget through its public calls and reads the results back from its labels,
// style sheets, signals and scroll bar. Each slot builds its own widget, but schema and options
// live in the shared editorst::Parameters instance, so a change made in one slot is seen by
// widgets built later. Slots that change an option therefore read it first and put it back at the
// end. Qt Test runs the slots in the order they are declared.
class TestSTEditorWidget : public QObject
{
    Q_OBJECT

private slots:
    void firstWidgetAppliesDarkAndSchemasColourTheStatusBar()
    {
        ZMSTEditorWidget widget;
        QCOMPARE(widget.GetEditorCurrentSchema(), QStringLiteral("Dark"));
        QCOMPARE(widget.GetStatusBar()->styleSheet(),
                 QStringLiteral("QWidget {background-color: #000000; }"));
        QCOMPARE(widget.GetCaretLabel()->styleSheet(),
                 QStringLiteral("QLabel {background-color: #000000; color: #ffffff; }"));
        widget.SetEditorCurrentSchema(QStringLiteral("dark"));
        QCOMPARE(widget.GetEditorCurrentSchema(), QStringLiteral("Dark"));
        // White is expected to clear both style sheets, not to set white colours in them.
        widget.SetEditorCurrentSchema(QStringLiteral("White"));
        QVERIFY(widget.GetStatusBar()->styleSheet().isEmpty());
        QVERIFY(widget.GetCaretLabel()->styleSheet().isEmpty());
        // Built while the first widget still exists: it must take over White, since the schema is
        // shared and a new widget may not reset it to Dark.
        ZMSTEditorWidget second;
        QCOMPARE(second.GetEditorCurrentSchema(), QStringLiteral("White"));
    }

    void malformedSchemaLinesChangeNothing()
    {
        ZMSTEditorWidget widget;
        editorst::Parameters& p = editorst::Parameters::instance();
        // Read at run time, not assumed, because the colour depends on the schema an earlier slot
        // left active.
        const int tab = p.get<int>("editor", "code-tab:size");
        const QColor colour = p.get<QColor>("editor", "statusbar:color");
        // The accepted form is "group::key value", as in the valid line further down. Here the
        // number has a stray letter, the colour lacks its #, has five digits or a non-hex
        // character, the flag is a word, or the group is empty, doubled or cut to one colon.
        // "#+F0000" and "#1 2345" have the right length, so a length check alone would let them
        // through.
        for (const QString& line :
             {QStringLiteral("editor::code-tab:size x4"),
              QStringLiteral("editor::statusbar:color 123456"),
              QStringLiteral("editor::statusbar:color #12345"),
              QStringLiteral("editor::statusbar:color #12345g"),
              QStringLiteral("editor::statusbar:color #+F0000"),
              QStringLiteral("editor::statusbar:color #1 2345"),
              QStringLiteral("editor::statusbar:show yes"),
              QStringLiteral("::statusbar:show false"), QStringLiteral("a::b::code-tab:size 9"),
              QStringLiteral(":code-tab:size 9")})
            widget.setItemEditorStyle(line);
        QCOMPARE(p.get<int>("editor", "code-tab:size"), tab);
        QCOMPARE(p.get<QColor>("editor", "statusbar:color"), colour);
        // A well-formed line goes through the same call and takes effect, which shows that the
        // lines above were refused and not merely unheard.
        widget.setItemEditorStyle(QStringLiteral("editor::code-tab:size 7"));
        QCOMPARE(p.get<int>("editor", "code-tab:size"), 7);
        widget.setItemEditorStyle(QStringLiteral("editor::code-tab:size %1").arg(tab));
    }

    void caretLabelAndTextSignal()
    {
        ZMSTEditorWidget widget;
        widget.resize(500, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy caret(&widget, &ZMSTEditorWidget::OnEditorCaretPosChanged);
        QSignalSpy changed(&widget, &ZMSTEditorWidget::OnEditorTextChanged);
        // The list holds zero-based line numbers to lock: 0 makes "abc" read-only, while "def"
        // stays editable.
        widget.SetEditorText(QStringLiteral("abc\ndef"), {0});
        // Line and column count from 1 here, so column 3 of "def" lies between "e" and "f" and the
        // typed x gives "dexf".
        QVERIFY(widget.DoGoTo(2, 3, 0));
        QCOMPARE(widget.GetCaretText(), QStringLiteral("Line: 2, Column: 3"));
        QVERIFY(caret.count() > 0);
        QTest::keyClicks(widget.GetEditor(), QStringLiteral("x"));
        // Must come before anything that runs the event loop: the signal is still pending here,
        // and QTRY_COMPARE then runs the loop until it arrives.
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(widget.GetEditorText(), QStringLiteral("abc\ndexf"));
        QVERIFY(widget.IsEditorTextModified());
        QCOMPARE(widget.GetReadOnlyStrings(), (QList<QString>{"abc"}));
        widget.DoEditorUndo();
        QCOMPARE(widget.GetEditorText(), QStringLiteral("abc\ndef"));
        QVERIFY(widget.CanEditorRedo());
        // Gives the status text something to lose, so that its being empty after the language
        // change proves it was cleared.
        widget.SetTextToStatus(QStringLiteral("note"));
        QEvent language(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&widget, &language);
        QVERIFY(widget.GetStatusText().isEmpty());
        QVERIFY(widget.GetCaretText().isEmpty());
    }

    // A wheel step of any size the options hold scrolls at most to the end of the text: one near
    // the end of an int wrapped round to the start, or past it.
    void aWheelStepOfAnySizeScrollsToTheEndAtMost()
    {
        ZMSTEditorWidget widget;
        widget.resize(500, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << QStringLiteral("x%1 := %1;").arg(i);
        widget.SetEditorText(lines.join(QLatin1Char('\n')), {});
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : widget.findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical)
                bar = b;
        QVERIFY(bar != nullptr);
        // Leaves room for the starting points 5 and maximum - 5 to lie clear of both ends.
        QVERIFY(bar->maximum() > 10);
        // Qt counts wheel turns in eighths of a degree, so 120 is one notch of a common mouse; a
        // negative turn scrolls down.
        const auto wheel = [&](int turn) {
            const QPointF at(50, 50);
            QWheelEvent event(at, widget.GetEditor()->mapToGlobal(at.toPoint()), QPoint(),
                              QPoint(0, turn), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(widget.GetEditor(), &event);
        };
        const int restore =
            editorst::Parameters::instance().get<int>("editor", "vertical-wheel:size");
        for (const int step : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
            widget.SetVerticalWheelCount(step);
            // Starting off the end matters: 5 + 2147483647 no longer fits an int, while from 0 the
            // sum would.
            bar->setValue(5);
            wheel(-120); // down
            // A negative step reverses the wheel, so turning down must then stop at the minimum.
            QCOMPARE(bar->value(), step > 0 ? bar->maximum() : bar->minimum());
            bar->setValue(bar->maximum() - 5);
            wheel(120); // up
            QCOMPARE(bar->value(), step > 0 ? bar->minimum() : bar->maximum());
        }
        widget.SetVerticalWheelCount(restore);
    }
};

QTEST_MAIN(TestSTEditorWidget)
#include "tst_zm_st_editor_widget.moc"
