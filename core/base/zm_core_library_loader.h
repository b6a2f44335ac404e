#pragma once

// Binding the runtime's plug-in libraries by file name: the drivers' plug-ins, the ST and FBD
// interpreters and the R5 server are found as program directory + "lib" + name + ".so" (no search
// path) and opened by ZMPluginLoader (zm_common/plugin_loading/zm_plugin_loader.h), which refuses a
// library of another family or interface version than the caller expects. Entry points are not
// resolved here: the interpreters look up Create and the rest in the handle (dlsym).
//
//   void* handle = ZMCoreLibraryLoader::Load(settings.Library(), kZMRWDriverPlugin,
//                                            ZMCoreLibraryLoader::kDriver);
//   ...
//   ZMCoreLibraryLoader::Unload(handle); // null again
//
// A library name comes from the project file, so it must be a plain file name: one holding "/",
// "\" or "..", a control character, or an empty one, is refused before any path is built, so a
// project cannot make the runtime load a library from anywhere else.
//
// Ownership: the caller owns the handle Load returns and gives it back to Unload once.
// Thread: GUI thread, while no cycle runs (the program directory is set once at start).
// Errors: Load throws ZMCoreLibraryLoader::Failure, a std::logic_error whose UTF-8 text ends in
// " Error <n>.": the refused name and the missing file take the pair's first number; a file that
// cannot be loaded (wrong architecture, missing dependency) and a library the plug-in loader
// refuses take the second, with the missing file's text as it stands, and Why() tells the
// operator why (the file and the loader's reason, or the family and version found and the ones
// expected, or its owner and mode), to be shown after that text.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>

#include <stdexcept>

class ZMCoreLibraryLoader
{
public:
    // The error numbers of one kind of library: missing (or refused name) and not loadable.
    struct Errors
    {
        int missing;
        int unloadable;
    };
    static constexpr Errors kDriver{101, 102};
    static constexpr Errors kProgramST{103, 104};
    static constexpr Errors kProgramFBD{105, 106};
    static constexpr Errors kR5Server{201, 202};

    class Failure : public std::logic_error
    {
    public:
        Failure(const QString& text, const QString& why);
        // Empty when the text says all.
        const QString& Why() const { return m_Why; }

    private:
        QString m_Why;
    };

    // The folder libraries are loaded from, ending in "/": the one set, else the running
    // program's folder. The runtime sets zm_rtm::Settings::GetProgramDirPath() at start; an
    // empty path brings back the default.
    static void SetProgramDirPath(const QString& path);
    static QString ProgramDirPath();
    // Program directory + "lib" + name + ".so"; the name is not checked.
    static QString LibraryPath(const QString& name);

    // Opens the library name, a plug-in of family; never returns null.
    static void* Load(const QString& name, const ZMPluginFamily& family, Errors errors);
    // Closes handle when it is set and clears it.
    static void Unload(void*& handle);
};
