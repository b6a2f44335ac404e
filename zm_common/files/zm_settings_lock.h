#pragma once

// The lock file beside a settings store (QSettings writes "<store>.lock" around each write of the
// store). A process killed between making that file and writing who holds it leaves it empty, and
// an empty lock names no process whose end could tell it is stale: every later write of the store
// waits for the file's age to pass Qt's stale time, half a minute in which the next start stands
// still. A lock file with its holder written in it is left to Qt, which sees a holder that is gone.
//
// Thread: any; called once at a program's start, before its settings store is first written.
// Errors: none; a file that cannot be opened or is locked is left where it is.

#include <QString>

namespace zm_settings_lock {

// Removes the lock file of the store at storeFile when it is empty and no process holds it (the
// maker of a live one holds a lock on it from its first moment). True when one was removed.
bool RemoveAbandoned(const QString& storeFile);

} // namespace zm_settings_lock
