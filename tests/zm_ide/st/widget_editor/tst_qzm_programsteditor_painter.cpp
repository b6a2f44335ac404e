// The editor's picture painted into an image from a text model, a selection and a geometry: the
// read-only, selection and find colours, the scrolled rows and the caret; no widget.

#include "qzm_programsteditor_test_support.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_bookmarks.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_geometry.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_painter.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_selection.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <memory>

namespace {

// Paints a four-line text into a pixmap and compares single pixels with the colours of the active
// schema. A fixture owns the text, sections, selection and geometry and wires them into one scene;
// a test changes that scene, paints, and reads pixels back by row and column. The schema must be
// applied before a fixture is built, because the font that sizes its rows comes from the shared
// parameters, which are released again after each test.
IZMSTProgramEditor* const kNoEditor = nullptr;

QColor EditorColour(const char* key)
{
    return editorst::Parameters::instance().get<QColor>("editor", key);
}

// A parsed text of short lines without ascenders, so that a row's top pixels are background.
struct Picture
{
    // The scene keeps pointers to this object's own members, so a Picture must stay where it was
    // built and not be copied. The text is loaded before the sections are updated, as they are
    // worked out from it. Only the first gutter column has a width, so text starts at x 12.
    explicit Picture(const QStringList& lines)
    {
        zmst_test::Load(strings, lines, *attributes);
        sections.UpdateSections(&strings, attributes.get());
        const QFontMetrics metrics(editorst::Parameters::instance().getFont());
        geometry.SetSize({320, 120});
        geometry.SetGutter({12, 0, 0, 0});
        geometry.SetFontMetrics(metrics.height(), metrics.averageCharWidth());
        scene.strings = &strings;
        scene.sections = &sections;
        scene.attributes = attributes.get();
        scene.bookmarks = &bookmarks;
        scene.selection = &selection;
        scene.geometry = &geometry;
        scene.backBuffer = &buffer;
    }

    QImage Paint()
    {
        // Assigning a new pixmap keeps the address of the member, so the scene's pointer to it
        // stays valid. The size must match the one given to the geometry.
        buffer = QPixmap(320, 120);
        {
            // The inner block ends the painter before the pixmap is turned into an image.
            QPainter painter(&buffer);
            ZMST_EditorPainter(scene).Paint(&painter);
        }
        return buffer.toImage();
    }
    // A pixel near the top of a row, just right of a column of its text.
    QColor At(const QImage& image, int row, int line, int column)
    {
        // Row is the place on screen and line the index in the text; they differ once the scene is
        // scrolled, so callers pass both. The 2 pixels right and 1 pixel down keep the probe
        // inside the cell, off its edges.
        const int x = geometry.TextToControlX(strings.CharPositionToPixels(line, column, false),
                                              scene.scroll.x());
        return QColor(image.pixel(x + 2, geometry.DrawRect(row, gdrLineText).top() + 1));
    }

    // Declared before the text and sections that are given it, so it is destroyed after them.
    std::unique_ptr<ZMST_SyntaxAttributes> attributes =
        std::make_unique<ZMST_SyntaxAttributes>(kNoEditor);
    ZMST_DisplayStrings strings{kNoEditor};
    ZMST_Sections sections{kNoEditor};
    ZMST_Bookmarks bookmarks;
    ZMST_Selection selection;
    ZMST_EditorGeometry geometry;
    QPixmap buffer;
    ZMST_PaintScene scene;
};

const QStringList kLines{"xxxx;", "aaaa;", "mmmm;", "nnnn;"};

} // namespace

class TestProgramSTEditorPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { zmst_test::ApplySchema("White"); }
    void cleanup() { editorst::Parameters::releaseInstance(); }

    void aReadOnlyLineHasItsBackgroundOnItsRowAsScrolled()
    {
        Picture picture(kLines);
        picture.strings.SetStringReadOnly(2, true);
        const QColor readOnly = EditorColour("code-area-string_read_only:color");
        const QColor background = EditorColour("background:color");
        // If the schema gave both the same colour, the comparisons below would pass without
        // proving anything.
        QVERIFY(readOnly != background);
        QImage image = picture.Paint();
        QCOMPARE(picture.At(image, 2, 2, 4), readOnly);
        QCOMPARE(picture.At(image, 1, 1, 4), background);
        // The client area is the control inside its border.
        const int border = editorst::Parameters::instance().get<int>("editor", "border:width");
        // QRect corners are inclusive, so a 320x120 control ends at 319 and 119. The fixture sets
        // no client rectangle, so it is read only after painting.
        QCOMPARE(picture.geometry.ClientRect(),
                 QRect(QPoint(border, border), QPoint(319 - border, 119 - border)));

        picture.scene.scroll = QPoint(0, 1);
        image = picture.Paint();
        QCOMPARE(picture.At(image, 1, 2, 4), readOnly);
        QCOMPARE(picture.At(image, 2, 3, 4), background);
    }

    void theSelectionTakesTheFocusAndFindColours_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("find");
        QTest::addColumn<QString>("key");
        // The column is a QString, so the literal is converted and QFETCH must ask for that same
        // type.
        QTest::newRow("focused") << true << false << "code-area-focused-selected-background:color";
        QTest::newRow("unfocused")
            << false << false << "code-area-unfocused-selected-background:color";
        QTest::newRow("a find's hit") << true << true << "code-area-focused-find-background:color";
    }
    void theSelectionTakesTheFocusAndFindColours()
    {
        QFETCH(bool, focused);
        QFETCH(bool, find);
        QFETCH(QString, key);
        Picture picture(kLines);
        picture.selection.Set({1, 1}, {3, 2}, {3, 2});
        picture.scene.focused = focused;
        picture.scene.findShown = find;
        const QImage image = picture.Paint();
        // The temporary byte array lives until the end of this statement, so the pointer holds for
        // the call.
        const QColor selected = EditorColour(key.toLatin1().constData());
        QCOMPARE(picture.At(image, 1, 1, 2), selected);
        QCOMPARE(picture.At(image, 2, 2, 1), selected);
        QCOMPARE(picture.At(image, 1, 1, 0), EditorColour("background:color"));
        QCOMPARE(picture.At(image, 2, 2, 3), EditorColour("background:color"));
    }

    void theCaretIsDrawnOnlyWhereItIsShown()
    {
        Picture picture(kLines);
        // Painted before the caret is switched on, as the reference. Each Paint starts a new
        // pixmap, so this image is not changed by the second one.
        const QImage plain = picture.Paint();
        picture.scene.caretShown = true;
        // The caret's place is in control pixels: the left edge of the text and the top of row 1.
        // The probe below lies 3 pixels down from it.
        picture.scene.caretPoint = QPoint(picture.geometry.TextToControlX(0, 0),
                                          picture.geometry.DrawRect(1, gdrLineText).top());
        const QImage withCaret = picture.Paint();
        const QPoint inCell = picture.scene.caretPoint + QPoint(0, 3);
        QVERIFY(plain.pixel(inCell) != withCaret.pixel(inCell));
        // Elsewhere the picture is the same.
        const QPoint away(picture.geometry.TextToControlX(30, 0),
                          picture.geometry.DrawRect(3, gdrLineText).top() + 1);
        QCOMPARE(plain.pixel(away), withCaret.pixel(away));
    }
};

// Creates the application object that pixmaps and font metrics need. The moc file is included
// below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestProgramSTEditorPainter)
#include "tst_qzm_programsteditor_painter.moc"
