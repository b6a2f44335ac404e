// The one plug-in loader against real libraries: the tests' small plug-ins declaring the family
// asked for, an older interface version, another family or nothing at all, one that dlopen
// refuses, and the plug-ins of this build, which must each declare their own family and the one
// build id of this build.

#include "zm_common/zm_plugin_loader.h"

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"
#include "zm_common/plugins/zm_driver_database_interface.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"
#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_r5_server_interface.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

QString testPlugin(const char* file)
{
    return QStringLiteral(ZM_TEST_PLUGIN_DIR "/") + QLatin1String(file);
}

// Whether the library at path is loaded in this process now.
bool isLoaded(const QString& path)
{
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

QString version(const ZMPluginFamily& family, int offset = 0)
{
    return QString::number(int(family.version) + offset);
}

TEST(PluginLoaderTest, ALibraryOfTheFamilyAndVersionAskedForLoadsAndIsCalled)
{
    const QString path = testPlugin("libzm_test_plugin_zm_rw.so");
    QString refusal = QStringLiteral("left over");
    void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
    ASSERT_NE(handle, nullptr) << refusal.toStdString();
    EXPECT_TRUE(refusal.isEmpty());
    auto marker = reinterpret_cast<bool (*)()>(dlsym(handle, "isZMPlugin"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker());
    ZMPluginLoader::Close(handle);
    EXPECT_FALSE(isLoaded(path));
}

TEST(PluginLoaderTest, AStaleStrangeOrUndeclaredLibraryIsRefusedSayingWhatItIsAndWhatWasExpected)
{
    struct Case
    {
        const char* file;
        const ZMPluginFamily& expected;
        QString text;
    };
    const QString stale = testPlugin("libzm_test_plugin_stale.so");
    const QString strange = testPlugin("libzm_test_plugin_zm_st_intrpr.so");
    const QString undeclared = testPlugin("libzm_test_plugin.so");
    const Case cases[] = {
        {"libzm_test_plugin_stale.so", kZMModbusTCPClientPlugin,
         QStringLiteral("The plug-in \"%1\" is refused: it is a \"Modbus TCP client\" plug-in of "
                        "interface version %2 (build 0.0+older-install); a \"Modbus TCP client\" "
                        "plug-in of interface version %3 is expected.")
             .arg(stale, version(kZMModbusTCPClientPlugin, -1), version(kZMModbusTCPClientPlugin))},
        {"libzm_test_plugin_zm_st_intrpr.so", kZMRWDriverPlugin,
         QStringLiteral("The plug-in \"%1\" is refused: it is a \"ST interpreter\" plug-in of "
                        "interface version %2 (build %3); a \"read/write driver\" plug-in of "
                        "interface version %4 is expected.")
             .arg(strange, version(kZMSTInterpreterPlugin), QStringLiteral(ZM_BUILD_ID),
                  version(kZMRWDriverPlugin))},
        {"libzm_test_plugin.so", kZMRWDriverPlugin,
         QStringLiteral("The plug-in \"%1\" is refused: it names no plug-in family and no "
                        "interface version (an older build?); a \"read/write driver\" plug-in of "
                        "interface version %2 is expected.")
             .arg(undeclared, version(kZMRWDriverPlugin))},
    };
    for (const Case& c : cases) {
        const QString path = testPlugin(c.file);
        QString refusal;
        EXPECT_EQ(ZMPluginLoader::Open(path, c.expected, &refusal), nullptr) << c.file;
        EXPECT_EQ(refusal, c.text) << c.file;
        // Refused libraries are closed again at once.
        EXPECT_FALSE(isLoaded(path)) << c.file;
    }
}

TEST(PluginLoaderTest, ADescriptorWithoutFamilyOrBuildIdIsToldApart)
{
    const ZMPluginDescriptor noFamily{nullptr, 1, "x"};
    EXPECT_TRUE(ZMPluginLoader::Refusal(QStringLiteral("p"), &noFamily, kZMRWDriverPlugin)
                    .contains(QStringLiteral("names no plug-in family")));
    const ZMPluginDescriptor newer{kZMRWDriverPlugin.name, kZMRWDriverPlugin.version + 1, nullptr};
    EXPECT_EQ(ZMPluginLoader::Refusal(QStringLiteral("p"), &newer, kZMRWDriverPlugin),
              QStringLiteral("The plug-in \"p\" is refused: it is a \"read/write driver\" plug-in "
                             "of interface version %1 (build unknown); a \"read/write driver\" "
                             "plug-in of interface version %2 is expected.")
                  .arg(version(kZMRWDriverPlugin, 1), version(kZMRWDriverPlugin)));
    const ZMPluginDescriptor same{"read/write driver", kZMRWDriverPlugin.version, "y"};
    EXPECT_TRUE(ZMPluginLoader::Refusal(QStringLiteral("p"), &same, kZMRWDriverPlugin).isEmpty())
        << "families compare by name, not by where the text lives";
}

TEST(PluginLoaderTest, AFileTheDynamicLoaderRefusesGivesNullWithoutARefusal)
{
    for (const char* file : {"libzm_test_plugin_broken.so", "libzm_no_such_plugin.so"}) {
        QString refusal = QStringLiteral("left over");
        EXPECT_EQ(ZMPluginLoader::Open(testPlugin(file), kZMRWDriverPlugin, &refusal), nullptr)
            << file;
        EXPECT_TRUE(refusal.isEmpty()) << file;
    }
}

TEST(PluginLoaderTest, EveryPluginOfThisBuildDeclaresItsFamilyAndThisBuildsId)
{
    struct Case
    {
        const char* file;
        const ZMPluginFamily& family;
    };
    const Case cases[] = {
        {"libzm_rw.so", kZMRWDriverPlugin},
        {"libzm_modbus_clnt.so", kZMModbusTCPClientPlugin},
        {"libzm_modbus_rtu_clnt.so", kZMModbusRTUClientPlugin},
        {"libzm_db.so", kZMDatabaseDriverPlugin},
        {"libzm_generators.so", kZMGeneratorDriverPlugin},
        {"libzm_r5_clnt.so", kZMR5ClientPlugin},
        {"libzm_r5_srv.so", kZMR5ServerPlugin},
        {"libzm_st_intrpr.so", kZMSTInterpreterPlugin},
        {"libzm_fbd_intrpr.so", kZMFBDInterpreterPlugin},
        {"libzm_dezedo_a.so", kZMGraphicElementsPlugin},
        {"libzm_dezedo_a_fbd.so", kZMFBDBlockLibraryPlugin},
    };
    for (const Case& c : cases) {
        const QString path = QStringLiteral(ZM_PROGRAM_DIR "/") + QLatin1String(c.file);
        QString refusal;
        void* handle = ZMPluginLoader::Open(path, c.family, &refusal);
        ASSERT_NE(handle, nullptr) << c.file << " " << refusal.toStdString();
        const auto* descriptor =
            static_cast<const ZMPluginDescriptor*>(dlsym(handle, kZMPluginDescriptorSymbol));
        ASSERT_NE(descriptor, nullptr) << c.file;
        EXPECT_STREQ(descriptor->buildId, ZM_BUILD_ID) << c.file;
        ZMPluginLoader::Close(handle);
    }
}

} // namespace
