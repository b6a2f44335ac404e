#include "zm_common/zm_plugin_loader.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

#include <cstring>

namespace {

QString trLoader(const char* text)
{
    return QCoreApplication::translate("ZMPluginLoader", text);
}

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

void* ZMPluginLoader::Open(const QString& path, const ZMPluginFamily& expected, QString* refusal)
{
    refusal->clear();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    const auto* found =
        static_cast<const ZMPluginDescriptor*>(dlsym(handle, kZMPluginDescriptorSymbol));
    *refusal = Refusal(path, found, expected);
    if (refusal->isEmpty())
        return handle;
    dlclose(handle);
    return nullptr;
}

void ZMPluginLoader::Close(void* handle)
{
    if (handle)
        dlclose(handle);
}

QString ZMPluginLoader::Refusal(const QString& path, const ZMPluginDescriptor* found,
                                const ZMPluginFamily& expected)
{
    if (!found || !found->family)
        return trLoader("The plug-in \"%1\" is refused: it names no plug-in family and no "
                        "interface version (an older build?); a \"%2\" plug-in of interface "
                        "version %3 is expected.")
            .arg(path, text(expected.name), QString::number(expected.version));
    if (std::strcmp(found->family, expected.name) == 0 &&
        found->interfaceVersion == expected.version)
        return {};
    return trLoader("The plug-in \"%1\" is refused: it is a \"%2\" plug-in of interface version "
                    "%3 (build %4); a \"%5\" plug-in of interface version %6 is expected.")
        .arg(path, text(found->family), QString::number(found->interfaceVersion),
             found->buildId ? text(found->buildId) : trLoader("unknown"), text(expected.name),
             QString::number(expected.version));
}
