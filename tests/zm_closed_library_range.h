#pragma once

// The addresses a loaded library's segments take, kept unusable once it is closed: a library
// loaded after it lands elsewhere, and a call into the closed one faults instead of finding the
// same code again at the same place, as it would when the next load happens to reuse them.
//
//   zm_test::ClosedLibraryRange range;
//   ASSERT_TRUE(range.TakeFrom(handle));   // while it is loaded
//   dlclose(handle);
//   ASSERT_EQ(range.Bar(), "");            // why it could not be barred, if so
//
// The range is given back when the object goes.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zm_test {

class ClosedLibraryRange
{
public:
    ClosedLibraryRange() = default;
    ClosedLibraryRange(const ClosedLibraryRange&) = delete;
    ClosedLibraryRange& operator=(const ClosedLibraryRange&) = delete;
    ~ClosedLibraryRange()
    {
        if (m_Barred)
            munmap(reinterpret_cast<void*>(m_From), m_To - m_From);
    }

    // False when handle is no loaded library.
    bool TakeFrom(void* handle)
    {
        link_map* map = nullptr;
        if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
            return false;
        m_Base = map->l_addr;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* self) {
                auto* range = static_cast<ClosedLibraryRange*>(self);
                if (info->dlpi_addr != range->m_Base)
                    return 0;
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                    if (segment.p_type != PT_LOAD)
                        continue;
                    const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
                    const std::uintptr_t to = from + segment.p_memsz;
                    range->m_From = range->m_From ? std::min(range->m_From, from) : from;
                    range->m_To = std::max(range->m_To, to);
                }
                return 1;
            },
            this);
        if (m_From >= m_To)
            return false;
        const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        m_From &= ~(page - 1);
        m_To = (m_To + page - 1) & ~(page - 1);
        return true;
    }

    // Once the library is closed: empty, or why its range could not be barred.
    std::string Bar()
    {
        if (m_From >= m_To)
            return "no loaded library was taken";
        void* barred = mmap(reinterpret_cast<void*>(m_From), m_To - m_From, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (barred == MAP_FAILED)
            return errno == EEXIST ? "the closed library is still mapped"
                                   : std::string("mmap: ") + std::strerror(errno);
        if (barred != reinterpret_cast<void*>(m_From)) {
            // A kernel that does not know the flag takes the address as a hint only.
            munmap(barred, m_To - m_From);
            return "the range of the closed library is taken";
        }
        m_Barred = true;
        return {};
    }

private:
    std::uintptr_t m_Base = 0;
    std::uintptr_t m_From = 0;
    std::uintptr_t m_To = 0;
    bool m_Barred = false;
};

} // namespace zm_test
