#pragma once

// A program directory for runtime tests that open projects: a temporary folder that the plug-in
// loader uses, with copies of the small test plug-ins under the names a project asks for. By
// default every library the model's element kinds name is there, declaring that library's
// family, and loads, so projects open; a test replaces or removes single names to make binding
// fail.

#include "core/base/zm_core_library_loader.h"
#include "core/settings/zm_database_settings.h"
#include "core/settings/zm_driver_modbus_rtu_settings.h"
#include "core/settings/zm_driver_modbus_tcp_settings.h"
#include "core/settings/zm_driver_rw_settings.h"
#include "core/settings/zm_generator_settings.h"
#include "core/settings/zm_program_fbd_settings.h"
#include "core/settings/zm_program_st_settings.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class ZMTestPluginDir
{
public:
    ZMTestPluginDir()
    {
        ZMCoreLibraryLoader::SetProgramDirPath(m_Dir.path());
        for (const QString& name : DefaultNames())
            PutGood(name);
    }
    ~ZMTestPluginDir() { ZMCoreLibraryLoader::SetProgramDirPath(QString()); }

    // The libraries the element kinds name with their default settings, the R5 client's and the
    // R5 server's.
    static QStringList DefaultNames()
    {
        return {ZMDriverRWSettings().Library(),
                ZMDriverModbusTCPSettings().Library(),
                ZMDriverModbusRTUSettings().Library(),
                ZMDatabaseSettings().Library(),
                ZMGeneratorSettings().Library(),
                ZMProgramSTSettings().Library(),
                ZMProgramFBDSettings().Library(),
                QStringLiteral("zm_r5_clnt"),
                QStringLiteral("zm_r5_srv")};
    }
    static QString Built(const char* file)
    {
        return QStringLiteral(ZM_TEST_PLUGIN_DIR "/") + QLatin1String(file);
    }

    QString Path(const QString& name) const { return ZMCoreLibraryLoader::LibraryPath(name); }
    // The test library declaring the family of the runtime's library name (a default name).
    void PutGood(const QString& name)
    {
        put(QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin_%1.so").arg(name), name);
    }
    // Any built test library, under name.
    void Put(const char* file, const QString& name) { put(Built(file), name); }
    // A library declaring the family of the default name that needs one that is not there.
    void PutBroken(const QString& name)
    {
        put(QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin_broken_%1.so").arg(name), name);
    }
    void Remove(const QString& name) { QFile::remove(Path(name)); }
    QString DirPath() const { return m_Dir.path(); }

private:
    void put(const QString& from, const QString& name)
    {
        Remove(name);
        QFile::copy(from, Path(name));
    }

    QTemporaryDir m_Dir;
};
