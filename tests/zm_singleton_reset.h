#pragma once

// Releases the given process-wide objects, in the order given, when it is made and again when it
// goes, so that a test starts with none of them and leaves none behind whatever it asserted on
// the way. Works for every class with a static releaseInstance(), ZMLazySingleton's or its own:
//
//     ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer> m_singletons;
//
// As a fixture member it resets before SetUp and after TearDown and the later members' deletion.

template <class... Singletons> class ZMSingletonReset
{
public:
    ZMSingletonReset() { release(); }
    ~ZMSingletonReset() { release(); }
    ZMSingletonReset(const ZMSingletonReset&) = delete;
    ZMSingletonReset& operator=(const ZMSingletonReset&) = delete;

    // The same release in the middle of a case, as closing a project does.
    static void release() { (Singletons::releaseInstance(), ...); }
};
