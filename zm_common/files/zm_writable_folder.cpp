/*
 * Picks where a program writes, trying each candidate by making it and checking access.
 * FindWritableFolder takes the folder beside the executables first and falls back to the user's
 * own below UserFolder, gathering the reason of each failure. FindEditedFile only chooses names
 * and makes nothing. Paths are joined as plain text, so withSlash has to close each folder before
 * the next part is added.
 */
#include "zm_common/files/zm_writable_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm_folders {

namespace {

constexpr char kApplicationFolder[] = "zm_scada/";

// An empty path stays empty; a slash added to it would turn "not given" into the root folder.
std::string withSlash(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string home()
{
    std::string path = absoluteVariable("HOME");
    if (!path.empty())
        return path;
    // getpwuid answers in storage shared by the process, so the folder is copied into a string at
    // once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::string();
}

} // namespace

std::string MakeWritableFolders(const std::string& folder)
{
    const std::string path = withSlash(folder);
    // Starts at 1 to pass over the root's slash. The closing slash brings in the last folder too:
    // "/a/b/" makes "/a", then "/a/b".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is also what a plain file at that name gives; the next mkdir or the checks after
        // the loop then fail on it.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return part + ": " + std::strerror(errno);
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return path + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return path + ": " + std::strerror(ENOTDIR);
    // Adding an entry to a folder takes both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0)
        return path + ": " + std::strerror(errno);
    return std::string();
}

std::string UserFolder(FolderUse use)
{
    // The XDG variable of each use and its default below the home folder.
    static const struct
    {
        FolderUse use;
        const char* variable;
        const char* fallback;
    } places[] = {
        {FolderUse::WorkFiles, "XDG_CACHE_HOME", ".cache"},
        {FolderUse::Logs, "XDG_STATE_HOME", ".local/state"},
        {FolderUse::Data, "XDG_DATA_HOME", ".local/share"},
    };
    // The result is used without a test for the end, so every FolderUse needs its row in places.
    const auto* place = std::find_if(std::begin(places), std::end(places),
                                     [use](const auto& entry) { return entry.use == use; });
    std::string base = absoluteVariable(place->variable);
    if (base.empty()) {
        const std::string user = home();
        if (user.empty())
            return std::string();
        base = withSlash(user) + place->fallback;
    }
    return withSlash(base) + kApplicationFolder;
}

WritableFolder FindWritableFolder(const std::string& programDir, const std::string& subFolder,
                                  FolderUse use)
{
    WritableFolder found;
    if (!programDir.empty()) {
        const std::string beside = withSlash(withSlash(programDir) + subFolder);
        found.why = MakeWritableFolders(beside);
        if (found.why.empty()) {
            found.path = beside;
            found.inProgramFolder = true;
            return found;
        }
    }
    const std::string base = UserFolder(use);
    if (base.empty()) {
        // Joins the reasons, as in "/opt/zm/LOG: Permission denied; no home folder"; without a
        // first reason no "; " is put before.
        found.why += (found.why.empty() ? "" : "; ") + std::string("no home folder");
        return found;
    }
    const std::string own = withSlash(base + subFolder);
    const std::string failed = MakeWritableFolders(own);
    if (failed.empty())
        found.path = own;
    else
        found.why += (found.why.empty() ? "" : "; ") + failed;
    return found;
}

EditedFile FindEditedFile(const std::string& folder, const std::string& subFolder,
                          const std::string& name)
{
    const std::string shipped = withSlash(folder) + name;
    const std::string base = UserFolder(FolderUse::Data);
    if (base.empty())
        return {shipped, shipped};
    const std::string own = withSlash(base) + withSlash(subFolder) + name;
    struct stat info;
    // lstat does not follow links, so a link at this name counts as the user's copy even when its
    // target is gone.
    if (::lstat(own.c_str(), &info) == 0)
        return {own, own};
    // Only a folder that stands and refuses this user moves the edit; a missing one is the
    // program's to be told about.
    const bool refused = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                         ::access(folder.c_str(), W_OK) != 0 &&
                         (errno == EACCES || errno == EROFS || errno == EPERM);
    // When the folder refuses, reading still starts from the shipped file, since no own copy
    // stands yet; the first write makes it, and later calls return own for both.
    return {shipped, refused ? own : shipped};
}

} // namespace zm_folders
