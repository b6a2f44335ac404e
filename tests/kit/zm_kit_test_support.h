#pragma once

// What the widget tests of the shared program kit need: one application object for the test
// process, and a way to answer the modal message box that the code under test opens.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace zm_kit_test {

inline QApplication* application()
{
    static int argc = 1;
    static char name[] = "tst_zm_program_kit";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Waits for the next modal message box, hands it to inspect and then presses its escape button
// (or closes it). Call it just before the code that opens the box.
inline void answerNextMessageBox(std::function<void(QMessageBox&)> inspect)
{
    auto* timer = new QTimer(application());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        // A moment more, so that what the box does once its event loop runs has happened.
        QTimer::singleShot(30, box, [box, inspect]() {
            inspect(*box);
            box->done(QMessageBox::Cancel);
        });
    });
    timer->start();
}

} // namespace zm_kit_test
