// The centred message box: translated button texts, the busy cursor away while it runs, centred
// on its parent's screen, and the answer given back.

#include "kit/zm_message_box.h"

#include "kit/zm_wait_cursor.h"
#include "tests/kit/zm_kit_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

TEST(CenteredMessageBoxTest, CentredTopLeftTruncatesTowardZero)
{
    // The spare width 1920 - 301 = 1619 halves to 809, and the spare height 1080 - 101 = 979 to
    // 489.
    EXPECT_EQ(zm_kit::CenteredTopLeft(QRect(0, 0, 1920, 1080), QSize(301, 101)), QPoint(809, 489));
    // A box larger than the area is not pushed back inside: 100 + (200 - 300) / 2 = 50, and (100 -
    // 300) / 2 = -100.
    EXPECT_EQ(zm_kit::CenteredTopLeft(QRect(100, 0, 200, 100), QSize(300, 300)), QPoint(50, -100));
}

TEST(CenteredMessageBoxTest, QuestionRunsWithoutTheBusyCursorCentredOnTheScreen)
{
    zm_kit_test::application();
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    WaitCursor cursor;

    // Starting at -1 makes the check for 0 fail if the callback never runs.
    int countWhileShown = -1;
    QStringList buttonTexts;
    QPoint position;
    QSize size;
    // Set up before the box opens, because the call below returns only once the box is answered.
    zm_kit_test::answerNextMessageBox([&](QMessageBox& box) {
        countWhileShown = WaitCursor::Count;
        for (QAbstractButton* button : box.buttons())
            buttonTexts << button->text();
        position = box.pos();
        size = box.size();
    });
    zm_kit::MessageBoxRequest request;
    request.title = QStringLiteral("ZM SCADA");
    request.text = QStringLiteral("Close the program?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    const auto answer = zm_kit::ShowCenteredMessageBox(&parent, request, cursor);

    // The callback presses no button, and Cancel differs from the default Yes, so a dismissal
    // cannot pass for an accepted default.
    EXPECT_EQ(answer, QMessageBox::Cancel);
    EXPECT_EQ(countWhileShown, 0);
    // Sorted so that the check does not depend on button order.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, QStringList({"Cancel", "No", "Yes"}));
    const QRect screen = parent.screen()->geometry();
    EXPECT_EQ(position, zm_kit::CenteredTopLeft(screen, size));
}

} // namespace
