#pragma once

// What a shared library file states, read from its ELF tables without loading it, so that
// looking at a library runs none of its code: whether it exports a symbol (a plug-in's marker;
// loading the program's own libraries a second time would run their static initialisation beside
// the copies already in the process), and a plug-in's descriptor, which the plug-in loader checks
// before it lets the dynamic loader run anything of the file.
//
// Thread: any. Errors: a file that is not a readable 64-bit little-endian ELF file, or whose
// tables do not fit inside it, exports nothing; a descriptor whose bytes or texts lie outside the
// file, or whose texts do not end, states nothing.

#include <QByteArray>

#include <cstdint>

class QString;

namespace zm_elf {

// True when path is an ELF shared object whose dynamic symbol table defines name.
bool ExportsSymbol(const QString& path, const char* name);

// A plug-in descriptor (ZMPluginDescriptor, zm_common/plugins/zm_plugin_export.h) as the file
// holds it, its pointers followed through the file's own relocations.
struct PluginDescriptor
{
    bool hasFamily = false;
    QByteArray family;
    std::uint32_t interfaceVersion = 0;
    bool hasBuildId = false;
    QByteArray buildId;
};

enum class DescriptorRead
{
    NotLoadable, // not a shared object this machine's dynamic loader could load
    Absent,      // a shared object that exports no descriptor
    Found,
};

// Reads the descriptor exported under symbol from the open file fd (read from its start; the
// descriptor is left as it was unless Found).
DescriptorRead ReadPluginDescriptor(int fd, const char* symbol, PluginDescriptor& descriptor);

} // namespace zm_elf
