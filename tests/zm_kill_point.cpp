#include "tests/zm_kill_point.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

enum Kind
{
    Write,
    Rename,
    Unlink,
    KindCount
};
constexpr std::array<const char*, KindCount> kKindNames = {"write", "rename", "unlink"};

struct Setting
{
    std::vector<std::string> folders;
    int kind = -1;
    long at = 0;
};

// Read once, on the first call that counts: the environment does not change meanwhile.
const Setting& setting()
{
    static const Setting read = [] {
        Setting s;
        if (const char* folders = std::getenv("ZM_KILL_FOLDERS")) {
            std::string rest = folders;
            for (std::size_t end; !rest.empty(); rest.erase(0, end + 1)) {
                end = rest.find(':');
                std::string folder = rest.substr(0, end);
                if (!folder.empty())
                    s.folders.push_back(folder.back() == '/' ? folder : folder + '/');
                if (end == std::string::npos)
                    break;
            }
        }
        if (const char* at = std::getenv("ZM_KILL_AT")) {
            const char* colon = std::strchr(at, ':');
            for (int k = 0; colon && k < KindCount; ++k) {
                if (std::strncmp(at, kKindNames[k], std::size_t(colon - at)) == 0 &&
                    std::strlen(kKindNames[k]) == std::size_t(colon - at)) {
                    s.kind = k;
                    s.at = std::strtol(colon + 1, nullptr, 10);
                }
            }
        }
        return s;
    }();
    return read;
}

std::atomic<bool> g_armed{false};
std::array<std::atomic<long>, KindCount> g_counts{};

bool watched(const char* path)
{
    if (!path)
        return false;
    char absolute[PATH_MAX];
    // A relative name (none of the savers use one) is judged as given.
    const char* name = path;
    if (path[0] != '/' && ::getcwd(absolute, sizeof absolute)) {
        std::strncat(absolute, "/", sizeof absolute - std::strlen(absolute) - 1);
        std::strncat(absolute, path, sizeof absolute - std::strlen(absolute) - 1);
        name = absolute;
    }
    for (const std::string& folder : setting().folders) {
        if (std::strncmp(name, folder.c_str(), folder.size()) == 0)
            return true;
    }
    return false;
}

bool watchedDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return watched(target);
}

template <typename F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// With ZM_KILL_COUNTS set, the counts so far replace that file's line at each call, so that a
// program the test ends with SIGKILL tells them too. The line is written beside the file and
// renamed over it: a kill in the middle of a truncate-and-write left the file empty, and the
// counts of the calls before it were lost.
void tellCounts()
{
    static const auto realRename = next<int (*)(const char*, const char*)>("rename");
    static std::atomic<long> told{0};
    const char* path = std::getenv("ZM_KILL_COUNTS");
    if (!path || !realRename)
        return;
    const std::string beside = std::string(path) + '.' + std::to_string(::getpid()) + '.' +
                               std::to_string(told.fetch_add(1));
    if (FILE* file = std::fopen(beside.c_str(), "w")) {
        std::fprintf(file, "counts: %s\n", zm_kill_point::Counts().c_str());
        if (std::fclose(file) == 0)
            realRename(beside.c_str(), path);
    }
}

// Counts a call that changes a watched file and dies before it when it is the chosen one.
void reached(Kind kind)
{
    const long count = g_counts[kind].fetch_add(1) + 1;
    if (setting().kind == kind && setting().at == count)
        ::kill(::getpid(), SIGKILL);
    tellCounts();
}

// With ZM_KILL_KEEP set, every version a rename puts in place under a watched name is copied
// there first ("<n>" beside a line "<n> <name>" in "index"), so that a pass that only counts
// tells the complete versions a file goes through, not only its first and last.
void keepVersion(const char* from, const char* to)
{
    static std::atomic<int> kept{0};
    const char* folder = std::getenv("ZM_KILL_KEEP");
    if (!folder || !watched(to))
        return;
    const std::string copy = std::string(folder) + '/' + std::to_string(++kept);
    FILE* source = std::fopen(from, "rb");
    FILE* target = source ? std::fopen(copy.c_str(), "wb") : nullptr;
    char block[65536];
    for (std::size_t got; target && (got = std::fread(block, 1, sizeof block, source)) > 0;)
        std::fwrite(block, 1, got, target);
    if (FILE* index =
            target ? std::fopen((std::string(folder) + "/index").c_str(), "a") : nullptr) {
        std::fprintf(index, "%d %s\n", kept.load(), to);
        std::fclose(index);
    }
    if (target)
        std::fclose(target);
    if (source)
        std::fclose(source);
}

} // namespace

namespace zm_kill_point {

void Arm()
{
    for (auto& count : g_counts)
        count = 0;
    g_armed = true;
}

std::string Counts()
{
    std::string text;
    for (int k = 0; k < KindCount; ++k)
        text += std::string(k ? " " : "") + kKindNames[k] + '=' + std::to_string(g_counts[k]);
    return text;
}

} // namespace zm_kill_point

namespace {

// Loaded into a program that knows nothing of it (LD_PRELOAD), the kill points are armed from
// the start with ZM_KILL_ARMED=1.
__attribute__((constructor)) void armFromTheStart()
{
    const char* armed = std::getenv("ZM_KILL_ARMED");
    if (armed && std::strcmp(armed, "1") == 0)
        zm_kill_point::Arm();
}

} // namespace

// The C library's calls, seen first by every library of the process.
extern "C" {

ssize_t write(int fd, const void* data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (g_armed && size > 0 && watchedDescriptor(fd))
        reached(Write);
    return real(fd, data, size);
}

int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (g_armed && (watched(from) || watched(to)))
        reached(Rename);
    if (g_armed)
        keepVersion(from, to);
    return real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (g_armed && (watched(from) || watched(to)))
        reached(Rename);
    if (g_armed)
        keepVersion(from, to);
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    if (g_armed && (watched(from) || watched(to)))
        reached(Rename);
    if (g_armed)
        keepVersion(from, to);
    return real(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path)
{
    static const auto real = next<int (*)(const char*)>("unlink");
    if (g_armed && watched(path))
        reached(Unlink);
    return real(path);
}

int unlinkat(int folder, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    if (g_armed && watched(path))
        reached(Unlink);
    return real(folder, path, flags);
}

} // extern "C"
