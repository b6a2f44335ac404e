#pragma once

// The process-wide map from element id to element, by which links find their far end: a link
// stores only the far element's id, never a pointer.
//
// Ownership: the registry does not own the elements; every element registers itself when it is
// constructed and unregisters when it is destroyed (ZMCoreBaseElement). Closing a project releases
// the registry before the elements go; they then find none and skip unregistering.
// Thread: any. The GUI thread adds and removes (elements are made and destroyed there, among them
// the items of a screen shown or closed during a run) while the worker thread looks links up in
// every cycle, so a reader-writer lock guards the map. Find and Get serve the GUI thread, which
// alone destroys elements; another thread looks up and uses what it found under a Reading, which
// holds the lock shared. The elements that go during a run (the graphics items of a screen) leave
// the registry before any part of them is destroyed (ZMCoreBaseElement::Unregister), the others
// only once the run is over, so what a reading found stays whole until the reading ends.
// Errors: asking for an id that is not registered is a caller error (asserted); callers test it
// with Contains first. A duplicate id, which a damaged project file can bring, is refused by Add.
//
// Generation: a process-wide count that changes whenever an element is added or removed and
// whenever a registry is made or released. A caller that keeps elements it found (the cycle's
// resolved links) keeps them only while the count is the one it found them under.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <mutex>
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
    // The element under id, or null.
    ZMCoreBaseElement* Find(long id) const;
    bool Contains(long id) const;

    // The registry held for reading while the object lives: no element leaves it meanwhile, so
    // an element found through it may be used until then. A thread holds one reading at a time
    // and under it neither makes nor destroys an element, nor waits for a thread that might.
    class Reading
    {
    public:
        // The element under id, or null (also without a registry).
        ZMCoreBaseElement* Find(long id) const;

    private:
        friend class ZMCoreIDContainer;
        explicit Reading(const ZMCoreIDContainer* registry);
        const ZMCoreIDContainer* m_pRegistry;
        std::shared_lock<std::shared_mutex> m_Lock;
    };
    // A reading of the present registry; without one it finds nothing.
    static Reading Read();

    // The present generation (see above); read without a lock.
    static std::uint64_t Generation() { return s_Generation.load(std::memory_order_acquire); }

private:
    friend class ZMLazySingleton<ZMCoreIDContainer>;
    ZMCoreIDContainer();
    ~ZMCoreIDContainer() override;

    static void nextGeneration() { s_Generation.fetch_add(1, std::memory_order_acq_rel); }

    static std::atomic<std::uint64_t> s_Generation;
    mutable std::shared_mutex m_Mutex;
    QHash<long, ZMCoreBaseElement*> m_hElements;
};

extern template class ZMLazySingleton<ZMCoreIDContainer>;
