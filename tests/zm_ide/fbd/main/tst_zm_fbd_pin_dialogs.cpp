// The FBD pin pop-ups over the pins of a real diagram: what the constant dialog shows for each
// shape and dimension of constant, what Set and Delete store, the flags that lock its controls,
// texts beyond the Basic Multilingual Plane, and the variable dialog's choice of names.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"
#include "tests/zm_time_factor.h"

#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

namespace {

using namespace zm_fbd_test;

// Builds an input pin that already holds a scalar constant. The value is passed as a double
// whatever the dimension, so a dtREAL case needs a number that a float holds exactly if it is to
// be compared exactly later. With the default flags of 0 the tests find Set, Delete and the
// dimension box usable.
Zm::CZMEntrySettings constantPin(CZMDataDimension dimension, double value, Zm::uint32_t flags = 0)
{
    Zm::CZMEntrySettings r("K", zmdtValue, tdIN, dimension, CZMLinkType::Constant, flags, -1, -1,
                           CZMRecordType::Entry);
    r.InitCZMData(value);
    return r;
}

Zm::CZMEntrySettings textPin(const std::string& text)
{
    Zm::CZMEntrySettings r("T", zmdtString, tdIN, dtINT, CZMLinkType::Constant, 0, -1, -1,
                           CZMRecordType::Entry);
    r.InitCZMData(text);
    return r;
}

// The bytes are given as doubles with their count. They differ from each other, so a test that
// reads back index 3 and finds 4 knows that the last one is in its place.
Zm::CZMEntrySettings arrayPin(Zm::uint32_t flags = 0)
{
    Zm::CZMEntrySettings r("A", zmdtArray, tdIN, dtUSINT, CZMLinkType::Constant, flags, -1, -1,
                           CZMRecordType::Entry);
    const double bytes[] = {1, 2, 3, 4};
    r.InitCZMData(bytes, 4);
    return r;
}

// Copies exactly count UTF-16 units, so the terminator is left out and a zero unit inside the text
// would not cut it short. The data must be of the string type; the caller checks that first.
std::u16string unitsOf(const CZMData& text)
{
    return std::u16string(text.data.text, text.data.text + text.count);
}

// Fixture for both pin dialogs. A test calls openWith once, which builds the block and opens the
// diagram, and only then asks for block(), item() or input(). The pins keep the order of the
// vector, so input(i) is the pin made from entry i, and tests use the same index for their case
// table.
class PinDialogs : public DiagramHost
{
protected:
    void SetUp() override
    {
        DiagramHost::SetUp();
        // QSignalSpy stores signal arguments as QVariant, so the types in the spied signals must
        // be known to the meta-type system before a spy is made. Without this the tests could not
        // read the old constant or the old settings back with value<T>().
        qRegisterMetaType<CZMData>();
        qRegisterMetaType<Zm::CZMEntrySettings>();
        qRegisterMetaType<CZMEntry*>("CZMEntry*");
        qRegisterMetaType<CZMDirection>("CZMDirection");
    }

    // One block at (2, 2) whose inputs are the given pins; its item is selected, as a double
    // click leaves it.
    void openWith(std::vector<Zm::CZMEntrySettings> inputs)
    {
        addBlock("K", 2, 2, std::move(inputs), {pin("Q", tdOUT)});
        open();
        // The dialogs depend on this selection: DeselectingThePinsItemHidesTheDialog shows that
        // one hides once its item is no longer selected.
        item()->setSelected(true);
    }
    CZMFBD* block() const { return host->GetFBDsList()->Get(0); }
    ZMDiagramFBDItem* item() const { return itemOf<ZMDiagramFBDItem>(block()); }
    CZMEntry* input(long i) const { return block()->GetEntry(tdIN, i); }

    // The caller owns the dialog, so in a loop each one is gone before the next opens. It is shown
    // before it is returned because isVisible() on a child control is false as long as its window
    // is hidden, and the tests ask that of the controls.
    std::unique_ptr<ZMEntryConstantDialog> constantDialog(long i)
    {
        auto dialog = std::make_unique<ZMEntryConstantDialog>(item(), input(i), widget());
        dialog->show();
        return dialog;
    }
};

TEST_F(PinDialogs, ScalarConstantsShowInTheirDimension)
{
    struct Case
    {
        CZMDataDimension dimension;
        double value;
        bool boolBox;       // the true/false box instead of the text field
        bool codingEnabled; // "cbEncoding"
        QString dimensionText;
    };
    // Coding applies to the whole-number types only: INT and UDINT enable the box, BOOL and REAL
    // do not. The number -3.25 is exact in binary, so it passes through a REAL without rounding.
    const Case cases[] = {
        {dtBOOL, 1, true, false, "BOOL"},
        {dtINT, 255, false, true, "INT"},
        {dtREAL, -3.25, false, false, "REAL"},
        {dtUDINT, 7, false, true, "UDINT"},
    };
    std::vector<Zm::CZMEntrySettings> pins;
    for (const Case& c : cases)
        pins.push_back(constantPin(c.dimension, c.value));
    // All cases become pins of one block, so pin i belongs to cases[i] in the loop below.
    openWith(pins);
    for (long i = 0; i < long(std::size(cases)); ++i) {
        const Case& c = cases[i];
        auto dialog = constantDialog(i);
        const auto& ui = dialog->form();
        EXPECT_EQ(ui.cbDimension->currentText(), c.dimensionText);
        EXPECT_EQ(ui.cbValueTrueFalse->isVisible(), c.boolBox) << c.dimensionText.toStdString();
        EXPECT_EQ(ui.leValue->isVisible(), !c.boolBox) << c.dimensionText.toStdString();
        EXPECT_EQ(ui.cbEncoding->isEnabled(), c.codingEnabled) << c.dimensionText.toStdString();
        if (c.boolBox)
            EXPECT_EQ(ui.cbValueTrueFalse->currentText(), "true");
        else
            EXPECT_DOUBLE_EQ(ui.leValue->text().toDouble(), c.value);
    }
}

TEST_F(PinDialogs, CodingChangesKeepTheValue)
{
    openWith({constantPin(dtINT, 255)});
    auto dialog = constantDialog(0);
    const auto& ui = dialog->form();
    ui.cbEncoding->setCurrentIndex(1);
    // The expected text comes from CZMData's own hexadecimal form, so this checks that the dialog
    // and the data class write 255 alike, without fixing prefix or padding here.
    EXPECT_EQ(ui.leValue->text().toStdString(),
              CZMData(dtINT, zmdtValue, 255).toString(zmdcHex, true, false));
    ui.cbEncoding->setCurrentIndex(0);
    // The decimal text must come back from the hexadecimal one unchanged, which a change of coding
    // that read "FF" style digits as decimal would break.
    EXPECT_EQ(ui.leValue->text(), "255");
    // Into REAL and back the number stays; REAL takes no coding.
    ui.cbDimension->setCurrentText("REAL");
    EXPECT_FALSE(ui.cbEncoding->isEnabled());
    // Compared as a number because the REAL field may write 255 with or without decimals.
    EXPECT_DOUBLE_EQ(ui.leValue->text().toDouble(), 255);
}

TEST_F(PinDialogs, RealFieldTakesAPointNotAComma)
{
    openWith({constantPin(dtREAL, 1)});
    auto dialog = constantDialog(0);
    const QValidator* v = dialog->form().leValue->validator();
    // An assertion that stops the test, since the pointer is used on the next lines.
    ASSERT_NE(v, nullptr);
    // validate() takes the text and the cursor position by non-const reference and may change
    // them, so both have to be variables.
    QString good = "-3.25", bad = "3,25";
    int pos = 0;
    EXPECT_EQ(v->validate(good, pos), QValidator::Acceptable);
    // Never acceptable; kept as typed, so that Set refuses it whole.
    EXPECT_EQ(v->validate(bad, pos), QValidator::Intermediate);
}

// A real typed key by key with an exponent is stored as the number typed, not with the "e"
// dropped ("1e3" once became 13).
TEST_F(PinDialogs, ARealTypedWithAnExponentIsStoredAsTyped)
{
    struct Case
    {
        QString typed;
        double stored;
    };
    // Typing passes through unfinished texts such as "1e", "2.5E-" and "-", which the field has to
    // let through for the last key to arrive.
    const Case cases[] = {{"1e3", 1000}, {"2.5E-4", 2.5e-4}, {"-1e+2", -100}};
    openWith({constantPin(dtLREAL, 1), constantPin(dtLREAL, 1), constantPin(dtLREAL, 1)});
    for (long i = 0; i < long(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].typed.toStdString());
        auto dialog = constantDialog(i);
        // The field opens with the pin's constant 1, and the typed keys would otherwise be added
        // to it.
        dialog->form().leValue->clear();
        // Keys are sent one at a time because typing is subject to the field's validator, whereas
        // setText() puts the whole text in without asking it.
        QTest::keyClicks(dialog->form().leValue, cases[i].typed);
        EXPECT_EQ(dialog->form().leValue->text(), cases[i].typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        EXPECT_DOUBLE_EQ(value.to_double(), cases[i].stored);
    }
}

// A real constant shows in the digits that read back as it, so that Set on the dialog left as
// it opened stores the constant again: six decimals once showed 1e-07 as 0.000000, and Set
// stored 0.
TEST_F(PinDialogs, SetOnARealConstantLeftAsShownKeepsIt)
{
    struct Case
    {
        CZMDataDimension dimension;
        double value;
    };
    // The REAL values are written as floats widened to double. A plain 1e-7 has no exact float, so
    // the stored value would differ from the expected one and the exact comparison below would
    // fail.
    const Case cases[] = {{dtLREAL, 1e-7},         {dtLREAL, 0.1234567891},
                          {dtLREAL, 1234567.891},  {dtLREAL, -2.5e300},
                          {dtREAL, double(1e-7f)}, {dtREAL, double(3.14159274f)}};
    std::vector<Zm::CZMEntrySettings> pins;
    for (const Case& c : cases)
        pins.push_back(constantPin(c.dimension, c.value));
    openWith(pins);
    for (long i = 0; i < long(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].value);
        auto dialog = constantDialog(i);
        // Nothing is typed, so the constant goes from number to shown text and back to number.
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        // Exact equality is meant here: EXPECT_DOUBLE_EQ would let the last few bits change, and
        // repeated Set clicks could then make a constant drift.
        EXPECT_EQ(value.to_double(), cases[i].value)
            << dialog->form().leValue->text().toStdString();
    }
}

TEST_F(PinDialogs, SetStoresTheTypedValueAndReportsTheOldOne)
{
    // The starting constants 5, 9 and 3 all differ, so the old value reported below can be matched
    // to its own pin.
    openWith({constantPin(dtINT, 5), constantPin(dtINT, 9), constantPin(dtUSINT, 3)});
    struct Case
    {
        long pin;
        QString typed;
        double stored;
        double old;
    };
    // Zero with a minus sign is zero in an unsigned pin too: it was refused as not fitting.
    for (const Case& c : {Case{0, "-12", -12, 5}, Case{1, "", 0, 9}, Case{2, "-0", 0, 3}}) {
        auto dialog = constantDialog(c.pin);
        // The spies must exist before the click, as they record only what is emitted afterwards.
        QSignalSpy set(dialog.get(), &ZMEntryConstantDialog::entrySet);
        QSignalSpy gone(dialog.get(), &ZMFBDPinPopup::destroy);
        dialog->form().leValue->setText(c.typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(c.pin)->GetConstant(value));
        // An empty field stores 0. For "-0" the comparison holds for either sign of zero, since
        // -0.0 == 0.
        EXPECT_EQ(value.to_double(), c.stored) << c.typed.toStdString();
        ASSERT_EQ(set.count(), 1);
        // Argument 2 of entrySet is the constant from before the change: for pin 0 it is 5, while
        // the pin itself already holds -12.
        EXPECT_EQ(set.at(0).at(2).value<CZMData>().to_double(), c.old);
        EXPECT_EQ(gone.count(), 1);
        EXPECT_FALSE(dialog->isVisible());
    }
}

// A number the pin's type cannot hold is refused with the reason, never stored wrapped; the
// dialog stays open for the mend, and a number that fits is then taken.
TEST_F(PinDialogs, SetRefusesANumberThePinsTypeCannotHold)
{
    struct Case
    {
        CZMDataDimension dimension;
        QString typed;
        QString fits;
        const char* type;
    };
    // Each refused number lies outside its type, and each accepted one is a limit of that type.
    // Stored wrapped, 300 would become 44 in an 8-bit USINT (300 - 256) and -1 would become
    // 4294967295 in a UDINT.
    const Case cases[] = {
        {dtUSINT, "300", "255", "USINT"},
        {dtINT, "70000", "-32768", "INT"},
        {dtSINT, "-129", "-128", "SINT"},
        {dtUDINT, "-1", "4294967295", "UDINT"},
    };
    std::vector<Zm::CZMEntrySettings> pins;
    for (const Case& c : cases)
        pins.push_back(constantPin(c.dimension, 5));
    openWith(pins);
    for (long i = 0; i < long(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.typed.toStdString());
        // The fixture gathers warnings over the whole test, so they are cleared for the count of
        // one below to mean this case alone.
        warnings.clear();
        auto dialog = constantDialog(i);
        QSignalSpy set(dialog.get(), &ZMEntryConstantDialog::entrySet);
        dialog->form().leValue->setText(c.typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        // The pin still holds its starting 5, so the refusal came before anything was stored.
        EXPECT_EQ(value.to_double(), 5);
        EXPECT_EQ(set.count(), 0);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(
            warnings[0],
            QStringLiteral("The value \"%1\" does not fit the data type %2.").arg(c.typed, c.type));

        // The second try uses the same open dialog, so a refusal must leave it able to store.
        dialog->form().leValue->setText(c.fits);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        ASSERT_TRUE(input(i)->GetConstant(value));
        EXPECT_EQ(value.to_double(), c.fits.toDouble());
        // Both counts run over the two clicks: one entrySet from the accepted number, and still
        // the one warning from the refused one.
        EXPECT_EQ(set.count(), 1);
        EXPECT_EQ(warnings.size(), 1);
    }
}

// Keys the field's rule refuses are kept, not dropped: "1e3" is not stored as 13, "0x1F" not as
// 1, "70000" not as 7000; Set refuses the text whole with the reason.
TEST_F(PinDialogs, AWholeNumberTypedKeyByKeyIsRefusedWholeNotCut)
{
    struct Case
    {
        CZMDataDimension dimension;
        QString typed;
        const char* type;
    };
    // The first two would fit if read as numbers, 1e3 as 1000 and 0x1F as 31, but decimal
    // whole-number fields do not take those notations. 70000 is plain digits and fails on the size
    // of UINT, whose largest value is 65535.
    const Case cases[] = {
        {dtINT, "1e3", "INT"},
        {dtUINT, "0x1F", "UINT"},
        {dtUINT, "70000", "UINT"},
    };
    std::vector<Zm::CZMEntrySettings> pins;
    for (const Case& c : cases)
        pins.push_back(constantPin(c.dimension, 5));
    openWith(pins);
    for (long i = 0; i < long(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.typed.toStdString());
        warnings.clear();
        auto dialog = constantDialog(i);
        QLineEdit* field = dialog->form().leValue;
        // Selecting the shown 5 makes the first key replace it.
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        // Checked before Set, so that a key dropped while typing is told apart from a wrong
        // decision by Set.
        EXPECT_EQ(field->text(), c.typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        EXPECT_EQ(value.to_double(), 5);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(
            warnings[0],
            QStringLiteral("The value \"%1\" does not fit the data type %2.").arg(c.typed, c.type));
    }
}

// A text that is no number at all, typed key by key, is refused as no number with what the field
// takes, where it was told as a number that does not fit the type; the pin keeps its constant.
TEST_F(PinDialogs, ATextThatIsNoNumberIsRefusedAsNoNumber)
{
    struct Case
    {
        CZMDataDimension dimension;
        QString typed;
        const char* takes;
    };
    // The hint describes what the field takes, not the pin's type: for INT it names the 32-bit
    // range, though 70000 is refused there as not fitting. "nan" and "inf" matter because common
    // number parsers such as strtod accept them as values.
    const Case cases[] = {
        {dtINT, "abc", "a whole number from -2147483648 to 2147483647 in decimal digits"},
        {dtUINT, "nan", "decimal digits without a sign"},
        {dtREAL, "inf", "a number such as -12.5, 1e3 or 2.5E-4"},
    };
    std::vector<Zm::CZMEntrySettings> pins;
    for (const Case& c : cases)
        pins.push_back(constantPin(c.dimension, 5));
    openWith(pins);
    for (long i = 0; i < long(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.typed.toStdString());
        warnings.clear();
        auto dialog = constantDialog(i);
        QLineEdit* field = dialog->form().leValue;
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        EXPECT_EQ(value.to_double(), 5);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0],
                  QStringLiteral("The value \"%1\" is not a number; the field takes %2.")
                      .arg(c.typed, c.takes));
    }
}

TEST_F(PinDialogs, DeleteRemovesTheConstant)
{
    // One scalar and one array, as Delete has to work for both shapes of constant.
    openWith({constantPin(dtINT, 5), arrayPin()});
    for (long i : {0L, 1L}) {
        auto dialog = constantDialog(i);
        QSignalSpy deleted(dialog.get(), &ZMEntryConstantDialog::deleteEntryConstant);
        QTest::mouseClick(dialog->form().pbDelete, Qt::LeftButton);
        EXPECT_FALSE(input(i)->IsConstant()) << i;
        ASSERT_EQ(deleted.count(), 1);
        // Argument 2 holds the settings from before the deletion, so its link type is still
        // Constant although the pin no longer is.
        EXPECT_EQ(deleted.at(0).at(2).value<Zm::CZMEntrySettings>().EntryLinkType,
                  CZMLinkType::Constant);
    }
    // Nothing is left to delete: the dialog stays and changes nothing.
    auto dialog = constantDialog(0);
    QSignalSpy deleted(dialog.get(), &ZMEntryConstantDialog::deleteEntryConstant);
    QTest::mouseClick(dialog->form().pbDelete, Qt::LeftButton);
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PinDialogs, ByteArrayShowsItsLengthAndKeepsItsBytes)
{
    openWith({arrayPin()});
    auto dialog = constantDialog(0);
    const auto& ui = dialog->form();
    EXPECT_EQ(ui.leArrayLength->text(), "4");
    EXPECT_FALSE(ui.cbDimension->isEnabled());
    EXPECT_FALSE(ui.cbEncoding->isEnabled());
    EXPECT_FALSE(ui.leValue->isVisible());
    // Set on an untouched array dialog must not replace the bytes with a scalar read from the
    // hidden value field.
    QTest::mouseClick(ui.pbSet, Qt::LeftButton);
    CZMData value;
    ASSERT_TRUE(input(0)->GetConstant(value));
    ASSERT_EQ(value.type, zmdtArray);
    // Type and length are asserted first, since index 3 may be read only when four bytes are
    // there.
    ASSERT_EQ(value.count, 4u);
    EXPECT_EQ(value.data.array[3], 4);
}

TEST_F(PinDialogs, FlagsLockTheControls)
{
    openWith({constantPin(dtINT, 1, 0x40), constantPin(dtINT, 1, 0x8), constantPin(dtINT, 1, 0x4),
              arrayPin(0x48)});
    struct Case
    {
        long pin;
        bool set, del, dimension;
    };
    // The cases show what each flag locks: 0x40 Set, 0x8 Delete and 0x4 the dimension. 0x48 is
    // 0x40 and 0x8 together, so pin 3 loses both buttons; its dimension box is disabled because it
    // is an array, as it is without flags too.
    for (const Case& c : {Case{0, false, true, true}, Case{1, true, false, true},
                          Case{2, true, true, false}, Case{3, false, false, false}}) {
        auto dialog = constantDialog(c.pin);
        EXPECT_EQ(dialog->form().pbSet->isEnabled(), c.set) << c.pin;
        EXPECT_EQ(dialog->form().pbDelete->isEnabled(), c.del) << c.pin;
        EXPECT_EQ(dialog->form().cbDimension->isEnabled(), c.dimension) << c.pin;
    }
}

TEST_F(PinDialogs, TextKeepsCharactersBeyondTheBasicPlane)
{
    openWith({textPin("x"), textPin("x")});
    struct Case
    {
        QString typed;
        std::u16string units;
    };
    // The second text has three units for two characters. U+1F600 less 0x10000 is 0xF600; its
    // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    const Case cases[] = {
        {"abc", u"abc"},
        // U+1F600 is one character of two UTF-16 units.
        {QString::fromUtf8("a\xF0\x9F\x98\x80"),
         std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00)}},
    };
    for (long i = 0; i < 2; ++i) {
        auto dialog = constantDialog(i);
        // A text constant cannot be deleted from the dialog, even though textPin sets no flags.
        EXPECT_FALSE(dialog->form().pbDelete->isEnabled());
        dialog->form().leValue->setText(cases[i].typed);
        QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
        CZMData value;
        ASSERT_TRUE(input(i)->GetConstant(value));
        ASSERT_EQ(value.type, zmdtString);
        EXPECT_EQ(unitsOf(value), cases[i].units);
        // The stored text ends in a zero unit that count does not include.
        EXPECT_EQ(value.data.text[value.count], 0);
    }
}

TEST_F(PinDialogs, DeselectingThePinsItemHidesTheDialog)
{
    openWith({constantPin(dtINT, 1)});
    auto dialog = constantDialog(0);
    ASSERT_TRUE(dialog->isVisible());
    item()->setSelected(false);
    // The dialog may hide only after events are processed, so this runs the event loop and polls
    // until it does or the scaled time is up.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), zm_test::Scaled(500));
}

TEST_F(PinDialogs, VariableDialogOffersTheNames)
{
    openWith({pin("X", tdIN)});
    QStringList names{"Speed", "Level"};
    struct Case
    {
        int current;
        QString shown;
    };
    // An index of -1 means no current variable; the list then shows its first name, "Speed", and
    // Set takes that name without a choice by the user.
    for (const Case& c : {Case{1, "Level"}, Case{-1, "Speed"}}) {
        ZMEntryVariableDialog dialog(item(), block(), input(0), tdIN, names, c.current, widget());
        dialog.show();
        EXPECT_EQ(dialog.form().cbVariablesList->currentText(), c.shown);
        QSignalSpy set(&dialog, &ZMEntryVariableDialog::entrySet);
        QTest::mouseClick(dialog.form().pbSet, Qt::LeftButton);
        ASSERT_EQ(set.count(), 1);
        // This dialog's entrySet carries the chosen name as argument 3, unlike the constant
        // dialog's, where the tests read argument 2.
        EXPECT_EQ(set.at(0).at(3).toString(), c.shown);
    }
    // Without names there is nothing to set.
    QStringList none;
    ZMEntryVariableDialog empty(item(), block(), input(0), tdIN, none, -1, widget());
    empty.show();
    EXPECT_FALSE(empty.form().pbSet->isEnabled());
}

} // namespace
