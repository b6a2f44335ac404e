#pragma once

// The process-wide owner of the runtime's debug window: the main window's debug command toggles
// the window, a stop closes it and closing the project releases the container, so the window
// never outlives the project's elements. The window itself is made by the factory its library
// installs (SetWindowFactory); with none installed ShowDebugWindow does nothing.
//
// Ownership: the container owns the open window and deletes it through the event loop; the core
// and the parent are only lent to the window.
// Thread: GUI thread only.
// Errors: a missing parent or core in ShowDebugWindow is a programming error (ZM_ASSERT).

#include "zm_common/process/zm_lazy_singleton.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QWidget;
class WaitCursor;
class ZMCore;

// What the container needs of a debug window.
class IZMRTMDebugWindow
{
public:
    virtual ~IZMRTMDebugWindow() = default;
    // The window; the container shows it and schedules its deletion.
    virtual QDialog* Dialog() = 0;
    // Lets go of everything the window holds of the project (manual controls off).
    virtual void ReleaseAll() = 0;
    // handler is to be called once when the window closes by its own means.
    virtual void SetClosedHandler(std::function<void()> handler) = 0;
};

class ZMRTMDebugContainer : public QObject, public ZMLazySingleton<ZMRTMDebugContainer>
{
    Q_OBJECT

public:
    // Makes a window for the project with the given parent.
    using WindowFactory = std::function<IZMRTMDebugWindow*(QWidget* parent, ZMCore* core)>;

    // Closes the window as ReleaseAll does and deletes the container.
    // An empty factory removes the one installed.
    static void SetWindowFactory(WindowFactory factory);

    // Closes the open window; otherwise makes one for core and shows it.
    void ShowDebugWindow(QWidget* parent, ZMCore* core, WaitCursor& cursor);
    void CloseDebugWindow() { ReleaseAll(); }
    // When a window is open: its ReleaseAll, its deletion scheduled, the window forgotten.
    void ReleaseAll();
    bool IsWindowOpen() const { return m_pWindow != nullptr; }

private:
    friend class ZMLazySingleton<ZMRTMDebugContainer>;
    ZMRTMDebugContainer() = default;
    ~ZMRTMDebugContainer() override;

    IZMRTMDebugWindow* m_pWindow = nullptr;
};

extern template class ZMLazySingleton<ZMRTMDebugContainer>;
