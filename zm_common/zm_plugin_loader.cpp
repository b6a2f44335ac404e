/*
 * Loads a plug-in library after checking its file and the descriptor it states, and tells why when
 * it is not taken. Open has checkFile judge owner, mode and descriptor, then calls dlopen and
 * judges the descriptor again as loaded. Both rounds end in Refusal, which also applies the build
 * rule. A refusal is handed to the caller and logged, while a file that merely cannot be loaded is
 * logged and leaves the refusal empty. The log goes through one process-wide set under a mutex.
 */
#include "zm_common/zm_plugin_loader.h"

#include "zm_common/zm_elf_exports.h"
#include "zm_common/zm_trusted_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QtDebug>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    // A missing build id counts as a mismatch for a bound family; a family that is not bound
    // passes whatever the id.
    if (!expected.boundToBuild || (found.buildId && std::strcmp(found.buildId, ZM_BUILD_ID) == 0))
        return {};
    return trLoader("The plug-in \"%1\" is refused: it is of build %2, and a \"%3\" plug-in "
                    "links the program's own libraries, so only one of this build (%4) is "
                    "taken; install the program and its plug-ins from one build.")
        .arg(path, found.buildId ? text(found.buildId) : trLoader("unknown"), text(expected.name),
             QStringLiteral(ZM_BUILD_ID));
}

// Standard error hears of each refusal once, however often a scan meets the same file.
void tellOnce(const QString& text)
{
    // Keyed by the whole message, so the same file refused for another reason is told again.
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
    // A copy would close the same descriptor a second time, perhaps after the number was given to
    // another file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return m_Fd; }

private:
    int m_Fd;
};

QString untrusted(const QString& path, const QString& why, const struct stat& info)
{
    // The path fills all three %1 places. The mask drops the file type and keeps the permission
    // and set-id bits, shown in octal such as 644.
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
    // Stays false on each early return, so Open does not reach dlopen without a descriptor found.
    loadable = false;
    struct stat info;
    // Asks the open descriptor and not the path, so owner and mode belong to the file whose
    // descriptor is read below.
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
        // The null descriptor selects the message for a file that names no family.
        return ZMPluginLoader::Refusal(path, nullptr, expected);
    case zm_elf::DescriptorRead::Found:
        break;
    }
    // Borrows its strings from stated, which outlives the call below; an absent string becomes
    // null, which Refusal tells apart from an empty one.
    const ZMPluginDescriptor found{stated.hasFamily ? stated.family.constData() : nullptr,
                                   stated.interfaceVersion,
                                   stated.hasBuildId ? stated.buildId.constData() : nullptr};
    // Set even if Refusal objects to the descriptor, so the caller must look at the returned text
    // first.
    loadable = true;
    return ZMPluginLoader::Refusal(path, &found, expected);
}

} // namespace

void* ZMPluginLoader::Open(const QString& path, const ZMPluginFamily& expected, QString* refusal)
{
    // Dereferenced without a test, so the caller must pass a string; clearing it removes the
    // reason of an earlier call.
    refusal->clear();
    const OpenFile file(path);
    if (file.get() < 0) {
        tellOnce(cannotLoad(path, QString::fromLocal8Bit(std::strerror(errno))));
        return nullptr;
    }
    bool loadable = false;
    *refusal = checkFile(path, file.get(), expected, loadable);
    if (!refusal->isEmpty()) {
        tellOnce(*refusal);
        return nullptr;
    }
    // The reason was already logged by checkFile, and the refusal stays empty.
    if (!loadable)
        return nullptr;
    // Loading runs the library's static initialisation, so the checks above have to come first.
    // RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded later.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        tellOnce(cannotLoad(path, QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    // What was loaded must still be what was checked: the file may have been replaced between.
    const auto* found =
        static_cast<const ZMPluginDescriptor*>(dlsym(handle, kZMPluginDescriptorSymbol));
    *refusal = Refusal(path, found, expected);
    // The handle now belongs to the caller, who gives it back through Close.
    if (refusal->isEmpty())
        return handle;
    // Refusal has copied the descriptor's strings into its message, so the text outlasts the
    // unloading.
    dlclose(handle);
    tellOnce(*refusal);
    return nullptr;
}

void ZMPluginLoader::Close(void* handle)
{
    // Accepts null, so the result of a failed Open may be passed on.
    if (handle)
        dlclose(handle);
}

QString ZMPluginLoader::Refusal(const QString& path, const ZMPluginDescriptor* found,
                                const ZMPluginFamily& expected)
{
    if (!found || !found->family)
        return trLoader("The plug-in \"%1\" is refused: it names no plug-in family and no "
                        "interface version (an older build?); a \"%2\" plug-in of interface "
                        "version %3 is expected.")
            .arg(path, text(expected.name), QString::number(expected.version));
    // Family and version must both match exactly before the build is looked at: version 3 where 4
    // is expected gets the message below, whatever its build.
    if (std::strcmp(found->family, expected.name) == 0 &&
        found->interfaceVersion == expected.version)
        return buildRefusal(path, *found, expected);
    return trLoader("The plug-in \"%1\" is refused: it is a \"%2\" plug-in of interface version "
                    "%3 (build %4); a \"%5\" plug-in of interface version %6 is expected.")
        .arg(path, text(found->family), QString::number(found->interfaceVersion),
             found->buildId ? text(found->buildId) : trLoader("unknown"), text(expected.name),
             QString::number(expected.version));
}
