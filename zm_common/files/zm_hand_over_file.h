#pragma once

// The hand-over file: the development environment writes the path of the runtime project it
// exported into a text file of a fixed name, then starts the runtime, which reads the first line
// and removes the file. The name lies in a folder every user may write to, so the writer creates
// the file itself, exclusively and readable by its owner alone, and the reader takes only a
// regular file of its own user that nobody else may write; a symbolic link, a device, a pipe or
// another user's file is refused and left where it is, and so is a file larger than a project
// path can be (64 KiB). Anyone may create the name first; the writer then says whose file is in
// the way and how to clear it.
//
// Thread: any; no shared state.
// Errors: returned (with a reason text for the log); nothing is thrown or shown.

#include <QString>

namespace zm_hand_over {

inline constexpr char kFilePath[] = "/tmp/zm_rtm.txt";

enum class ReadResult
{
    Taken,   // the first line became the project path; the file is removed
    Empty,   // the file held nothing; it is removed, the project path is untouched
    Absent,  // no such file, or it cannot be opened
    Refused, // not a regular file of this user that only this user may write, or another
             // user's file this user may not open (the reason then is Obstruction's); left in place
};

// Reads the first line of the file at path (UTF-8) into projectPath when the file passes the
// checks, and removes the file unless take is false (a look that leaves it to the start that
// runs). The checks are made on the opened descriptor (the name is opened without following a
// symbolic link), so the file checked is the file read.
ReadResult Read(const QString& path, QString& projectPath, QString* reason = nullptr,
                bool take = true);

// Writes projectPath (UTF-8, no line end) into a file newly created at path with mode 0600. A file
// of this user already at that name (left over from an earlier start) is removed first; a name that
// cannot be taken over is an error. False with the reason in error.
bool Write(const QString& path, const QString& projectPath, QString* error = nullptr);

// When something of another user stands at path: a message for the user naming its owner and
// what to do; the empty text otherwise (nothing there, or this user's own).
QString Obstruction(const QString& path);

} // namespace zm_hand_over
