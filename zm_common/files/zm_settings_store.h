#pragma once

// Whether a program's settings store (QSettings) took what was written to it. A home folder that
// cannot be written (an installed station's service account, a full disk) makes every write of
// the store come to nothing without a word; the program then says once, on standard error, which
// file could not be written, why, and where to mend it, and goes on without it.
//
// Thread: any; the report is made at most once per process.
// Errors: reported as above; the store is left as it is.

class QSettings;
class QString;

namespace zm_settings_store {

// Writes what store holds to its file; false, after the report, when the file did not take it,
// also when Qt put the part a full disk took in place of the file and told no error: the file
// is then put back as it was before the write (through a second name of it made before, which
// takes no room).
bool Written(QSettings& store);

// The report Written makes for a store whose last write failed: the file, what stands in the
// way (a folder at the file's name, a file this user may not write, a folder that cannot be
// written or made, a file that is no settings file) and what to mend.
QString Refusal(const QSettings& store);

} // namespace zm_settings_store
