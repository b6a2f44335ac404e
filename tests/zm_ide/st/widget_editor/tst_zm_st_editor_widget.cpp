// The ST editor widget: schemas and their status bar colours, schema lines, the caret label
// and the text signal that comes from the event loop.

#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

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
        widget.SetEditorCurrentSchema(QStringLiteral("White"));
        QVERIFY(widget.GetStatusBar()->styleSheet().isEmpty());
        QVERIFY(widget.GetCaretLabel()->styleSheet().isEmpty());
        ZMSTEditorWidget second;
        QCOMPARE(second.GetEditorCurrentSchema(), QStringLiteral("White"));
    }

    void malformedSchemaLinesChangeNothing()
    {
        ZMSTEditorWidget widget;
        editorst::Parameters& p = editorst::Parameters::instance();
        const int tab = p.get<int>("editor", "code-tab:size");
        const QColor colour = p.get<QColor>("editor", "statusbar:color");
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
        widget.SetEditorText(QStringLiteral("abc\ndef"), {0});
        QVERIFY(widget.DoGoTo(2, 3, 0));
        QCOMPARE(widget.GetCaretText(), QStringLiteral("Line: 2, Column: 3"));
        QVERIFY(caret.count() > 0);
        QTest::keyClicks(widget.GetEditor(), QStringLiteral("x"));
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(widget.GetEditorText(), QStringLiteral("abc\ndexf"));
        QVERIFY(widget.IsEditorTextModified());
        QCOMPARE(widget.GetReadOnlyStrings(), (QList<QString>{"abc"}));
        widget.DoEditorUndo();
        QCOMPARE(widget.GetEditorText(), QStringLiteral("abc\ndef"));
        QVERIFY(widget.CanEditorRedo());
        widget.SetTextToStatus(QStringLiteral("note"));
        QEvent language(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&widget, &language);
        QVERIFY(widget.GetStatusText().isEmpty());
        QVERIFY(widget.GetCaretText().isEmpty());
    }
};

QTEST_MAIN(TestSTEditorWidget)
#include "tst_zm_st_editor_widget.moc"
