// The spin boxes select their whole text shortly after they receive the focus, by keyboard or by
// a click that placed the text cursor.

#include "kit/zm_spin_boxes.h"

#include "kit/zm_refusal_note.h"

#include "tests/kit/zm_kit_test_support.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace {

template <typename Box> void expectSelectAllOnFocus(bool byClick)
{
    zm_kit_test::application();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* box = new Box(&window);
    layout->addWidget(other);
    layout->addWidget(box);
    box->setValue(42);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QApplication::processEvents();

    auto* edit = box->template findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    if (byClick)
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    else
        box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(
        QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, zm_test::Scaled(1000)));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_TRUE(edit->hasFocus());
}

TEST(ZMSpinBoxesTest, SelectAllOnFocus)
{
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "keyboard");
        expectSelectAllOnFocus<ZMSpinBox>(byClick);
        expectSelectAllOnFocus<ZMDoubleSpinBox>(byClick);
    }
}

TEST(ZMSpinBoxesTest, Defaults)
{
    zm_kit_test::application();
    ZMDoubleSpinBox real;
    EXPECT_EQ(real.decimals(), 2);
    EXPECT_DOUBLE_EQ(real.singleStep(), 1.0);
    EXPECT_DOUBLE_EQ(real.value(), 0.0);
    ZMSpinBox integer;
    EXPECT_EQ(integer.value(), 0);
    EXPECT_EQ(integer.singleStep(), 1);
    EXPECT_FALSE(integer.m_Data.isValid());
}

} // namespace

namespace {

// Keys typed into a box whose host tells nothing: none is dropped, and an edit ending on a text
// the box cannot take gives back the value it began with and says why beside the box, never
// keeping what the keys made on the way ("70000" once stored 7000, "1e3" 13, "0x1F" 1, "12,5"
// 125: a separator of thousands counts only where the locale puts it).
TEST(ZMSpinBoxesTest, ATextTheBoxCannotTakeGivesBackTheValueAndSaysWhy)
{
    zm_kit_test::application();
    const std::string beyond(400, '9');
    const std::string beyondWhy = beyond + " is outside the range 0 to 65535";
    const struct
    {
        const char* typed;
        int value;
        const char* why;
    } cases[] = {
        {"70000", 5, "70000 is outside the range 0 to 65535"},
        {"1e3", 5, "1e3 is not a number this field reads: it takes decimal digits"},
        {"0x1F", 5, "0x1F is not a number this field reads: it takes decimal digits"},
        {"12,5", 5, "12,5 is not a number this field reads: it takes decimal digits"},
        {"-5", 5, "-5 is outside the range 0 to 65535"},
        // NaN and the infinities read as no number ("nan" was told as having a fraction), and
        // digits beyond a double as digits outside the range.
        {"nan", 5, "nan is not a number this field reads: it takes decimal digits"},
        {"-inf", 5, "-inf is not a number this field reads: it takes decimal digits"},
        {beyond.c_str(), 5, beyondWhy.c_str()},
        {"1000", 1000, ""},
        {"1,000", 1000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new ZMSpinBox(&window);
        layout->addWidget(box);
        // Its comma separates thousands, whatever the machine's locale.
        box->setLocale(QLocale::c());
        box->setRange(0, 65535);
        box->setValue(5);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::TabFocusReason);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(
            QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, zm_test::Scaled(1000)));
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(), c.why);
    }
}

// An edit ended by the keyboard moving on (Tab) or by a click elsewhere is refused in words that
// stay: a tool tip went with the focus change, so the box fell back without a word.
TEST(ZMSpinBoxesTest, ARefusalStaysSaidWhenTheKeyboardMovesOn)
{
    zm_kit_test::application();
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click elsewhere" : "Tab");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new ZMSpinBox(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setRange(0, 65535);
        box->setValue(5);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::TabFocusReason);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, 1000));
        QTest::keyClicks(edit, QStringLiteral("70000"));
        if (byClick)
            QTest::mouseClick(other, Qt::LeftButton);
        else
            QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(box->value(), 5);
        EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(),
                  "70000 is outside the range 0 to 65535");
    }
    // The note goes with its window.
    EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(), "");
}

// The same in a box of decimals holding numbers of four digits and more, where a plain box takes
// the separators out of any text: "1,5" was stored as 15. A separator counts only where the
// locale's grouping puts it, and an exponent is the number it writes.
TEST(ZMSpinBoxesTest, ASeparatorOfThousandsCountsInABoxOfDecimalsOnlyWhereTheLocalePutsIt)
{
    zm_kit_test::application();
    const struct
    {
        const char* typed;
        double value;
        const char* why;
    } cases[] = {
        {"1,5", 5, "1,5 is not a number this field reads: it takes decimal digits"},
        {"12,5.25", 5, "12,5.25 is not a number this field reads: it takes decimal digits"},
        {"1,50", 5, "1,50 is not a number this field reads: it takes decimal digits"},
        {"1,000", 1000, ""},
        {"1,000.5", 1000.5, ""},
        {"1.5", 1.5, ""},
        {"1e3", 1000, ""},
        {"70000", 5, "70000 is outside the range 0 to 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* box = new ZMDoubleSpinBox(&window);
        layout->addWidget(box);
        box->setLocale(QLocale::c());
        box->setRange(0, 65535);
        box->setDecimals(2);
        box->setValue(5);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::TabFocusReason);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_TRUE(
            QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, zm_test::Scaled(1000)));
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(box->value(), c.value);
        EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(), c.why);
    }
}

// Keys that leave a box empty: the plain box kept the number they made on the way ("12" typed,
// then erased, stored 1) and told nothing. The edit gives back the value it began with and says
// why, beside the box or, for a host that tells refusals, in Refusal().
template <class Box> void emptyAfterTyping(bool hostTells)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new Box(&window);
    layout->addWidget(box);
    box->setLocale(QLocale::c());
    box->setRange(0, 65535);
    box->setValue(5);
    if (hostTells)
        box->KeepTypedNumbers();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::TabFocusReason);
    auto* edit = box->template findChild<QLineEdit*>();
    ASSERT_TRUE(
        QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, zm_test::Scaled(1000)));
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    if (hostTells) {
        EXPECT_EQ(box->Refusal().toStdString(), "an empty field is no number");
        EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(), "");
    } else {
        EXPECT_EQ(box->value(), 5);
        EXPECT_EQ(zm_kit::ShownRefusalNote().toStdString(), "an empty field is no number");
    }
    // The next key is another edit, which says nothing of the last.
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(box->Refusal().toStdString(), "");
}

TEST(ZMSpinBoxesTest, AnEditThatEndsOnAnEmptiedBoxGivesBackTheValueAndSaysWhy)
{
    zm_kit_test::application();
    for (bool hostTells : {false, true}) {
        SCOPED_TRACE(hostTells ? "the host tells" : "the box tells");
        emptyAfterTyping<ZMSpinBox>(hostTells);
        emptyAfterTyping<ZMDoubleSpinBox>(hostTells);
    }
}

// Zero typed with a minus sign is the zero it is, in a box whose range begins at 0 too (a plain
// box refused it there, and told it as "not a whole number"); a sign before any other digit stays
// refused.
// told: the refusal said beside the box, read before its window goes.
template <class Box> void typeInto(Box* box, const QString& typed, QString& told)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    box->setParent(&window);
    layout->addWidget(box);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::TabFocusReason);
    auto* edit = box->template findChild<QLineEdit*>();
    ASSERT_TRUE(
        QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, zm_test::Scaled(1000)));
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(edit->text(), typed);
    QTest::keyClick(edit, Qt::Key_Return);
    told = zm_kit::ShownRefusalNote();
    box->setParent(nullptr);
}

TEST(ZMSpinBoxesTest, ZeroTypedWithASignIsZero)
{
    zm_kit_test::application();
    const struct
    {
        const char* typed;
        int base;
        int value;
        const char* why;
    } whole[] = {
        {"-0", 10, 0, ""},
        {"-00", 10, 0, ""},
        {"-0", 16, 0, ""},
        {"-1", 10, 5, "-1 is outside the range 0 to 65535"},
        {"-1", 16, 5, "-1 is outside the range 0 to FFFF"},
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(std::string(c.typed) + " in base " + std::to_string(c.base));
        std::unique_ptr<ZMSpinBox> box(new ZMSpinBox);
        box->setLocale(QLocale::c());
        box->setRange(0, 65535);
        box->setDisplayIntegerBase(c.base);
        box->setValue(5);
        QString told;
        typeInto(box.get(), QString::fromLatin1(c.typed), told);
        EXPECT_EQ(box->value(), c.value);
        EXPECT_EQ(told.toStdString(), c.why);
    }
    const struct
    {
        const char* typed;
        double value;
    } decimals[] = {{"-0", 0.0}, {"-0.00", 0.0}, {"-0.5", 5.0}};
    for (const auto& c : decimals) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<ZMDoubleSpinBox> box(new ZMDoubleSpinBox);
        box->setLocale(QLocale::c());
        box->setRange(0, 100);
        box->setDecimals(2);
        box->setValue(5);
        QString told;
        typeInto(box.get(), QString::fromLatin1(c.typed), told);
        EXPECT_DOUBLE_EQ(box->value(), c.value);
    }
}

} // namespace
namespace {

// The hand clicks into a box or tabs to it and types at once, before the selection that the focus
// makes has come: the first key replaces the value as it does for a slower hand, and the next key
// follows it (the selection made after the first key had the second replace it: "42", a click, "1"
// and "2" gave 2).
template <typename Box>
void typeAtOnceAfterTheFocus(bool byClick, const char* one, const char* twelve)
{
    zm_kit_test::application();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* box = new Box(&window);
    layout->addWidget(other);
    layout->addWidget(box);
    box->setLocale(QLocale::c());
    box->setRange(0, 100000);
    box->setValue(42);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QApplication::processEvents();
    auto* edit = box->template findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    if (byClick)
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    else
        box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("1"));
    EXPECT_EQ(edit->text(), QLatin1String(one));
    // Long past the moment the selection would have come.
    QTest::qWait(60);
    QTest::keyClicks(edit, QStringLiteral("2"));
    EXPECT_EQ(edit->text(), QLatin1String(twelve));
}

TEST(ZMSpinBoxesTest, AKeyTypedBeforeTheFocusSelectsReplacesTheValueAndTheNextFollowsIt)
{
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "keyboard");
        typeAtOnceAfterTheFocus<ZMSpinBox>(byClick, "1", "12");
        typeAtOnceAfterTheFocus<ZMDoubleSpinBox>(byClick, "1", "12");
    }
}

} // namespace
