/*
 * Builds message boxes from a request and runs them either modal or without waiting, unless a
 * runner is installed, which then gets the request in place of a real box. Both entry points
 * consult the same stored runner first and share one builder, and the convenience functions only
 * fill in a request and pass it to RunMessageBox.
 */
#include "zm_rtm/zm_rtm_message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace zm_rtm {

namespace {

// Returned by reference, so that SetMessageBoxRunner assigns to the very object the entry points
// read; it starts empty.
MessageBoxRunner& installedRunner()
{
    static MessageBoxRunner runner;
    return runner;
}

// button() gives null for a button the request did not ask for, so makeBox can try all four labels
// on every box.
void labelButton(QMessageBox& box, QMessageBox::StandardButton which, const char* text)
{
    if (QAbstractButton* button = box.button(which))
        button->setText(QCoreApplication::translate("QObject", text));
}

std::unique_ptr<QMessageBox> makeBox(const MessageBoxRequest& request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text,
                                             request.buttons, request.parent);
    if (!request.windowIcon.isNull())
        box->setWindowIcon(request.windowIcon);
    // NoButton leaves the choice to Qt.
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(request.escapeButton);
    labelButton(*box, QMessageBox::Yes, "Yes");
    labelButton(*box, QMessageBox::No, "No");
    labelButton(*box, QMessageBox::Cancel, "Cancel");
    labelButton(*box, QMessageBox::Ok, "OK");
    return box;
}

QMessageBox::StandardButton runModal(const MessageBoxRequest& request)
{
    const std::unique_ptr<QMessageBox> box = makeBox(request);
    // With the box as context object, the timer is dropped if the box is destroyed first.
    if (request.closeAfterMs > 0)
        QTimer::singleShot(request.closeAfterMs, box.get(), &QDialog::reject);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // The timer's reject() clicks no button, so the request's escape button is the answer; it is
    // NoButton if the request named none.
    return clicked ? box->standardButton(clicked) : request.escapeButton;
}

} // namespace

QMessageBox::StandardButton RunMessageBox(const MessageBoxRequest& request)
{
    const MessageBoxRunner& runner = installedRunner();
    return runner ? runner(request) : runModal(request);
}

QMessageBox* ShowMessageBoxWithoutWaiting(const MessageBoxRequest& request)
{
    if (const MessageBoxRunner& runner = installedRunner()) {
        runner(request);
        return nullptr;
    }
    // From here the box owns itself: WA_DeleteOnClose deletes it on closing, so a caller's pointer
    // is valid only until then.
    QMessageBox* box = makeBox(request).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

void SetMessageBoxRunner(MessageBoxRunner runner)
{
    installedRunner() = std::move(runner);
}

void ShowInformation(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Information;
    request.title = title;
    request.text = text;
    RunMessageBox(request);
}

void ShowCritical(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Critical;
    request.title = title;
    request.text = text;
    RunMessageBox(request);
}

bool AskYesCancel(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxRequest request;
    request.parent = parent;
    request.icon = QMessageBox::Question;
    request.title = title;
    request.text = text;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    // Closing the box without pressing a button thus counts as Cancel and gives false.
    request.escapeButton = QMessageBox::Cancel;
    return RunMessageBox(request) != QMessageBox::Cancel;
}

} // namespace zm_rtm
