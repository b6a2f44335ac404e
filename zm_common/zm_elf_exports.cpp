/*
 * Looks a name up in a shared object's dynamic symbols by mapping the file and walking its ELF
 * tables. ExportsSymbol checks the ELF header, then passes each dynamic symbol section with its
 * linked string table to definesSymbol. Both get their table pointers from FileBytes, which gives
 * null for a range outside the mapping, and a null ends the search with false.
 */
#include "zm_common/zm_elf_exports.h"

#include <QFile>
#include <QString>

#include <elf.h>

#include <cstring>

namespace {

// A view of the mapped file that refuses every range outside it.
struct FileBytes
{
    const uchar* data;
    qint64 size;

    template <class T> const T* at(quint64 offset, quint64 count = 1) const
    {
        // Divides the bytes left instead of multiplying count, which could overflow: with 100
        // bytes left and 24-byte entries, 4 fit and 5 are refused.
        if (offset > quint64(size) || count > (quint64(size) - offset) / sizeof(T))
            return nullptr;
        return reinterpret_cast<const T*>(data + offset);
    }
};

bool isElf64LittleEndian(const Elf64_Ehdr& header)
{
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

bool definesSymbol(const FileBytes& file, const Elf64_Shdr& symbols, const Elf64_Shdr& strings,
                   const char* name)
{
    if (symbols.sh_entsize != sizeof(Elf64_Sym))
        return false;
    const quint64 count = symbols.sh_size / sizeof(Elf64_Sym);
    const auto* table = file.at<Elf64_Sym>(symbols.sh_offset, count);
    const char* text = file.at<char>(strings.sh_offset, strings.sh_size);
    if (!table || !text)
        return false;
    const size_t length = std::strlen(name);
    for (quint64 i = 0; i < count; ++i) {
        const Elf64_Sym& symbol = table[i];
        // Undefined entries are imports. The rest must hold the name and its terminator: a
        // 3-letter name needs 4 bytes before the table's end.
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
            strings.sh_size - symbol.st_name <= length)
            continue;
        // Comparing the terminator too rules out a longer name that merely begins with this one.
        if (std::memcmp(text + symbol.st_name, name, length + 1) == 0)
            return true;
    }
    return false;
}

} // namespace

namespace zm_elf {

bool ExportsSymbol(const QString& path, const char* name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(sizeof(Elf64_Ehdr)))
        return false;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return false;
    const FileBytes bytes{data, file.size()};
    const auto* header = bytes.at<Elf64_Ehdr>(0);
    if (!header || !isElf64LittleEndian(*header) || header->e_type != ET_DYN)
        return false;
    const auto* sections = bytes.at<Elf64_Shdr>(header->e_shoff, header->e_shnum);
    if (!sections)
        return false;
    for (int i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr& section = sections[i];
        // sh_link comes from the file and indexes sections below, so it is checked against the
        // count first.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= header->e_shnum)
            continue;
        if (definesSymbol(bytes, section, sections[section.sh_link], name))
            return true;
    }
    return false;
}

} // namespace zm_elf
