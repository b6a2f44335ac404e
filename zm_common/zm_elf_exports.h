#pragma once

// Whether a shared library file exports a symbol, read from its ELF dynamic symbol table without
// loading it, so that looking for a plug-in's marker runs none of the library's code (loading
// the program's own libraries a second time would run their static initialisation beside the
// copies already in the process).
//
// Thread: any. Errors: a file that is not a readable 64-bit little-endian ELF file, or whose
// tables do not fit inside it, exports nothing.

class QString;

namespace zm_elf {

// True when path is an ELF shared object whose dynamic symbol table defines name.
bool ExportsSymbol(const QString& path, const char* name);

} // namespace zm_elf
