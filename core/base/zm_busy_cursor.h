#pragma once

// The busy cursor for the length of a scope, on the GUI thread; nothing without a GUI
// application (tests without one, tools).

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class ZMBusyCursor
{
public:
    ZMBusyCursor() : m_bActive(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_bActive)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~ZMBusyCursor()
    {
        if (m_bActive)
            QGuiApplication::restoreOverrideCursor();
    }
    ZMBusyCursor(const ZMBusyCursor&) = delete;
    ZMBusyCursor& operator=(const ZMBusyCursor&) = delete;

private:
    bool m_bActive;
};
