#pragma once

// Where a program or plug-in may write the files it makes for itself (work files, logs, crash
// traces). The program folder is the first choice, so an installation the user owns keeps
// everything beside its executables; an installed package or a shared build is not writable by
// the user, and then the files go to the user's own folders, as the XDG base directories name
// them:
//   work files  $XDG_CACHE_HOME/zm_scada/<sub>   (default ~/.cache/zm_scada/<sub>)
//   logs        $XDG_STATE_HOME/zm_scada/<sub>   (default ~/.local/state/zm_scada/<sub>)
//   data        $XDG_DATA_HOME/zm_scada/<sub>    (default ~/.local/share/zm_scada/<sub>)
// A variable that is unset, empty or not an absolute path counts as unset. HOME comes from the
// environment, else from the password database.
//
// Plain C++ (library zm_file_logger), so every plug-in may use it.
// Thread: any; the folders are made with the file system's own atomic mkdir.
// Errors: none thrown; a folder that can be made nowhere gives an empty path and the reasons.

#include <string>

namespace zm_folders {

enum class FolderUse
{
    WorkFiles, // thrown away freely: the cache folder
    Logs,      // kept between runs: the state folder
    Data,      // the user's own edits of what the program brings: the data folder
};

struct WritableFolder
{
    // The folder with a trailing "/", made on the way; empty when it could be made nowhere.
    std::string path;
    // True when path lies beside the executables.
    bool inProgramFolder = false;
    // Why the program folder was not taken, and, with an empty path, why the user's folder
    // failed too; empty when the program folder was taken.
    std::string why;
};

// subFolder is relative ("Temp", "LOG", "LOG/MODBUS_TCP"); programDir may end in a separator,
// and "\" counts as "/". An empty programDir skips the first choice.
WritableFolder FindWritableFolder(const std::string& programDir, const std::string& subFolder,
                                  FolderUse use);

// Makes every missing folder of folder; empty when the whole path stands and may be written,
// else the first part that failed and the system's reason ("/opt/zm/LOG: Permission denied").
std::string MakeWritableFolders(const std::string& folder);

// The user's own base folder for use with "zm_scada" and its trailing "/" (not made).
std::string UserFolder(FolderUse use);

// A file the program brings (folder/name, beside the executables) that the user edits, such as
// the code templates: the edit is read from and written to the user's own copy
// (UserFolder(Data)/subFolder/name) once that exists; else it is read from the program's file
// and written there, unless its folder stands but this user may not write it (an installation
// owned by root, a read-only file system): then to the user's own copy, so that no edit is
// refused for the folder it came from.
struct EditedFile
{
    std::string read;
    std::string write;
};
EditedFile FindEditedFile(const std::string& folder, const std::string& subFolder,
                          const std::string& name);

} // namespace zm_folders
