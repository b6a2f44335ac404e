// The spin boxes select their whole text shortly after they receive the focus, by keyboard or by
// a click that placed the text cursor.

#include "kit/zm_spin_boxes.h"

#include "tests/kit/zm_kit_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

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
    EXPECT_TRUE(QTest::qWaitFor([edit]() { return edit->hasSelectedText(); }, 1000));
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
