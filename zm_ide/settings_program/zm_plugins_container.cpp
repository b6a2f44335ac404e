#include "zm_ide/settings_program/zm_plugins_container.h"

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"
#include "zm_common/plugin_loading/zm_elf_exports.h"
#include "zm_common/plugin_loading/zm_plugin_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <dlfcn.h>

template class ZMLazySingleton<ZMPluginsContainer>;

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
        if (!zm_elf::ExportsSymbol(path, "isZMPlugin")) {
            // A damaged copy of a plug-in lacks the marker too: told, or its palette tab would
            // go without a word.
            const QString damage = ZMPluginLoader::Damage(path);
            if (!damage.isEmpty())
                m_Refusals.append(damage);
            continue;
        }
        QString refusal;
        void* library = ZMPluginLoader::Open(path, kZMGraphicElementsPlugin, &refusal);
        if (!library) {
            if (!refusal.isEmpty())
                m_Refusals.append(refusal);
            continue;
        }
        auto marker = reinterpret_cast<Marker>(dlsym(library, "isZMPlugin"));
        if (marker && marker())
            m_Plugins.insert(name, qMakePair(static_cast<QLibrary*>(nullptr), path));
        ZMPluginLoader::Close(library);
    }
}

void ZMPluginsContainer::ReportRefusals(QWidget* parent, const QStringList& refusals)
{
    QStringList fresh;
    for (const QString& refusal : refusals)
        if (!m_Reported.contains(refusal) && !fresh.contains(refusal))
            fresh.append(refusal);
    if (fresh.isEmpty())
        return;
    m_Reported.append(fresh);
    // Not waited for: the program starts with the plug-ins it could take.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("ZMPluginsContainer", "Plug-ins refused"),
        QCoreApplication::translate("ZMPluginsContainer",
                                    "These plug-in libraries were left out; install the ones "
                                    "of this version of the program in their place."),
        QMessageBox::Ok, parent);
    box->setInformativeText(fresh.join(QLatin1String("\n\n")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
