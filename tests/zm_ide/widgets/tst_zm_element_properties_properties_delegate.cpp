// The value column's delegate: the texts its cells show by editor kind, the normalised whole
// numbers it keeps, what it draws for flags and colours, and the room it gives multi-line
// editors.

#include "zm_ide/widgets/zm_element_properties_properties_delegate.h"

#include "core/base/zm_core.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <QPainter>
#include <QtTest>

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

// Returns the d element itself, so that its group is a direct child of the tree handed to the
// sheet. A text without that root makes get_child throw.
boost::property_tree::ptree description(const std::string& xml)
{
    std::istringstream stream(xml);
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(stream, tree);
    return tree.get_child("d");
}

// One group with one row of kind and value; the model's index of its value cell.
struct OneRow
{
    // Loads the sheet first and takes the index last, because an index is valid only until the
    // model is reset. The row under test is the group's first; the row named off sits below it.
    // kind, value and options enter the XML unescaped, so they must not contain quotes, ampersands
    // or angle brackets.
    OneRow(const QString& kind, const QString& value, const QString& options = QString())
    {
        sheet.SetCore(&core);
        sheet.SetProperties(description(
            QStringLiteral(R"(<d><group title="G"><property name="r" title="R" editor="%1"
                value="%2" editor_options="%3"/><property name="off" title="Off" value="false"
                editor="bool"/></group></d>)")
                .arg(kind, value, options)
                .toStdString()));
        sheet.SetIHandler(&core);
        ZMElementPropertiesModel* model = sheet.PropertiesModel();
        // The group's rows may not be loaded yet, and the index of the value cell can be taken
        // only once they are.
        if (model->canFetchMore(model->index(0, 0)))
            model->fetchMore(model->index(0, 0));
        cell = model->index(0, 1, model->index(0, 0));
    }
    ZMElementPropertiesModelItem* row() const { return sheet.PropertiesModel()->Row(cell); }
    // Draws the cell with a delegate of its own into an image, without a view, so that tests can
    // examine single pixels.
    QImage paint(QSize size = QSize(200, 28)) const
    {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels. Filling it with magenta gives the unpainted parts a
        // known colour that differs from those the tests look for.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), size);
        option.font = QApplication::font();
        option.palette = QApplication::palette();
        ZMElementPropertiesDelegate().paint(&painter, option, cell);
        return image;
    }
    // Declared before the sheet and therefore destroyed after it, since the sheet is given a
    // pointer to the core.
    ZMCore core;
    ZMElementPropertiesWidget sheet;
    QModelIndex cell;
};

} // namespace

class PropertiesDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    // Each kind has its own answer to an empty or out-of-range value: a prompt, "Error", a default
    // name or no text. The cases pin these down by kind, so a common fallback for all kinds would
    // break some of them.
    void cellsShowTheTextOfTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty int") << "int"
                                   << ""
                                   << "<enter value>";
        QTest::newRow("empty text") << "text"
                                    << ""
                                    << "<enter text>";
        QTest::newRow("text with content") << "text"
                                           << "abc"
                                           << "abc";
        QTest::newRow("empty password") << "password"
                                        << ""
                                        << "<enter password>";
        // One asterisk is shown per byte of the stored value, five for "abcde", while an empty
        // password shows the prompt and not an empty cell.
        QTest::newRow("password of five bytes") << "password"
                                                << "abcde"
                                                << "*****";
        QTest::newRow("opening outside") << "opening"
                                         << "2"
                                         << "<enter value>";
        QTest::newRow("execution method outside") << "execution_method"
                                                  << "5"
                                                  << "<enter value>";
        QTest::newRow("border edge 0") << "border_edge"
                                       << "0"
                                       << "Flat edge";
        QTest::newRow("border edge 2") << "border_edge"
                                       << "2"
                                       << "Rounded edge";
        QTest::newRow("ring 0") << "container_ring_type"
                                << "0"
                                << "No";
        // A number outside the range falls back to a regular name here, unlike opening and
        // execution_method, which show the prompt.
        QTest::newRow("date and time outside") << "date_and_time_type"
                                               << "9"
                                               << "Date and time";
        QTest::newRow("layer none") << "layer"
                                    << "0"
                                    << "Not selected";
        // 12 is still shown as a layer, 13 and -1 give "Error", and 0 has its own text, so both
        // ends of the range are covered.
        QTest::newRow("layer 12") << "layer"
                                  << "12"
                                  << "Layer 12";
        QTest::newRow("layer 13") << "layer"
                                  << "13"
                                  << "Error";
        QTest::newRow("layer negative") << "layer"
                                        << "-1"
                                        << "Error";
        QTest::newRow("detector") << "detector_state"
                                  << "7"
                                  << "(7) Fire, alarm";
        QTest::newRow("alignment") << "horz_alignment"
                                   << "3"
                                   << "Error";
        QTest::newRow("angle") << "rotation_angle"
                               << "1.5"
                               << "1.50";
        QTest::newRow("status indicator 0") << "status_indicator1"
                                            << "0"
                                            << "No";
        QTest::newRow("status indicator picture") << "status_indicator1"
                                                  << "2"
                                                  << "";
        QTest::newRow("colour") << "color"
                                << "#FF000000"
                                << "";
        // Only the exact lower-case text "true" counts as set; "TRUE" is shown as "No".
        QTest::newRow("flag") << "bool"
                              << "TRUE"
                              << "No";
    }
    void cellsShowTheTextOfTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(ZMElementPropertiesDelegate::CellText(kind.toStdString(), value.toStdString()),
                 shown);
    }

    // The value is rounded, not cut off: 2.6 becomes 3. Text that is no number becomes 0, and a
    // whole number stays as it is.
    void aFractionalUintIsShownAndKeptWhole_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fraction") << "2.6"
                                  << "3";
        QTest::newRow("text") << "abc"
                              << "0";
        QTest::newRow("whole") << "12"
                               << "12";
    }
    void aFractionalUintIsShownAndKeptWhole()
    {
        QFETCH(QString, stored);
        QFETCH(QString, kept);
        OneRow one("uint", stored);
        // The image is dropped on purpose. Painting has an effect on the row: the delegate stores
        // the whole number there, so the value is read only afterwards.
        one.paint();
        QCOMPARE(QString::fromStdString(one.row()->GetValue()), kept);
    }

    void aFlagDrawsAFilledBoxOnlyForTrue()
    {
        const QColor green(4, 185, 127);
        OneRow on("bool", "true");
        OneRow off("bool", "false");
        // Counts exact matches of the green in the first 40 columns, where the box is drawn.
        // Blended edge pixels do not count, which is why the comparison below asks for a margin of
        // 20 pixels and not for a fixed number.
        const auto hasGreenFill = [&](const QImage& image) {
            int count = 0;
            for (int x = 0; x < 40; ++x)
                for (int y = 0; y < image.height(); ++y)
                    count += image.pixelColor(x, y) == green ? 1 : 0;
            return count;
        };
        // Box outline for both, filled only when on.
        QVERIFY(hasGreenFill(on.paint()) > hasGreenFill(off.paint()) + 20);
        // The flag is still true, but a disabled row may not show a single pixel of this green, so
        // the outline has to change its colour as well.
        on.row()->SetDisable(true);
        QCOMPARE(hasGreenFill(on.paint()), 0);
    }

    void aColourCellIsFilledWithItsColour()
    {
        OneRow one("color", "#FF102030");
        const QImage image = one.paint();
        // The stored text is alpha, red, green, blue, so #FF102030 is the opaque colour 10 20 30.
        // The pixel tested is the middle of the 200 by 28 cell.
        QCOMPARE(image.pixelColor(100, 14), QColor(0x10, 0x20, 0x30));
    }

    // An enabled row of a known kind yields an editor first, so the null results that follow come
    // from the disabled state or from the kind. Kinds are compared with their case: "Bool" is
    // unknown although "bool" is not.
    void disabledRowsAndUnknownKindsOfferNoEditor()
    {
        QWidget parent;
        ZMElementPropertiesDelegate delegate;
        OneRow known("int", "5");
        QWidget* editor = delegate.createEditor(&parent, {}, known.cell);
        QVERIFY(editor);
        delegate.setEditorData(editor, known.cell);
        known.row()->SetDisable(true);
        QVERIFY(!delegate.createEditor(&parent, {}, known.cell));
        OneRow unknown("Bool", "true");
        QVERIFY(!delegate.createEditor(&parent, {}, unknown.cell));
        OneRow none("", "x");
        QVERIFY(!delegate.createEditor(&parent, {}, none.cell));
    }

    // The expected height is the number of text lines plus two, but at least five: three lines
    // give 5, four give 6, and an empty text is raised to 5.
    void aLongTextOpensOverTheRowsBelow_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");
        QTest::newRow("three lines") << "a\nb\nc" << 5;
        QTest::newRow("four lines") << "a\nb\nc\nd" << 6;
        QTest::newRow("empty") << "" << 5;
    }
    void aLongTextOpensOverTheRowsBelow()
    {
        QFETCH(QString, value);
        QFETCH(int, lines);
        OneRow one("text", value);
        QWidget parent;
        ZMElementPropertiesDelegate delegate;
        QWidget* editor = delegate.createEditor(&parent, {}, one.cell);
        QVERIFY(qobject_cast<ZMLongTextEditorControl*>(editor));
        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 150, 28);
        option.font = QApplication::font();
        // Position and width come from the cell, while the height comes from the line count times
        // the line spacing of the option's font. The editor may therefore be taller than the 28
        // pixels of its row.
        delegate.updateEditorGeometry(editor, option, one.cell);
        QCOMPARE(editor->geometry(),
                 QRect(10, 20, 150, lines * QFontMetrics(option.font).lineSpacing()));
    }
};

// Written out because the settings store must exist during the whole run: it is created after the
// application and before the tests, and destroyed after the last one. The result of qExec, the
// number of failures, becomes the exit code.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    PropertiesDelegateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_element_properties_properties_delegate.moc"
