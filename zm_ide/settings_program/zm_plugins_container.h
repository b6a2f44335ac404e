#pragma once

// The table of the development environment's graphic-element plug-ins: the shared libraries of
// the program directory that export the marker "isZMPlugin" returning true. The scan reads each
// library's exported symbols from the file and loads only those that export the marker, through
// the plug-in loader (zm_common/plugin_loading/zm_plugin_loader.h), which refuses one of another
// family or interface version; it asks the marker and unloads it again; nothing stays loaded. The
// table is keyed and ordered by file name and holds, per plug-in, a null library pointer and the
// absolute path. The loader's refusals are kept for the program to report (ReportRefusals), which
// tells the engineer of each refused library once.
//
// Ownership: a process-wide singleton; instance(dir) creates it with dir as program directory
// on the first call (later calls ignore the argument); releaseInstance() deletes it.
// Thread: GUI thread only, during start-up.
// Errors: a missing directory leaves the table empty; libraries that cannot be loaded or lack
// the marker are skipped without a message; a refused one is skipped and its refusal kept.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QLibrary;
class QWidget;

class ZMPluginsContainer : public QObject, public ZMLazySingleton<ZMPluginsContainer>
{
public:
    using Plugins = QMap<QString, QPair<QLibrary*, QString>>;

    void PluginsScan();
    const Plugins& GetPlugins() const { return m_Plugins; }
    // The plug-in loader's texts for the libraries the scan refused.
    const QStringList& GetRefusals() const { return m_Refusals; }
    // Shows the engineer the refusals not shown before (any scan's, e.g. the FBD block
    // libraries'), in a warning over parent that is not waited for.
    void ReportRefusals(QWidget* parent, const QStringList& refusals);

private:
    friend class ZMLazySingleton<ZMPluginsContainer>;
    explicit ZMPluginsContainer(QString programDir) : m_sProgramDir(std::move(programDir)) {}

    QString m_sProgramDir;
    Plugins m_Plugins;
    QStringList m_Refusals;
    QStringList m_Reported;
};

extern template class ZMLazySingleton<ZMPluginsContainer>;
