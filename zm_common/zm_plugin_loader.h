#pragma once

// The one way a program opens a plug-in library: the runtime's drivers, interpreters and R5
// server (through ZMCoreLibraryLoader, which adds the name rule and the numbered errors), the FBD
// block libraries of both programs and the development environment's graphic-element plug-ins.
// The file is opened with dlopen(RTLD_LAZY | RTLD_LOCAL) and its descriptor
// (kZMPluginDescriptorSymbol, zm_common/plugins/zm_plugin_export.h) is read before any other
// symbol: a library of another family or interface version, or one without a descriptor (a
// build older than the descriptors, or a stranger), is closed again and refused, so a stale
// library left by an older install is never called through a table it does not have.
//
//   QString refusal;
//   void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
//   if (!handle) ... refusal.isEmpty() ? "cannot be loaded" : refusal ...
//   ZMPluginLoader::Close(handle);
//
// Ownership: the caller owns the handle Open returns and gives it to Close once.
// Thread: any. Errors: Open returns null; the refusal text names the file, the family and
// version found and the ones expected; it stays empty when dlopen itself refused the file
// (missing, wrong architecture, missing dependency).

#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>

class ZMPluginLoader
{
public:
    // The open library, or null (see Errors above).
    static void* Open(const QString& path, const ZMPluginFamily& expected, QString* refusal);
    // Closes handle unless it is null.
    static void Close(void* handle);

    // Why the library at path, with descriptor found (null: it has none), is refused as a
    // plug-in of family expected; empty when it is one.
    static QString Refusal(const QString& path, const ZMPluginDescriptor* found,
                           const ZMPluginFamily& expected);
};
