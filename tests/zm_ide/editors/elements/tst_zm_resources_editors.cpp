// The resource library editors over a real project and real files: pictures and SVG documents
// are added or the whole selection is refused, deleting asks first, the grid keeps at least one
// column, texts get free keys and are edited in place within the length the file keeps, videos are
// added whatever their content and their previews keep the clip's aspect ratio.

#include "zm_ide/editors/elements/zm_resources_images_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_texts_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_videos_editor_widget.h"

#include "core/elements/zm_core_resources_elements.h"
#include "tests/zm_ide/editors/elements/zm_element_editors_test_support.h"
#include "tests/zm_time_factor.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPushButton>
#include <QTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using zm_editors_test::Project;
using T = ZMElementType;

namespace {

// Written to disk and later compared byte for byte, so the document is valid SVG and stays one
// plain string.
const char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";

// Creates the folder if needed and replaces a file of the same name. The QFile closes when the
// function returns, so the content is flushed before the caller gets the path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& content)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return path;
}

// The format is given explicitly, so the content is a real PNG whatever the name says. The 4 by 4
// size is what the picture test reads back from the library.
QString writePng(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
    return path;
}

// A directory whose name looks like that of a file, so the extension alone gives no hint that it
// can't be read.
QString folderAt(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(path);
    return path;
}

// A named pipe with no writer. Opening it for reading in the usual blocking way would wait for a
// writer that does not come, so an editor has to look at the kind of file before it opens it.
QString pipeAt(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}

// A file of size bytes that takes no room on the disk.
QString sparseAt(const QString& folder, const QString& name, qint64 size)
{
    // The file is created empty first, then resized upwards, which leaves a hole instead of
    // written data. A file just over a limit of many megabytes thus costs neither time nor space.
    const QString path = writeFile(folder, name, QByteArray());
    QFile(path).resize(size);
    return path;
}

// The next file choice answers with paths.
void choose(const QStringList& paths)
{
    // The chooser ignores the parent, the strings and the flag it is given, so the same answer
    // serves the picture, SVG, text and video editors alike. It serves one request, so call choose
    // again before the next OnNew or OnOpen.
    zm_resources_editors::SetFileChooser(
        [paths](QWidget*, const QString&, const QString&, const QString&, bool) {
            zm_resources_editors::SetFileChooser({});
            return paths;
        });
}

// The cast is unchecked: Library must be the class that belongs to type. After Project::reopen the
// tests call this again instead of keeping the old pointer.
template <class Library> Library* library(const Project& project, T type)
{
    return static_cast<Library*>(project.resource(type));
}

} // namespace

// Qt Test runs the private slots one after another on a single object. Each editor test builds its
// own Project and editor, while the settings store and the temporary folder are shared by the
// whole run.
class ResourcesEditorsTest : public QObject
{
    Q_OBJECT

    zm_ide_test::SettingsStore m_Store;
    // Lives as long as the test object and is removed with its content. The tests write into
    // differently named subfolders, so equal file names in two tests do not meet.
    QTemporaryDir m_Files;

private slots:
    // Runs after each test function and data row, also when a check failed and returned early. A
    // chooser that was set but not used would otherwise answer in the next test.
    void cleanup() { zm_resources_editors::SetFileChooser({}); }

    // Adds two good pictures, then tries selections that must be refused, and checks after each
    // that the library still holds just those two.
    void picturesAreAddedOrTheSelectionIsRefused()
    {
        Project project;
        auto* images =
            library<ZMCoreResourcesImagesLibraryElement>(project, T::Library_Resources_Images);
        auto editor =
            zm_editors_test::open<ZMResourcesImagesLibraryEditorWidget>(images, project.core());
        const QString folder = m_Files.filePath("pictures");
        const QString pump = writePng(folder, "pump.png");
        choose({pump, writePng(folder, "valve.png")});
        editor->OnNew();
        QCOMPARE(images->GetChildren().size(), 2);
        auto* first = static_cast<ZMCoreResourcesImageElement*>(images->Get(0));
        QCOMPARE(first->GetSettings()->GetFileName(), QString("pump.png"));
        QCOMPARE(first->GetSettings()->GetImage().size(), QSize(4, 4));
        // After a successful addition the remembered name is the folder of the chosen files, not a
        // file. A refused file is remembered by its own path, as the SVG test shows.
        QCOMPARE(images->GetSettings()->GetLastFileName(), QFileInfo(pump).absolutePath());
        QVERIFY(project.core()->IsModified());
        QCOMPARE(editor->Scene()->items().size(), 6); // caption, picture, check mark each

        // A name already in the library, from another folder, refuses the whole selection; so
        // does an SVG document, although a picture reader could draw it.
        struct Case
        {
            // The selection to offer and a fragment of the message expected for it.
            QStringList paths;
            QString reason;
        };
        const QString other = m_Files.filePath("other");
        // All files are written while this array is built, before the first case runs. Where a
        // good picture stands before the bad path, as fan.png does before pump.png, an unchanged
        // count proves that the good one was not kept either. The sparse file is one byte over the
        // limit: 64 << 20 is 67108864.
        const Case cases[] = {
            {{writePng(other, "fan.png"), writePng(other, "pump.png")}, "File already in library."},
            {{writeFile(other, "shape.svg", kSvg)}, "File is corrupted or has wrong version."},
            {{writeFile(other, "broken.png", "no picture")}, "corrupted"},
            // What the picture readers would wait on or take whole is refused with its reason.
            {{writePng(other, "first.png"), folderAt(other, "dir.png")}, "not a regular file"},
            {{writePng(other, "first.png"), pipeAt(other, "pipe.png")}, "not a regular file"},
            {{sparseAt(other, "huge.png", (64ll << 20) + 1)}, "is longer than 67108864 bytes"}};
        for (const Case& c : cases) {
            choose(c.paths);
            // The answer is set up before OnNew because the message box appears while OnNew is
            // running; what it showed is read once the call has returned.
            const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
            editor->OnNew();
            QVERIFY(box->shown);
            QVERIFY2(box->text.contains(c.reason), qPrintable(box->text));
            QCOMPARE(images->GetChildren().size(), 2);
        }
        QVERIFY(project.reopen());
        // The library is looked up again in the reopened project, so the count comes from what was
        // stored and not from the objects the editor worked on.
        images = library<ZMCoreResourcesImagesLibraryElement>(project, T::Library_Resources_Images);
        QCOMPARE(images->GetChildren().size(), 2);
        editor.reset();
    }

    // For an SVG the library keeps the document itself: GetImage returns the bytes of the file,
    // not a drawn picture. A PNG is refused here, just as an SVG is refused among the pictures.
    void svgDocumentsKeepTheirBytesAndARefusedFileIsRemembered()
    {
        Project project;
        auto* svgs = library<ZMCoreResourcesSVGsLibraryElement>(project, T::Library_Resources_SVGs);
        auto editor =
            zm_editors_test::open<ZMResourcesSVGsLibraryEditorWidget>(svgs, project.core());
        choose({writeFile(m_Files.filePath("svg"), "shape.svg", kSvg)});
        editor->OnNew();
        QCOMPARE(svgs->GetChildren().size(), 1);
        QCOMPARE(static_cast<ZMCoreResourcesSVGElement*>(svgs->Get(0))->GetSettings()->GetImage(),
                 QByteArray(kSvg));
        const QString png = writePng(m_Files.filePath("svg"), "icon.png");
        choose({png});
        const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        editor->OnNew();
        QVERIFY(box->shown);
        QCOMPARE(svgs->GetChildren().size(), 1);
        // The refusal leaves the full path of the refused file as the remembered name, although
        // nothing was added.
        QCOMPARE(svgs->GetSettings()->GetLastFileName(), png);
    }

    void deletingAsksFirstAndTheGridKeepsAColumn()
    {
        Project project;
        auto* images =
            library<ZMCoreResourcesImagesLibraryElement>(project, T::Library_Resources_Images);
        auto editor =
            zm_editors_test::open<ZMResourcesImagesLibraryEditorWidget>(images, project.core());
        const QString folder = m_Files.filePath("delete");
        choose({writePng(folder, "a.png"), writePng(folder, "b.png"), writePng(folder, "c.png")});
        editor->OnNew();
        QCOMPARE(images->GetChildren().size(), 3);
        // With nothing selected there is nothing to delete. The state of the action may follow
        // with a delay, so it is polled, with a time limit scaled for slow runs.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->DeleteAction()->isEnabled(), zm_test::Scaled(400));
        editor->ViewButton()->click();
        // The requested width of 40 pixels is less than one picture needs, yet the column count
        // must stop at 1 and not fall to 0. The resize may take effect through events, hence the
        // polling below.
        editor->resize(40, 300);
        QTRY_COMPARE(editor->ColumnCount(), 1);
        editor->SizeBox()->setCurrentIndex(2);
        QCOMPARE(editor->ColumnWidth(), 192);

        // Selects the item at index among those of the base type, passing over captions and check
        // marks. seen++ runs just for matching items because of the short circuit: for index 1 the
        // first match compares 0 and the second compares 1. Ascending stacking order is taken to
        // be library order, and an earlier selection is not cleared.
        const auto select = [&](int index) {
            int seen = 0;
            for (QGraphicsItem* item : editor->Scene()->items(Qt::AscendingOrder)) {
                if (item->type() == ZMResourcesEditorWidgetItemBase::Type && seen++ == index)
                    item->setSelected(true);
            }
        };
        select(1);
        QTRY_VERIFY_WITH_TIMEOUT(editor->DeleteAction()->isEnabled(), zm_test::Scaled(400));
        // Cancel must leave all three pictures in place.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        editor->OnDelete();
        QVERIFY(box->shown);
        QCOMPARE(images->GetChildren().size(), 3);
        // Selected again, so the second attempt does not depend on what the cancelled one left
        // selected.
        select(1);
        box = zm_ide_test::answerNextBox(QMessageBox::Yes);
        editor->OnDelete();
        QCOMPARE(images->GetChildren().size(), 2);
        // The count alone would not tell which picture went. With b.png gone from index 1, c.png
        // moves up into its place.
        QCOMPARE(
            static_cast<ZMCoreResourcesImageElement*>(images->Get(1))->GetSettings()->GetFileName(),
            QString("c.png"));
    }

    // Shows how NewKey numbers a key: it counts on from the number in the last row and steps over
    // keys already taken. An empty library starts at 1.
    void textKeysAreFree()
    {
        Project project;
        auto* texts =
            library<ZMCoreResourcesTextsLibraryElement>(project, T::Library_Resources_Texts);
        auto editor =
            zm_editors_test::open<ZMResourcesTextsLibraryEditorWidget>(texts, project.core());
        QCOMPARE(editor->NewKey("Key"), QString("Key 1"));
        editor->OnNew();
        QCOMPARE(editor->Table()->rowCount(), 1);
        QCOMPARE(editor->Table()->item(0, 0)->text(), QString("Key 1"));
        // Writes the key straight into the settings of the element, not through a table cell, so
        // the library can hold keys in any order and form.
        const auto setKey = [&](int row, const QString& key) {
            static_cast<ZMCoreResourcesTextElement*>(texts->Get(row))->GetSettings()->SetKey(key);
        };
        setKey(0, "Key 7");
        QCOMPARE(editor->NewKey("Key"), QString("Key 8"));
        editor->OnNew();
        setKey(0, "Key 9");
        setKey(1, "Key 8");
        // The last row gives 8, and the next number, 9, is taken by row 0, so the result is 10.
        QCOMPARE(editor->NewKey("Key"), QString("Key 10"));
        // The count goes on past the largest 32-bit number without wrapping.
        setKey(1, "Key 2147483647");
        QCOMPARE(editor->NewKey("Key"), QString("Key 2147483648"));
        // A negative number counts on like any other.
        setKey(1, "Key -5");
        // Row 0 still holds "Key 9", so the count follows the last row and not the largest number:
        // -5 plus 1 is -4.
        QCOMPARE(editor->NewKey("Key"), QString("Key -4"));
        // Numbers of any size a key holds count on, either way from 0.
        setKey(1, "Key 5000000000000");
        QCOMPARE(editor->NewKey("Key"), QString("Key 5000000000001"));
        setKey(1, "Key -5000000000000");
        QCOMPARE(editor->NewKey("Key"), QString("Key -4999999999999"));
        // Only a number the count cannot go on from, or something else, starts the count anew.
        setKey(1, "Key 9223372036854775807");
        // This is the largest signed 64-bit number, so adding 1 would overflow. The count restarts
        // at 1, which is free because the other row holds "Key 9".
        QCOMPARE(editor->NewKey("Key"), QString("Key 1"));
        setKey(1, "free text");
        QCOMPARE(editor->NewKey("Key"), QString("Key 1"));
    }

    // A text typed into its box is stored by the box's OK button or by a click on another cell;
    // a tab closed while the box is open drops the edit and leaves the library whole.
    void aTextBoxIsStoredByItsButtonOrAClickAwayAndDroppedWithItsTab_data()
    {
        // end picks how the edit finishes, matching the branches of the test: 0 is the button, 1
        // another cell, 2 closing. stored is the text expected in the library afterwards; it is
        // empty for the closed tab because the new text was empty before the edit.
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("stored");
        QTest::newRow("OK button") << 0 << "Line A\nLine B";
        QTest::newRow("another cell") << 1 << "Line A\nLine B";
        QTest::newRow("tab closed") << 2 << "";
    }

    void aTextBoxIsStoredByItsButtonOrAClickAwayAndDroppedWithItsTab()
    {
        QFETCH(int, end);
        QFETCH(QString, stored);
        Project project;
        auto* texts =
            library<ZMCoreResourcesTextsLibraryElement>(project, T::Library_Resources_Texts);
        auto editor =
            zm_editors_test::open<ZMResourcesTextsLibraryEditorWidget>(texts, project.core());
        editor->activateWindow();
        // QApplication::focusWidget below gives a widget just when a window of the application is
        // active, so the test waits for that before it sends any input.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->OnNew();
        // Two rows are needed: the second is edited, and the first provides the other cell to
        // click on.
        editor->OnNew();
        QCoreApplication::processEvents();
        QTableWidget* table = editor->Table();
        // Row 1, column 1 is the text cell of the second row. The rectangle is in viewport
        // coordinates, so the mouse events go to the viewport and not to the table.
        const QPoint cell = table->visualItemRect(table->item(1, 1)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        // The box opened by the double click is found through the keyboard focus, which also
        // proves that it is ready for typing.
        auto* box = qobject_cast<QTextEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QTest::keyClicks(box, "Line A");
        // Return must put a line break into the text and not close the box; the expected "Line
        // A\nLine B" depends on it.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "Line B");
        if (end == 0) {
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (end == 1) {
            const QPoint other = table->visualItemRect(table->item(0, 0)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, other);
        } else {
            // Closing a tab means ReleaseAll first, then destroying the editor. From here on table
            // and box no longer point to living widgets, so the checks below read just the
            // library.
            editor->ReleaseAll();
            editor.reset();
        }
        // Lets queued events run, so that a store arriving late would be seen in the closed-tab
        // case as well.
        QCoreApplication::processEvents();
        auto* second = static_cast<ZMCoreResourcesTextElement*>(texts->Get(1));
        QCOMPARE(second->GetSettings()->GetText(), stored);
        QCOMPARE(texts->GetChildren().size(), 2);
    }

    void textsComeFromFilesAndAreEditedInPlace()
    {
        Project project;
        auto* texts =
            library<ZMCoreResourcesTextsLibraryElement>(project, T::Library_Resources_Texts);
        auto editor =
            zm_editors_test::open<ZMResourcesTextsLibraryEditorWidget>(texts, project.core());
        editor->OnNew();
        editor->OnNew();
        // Cyrillic letters take two bytes each in UTF-8, so the comparison below fails if the file
        // is read in a one-byte encoding.
        const QString path = writeFile(m_Files.filePath("texts"), "my notes.txt",
                                       QString::fromUtf8("Насос\nвключён").toUtf8());
        choose({path});
        editor->OnOpen();
        QCOMPARE(texts->GetChildren().size(), 3);
        auto* loaded = static_cast<ZMCoreResourcesTextElement*>(texts->Get(2));
        // The key is made from the file name with the space turned into an underscore. The number
        // goes on after the two rows already there, giving 3.
        QCOMPARE(loaded->GetSettings()->GetKey(), QString("my_notes.txt 3"));
        QCOMPARE(loaded->GetSettings()->GetText(), QString::fromUtf8("Насос\nвключён"));

        // Changing the item is enough to start the store, as if the cell had been edited. The
        // library is checked at once, the cell with retries because the table may be refreshed
        // later.
        editor->Table()->item(0, 1)->setText("Pump started");
        QCOMPARE(static_cast<ZMCoreResourcesTextElement*>(texts->Get(0))->GetSettings()->GetText(),
                 QString("Pump started"));
        QTRY_COMPARE(editor->Table()->item(0, 1)->text(), QString("Pump started"));

        // This file was not written, so opening it has to fail with a message and add no empty
        // text.
        choose({m_Files.filePath("texts/missing.txt")});
        const auto refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
        editor->OnOpen();
        QVERIFY(refused->shown);
        QCOMPARE(texts->GetChildren().size(), 3);

        editor->Table()->selectRow(1);
        const auto box = zm_ide_test::answerNextBox(QMessageBox::Yes);
        editor->OnDelete();
        QVERIFY(box->shown);
        QCOMPARE(texts->GetChildren().size(), 2);
        QCOMPARE(editor->Table()->rowCount(), 2);
    }

    // What the editor takes the project file keeps and the next open reads back whole; a key or
    // a text longer than that is refused with its reason, typed in a cell or read from a file.
    void aTextIsKeptWholeUpToItsLengthAndRefusedBeyondIt()
    {
        Project project;
        auto* texts =
            library<ZMCoreResourcesTextsLibraryElement>(project, T::Library_Resources_Texts);
        auto editor =
            zm_editors_test::open<ZMResourcesTextsLibraryEditorWidget>(texts, project.core());
        editor->OnNew();
        // 65536 characters, as the message expected below says.
        const int longest = ZMResourcesLibraryTextSettings::LongestText();
        // Characters outside the basic plane count once, as the stored text counts them.
        const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80");
        // With 65536 as the limit this is 32768 wide characters and 32768 plain ones. QString
        // holds a wide one as two units, so its size() is 98304; a check on size() would wrongly
        // refuse this text.
        const QString full = QString(wide).repeated(longest / 2) + QString(longest / 2, 'a');
        editor->Table()->item(0, 1)->setText(full);
        // texts is captured by reference, so once it is set to the library of the reopened project
        // the same lambda reads from there.
        const auto text = [&texts](int row) {
            return static_cast<ZMCoreResourcesTextElement*>(texts->Get(row))->GetSettings();
        };
        QCOMPARE(text(0)->GetText(), full);

        // Shared by both loops below. For cells, typed is the text put into column, 0 for the key
        // and 1 for the text; for files, typed is the path to choose and column is not used.
        struct Case
        {
            const char* name;
            int column;
            QString typed;
            const char* reason;
        };
        // Both entries are one character over their limit, the smallest length that must be
        // refused.
        const Case cases[] = {
            {"text", 1, QString(longest + 1, 'b'), "a text of the library holds at most 65536"},
            {"key", 0, QString(ZMResourcesLibraryTextSettings::LongestKey() + 1, 'k'),
             "a key holds at most 4096"},
        };
        for (const Case& c : cases) {
            const QString before = editor->Table()->item(0, c.column)->text();
            const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
            editor->Table()->item(0, c.column)->setText(c.typed);
            QVERIFY2(box->shown, c.name);
            QVERIFY2(box->text.contains(c.reason), qPrintable(box->text));
            // A refused edit must leave the stored value as it was and also bring the old text
            // back into the cell. The cell is polled because it may be restored after the setter
            // returns.
            QCOMPARE(c.column == 0 ? text(0)->GetKey() : text(0)->GetText(), before);
            QTRY_COMPARE(editor->Table()->item(0, c.column)->text(), before);
        }
        // Read from a file: too many characters, too many bytes to be read at all, or a pipe
        // that would never end.
        const QString folder = m_Files.filePath("long");
        // A character takes at most four bytes in UTF-8, so 4 * 65536 = 262144 bytes is enough for
        // any text that fits. The first file is within that and is refused by its character count;
        // the second is one byte over and is refused by size.
        const Case files[] = {
            {"long", 0, writeFile(folder, "long.txt", QByteArray(longest + 1, 'c')),
             "65537 characters"},
            {"huge", 0, sparseAt(folder, "huge.txt", 4ll * longest + 1),
             "is longer than 262144 bytes"},
            {"pipe", 0, pipeAt(folder, "pipe.txt"), "not a regular file"},
        };
        for (const Case& c : files) {
            choose({c.typed});
            const auto refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
            editor->OnOpen();
            QVERIFY2(refused->shown, c.name);
            QVERIFY2(refused->text.contains(c.reason), qPrintable(refused->text));
            QCOMPARE(texts->GetChildren().size(), 1);
        }

        // The editor is closed first, so nothing refers to the old library when the project is
        // reopened.
        editor.reset();
        QVERIFY(project.reopen());
        texts = library<ZMCoreResourcesTextsLibraryElement>(project, T::Library_Resources_Texts);
        QCOMPARE(texts->GetChildren().size(), 1);
        QCOMPARE(text(0)->GetText(), full);
    }

    // The longer side is limited to 300. For 1920 by 1080 the height is 300 * 1080 / 1920 =
    // 168.75, cut to 168. A frame that already fits is not enlarged, and an empty one gives an
    // invalid QSize rather than a zero one.
    void previewsKeepTheClipsAspectRatio_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("preview");
        QTest::newRow("wide") << QSize(1920, 1080) << QSize(300, 168);
        QTest::newRow("tall") << QSize(400, 1000) << QSize(120, 300);
        QTest::newRow("small") << QSize(200, 100) << QSize(200, 100);
        QTest::newRow("empty") << QSize(0, 0) << QSize();
    }

    void previewsKeepTheClipsAspectRatio()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, preview);
        QCOMPARE(zm_resources_editors::PreviewSize(frame), preview);
    }

    void videosAreAddedWhateverTheirContentAndDeletedWithTheirCaption()
    {
        Project project;
        auto* videos =
            library<ZMCoreResourcesVideosLibraryElement>(project, T::Library_Resources_Video);
        auto editor =
            zm_editors_test::open<ZMResourcesVideosLibraryEditorWidget>(videos, project.core());
        const QString folder = m_Files.filePath("videos");
        // Neither file can be decoded as a video. The bytes are kept as they are and the preview
        // frame stays null, as the checks below show.
        choose({writeFile(folder, "clip.mp4", "not a video"), writeFile(folder, "b.mp4", "x")});
        editor->OnNew();
        QCOMPARE(videos->GetChildren().size(), 2);
        auto* clip = static_cast<ZMCoreResourcesVideoElement*>(videos->Get(0));
        QCOMPARE(clip->GetSettings()->GetImage(), QByteArray("not a video"));
        QVERIFY(clip->GetSettings()->GetFrame().isNull());
        // Three scene items for each of the two videos, even without a frame to show.
        QCOMPARE(editor->Scene()->items().size(), 6);
        // Same file name, other folder and other content: the name alone decides, so it is
        // refused.
        choose({writeFile(m_Files.filePath("again"), "clip.mp4", "other")});
        auto refused = zm_ide_test::answerNextBox(QMessageBox::Ok);
        editor->OnNew();
        QVERIFY(refused->shown);
        QCOMPARE(videos->GetChildren().size(), 2);
        for (QGraphicsItem* item : editor->Scene()->items()) {
            // The type is compared before the cast, because the scene also holds items of other
            // classes. Holder then finds the item by its library element, whatever its place in
            // the scene.
            if (item->type() == ZMResourcesVideosEditorWidgetItem::Type &&
                static_cast<ZMResourcesVideosEditorWidgetItem*>(item)->Holder() == clip)
                item->setSelected(true);
        }
        const auto box = zm_ide_test::answerNextBox(QMessageBox::Yes);
        editor->OnDelete();
        QVERIFY(box->shown);
        QCOMPARE(videos->GetChildren().size(), 1);
        // Six items less the three of the deleted clip; a caption left behind would make it four.
        QCOMPARE(editor->Scene()->items().size(), 3);
        editor->ViewButton()->click();
        editor->SizeBox()->setCurrentIndex(1);
        QCOMPARE(editor->Scene()->items().size(), 3); // moved and sized, not rebuilt
        editor->ReleaseAll();
    }

    // A chosen clip that cannot be read whole (a folder, a pipe that would never end, a file far
    // longer than a clip) refuses the whole selection with its reason; nothing is added empty.
    void aClipThatCannotBeReadRefusesTheWholeSelection()
    {
        Project project;
        auto* videos =
            library<ZMCoreResourcesVideosLibraryElement>(project, T::Library_Resources_Video);
        auto editor =
            zm_editors_test::open<ZMResourcesVideosLibraryEditorWidget>(videos, project.core());
        const QString folder = m_Files.filePath("unreadable");
        const QString good = writeFile(folder, "good.mp4", "a clip");
        const QString dir = folderAt(folder, "dir.mp4");
        const QString pipe = pipeAt(folder, "pipe.mp4");
        // One byte over the limit: 256 << 20 is 268435456.
        const QString huge = sparseAt(folder, "huge.mp4", (256ll << 20) + 1);
        struct Case
        {
            QString path;
            QString reason;
        };
        const Case cases[] = {{dir, "not a regular file"},
                              {pipe, "not a regular file"},
                              {huge, "is longer than 268435456 bytes"}};
        for (const Case& c : cases) {
            // The readable clip comes first, so a library still empty afterwards proves that it
            // was not added before the second path failed.
            choose({good, c.path});
            const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
            editor->OnNew();
            QVERIFY(box->shown);
            // The message opens with a line naming the file at fault, followed by the reason. With
            // several files chosen, that line tells the user which one to leave out.
            QVERIFY2(box->text.startsWith(QString("Error loading file \"%1\".\n").arg(c.path)),
                     qPrintable(box->text));
            QVERIFY2(box->text.contains(c.reason), qPrintable(box->text));
            QCOMPARE(videos->GetChildren().size(), 0);
            // A refused selection must not mark the project as changed either.
            QVERIFY(!project.core()->IsModified());
        }
        // The same good clip is accepted on its own, so the refusals came from the other path and
        // left no trace of its name.
        choose({good});
        editor->OnNew();
        QCOMPARE(videos->GetChildren().size(), 1);
        editor->ReleaseAll();
    }
};

// Provides main with a QApplication, which the widgets need, and runs the slots. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(ResourcesEditorsTest)
#include "tst_zm_resources_editors.moc"
