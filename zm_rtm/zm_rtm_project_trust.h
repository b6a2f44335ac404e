#pragma once

// Whether the runtime may run the project file at a path. A station runs what the file says,
// with the rights of its account: a file another local user could have put at that name, or could
// change, would make the station poll and write the devices as that user likes. So the file must
// be a regular file that nobody but its owner may write, every folder above it one in which
// nobody but its owner may add, remove or rename entries (or a sticky one, as /tmp, where the
// entry below it is this user's or the superuser's), and no symbolic link on the way may be
// another user's. Who owns the file itself does not matter: an engineer's export that the
// operator may only read runs.
//
// Links on the way are followed: the folders that hold each link are judged as well as those of
// the file the path names in the end. What does not exist is left to the open, which says so.
//
// Thread: any; no shared state. Errors: none thrown; a refusal is the text the operator is shown.

#include <QString>

namespace zm_rtm {

// Empty when the project file at path may be run; else why not, naming the file or the folder
// to mend, and how.
QString UntrustedProjectFile(const QString& path);

} // namespace zm_rtm
