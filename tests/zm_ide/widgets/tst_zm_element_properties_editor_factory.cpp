// The editor factory: which control each editor kind gets, the limits it puts on the spin boxes
// before the value, and the end of an edit that the controls report to their delegate.

#include "zm_ide/widgets/zm_element_properties_editor_factory.h"

#include "tests/zm_ide/zm_ide_test_support.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <optional>

// Drives the factory through its static calls in the order a property sheet would: GetEditor makes
// a control for a kind name, SetEditorText puts a value in, and GetEditorText or Refusal tells
// what came of it. Most tests are table-driven, a _data slot giving the rows for the slot of the
// same name. The later ones pass a real delegate and spy on its signals to see which controls end
// an edit themselves. Editors are made as children of a local widget, which deletes them when the
// test returns.
class EditorFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected control is named by its class, so a kind moved to another control fails here
    // even if the new one would accept the same text.
    void eachKindGetsItsControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("control"); // empty: no editor
        QTest::newRow("bool") << "bool"
                              << "ZMBoolEditorControl";
        QTest::newRow("int") << "int"
                             << "ZMIntEditorControl";
        QTest::newRow("uint_1") << "uint_1"
                                << "ZMUintEditorControl";
        // Shares its control with uint_1 though its upper end is far higher, so the range has to
        // come from the kind and not from the control's class.
        QTest::newRow("run_budget") << "run_budget"
                                    << "ZMUintEditorControl";
        QTest::newRow("lreal") << "lreal"
                               << "ZMLrealEditorControl";
        QTest::newRow("text") << "text"
                              << "ZMLongTextEditorControl";
        QTest::newRow("password") << "password"
                                  << "ZMPasswordEditorControl";
        QTest::newRow("color") << "color"
                               << "ZMColorEditorControl";
        QTest::newRow("sound_file") << "sound_file"
                                    << "ZMSelectFileEditorControl";
        QTest::newRow("border_style") << "border_style"
                                      << "ZMBorderStyleEditorControl";
        QTest::newRow("sound_loop") << "sound_loop"
                                    << "ZMPlaybackEditorControl";
        QTest::newRow("labels_style") << "labels_style"
                                      << "ZMLineLabelEditorControl";
        QTest::newRow("detector_state") << "detector_state"
                                        << "ZMDetectorStateEditorControl";
        QTest::newRow("value_type") << "value_type"
                                    << "ZMProgressBarValueEditorControl";
        QTest::newRow("layer") << "layer"
                               << "ZMLayerEditorControl";
        // Kind names match exactly: a capital, an empty name or a trailing blank gives no editor
        // at all, not a fallback one.
        QTest::newRow("other capitals") << "Bool"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("trailing blank") << "int "
                                        << "";
    }
    void eachKindGetsItsControl()
    {
        QFETCH(QString, kind);
        QFETCH(QString, control);
        QWidget parent;
        QWidget* editor = ZMElementPropertiesEditorFactory::GetEditor(&parent, kind.toStdString(),
                                                                      nullptr, false, {});
        // With no editor the left side is a null QString, which compares equal to the empty text
        // of the row.
        QCOMPARE(editor ? QString(editor->metaObject()->className()) : QString(), control);
        if (!editor) {
            // Any widget will do as the editor here: for an unknown kind the setter must get by
            // without a control of its own, and the getter must answer with empty text.
            ZMElementPropertiesEditorFactory::SetEditorText(kind.toStdString(), &parent, "1");
            QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText(kind.toStdString(), &parent),
                     QString());
        } else {
            QCOMPARE(editor->parentWidget(), &parent);
        }
    }

    // Each row gives the text set and the text read back, so clamping, rounding and number
    // formatting are checked together.
    void numbersAreLimitedToTheRangeOfTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("committed");
        QTest::newRow("int above") << "int"
                                   << "70000"
                                   << "65535";
        // The value must be clamped, not wrapped: cut to 32 bits, 3000000000 becomes -1294967296
        // and would end at -65535, the wrong end of the range.
        QTest::newRow("int beyond 32 bits") << "int"
                                            << "3000000000"
                                            << "65535";
        // The mirror case: wrapped to 32 bits this would be 1294967296 and end at 65535.
        QTest::newRow("int below 32 bits") << "int"
                                           << "-3000000000"
                                           << "-65535";
        // Too large even for a 64-bit integer, where a plain integer parse fails and gives 0; the
        // upper end is expected all the same.
        QTest::newRow("int beyond 64 bits") << "int"
                                            << "99999999999999999999"
                                            << "65535";
        // A fraction is rounded and not cut off, so 2.5 gives 3 where truncation would give 2.
        QTest::newRow("int fraction") << "int"
                                      << "2.5"
                                      << "3";
        // Text that is no number counts as 0, which lies inside this kind's range and so stays 0.
        QTest::newRow("int text") << "int"
                                  << "abc"
                                  << "0";
        QTest::newRow("bus sizes below") << "bussizes"
                                         << "1"
                                         << "3";
        QTest::newRow("-100 to 100") << "int_-100_100"
                                     << "-250"
                                     << "-100";
        QTest::newRow("uint_1 zero") << "uint_1"
                                     << "0"
                                     << "1";
        // Clamping again, not narrowing: the low 16 bits of 70000 are 4464, which would pass as a
        // valid value.
        QTest::newRow("uint_1 narrowed") << "uint_1"
                                         << "70000"
                                         << "65535";
        // The largest unsigned 32-bit number reads as -1 when taken as signed, and would then be
        // clamped to 0 instead of 65535.
        QTest::newRow("uint largest") << "uint"
                                      << "4294967295"
                                      << "65535";
        QTest::newRow("run budget zero") << "run_budget"
                                         << "0"
                                         << "1";
        // Well above the 65535 of the other unsigned kinds, so it shows that this kind is not held
        // to their limit.
        QTest::newRow("run budget default") << "run_budget"
                                            << "10000000"
                                            << "10000000";
        // The largest value an int, and with it a QSpinBox, can hold; it must come back unchanged.
        QTest::newRow("run budget largest") << "run_budget"
                                            << "2147483647"
                                            << "2147483647";
        QTest::newRow("percent") << "percent"
                                 << "150"
                                 << "100";
        QTest::newRow("grid thickness") << "grid_thic"
                                        << "9"
                                        << "3";
        QTest::newRow("shutters") << "shutter_count"
                                  << "0"
                                  << "1";
        // Seven digits before the point: the usual six significant digits would turn this into
        // 1.23457e+06 and lose the value.
        QTest::newRow("real every digit") << "real"
                                          << "1234567.5"
                                          << "1234567.5";
        QTest::newRow("real two decimals") << "real"
                                           << "0.1234"
                                           << "0.12";
        QTest::newRow("ureal negative") << "ureal"
                                        << "-5"
                                        << "0";
        QTest::newRow("ulreal negative") << "ulreal"
                                         << "-5"
                                         << "0";
        QTest::newRow("lreal two decimals") << "lreal"
                                            << "1234567.891"
                                            << "1234567.89";
        // Zero is below the lowest step this kind allows, so it is raised to 0.1.
        QTest::newRow("angle step") << "double_angle_step"
                                    << "0"
                                    << "0.1";
        QTest::newRow("rotation angle") << "rotation_angle"
                                        << "400"
                                        << "360";
        // The sign is kept, as this range runs from -360 to 360, and the third decimal is rounded
        // to -12.35, not cut to -12.34.
        QTest::newRow("angle 360") << "double_angle_360"
                                   << "-12.345"
                                   << "-12.35";
    }
    void numbersAreLimitedToTheRangeOfTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, given);
        QFETCH(QString, committed);
        QWidget parent;
        const std::string name = kind.toStdString();
        QWidget* editor =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, name, nullptr, false, {});
        QVERIFY(editor);
        // The limits are already on the control when the value arrives, so an out-of-range value
        // is clamped as it is set.
        ZMElementPropertiesEditorFactory::SetEditorText(name, editor, given);
        QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText(name, editor), committed);
    }

    // Each number kind of fixed ends, typed key by key as the engineer types into the sheet: both
    // ends are taken as typed, and one step past either is refused with why, so that the sheet
    // keeps the value it had.
    void eachKindTakesItsEndsTypedAndRefusesOnePast_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // One kind with a value to begin from, its two ends, and the nearest values outside them:
        // 1 away for whole numbers, 0.01 away for those with two decimals.
        struct Ends
        {
            const char* kind;
            const char* start;
            const char* lowest;
            const char* highest;
            const char* belowLowest;
            const char* aboveHighest;
        };
        // The start lies inside the range and differs from both ends, so the typed text always
        // replaces another value. That is why grid_thic starts at 2: its range stops at 3, and 7
        // would be clamped.
        const Ends kinds[] = {
            {"int", "7", "-65535", "65535", "-65536", "65536"},
            {"bussizes", "7", "3", "100", "2", "101"},
            {"int_-100_100", "7", "-100", "100", "-101", "101"},
            {"uint", "7", "0", "65535", "-1", "65536"},
            {"uint_1", "7", "1", "65535", "0", "65536"},
            {"percent", "7", "0", "100", "-1", "101"},
            {"shutter_count", "7", "1", "32", "0", "33"},
            {"grid_thic", "2", "0", "3", "-1", "4"},
            {"angle_360", "7", "0", "360", "-1", "361"},
            {"table_border_rad", "7", "0", "12", "-1", "13"},
            {"progressbar_rad", "7", "0", "25", "-1", "26"},
            {"double_angle_step", "7", "0.1", "359.9", "0.09", "359.91"},
            {"double_angle_360", "7", "-360", "360", "-360.01", "360.01"},
            {"rotation_angle", "7", "-360", "360", "-360.01", "360.01"},
        };
        // Each kind gives four rows, 56 for the 14 kinds, with the kind in the row's name so that
        // a failure tells which end of which kind broke.
        for (const Ends& e : kinds) {
            QTest::addRow("%s lowest", e.kind) << e.kind << e.start << e.lowest << true;
            QTest::addRow("%s highest", e.kind) << e.kind << e.start << e.highest << true;
            QTest::addRow("%s below", e.kind) << e.kind << e.start << e.belowLowest << false;
            QTest::addRow("%s above", e.kind) << e.kind << e.start << e.aboveHighest << false;
        }
    }
    void eachKindTakesItsEndsTypedAndRefusesOnePast()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        const std::string name = kind.toStdString();
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        QWidget* editor =
            ZMElementPropertiesEditorFactory::GetEditor(&host, name, nullptr, false, {});
        QVERIFY(editor);
        // The layout makes the editor part of the host window, so that it is shown and activated
        // with it; selection and typing below depend on that.
        layout->addWidget(editor);
        ZMElementPropertiesEditorFactory::SetEditorText(name, editor, start);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* line = editor->findChild<QLineEdit*>();
        QVERIFY(line);
        // The old value has to be selected before the first key, or the typed text would join it:
        // 65535 typed beside 7 could read 765535. The check polls, as the selection may come only
        // once events are handled.
        QTRY_VERIFY(line->hasSelectedText());
        QTest::keyClicks(line, typed);
        // Even a value out of range must stand in the line as typed. If the control blocked the
        // last digit of 65536, the line would read 6553, a valid number nobody meant.
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Return);
        // The sheet asks for the refusal first and stores nothing when there is one.
        const QString why = ZMElementPropertiesEditorFactory::Refusal(name, editor);
        if (taken) {
            // An empty text means there is no refusal, and only then is the value read back.
            QCOMPARE(why, QString());
            QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText(name, editor), typed);
        } else {
            QVERIFY2(why.contains(typed + " is outside the range"), qPrintable(why));
        }
    }

    // A row that states its own range gets it in place of its kind's, within what the control
    // can hold; every other row its kind's.
    void aRowsOwnRangeReplacesItsKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stated");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<QString>("ends"); // as the editor's spin box offers them
        QTest::newRow("percent of its own") << "percent" << true << 0.0 << 50.0 << "0 50";
        QTest::newRow("percent of its kind") << "percent" << false << 0.0 << 0.0 << "0 100";
        QTest::newRow("int of its own") << "int" << true << -5.0 << 5.0 << "-5 5";
        // A spin box for whole numbers holds an int, so a stated range of 1e12 either way is
        // narrowed to the ends of int and must not overflow on conversion.
        QTest::newRow("int beyond its control")
            << "int" << true << -1e12 << 1e12 << "-2147483648 2147483647";
        QTest::newRow("real of its own") << "real" << true << -1.5 << 2.5 << "-1.5 2.5";
        // When no range is stated the two numbers of the row are unused; the expected ends are
        // those of the kind.
        QTest::newRow("angle of its kind") << "rotation_angle" << false << 0.0 << 0.0 << "-360 360";
    }
    void aRowsOwnRangeReplacesItsKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stated);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QFETCH(QString, ends);
        QWidget parent;
        // Left empty, it tells the factory to use the range of the kind; 0 to 0 would be a stated
        // range like any other.
        std::optional<ZMElementPropertiesEditorFactory::Range> range;
        if (stated)
            range = ZMElementPropertiesEditorFactory::Range{lowest, highest};
        QWidget* editor = ZMElementPropertiesEditorFactory::GetEditor(&parent, kind.toStdString(),
                                                                      nullptr, false, range);
        QVERIFY(editor);
        QString offered;
        // The spin box sits inside the returned control, so it is looked up as a child:
        // whole-number kinds hold a QSpinBox, real ones a QDoubleSpinBox. With neither, the text
        // stays empty and the comparison fails.
        if (auto* box = editor->findChild<QSpinBox*>())
            offered = QString("%1 %2").arg(box->minimum()).arg(box->maximum());
        else if (auto* floating = editor->findChild<QDoubleSpinBox*>())
            offered = QString("%1 %2").arg(floating->minimum()).arg(floating->maximum());
        QCOMPARE(offered, ends);
    }

    // Opening the editor on a flag is itself the change: Yes is put in, No is read back, and
    // commit and close follow without a key or a click.
    void aFlagCommitsAndClosesThroughItsDelegateWithoutInput()
    {
        QWidget parent;
        parent.show();
        QStyledItemDelegate delegate;
        QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
        QSignalSpy closes(&delegate, &QAbstractItemDelegate::closeEditor);
        QWidget* editor =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "bool", &delegate, false, {});
        ZMElementPropertiesEditorFactory::SetEditorText("bool", editor, "Yes");
        // Polled because the close may come from the event loop after the setter has returned. The
        // commit has to be there by then, since a view drops the editor once it closes.
        QTRY_COMPARE(closes.count(), 1);
        QCOMPARE(commits.count(), 1);
        // The signal must carry the very widget GetEditor returned, not a child of it, as a view
        // finds the edited cell by that pointer.
        QCOMPARE(commits.first().first().value<QWidget*>(), editor);
        QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText("bool", editor), QString("No"));
    }

    // In a view the delegate's own event filter commits on Return; a control that also reported
    // the end of the edit would commit the value twice.
    void spinBoxesAreLeftToTheViewsOwnEndOfEditing()
    {
        QWidget parent;
        parent.show();
        QStyledItemDelegate delegate;
        QSignalSpy commits(&delegate, &QAbstractItemDelegate::commitData);
        QWidget* editor =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "int", &delegate, false, {});
        ZMElementPropertiesEditorFactory::SetEditorText("int", editor, "5");
        // Gives a delayed commit, such as the flag editor's, time to arrive; without the wait a
        // count of 0 would prove little.
        QTest::qWait(30);
        QTest::keyClick(editor->findChild<QLineEdit*>(), Qt::Key_Return);
        QCOMPARE(commits.count(), 0);
    }

    void theLayerListOfTheEventsTabsShowsEveryLayer()
    {
        QWidget parent;
        // The two editors differ only in the fourth argument: false lists the layers in use, true
        // lists them all.
        QWidget* properties =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "layer", nullptr, false, {});
        QWidget* events =
            ZMElementPropertiesEditorFactory::GetEditor(&parent, "layer", nullptr, true, {});
        // Without a screen being edited no layer is in use.
        QCOMPARE(properties->findChild<QComboBox*>()->count(), 1);
        // Thirteen entries leave room for the numbers 0 to 12, and both ends are set and read back
        // below.
        QCOMPARE(events->findChild<QComboBox*>()->count(), 13);
        ZMElementPropertiesEditorFactory::SetEditorText("layer", events, "12");
        QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText("layer", events), QString("12"));
        ZMElementPropertiesEditorFactory::SetEditorText("layer", events, "0");
        QCOMPARE(ZMElementPropertiesEditorFactory::GetEditorText("layer", events), QString("0"));
    }
};

// The settings store is made after the application and before the test, and locals go in reverse
// order, so it is in place for the whole run.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    zm_ide_test::SettingsStore store;
    EditorFactoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zm_element_properties_editor_factory.moc"
