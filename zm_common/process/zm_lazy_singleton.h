#pragma once

#include <utility>

// One process-wide object of T, made on its first use and kept until releaseInstance(). T derives
// from ZMLazySingleton<T>, keeps its constructor and destructor private, and befriends
// ZMLazySingleton<T>. The arguments of instance() go to T's constructor when the object is made
// and are ignored while it exists (a T made from the open project's section, say). T may declare a
// private instanceCreated(): it runs right after the object is published, so that what it calls (a
// failure report whose modal box asks for the object again) finds this object instead of making a
// second one.
//
// The pointer lives in the one library that owns T: its header declares
//     extern template class ZMLazySingleton<T>;
// and its .cpp defines
//     template class ZMLazySingleton<T>;
// so that every library and test that uses T shares that library's object.
//
// Thread: instance() and releaseInstance() are not guarded; the owner makes and releases the
// object on one thread (the GUI thread) while nothing else uses it.
template <class T> class ZMLazySingleton
{
public:
    template <class... Args> static T* instance(Args&&... args);
    static void releaseInstance();
    static bool isInstance();
    // The object, or null while there is none; never makes one.
    static T* existingInstance();

protected:
    ZMLazySingleton() = default;
    ~ZMLazySingleton() = default;
    ZMLazySingleton(const ZMLazySingleton&) = delete;
    ZMLazySingleton& operator=(const ZMLazySingleton&) = delete;

    void instanceCreated() {}

private:
    static T* s_pInstance;
};

template <class T> T* ZMLazySingleton<T>::s_pInstance = nullptr;

template <class T> template <class... Args> T* ZMLazySingleton<T>::instance(Args&&... args)
{
    if (!s_pInstance) {
        s_pInstance = new T(std::forward<Args>(args)...);
        s_pInstance->instanceCreated();
    }
    return s_pInstance;
}

template <class T> void ZMLazySingleton<T>::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

template <class T> T* ZMLazySingleton<T>::existingInstance()
{
    return s_pInstance;
}

template <class T> bool ZMLazySingleton<T>::isInstance()
{
    return s_pInstance != nullptr;
}
