#pragma once

// Whether a file may be trusted for what a program takes from it: the runtime project path the
// development environment hands over (zm_common/files/zm_hand_over_file.h) and every plug-in
// library (zm_common/plugin_loading/zm_plugin_loader.h). A file is trusted when it is a regular
// file, its owner is this program's user (or, where the owners allow it, the superuser, who may
// install the program folder), and neither its group nor other users may write it: anyone else who
// could change the file could make the program read or run what they like.
//
// The status is taken from the opened descriptor (fstat), so the file checked is the file used.
// A folder is trusted by the same owner rule when no one else may add, remove or rename its
// entries: neither its group nor others may write it, unless it is sticky (as /tmp), where they
// may only add entries of their own, which the file rule refuses. Where any owner will do (a file
// another user made for this one to read), only who else may write it decides.
//
// Thread: any; no shared state.
// Errors: none thrown; a refusal is a short text for the caller's message.

#include <QString>

#include <sys/types.h>

struct stat;

namespace zm_trusted_file {

enum class Owners
{
    ThisUser,            // only the program's own (effective) user
    ThisUserOrSuperuser, // also root, who owns an installed program folder
    AnyUser,             // any one user, who alone may write it (another user's export)
};

// Why a file of this status is not to be trusted ("writable by other users"); empty when it is.
QString Refusal(const struct stat& info, Owners owners);

// Why a folder of this status does not keep its entries (see above); empty when it does.
QString FolderRefusal(const struct stat& info, Owners owners);

// The name of the user uid, or "uid N" when the system has none.
QString UserName(uid_t uid);

} // namespace zm_trusted_file
