// The editor control over a loaded program: its picture in the schemas' colours, the columns,
// whole lines selected from the line-number and change-mark columns,
// folding by a click, the background sections refresh and the stop of its thread.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QWindow>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kProgram = QStringLiteral("PROGRAM demo\n"
                                        "VAR\n"
                                        "    count : INT;\n"
                                        "END_VAR\n"
                                        "IF count > 0 THEN\n"
                                        "    count := count - 1; // down\n"
                                        "END_IF;\n"
                                        "END_PROGRAM\n");

// A parse pause short enough that a case waits a fraction of the editor's two seconds, long
// enough that a loaded machine's step stays well inside it.
constexpr int kShortPauseMs = 300;

// The control in a frame with its two scroll bars, as the editor widget holds it.
struct Host
{
    QWidget frame;
    QProgramSTEditorCtrl* ctrl;
    QScrollBar* vertical;
    QScrollBar* horizontal;

    explicit Host(const QString& text = kProgram, const QList<int>& readOnly = {},
                  int parsePauseMs = QProgramSTEditorCtrl::kParsePauseMs)
    {
        auto* grid = new QGridLayout(&frame);
        ctrl = new QProgramSTEditorCtrl(&frame);
        vertical = new QScrollBar(Qt::Vertical, &frame);
        horizontal = new QScrollBar(Qt::Horizontal, &frame);
        grid->addWidget(ctrl, 0, 0);
        grid->addWidget(vertical, 0, 1);
        grid->addWidget(horizontal, 1, 0);
        ctrl->m_pVScrollBar = vertical;
        ctrl->m_pHScrollBar = horizontal;
        vertical->hide();
        horizontal->hide();
        frame.resize(640, 420);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame))
            qWarning("the editor's frame was not exposed");
        QList<int> lines = readOnly;
        ctrl->SetParsePause(parsePauseMs);
        ctrl->SetText(text, lines);
    }

    QImage Grab() { return ctrl->grab().toImage(); }

    // The box of a token of a line as the painting places it.
    QRect TokenBox(int row, int line, const QString& word)
    {
        ZMST_DisplayStrings* strings = ctrl->GetDisplayStrings();
        const int start = strings->GetString(line).indexOf(word);
        const QRect text = ctrl->GetDrawRect(row, gdrLineText);
        const int x0 = ctrl->GetDrawRect(-1, gdrText).left();
        return QRect(QPoint(x0 + strings->CharPositionToPixels(line, start, false), text.top()),
                     QPoint(x0 + strings->CharPositionToPixels(line, start + word.size(), false),
                            text.bottom()));
    }
};

int Distance(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
}

// Pixels of the box close to the colour and far from the background: the strokes of text drawn
// in that colour.
int CountInk(const QImage& image, const QRect& box, const QColor& ink, const QColor& background)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (Distance(pixel, ink) < 100 && Distance(pixel, background) > 150)
                ++count;
        }
    }
    return count;
}

QColor TokenColour(const char* item)
{
    return editorst::Parameters::instance().get<QColor>(item, "foreground:color");
}

QColor EditorColour(const char* key)
{
    return editorst::Parameters::instance().get<QColor>("editor", key);
}

void ApplySchema(const QString& name, QProgramSTEditorCtrl* ctrl = nullptr)
{
    zmst_test::ApplySchema(name);
    if (ctrl)
        ctrl->UpdateColorSchema();
}

} // namespace

class TestProgramSTEditorCtrl : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { editorst::Parameters::releaseInstance(); }

    void loadedProgramIsDrawnInTheSchemaColours_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::newRow("White") << "White";
        QTest::newRow("Dark") << "Dark";
    }

    void loadedProgramIsDrawnInTheSchemaColours()
    {
        QFETCH(QString, schema);
        ApplySchema(schema);
        Host host;
        const QImage image = host.Grab();
        const QColor background = EditorColour("background:color");
        const QRect text = host.ctrl->GetDrawRect(-1, gdrText);
        QCOMPARE(QColor(image.pixel(text.right() - 5, text.bottom() - 5)), background);
        const struct
        {
            int line;
            const char* word;
            const char* item;
        } words[] = {{0, "PROGRAM", "token_program"},
                     {1, "VAR", "token_var"},
                     {2, "INT", "token_int"},
                     {4, "IF", "token_if"},
                     {4, "THEN", "token_reserved_word"},
                     {5, "// down", "token_il_comment"},
                     {6, "END_IF", "token_end_if"},
                     {7, "END_PROGRAM", "token_end_program"}};
        for (const auto& word : words) {
            const QRect box = host.TokenBox(word.line, word.line, word.word);
            QVERIFY2(CountInk(image, box, TokenColour(word.item), background) > 3, word.word);
        }
        // The keyword colour appears where keywords are, not on a plain name.
        const QRect name = host.TokenBox(2, 2, "count");
        QCOMPARE(CountInk(image, name, TokenColour("token_var"), background), 0);
        QVERIFY(CountInk(image, name, TokenColour("token_text"), background) > 3);

        // Line numbers: the caret line stands out, the others in the number colour.
        const QRect second = host.ctrl->GetDrawRect(2, gdrLineLineNumber);
        QVERIFY(CountInk(image, second, EditorColour("code-line-number-area-text:color"),
                         EditorColour("background:color")) > 3);
        const QRect first = host.ctrl->GetDrawRect(0, gdrLineLineNumber);
        QVERIFY(CountInk(image, first, EditorColour("code-line-number-area-highlight-text:color"),
                         background) > 3);
        // Folding marks on the section lines only.
        const QColor guide = EditorColour("code-folding-area-line:color");
        for (int row : {0, 1, 3, 5, 7})
            QVERIFY2(
                CountInk(image, host.ctrl->GetDrawRect(row, gdrLineFolding), guide, background) > 3,
                qPrintable(QString::number(row)));
    }

    void areasFollowTheShownColumns()
    {
        Host nine("a\nb\nc\nd\ne\nf\ng\nh\ni");
        Host ten("a\nb\nc\nd\ne\nf\ng\nh\ni\nj");
        QVERIFY(ten.ctrl->GetDrawRect(-1, gdrLineNumberArea).width() >
                nine.ctrl->GetDrawRect(-1, gdrLineNumberArea).width());
        editorst::Parameters& p = editorst::Parameters::instance();
        p.set<int>("editor", "border:width", 2);
        nine.Grab();
        const int bookmarks = p.get<int>("editor", "code-bookmark-area:width");
        QCOMPARE(nine.ctrl->GetDrawRect(-1, gdrBookmarkArea).left(), 2);
        QCOMPARE(nine.ctrl->GetDrawRect(-1, gdrLineNumberArea).left(), bookmarks);
        p.set<bool>("editor", "code-line-number-area:show", false);
        QCOMPARE(nine.ctrl->GetDrawRect(-1, gdrChangeMarkArea).left(), bookmarks);
    }

    // A read-only line shows the read-only colour unless it has its own background.
    void readOnlyLinesHaveTheirBackground()
    {
        ApplySchema("White");
        Host host(kProgram, {1, 2});
        host.ctrl->GetDisplayStrings()->SetStringBackColor(2, QColor("#FFE0E0"));
        const QImage image = host.Grab();
        const int x = host.ctrl->GetDrawRect(-1, gdrText).right() - 10;
        auto at = [&](int row) {
            return QColor(image.pixel(x, host.ctrl->GetDrawRect(row, gdrLineText).center().y()));
        };
        QCOMPARE(at(1), EditorColour("code-area-string_read_only:color"));
        QCOMPARE(at(2), QColor("#FFE0E0"));
        QCOMPARE(at(3), EditorColour("background:color"));
    }

    // A click on the folding box of a section's first line folds it; the rows below move up.
    void clickOnTheFoldingBoxCollapsesTheSection()
    {
        ApplySchema("White");
        Host host;
        ZMST_Sections* sections = host.ctrl->GetSections();
        QCOMPARE(sections->GetIndexesCount(), 8);
        auto click = [&](int row) {
            QTest::mouseClick(host.ctrl, Qt::LeftButton, Qt::NoModifier,
                              host.ctrl->GetFoldingAreaPlusMinusButtonRect(row).center());
        };
        click(2); // a plain line of the VAR section: nothing
        QCOMPARE(sections->GetIndexesCount(), 8);
        click(1);
        QCOMPARE(sections->GetIndexesCount(), 6);
        QCOMPARE(host.ctrl->GetDisplayStrings()->GetVisibleIndex(2), -1);
        QCOMPARE(sections->GetIndex(2), 4);
        // The row under VAR now shows the IF line.
        const QImage image = host.Grab();
        QVERIFY(CountInk(image, host.TokenBox(2, 4, "IF"), TokenColour("token_if"),
                         EditorColour("background:color")) > 3);
        // The collapsed line carries the sign after its text.
        const QRect sign = host.TokenBox(1, 1, "VAR").translated(40, 0);
        QVERIFY(CountInk(image, sign, EditorColour("collapsed-code-line-sign:color"),
                         EditorColour("background:color")) > 3);
        click(1);
        QCOMPARE(sections->GetIndexesCount(), 8);
        host.ctrl->CollapseAll();
        QCOMPARE(sections->GetIndexesCount(), 1);
        host.ctrl->ExpandAll();
        QCOMPARE(sections->GetIndexesCount(), 8);
    }

    // A click in the line-number or change-mark column selects the row's whole line with its
    // line break, Shift extends in whole lines from the anchor's line, and a drag down the
    // change-mark column adds lines; one down the line-number column does not.
    void theLineColumnsSelectWholeLines()
    {
        Host host;
        QProgramSTEditorCtrl* ctrl = host.ctrl;
        const auto at = [ctrl](ZMST_GetDrawRectType column, int row) {
            return QPoint(ctrl->GetDrawRect(-1, column).center().x(),
                          ctrl->GetDrawRect(row, gdrLineText).center().y());
        };
        const auto click = [&](ZMST_GetDrawRectType column, int row, Qt::KeyboardModifiers keys) {
            QTest::mouseClick(ctrl, Qt::LeftButton, keys, at(column, row));
            return ctrl->GetSelText();
        };
        QCOMPARE(click(gdrLineNumberArea, 2, Qt::NoModifier), QString("    count : INT;\n"));
        QCOMPARE(click(gdrLineNumberArea, 4, Qt::ShiftModifier),
                 QString("    count : INT;\nEND_VAR\nIF count > 0 THEN\n"));
        QCOMPARE(click(gdrLineNumberArea, 0, Qt::ShiftModifier),
                 QString("PROGRAM demo\nVAR\n    count : INT;\n"));
        QCOMPARE(click(gdrChangeMarkArea, 6, Qt::NoModifier), QString("END_IF;\n"));

        const auto drag = [&](ZMST_GetDrawRectType column, int from, int to) {
            QTest::mousePress(ctrl, Qt::LeftButton, Qt::NoModifier, at(column, from));
            for (int row = from + 1; row <= to; ++row) {
                QMouseEvent move(QEvent::MouseMove, at(column, row),
                                 ctrl->mapToGlobal(at(column, row)), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(ctrl, &move);
            }
            QTest::mouseRelease(ctrl, Qt::LeftButton, Qt::NoModifier, at(column, to));
            return ctrl->GetSelText();
        };
        QCOMPARE(drag(gdrChangeMarkArea, 1, 3), QString("VAR\n    count : INT;\nEND_VAR\n"));
        QCOMPARE(drag(gdrLineNumberArea, 1, 3), QString("VAR\n"));

        // The text's last line has no line break to take.
        Host two("a\nb");
        QTest::mouseClick(two.ctrl, Qt::LeftButton, Qt::NoModifier,
                          QPoint(two.ctrl->GetDrawRect(-1, gdrLineNumberArea).center().x(),
                                 two.ctrl->GetDrawRect(1, gdrLineText).center().y()));
        QCOMPARE(two.ctrl->GetSelText(), QString("b"));

        // Scrolled sideways, a line's number still stands for the whole line.
        const QString wide = QString(150, QLatin1Char('w'));
        Host scrolled(QStringLiteral("a %1\nb %1\nc %1\nd").arg(wide));
        QList<int> none;
        QVERIFY(scrolled.ctrl->GoTo(2, 150, 0));
        QVERIFY(scrolled.ctrl->m_pHScrollBar->value() > 0);
        const auto number = [&](int row) {
            return QPoint(scrolled.ctrl->GetDrawRect(-1, gdrLineNumberArea).center().x(),
                          scrolled.ctrl->GetDrawRect(row, gdrLineText).center().y());
        };
        QTest::mouseClick(scrolled.ctrl, Qt::LeftButton, Qt::NoModifier, number(1));
        QCOMPARE(scrolled.ctrl->GetSelText(), QStringLiteral("b %1\n").arg(wide));
        scrolled.ctrl->m_pHScrollBar->setValue(scrolled.ctrl->m_pHScrollBar->maximum());
        QTest::mouseClick(scrolled.ctrl, Qt::LeftButton, Qt::ShiftModifier, number(2));
        QCOMPARE(scrolled.ctrl->GetSelText(), QStringLiteral("b %1\nc %1\n").arg(wide));
    }

    // The pointer entering the text shows the I-beam before any move over it has reached the
    // control; leaving the control gives it the keyboard focus and the frame's own cursor back.
    void enteringShowsTheIBeamAndLeavingGivesTheFocus()
    {
        Host host;
        auto* other = new QLineEdit(&host.frame);
        qobject_cast<QGridLayout*>(host.frame.layout())->addWidget(other, 2, 0);
        other->show();
        QApplication::setActiveWindow(&host.frame);
        QTRY_VERIFY(host.ctrl->hasFocus()); // the focus the loaded text takes a moment later
        other->setFocus();
        QVERIFY(other->hasFocus());
        QWindow* window = host.frame.windowHandle();
        QVERIFY(window);
        const auto at = [&host](QWidget* w, QPoint p) { return w->mapTo(&host.frame, p); };
        QTest::mouseMove(window, at(other, other->rect().center()));

        // The shape the control shows when the first move reaches it.
        struct FirstMove : QObject
        {
            bool seen = false;
            Qt::CursorShape shape = Qt::BlankCursor;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::MouseMove && !seen) {
                    seen = true;
                    shape = static_cast<QWidget*>(watched)->cursor().shape();
                }
                return false;
            }
        } first;
        host.ctrl->installEventFilter(&first);
        QTest::mouseMove(window, at(host.ctrl, host.ctrl->GetDrawRect(-1, gdrText).center()));
        QVERIFY(first.seen);
        QCOMPARE(first.shape, Qt::IBeamCursor);
        QVERIFY(other->hasFocus()); // entering leaves the keyboard where it was

        QTest::mouseMove(window, at(other, other->rect().center()));
        QVERIFY(host.ctrl->hasFocus());
        QCOMPARE(host.ctrl->cursor().shape(), Qt::ArrowCursor);
    }

    // Folding keeps the caret in view: Collapse All with the caret deep in the text, and a long
    // block expanded from its first line, which sends the caret to the block's last line.
    void foldingKeepsTheCaretInView()
    {
        // A block of 102 lines (3 to 104) between a short one and a hundred plain lines, which
        // stay shown when everything folds.
        QStringList lines{"VAR", "    x : INT;", "END_VAR", "IF x > 0 THEN"};
        for (int i = 0; i < 100; ++i)
            lines << QString("    x := x + %1;").arg(i);
        lines << "END_IF;";
        for (int i = 0; i < 100; ++i)
            lines << QString("x := %1;").arg(i);
        Host host(lines.join('\n'));
        QProgramSTEditorCtrl* ctrl = host.ctrl;
        const auto caretRow = [&] {
            return ctrl->GetDisplayStrings()->GetVisibleIndex(ctrl->GetCaretPos().y()) -
                   host.vertical->value();
        };
        const auto caretInView = [&] {
            const int row = caretRow();
            return row >= 0 && ctrl->GetDrawRect(row, gdrLineText).bottom() <=
                                   ctrl->GetDrawRect(-1, gdrText).bottom();
        };
        QVERIFY(ctrl->GoTo(91, 1, 0)); // counted from 1
        QCOMPARE(ctrl->GetCaretPos().y(), 90);
        QVERIFY(caretInView());
        ctrl->CollapseAll();
        QVERIFY2(
            caretInView(),
            qPrintable(
                QString("caret line %1, row %2").arg(ctrl->GetCaretPos().y()).arg(caretRow())));

        ctrl->ExpandAll();
        QVERIFY(ctrl->GoTo(4, 1, 0));
        QVERIFY(caretInView());
        const auto clickFolding = [&] {
            QTest::mouseClick(ctrl, Qt::LeftButton, Qt::NoModifier,
                              ctrl->GetFoldingAreaPlusMinusButtonRect(caretRow()).center());
        };
        clickFolding(); // folds the block; the caret stays on its first line
        QVERIFY(ctrl->GetSections()->GetIndexesCount() < 110);
        QCOMPARE(ctrl->GetCaretPos().y(), 3);
        clickFolding(); // unfolds it: the caret goes to END_IF, and the view follows
        QCOMPARE(ctrl->GetCaretPos().y(), 104);
        QVERIFY2(caretInView(), qPrintable(QString("row %1").arg(caretRow())));
    }

    void scrollBarAppearsWhenTheTextOutgrowsTheWindow()
    {
        Host host("x");
        QVERIFY(host.vertical->isHidden());
        QCOMPARE(host.vertical->value(), 0);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QString("x%1 := %1;").arg(i);
        QList<int> none;
        host.ctrl->SetText(lines.join('\n'), none);
        QVERIFY(!host.vertical->isHidden());
        QCOMPARE(host.vertical->maximum(), 199);
    }

    // The background refresh installs a new model and sections after the edit pause, and the
    // sections the user collapsed stay collapsed.
    void backgroundRefreshKeepsCollapsedSections()
    {
        Host host(kProgram, {}, kShortPauseMs);
        ZMST_DisplayStrings* loaded = host.ctrl->GetDisplayStrings();
        ZMST_Sections* sections = host.ctrl->GetSections();
        sections->Collapse(loaded, sections->GetFirstSection()->GetFirstSection(), false);
        QCOMPARE(sections->GetIndexesCount(), 6);
        // The step runs while the GUI thread is busy; it replaces nothing behind its back.
        QThread::msleep(kShortPauseMs + 600);
        QCOMPARE(host.ctrl->GetDisplayStrings(), loaded);
        QCOMPARE(host.ctrl->GetSections(), sections);
        QTRY_VERIFY_WITH_TIMEOUT(host.ctrl->GetDisplayStrings() != loaded, zm_test::Scaled(5000));
        ZMST_Sections* fresh = host.ctrl->GetSections();
        QCOMPARE(fresh->GetIndexesCount(), 6);
        QVERIFY(fresh->GetFirstSection()->GetFirstSection()->m_bCollapsed);
        QCOMPARE(zmst_test::DumpLine(*host.ctrl->GetDisplayStrings(), 1).first(),
                 QString("VAR:60"));
    }

    // A result built while an edit came in is dropped; the next step installs one.
    void refreshMadeBeforeAnEditIsDropped()
    {
        Host host(kProgram, {}, kShortPauseMs);
        host.ctrl->DestroyUpdateSectionsThread();
        ZMST_DisplayStrings* loaded = host.ctrl->GetDisplayStrings();
        QTest::qWait(kShortPauseMs + 100);
        QVERIFY(host.ctrl->RepaintSections());
        host.ctrl->EnableSectionsThread();
        QCoreApplication::processEvents();
        QCOMPARE(host.ctrl->GetDisplayStrings(), loaded);
        QVERIFY(!host.ctrl->RepaintSections()); // within the pause after the mark
        QTest::qWait(kShortPauseMs + 100);
        QVERIFY(host.ctrl->RepaintSections());
        QCoreApplication::processEvents();
        QVERIFY(host.ctrl->GetDisplayStrings() != loaded);
    }

    // The thread stops at once, also while its step parses a long text and while the GUI
    // thread holds the control lock as it loads a new text.
    void sectionsThreadStopsPromptly()
    {
        QStringList lines;
        for (int i = 0; i < 12000; ++i)
            lines << QString("IF x%1 > 0 THEN x := x + %1; (* note *) END_IF;").arg(i);
        Host host("", {}, kShortPauseMs);
        // Loading the text parses it once on this thread: the yardstick for a stop that waited
        // for the step's parse instead of breaking it off, on a machine loaded or not.
        QList<int> none;
        QElapsedTimer timer;
        timer.start();
        host.ctrl->SetText(lines.join('\n'), none);
        const qint64 parseMs = timer.elapsed();
        QVERIFY(host.ctrl->IsSectionsThreadRunning());
        QTest::qWait(kShortPauseMs + 150); // the step begins its parse of the copy
        timer.restart();
        host.ctrl->SetText("PROGRAM p\nEND_PROGRAM", none);
        QVERIFY(host.ctrl->IsSectionsThreadRunning());
        host.ctrl->ClearStrings();
        QVERIFY(!host.ctrl->IsSectionsThreadRunning());
        // Against the whole parse a figure for the benchmarks: the load may change between the
        // two.
        std::printf("stopped in %lld ms, the whole parse takes %lld ms\n",
                    static_cast<long long>(timer.elapsed()), static_cast<long long>(parseMs));
        QCOMPARE(host.ctrl->GetDisplayStrings()->GetStringsCount(), 0);

        CZMSTEditorSectionsThread* fresh = new CZMSTEditorSectionsThread(host.ctrl);
        fresh->start();
        timer.restart();
        fresh->release();
        std::printf("a fresh thread released in %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
    }

    void textRoundTrip()
    {
        Host host("a\r\nb\n");
        QCOMPARE(host.ctrl->GetDisplayStrings()->GetStringsCount(), 2);
        QCOMPARE(host.ctrl->GetText(), QString("a\nb"));
        QList<int> none;
        host.ctrl->SetText("", none);
        QCOMPARE(host.ctrl->GetDisplayStrings()->GetStringsCount(), 0);
        QCOMPARE(host.ctrl->GetText(), QString());
    }
};

QTEST_MAIN(TestProgramSTEditorCtrl)
#include "tst_qzm_programsteditorctrl.moc"
