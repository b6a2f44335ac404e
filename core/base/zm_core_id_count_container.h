#pragma once

// The element id counter: hands out the ids of new elements. Its value is stored with the project
// ("id_count" of the project settings) and restored on opening, so ids never repeat within a
// project across sessions.
//
// Ownership: a process-wide singleton (instance() creates it, releaseInstance() deletes it); it
// lives until the main window goes. It owns nothing.
// Thread: GUI thread only; no lock.
// Errors: none.

class ZMIDCountContainer
{
public:
    static ZMIDCountContainer* instance();
    static void releaseInstance();
    static bool isInstance();

    // The current id, then one more (post-increment).
    long GetID() { return m_lCurrentID++; }
    long GetCurrentID() const { return m_lCurrentID; }
    void SetCurrentID(long id) { m_lCurrentID = id; }

    ZMIDCountContainer(const ZMIDCountContainer&) = delete;
    ZMIDCountContainer& operator=(const ZMIDCountContainer&) = delete;

protected:
    ZMIDCountContainer() = default;
    virtual ~ZMIDCountContainer() = default;

private:
    static ZMIDCountContainer* s_pInstance;
    long m_lCurrentID = 0;
};
