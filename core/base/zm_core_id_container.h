#pragma once

// The process-wide map from element id to element, by which links find their far end: a link
// stores only the far element's id, never a pointer.
//
// Ownership: the registry does not own the elements; every element registers itself when it is
// constructed and unregisters when it is destroyed (ZMCoreBaseElement). Closing a project releases
// the registry before the elements go; they then find none and skip unregistering.
// Thread: any. The GUI thread adds and removes (elements are made and destroyed there, among them
// the items of a screen shown or closed during a run) while the worker thread looks links up in
// every cycle, so a reader-writer lock guards the map. It does not keep a found element alive:
// that stays the business of the element's owner.
// Errors: asking for an id that is not registered is a caller error (asserted); callers test it
// with Contains first. A duplicate id, which a damaged project file can bring, is refused by Add.

#include "zm_common/zm_lazy_singleton.h"

#include <QHash>
#include <QObject>

#include <shared_mutex>

class ZMCoreBaseElement;

class ZMCoreIDContainer : public QObject, public ZMLazySingleton<ZMCoreIDContainer>
{
    Q_OBJECT

public:
    // Registers element under id. Returns false and changes nothing when the id is already taken.
    bool Add(long id, ZMCoreBaseElement* element);
    // The id must be registered.
    void Remove(long id);
    // The id must be registered.
    ZMCoreBaseElement* Get(long id) const;
    // The element under id, or null: one lookup for the cycle's link walks.
    ZMCoreBaseElement* Find(long id) const;
    bool Contains(long id) const;

private:
    friend class ZMLazySingleton<ZMCoreIDContainer>;
    ZMCoreIDContainer() = default;
    ~ZMCoreIDContainer() override = default;

    mutable std::shared_mutex m_Mutex;
    QHash<long, ZMCoreBaseElement*> m_hElements;
};

extern template class ZMLazySingleton<ZMCoreIDContainer>;
