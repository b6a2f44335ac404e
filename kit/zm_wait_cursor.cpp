#include "kit/zm_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

int WaitCursor::Count = 0;

namespace {

void showBusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    WaitCursor::Count = 1;
}

} // namespace

WaitCursor::WaitCursor() : QObject(nullptr)
{
    if (Count == 0)
        showBusyCursor();
}

WaitCursor::~WaitCursor()
{
    Restore();
}

void WaitCursor::Restore()
{
    // Only the busy cursor this class pushed is popped: a guard that ends after the cursor was
    // taken away already leaves an override cursor of other code (a drag, say) alone.
    if (Count > 0)
        QGuiApplication::restoreOverrideCursor();
    Count = 0;
    // Lets the window system see the cursor change before a dialog takes over the event loop.
    QThread::usleep(10);
}

void WaitCursor::Else()
{
    if (Count != 0)
        return;
    showBusyCursor();
    QThread::usleep(10);
}
