#pragma once

// Opening a file by a name the program picks itself (a log beside the plug-in, a backup or an
// export beside the project, the compiler's listings) in a folder others may write to: whatever
// is planted at the name must not turn the open into something else. A symbolic link is never
// followed, so a write cannot change the file it names and nothing is created through a link to
// a name that does not exist; a pipe is never waited on (O_NONBLOCK); anything but a regular file
// is refused, and a file read whole is refused when it is longer than any real one of its kind.
// Every check is made on the opened descriptor, so the file checked is the file used.
//
// A replacement is written to a new file beside the target, made with O_EXCL (nothing at that
// name is reused or followed), synced and renamed over the target in one step: a link at the
// target's name is replaced itself and the file it named stays as it was.
//
// Plain C++ (library zm_file_logger), so every plug-in may use it.
// Thread: any; no shared state.
// Errors: a descriptor of -1 or false, with why set to a short English reason that names path
// ("/tmp/a.log is a symbolic link: it is not followed").

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace zm_guarded_file {

enum class Links
{
    Refuse, // a name the program picked itself
    Follow, // a name the user chose, which may be a link the user picked
};

// Whether a name the user chose (Links::Follow) must not be followed all the same: a symbolic
// link stands there that belongs to another user (neither this one nor the superuser), who may
// have planted it in a folder both write to, to turn a save onto one of this user's files. The
// user's own link is followed. why names the link and its owner's uid.
bool OtherUsersLink(const std::string& path, std::string& why);

// A descriptor open for reading (O_CLOEXEC) of the regular file at path of at most maxBytes.
int OpenForReading(const std::string& path, long long maxBytes, std::string& why,
                   Links links = Links::Refuse);

// The whole regular file at path, of at most maxBytes, into contents.
bool ReadWhole(const std::string& path, long long maxBytes, std::string& contents, std::string& why,
               Links links = Links::Refuse);

// The mode of the files that tell what the station's users did (the event log, the programs' and
// the drivers' logs): the station's user and group read them, no other user does.
inline constexpr mode_t kStationLogMode = 0640;

// A descriptor open for appending to the regular file at path, made with mode (less the user's
// file mask) when nothing is there. An existing file loses every permission bit outside mode, so
// a file an older run left open to others is not written on as it is; one whose bits cannot be
// taken (another user's) is refused.
int OpenForAppending(const std::string& path, mode_t mode, std::string& why);

// As OpenForAppending, for a file that must be this user's own: one of another user is refused
// and left untouched.
int OpenOwnForAppending(const std::string& path, mode_t mode, std::string& why);

// Takes every permission bit outside mode from the regular file at path, without following a
// link; true when that is done or nothing is there.
bool Restrict(const std::string& path, mode_t mode, std::string& why);

// A descriptor open for writing of the regular file at path, emptied, or made with mode (less the
// user's file mask) when nothing is there. Two programs that rewrite one file take turns: the
// file's exclusive lock (flock) is taken before it is emptied and held until the descriptor is
// closed, so neither writes into the other's text; onWait, when given, is called once before the
// wait for another holder.
int OpenForRewriting(const std::string& path, mode_t mode, std::string& why,
                     const std::function<void()>& onWait = nullptr);

// A descriptor open for writing of a file newly made at path with mode (less the user's file
// mask): anything already at the name fails the open.
int CreateNew(const std::string& path, mode_t mode, std::string& why);

// A new file of exactly mode beside path holding size bytes at bytes, renamed over path once it
// is whole on disk; a failure leaves path as it was. A folder at path is refused.
bool Replace(const std::string& path, const void* bytes, std::size_t size, mode_t mode,
             std::string& why);

// Why nothing can be opened at a name the user gave although something stands there or the way
// to it is barred: a symbolic link that leads nowhere or round in a loop, a folder on the way this
// user may not search; the text names path, the reason and what to mend. Empty when path names
// something that can be reached, and when nothing at all stands at it.
std::string WhyNotReached(const std::string& path);

} // namespace zm_guarded_file
