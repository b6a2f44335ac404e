// The FBD breakpoint settings dialog over a breakpoint of a fixture block with pins of several
// data types: the stored condition shown, the value rewritten between codings and parameters,
// values that do not fit refused, the recorded condition; and the bookmark-number dialog.

#include "zm_ide/dialogs/zm_fbd_breakpoint_settings_dialog.h"

#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_fbd_bookmark_number_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zm_fbd_test;

namespace {

zm_ide_test::SettingsStore& store()
{
    static zm_ide_test::SettingsStore s;
    return s;
}

Zm::CZMEntrySettings typed(const char* title, CZMDirection side, CZMDataDimension dimension)
{
    return Zm::CZMEntrySettings(title, zmdtValue, side, dimension, CZMLinkType::NoLink, 0, -1, -1,
                                CZMRecordType::Entry);
}

class BreakpointDialog : public Simulation
{
protected:
    void SetUp() override
    {
        store().clear();
        Simulation::SetUp();
        addBlock("CNT", 2, 1, inputs(), {typed("P", tdOUT, dtBOOL), typed("Q", tdOUT, dtINT)},
                 kCountingClass);
        addBreakpointOnAnd();
        open();
        breakpoint = host->GetBreakpointsList()->Get(0);
        ASSERT_TRUE(breakpoint);
        ASSERT_TRUE(breakpoint->GetBreakpointTarget());
    }

    // Parameters 0 X (INT), 1 Y (USINT), 2 Z (UDINT), then the outputs 3 P (BOOL), 4 Q (INT).
    virtual std::vector<Zm::CZMEntrySettings> inputs() const
    {
        return {typed("X", tdIN, dtINT), typed("Y", tdIN, dtUSINT), typed("Z", tdIN, dtUDINT)};
    }
    std::unique_ptr<ZMBreakpointSettingsDialog> dialog(const char* condition, int main = 1)
    {
        Zm::CZMBreakpointSettings record;
        breakpoint->GetBreakpointSettings(record);
        record.main_condition = Zm::uint8_t(main);
        record.condition = condition;
        stored = record;
        return std::make_unique<ZMBreakpointSettingsDialog>(breakpoint, stored, nullptr);
    }
    template <class W> static W* control(QDialog* d, const char* name)
    {
        return d->findChild<W*>(QString::fromLatin1(name));
    }
    static QComboBox* box(QDialog* d, const char* name) { return control<QComboBox>(d, name); }
    static QLineEdit* valueField(QDialog* d) { return control<QLineEdit>(d, "leValue"); }
    static void ok(QDialog* d) { control<QPushButton>(d, "pbOK")->click(); }

    CZMBreakpoint* breakpoint = nullptr;
    Zm::CZMBreakpointSettings stored;
};

TEST_F(BreakpointDialog, TheStoredConditionIsShown)
{
    auto d = dialog("4|2|17|");
    EXPECT_EQ(box(d.get(), "cbBreakpointIsTriggered")->currentIndex(), 1);
    ASSERT_EQ(box(d.get(), "cbParameter")->count(), 5);
    EXPECT_EQ(box(d.get(), "cbParameter")->itemText(0), "Input 1 <X>");
    EXPECT_EQ(box(d.get(), "cbParameter")->currentText(), "Output 2 <Q>");
    EXPECT_EQ(box(d.get(), "cbCondition")->currentText(), "More (>)");
    EXPECT_EQ(valueField(d.get())->text(), "17");
    EXPECT_FALSE(valueField(d.get())->isHidden());
    EXPECT_TRUE(box(d.get(), "cbBoolValue")->isHidden());
    EXPECT_EQ(box(d.get(), "cbBoolValue")->count(), 2);
}

// Parameters 0 R (REAL), 1 L (LREAL), then the outputs.
class RealBreakpointDialog : public BreakpointDialog
{
protected:
    std::vector<Zm::CZMEntrySettings> inputs() const override
    {
        return {typed("R", tdIN, dtREAL), typed("L", tdIN, dtLREAL)};
    }
};

// A real compared with shows in the digits that read back as it, so that OK on the dialog left
// as it opened keeps the condition: six decimals once showed 1e-07 as 0.000000, and OK recorded
// 0 as a change.
TEST_F(RealBreakpointDialog, OKOnARealConditionLeftAsShownKeepsItsValue)
{
    // A REAL is recorded as the 64-bit number its 32 bits hold.
    for (const char* condition :
         {"0|2|1.0000000116860974e-07|", "0|2|0.5|", "1|2|1e-07|", "1|2|0.1234567891|"}) {
        SCOPED_TRACE(condition);
        auto d = dialog(condition);
        ok(d.get());
        EXPECT_EQ(d->GetSettings().condition, condition)
            << valueField(d.get())->text().toStdString();
    }
}

TEST_F(BreakpointDialog, SwitchingTheCodingRewritesTheValue)
{
    auto d = dialog("0|0|255|");
    QComboBox* coding = box(d.get(), "cbEncoding");
    struct Case
    {
        int coding;
        const char* text;
    };
    for (const Case& c : {Case{1, "00FF"}, Case{2, "0000000011111111"}, Case{0, "255"}}) {
        coding->setCurrentIndex(c.coding);
        EXPECT_EQ(valueField(d.get())->text(), c.text) << c.coding;
    }
}

TEST_F(BreakpointDialog, AValueThatDoesNotFitIsRefusedNotCut)
{
    auto d = dialog("1|0|5|");
    valueField(d.get())->setText("300"); // Y is a USINT
    ok(d.get());
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->GetSettings().condition, "1|0|5|");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("300")) << warnings[0].toStdString();

    // A coding switch leaves the text as typed in its own coding.
    box(d.get(), "cbEncoding")->setCurrentIndex(1);
    EXPECT_EQ(valueField(d.get())->text(), "300");
    EXPECT_EQ(box(d.get(), "cbEncoding")->currentIndex(), 0);
    // So does a parameter whose range it misses; one whose range holds it carries it over.
    box(d.get(), "cbParameter")->setCurrentIndex(0); // X, INT
    EXPECT_EQ(valueField(d.get())->text(), "300");
    box(d.get(), "cbParameter")->setCurrentIndex(1); // back to Y
    EXPECT_EQ(valueField(d.get())->text(), "300");

    valueField(d.get())->setText("200");
    ok(d.get());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->GetSettings().condition, "1|0|200|");
    EXPECT_EQ(stored.condition, "1|0|5|"); // the caller's record is left alone
}

// A text that is no number at all is refused as no number, with what the field takes, where it
// was told as a number that does not fit the type; a number that does not fit keeps those words.
TEST_F(BreakpointDialog, ATextThatIsNoNumberIsRefusedAsNoNumber)
{
    struct Case
    {
        const char* condition;
        int coding;
        const char* typed;
        QString told;
    };
    const Case cases[] = {
        {"0|0|5|", 0, "abc",
         "The value \"abc\" is not a number; the field takes a whole number from -2147483648 to "
         "2147483647 in decimal digits."},
        {"1|0|5|", 1, "xyz",
         "The value \"xyz\" is not a number; the field takes hexadecimal digits without a "
         "prefix."},
        {"1|0|5|", 0, "1e3", "The value \"1e3\" does not fit the data type USINT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        warnings.clear();
        auto d = dialog(c.condition);
        box(d.get(), "cbEncoding")->setCurrentIndex(c.coding);
        QLineEdit* field = valueField(d.get());
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        ok(d.get());
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_EQ(d->GetSettings().condition, c.condition);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], c.told);
    }
}

TEST_F(BreakpointDialog, RecordedConditions)
{
    struct Case
    {
        const char* what;
        int parameter;
        int coding;
        const char* value;
        int boolValue;
        const char* recorded;
    };
    const Case cases[] = {
        {"seven digits", 2, 0, "1234567", -1, "2|0|1234567|"},
        {"the largest UDINT", 2, 0, "4294967295", -1, "2|0|4294967295|"},
        {"hexadecimal", 4, 1, "7FFF", -1, "4|0|32767|"},
        {"false/true", 3, 0, nullptr, 1, "3|0|1|"},
    };
    for (const Case& c : cases) {
        auto d = dialog("0|0|0|");
        box(d.get(), "cbParameter")->setCurrentIndex(c.parameter);
        box(d.get(), "cbEncoding")->setCurrentIndex(c.coding);
        if (c.value)
            valueField(d.get())->setText(c.value);
        if (c.boolValue >= 0)
            box(d.get(), "cbBoolValue")->setCurrentIndex(c.boolValue);
        ok(d.get());
        EXPECT_EQ(d->result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(d->GetSettings().condition, c.recorded) << c.what;
        EXPECT_EQ(d->GetSettings().main_condition, 1) << c.what;
    }
    // From a BOOL parameter back to an INT one the value starts at 0.
    auto d = dialog("3|0|1|");
    box(d.get(), "cbParameter")->setCurrentIndex(0);
    EXPECT_EQ(valueField(d.get())->text(), "0");
}

TEST_F(BreakpointDialog, AlwaysRecordsTheDefaultConditionAndDisablesTheRest)
{
    auto d = dialog("4|2|17|");
    box(d.get(), "cbBreakpointIsTriggered")->setCurrentIndex(0);
    d->OnUpdateTimer();
    EXPECT_FALSE(box(d.get(), "cbParameter")->isEnabled());
    EXPECT_FALSE(valueField(d.get())->isEnabled());
    ok(d.get());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->GetSettings().condition, "0|0|0|");
    EXPECT_EQ(d->GetSettings().main_condition, 0);

    // Nothing changed, or changed and changed back: OK rejects.
    auto same = dialog("4|2|17|");
    box(same.get(), "cbCondition")->setCurrentIndex(0);
    box(same.get(), "cbCondition")->setCurrentIndex(2);
    ok(same.get());
    EXPECT_EQ(same->result(), QDialog::Rejected);
}

TEST(BookmarkNumberDialog, ChoosesOneOfNineNumbers)
{
    store().clear();
    struct Case
    {
        int preselected;
        int chosen; // -1: keep the preselection
        bool accept;
        int number;
    };
    for (const Case& c :
         {Case{2, -1, true, 3}, Case{0, -1, true, 1}, Case{0, 8, true, 9}, Case{4, -1, false, 0}}) {
        ZMSelectBookmarkNumberDialog d("ZMSBND", c.preselected, "New bookmark",
                                       "Select number:", nullptr, nullptr);
        EXPECT_EQ(d.windowTitle(), "New bookmark");
        auto* numbers = d.findChild<QComboBox*>("cbNumber");
        ASSERT_EQ(numbers->count(), 9);
        EXPECT_EQ(numbers->itemText(8), "Bookmark 9");
        if (c.chosen >= 0)
            numbers->setCurrentIndex(c.chosen);
        d.findChild<QPushButton*>(c.accept ? "pbOK" : "pbCancel")->click();
        EXPECT_EQ(d.GetNumber(), c.number) << c.preselected;
        EXPECT_EQ(d.result(), c.accept ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
