// The debug value editor: the editor shown per dimension, the integer editors re-encoded between
// codings and dimensions, the values read from each editor, and texts that are refused.

#include "zm_rtm/widget_controls/zm_rtm_debug_value_control.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

#include <limits>

// Each test drives the control in the same order: UpdateWidget chooses the coding and dimension,
// then a text is put into the matching editor, then the value or the re-encoded text is read.
class DebugValueControlTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewControlShowsTheUnsignedEditor()
    {
        ZMRTMDebugValueControl control;
        // The control is never shown, so isVisible would be false for every editor; isHidden tells
        // which ones were hidden on purpose.
        QVERIFY(!control.uintEditor()->isHidden());
        QVERIFY(control.intEditor()->isHidden());
        QCOMPARE(control.uintEditor()->text(), QStringLiteral("0"));
        QCOMPARE(control.GetDimension(), dtUINT);
        QVERIFY(!control.uintEditor()->isEnabled());
    }

    void theEditorKindFollowsTheDimension()
    {
        using C = ZMRTMDebugValueControl;
        // From 2 to 9 the even dimensions are signed and the odd ones unsigned, and 10 and 11 are
        // the floating-point ones. The number 40 lies beyond the others in the table and falls
        // back to the unsigned editor.
        const QList<QPair<int, C::EditorKind>> table = {
            {0, C::BitEditor},   {1, C::BoolEditor}, {2, C::IntEditor},     {3, C::UIntEditor},
            {4, C::IntEditor},   {5, C::UIntEditor}, {6, C::IntEditor},     {7, C::UIntEditor},
            {8, C::IntEditor},   {9, C::UIntEditor}, {10, C::DoubleEditor}, {11, C::DoubleEditor},
            {12, C::UIntEditor}, {40, C::UIntEditor}};
        for (const auto& [dimension, kind] : table)
            QCOMPARE(C::getVisibleEditor(static_cast<CZMDataDimension>(dimension)), kind);
    }

    void integerTextsAreReencoded()
    {
        ZMRTMDebugValueControl control;
        control.UpdateWidget(zmdcDec, dtUSINT);
        // UpdateWidget reads the text in the coding used so far and writes it back in the new one:
        // 255 becomes FF, then eight ones, then 255 again.
        control.uintEditor()->setText(QStringLiteral("255"));
        control.UpdateWidget(zmdcHex, dtUSINT);
        QCOMPARE(control.uintEditor()->text(), QStringLiteral("FF"));
        control.UpdateWidget(zmdcBin, dtUSINT);
        QCOMPARE(control.uintEditor()->text(), QStringLiteral("11111111"));
        control.UpdateWidget(zmdcDec, dtUSINT);
        QCOMPARE(control.uintEditor()->text(), QStringLiteral("255"));

        control.UpdateWidget(zmdcDec, dtINT);
        QVERIFY(!control.intEditor()->isHidden());
        control.intEditor()->setText(QStringLiteral("-1"));
        // Negative numbers are written in hex as two's complement at the width of the dimension,
        // so -1 in 16 bits is FFFF. Going back must read FFFF as signed, or the result would be
        // 65535.
        control.UpdateWidget(zmdcHex, dtINT);
        QCOMPARE(control.intEditor()->text(), QStringLiteral("FFFF"));
        control.UpdateWidget(zmdcDec, dtINT);
        QCOMPARE(control.intEditor()->text(), QStringLiteral("-1"));

        // A blank text counts as 0 when it is re-encoded. The check looks at the signed editor,
        // the one being left, although the new dimension shows the unsigned one.
        control.intEditor()->setText(QStringLiteral("   "));
        control.UpdateWidget(zmdcDec, dtUINT);
        QCOMPARE(control.intEditor()->text(), QStringLiteral("0"));
    }

    void valuesAreReadFromTheVisibleEditor()
    {
        ZMRTMDebugValueControl control;
        control.UpdateWidget(zmdcDec, dtBIT);
        // Only "0" and the empty text read as 0 in this table; both two-character texts give 1,
        // "00" included.
        const QList<QPair<QString, double>> bits = {
            {"0", 0}, {"1", 1}, {"01", 1}, {"00", 1}, {"", 0}};
        for (const auto& [text, value] : bits) {
            control.bitEditor()->setText(text);
            QCOMPARE(control.GetValue(), value);
        }
        control.UpdateWidget(zmdcDec, dtBOOL);
        control.boolEditor()->setCurrentIndex(1);
        QCOMPARE(control.GetValue(), 1.0);
        // A REAL is rounded to the float it holds; an LREAL keeps the double typed.
        const struct
        {
            CZMDataDimension dimension;
            const char* text;
            double value;
        } reals[] = {
            {dtREAL, "2.5", 2.5},
            {dtREAL, "0.1", static_cast<double>(0.1f)},
            {dtREAL, "3.4028235e38", static_cast<double>(std::numeric_limits<float>::max())},
            {dtREAL, "-3.4028235e38", -static_cast<double>(std::numeric_limits<float>::max())},
            {dtLREAL, "2.5", 2.5},
            {dtLREAL, "0.1", 0.1},
            {dtLREAL, "123456789.123456789", 123456789.123456789},
            {dtLREAL, "1e39", 1e39},
            {dtLREAL, "-1.7976931348623157e308", -1.7976931348623157e308},
        };
        // The text 3.4028235e38 is slightly above the largest float but rounds to it, so it is
        // still accepted. For 0.1 the float and the double differ by about 1.5e-9, which is enough
        // for the comparison to tell them apart.
        for (const auto& c : reals) {
            control.UpdateWidget(zmdcDec, c.dimension);
            control.doubleEditor()->setText(QString::fromLatin1(c.text));
            QCOMPARE(control.GetValue(), c.value);
        }
        control.UpdateWidget(zmdcHex, dtLINT);
        // Hex 100000000 is 2 to the power of 32, or 4294967296; a conversion through 32 bits would
        // lose the only digit that is not zero.
        control.intEditor()->setText(QStringLiteral("100000000"));
        QCOMPARE(control.GetValue(), 4294967296.0);
    }

    // Such texts used to arrive as their low bits or as 0 and reach the device.
    void textsBeyondTheDimensionOrUnreadableAreRefused()
    {
        struct Case
        {
            CZMDataCoding coding;
            CZMDataDimension dimension;
            const char* text;
            bool taken;
            double value;
        };
        // Several rows sit at or just past a limit: -128 fits the signed 8 bits and 1000 does not,
        // 65535 fits the unsigned 16 bits and 70000 does not. Hex 1FF is 511 and the nine-digit
        // binary text is 256, both above the 255 of dtUSINT.
        const Case cases[] = {
            {zmdcDec, dtSINT, "1000", false, 0},
            {zmdcDec, dtSINT, "-128", true, -128},
            {zmdcDec, dtUINT, "70000", false, 0},
            {zmdcDec, dtUINT, "65535", true, 65535},
            {zmdcDec, dtUINT, "12a", false, 0},
            {zmdcHex, dtUSINT, "1FF", false, 0},
            {zmdcHex, dtUSINT, "ff", true, 255},
            {zmdcBin, dtUSINT, "100000000", false, 0},
            {zmdcDec, dtLREAL, "abc", false, 0},
            {zmdcDec, dtUDINT, "-1", false, 0},
            // Texts that read as no finite number, and one beyond the float a REAL holds: these
            // were sent as the largest float (or a NaN or infinity) without a word.
            {zmdcDec, dtREAL, "nan", false, 0},
            {zmdcDec, dtLREAL, "NaN", false, 0},
            {zmdcDec, dtREAL, "inf", false, 0},
            {zmdcDec, dtLREAL, "-inf", false, 0},
            {zmdcDec, dtREAL, "1e39", false, 0},
            {zmdcDec, dtREAL, "-3.5e38", false, 0},
            {zmdcDec, dtREAL, "1e999", false, 0},
            {zmdcDec, dtLREAL, "-1e999", false, 0},
            {zmdcDec, dtLREAL, "1e308", true, 1e308},
        };
        for (const Case& c : cases) {
            // A new control for each case keeps the text of one row from being re-encoded into the
            // next.
            ZMRTMDebugValueControl control;
            control.UpdateWidget(c.coding, c.dimension);
            // No case uses the bit or bool dimension, so whatever is neither floating-point nor
            // signed is typed into the unsigned editor.
            QLineEdit* editor = ZMRTMDebugValueControl::getVisibleEditor(c.dimension) ==
                                        ZMRTMDebugValueControl::DoubleEditor
                                    ? control.doubleEditor()
                                : ZMRTMDebugValueControl::getVisibleEditor(c.dimension) ==
                                        ZMRTMDebugValueControl::IntEditor
                                    ? control.intEditor()
                                    : control.uintEditor();
            editor->setText(QString::fromLatin1(c.text));
            // No row expects -99, so an accepted text whose value was never written would fail the
            // comparison.
            double value = -99;
            QString reason;
            // A refusal is reported by the return value together with a reason, which must not be
            // empty; an accepted text must deliver its value.
            QVERIFY2(control.ReadValue(value, reason) == c.taken, c.text);
            if (c.taken)
                QCOMPARE(value, c.value);
            else
                QVERIFY2(!reason.isEmpty(), c.text);
        }
    }

    void aDoubleClickExpandsAndIsAnnounced()
    {
        QStandardItemModel model;
        auto* row = new QStandardItem(QStringLiteral("parent"));
        // The row needs a child, because an item without children has nothing to expand. The model
        // takes ownership of both items.
        row->appendRow(new QStandardItem(QStringLiteral("child")));
        model.appendRow(row);
        ZMRTMDebugScreensTreeView view;
        view.setModel(&model);
        // By default a double click starts editing an item, and the tree would then not expand it.
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.resize(200, 200);
        view.show();
        // The item rectangle used below depends on the laid-out view, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int announced = 0;
        connect(&view, &ZMRTMDebugScreensTreeView::onMouseDoubleClickEvent, this,
                [&announced](QMouseEvent*) { ++announced; });
        const QPoint at = view.visualRect(model.index(0, 0)).center();
        // The tree view takes a double click on an item that was not pressed before as a plain
        // press, so a single click at the same point must come first.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The event goes to the viewport, where item views receive the mouse. sendEvent delivers
        // it before returning, so the counter can be read at once and the event may live on the
        // stack.
        QCoreApplication::sendEvent(view.viewport(), &click);
        QCOMPARE(announced, 1);
        // Announcing the double click must not replace the normal handling: the row has to be
        // expanded as well.
        QVERIFY(view.isExpanded(model.index(0, 0)));
    }
};

QTEST_MAIN(DebugValueControlTest)
#include "tst_zm_rtm_debug_value_control.moc"
