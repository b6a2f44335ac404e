/*
 * Keeps at most one debug window, made by the installed factory: ShowDebugWindow opens it or, when
 * one is open, closes it, and ReleaseAll forgets the pointer before it touches the window.
 */
#include "zm_rtm/debug_window/zm_rtm_debug_container.h"

#include "zm_common/process/zm_assert.h"

#include <QDialog>

template class ZMLazySingleton<ZMRTMDebugContainer>;

namespace {

ZMRTMDebugContainer::WindowFactory& installedFactory()
{
    static ZMRTMDebugContainer::WindowFactory factory;
    return factory;
}

} // namespace

void ZMRTMDebugContainer::SetWindowFactory(WindowFactory factory)
{
    installedFactory() = std::move(factory);
}

ZMRTMDebugContainer::~ZMRTMDebugContainer()
{
    ReleaseAll();
}

void ZMRTMDebugContainer::ShowDebugWindow(QWidget* parent, ZMCore* core, WaitCursor&)
{
    ZM_ASSERT(parent && core);
    if (m_pWindow) {
        ReleaseAll();
        return;
    }
    const WindowFactory& factory = installedFactory();
    if (!factory)
        return;
    m_pWindow = factory(parent, core);
    if (!m_pWindow)
        return;
    IZMRTMDebugWindow* window = m_pWindow;
    // Both handlers compare the captured pointer, so a signal from a window still waiting for
    // deletion cannot drop a newer one.
    m_pWindow->SetClosedHandler([this, window] {
        if (m_pWindow == window)
            ReleaseAll();
    });
    // A window its parent deleted (the main window going) is forgotten, never released twice.
    connect(m_pWindow->Dialog(), &QObject::destroyed, this, [this, window] {
        if (m_pWindow == window)
            m_pWindow = nullptr;
    });
    m_pWindow->Dialog()->show();
}

void ZMRTMDebugContainer::ReleaseAll()
{
    if (!m_pWindow)
        return;
    // Cleared first, so a nested call returns at once; deleteLater because the call may come from
    // the window's own closeEvent.
    IZMRTMDebugWindow* window = m_pWindow;
    m_pWindow = nullptr;
    window->ReleaseAll();
    window->Dialog()->deleteLater();
}
