// The editor parameters with their schemas, the bookmarks, the edit record list and the caret
// beam.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_beam.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"
#include "tests/zm_time_factor.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

using editorst::Parameters;

// Compares the ST editor's settings and its small list and drawing helpers with fixed expected
// values. The parameters live in one shared instance, so what one test sets would reach the next
// unless it is released in between. Schemas are checked both as the text they list and by reading
// values back once one is applied. The bookmarks, edit records and beams are local to each test.
class TestProgramSTEditorSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test, also after a failed one, so a schema or value set there
    // is gone when the next test asks for the instance.
    void cleanup() { Parameters::releaseInstance(); }

    void freshParametersHoldTheDefaults()
    {
        Parameters& p = Parameters::instance();
        QVERIFY(p.getCurrentSchema().isEmpty());
        QCOMPARE(p.getFont().family(), QString("Terminus"));
        QCOMPARE(p.getFont().pointSize(), 10);
        QCOMPARE(p.get<int>("editor", "vertical-wheel:size"), 3);
        QCOMPARE(p.get<QColor>("editor", "code-error-mark:color"), QColor("#808080"));
        QCOMPARE(p.get<QColor>("editor", "statusbar:color"), ZMST_Colors::clTransporent);
        QCOMPARE(p.get<QColor>("token_var", "foreground:color"), QColor("#FF0000"));
        QCOMPARE(p.getSchemasList(), (QList<QString>{"Dark", "Grayscale", "Night dark", "White"}));
        QVERIFY(p.getSchema("dark").isEmpty());
        // A value of another type, or a key the table lacks, is left alone.
        p.set<int>("editor", "border:show", 5);
        QCOMPARE(p.get<bool>("editor", "border:show"), true);
        p.set<bool>("editor", "no-such:show", false);
        p.set<bool>("no-such-item", "x:show", false);
        p.set<bool>("editor", "border:show", false);
        QCOMPARE(p.get<bool>("editor", "border:show"), false);
        // The release drops the false set above. The value is then read through a new instance()
        // call and not through p, which refers to the released instance.
        Parameters::releaseInstance();
        QCOMPARE(Parameters::instance().get<bool>("editor", "border:show"), true);
    }

    // Every schema sets every key: 47 editor keys and five per token item.
    void schemaTextsListEveryKey()
    {
        const Parameters& p = Parameters::instance();
        for (const QString& name : p.getSchemasList()) {
            const QString text = p.getSchema(name);
            QVERIFY(text.endsWith('\n'));
            const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
            // 392 is 47 editor keys plus five keys for each of 69 token items: 47 + 345. A new key
            // or token item changes this number.
            QCOMPARE(lines.size(), 392);
            // contains() minds the case, so it finds "Dark" but not the small d of "Night dark",
            // which needs a comparison of its own.
            QCOMPARE(lines.first(), QString(name.contains("Dark") || name == "Night dark"
                                                ? "editor::background:color #000000 "
                                                : "editor::background:color #FFFFFF "));
            QVERIFY(lines.contains("editor::scrollbar-vertical:style "));
            QVERIFY(lines.contains("token_boolean_value::font:underline false "));
        }
        const QStringList dark = p.getSchema("Dark").split('\n');
        QVERIFY(dark.contains("token_il_comment::font:italic false "));
        QVERIFY(dark.contains("editor::statusbar:color #000000 "));
        const QStringList white = p.getSchema("White").split('\n');
        QVERIFY(white.contains("token_il_comment::font:italic true "));
        QVERIFY(white.contains("editor::statusbar:color transporent "));
        QVERIFY(white.contains("token_text_string::font:italic true "));
    }

    void applyingWhiteChangesItsKeys()
    {
        // The defaults are 3 for the wheel and #808080 for the error mark, so 2 and #FF0000 can
        // come only from the schema. The status bar colour and the font family are the same before
        // and after.
        zmst_test::ApplySchema("White");
        const Parameters& p = Parameters::instance();
        QCOMPARE(p.get<int>("editor", "vertical-wheel:size"), 2);
        QCOMPARE(p.get<QColor>("editor", "code-error-mark:color"), QColor("#FF0000"));
        QCOMPARE(p.get<QColor>("token_function_name", "foreground:color"), QColor("#0000FF"));
        QCOMPARE(p.get<QColor>("editor", "statusbar:color"), ZMST_Colors::clTransporent);
        QCOMPARE(p.getFont().family(), QString("Terminus"));
    }

    void bookmarksFollowLinesAndStepInSettingOrder()
    {
        ZMST_Bookmarks marks;
        QCOMPARE(marks.GetNext(), -1);
        QCOMPARE(marks.Get(-1), -1);
        QCOMPARE(ZMST_Bookmarks::GetLine(nullptr), -1);
        QVERIFY(marks.AddRemove(5, false));
        QVERIFY(marks.AddRemove(5, false));
        QVERIFY(!marks.Is(5));
        QVERIFY(marks.AddRemove(5, true));
        QVERIFY(!marks.AddRemove(5, true));
        QVERIFY(marks.Is(5));
        marks.Clear();
        for (int line : {10, 3, 7})
            marks.AddRemove(line, false);
        // Stepping follows the order of setting, not the line numbers, and after 7 it wraps round
        // to 10.
        QCOMPARE(marks.GetNext(), 10);
        QCOMPARE(marks.GetNext(), 3);
        QCOMPARE(marks.GetNext(), 7);
        QCOMPARE(marks.GetNext(), 10);
        ZMST_Bookmarks back;
        for (int line : {10, 3, 7})
            back.AddRemove(line, false);
        QCOMPARE(back.GetPrev(), 7);
        QCOMPARE(back.GetPrev(), 3);
        // Removing the bookmark reached last starts the stepping anew.
        back.RemoveString(3);
        QCOMPARE(back.GetNext(), 9);

        ZMST_Bookmarks shift;
        shift.AddRemove(3, false);
        shift.AddRemove(7, false);
        shift.RemoveString(4);
        QCOMPARE((QList<int>{shift.Get(0), shift.Get(1)}), (QList<int>{3, 6}));
        shift.RemoveString(3);
        QCOMPARE(shift.Count(), 1);
        QCOMPARE(shift.Get(0), 5);
        shift.InsertString(3);
        QCOMPARE(shift.Get(0), 6);
    }

    void bookmarkSignIsANotchedRibbon()
    {
        QImage image(20, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QRect rect(QPoint(0, 0), QPoint(19, 15));
        ZMST_Bookmarks::Draw(&painter, &rect);
        painter.end();
        const QRgb green = QColor("#32CD32").rgb();
        QCOMPARE(image.pixel(5, 4), green);                    // inside the ribbon
        QCOMPARE(image.pixel(6, 13), QColor(Qt::white).rgb()); // in the notch
        QCOMPARE(image.pixel(15, 4), QColor(Qt::white).rgb()); // right of it
    }

    void editRecordListDropsTheOldest()
    {
        ZMST_UndoRedoList list;
        QVERIFY(!list.Pop());
        ZMST_UndoRedoItem* first = new ZMST_UndoRedoItem;
        first->text = "first";
        list.Push(first);
        // Together with the one before, 201 records are pushed while the list keeps 200, so
        // "first" falls out and "0" becomes the oldest.
        for (int i = 0; i < 200; ++i) {
            auto* item = new ZMST_UndoRedoItem;
            item->text = QString::number(i);
            list.Push(item);
        }
        QCOMPARE(list.GetCount(), 200);
        // Pop() hands the record to the caller, who must delete it; on an empty list it returns
        // null, which ends the loop below.
        std::unique_ptr<ZMST_UndoRedoItem> newest(list.Pop());
        QCOMPARE(newest->text, QString("199"));
        QString oldest;
        while (ZMST_UndoRedoItem* item = list.Pop()) {
            oldest = item->text;
            delete item;
        }
        QCOMPARE(oldest, QString("0"));
    }

    // The beam inverts its cell: two blinks restore the picture; a released beam draws nothing.
    void beamInvertsItsCellAndRestoresIt()
    {
        QWidget widget;
        QPixmap buffer(40, 30);
        buffer.fill(Qt::white);
        const QImage before = buffer.toImage();
        bool overwrite = true;
        QPoint position(10, 5);
        ZMSize size{8, 16};
        QList<QRect> requests;
        QZMProgramSTEditorBeam beam(&widget, &buffer, overwrite, position, size);
        QObject::connect(&beam, &QZMProgramSTEditorBeam::repaint,
                         [&requests](const QRect& rect) { requests << rect; });
        // The constructor has already drawn the beam once, so the cell at (10, 5) is black before
        // any DrawBeam() call; pixel (12, 10) lies inside it.
        const QImage once = buffer.toImage();
        QCOMPARE(once.pixel(12, 10), QColor(Qt::black).rgb());
        beam.DrawBeam();
        QCOMPARE(buffer.toImage(), before);
        beam.ReleaseAll();
        beam.DrawBeam();
        QCOMPARE(buffer.toImage(), before);
        QTest::qWait(600);
        QVERIFY(requests.isEmpty());

        QPoint caret(100, 20);
        ZMSize cell{8, 16};
        QPixmap large(200, 100);
        QZMProgramSTEditorBeam second(&widget, &large, overwrite, caret, cell);
        QRect seen;
        QObject::connect(&second, &QZMProgramSTEditorBeam::repaint,
                         [&seen](const QRect& rect) { seen = rect; });
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isNull(), zm_test::Scaled(2000));
        // The area is the caret cell with a margin: from 100 - 1 and 20 - 1 to 100 + 8 + 1 and 20
        // + 16 + 1.
        QCOMPARE(seen, QRect(QPoint(99, 19), QPoint(109, 37)));

        QPainter painter(&buffer);
        painter.setPen(Qt::red);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // This overload draws with a painter the caller goes on using, so the pen and composition
        // mode set above must come back unchanged.
        QZMProgramSTEditorBeam::DrawBeam(&painter, &buffer, false, position, size);
        QCOMPARE(painter.pen().color(), QColor(Qt::red));
        QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    }
};

QTEST_MAIN(TestProgramSTEditorSettings)
#include "tst_qzm_programsteditor_settings.moc"
