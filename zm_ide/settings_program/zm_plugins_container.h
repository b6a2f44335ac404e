#pragma once

// The table of the development environment's graphic-element plug-ins: the shared libraries of
// the program directory that export the marker "isZMPlugin" returning true. The scan reads each
// library's exported symbols from the file and loads only those that export the marker, asks
// the marker and unloads it again; nothing stays loaded. The table is keyed
// and ordered by file name and holds, per plug-in, a null library pointer and the absolute path.
//
// Ownership: a process-wide singleton; instance(dir) creates it with dir as program directory
// on the first call (later calls ignore the argument); releaseInstance() deletes it.
// Thread: GUI thread only, during start-up.
// Errors: a missing directory leaves the table empty; libraries that cannot be loaded or lack
// the marker are skipped without a message.

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class QLibrary;

class ZMPluginsContainer : public QObject
{
public:
    using Plugins = QMap<QString, QPair<QLibrary*, QString>>;

    static ZMPluginsContainer* instance(const QString& programDir);
    static void releaseInstance();
    static bool isInstance();

    void PluginsScan();
    const Plugins& GetPlugins() const { return m_Plugins; }

private:
    explicit ZMPluginsContainer(QString programDir) : m_sProgramDir(std::move(programDir)) {}

    QString m_sProgramDir;
    Plugins m_Plugins;
};
