// The converter dialog and its editor driven as the engineer does: a kind chosen by its radio
// button, rows added with the page's button, cells typed and a colour picked in the palette, the
// coding buttons, copy and paste of whole converters, and the parameter text OK gives back.

#include "zm_ide/converters/zm_converter_editor.h"
#include "zm_ide/converters/zm_converters_base_dialog.h"
#include "zm_ide/converters/zm_converters_base_widget.h"
#include "zm_ide/converters/zm_converters_pages.h"
#include "zm_ide/converters/zm_converters_table_view.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_color_palette.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>

namespace {

const QString kIntToColour = QStringLiteral("13;4;0;0;#FF00FF00;");

ZMConvertersListPage* listPage(ZMConvertersBaseDialog& dialog)
{
    return qobject_cast<ZMConvertersListPage*>(dialog.BaseWidget()->CurrentPage());
}

void chooseKind(ZMConvertersBaseDialog& dialog, int kind)
{
    dialog.BaseWidget()->RadioButton(kind)->click();
}

QString shown(QTableView* view, int row, int column)
{
    return view->model()->data(view->model()->index(row, column)).toString();
}

bool typeInto(QTableView* view, int row, int column, const QString& text)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* line = qobject_cast<QLineEdit*>(view->indexWidget(index));
    if (!line) {
        qWarning() << "no editor" << row << column << view->model()->flags(index)
                   << view->editTriggers() << view->isVisible();
        return false;
    }
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    // The view commits a line edit on the next turn of the event loop.
    QCoreApplication::processEvents();
    return true;
}

void pickColour(QTableView* view, int row, int column, const QString& rgb)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<ZMColorEditorControl*>(view->indexWidget(index));
    QVERIFY(editor);
    QTRY_VERIFY(editor->GetComboBox()->Palette());
    ZMColorEditorControlPalette* palette = editor->GetComboBox()->Palette();
    palette->findChild<QLineEdit*>("lineEdit")->setText(rgb);
    QCursor::setPos(palette->mapToGlobal(palette->rect().center()));
    emit palette->onCommitAndClose();
}

void runMenuAction(ZMConvertersBaseDialog& dialog, bool copy)
{
    dialog.OnAdditionalButtonClicked(false);
    dialog.OnAboutToShowAdditionalMenu();
    QAction* action = copy ? dialog.CopyAction() : dialog.PasteAction();
    if (action->isEnabled())
        action->trigger();
}

// The INT-to-colour converter entered through "Values": one row, the value 5 and a picked
// colour.
void enterValueFive(ZMConvertersBaseDialog& dialog)
{
    chooseKind(dialog, 1);
    ZMConvertersListPage* page = listPage(dialog);
    QVERIFY(page);
    page->Button(0)->click();
    QVERIFY(typeInto(page->TableView(), 0, 0, "5"));
    pickColour(page->TableView(), 0, 1, "445566");
}

} // namespace

class ConvertersDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_Store.clear();
        m_Messages.clear();
        ZMConvertersBaseDialog::SetMessageRunner(
            [this](const QString&, const QString& text) { m_Messages << text; });
        QApplication::clipboard()->clear();
    }

    void aValueListEditedThroughTheDialogGivesItsParameterText()
    {
        ZMConvertersBaseDialog dialog("Fill", kIntToColour, nullptr);
        QVERIFY(dialog.windowTitle().startsWith("Fill"));
        QVERIFY(dialog.windowTitle().contains("Input:INT, Output:COLOR"));
        dialog.show();
        enterValueFive(dialog);
        QCOMPARE(shown(listPage(dialog)->TableView(), 0, 0), QString("5"));
        dialog.findChild<QPushButton*>("pbOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetParams(), QString("13;4;1;0;#FF00FF00;5=#FF445566"));
    }

    void aKindLeftAndChosenAgainKeepsWhatWasEnteredThere()
    {
        ZMConvertersBaseDialog dialog("Fill", kIntToColour, nullptr);
        dialog.show();
        enterValueFive(dialog);
        chooseKind(dialog, 3);
        QCOMPARE(std::get<5>(dialog.Tuple()), QString("1=#FF00FF00,0=#FFFF0000"));
        QCOMPARE(dialog.BaseWidget()->CurrentPageIndex(), 3);
        auto* single = qobject_cast<ZMConvertersValueWidget*>(dialog.BaseWidget()->CurrentPage());
        QVERIFY(typeInto(single->TableView(), 0, 1, "9"));
        chooseKind(dialog, 1);
        QCOMPARE(std::get<5>(dialog.Tuple()), QString("5=#FF445566"));
        QCOMPARE(listPage(dialog)->TableView()->model()->rowCount(), 1);
        chooseKind(dialog, 3);
        QCOMPARE(std::get<3>(dialog.Tuple()), QString("9"));
        // The same kind clicked again rebuilds its models on the unchanged parameters.
        chooseKind(dialog, 3);
        QCOMPARE(std::get<3>(dialog.Tuple()), QString("9"));
        QVERIFY(dialog.BaseWidget()->RadioButton(3)->isChecked());
        QVERIFY(!dialog.BaseWidget()->RadioButton(1)->isChecked());
    }

    void theCodingButtonsShowTheTablesInHexadecimalAndBinary()
    {
        ZMConvertersBaseDialog dialog("Fill", "13;4;1;0;#FF00FF00;5=#FF445566", nullptr);
        dialog.show();
        QVERIFY(dialog.findChild<QToolButton*>("tbDec")->isChecked());
        dialog.findChild<QToolButton*>("tbHex")->click();
        QTableView* table = listPage(dialog)->TableView();
        QCOMPARE(shown(table, 0, 0), QString("0005"));
        QVERIFY(!dialog.findChild<QToolButton*>("tbDec")->isChecked());
        dialog.findChild<QToolButton*>("tbBin")->click();
        QCOMPARE(shown(table, 0, 0), QString("0000000000000101"));
        // Typed in binary, stored in decimal; a kind chosen later shows the coding in use.
        QVERIFY(typeInto(table, 0, 0, "1100"));
        QCOMPARE(std::get<5>(dialog.Tuple()), QString("12=#FF445566"));
        chooseKind(dialog, 2);
        listPage(dialog)->Button(0)->click();
        QCOMPARE(shown(listPage(dialog)->TableView(), 0, 1), QString("0000000000000000"));
    }

    void aCopiedConverterPastesIntoACompatibleSourceOnly()
    {
        {
            ZMConvertersBaseDialog source("Fill", "13;6;1;0;#FF00FF00;5=#FF445566", nullptr);
            runMenuAction(source, true);
        }
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->formats(), QStringList{ZM_ADDITIONAL_CLIPBOARD_DATA_COLOR});
        QCOMPARE(data->data(ZM_ADDITIONAL_CLIPBOARD_DATA_COLOR),
                 QByteArray("13;6;1;0;#FF00FF00;5=#FF445566"));

        ZMConvertersBaseDialog target("Fill", "13;5;0;0;#FF000000;", nullptr);
        target.show();
        target.findChild<QToolButton*>("tbHex")->click();
        runMenuAction(target, false);
        QCOMPARE(ZMConvertersHelper::EncodeParams(target.Tuple()),
                 QString("13;5;1;0;#FF00FF00;5=#FF445566"));
        QVERIFY(target.findChild<QToolButton*>("tbHex")->isChecked());
        QCOMPARE(shown(listPage(target)->TableView(), 0, 0), QString("0005"));

        ZMConvertersBaseDialog flags("Fill", "13;1;0;0;#FF000000;", nullptr);
        runMenuAction(flags, false);
        QCOMPARE(m_Messages, QStringList{"Incompatible dimension of input"});
        QCOMPARE(ZMConvertersHelper::EncodeParams(flags.Tuple()), QString("13;1;0;0;#FF000000;"));

        // A text converter's dialog offers no paste of a colour converter.
        ZMConvertersBaseDialog text("Name", "12;4;0;;;", nullptr);
        text.OnAdditionalButtonClicked(false);
        text.OnAboutToShowAdditionalMenu();
        QVERIFY(!text.PasteAction()->isEnabled());
        QVERIFY(text.CopyAction()->isEnabled());
    }

    void aPastedValueConverterKeepsTheOutputOfThisLink()
    {
        {
            ZMConvertersBaseDialog source("Level", "4;6;3;10;0;1=7,0=0", nullptr);
            runMenuAction(source, true);
        }
        ZMConvertersBaseDialog target("Level", "10;5;0;;;", nullptr);
        runMenuAction(target, false);
        QCOMPARE(ZMConvertersHelper::EncodeParams(target.Tuple()), QString("10;5;3;10;0;1=7,0=0"));
        // A text that is no parameter text under the right format changes nothing.
        auto* data = new QMimeData;
        data->setData(ZM_ADDITIONAL_CLIPBOARD_DATA_ANOTHER, "garbage");
        QApplication::clipboard()->setMimeData(data);
        runMenuAction(target, false);
        QCOMPARE(ZMConvertersHelper::EncodeParams(target.Tuple()), QString("10;5;3;10;0;1=7,0=0"));
    }

    void theEditorSeamRunsTheDialogModallyOrTheInstalledEditor()
    {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<ZMConvertersBaseDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->BaseWidget()->RadioButton(1)->click();
            dialog->findChild<QPushButton*>("pbOK")->click();
        });
        QString result;
        QVERIFY(zm_converters::EditConverterParams(nullptr, "Fill", kIntToColour, &result));
        QCOMPARE(result, QString("13;4;1;0;#FF00FF00;"));
        QTimer::singleShot(0, [] {
            if (auto* dialog = QApplication::activeModalWidget())
                dialog->findChild<QPushButton*>("pbCancel")->click();
        });
        QVERIFY(!zm_converters::EditConverterParams(nullptr, "Fill", kIntToColour, &result));
        zm_converters::SetConverterEditor(
            [](QWidget*, const QString& title, const QString& params, QString* edited) {
                *edited = title + params;
                return true;
            });
        QVERIFY(zm_converters::EditConverterParams(nullptr, "T", "p", &result));
        QCOMPARE(result, QString("Tp"));
        zm_converters::SetConverterEditor({});
    }

    void cancelAndDamagedTextsGiveNothingAway()
    {
        ZMConvertersBaseDialog dialog("Fill", kIntToColour, nullptr);
        dialog.show();
        chooseKind(dialog, 1);
        dialog.findChild<QPushButton*>("pbCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.GetParams(), QString());

        ZMConvertersBaseDialog damaged("Fill", "13;4;1", nullptr);
        QVERIFY(damaged.windowTitle().contains("Input:BIT, Output:BIT"));
        QCOMPARE(damaged.BaseWidget()->CurrentPageIndex(), 0);
        damaged.findChild<QPushButton*>("pbOK")->click();
        QCOMPARE(damaged.GetParams(), QString("0;0;0;;;"));
    }

    void theKindsOfferedFollowTheSource()
    {
        paramsTuple_t flag(dtCOLOR, dtBOOL, ZMProcessing::No, "", "", "");
        ZMConvertersBaseWidget flagWidget("", flag, nullptr);
        for (int kind : {1, 2, 8, 9, 10})
            QVERIFY(!flagWidget.RadioButton(kind)->isEnabled());
        QVERIFY(flagWidget.RadioButton(3)->isEnabled());
        paramsTuple_t real(dtCOLOR, dtREAL, ZMProcessing::No, "", "", "");
        ZMConvertersBaseWidget realWidget("", real, nullptr);
        QVERIFY(realWidget.RadioButton(1)->isEnabled());
        QVERIFY(!realWidget.RadioButton(9)->isEnabled());
        paramsTuple_t unknown(dtCOLOR, dtINT, static_cast<ZMProcessing>(12), "", "", "");
        ZMConvertersBaseWidget unknownWidget("", unknown, nullptr);
        QCOMPARE(unknownWidget.CurrentPageIndex(), 0);
        for (int kind = 0; kind <= 10; ++kind)
            QVERIFY(!unknownWidget.RadioButton(kind)->isChecked());
    }

    void aTextPageSaysWhyItRefusesANumberItsSourceCannotHold()
    {
        ZMConvertersBaseDialog dialog("Name", "12;3;1;;Off;1=On", nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* table = listPage(dialog)->TableView();
        QVERIFY(typeInto(table, 0, 0, "300"));
        QTRY_COMPARE(m_Messages,
                     QStringList{"The value \"300\" does not fit the data type USINT."});
        QCOMPARE(shown(table, 0, 0), QString("1"));
        QVERIFY(typeInto(table, 0, 0, "255"));
        dialog.findChild<QPushButton*>("pbOK")->click();
        QCOMPARE(dialog.GetParams(), QString("12;3;1;;Off;255=On"));
        QCOMPARE(m_Messages.size(), 1);
    }

    void theSplitterSizesAreKeptUnderTheDialogKey()
    {
        paramsTuple_t params(dtCOLOR, dtINT, ZMProcessing::No, "", "", "");
        ZMConvertersBaseWidget widget("", params, nullptr);
        widget.resize(600, 300);
        widget.show();
        widget.Load("ZMCNVBD");
        auto* splitter = widget.findChild<QSplitter*>("splitter");
        splitter->setSizes({350, 150});
        const QList<int> sizes = splitter->sizes();
        widget.Save("ZMCNVBD");
        splitter->setSizes({100, 400});
        widget.Load("ZMCNVBD");
        QCOMPARE(splitter->sizes(), sizes);
    }

    void theListPageButtonsFollowTheSelection()
    {
        ZMConvertersBaseDialog dialog("Fill", "13;4;1;0;#FF00FF00;1=#FF000000,2=#FF000000",
                                      nullptr);
        dialog.show();
        ZMConvertersListPage* page = listPage(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!page->Button(1)->isEnabled());
        QVERIFY(page->Button(0)->isEnabled());
        page->TableView()->selectRow(0);
        QTRY_VERIFY(page->Button(1)->isEnabled());
        QVERIFY(!page->Button(2)->isEnabled());
        QVERIFY(page->Button(3)->isEnabled());
        page->Button(3)->click();
        QCOMPARE(std::get<5>(dialog.Tuple()), QString("2=#FF000000,1=#FF000000"));
    }

private:
    zm_ide_test::SettingsStore m_Store;
    QStringList m_Messages;
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ConvertersDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zm_converters_dialog.moc"
