#pragma once

// The project-wide broadcast point for changes: code that changes the project calls one of the
// operations below, and the windows connected to the signals refresh what they show.
//
// Ownership: a process-wide singleton; it does not own the project it points to (m_pZMCore) nor
// the elements passed to CloseTab.
// Thread: GUI thread; the signals are emitted directly in the caller's thread.
// Errors: none; nothing here can fail.
//
// An element travels in the QVariant of Changed and Repaint as QVariant::fromValue of a
// ZMCoreBaseElement* (declared below, registered when the container is created, so that queued
// connections and signal spies take the onCloseTab argument too).

#include "zm_common/process/zm_lazy_singleton.h"

#include <QObject>
#include <QVariant>

class ZMCore;
class ZMCoreBaseElement;

class ZMCoreChangeContainer : public QObject, public ZMLazySingleton<ZMCoreChangeContainer>
{
    Q_OBJECT

public:
    // The general state of the project changed (enabled states and captions).
    void AboutChanged();
    // The project or an element changed; listeners reload what they show.
    void Changed(QVariant value);
    // Views of elements are to be repainted.
    void Repaint(QVariant value);
    // The editor tab of the element is to be closed because the element is going away.
    void CloseTab(ZMCoreBaseElement* element);

    // The open project, set by the main window after a successful open and cleared on close, for
    // code that has to mark the project modified without a project pointer of its own.
    ZMCore* m_pZMCore = nullptr;

    // Marks core modified; nothing for a null core or while no marker is installed. Code built
    // into both programs marks the project through here, since each program has a project core
    // class of its own: the core of the running program installs the marker when its library
    // is loaded. Never creates the container.
    using ModifiedMarker = void (*)(ZMCore* core);
    static void SetModified(ZMCore* core);
    // Installs (null removes) the marker; kept across releaseInstance().
    static void SetModifiedMarker(ModifiedMarker marker);

signals:
    void onAboutChanged();
    void onChanged(QVariant value = QVariant());
    void onRepaint(QVariant value = QVariant());
    void onCloseTab(ZMCoreBaseElement* element);

private:
    friend class ZMLazySingleton<ZMCoreChangeContainer>;
    void instanceCreated();
    ZMCoreChangeContainer() = default;
    ~ZMCoreChangeContainer() override = default;
};

extern template class ZMLazySingleton<ZMCoreChangeContainer>;

Q_DECLARE_OPAQUE_POINTER(ZMCoreBaseElement*)
Q_DECLARE_METATYPE(ZMCoreBaseElement*)
