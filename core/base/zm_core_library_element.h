#pragma once

// The elements that bind a plug-in library when a runtime project opens: the drivers of the
// drivers list (read/write, Modbus TCP and RTU, database connections, generators) and the ST and
// FBD programs of the programs list. In the runtime build they derive from ZMCoreLibraryElement,
// which holds the library's handle; the project core fills it when the project opens
// (ZMCore::LoadDriverLibraries, LoadProgramSTLibraries) and closes it when the project closes.
// The interpreters made in stage 0 look their entry points up in that handle. Drivers reach it
// through their runtime base ZMCoreDriverBaseElement, programs through the alias
// ZMCoreLibraryElementBase. The development environment binds nothing: there the programs derive
// from the empty ZMCoreNoLibrary instead, so their class heads read the same in both builds, and
// the drivers from their editor bases.
//
// Ownership: the handle belongs to the project core, which opens and closes it; the element only
// keeps it (null when none is loaded). It never changes while a project is open.
// Thread: set and cleared on the GUI thread while no cycle runs; read by the worker thread.
// Errors: none here; the loader reports (ZMCoreLibraryLoader).

#include "core/base/zm_core_flavour.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <QString>

#if defined(ZM_RTM)
class ZMCoreLibraryElement
{
public:
    // Which list's loading the element belongs to; it picks the error numbers of a failure.
    enum class LibraryKind
    {
        Driver,
        ProgramST,
        ProgramFBD
    };

    // The library's name without "lib" and ".so", from the element's settings.
    virtual QString GetLibraryName() const = 0;
    virtual LibraryKind GetLibraryKind() const { return LibraryKind::Driver; }
    // The plug-in family the library must declare (zm_common/plugins/); another is refused.
    virtual const ZMPluginFamily& GetPluginFamily() const = 0;

    // The handle dlopen gave, or null.
    void* m_hModuleDll = nullptr;

protected:
    ~ZMCoreLibraryElement() = default;
};
using ZMCoreLibraryElementBase = ZMCoreLibraryElement;
#else
struct ZMCoreNoLibrary
{
};
using ZMCoreLibraryElementBase = ZMCoreNoLibrary;
#endif
