// The colour editor and its palette: what the palette shows for a colour, the colour it gives
// back (keeping a translucent colour's alpha), the named list, the grid's cells, the options it
// remembers, and the editor's face, opening, taking and cancelling.

#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_color_palette.h"

#include "tests/zm_ide/zm_ide_test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

QLineEdit* field(const ZMColorEditorControlPalette& palette, const char* name)
{
    return palette.findChild<QLineEdit*>(name);
}

QSpinBox* spin(const ZMColorEditorControlPalette& palette, const char* name)
{
    return palette.findChild<QSpinBox*>(name);
}

// Records the keys pressed in it.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// A window with a colour editor across its top, shown.
struct Host : QWidget
{
    Host()
    {
        resize(700, 200);
        editor = new ZMColorEditorControl(this);
        editor->resize(300, 33);
        show();
    }
    // The drop-down opened as a click on the editor's face opens it.
    ZMColorEditorControlPalette* open()
    {
        ZMColorEditorControlComboBox* box = editor->GetComboBox();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        return box->Palette();
    }
    ZMColorEditorControl* editor = nullptr;
};

// The digits typed, key by key, over the colour field of the palette's tab shown.
QLineEdit* typeColour(ZMColorEditorControlPalette* palette, const char* digits)
{
    auto* tabs = palette->findChild<QTabWidget*>("tabWidget");
    const char* name = tabs->currentIndex() == 1 ? "lineEdit" : "lineEdit_2";
    QLineEdit* field = tabs->currentWidget()->findChild<QLineEdit*>(name);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, digits);
    return field;
}

} // namespace

class ColorEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_Store.clear(); }

    void theColourShowsInBothTabs()
    {
        ZMColorEditorControlPalette palette;
        palette.SetColor("#80FF0000");
        QCOMPARE(field(palette, "lineEdit")->text(), QString("FF0000"));
        QCOMPARE(field(palette, "lineEdit_2")->text(), QString("FF0000"));
        for (const char* suffix : {"", "2"}) {
            QCOMPARE(spin(palette, qPrintable(QString("spinBox_R%1").arg(suffix)))->value(), 255);
            QCOMPARE(spin(palette, qPrintable(QString("spinBox_G%1").arg(suffix)))->value(), 0);
        }
        QCOMPARE(palette.findChild<QWidget*>("widget")->styleSheet(),
                 QString("background-color: #80FF0000;"));
    }

    // The "RGB" tab's labels are drawn in the small font of its field and button, whatever the
    // font the palette is given; the "Palette" tab keeps that font.
    void theRgbTabsLabelsAreSmall()
    {
        QWidget window;
        QFont large = window.font();
        large.setPointSize(14);
        window.setFont(large);
        auto* palette = new ZMColorEditorControlPalette(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"label_R", "label_G", "label_B"}) {
            auto* label = palette->findChild<QLabel*>(name);
            QVERIFY2(label, name);
            QCOMPARE(label->fontInfo().pointSize(), 10);
            QCOMPARE(label->fontInfo().pointSize(),
                     palette->findChild<QLineEdit*>("lineEdit")->fontInfo().pointSize());
        }
        for (const char* name : {"label", "label_2", "label_3"}) {
            auto* label = palette->findChild<QLabel*>(name);
            QVERIFY2(label, name);
            QCOMPARE(label->fontInfo().pointSize(), 14);
        }
    }

    // On both tabs the swatch stands 4 pixels in from the left of the list or grid above it, and
    // the check box 8 pixels in.
    void theSwatchesAndCheckBoxesStandIndented_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("check");
        QTest::newRow("Palette") << 0 << "listView"
                                 << "widget_2"
                                 << "checkBox";
        QTest::newRow("RGB") << 1 << "widgetPalet"
                             << "widget"
                             << "checkBox_2";
    }
    void theSwatchesAndCheckBoxesStandIndented()
    {
        QFETCH(int, tab);
        QFETCH(QString, above);
        QFETCH(QString, swatch);
        QFETCH(QString, check);
        QWidget window;
        auto* palette = new ZMColorEditorControlPalette(&window);
        palette->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect top = palette->findChild<QWidget*>(above)->geometry();
        const QRect sample = palette->findChild<QWidget*>(swatch)->geometry();
        const QRect box = palette->findChild<QCheckBox*>(check)->geometry();
        QCOMPARE(sample.left() - top.left(), 4);
        QCOMPARE(box.left() - top.left(), 8);
    }

    // A colour taken from a hexadecimal field keeps the alpha of the colour given.
    void aTranslucentColourKeepsItsAlphaThroughTheFields_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typedRgb");
        QTest::addColumn<QString>("typedPalette");
        QTest::addColumn<QString>("taken");
        QTest::newRow("unchanged") << "#80FF0000"
                                   << ""
                                   << ""
                                   << "#80FF0000";
        QTest::newRow("new digits in the RGB tab") << "#4000FF00"
                                                   << "123456"
                                                   << ""
                                                   << "#40123456";
        QTest::newRow("five digits fall through to the palette tab") << "#40000000"
                                                                     << "12345"
                                                                     << "ABCDEF"
                                                                     << "#40ABCDEF";
        QTest::newRow("opaque") << "#FF102030"
                                << ""
                                << ""
                                << "#FF102030";
        QTest::newRow("six-digit text is opaque") << "#102030"
                                                  << ""
                                                  << ""
                                                  << "#FF102030";
        QTest::newRow("no colour is opaque black") << "nonsense"
                                                   << ""
                                                   << ""
                                                   << "#FF000000";
    }
    void aTranslucentColourKeepsItsAlphaThroughTheFields()
    {
        QFETCH(QString, given);
        QFETCH(QString, typedRgb);
        QFETCH(QString, typedPalette);
        QFETCH(QString, taken);
        ZMColorEditorControlPalette palette;
        palette.SetColor(given);
        if (!typedRgb.isEmpty())
            field(palette, "lineEdit")->setText(typedRgb);
        if (!typedPalette.isEmpty())
            field(palette, "lineEdit_2")->setText(typedPalette);
        QCOMPARE(palette.GetColor(), taken);
    }

    void theSpinBoxesOfBothTabsAgree()
    {
        ZMColorEditorControlPalette palette;
        palette.SetColor("#80000000");
        spin(palette, "spinBox_G2")->setValue(128);
        QCOMPARE(spin(palette, "spinBox_G")->value(), 128);
        QCOMPARE(field(palette, "lineEdit")->text(), QString("008000"));
        QCOMPARE(field(palette, "lineEdit_2")->text(), QString("008000"));
        QCOMPARE(palette.GetColor(), QString("#80008000"));
    }

    // A component typed into either tab's box that it cannot take leaves the colour as it was
    // when the edit ends, where the palette tab's box once dropped keys and took what was left
    // ("1e3" as 13, "0x1F" as 1, "-5" as 5); one it takes is the colour's.
    void aComponentTypedIsTakenAsItReadsOrNotAtAll_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("colour");
        const QString given = QStringLiteral("#80112233");
        for (const char* box : {"spinBox_G", "spinBox_G2"}) {
            for (const char* typed : {"300", "1e3", "0x1F", "-5", "12,5"})
                QTest::addRow("%s %s", box, typed) << box << typed << given;
            QTest::addRow("%s 200", box) << box << "200"
                                         << "#8011C833";
        }
    }
    void aComponentTypedIsTakenAsItReadsOrNotAtAll()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, colour);
        ZMColorEditorControlPalette palette;
        palette.SetColor("#80112233");
        auto* tabs = palette.findChild<QTabWidget*>("tabWidget");
        tabs->setCurrentIndex(box.endsWith('2') ? 0 : 1);
        palette.show();
        QApplication::setActiveWindow(&palette);
        QVERIFY(QTest::qWaitForWindowActive(&palette));
        QSpinBox* component = spin(palette, qPrintable(box));
        // Its comma separates thousands, whatever the machine's locale.
        component->setLocale(QLocale::c());
        auto* edit = component->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!component->hasFocus());
        QCOMPARE(palette.GetColor(), colour);
    }

    void theNamedListFollowsSortByNameAndIsRemembered()
    {
        {
            ZMColorEditorControlPalette palette;
            auto* list = palette.findChild<QListView*>("listView");
            QCOMPARE(list->model()->rowCount(), 138);
            QCOMPARE(list->model()->index(0, 0).data().toString(), QString("CD5C5C IndianRed"));
            QCOMPARE(list->model()->index(1, 0).data().toString(), QString("F08080 LightCoral"));
            palette.findChild<QCheckBox*>("checkBox")->click();
            QCOMPARE(list->model()->index(0, 0).data().toString(), QString("F0F8FF AliceBlue"));
            QCOMPARE(list->model()->index(1, 0).data().toString(), QString("FAEBD7 AntiqueWhite"));
            palette.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
            // A click on a name picks its opaque colour.
            emit list->clicked(list->model()->index(0, 0));
            QCOMPARE(palette.GetColor(), QString("#FFF0F8FF"));
        }
        ZMColorEditorControlPalette next;
        QVERIFY(next.findChild<QCheckBox*>("checkBox")->isChecked());
        QCOMPARE(next.findChild<QTabWidget*>("tabWidget")->currentIndex(), 1);
    }

    void theGridAddressesOnlyItsCells()
    {
        int column = -1;
        int row = -1;
        QVERIFY(ZMColorEditorControlColorPalette::CellAt(QPoint(303, 303), &column, &row));
        QCOMPARE(column, 18);
        QCOMPARE(row, 18);
        QVERIFY(!ZMColorEditorControlColorPalette::CellAt(QPoint(304, 0), &column, &row));
        QVERIFY(!ZMColorEditorControlColorPalette::CellAt(QPoint(-1, 5), &column, &row));
        ZMColorEditorControlColorPalette grid;
        grid.SetColor(QColor(1, 2, 3));
        QCOMPARE(grid.GetColor(), QColor(1, 2, 3));
    }

    void theEditorGivesBackWhatItWasGivenUntilAColourIsTaken()
    {
        ZMColorEditorControl editor;
        editor.show();
        editor.SetValue("red", false);
        QCOMPARE(editor.GetValue(), QString("red"));
        editor.SetValue("#80112233", false);
        QVERIFY(
            editor.GetComboBox()->styleSheet().endsWith("QComboBox {background-color: #80112233}"));
        QTest::qWait(150);
        QVERIFY(!editor.GetComboBox()->Palette());
    }

    // Escape belongs to the palette while it is open: it closes it, keeps the colour given and
    // ends the edit. Otherwise it reaches the widget it was pressed in, editor or no editor.
    void escapeIsThePalettesOnlyWhileItIsOpen()
    {
        KeyRecorder other;
        other.show();
        Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy commits(host.editor, &ZMColorEditorControl::onCommitAndClose);
        host.editor->SetValue("#80112233", false);
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(other.keys, QList<int>{Qt::Key_Escape});
        QCOMPARE(commits.count(), 0);

        ZMColorEditorControlPalette* palette = host.open();
        QVERIFY(palette);
        typeColour(palette, "445566");
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(other.keys.size(), 1);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(host.editor->GetValue(), QString("#80112233"));
        QVERIFY(!host.editor->GetComboBox()->Palette());

        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(other.keys.size(), 2);
        QCOMPARE(commits.count(), 1);
    }

    // A colour typed into the field of the tab shown and confirmed with Return is taken with the
    // alpha of the colour given, wherever the mouse is.
    void returnTakesTheTypedColourWhereverTheMouseIs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("mouseOverPalette");
        QTest::newRow("palette tab, mouse elsewhere") << 0 << false;
        QTest::newRow("RGB tab, mouse elsewhere") << 1 << false;
        QTest::newRow("palette tab, mouse over it") << 0 << true;
        QTest::newRow("RGB tab, mouse over it") << 1 << true;
    }
    void returnTakesTheTypedColourWhereverTheMouseIs()
    {
        QFETCH(int, tab);
        QFETCH(bool, mouseOverPalette);
        Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy commits(host.editor, &ZMColorEditorControl::onCommitAndClose);
        host.editor->SetValue("#80112233", true);
        QTRY_VERIFY(host.editor->GetComboBox()->Palette());
        ZMColorEditorControlPalette* palette = host.editor->GetComboBox()->Palette();
        auto* tabs = palette->findChild<QTabWidget*>("tabWidget");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          tabs->tabBar()->tabRect(tab).center());
        QCOMPARE(tabs->currentIndex(), tab);
        QCursor::setPos(mouseOverPalette ? palette->mapToGlobal(palette->rect().center())
                                         : QPoint(5000, 5000));
        QLineEdit* field = typeColour(palette, "445566");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(host.editor->GetValue(), QString("#80445566"));
        QVERIFY(!host.editor->GetComboBox()->Palette());
    }

    // The drop-down closed by a click outside it keeps the colour given, whatever the palette
    // shows, and leaves the edit open.
    void aPaletteClosedByAClickElsewhereKeepsTheColourGiven()
    {
        Host host;
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy commits(host.editor, &ZMColorEditorControl::onCommitAndClose);
        host.editor->SetValue("#FF010203", false);
        ZMColorEditorControlPalette* palette = host.open();
        QVERIFY(palette);
        typeColour(palette, "FFFFFF");
        // Right of the editor, beside the drop-down below it.
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(host.width() - 5, 5));
        QTRY_VERIFY(!host.editor->GetComboBox()->Palette());
        QCOMPARE(host.editor->GetValue(), QString("#FF010203"));
        QCOMPARE(commits.count(), 0);
    }

private:
    zm_ide_test::SettingsStore m_Store;
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ColorEditorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_color_editor.moc"
