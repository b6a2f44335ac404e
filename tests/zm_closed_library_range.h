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
// The barred parts are given back when the object goes.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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
        for (const auto& [at, length] : m_Barred)
            munmap(reinterpret_cast<void*>(at), length);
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

    // Once the library is closed: empty, or why its range could not be barred. What else the
    // process mapped into the range since stays as it is: no code of the library is left there.
    std::string Bar()
    {
        if (m_From >= m_To)
            return "no loaded library was taken";
        bool loaded = false;
        std::pair<ClosedLibraryRange*, bool*> search{this, &loaded};
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* found) {
                auto* range = static_cast<std::pair<ClosedLibraryRange*, bool*>*>(found);
                if (info->dlpi_addr != range->first->m_Base)
                    return 0;
                *range->second = true;
                return 1;
            },
            &search);
        if (loaded)
            return "the closed library is still loaded";
        std::uintptr_t at = m_From;
        for (const auto& [from, to] : mappedIn()) {
            if (from > at)
                if (std::string why = barFree(at, from); !why.empty())
                    return why;
            at = std::max(at, to);
        }
        return at < m_To ? barFree(at, m_To) : std::string();
    }

private:
    // The mappings of the process that overlap the range, in address order.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> mappedIn() const
    {
        std::vector<std::pair<std::uintptr_t, std::uintptr_t>> found;
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            std::uintptr_t from = 0;
            std::uintptr_t to = 0;
            if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) == 2 &&
                from < m_To && to > m_From)
                found.emplace_back(std::max(from, m_From), std::min(to, m_To));
        }
        return found;
    }
    std::string barFree(std::uintptr_t from, std::uintptr_t to)
    {
        void* barred = mmap(reinterpret_cast<void*>(from), to - from, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (barred == MAP_FAILED)
            return std::string("mmap: ") + std::strerror(errno);
        m_Barred.emplace_back(std::uintptr_t(barred), to - from);
        if (barred != reinterpret_cast<void*>(from))
            return "the kernel took the closed library's address as a hint only";
        return {};
    }

    std::uintptr_t m_Base = 0;
    std::uintptr_t m_From = 0;
    std::uintptr_t m_To = 0;
    std::vector<std::pair<std::uintptr_t, std::size_t>> m_Barred;
};

} // namespace zm_test
