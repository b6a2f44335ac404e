#include "zm_ide/main_window/zm_ide_application.h"

#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QEvent>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdio>
#include <string>

ZMIDEApplication::ZMIDEApplication(int& argc, char** argv) : ZMApplication(argc, argv)
{
    zm_ide::SetBuildAssertionMode();
    // Called on the failing thread before the throw has been caught: the box waits for the GUI
    // thread's event loop, so that it never runs inside the failed call.
    // The destructor removes the reporter before the object goes.
    Zm::SetAssertionReporter([this](const std::string& text, const std::string& skipped) {
        std::fprintf(stderr, "zm_ide: %s.%s%s\n", text.c_str(),
                     skipped.empty() ? "" : " Skipped: ", skipped.c_str());
        const QString failure = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            this, [this, failure] { showFailure(failure); }, Qt::QueuedConnection);
    });
}

ZMIDEApplication::~ZMIDEApplication()
{
    Zm::SetAssertionReporter({});
}

void ZMIDEApplication::SetCrashFolder(const QString& folder)
{
    m_sCrashFolder = folder;
}

QString ZMIDEApplication::FailureText(const QString& failure, const QString& crashFolder)
{
    QString text = tr("An internal error stopped the last command before it was completed.") +
                   QStringLiteral("\n\n") +
                   tr("The project is still open. Save it now (\"File\" > \"Save\"), then close "
                      "the program and start it again.");
    if (!crashFolder.isEmpty())
        text += QStringLiteral("\n\n") +
                tr("The error and where it happened are written in the folder \"%1\"; please "
                   "send that file to the program's developers.")
                    .arg(crashFolder);
    return text + QStringLiteral("\n\n") + failure;
}

namespace {

// The text of a box as the engineer reads it, rich text taken to its plain words.
QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

void writeFailureBox(const QMessageBox& box)
{
    QString text = plainText(box.text());
    if (!box.informativeText().isEmpty())
        text += QLatin1Char('\n') + plainText(box.informativeText());
    std::fprintf(stderr, "zm_ide: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

bool ZMIDEApplication::notify(QObject* receiver, QEvent* event)
{
    // A box is shown once per exec; a spontaneous show (the window system mapping it again) is
    // no new report.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        const auto* box = qobject_cast<const QMessageBox*>(receiver);
        if (box && (box->icon() == QMessageBox::Critical || box->icon() == QMessageBox::Warning))
            writeFailureBox(*box);
    }
    return ZMApplication::notify(receiver, event);
}

void ZMIDEApplication::showFailure(const QString& failure)
{
    // A failure while the box is up is in the crash folder already; one box at a time.
    if (m_bShowing)
        return;
    m_bShowing = true;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text = FailureText(failure, m_sCrashFolder);
    request.icon = QMessageBox::Critical;
    WaitCursor cursor;
    zm_kit::ShowCenteredMessageBox(activeWindow(), request, cursor);
    m_bShowing = false;
}
