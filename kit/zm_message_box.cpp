/*
 * Builds a message box from a request, labels its buttons, takes the busy cursor away and blocks
 * in exec() until the box ends. The centring call is queued before exec() because nothing after it
 * runs while the box is open. The request's own button texts go on last and so replace the
 * translated ones.
 */
#include "kit/zm_message_box.h"

#include "kit/zm_wait_cursor.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace zm_kit {

// A 400x200 box on a 1920x1080 screen whose left edge is 1920 lands at (2680, 440).
QPoint CenteredTopLeft(const QRect& screen, const QSize& size)
{
    return QPoint(screen.left() + (screen.width() - size.width()) / 2,
                  screen.top() + (screen.height() - size.height()) / 2);
}

namespace {

void translateButtons(QMessageBox& box)
{
    const struct
    {
        QMessageBox::StandardButton button;
        const char* text;
    } labels[] = {
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("QObject", "Yes")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("QObject", "No")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("QObject", "Cancel")},
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("QObject", "OK")},
    };
    for (const auto& label : labels) {
        if (QAbstractButton* button = box.button(label.button))
            button->setText(QObject::tr(label.text));
    }
}

QScreen* screenOf(QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QMessageBox::StandardButton
ShowCenteredMessageBox(QWidget* parent, const MessageBoxRequest& request, WaitCursor& cursor)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // With Yes and No shown and defaultButton left at Ok, the mask is zero and Qt picks the
    // default.
    if (request.buttons & request.defaultButton)
        box.setDefaultButton(request.defaultButton);
    if (request.buttons & request.escapeButton)
        box.setEscapeButton(request.escapeButton);
    translateButtons(box);
    for (const auto& [button, text] : request.buttonTexts)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(text);
    cursor.Restore();

    // The box has its final size only once its own event loop runs.
    QPointer<QMessageBox> guard(&box);
    // The parent as context cancels the call if it is destroyed first, so the captured pointer is
    // not used dangling.
    QTimer::singleShot(0, parent ? static_cast<QObject*>(parent) : &box, [guard, parent]() {
        if (!guard)
            return;
        if (QScreen* screen = screenOf(parent))
            guard->move(CenteredTopLeft(screen->geometry(), guard->size()));
    });
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    // NoButton means no standard button was clicked; the escape button is then returned, even if
    // not shown.
    return chosen == QMessageBox::NoButton ? request.escapeButton : chosen;
}

} // namespace zm_kit
