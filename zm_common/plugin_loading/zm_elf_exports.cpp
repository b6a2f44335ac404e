#include "zm_common/plugin_loading/zm_elf_exports.h"

#include <QFile>
#include <QString>

#include <elf.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace {

// A descriptor's texts are short; a longer one is no descriptor.
constexpr quint64 kMaxText = 1024;

// The dynamic loader of this machine takes objects of this machine only.
#if defined(__x86_64__)
constexpr Elf64_Half kMachine = EM_X86_64;
constexpr Elf64_Word kRelative = R_X86_64_RELATIVE;
constexpr Elf64_Word kAbsolute = R_X86_64_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
constexpr Elf64_Word kRelative = R_AARCH64_RELATIVE;
constexpr Elf64_Word kAbsolute = R_AARCH64_ABS64;
#else
#error "the plug-in descriptor reader knows the relocations of x86-64 and AArch64 only"
#endif

// A view of the mapped file that refuses every range outside it, and every table that does not
// start where its entries may lie (the mapping starts on a page).
struct FileBytes
{
    const uchar* data;
    qint64 size;

    template <class T> const T* at(quint64 offset, quint64 count = 1) const
    {
        if (offset > quint64(size) || count > (quint64(size) - offset) / sizeof(T) ||
            offset % alignof(T) != 0)
            return nullptr;
        return reinterpret_cast<const T*>(data + offset);
    }
};

// The whole file, mapped read-only for as long as the object lives.
class MappedFile
{
public:
    explicit MappedFile(int fd)
    {
        struct stat info;
        if (::fstat(fd, &info) != 0 || info.st_size < qint64(sizeof(Elf64_Ehdr)))
            return;
        void* data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED)
            return;
        m_Bytes = {static_cast<const uchar*>(data), info.st_size};
    }
    ~MappedFile()
    {
        if (m_Bytes.data)
            ::munmap(const_cast<uchar*>(m_Bytes.data), size_t(m_Bytes.size));
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const FileBytes* bytes() const { return m_Bytes.data ? &m_Bytes : nullptr; }

private:
    FileBytes m_Bytes{nullptr, 0};
};

bool isElf64LittleEndian(const Elf64_Ehdr& header)
{
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_shentsize == sizeof(Elf64_Shdr);
}

// The ELF header and section table of a shared object, or null.
const Elf64_Shdr* sharedObjectSections(const FileBytes& file, const Elf64_Ehdr*& header)
{
    header = file.at<Elf64_Ehdr>(0);
    if (!header || !isElf64LittleEndian(*header) || header->e_type != ET_DYN)
        return nullptr;
    return file.at<Elf64_Shdr>(header->e_shoff, header->e_shnum);
}

// The defined symbol called name in the symbol table, or null.
const Elf64_Sym* findSymbol(const FileBytes& file, const Elf64_Shdr& symbols,
                            const Elf64_Shdr& strings, const char* name)
{
    if (symbols.sh_entsize != sizeof(Elf64_Sym))
        return nullptr;
    const quint64 count = symbols.sh_size / sizeof(Elf64_Sym);
    const auto* table = file.at<Elf64_Sym>(symbols.sh_offset, count);
    const char* text = file.at<char>(strings.sh_offset, strings.sh_size);
    if (!table || !text)
        return nullptr;
    const size_t length = std::strlen(name);
    for (quint64 i = 0; i < count; ++i) {
        const Elf64_Sym& symbol = table[i];
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
            strings.sh_size - symbol.st_name <= length)
            continue;
        if (std::memcmp(text + symbol.st_name, name, length + 1) == 0)
            return &symbol;
    }
    return nullptr;
}

// The dynamic symbol table's section, or null.
const Elf64_Shdr* dynamicSymbols(const Elf64_Ehdr& header, const Elf64_Shdr* sections)
{
    for (int i = 0; i < header.e_shnum; ++i) {
        if (sections[i].sh_type == SHT_DYNSYM && sections[i].sh_link < header.e_shnum)
            return &sections[i];
    }
    return nullptr;
}

// An object's image: the file's loaded segments, its dynamic symbols and its relocations, enough
// to tell what a word of its data holds once the dynamic loader has relocated it.
class Image
{
public:
    Image(const FileBytes& file, const Elf64_Ehdr& header, const Elf64_Shdr* sections)
        : m_File(file), m_Header(header), m_Sections(sections),
          m_Segments(file.at<Elf64_Phdr>(header.e_phoff, header.e_phnum))
    {
    }

    bool valid() const { return m_Segments && m_Header.e_phentsize == sizeof(Elf64_Phdr); }

    // The file offset of count bytes at address, and how many bytes of the file follow it in its
    // segment; false when the bytes are not all in the file.
    bool offsetOf(quint64 address, quint64 count, quint64& offset, quint64& room) const
    {
        for (int i = 0; i < m_Header.e_phnum; ++i) {
            const Elf64_Phdr& segment = m_Segments[i];
            if (segment.p_type != PT_LOAD || address < segment.p_vaddr ||
                address - segment.p_vaddr >= segment.p_filesz)
                continue;
            room = segment.p_filesz - (address - segment.p_vaddr);
            offset = segment.p_offset + (address - segment.p_vaddr);
            return count <= room && m_File.at<uchar>(offset, count);
        }
        return false;
    }

    // The word at address after relocation; false when it cannot be told from the file.
    bool word(quint64 address, quint64& value) const
    {
        quint64 offset = 0;
        quint64 room = 0;
        if (!offsetOf(address, sizeof value, offset, room))
            return false;
        std::memcpy(&value, m_File.data + offset, sizeof value);
        for (int i = 0; i < m_Header.e_shnum; ++i) {
            const Elf64_Shdr& section = m_Sections[i];
            if (section.sh_type == SHT_RELA && section.sh_entsize == sizeof(Elf64_Rela)) {
                const int found = relocated(section, address, value);
                if (found >= 0)
                    return found > 0;
            }
        }
        return true;
    }

    // The text that starts at address, if it ends within kMaxText bytes of the file.
    bool text(quint64 address, QByteArray& text) const
    {
        quint64 offset = 0;
        quint64 room = 0;
        if (!offsetOf(address, 1, offset, room))
            return false;
        const auto* start = reinterpret_cast<const char*>(m_File.data + offset);
        const void* end = std::memchr(start, 0, size_t(qMin(room, kMaxText)));
        if (!end)
            return false;
        text = QByteArray(start, int(static_cast<const char*>(end) - start));
        return true;
    }

private:
    // -1: no relocation of address in the section; 1: value is the relocated word; 0: the
    // relocation names something outside the file.
    int relocated(const Elf64_Shdr& section, quint64 address, quint64& value) const
    {
        const quint64 count = section.sh_size / sizeof(Elf64_Rela);
        const auto* entries = m_File.at<Elf64_Rela>(section.sh_offset, count);
        if (!entries)
            return -1;
        for (quint64 i = 0; i < count; ++i) {
            const Elf64_Rela& entry = entries[i];
            if (entry.r_offset != address)
                continue;
            const Elf64_Word type = ELF64_R_TYPE(entry.r_info);
            if (type == kRelative) {
                value = quint64(entry.r_addend);
                return 1;
            }
            if (type == kAbsolute)
                return symbolValue(section, ELF64_R_SYM(entry.r_info), entry.r_addend, value);
            return 0;
        }
        return -1;
    }

    int symbolValue(const Elf64_Shdr& section, quint64 index, qint64 addend, quint64& value) const
    {
        if (section.sh_link >= m_Header.e_shnum)
            return 0;
        const Elf64_Shdr& symbols = m_Sections[section.sh_link];
        if (symbols.sh_entsize != sizeof(Elf64_Sym) || index >= symbols.sh_size / sizeof(Elf64_Sym))
            return 0;
        const auto* symbol = m_File.at<Elf64_Sym>(symbols.sh_offset + index * sizeof(Elf64_Sym));
        // A symbol of another library: its address is known only once that library is loaded.
        if (!symbol || symbol->st_shndx == SHN_UNDEF)
            return 0;
        value = symbol->st_value + quint64(addend);
        return 1;
    }

    const FileBytes& m_File;
    const Elf64_Ehdr& m_Header;
    const Elf64_Shdr* m_Sections;
    const Elf64_Phdr* m_Segments;
};

// The text a pointer word at address points to; false when there is none (a null pointer, or
// one that cannot be followed inside the file).
bool pointedText(const Image& image, quint64 address, QByteArray& text)
{
    quint64 pointer = 0;
    return image.word(address, pointer) && pointer != 0 && image.text(pointer, text);
}

} // namespace

namespace zm_elf {

bool ExportsSymbol(const QString& path, const char* name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const MappedFile mapped(file.handle());
    const FileBytes* bytes = mapped.bytes();
    const Elf64_Ehdr* header = nullptr;
    const Elf64_Shdr* sections = bytes ? sharedObjectSections(*bytes, header) : nullptr;
    if (!sections)
        return false;
    for (int i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr& section = sections[i];
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= header->e_shnum)
            continue;
        if (findSymbol(*bytes, section, sections[section.sh_link], name))
            return true;
    }
    return false;
}

DescriptorRead ReadPluginDescriptor(int fd, const char* symbol, PluginDescriptor& descriptor)
{
    const MappedFile mapped(fd);
    const FileBytes* bytes = mapped.bytes();
    const Elf64_Ehdr* header = nullptr;
    const Elf64_Shdr* sections = bytes ? sharedObjectSections(*bytes, header) : nullptr;
    if (!sections || header->e_machine != kMachine)
        return DescriptorRead::NotLoadable;
    const Image image(*bytes, *header, sections);
    if (!image.valid())
        return DescriptorRead::NotLoadable;
    const Elf64_Shdr* symbols = dynamicSymbols(*header, sections);
    const Elf64_Sym* found =
        symbols ? findSymbol(*bytes, *symbols, sections[symbols->sh_link], symbol) : nullptr;
    if (!found)
        return DescriptorRead::Absent;
    // The layout of ZMPluginDescriptor, which never changes: family pointer, version, build id
    // pointer.
    constexpr quint64 kFamily = 0;
    constexpr quint64 kVersion = 8;
    constexpr quint64 kBuildId = 16;
    constexpr quint64 kSize = 24;
    quint64 offset = 0;
    quint64 room = 0;
    if (found->st_size < kSize || !image.offsetOf(found->st_value, kSize, offset, room))
        return DescriptorRead::Absent;
    PluginDescriptor read;
    read.hasFamily = pointedText(image, found->st_value + kFamily, read.family);
    std::memcpy(&read.interfaceVersion, bytes->data + offset + kVersion,
                sizeof read.interfaceVersion);
    read.hasBuildId = pointedText(image, found->st_value + kBuildId, read.buildId);
    descriptor = read;
    return DescriptorRead::Found;
}

} // namespace zm_elf
