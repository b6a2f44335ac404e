// A plug-in library that shows when it was loaded: its constructor, which the dynamic loader runs,
// appends a line to the file named by the environment variable ZM_TEST_PLUGIN_MARKER. A library
// the plug-in loader refuses must never get that far.
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void markLoaded()
{
    const char* path = std::getenv("ZM_TEST_PLUGIN_MARKER");
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (::write(fd, "loaded\n", 7) < 0) {
        // Nothing to do: a missing line fails the test that looks for it.
    }
    ::close(fd);
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool isZMPlugin()
{
    return true;
}
