#pragma once

// The real driver plug-ins of the program directory (ZM_PROGRAM_DIR) that a driver test opens by
// file name and hands to its elements. CloseAll, called once the test has let its drivers go,
// closes them; the destructor closes what is still open.
//
// Thread: the test's. Errors: a plug-in that does not open is a test failure and null.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace zm_test {

class ProgramPlugins
{
public:
    ProgramPlugins() = default;
    ~ProgramPlugins() { CloseAll(); }
    ProgramPlugins(const ProgramPlugins&) = delete;
    ProgramPlugins& operator=(const ProgramPlugins&) = delete;

    void* Open(const char* fileName)
    {
        void* handle = dlopen((std::string(ZM_PROGRAM_DIR) + "/" + fileName).c_str(), RTLD_NOW);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (handle)
            m_Handles.push_back(handle);
        return handle;
    }
    void CloseAll()
    {
        for (void* handle : m_Handles)
            dlclose(handle);
        m_Handles.clear();
    }

private:
    std::vector<void*> m_Handles;
};

} // namespace zm_test
