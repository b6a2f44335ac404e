#pragma once

// The one way a program opens a plug-in library: the runtime's drivers, interpreters and R5
// server (through ZMCoreLibraryLoader, which adds the name rule and the numbered errors), the FBD
// block libraries of both programs and the development environment's graphic-element plug-ins.
// Nothing of a library runs before it is checked: the file is opened and taken only when it is
// a regular file of the superuser or of the running user that neither its group nor others may
// write (zm_common/files/zm_trusted_file.h), and when each folder above it, up to the program
// folder where it lies in it (else up to the root), belongs to one of them and lets no one else
// add, remove or rename entries (sticky folders such as /tmp excepted): else others could put
// another file in its place. Its descriptor (kZMPluginDescriptorSymbol,
// zm_common/plugins/zm_plugin_export.h) is then read from the file itself
// (zm_common/plugin_loading/zm_elf_exports.h), and only a library of the family and interface
// version asked for (and, for a family bound to its build, of this build) is loaded, RTLD_LAZY |
// RTLD_LOCAL, which runs its constructors. A library of another family or version, or one without a
// descriptor (a build older than the descriptors, or a stranger), is refused, so a stale library
// left by an older install is never called through a table it does not have, and a library someone
// else could have changed never runs. The libraries it needs that the dynamic loader would find in
// the program folder or beside it (its RUNPATH) pass the same file and folder rules first and are
// loaded by their real names; the plug-in itself is loaded from the very file checked, through
// its open descriptor (/proc/<pid>/fd/<n>, kept open while the handle is), so a file swapped
// after the check is never the one that runs. Every refusal and every file that cannot be loaded
// is written to standard error, once per text.
//
//   QString refusal;
//   void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
//   if (!handle) ... refusal.isEmpty() ? "cannot be loaded" : refusal ...
//   ZMPluginLoader::Close(handle);
//
// Ownership: the caller owns the handle Open returns and gives it to Close once.
// Thread: any. Errors: Open returns null; the refusal text names the file, the family and
// version found and the ones expected, or the owner and mode that make the file, a folder above
// it or a library it needs untrusted and how to mend them; it stays empty when the file cannot be
// loaded at all (missing, no shared library of this machine, a missing dependency, replaced
// while it was checked), and then failure, when given, receives why, as standard error heard it.

#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>

class ZMPluginLoader
{
public:
    // The open library, or null (see Errors above).
    static void* Open(const QString& path, const ZMPluginFamily& expected, QString* refusal,
                      QString* failure = nullptr);
    // Closes handle unless it is null.
    static void Close(void* handle);

    // Called with the plug-in's path after every check and before the load: lets a test change
    // the file at the worst moment. Null (the default) calls nothing.
    using BeforeLoadHook = void (*)(const QString& path);
    static void SetBeforeLoadHook(BeforeLoadHook hook);

    // Why a file named as a shared library ("*.so") is none this machine could load (damaged,
    // cut short, or something else under that name), read without loading it; empty when it is
    // one or is named otherwise. A scan that passes over files without its marker tells these.
    static QString Damage(const QString& path);

    // Why the library at path, with descriptor found (null: it has none), is refused as a
    // plug-in of family expected; empty when it is one.
    static QString Refusal(const QString& path, const ZMPluginDescriptor* found,
                           const ZMPluginFamily& expected);

private:
    static void* openChecked(const QString& path, const ZMPluginFamily& expected, QString* refusal);
};
