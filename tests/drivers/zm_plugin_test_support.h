#pragma once

// Loads a built plug-in from the program directory by file name, as the runtime does, and finds
// its entry points by their plain names.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

class ZMPluginLibrary
{
public:
    explicit ZMPluginLibrary(const std::string& fileName)
        : m_handle(
              dlopen((std::string(ZM_PROGRAM_DIR) + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~ZMPluginLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    ZMPluginLibrary(const ZMPluginLibrary&) = delete;
    ZMPluginLibrary& operator=(const ZMPluginLibrary&) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    static std::string lastError()
    {
        const char* error = dlerror();
        return error ? error : "";
    }

    template <typename Function> Function symbol(const char* name) const
    {
        return m_handle ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle;
};
