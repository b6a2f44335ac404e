// When the background sections refresh is due, which of its results may be installed, and the
// build itself over a copy of a text: a clock passed in, no widget and no thread.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"

#include <QtTest>

#include <cstdint>
#include <functional>

namespace {

IZMSTProgramEditor* const kNoEditor = nullptr;
constexpr int kPauseMs = 200;

const QStringList kProgram = {"PROGRAM demo",      "VAR",
                              "    count : INT;",  "END_VAR",
                              "IF count > 0 THEN", "    count := count - 1;",
                              "END_IF;",           "END_PROGRAM"};

// "first-last" of every section below the root, parents before their children.
QStringList Tree(ZMST_Section* section)
{
    QStringList out;
    for (ZMST_Section* child : section->m_Children) {
        out << QString("%1-%2").arg(child->m_nFirstLine).arg(child->m_nLastLine);
        for (const QString& inner : Tree(child))
            out << "  " + inner;
    }
    return out;
}

std::unique_ptr<ZMST_DisplayStrings> Copy(const QStringList& lines)
{
    auto strings = std::make_unique<ZMST_DisplayStrings>(kNoEditor);
    for (QString line : lines)
        strings->AddString(line, false);
    return strings;
}

std::unique_ptr<ZMST_RefreshResult> Result(unsigned generation, int lines)
{
    auto result = std::make_unique<ZMST_RefreshResult>();
    result->generation = generation;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QString("x%1 := 0;").arg(i);
    result->strings = Copy(text);
    return result;
}

} // namespace

class TestProgramSTEditorRefresh : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
        g_FunctionNames.clear();
    }

    // A step is due once the text rested for the pause after its last edit, once per run of
    // edits, also when the millisecond clock wraps between the edit and the step.
    void dueOnceTheTextRestedForThePause()
    {
        struct Event
        {
            std::uint32_t at;
            bool edit; // an edit at this time, else a step asks
            bool due;  // what the step is told
        };
        const std::uint32_t wrap = 0xFFFFFF80u; // 128 ms before the clock wraps
        const struct
        {
            const char* name;
            QVector<Event> events;
        } cases[] = {
            {"no edit, nothing due", {{5000, false, false}}},
            {"due at the pause, not before, and once",
             {{1000, true, false},
              {1100, false, false},
              {1199, false, false},
              {1200, false, true},
              {1500, false, false}}},
            {"a later edit starts the pause again",
             {{0, true, false}, {150, true, false}, {250, false, false}, {350, false, true}}},
            {"a step inside the pause does not restart it",
             {{0, true, false}, {100, false, false}, {200, false, true}}},
            {"the clock wraps after the edit",
             {{wrap, true, false}, {wrap + 100, false, false}, {72, false, true}}},
        };
        for (const auto& c : cases) {
            ZMST_SectionsRefresh refresh;
            refresh.SetPause(kPauseMs);
            for (const Event& e : c.events) {
                if (e.edit) {
                    refresh.MarkEdited(e.at, 8);
                    continue;
                }
                QVERIFY2(refresh.TakeDue(e.at) == e.due,
                         qPrintable(QString("%1, at %2").arg(c.name).arg(e.at)));
            }
        }
    }

    // A result replaces the model only when it is of the loaded text and no edit came in
    // since its step was due.
    void installsOnlyAResultOfTheUntouchedText()
    {
        using Setup = std::function<void(ZMST_SectionsRefresh&)>;
        const struct
        {
            const char* name;
            Setup after; // what happens between the step and the install
            bool loaded;
            int resultLines;
            bool accepted;
        } cases[] = {
            {"untouched", [](ZMST_SectionsRefresh&) {}, true, 8, true},
            {"the text is no longer loaded", [](ZMST_SectionsRefresh&) {}, false, 8, false},
            {"an edit came in", [](ZMST_SectionsRefresh& r) { r.MarkEdited(1010, 8); }, true, 8,
             false},
            {"the text was cleared and loaded again, with as many lines",
             [](ZMST_SectionsRefresh& r) {
                 r.ForgetText();
                 r.MarkEdited(1010, 8);
                 QVERIFY(r.TakeDue(1010 + kPauseMs));
             },
             true, 8, false},
            {"the lines changed with no edit marked", [](ZMST_SectionsRefresh&) {}, true, 7, false},
        };
        for (const auto& c : cases) {
            ZMST_SectionsRefresh refresh;
            refresh.SetPause(kPauseMs);
            refresh.MarkEdited(800, 8);
            QVERIFY(refresh.TakeDue(1000));
            const auto result = Result(refresh.Generation(), c.resultLines);
            c.after(refresh);
            QVERIFY2(refresh.Accepts(*result, c.loaded) == c.accepted, c.name);
        }
        ZMST_SectionsRefresh refresh;
        QVERIFY(!refresh.Accepts(ZMST_RefreshResult(), true));
    }

    // The build parses the copy as a whole and finds the same sections as a parse of the
    // text in place.
    void buildFindsTheSectionsOfTheCopy()
    {
        ZMST_SyntaxAttributes attributes(kNoEditor);
        ZMST_DisplayStrings reference(kNoEditor);
        zmst_test::Load(reference, kProgram, attributes);
        ZMST_Sections expected(kNoEditor);
        expected.UpdateSections(&reference, &attributes);

        ZMST_SectionsRefresh refresh;
        const auto result =
            refresh.Build(Copy(kProgram), &attributes,
                          editorst::Parameters::instance().getFontCopy(), kNoEditor, 7);
        QVERIFY(result);
        QCOMPARE(result->generation, 7u);
        QCOMPARE(zmst_test::DumpLine(*result->strings, 1).first(), QString("VAR:60"));
        QVERIFY(!Tree(expected.GetRootSection()).isEmpty());
        QCOMPARE(Tree(result->sections->GetRootSection()), Tree(expected.GetRootSection()));
        QCOMPARE(result->sections->GetIndexesCount(), kProgram.size());
    }

    void buildGivesUpWhenAStopIsAsked()
    {
        ZMST_SyntaxAttributes attributes(kNoEditor);
        ZMST_SectionsRefresh refresh;
        const QFont font = editorst::Parameters::instance().getFontCopy();
        refresh.RequestStop();
        QVERIFY(!refresh.Build(Copy(kProgram), &attributes, font, kNoEditor, 0));
        refresh.ClearStop();
        QVERIFY(refresh.Build(Copy(kProgram), &attributes, font, kNoEditor, 0));
    }
};

QTEST_MAIN(TestProgramSTEditorRefresh)
#include "tst_qzm_programsteditor_refresh.moc"
