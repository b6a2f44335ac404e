#pragma once

// The message box the programs' commands ask and report through: program title as caption, the
// buttons labelled "Yes", "No", "Cancel" and "OK" through the translation, the busy cursor taken
// away while it runs, and the box centred on the screen that shows its parent once it has its
// size. After a question the caller puts the busy cursor back (WaitCursor::Else) if it goes on.
//
// Thread: GUI thread only. Returns the button chosen (the escape button when the box is closed).

#include <QList>
#include <QMessageBox>
#include <QPair>

class QRect;
class QSize;
class WaitCursor;

namespace zm_kit {

struct MessageBoxRequest
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QMessageBox::StandardButton escapeButton = QMessageBox::Ok;
    // Texts of buttons that say more than the standard captions (applied after those).
    QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts;
};

QMessageBox::StandardButton
ShowCenteredMessageBox(QWidget* parent, const MessageBoxRequest& request, WaitCursor& cursor);

// The top-left corner that centres a widget of the given size in the screen rectangle, each
// division truncated toward zero.
QPoint CenteredTopLeft(const QRect& screen, const QSize& size);

} // namespace zm_kit
