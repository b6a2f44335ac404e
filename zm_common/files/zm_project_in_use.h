#pragma once

// Which runtime project files a runtime uses: while the runtime holds a project open it keeps a
// shared lock (flock) on the folder that holds the file, and the development environment looks
// for that lock before it replaces a runtime project file. The folder is locked, not the file,
// because an export replaces the file (a new one is renamed over it) while the folder stays. The
// kernel drops the lock when its holder ends, however it ends, so a killed runtime leaves nothing
// behind; no file is made.
//
// Ownership: a ZMProjectInUse owns its descriptor and drops the lock when destroyed.
// Thread: any; one object is used by one thread at a time.
// Errors: returned, with the reason from Hold; a folder that cannot be opened or locked holds
// nothing and counts as unused.

#include <QString>

class ZMProjectInUse
{
public:
    ZMProjectInUse() = default;
    ~ZMProjectInUse();
    ZMProjectInUse(const ZMProjectInUse&) = delete;
    ZMProjectInUse& operator=(const ZMProjectInUse&) = delete;

    // Holds the folder of projectFile instead of any folder held before; false when it cannot,
    // at once (within some 40 ms) when another process holds the folder's exclusive lock: it
    // never waits on that process. why, when given, then says what stood in the way and what
    // to mend: the folder this user may not read, no descriptor left, the other holder, a file
    // system that takes no locks.
    bool Hold(const QString& projectFile, QString* why = nullptr);
    void Release();

    // True while some process holds the folder of projectFile through Hold.
    static bool IsHeld(const QString& projectFile);

private:
    int m_iFd = -1;
};
