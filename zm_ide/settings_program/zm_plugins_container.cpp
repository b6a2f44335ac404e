#include "zm_ide/settings_program/zm_plugins_container.h"

#include "zm_common/zm_elf_exports.h"

#include <QDir>
#include <QLibrary>

namespace {
ZMPluginsContainer* g_pPluginsContainer = nullptr;
}

ZMPluginsContainer* ZMPluginsContainer::instance(const QString& programDir)
{
    if (!g_pPluginsContainer)
        g_pPluginsContainer = new ZMPluginsContainer(programDir);
    return g_pPluginsContainer;
}

void ZMPluginsContainer::releaseInstance()
{
    delete g_pPluginsContainer;
    g_pPluginsContainer = nullptr;
}

bool ZMPluginsContainer::isInstance()
{
    return g_pPluginsContainer != nullptr;
}

void ZMPluginsContainer::PluginsScan()
{
    const QDir dir(m_sProgramDir);
    if (!dir.exists())
        return;
    using Marker = bool (*)();
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (!name.contains(QLatin1String(".so")))
            continue;
        const QString path = dir.absoluteFilePath(name);
        // Only a library that exports the marker is loaded: the program directory also holds
        // the programs' own libraries, which must not be loaded a second time.
        if (!zm_elf::ExportsSymbol(path, "isZMPlugin"))
            continue;
        QLibrary library(path);
        if (!library.load())
            continue;
        auto marker = reinterpret_cast<Marker>(library.resolve("isZMPlugin"));
        if (marker && marker())
            m_Plugins.insert(name, qMakePair(static_cast<QLibrary*>(nullptr), path));
        library.unload();
    }
}
