/*
 * Turns a library name from the project into a path in the program directory and has
 * ZMPluginLoader open it. Load checks the name, then that the file exists, then opens it; a
 * failure at any step leaves through fail(), which throws. The directory is looked up anew for
 * each path, so a changed override affects later loads only.
 */
#include "core/base/zm_core_library_loader.h"

#include "core/base/zm_core_program_files.h"
#include "zm_common/plugin_loading/zm_plugin_loader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace {

QString& programDirOverride()
{
    static QString path;
    return path;
}

QString trCore(const char* text)
{
    return QCoreApplication::translate("ZMCore", text);
}

// With number 101 the text ends in " Error 101.". The number is filled into the suffix alone, so a
// "%1" within a file name in text stays untouched. As this never returns, Load can end with a call
// to it.
[[noreturn]] void fail(const QString& text, int number, const QString& why = QString())
{
    throw ZMCoreLibraryLoader::Failure(text + QStringLiteral(" Error %1.").arg(number), why);
}

bool isPlainFileName(const QString& name)
{
    // ".." is refused anywhere, so "a..b" fails too, while the single dot in "a.b" passes.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

ZMCoreLibraryLoader::Failure::Failure(const QString& text, const QString& why)
    : std::logic_error(text.toStdString()), m_Why(why)
{
}

void ZMCoreLibraryLoader::SetProgramDirPath(const QString& path)
{
    programDirOverride() = path;
}

QString ZMCoreLibraryLoader::ProgramDirPath()
{
    QString path = programDirOverride().isEmpty() ? ZMCoreProgramFiles::ProgramDirPath()
                                                  : programDirOverride();
    // LibraryPath appends the file name directly: "/opt/app" becomes "/opt/app/", and the name "x"
    // then gives "/opt/app/libx.so".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString ZMCoreLibraryLoader::LibraryPath(const QString& name)
{
    return ProgramDirPath() + QLatin1String("lib") + name + QLatin1String(".so");
}

void* ZMCoreLibraryLoader::Load(const QString& name, const ZMPluginFamily& family, Errors errors)
{
    if (name.isEmpty())
        fail(trCore("A plug-in library of the project has no name."), errors.missing);
    if (!isPlainFileName(name))
        fail(trCore("The library name \"%1\" is not a plain file name.").arg(name), errors.missing);
    const QString path = LibraryPath(name);
    if (!QFileInfo::exists(path))
        fail(trCore("The file \"%1\" not found.").arg(path), errors.missing);
    QString refusal;
    QString failure;
    void* handle = ZMPluginLoader::Open(path, family, &refusal, &failure);
    if (handle)
        return handle;
    // A file that is there but cannot be loaded (a library it needs missing, another machine's
    // build) or is refused is told as the runtime tells a missing one, its number apart; why
    // follows that line, on its own.
    fail(trCore("The file \"%1\" not found.").arg(path), errors.unloadable,
         refusal.isEmpty() ? failure : refusal);
}

void ZMCoreLibraryLoader::Unload(void*& handle)
{
    // The caller's variable is null before the close begins, so a second Unload of it cannot close
    // the same handle twice.
    ZMPluginLoader::Close(std::exchange(handle, nullptr));
}
