// The value editors with a panel of their own and the picture path: the font editor's panel (the
// font text read and written, a damaged size kept, Return and Escape anywhere while it is open,
// wherever the mouse is), the library picture pickers over real resource libraries (the key
// "name#key#Base64" of an image and of an SVG picture, the same name in two libraries, no
// libraries, a picture taken by keys with the mouse elsewhere), and the image-path editor (paths
// made relative to the program directory, the file dialog's choice ending the edit).

#include "zm_ide/property_editors/zm_font_editor_control.h"
#include "zm_ide/property_editors/zm_library_image_editor_controls.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_resources_elements.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Used twice: as the content of "valve.svg" and, in Base64, as the key the SVG picker must give.
// The bytes are compared exactly, so a picker that rendered the picture or wrote it anew would
// fail.
constexpr char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                        "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>";

// One plain colour at a fixed size, so two calls with the same colour encode to the same PNG. The
// expected keys are built from a second picture, not from the one stored.
QImage picture(QColor colour)
{
    // A new QImage of a given size has undefined pixels; the fill gives them their value.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Encodes in memory with the default PNG settings. The tests compare this with the key an editor
// stores, so both sides must encode alike. The buffer writes straight into the local array, which
// is therefore declared first.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The resources of a workstation: image libraries "A" and "B" (both holding "pump.png", "A" also
// "tank.png") and one SVG library with "valve.svg", made known to the editors through the
// configuration container.
class Libraries
{
public:
    // Builds the whole tree before the container learns of it. Each element names its parent when
    // constructed and is also handed to that parent's Add.
    Libraries()
    {
        using T = ZMElementType;
        m_pResources = std::make_unique<ZMCoreBaseElement>(nullptr, T::Resources, 7000,
                                                           QStringLiteral("Resources"));
        auto* images = new ZMCoreBaseElement(m_pResources.get(), T::Group_Resources_Images, 7001,
                                             QStringLiteral("Images"));
        m_pResources->Add(images);
        addImage(addLibrary(images, 7002, "A"), 7003, "pump.png", Qt::red);
        // Library "A" is the only one added to the group so far, so the first child is the library
        // just filled with "pump.png".
        addImage(images->GetChildren().first().data(), 7004, "tank.png", Qt::green);
        // Same file name as in "A" but another colour, so the name alone does not tell which
        // library a picture comes from.
        addImage(addLibrary(images, 7005, "B"), 7006, "pump.png", Qt::blue);
        auto* svgs = new ZMCoreBaseElement(m_pResources.get(), T::Group_Resources_SVGs, 7007,
                                           QStringLiteral("SVG"));
        m_pResources->Add(svgs);
        ZMCoreBaseElement* library = addLibrary(svgs, 7008, "S");
        // The element is called "valve" and its file "valve.svg". The tests look for "valve.svg"
        // in the picker, so the list has to show file names, not element names.
        auto* valve = new ZMCoreResourcesSVGElement(library, T::Resources_Library_SVG, 7009,
                                                    QStringLiteral("valve"), -1, QString());
        valve->GetSettings()->SetFileName(QStringLiteral("valve.svg"));
        valve->GetSettings()->SetImage(QByteArray(kSvg));
        library->Add(valve);
        // The container gets a plain pointer and this object stays the owner. Only one Libraries
        // should live at a time: a second would replace the pointer, and the first to go would
        // clear it.
        ZMCoreConfigContainer::instance()->m_pResources = m_pResources.get();
    }
    // The body runs before the members are destroyed, so the container has let go of the tree by
    // the time it is freed.
    ~Libraries() { ZMCoreConfigContainer::instance()->m_pResources = nullptr; }

private:
    // A library has the type of the group it stands in; that is how the same helper makes image
    // libraries and SVG libraries.
    static ZMCoreBaseElement* addLibrary(ZMCoreBaseElement* group, long id, const char* name)
    {
        auto* library = new ZMCoreBaseElement(group, group->GetType(), id, QLatin1String(name));
        group->Add(library);
        return library;
    }
    // The name serves both as the element's name and as its file name. An image is stored as a
    // QImage, whereas the SVG above is stored as raw bytes.
    static void addImage(ZMCoreBaseElement* library, long id, const char* name, QColor colour)
    {
        auto* image =
            new ZMCoreResourcesImageElement(library, ZMElementType::Resources_Library_Image, id,
                                            QLatin1String(name), -1, QString());
        image->GetSettings()->SetFileName(QLatin1String(name));
        image->GetSettings()->SetImage(picture(colour));
        library->Add(image);
    }

    std::unique_ptr<ZMCoreBaseElement> m_pResources;
};

// The whole text must match: "1" does not find "14". The result is null when there is no such
// entry, and the tests on pictures use it unchecked, so the library shown must hold the name asked
// for.
QListWidgetItem* entry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows of a test from the slot of the same
// name ending in "_data". The helper below stands under plain "private" so that it is not run as a
// test.
class FontPictureEditorsTest : public QObject
{
    Q_OBJECT

private:
    // A control placed in a shown window, with its drop-down open and the cursor over its panel.
    template <class Control> Control* opened(QWidget& host, const QString& value)
    {
        // The value is set only after the window is exposed. The drop-down is not waited for here:
        // callers wait until Dialog() or Picker() is not null. A null result means the window did
        // not appear in time.
        host.resize(300, 40);
        // The host owns the control, so a second call with the same host leaves the earlier
        // control alive beside the new one.
        auto* control = new Control(&host);
        control->resize(300, 33);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            return nullptr;
        // Only the branch that fits is compiled for a given Control, so the font editor needs no
        // SetKey and the picture editors no SetValue.
        if constexpr (std::is_same_v<Control, ZMFont2EditorControl>)
            control->SetValue(value);
        else
            control->SetKey(value);
        return control;
    }

private slots:
    // Runs before each test and each data row, so options remembered by one cannot change the
    // outcome of the next.
    void init() { m_Store.clear(); }

    // The font text read into the panel and written back by Apply, effects in the fixed order.
    void theFontPanelReadsAndWritesTheFontText_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QString>("written");
        QTest::newRow("italic") << "DejaVu Sans,12,Italic" << false << true << false
                                << "DejaVu Sans,12,Italic";
        QTest::newRow("other order") << "DejaVu Sans,9,Underline,Bold" << true << false << true
                                     << "DejaVu Sans,9,Bold,Underline";
        // A word that is no known effect ticks no box and is dropped on writing: "DejaVu
        // Sans,10,Fett" becomes "DejaVu Sans,10".
        QTest::newRow("foreign word")
            << "DejaVu Sans,10,Fett" << false << false << false << "DejaVu Sans,10";
        QTest::newRow("size not listed") << "Sans,13" << false << false << false << "Sans,13";
    }
    void theFontPanelReadsAndWritesTheFontText()
    {
        QFETCH(QString, given);
        ZMFont2EditorControlDialog panel;
        panel.SetValue(given);
        // QTEST compares with the named column of the current row, which is why only "given" is
        // fetched. The panel is neither shown nor tied to an editor: this covers the conversion of
        // the text alone.
        QTEST(panel.BoldBox()->isChecked(), "bold");
        QTEST(panel.ItalicBox()->isChecked(), "italic");
        QTEST(panel.UnderlineBox()->isChecked(), "underline");
        QTEST(panel.GetValue(), "written");
    }

    // A size that is no number is not written back as 0: the text stays as given until a size is
    // chosen.
    void aDamagedSizeIsKeptUntilASizeIsChosen()
    {
        ZMFont2EditorControlDialog panel;
        panel.SetValue(QStringLiteral("Sans,big,Bold"));
        QVERIFY(panel.BoldBox()->isChecked());
        // No current entry is the panel's sign that the size could not be read; the family and the
        // effects are read all the same.
        QVERIFY(!panel.SizeList()->currentItem());
        QCOMPARE(panel.GetValue(), QStringLiteral("Sans,big,Bold"));
        // Even a changed effect is not written while the size is missing, but the tick is not
        // lost: it appears once 14 is chosen, as "Sans,14,Bold,Italic".
        panel.ItalicBox()->setChecked(true);
        QCOMPARE(panel.GetValue(), QStringLiteral("Sans,big,Bold"));
        panel.SizeList()->setCurrentItem(entry(panel.SizeList(), QStringLiteral("14")));
        QCOMPARE(panel.GetValue(), QStringLiteral("Sans,14,Bold,Italic"));
        // An empty text must also clear what the panel held before, or the font just composed
        // would come back.
        panel.SetValue(QString());
        QCOMPARE(panel.GetValue(), QString());
    }

    void theFontEditorOpensByItselfAndApplyTakesThePanelsFont()
    {
        QWidget host;
        auto* editor = opened<ZMFont2EditorControl>(host, QStringLiteral("Sans,12"));
        QVERIFY(editor);
        QSignalSpy commits(editor, &ZMFont2EditorControl::onCommitAndClose);
        // The panel opens from the event loop some time after the value is set, so the test keeps
        // events running until it is there.
        QTRY_VERIFY(editor->GetComboBox()->Dialog());
        ZMFont2EditorControlDialog* panel = editor->GetComboBox()->Dialog();
        panel->BoldBox()->setChecked(true);
        QCursor::setPos(panel->mapToGlobal(panel->rect().center()));
        panel->ApplyButton()->click();
        // Checked without waiting: the commit and the closing have to happen within the click
        // itself.
        QCOMPARE(commits.count(), 1);
        QCOMPARE(editor->GetValue(), QStringLiteral("Sans,12,Bold"));
        QVERIFY(!editor->GetComboBox()->Dialog());
    }

    // While the panel is open, Return anywhere takes its font wherever the mouse is, and Escape
    // anywhere restores the font given; once it is closed, the keys are the other widgets' again.
    void returnAndEscapeAnywhereEndTheEditWhileThePanelIsOpen()
    {
        QWidget host;
        auto* editor = opened<ZMFont2EditorControl>(host, QStringLiteral("Sans,12"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->GetComboBox()->Dialog());
        editor->GetComboBox()->Dialog()->ItalicBox()->setChecked(true);
        QCursor::setPos(QPoint(5000, 5000));
        QSignalSpy commits(editor, &ZMFont2EditorControl::onCommitAndClose);
        // A window of its own, outside the host, so a key sent to it reaches the editor only if
        // the editor watches the keys of the whole application.
        QLineEdit other;
        other.show();
        QSignalSpy returned(&other, &QLineEdit::returnPressed);
        QTest::keyClick(&other, Qt::Key_Return);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(editor->GetValue(), QStringLiteral("Sans,12,Italic"));
        QVERIFY(!editor->GetComboBox()->Dialog());
        QTest::keyClick(&other, Qt::Key_Return);
        // One in total after two presses: the first Return was kept from this field by the open
        // panel, the second arrived. Had the first come through as well, the count would be 2.
        QCOMPARE(returned.count(), 1);
        QCOMPARE(commits.count(), 1);

        auto* again = opened<ZMFont2EditorControl>(host, QStringLiteral("Sans,12"));
        QVERIFY(again);
        QTRY_VERIFY(again->GetComboBox()->Dialog());
        again->GetComboBox()->Dialog()->BoldBox()->setChecked(true);
        QSignalSpy ends(again, &ZMFont2EditorControl::onCommitAndClose);
        QTest::keyClick(&other, Qt::Key_Escape);
        // Escape ends the edit with the same signal as Return, so only the value shows that the
        // ticked Bold was thrown away.
        QCOMPARE(ends.count(), 1);
        QCOMPARE(again->GetValue(), QStringLiteral("Sans,12"));
        QVERIFY(!again->GetComboBox()->Dialog());
    }

    // The picker opens on the library that holds the key's file name (the later one when two
    // do) and Apply stores "name#key#" and the Base64 of the picture's PNG.
    void thePicturePickerStoresTheNameKeyAndBase64OfThePicture()
    {
        // Declared before the host, so the editor and its picker are destroyed while the resources
        // still exist.
        Libraries libraries;
        QWidget host;
        // The key carries the red picture of library "A", yet the picker is expected on "B": the
        // file name decides, not the picture's content.
        auto* editor = opened<ZMLibraryImageEditorControl>(
            host, QStringLiteral("pump.png#key#") +
                      QString::fromLatin1(png(picture(Qt::red)).toBase64()));
        QVERIFY(editor);
        QTRY_VERIFY(editor->GetComboBox()->Picker());
        ZMLibraryEditorControlDialog* picker = editor->GetComboBox()->Picker();
        // Three libraries exist, but the SVG library "S" must not be offered for images.
        QCOMPARE(picker->Categories()->count(), 2);
        QCOMPARE(picker->Categories()->currentText(), QStringLiteral("B"));
        QCOMPARE(picker->Pictures()->selectedItems().size(), 1);
        QCOMPARE(editor->GetComboBox()->itemText(0), QStringLiteral("pump.png"));

        picker->Categories()->setCurrentIndex(0);
        QCOMPARE(picker->Pictures()->count(), 2);
        // "A" holds a "pump.png" too, but changing the library by hand selects nothing, and so
        // there is nothing to apply.
        QVERIFY(picker->Pictures()->selectedItems().isEmpty());
        QTRY_VERIFY(!picker->ApplyButton()->isEnabled());
        entry(picker->Pictures(), QStringLiteral("tank.png"))->setSelected(true);
        QTRY_VERIFY(picker->ApplyButton()->isEnabled());
        QSignalSpy commits(editor, &ZMLibraryImageEditorControl::onCommitAndClose);
        QCursor::setPos(picker->mapToGlobal(picker->rect().center()));
        picker->ApplyButton()->click();
        QCOMPARE(commits.count(), 1);
        const QString key = editor->GetKey();
        QCOMPARE(key, QStringLiteral("tank.png#key#") +
                          QString::fromLatin1(png(picture(Qt::green)).toBase64()));
        QVERIFY(!editor->GetComboBox()->Picker());
        // After SetKey the box's entry was just the name, "pump.png"; after a picture is taken it
        // is the whole key.
        QCOMPARE(editor->GetComboBox()->itemText(0), key);
    }

    void theSvgPickerCarriesTheStoredSvgBytes()
    {
        Libraries libraries;
        QWidget host;
        auto* editor = opened<ZMLibrarySVGImageEditorControl>(host, QString());
        QVERIFY(editor);
        QTRY_VERIFY(editor->GetComboBox()->Picker());
        ZMLibraryEditorControlDialog* picker = editor->GetComboBox()->Picker();
        QCOMPARE(picker->Categories()->currentText(), QStringLiteral("S"));
        // An empty key matches no picture: the library is shown with nothing selected, and the
        // picker's own key stays empty until something is.
        QVERIFY(picker->Pictures()->selectedItems().isEmpty());
        QCOMPARE(picker->GetKey(), QString());
        entry(picker->Pictures(), QStringLiteral("valve.svg"))->setSelected(true);
        QCursor::setPos(picker->mapToGlobal(picker->rect().center()));
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(editor->GetKey(), QStringLiteral("valve.svg#key#") +
                                       QString::fromLatin1(QByteArray(kSvg).toBase64()));
    }

    // A picture chosen by keys, or taken by Apply, with the mouse outside the picker is the one
    // stored, for both pickers.
    void aPictureChosenWithTheMouseElsewhereIsTaken()
    {
        Libraries libraries;
        QWidget host;
        auto* svg = opened<ZMLibrarySVGImageEditorControl>(host, QString());
        QVERIFY(svg);
        QTRY_VERIFY(svg->GetComboBox()->Picker());
        ZMLibraryEditorControlDialog* picker = svg->GetComboBox()->Picker();
        QCursor::setPos(QPoint(5000, 5000));
        entry(picker->Pictures(), QStringLiteral("valve.svg"))->setSelected(true);
        QSignalSpy commits(svg, &ZMLibrarySVGImageEditorControl::onCommitAndClose);
        // The keys go where the window system sends them: to the open drop-down.
        QTest::keyClick(svg->GetComboBox()->view(), Qt::Key_Return);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(svg->GetKey(), QStringLiteral("valve.svg#key#") +
                                    QString::fromLatin1(QByteArray(kSvg).toBase64()));

        // "old" is in no library, so the library and the picture are both chosen explicitly below.
        auto* image = opened<ZMLibraryImageEditorControl>(host, QStringLiteral("old#key#AAAA"));
        QVERIFY(image);
        QTRY_VERIFY(image->GetComboBox()->Picker());
        // Fetched anew, since the earlier picker belonged to the other editor's drop-down, which
        // Return has closed.
        picker = image->GetComboBox()->Picker();
        picker->Categories()->setCurrentIndex(0);
        entry(picker->Pictures(), QStringLiteral("tank.png"))->setSelected(true);
        QTRY_VERIFY(picker->ApplyButton()->isEnabled());
        QCursor::setPos(QPoint(5000, 5000));
        picker->ApplyButton()->click();
        // The start of the key is enough here; its picture data is compared in full in the test of
        // Apply above.
        QVERIFY(image->GetKey().startsWith(QStringLiteral("tank.png#key#")));
    }

    // Without libraries, with Cancel or closed by a click elsewhere the key given stays.
    void theKeyGivenStaysUnlessAPictureIsTaken()
    {
        QWidget host;
        auto* editor = opened<ZMLibraryImageEditorControl>(host, QStringLiteral("old#key#AAAA"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->GetComboBox()->Picker());
        // No Libraries object exists yet, so the picker has nothing to list and Apply is disabled.
        QCOMPARE(editor->GetComboBox()->Picker()->Categories()->count(), 0);
        QVERIFY(!editor->GetComboBox()->Picker()->ApplyButton()->isEnabled());
        QCursor::setPos(editor->GetComboBox()->Picker()->mapToGlobal(QPoint(2, 2)));
        // Closing the drop-down directly takes the place of a click elsewhere. The mouse is over
        // the picker this time and far away the next, and neither may cause the selection to be
        // taken.
        editor->GetComboBox()->hidePopup();
        QCOMPARE(editor->GetKey(), QStringLiteral("old#key#AAAA"));

        Libraries libraries;
        // The picker has to read the resources each time it opens, as these libraries were made
        // after the editor. It is expected as soon as showPopup returns, without waiting.
        editor->GetComboBox()->showPopup();
        ZMLibraryEditorControlDialog* picker = editor->GetComboBox()->Picker();
        QVERIFY(picker);
        picker->Pictures()->item(0)->setSelected(true);
        QCursor::setPos(QPoint(5000, 5000));
        editor->GetComboBox()->hidePopup();
        QCOMPARE(editor->GetKey(), QStringLiteral("old#key#AAAA"));
        editor->GetComboBox()->showPopup();
        editor->GetComboBox()->Picker()->Pictures()->item(0)->setSelected(true);
        QSignalSpy commits(editor, &ZMLibraryImageEditorControl::onCommitAndClose);
        editor->GetComboBox()->Picker()->findChild<QPushButton*>("pushButtonCancel")->click();
        // Cancel ends the edit with one commit signal although the key is unchanged. The spy was
        // created after the earlier closings, so they are not counted.
        QCOMPARE(commits.count(), 1);
        QCOMPARE(editor->GetKey(), QStringLiteral("old#key#AAAA"));
    }

    void pathsAreMadeRelativeToTheProgramDirectory_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("relative");
        QTest::newRow("inside") << "/opt/app/pictures/a.png"
                                << "./pictures/a.png";
        QTest::newRow("directly inside") << "/opt/app/a.png"
                                         << "./a.png";
        // "/opt/appx" begins with the same letters as "/opt/app" but is another folder, so whole
        // path parts must be compared: one step up to "/opt", then "appx".
        QTest::newRow("sibling folder") << "/opt/appx/a.png"
                                        << "../appx/a.png";
        QTest::newRow("elsewhere") << "/home/user/a.png"
                                   << "../../home/user/a.png";
        // Two steps up, from "/opt/app" to "/opt" and on to the root.
        QTest::newRow("root") << "/a.png"
                              << "../../a.png";
        QTest::newRow("letter case") << "/opt/App/a.png"
                                     << "../App/a.png";
        // The directory itself has no relative form here and comes back unchanged, not as "." or
        // "./".
        QTest::newRow("the directory itself") << "/opt/app"
                                              << "/opt/app";
    }
    void pathsAreMadeRelativeToTheProgramDirectory()
    {
        QFETCH(QString, path);
        QTEST(ZMImagePathEditorControl::reNamePath(path, QStringLiteral("/opt/app")), "relative");
        // A closing slash on the program directory must make no difference to any row.
        QTEST(ZMImagePathEditorControl::reNamePath(path, QStringLiteral("/opt/app/")), "relative");
    }

    // A file chosen in the dialog is stored relative and ends the edit; a cancelled dialog and
    // the clear button change nothing else.
    void aChosenImageFileEndsTheEditWithItsRelativePath()
    {
        QString dir;
        // Takes the place of the file dialog, noting the folder it would start in. The path
        // returned lies under the program directory, so it becomes "./pictures/a.png"; no such
        // file is created.
        ZMImagePathEditorControl::SetFileChooser(
            [&dir](const QString&, const QString& start, const QString&) {
                dir = start;
                return QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/a.png");
            });
        qputenv("ZM_TEST_PICTURES", "/srv/pictures");
        ZMImagePathEditorControl editor;
        // The key is the name of an environment variable, and that variable's value is the folder
        // the dialog starts in.
        editor.SetKey(QStringLiteral("ZM_TEST_PICTURES"));
        editor.SetValue(QString());
        auto* clear = editor.findChild<QToolButton*>("tbDeleteText");
        // The editor is never shown, so isVisible() would be false in any case; isHidden() tells
        // that the button itself was hidden, here because the value is empty.
        QVERIFY(clear->isHidden());
        QSignalSpy commits(&editor, &ZMImagePathEditorControl::onCommitAndClose);
        editor.findChild<QToolButton*>("tbOpenDialog")->click();
        QCOMPARE(commits.count(), 1);
        QCOMPARE(dir, QStringLiteral("/srv/pictures"));
        QCOMPARE(editor.GetValue(), QStringLiteral("./pictures/a.png"));
        QVERIFY(!editor.DialogOpened());

        // An empty path means the dialog was cancelled. This also replaces the chooser that refers
        // to the local "dir", which must not be called once this test has returned.
        ZMImagePathEditorControl::SetFileChooser(
            [](const QString&, const QString&, const QString&) { return QString(); });
        editor.findChild<QToolButton*>("tbOpenDialog")->click();
        QCOMPARE(commits.count(), 1);
        QCOMPARE(editor.GetValue(), QStringLiteral("./pictures/a.png"));
        clear->click();
        QCOMPARE(editor.GetValue(), QString());
        // Still the one commit from the chosen file: clearing empties the value but leaves the
        // edit open.
        QCOMPARE(commits.count(), 1);
    }

private:
    // Shared by all the tests of the object, which is why init has to empty it.
    zm_ide_test::SettingsStore m_Store;
};

int main(int argc, char** argv)
{
    // Must exist before any widget is made and outlive the test object, hence its place ahead of
    // it.
    QApplication application(argc, argv);
    FontPictureEditorsTest test;
    // The exit code is the number of failed tests, so zero means that none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_font_picture_editors.moc"
