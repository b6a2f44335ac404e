// The ST editor's hot paths: the whole-text parse that loading and every background sections
// refresh run, the full repaint of the window, and the edit of one key with its undo. Yardsticks:
// measuring every character of the same lines with the editor font (what any colouring parse
// must at least do), and drawing the same rows as plain text lines. Each checks its work once its
// loop has ended, else it fails: the parse's sections index every line of the text, the
// repaints painted text, the typed statement stood in the text and the undo steps took it back.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench_zm_st_editor

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <string>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_st_editor";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

QStringList Program(int lines)
{
    QStringList text{"PROGRAM bench", "VAR", "    x, y : INT; s : STRING;", "END_VAR"};
    for (int i = 0; text.size() < lines - 1; ++i) {
        text << QString("IF x > %1 THEN").arg(i)
             << QString("    y := y + 16#%1 * cos(x); (* step %1 *)").arg(i, 0, 16)
             << QString("    s := 'value %1'; // note").arg(i) << "END_IF;";
    }
    text << "END_PROGRAM";
    return text;
}

// Whether the picture shows more than its background: some pixel differs from the corner's.
bool showsText(const QImage& image)
{
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

void BM_ParseWholeText(benchmark::State& state)
{
    application();
    const QStringList lines = Program(int(state.range(0)));
    ZMST_SyntaxAttributes attributes(static_cast<IZMSTProgramEditor*>(nullptr));
    QFont font = editorst::Parameters::instance().getFontCopy();
    long found = 0;
    for (auto _ : state) {
        ZMST_DisplayStrings strings(static_cast<IZMSTProgramEditor*>(nullptr));
        for (QString line : lines)
            strings.AddString(line, false);
        strings.SetUpdateFlags(ZMST_UPDATE_PARSE_ALL);
        strings.UpdateStrings(nullptr, &font, &attributes, false);
        ZMST_Sections sections(nullptr);
        sections.UpdateSections(&strings, &attributes);
        found = sections.GetIndexesCount();
        benchmark::DoNotOptimize(found);
    }
    // The sections index every line of the text.
    zm_bench::Check(state, found == lines.size(),
                    "the sections index " + std::to_string(found) + " lines, not " +
                        std::to_string(lines.size()));
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ParseWholeText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ParseWholeTextYardstick(benchmark::State& state)
{
    application();
    const QStringList lines = Program(int(state.range(0)));
    const QFontMetrics metrics(editorst::Parameters::instance().getFontCopy());
    long width = 0;
    for (auto _ : state) {
        width = 0;
        for (const QString& line : lines) {
            for (QChar c : line)
                width += metrics.horizontalAdvance(c);
        }
        benchmark::DoNotOptimize(width);
    }
    zm_bench::Check(state, width > 0, "the lines measured nothing");
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ParseWholeTextYardstick)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The control in a frame with its scroll bars, as its editor tab holds it, showing a text whose
// sections are worked out once, without the background thread.
struct EditorInFrame
{
    explicit EditorInFrame(const QString& text)
    {
        ctrl->m_pVScrollBar = &vertical;
        ctrl->m_pHScrollBar = &horizontal;
        ctrl->resize(900, 700);
        QList<int> none;
        ctrl->SetText(text, none);
        ctrl->DestroyUpdateSectionsThread();
    }
    QApplication& app = application();
    QWidget frame;
    QProgramSTEditorCtrl* ctrl = new QProgramSTEditorCtrl(&frame);
    QScrollBar vertical{Qt::Vertical, &frame};
    QScrollBar horizontal{Qt::Horizontal, &frame};
};

void BM_RepaintWindow(benchmark::State& state)
{
    EditorInFrame editor(Program(2000).join('\n'));
    QPixmap picture;
    for (auto _ : state) {
        picture = editor.ctrl->grab();
        benchmark::DoNotOptimize(picture);
    }
    zm_bench::Check(state, showsText(picture.toImage()), "the window painted no text");
}
BENCHMARK(BM_RepaintWindow)->Unit(benchmark::kMillisecond);

// A statement typed key by key into the body of a 2000-line program, then taken back key by key:
// each key and each undo step updates the changed line's parse and sections and places the caret.
void BM_TypeAndUndoStatement(benchmark::State& state)
{
    const QString text = Program(2000).join('\n');
    EditorInFrame editor(text);
    QProgramSTEditorCtrl* ctrl = editor.ctrl;
    // Inside an IF block, before the body line's statement.
    ctrl->GoTo(1002, 5, 0);
    const QString statement = QStringLiteral("y := y + 1;");
    for (auto _ : state) {
        for (QChar c : statement)
            ctrl->SetSafeSelText(QString(c) + QLatin1Char('\n'), c.unicode());
        ctrl->SetSafeSelText(QStringLiteral("\n\n"), Qt::Key_Return);
        for (int i = 0; i <= statement.size(); ++i)
            ctrl->SafeUndo();
        // The caret's blinking beams go with the event loop's deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!zm_bench::Check(state, ctrl->GetText() == text, "the undo steps did not restore the text"))
        return;
    // The same keys once more, looked at: the statement must stand in the text.
    for (QChar c : statement)
        ctrl->SetSafeSelText(QString(c) + QLatin1Char('\n'), c.unicode());
    const bool typed = ctrl->GetText().contains(statement);
    for (int i = 0; i < statement.size(); ++i)
        ctrl->SafeUndo();
    if (zm_bench::Check(state, typed, "the typed keys are not in the text"))
        zm_bench::Check(state, ctrl->GetText() == text, "the undo steps did not restore the text");
    state.SetItemsProcessed(state.iterations() * 2 * (statement.size() + 1));
}
BENCHMARK(BM_TypeAndUndoStatement)->Unit(benchmark::kMillisecond);

void BM_RepaintWindowYardstick(benchmark::State& state)
{
    application();
    const QStringList lines = Program(2000);
    const QFont font = editorst::Parameters::instance().getFontCopy();
    const int height = QFontMetrics(font).height() + 2;
    QPixmap last;
    for (auto _ : state) {
        QPixmap pixmap(900, 700);
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect(), Qt::white);
        painter.setFont(font);
        for (int row = 0; row * height < 700; ++row)
            painter.drawText(QRect(60, row * height, 840, height), Qt::AlignVCenter, lines[row]);
        painter.end();
        benchmark::DoNotOptimize(pixmap);
        last = pixmap;
    }
    zm_bench::Check(state, showsText(last.toImage()), "the lines painted no text");
}
BENCHMARK(BM_RepaintWindowYardstick)->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN()
