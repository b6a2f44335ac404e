#pragma once

// What every plug-in interface header shares. A plug-in's entry points are extern "C" functions
// marked ZM_PLUGIN_EXPORT: plug-ins are built with hidden visibility, so only these are found by
// dlsym under their plain names. Headers under zm_common/plugins/ depend on the standard library
// (and Qt value types where an operation takes them) only, never on a layer library, so a plug-in
// links nothing of the host's to speak to it.
//
// Ownership, shared by every family: a factory entry point returns an object the plug-in
// allocated; the host releases it once through the interface's own destroy operation and never
// deletes it. The library handle belongs to the host element that loaded it.
//
// Versions: each family's header names its family and the version of its interface in a
// ZMPluginFamily constant; the version goes up with every change a plug-in built against the
// old header would call wrongly (an entry point's signature, a slot of an interface, a struct's
// layout). Every plug-in exports one ZMPluginDescriptor under kZMPluginDescriptorSymbol, made by
// the build (zm_add_plugin), and the host's loader (zm_common/plugin_loading/zm_plugin_loader.h)
// reads it before any other symbol and refuses a library of another family or version (or, for a
// family bound to its build, of another build). The descriptor's layout is the one thing that never
// changes, so any older or newer build can be asked what it is.

#include <cstdint>

#define ZM_PLUGIN_EXPORT __attribute__((visibility("default")))

// A plug-in family as its header states it: the name and the interface version. A family whose
// plug-ins link the host's own libraries (its records cross the interface by reference) has a
// binary interface no version number covers: it is bound to its build, and the loader takes
// only a library whose build id is the host's own.
struct ZMPluginFamily
{
    const char* name;
    std::uint32_t version;
    bool boundToBuild = false;
};

// What a plug-in library says of itself. Never reorder or change these fields.
struct ZMPluginDescriptor
{
    const char* family;
    std::uint32_t interfaceVersion;
    // The project version and the stamp of the build that made the library.
    const char* buildId;
};

inline constexpr char kZMPluginDescriptorSymbol[] = "zm_plugin_descriptor";

// Defines the descriptor of a library of the family (a ZMPluginFamily constant) in one source of
// it. zm_add_plugin writes it for every plug-in of this build; a library built elsewhere (a
// site's own read/write library) writes it once itself:
//   ZM_PLUGIN_DESCRIPTOR(kZMRWDriverPlugin, "site 1.0")
#define ZM_PLUGIN_DESCRIPTOR(family, buildId)                                                      \
    extern "C" ZM_PLUGIN_EXPORT const ZMPluginDescriptor zm_plugin_descriptor;                     \
    const ZMPluginDescriptor zm_plugin_descriptor                                                  \
    {                                                                                              \
        (family).name, (family).version, (buildId)                                                 \
    }
