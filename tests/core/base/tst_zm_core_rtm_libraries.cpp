// Binding the plug-in libraries when a runtime project opens: every numbered error from a small
// test library (missing, refused by dlopen for a missing dependency, or refused by the plug-in
// loader as stale, of another family or undeclared) with its text, the R5 client for drivers
// that take external data, the R5 server only when the station serves, unloading on close and
// after a failed open, and library names that are not plain file names.

#include "tests/core/zm_runtime_cycle_test_support.h"

#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_library_element.h"
#include "core/base/zm_core_library_loader.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_common/plugins/zm_driver_rw_interface.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_common/plugins/zm_r5_client_interface.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <functional>

namespace {

using T = ZMElementType;

// Whether the library at path is loaded in this process now.
bool isLoaded(const QString& path)
{
    void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// A workstation with a Modbus TCP driver, an ST and an FBD program.
void buildProject(ZMRuntimeCycleHarness& harness, bool serves = false, bool externalData = false)
{
    ZMCoreBaseElement* arm = harness.AddWorkstation(200);
    dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setUseServer(serves);
    ZMCoreBaseElement* programs = harness.Add(arm, T::Programs);
    harness.Add(programs, T::Program_ST);
    harness.Add(programs, T::Program_FBD);
    ZMCoreBaseElement* sources = harness.Add(nullptr, T::Sources_Destinations);
    auto* modbus = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
        harness.Add(harness.Add(sources, T::Net_RS_Protocols), T::Modbus));
    modbus->GetSettings().m_ExternalData.setUseExternalData(externalData);
}

QString notFound(const QString& path, int number)
{
    return QStringLiteral("Error: The file \"%1\" not found. Error %2..").arg(path).arg(number);
}

TEST(RuntimeLibrariesTest, EachMissingLibraryIsNamedWithItsNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"zm_modbus_clnt", 101}, {"zm_st_intrpr", 103}, {"zm_fbd_intrpr", 105}, {"zm_r5_srv", 201}};
    for (const auto& [library, number] : cases) {
        ZMRuntimeCycleHarness harness;
        buildProject(harness, true);
        const QString name = QString::fromLatin1(library);
        harness.Plugins().Remove(name);
        ASSERT_FALSE(harness.Open(false)) << number;
        EXPECT_EQ(harness.Core().GetLastSError(), notFound(harness.Plugins().Path(name), number));
        // What was bound before the failure is unbound again, and the lists are empty.
        for (const QString& other : ZMTestPluginDir::DefaultNames())
            EXPECT_FALSE(isLoaded(harness.Plugins().Path(other))) << number;
        EXPECT_TRUE(harness.Core().GetDrivers()->isEmpty());
        EXPECT_TRUE(harness.Core().GetPrograms()->isEmpty());
    }
}

// A library that is there but needs one that is not: the line is the one of a missing library,
// its number apart, and on the next the operator reads that it cannot be loaded and which library
// it lacks.
TEST(RuntimeLibrariesTest, ALibraryThatIsThereButCannotBeLoadedSaysWhyWithItsNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"zm_modbus_clnt", 102}, {"zm_st_intrpr", 104}, {"zm_fbd_intrpr", 106}, {"zm_r5_srv", 202}};
    for (const auto& [library, number] : cases) {
        ZMRuntimeCycleHarness harness;
        buildProject(harness, true);
        const QString name = QString::fromLatin1(library);
        harness.Plugins().PutBroken(name);
        ASSERT_FALSE(harness.Open(false)) << number;
        const QString error = harness.Core().GetLastSError();
        const QString path = harness.Plugins().Path(name);
        const QString head = notFound(path, number) +
                             QStringLiteral("\nThe plug-in \"%1\" cannot be loaded: ").arg(path);
        EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("libzm_test_plugin_dependency.so")))
            << error.toStdString();
        for (const QString& other : ZMTestPluginDir::DefaultNames())
            EXPECT_FALSE(isLoaded(harness.Plugins().Path(other))) << number;
        EXPECT_TRUE(harness.Core().GetDrivers()->isEmpty());
        EXPECT_TRUE(harness.Core().GetPrograms()->isEmpty());
    }
}

TEST(RuntimeLibrariesTest, AStaleStrangeOrUndeclaredLibraryIsRefusedWithWhatItIsAndItsNumber)
{
    struct Case
    {
        const char* library;
        const char* file;
        int number;
        QString found; // the start of what the refusal says the file is
    };
    // The versions come from the families, so that a family moving on does not break the case.
    const auto version = [](const ZMPluginFamily& family, int offset = 0) {
        return QString::number(int(family.version) + offset);
    };
    const Case cases[] = {
        {"zm_modbus_clnt", "libzm_test_plugin_stale.so", 102,
         QStringLiteral("it is a \"Modbus TCP client\" plug-in of interface version %1 (build "
                        "0.0+older-install); a \"Modbus TCP client\" plug-in of interface version "
                        "%2 is expected.")
             .arg(version(kZMModbusTCPClientPlugin, -1), version(kZMModbusTCPClientPlugin))},
        {"zm_st_intrpr", "libzm_test_plugin_zm_fbd_intrpr.so", 104,
         QStringLiteral("it is a \"FBD interpreter\" plug-in of interface version %1 (build ")
             .arg(version(kZMFBDInterpreterPlugin))},
        {"zm_fbd_intrpr", "libzm_test_plugin.so", 106,
         QStringLiteral("it names no plug-in family and no interface version (an older build?); a "
                        "\"FBD interpreter\" plug-in of interface version %1 is expected.")
             .arg(version(kZMFBDInterpreterPlugin))},
        {"zm_r5_srv", "libzm_test_plugin_zm_r5_clnt.so", 202,
         QStringLiteral("it is a \"R5 client\" plug-in of interface version %1 (build ")
             .arg(version(kZMR5ClientPlugin))}};
    for (const Case& c : cases) {
        ZMRuntimeCycleHarness harness;
        buildProject(harness, true);
        const QString name = QString::fromLatin1(c.library);
        harness.Plugins().Put(c.file, name);
        ASSERT_FALSE(harness.Open(false)) << c.library;
        const QString error = harness.Core().GetLastSError();
        const QString path = harness.Plugins().Path(name);
        const QString head =
            notFound(path, c.number) +
            QStringLiteral("\nThe plug-in \"%1\" is refused: %2").arg(path, c.found);
        EXPECT_TRUE(error.startsWith(head)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral(" is expected."))) << error.toStdString();
        for (const QString& other : ZMTestPluginDir::DefaultNames())
            EXPECT_FALSE(isLoaded(harness.Plugins().Path(other))) << c.library;
        EXPECT_TRUE(harness.Core().GetDrivers()->isEmpty());
        EXPECT_TRUE(harness.Core().GetPrograms()->isEmpty());
    }
}

TEST(RuntimeLibrariesTest, AProjectBindsItsLibrariesUntilItIsClosed)
{
    ZMRuntimeCycleHarness harness;
    buildProject(harness, true);
    ASSERT_TRUE(harness.Open());
    ZMCore& core = harness.Core();
    for (const char* name : {"zm_modbus_clnt", "zm_st_intrpr", "zm_fbd_intrpr", "zm_r5_srv"})
        EXPECT_TRUE(isLoaded(harness.Plugins().Path(QString::fromLatin1(name)))) << name;
    auto* driver = dynamic_cast<ZMCoreLibraryElement*>(core.GetDrivers()->at(0).data());
    ASSERT_NE(driver, nullptr);
    EXPECT_NE(driver->m_hModuleDll, nullptr);
    EXPECT_NE(ZMCoreArmSettingsContainer::getInstance()->R5ServerLibrary(), nullptr);

    EXPECT_TRUE(core.ZMClose());
    for (const char* name : {"zm_modbus_clnt", "zm_st_intrpr", "zm_fbd_intrpr", "zm_r5_srv"})
        EXPECT_FALSE(isLoaded(harness.Plugins().Path(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance()->R5ServerLibrary(), nullptr);
}

TEST(RuntimeLibrariesTest, ExternalDataBindsTheR5ClientAndNoServerIsLookedForUnlessItServes)
{
    ZMRuntimeCycleHarness harness;
    buildProject(harness, false, true);
    harness.Plugins().Remove(QStringLiteral("zm_modbus_clnt"));
    harness.Plugins().Remove(QStringLiteral("zm_r5_srv"));
    ASSERT_TRUE(harness.Open());
    EXPECT_TRUE(isLoaded(harness.Plugins().Path(QStringLiteral("zm_r5_clnt"))));
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance()->R5ServerLibrary(), nullptr);
    EXPECT_TRUE(harness.Core().ZMClose());
}

TEST(RuntimeLibrariesTest, AnElementThatBindsNoLibraryInTheDriversOrProgramsListIsRefused)
{
    struct Case
    {
        const char* section;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"drivers", "modbus", "channel"}, {"programs", "program_st", "channel"}};
    for (const Case& c : cases) {
        ZMRuntimeCycleHarness harness;
        const QString path = harness.FilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<ZM_SCADA><arm type=\"arm\"><property name=\"recalc_period\" "
                           "value=\"200\"/></arm><%1>"
                           "<element type=\"%2\"><property name=\"id\" value=\"5\"/>"
                           "</element><element type=\"%3\"><property name=\"id\" "
                           "value=\"6\"/></element></%1></ZM_SCADA>")
                .arg(QLatin1String(c.section), QLatin1String(c.first), QLatin1String(c.second))
                .toUtf8()
                .toBase64());
        file.close();
        ZMCore& core = harness.Core();
        EXPECT_FALSE(core.ZMOpen(path, false, nullptr));
        EXPECT_EQ(core.GetLastSError(),
                  QStringLiteral("Error: The file \"%1\" is damaged or not in the correct "
                                 "format. Error 100..")
                      .arg(path))
            << c.section;
        // The library of the element before the stranger was bound, and is unbound again.
        EXPECT_FALSE(isLoaded(harness.Plugins().Path(QStringLiteral("zm_modbus_clnt"))));
        EXPECT_FALSE(isLoaded(harness.Plugins().Path(QStringLiteral("zm_st_intrpr"))));
    }
}

TEST(RuntimeLibrariesTest, ClosingWithAStrangerAmongTheDriversReportsItAndStillUnloadsAll)
{
    ZMRuntimeCycleHarness harness;
    buildProject(harness, true);
    ASSERT_TRUE(harness.Open());
    ZMCore& core = harness.Core();
    core.GetDrivers()->prepend(QSharedPointer<ZMCoreBaseElement>(
        new ZMCoreGroupElement(nullptr, T::Group, 900, QStringLiteral("stranger"))));
    EXPECT_FALSE(core.ZMClose());
    EXPECT_EQ(core.GetLastSError(), QStringLiteral("Error: Unload libraries. Error 200.."));
    for (const char* name : {"zm_modbus_clnt", "zm_st_intrpr", "zm_fbd_intrpr", "zm_r5_srv"})
        EXPECT_FALSE(isLoaded(harness.Plugins().Path(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(core.GetDrivers()->isEmpty());
}

// A driver kind whose library name is its position text, as stored in the project file.
class NamedLibraryDriver : public ZMCoreBaseElement, public ZMCoreLibraryElement
{
public:
    NamedLibraryDriver(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                       int subtype, const QString& position)
        : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position)
    {
    }
    QString GetLibraryName() const override { return GetElementPosition(); }
    const ZMPluginFamily& GetPluginFamily() const override { return kZMRWDriverPlugin; }
};

TEST(RuntimeLibrariesTest, ALibraryNameFromTheFileMustBeAPlainFileName)
{
    const ZMTreeNodeElementRegistration<NamedLibraryDriver> registration{T::Read_Write_Driver};
    ZMRuntimeCycleHarness harness;
    // A read/write driver's plug-in one folder up and one by absolute path: neither may be
    // reached. The folder up is shared by every run of the machine, so the library's name is this
    // run's own. With a "lib" folder beside the plug-ins, as an installation may have, a name
    // going up through it reaches the one outside, which would be bound and run.
    const QString own = QStringLiteral("zm_outside_%1").arg(QCoreApplication::applicationPid());
    const QDir programDir(harness.Plugins().DirPath());
    const QString outside = programDir.filePath(QStringLiteral("../lib%1.so").arg(own));
    QFile::remove(outside);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZM_TEST_PLUGIN_DIR "/libzm_test_plugin_%1.so")
                                .arg(ZMDriverRWSettings().Library()),
                            outside));
    ASSERT_TRUE(programDir.mkpath(QStringLiteral("lib")));
    const QString absolute = QStringLiteral(ZM_TEST_PLUGIN_DIR "/zm_test_plugin");
    const QString names[] = {QStringLiteral("../") + own, QStringLiteral("/../../lib") + own,
                             absolute, QStringLiteral("zm_test\\plugin"),
                             QStringLiteral("zm_\ntest")};
    for (const QString& name : names) {
        const QString path = harness.FilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString xml = QStringLiteral("<ZM_SCADA><arm type=\"arm\"><property name=\"recalc_period\" "
                                     "value=\"200\"/></arm><drivers><element "
                                     "type=\"read_write_driver\"><property name=\"position\" "
                                     "value=\"%1\"/></element></drivers></ZM_SCADA>")
                          .arg(QString(name).replace(QLatin1Char('\n'), QLatin1String("&#10;")));
        file.write(xml.toUtf8().toBase64());
        file.close();
        ZMCore core;
        EXPECT_FALSE(core.ZMOpen(path, false, nullptr));
        EXPECT_EQ(core.GetLastSError(),
                  QStringLiteral("Error: The library name \"%1\" is not a plain file name. "
                                 "Error 101..")
                      .arg(name));
        ZMRuntimeCycleHarness::Release();
    }
    QFile::remove(outside);
    // An empty name is refused too, before any path is built.
    try {
        ZMCoreLibraryLoader::Load(QString(), kZMSTInterpreterPlugin,
                                  ZMCoreLibraryLoader::kProgramST);
        ADD_FAILURE() << "an empty name was taken";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "A plug-in library of the project has no name. Error 103.");
    }
}

} // namespace
