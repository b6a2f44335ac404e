#include "kit/zm_window_focus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace zm_kit {

namespace {

bool takesKeys(const QWidget* window)
{
    return window && window->isVisible() && !window->isMinimized() &&
           !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace

WindowFocusKeeper::WindowFocusKeeper(QWidget* mainWindow)
    : QObject(mainWindow), m_pMainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

bool WindowFocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Once the user works in another program, a window of this one that closes hands nothing
    // on: the keyboard stays where the user took it.
    if (type == QEvent::ApplicationStateChange && watched == qApp &&
        QGuiApplication::applicationState() != Qt::ApplicationActive) {
        m_pLastActive = nullptr;
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || (window->windowType() & Qt::Popup) == Qt::Popup)
        return false;
    if (type == QEvent::WindowActivate) {
        m_pLastActive = window;
    } else if (type == QEvent::Show) {
        if (window == m_pMainWindow && !std::exchange(m_bShown, true))
            m_pMainWindow->activateWindow();
    } else if (window != m_pMainWindow && m_pLastActive == window) {
        // Qt has let the window go as active by the time it is hidden: the last one activated
        // tells which had the keyboard. A tool window hidden, or a dialog closed while another
        // had the keys, leaves them where they are.
        m_pLastActive = nullptr;
        QWidget* next = QApplication::activeModalWidget();
        if (next == window || !takesKeys(next))
            next = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (!takesKeys(next))
            next = m_pMainWindow;
        if (takesKeys(next))
            next->activateWindow();
    }
    return false;
}

} // namespace zm_kit
