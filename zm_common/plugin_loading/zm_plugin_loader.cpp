#include "zm_common/plugin_loading/zm_plugin_loader.h"

#include "zm_common/plugin_loading/zm_elf_exports.h"
#include "zm_common/files/zm_trusted_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtDebug>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

QString trLoader(const char* text)
{
    return QCoreApplication::translate("ZMPluginLoader", text);
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// A library of a family bound to its build must come from the build that made this loader.
QString buildRefusal(const QString& path, const ZMPluginDescriptor& found,
                     const ZMPluginFamily& expected)
{
    if (!expected.boundToBuild || (found.buildId && std::strcmp(found.buildId, ZM_BUILD_ID) == 0))
        return {};
    return trLoader("The plug-in \"%1\" is refused: it is of build %2, and a \"%3\" plug-in "
                    "links the program's own libraries, so only one of this build (%4) is "
                    "taken; install the program and its plug-ins from one build.")
        .arg(path, found.buildId ? text(found.buildId) : trLoader("unknown"), text(expected.name),
             QStringLiteral(ZM_BUILD_ID));
}

// The last text this thread told (or would have told, had it not been told before): why the open
// under way failed.
QString& lastTold()
{
    thread_local QString text;
    return text;
}

// Standard error hears of each refusal once, however often a scan meets the same file.
void tellOnce(const QString& text)
{
    lastTold() = text;
    static std::mutex mutex;
    static QSet<QString> told;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!told.contains(text)) {
        told.insert(text);
        qWarning().noquote() << text;
    }
}

class OpenFile
{
public:
    explicit OpenFile(const QString& path)
        // O_NONBLOCK: a pipe planted under the name must not hang the caller.
        : m_Fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return m_Fd; }
    // Moves the descriptor to the lowest free number from minimum up.
    bool renumber(int minimum)
    {
        const int moved = ::fcntl(m_Fd, F_DUPFD_CLOEXEC, minimum);
        if (moved < 0)
            return false;
        ::close(m_Fd);
        m_Fd = moved;
        return true;
    }
    int release()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        return fd;
    }

private:
    int m_Fd;
};

// Loads are serialised: the names given to the dynamic loader and the descriptors kept open for
// the loaded libraries are chosen and recorded in one step.
// Both live as long as the process: plug-ins are closed by other static objects' destructors at
// exit, after statics of this file would be gone.
std::mutex& loadMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The descriptor each open handle was first loaded from, kept open while the handle is: the
// library's name in the process (/proc/<pid>/fd/<n>) stays the file's, for a debugger or a
// symboliser, and is not handed to another file. One descriptor per library however often it is
// opened (a plant opens a driver's library once per driver element, thousands of times), with the
// count of opens not yet closed. Guarded by loadMutex.
struct LoadedLibrary
{
    int fd = -1;
    int opens = 0;
    struct stat file = {}; // as it was checked
};

QHash<void*, LoadedLibrary>& loadedFrom()
{
    static auto* handles = new QHash<void*, LoadedLibrary>;
    return *handles;
}

ZMPluginLoader::BeforeLoadHook& beforeLoadHook()
{
    static ZMPluginLoader::BeforeLoadHook hook = nullptr;
    return hook;
}

QString realPath(const QString& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

QString folderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The real folder of the running program: who can replace what lies under it can replace the
// program itself, so the folders above it decide nothing more about its plug-ins.
const QString& programFolder()
{
    static const QString program = realPath(QStringLiteral("/proc/self/exe"));
    static const QString folder = program.isEmpty() ? QString() : folderOf(program);
    return folder;
}

bool isWithin(const QString& path, const QString& folder)
{
    return path == folder || folder == QLatin1String("/") ||
           path.startsWith(folder + QLatin1Char('/'));
}

// Why a folder that holds the plug-in or a library it needs lets someone else replace it: each
// real folder from that one up to the program folder (when it lies in it) or to the root.
QString folderRefusal(const QString& path, const QString& folder)
{
    const QString stop = !programFolder().isEmpty() && isWithin(folder, programFolder())
                             ? programFolder()
                             : QStringLiteral("/");
    for (QString current = folder;; current = folderOf(current)) {
        struct stat info;
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0)
            return trLoader("The plug-in \"%1\" is refused: its folder \"%2\" cannot be checked "
                            "(%3).")
                .arg(path, current, QString::fromLocal8Bit(std::strerror(errno)));
        const QString why =
            zm_trusted_file::FolderRefusal(info, zm_trusted_file::Owners::ThisUserOrSuperuser);
        if (!why.isEmpty())
            return trLoader("The plug-in \"%1\" is refused: its folder \"%2\" is %3 (owner %4, "
                            "mode %5), so others could replace the plug-in or a library it needs; "
                            "each folder above a plug-in up to the program folder must belong to "
                            "the superuser or to the user %6 and be writable by no one else (for "
                            "example: chown root \"%2\"; chmod go-w \"%2\").")
                .arg(path, current, why, zm_trusted_file::UserName(info.st_uid),
                     QString::number(info.st_mode & 07777, 8),
                     zm_trusted_file::UserName(::geteuid()));
        if (current == stop || current == QLatin1String("/"))
            return {};
    }
}

QString untrusted(const QString& path, const QString& why, const struct stat& info)
{
    return trLoader("The plug-in \"%1\" is refused: it is %2 (owner %3, mode %4); a plug-in must "
                    "be a regular file of the superuser or of the user %5 that neither its group "
                    "nor other users may write (for example: chown root \"%1\"; chmod go-w "
                    "\"%1\").")
        .arg(path, why, zm_trusted_file::UserName(info.st_uid),
             QString::number(info.st_mode & 07777, 8), zm_trusted_file::UserName(::geteuid()));
}

QString cannotLoad(const QString& path, const QString& why)
{
    return trLoader("The plug-in \"%1\" cannot be loaded: %2.").arg(path, why);
}

// Why the open file is refused before anything of it runs: its owner or mode, then its
// descriptor as the file states it. Empty when it may be loaded; loadable false (with the reason
// told) when the dynamic loader could not take it anyway.
QString checkFile(const QString& path, int fd, const ZMPluginFamily& expected, bool& loadable)
{
    loadable = false;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        tellOnce(cannotLoad(path, QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    const QString why =
        zm_trusted_file::Refusal(info, zm_trusted_file::Owners::ThisUserOrSuperuser);
    if (!why.isEmpty())
        return untrusted(path, why, info);
    zm_elf::PluginDescriptor stated;
    switch (zm_elf::ReadPluginDescriptor(fd, kZMPluginDescriptorSymbol, stated)) {
    case zm_elf::DescriptorRead::NotLoadable:
        tellOnce(cannotLoad(path, trLoader("it is no shared library of this machine")));
        return {};
    case zm_elf::DescriptorRead::Absent:
        return ZMPluginLoader::Refusal(path, nullptr, expected);
    case zm_elf::DescriptorRead::Found:
        break;
    }
    const ZMPluginDescriptor found{stated.hasFamily ? stated.family.constData() : nullptr,
                                   stated.interfaceVersion,
                                   stated.hasBuildId ? stated.buildId.constData() : nullptr};
    loadable = true;
    return ZMPluginLoader::Refusal(path, &found, expected);
}

// What the dynamic loader reads of a library to find the libraries it needs.
struct Needs
{
    QByteArrayList needed;
    QByteArrayList searchPath; // DT_RUNPATH, or DT_RPATH where there is none
    bool runPath = false;
};

// Read from the file's dynamic section, within the file's bounds; nothing for a file that is no
// 64-bit ELF object (the descriptor check has refused such a file before).
Needs readNeeds(int fd)
{
    Needs needs;
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_size < qint64(sizeof(Elf64_Ehdr)))
        return needs;
    const auto size = quint64(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return needs;
    const auto* bytes = static_cast<const uchar*>(mapped);
    const auto fits = [size](quint64 offset, quint64 length) {
        return offset <= size && length <= size - offset;
    };
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 &&
        header->e_ident[EI_CLASS] == ELFCLASS64 && header->e_shentsize == sizeof(Elf64_Shdr) &&
        header->e_shoff % alignof(Elf64_Shdr) == 0 &&
        fits(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr))) {
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
        for (int i = 0; i < header->e_shnum; ++i) {
            const Elf64_Shdr& dynamic = sections[i];
            if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header->e_shnum ||
                dynamic.sh_offset % alignof(Elf64_Dyn) != 0 ||
                !fits(dynamic.sh_offset, dynamic.sh_size))
                continue;
            const Elf64_Shdr& strings = sections[dynamic.sh_link];
            if (!fits(strings.sh_offset, strings.sh_size))
                continue;
            const auto* entries = reinterpret_cast<const Elf64_Dyn*>(bytes + dynamic.sh_offset);
            const char* text = reinterpret_cast<const char*>(bytes + strings.sh_offset);
            QByteArray runPath, rPath;
            for (quint64 e = 0; e < dynamic.sh_size / sizeof(Elf64_Dyn); ++e) {
                const Elf64_Dyn& entry = entries[e];
                if (entry.d_tag == DT_NULL)
                    break;
                if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RUNPATH &&
                    entry.d_tag != DT_RPATH)
                    continue;
                if (entry.d_un.d_val >= strings.sh_size)
                    continue;
                const char* value = text + entry.d_un.d_val;
                // A name or a search path longer than a path is no name.
                const QByteArray string(
                    value,
                    int(qstrnlen(value, uint(std::min<quint64>(strings.sh_size - entry.d_un.d_val,
                                                               PATH_MAX)))));
                if (entry.d_tag == DT_NEEDED)
                    needs.needed << string;
                else if (entry.d_tag == DT_RUNPATH)
                    runPath = string;
                else
                    rPath = string;
            }
            needs.runPath = !runPath.isEmpty();
            const QByteArray& path = needs.runPath ? runPath : rPath;
            if (!path.isEmpty())
                needs.searchPath = path.split(':');
            break;
        }
    }
    ::munmap(mapped, size);
    return needs;
}

// The dynamic loader's LD_LIBRARY_PATH is the one the process started with.
const QByteArrayList& startLibraryPath()
{
    static const QByteArrayList path = [] {
        QFile environ(QStringLiteral("/proc/self/environ"));
        if (!environ.open(QIODevice::ReadOnly))
            return QByteArrayList();
        for (const QByteArray& entry : environ.readAll().split('\0')) {
            if (entry.startsWith("LD_LIBRARY_PATH="))
                return entry.mid(int(std::strlen("LD_LIBRARY_PATH="))).split(':');
        }
        return QByteArrayList();
    }();
    return path;
}

// Where the dynamic loader would find name for a library in origin: the first folder of its
// search path that holds it (empty when none does: the system's folders, or nowhere); fromOrigin
// when that folder is named relative to the library.
QString findNeeded(const QByteArray& name, const Needs& needs, const QString& origin,
                   bool& fromOrigin)
{
    QList<QPair<QByteArray, bool>> folders; // (folder, named relative to the library)
    const auto add = [&](const QByteArrayList& list) {
        for (QByteArray folder : list) {
            const bool relative = folder.contains("$ORIGIN") || folder.contains("${ORIGIN}");
            folder.replace("${ORIGIN}", QFile::encodeName(origin));
            folder.replace("$ORIGIN", QFile::encodeName(origin));
            if (!folder.isEmpty())
                folders.append({folder, relative});
        }
    };
    if (!needs.runPath)
        add(needs.searchPath);
    add(startLibraryPath());
    if (needs.runPath)
        add(needs.searchPath);
    for (const auto& folder : folders) {
        const QByteArray candidate = folder.first + '/' + name;
        struct stat info;
        if (::stat(candidate.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            fromOrigin = folder.second;
            return QFile::decodeName(candidate);
        }
    }
    return {};
}

bool isLoadedByName(const QByteArray& name)
{
    void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Checks, by the file and folder rules, the libraries of our own that the library open at fd
// (in the real folder origin) needs and that are not loaded yet: those the dynamic loader would
// find in the program folder or beside the library. The direct ones go to preload, to be loaded
// by their real names, so that they and what they need resolve as they would beside the library.
QString checkNeeds(const QString& path, int fd, const QString& origin, QSet<QString>& seen,
                   QStringList* preload)
{
    const Needs needs = readNeeds(fd);
    for (const QByteArray& name : needs.needed) {
        if (name.contains('/') || isLoadedByName(name))
            continue;
        bool fromOrigin = false;
        const QString found = realPath(findNeeded(name, needs, origin, fromOrigin));
        if (found.isEmpty() || seen.contains(found))
            continue;
        const QString folder = folderOf(found);
        if (!fromOrigin && folder != programFolder() && folder != origin)
            continue; // the system's
        seen.insert(found);
        const OpenFile file(found);
        struct stat info;
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
            continue; // the dynamic loader tells
        const QString why =
            zm_trusted_file::Refusal(info, zm_trusted_file::Owners::ThisUserOrSuperuser);
        if (!why.isEmpty())
            return trLoader("The plug-in \"%1\" is refused: the library \"%2\" it needs is %3 "
                            "(owner %4, mode %5); a library a plug-in needs must be a regular "
                            "file of the superuser or of the user %6 that neither its group nor "
                            "other users may write (for example: chown root \"%2\"; chmod go-w "
                            "\"%2\").")
                .arg(path, found, why, zm_trusted_file::UserName(info.st_uid),
                     QString::number(info.st_mode & 07777, 8),
                     zm_trusted_file::UserName(::geteuid()));
        QString refusal = folderRefusal(path, folder);
        if (refusal.isEmpty())
            refusal = checkNeeds(path, file.get(), folder, seen, nullptr);
        if (!refusal.isEmpty())
            return refusal;
        if (preload)
            preload->append(found);
    }
    return {};
}

// The file the loaded library at address was mapped from is the open file checked.
bool isMappedFrom(const void* address, const struct stat& checked)
{
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    bool same = false;
    char line[4096];
    const auto at = reinterpret_cast<quintptr>(address);
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long long start = 0, end = 0, inode = 0;
        unsigned int devMajor = 0, devMinor = 0;
        if (std::sscanf(line, "%llx-%llx %*s %*s %x:%x %llu", &start, &end, &devMajor, &devMinor,
                        &inode) != 5 ||
            at < start || at >= end)
            continue;
        same = devMajor == major(checked.st_dev) && devMinor == minor(checked.st_dev) &&
               inode == checked.st_ino;
        break;
    }
    std::fclose(maps);
    return same;
}

bool isLibraryOf(void* handle, int fd)
{
    struct stat checked;
    struct link_map* map = nullptr;
    return ::fstat(fd, &checked) == 0 && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map &&
           isMappedFrom(map->l_ld, checked);
}

// Has the dynamic loader load the open file itself and makes sure the library it hands back is
// the file checked. A library answers to every name it was ever asked by (a second load of a
// loaded file, by another name, adds that name), and a known name gives that library, however
// the file behind it changed: a name known for another library is left for a new descriptor
// number. The open file of a library already loaded, by any name, gives that library, which is
// the file checked.
void* loadOpenFile(const QString& path, OpenFile& file, QString& error)
{
    for (int tries = 0; tries < 64; ++tries) {
        const QByteArray name =
            "/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(file.get());
        if (void* known = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
            if (isLibraryOf(known, file.get()))
                return known;
            dlclose(known);
            if (!file.renumber(file.get() + 1))
                break;
            continue;
        }
        void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            error = QString::fromLocal8Bit(dlerror()).replace(QFile::decodeName(name), path);
            return nullptr;
        }
        if (isLibraryOf(handle, file.get()))
            return handle;
        dlclose(handle);
        error = trLoader("the dynamic loader gave another library than the file checked");
        return nullptr;
    }
    error = trLoader("no free name for the open file");
    return nullptr;
}

// Why the places the open file and the libraries it needs lie in let others replace them; empty
// when none does. The folders of the file and of the name it was asked by (a link's) are checked;
// the file found there must still be the one open, else loadable turns false (told).
QString checkPlace(const QString& path, int fd, QStringList& preload, bool& loadable)
{
    const QString real = realPath(path);
    struct stat named, open;
    if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &named) != 0 ||
        ::fstat(fd, &open) != 0 || named.st_dev != open.st_dev || named.st_ino != open.st_ino) {
        tellOnce(cannotLoad(path, trLoader("it was replaced while it was checked")));
        loadable = false;
        return {};
    }
    const QString folder = folderOf(real);
    QString refusal = folderRefusal(path, folder);
    const QString asked = realPath(folderOf(path));
    if (refusal.isEmpty() && !asked.isEmpty() && asked != folder)
        refusal = folderRefusal(path, asked);
    QSet<QString> seen{real};
    if (refusal.isEmpty())
        refusal = checkNeeds(path, fd, folder, seen, &preload);
    return refusal;
}

// Loads the libraries of preload by their real names, then the open file; the plug-in's own
// reference keeps the first ones loaded as long as it is.
void* loadChecked(const QString& path, OpenFile& file, const QStringList& preload, QString& error)
{
    QList<void*> needed;
    for (const QString& library : preload) {
        void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            error = QString::fromLocal8Bit(dlerror());
            break;
        }
        needed.append(handle);
    }
    void* handle = error.isEmpty() ? loadOpenFile(path, file, error) : nullptr;
    for (void* library : needed)
        dlclose(library);
    return handle;
}

// The library already loaded from the very file open at fd, unchanged since it was checked: its
// code is in memory and nothing new runs, so the checks of the file and its places are not
// repeated (a plant opens one driver library once per driver element). Null when none is; the
// handle is opened once more (the caller's reference). Called with loadMutex held.
void* alreadyLoaded(int fd)
{
    struct stat open;
    if (::fstat(fd, &open) != 0)
        return nullptr;
    for (auto loaded = loadedFrom().cbegin(); loaded != loadedFrom().cend(); ++loaded) {
        const struct stat& checked = loaded->file;
        if (checked.st_dev != open.st_dev || checked.st_ino != open.st_ino ||
            checked.st_mtim.tv_sec != open.st_mtim.tv_sec ||
            checked.st_mtim.tv_nsec != open.st_mtim.tv_nsec ||
            checked.st_ctim.tv_sec != open.st_ctim.tv_sec ||
            checked.st_ctim.tv_nsec != open.st_ctim.tv_nsec)
            continue;
        const QByteArray name =
            "/proc/" + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(loaded->fd);
        void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == loaded.key())
            return handle;
        if (handle)
            dlclose(handle);
        return nullptr;
    }
    return nullptr;
}

} // namespace

void* ZMPluginLoader::Open(const QString& path, const ZMPluginFamily& expected, QString* refusal,
                           QString* failure)
{
    lastTold().clear();
    void* handle = openChecked(path, expected, refusal);
    if (failure)
        *failure = handle || !refusal->isEmpty() ? QString() : lastTold();
    return handle;
}

void* ZMPluginLoader::openChecked(const QString& path, const ZMPluginFamily& expected,
                                  QString* refusal)
{
    refusal->clear();
    OpenFile file(path);
    if (file.get() < 0) {
        tellOnce(cannotLoad(path, QString::fromLocal8Bit(std::strerror(errno))));
        return nullptr;
    }
    {
        const std::lock_guard<std::mutex> lock(loadMutex());
        if (void* handle = alreadyLoaded(file.get())) {
            const auto* found =
                static_cast<const ZMPluginDescriptor*>(dlsym(handle, kZMPluginDescriptorSymbol));
            *refusal = Refusal(path, found, expected);
            if (refusal->isEmpty()) {
                ++loadedFrom()[handle].opens;
                return handle;
            }
            dlclose(handle);
            tellOnce(*refusal);
            return nullptr;
        }
    }
    bool loadable = false;
    *refusal = checkFile(path, file.get(), expected, loadable);
    const std::lock_guard<std::mutex> lock(loadMutex());
    QStringList preload;
    if (refusal->isEmpty() && loadable)
        *refusal = checkPlace(path, file.get(), preload, loadable);
    if (!refusal->isEmpty()) {
        tellOnce(*refusal);
        return nullptr;
    }
    if (!loadable)
        return nullptr;
    if (beforeLoadHook())
        beforeLoadHook()(path);
    QString error;
    void* handle = loadChecked(path, file, preload, error);
    if (!handle) {
        tellOnce(cannotLoad(path, error));
        return nullptr;
    }
    // The descriptor read from the file must be the one the library holds.
    const auto* found =
        static_cast<const ZMPluginDescriptor*>(dlsym(handle, kZMPluginDescriptorSymbol));
    *refusal = Refusal(path, found, expected);
    if (refusal->isEmpty()) {
        LoadedLibrary& loaded = loadedFrom()[handle];
        if (loaded.opens++ == 0) {
            ::fstat(file.get(), &loaded.file);
            loaded.fd = file.release();
        }
        return handle;
    }
    dlclose(handle);
    tellOnce(*refusal);
    return nullptr;
}

void ZMPluginLoader::Close(void* handle)
{
    if (!handle)
        return;
    const std::lock_guard<std::mutex> lock(loadMutex());
    dlclose(handle);
    const auto loaded = loadedFrom().find(handle);
    if (loaded == loadedFrom().end() || --loaded->opens > 0)
        return;
    ::close(loaded->fd);
    loadedFrom().erase(loaded);
}

void ZMPluginLoader::SetBeforeLoadHook(BeforeLoadHook hook)
{
    const std::lock_guard<std::mutex> lock(loadMutex());
    beforeLoadHook() = hook;
}

QString ZMPluginLoader::Damage(const QString& path)
{
    if (!path.endsWith(QLatin1String(".so")))
        return {};
    QFile file(path);
    zm_elf::PluginDescriptor descriptor;
    if (file.open(QIODevice::ReadOnly) &&
        zm_elf::ReadPluginDescriptor(file.handle(), kZMPluginDescriptorSymbol, descriptor) !=
            zm_elf::DescriptorRead::NotLoadable)
        return {};
    return QCoreApplication::translate("ZMPluginLoader",
                                       "The file \"%1\" is no loadable shared library: it is "
                                       "damaged or cut short; replace it with the file of the "
                                       "install.")
        .arg(path);
}

QString ZMPluginLoader::Refusal(const QString& path, const ZMPluginDescriptor* found,
                                const ZMPluginFamily& expected)
{
    if (!found || !found->family)
        return trLoader("The plug-in \"%1\" is refused: it names no plug-in family and no "
                        "interface version (an older build?); a \"%2\" plug-in of interface "
                        "version %3 is expected.")
            .arg(path, text(expected.name), QString::number(expected.version));
    if (std::strcmp(found->family, expected.name) == 0 &&
        found->interfaceVersion == expected.version)
        return buildRefusal(path, *found, expected);
    return trLoader("The plug-in \"%1\" is refused: it is a \"%2\" plug-in of interface version "
                    "%3 (build %4); a \"%5\" plug-in of interface version %6 is expected.")
        .arg(path, text(found->family), QString::number(found->interfaceVersion),
             found->buildId ? text(found->buildId) : trLoader("unknown"), text(expected.name),
             QString::number(expected.version));
}
