// A library without the plug-in marker whose loading would show: its static initialisation sets
// an environment variable. The plug-in scan must list it without ever loading it.

#include <cstdlib>

namespace {

struct MarksItsLoading
{
    MarksItsLoading() { setenv("ZM_TEST_UNMARKED_LIBRARY_LOADED", "1", 1); }
};

const MarksItsLoading kMark;

} // namespace

extern "C" __attribute__((visibility("default"))) int zmTestUnmarkedLibrary()
{
    return 1;
}
