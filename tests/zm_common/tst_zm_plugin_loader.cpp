// The one plug-in loader against real libraries: the tests' small plug-ins declaring the family
// asked for, an older interface version, another family or nothing at all, one that dlopen
// refuses, and the plug-ins of this build, which must each declare their own family and the one
// build id of this build. Copies of a library whose constructor writes a marker file show that a
// file refused for its owner, its mode or its descriptor never runs, and that damaged files are
// read safely, that a file swapped between the check and the load never runs, and that a folder
// or a needed library others could change refuses the plug-in.

#include "zm_common/plugin_loading/zm_plugin_loader.h"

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
#include "zm_program_plugins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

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

// A plant opens a driver's library once per driver element: thousands of opens of one file
// must not each hold a descriptor, or the station runs out of them (the limit is 1024 here).
TEST(PluginLoaderTest, OneLibraryOpenedThousandsOfTimesHoldsOneDescriptor)
{
    const auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const QString path = testPlugin("libzm_test_plugin_zm_rw.so");
    const uint before = openDescriptors();
    std::vector<void*> handles;
    QString refusal;
    for (int i = 0; i < 3000; ++i) {
        handles.push_back(ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal));
        ASSERT_NE(handles.back(), nullptr) << i << ": " << refusal.toStdString();
    }
    EXPECT_LE(openDescriptors(), before + 1);
    for (void* handle : handles)
        ZMPluginLoader::Close(handle);
    EXPECT_EQ(openDescriptors(), before);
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

// The FBD interpreter links the host's own libraries, so its interface version cannot tell a
// library of another build that calls them wrongly: only this build's is taken. Families that
// speak through their header alone take any build.
TEST(PluginLoaderTest, AFamilyBoundToItsBuildTakesOnlyALibraryOfThisBuild)
{
    struct Case
    {
        ZMPluginFamily family;
        const char* buildId;
        bool taken;
    };
    const Case cases[] = {
        {kZMFBDInterpreterPlugin, ZM_BUILD_ID, true},
        {kZMFBDInterpreterPlugin, "0.1+19990101000000", false},
        {kZMFBDInterpreterPlugin, nullptr, false},
        {kZMSTInterpreterPlugin, "0.1+19990101000000", true},
        {kZMRWDriverPlugin, nullptr, true},
    };
    for (const Case& c : cases) {
        const ZMPluginDescriptor found{c.family.name, c.family.version, c.buildId};
        const QString refusal = ZMPluginLoader::Refusal(QStringLiteral("p"), &found, c.family);
        const std::string label =
            std::string(c.family.name) + " of build " + (c.buildId ? c.buildId : "unknown");
        EXPECT_EQ(refusal.isEmpty(), c.taken) << label;
        if (!c.taken) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("links the program's own libraries")))
                << label;
            EXPECT_TRUE(refusal.contains(QStringLiteral(ZM_BUILD_ID))) << label;
        }
    }
}

TEST(PluginLoaderTest, AFileTheDynamicLoaderRefusesGivesNullWithoutARefusal)
{
    for (const char* file : {"libzm_test_plugin_broken_zm_rw.so", "libzm_no_such_plugin.so"}) {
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
    // Every plug-in zm_add_plugin builds for the program (zm_program_plugins.h).
#define ZM_PLUGIN_CASE(file, family) {file, family},
    const Case cases[] = {ZM_PROGRAM_PLUGINS(ZM_PLUGIN_CASE)};
#undef ZM_PLUGIN_CASE
    ASSERT_TRUE(std::any_of(std::begin(cases), std::end(cases), [](const Case& c) {
        return std::strcmp(c.file, "libzm_rw.so") == 0;
    })) << "the build's list of plug-ins is not read";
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

// Copies of the marker library in a folder of their own, the marker file's path in the
// environment, and the loader's warnings caught.
class PluginFileChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ::setenv("ZM_TEST_PLUGIN_MARKER", QFile::encodeName(markerPath()).constData(), 1);
        warnings().clear();
        m_Previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings() << text; });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_Previous);
        ::unsetenv("ZM_TEST_PLUGIN_MARKER");
    }

    static QStringList& warnings()
    {
        static QStringList list;
        return list;
    }
    QString markerPath() const { return m_Dir.filePath(QStringLiteral("marker")); }
    bool ran() const { return QFileInfo::exists(markerPath()); }
    // A fresh copy (a new file, so the dynamic loader takes it as a library of its own).
    QString copy(const char* file, const QString& as, mode_t mode)
    {
        const QString path = m_Dir.filePath(as);
        EXPECT_TRUE(QFile::copy(testPlugin(file), path)) << as.toStdString();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    QString dirPath() const { return m_Dir.path(); }

private:
    QTemporaryDir m_Dir;
    QtMessageHandler m_Previous = nullptr;
};

uid_t nobody()
{
    const struct passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

TEST_F(PluginFileChecksTest, AFileOthersCouldHaveChangedOrThatStatesAnotherFamilyNeverRuns)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char* name;
        const char* file;
        mode_t mode;
        bool toNobody; // given to the user nobody (only the superuser can)
        const ZMPluginFamily& expected;
        const char* refusal; // a part of the refusal text
    };
    const Case cases[] = {
        {"group-writable", "libzm_test_plugin_marker.so", 0775, false, kZMRWDriverPlugin,
         "is refused: it is writable by other users (owner "},
        {"world-writable", "libzm_test_plugin_marker.so", 0757, false, kZMRWDriverPlugin,
         "writable by other users"},
        {"another owner", "libzm_test_plugin_marker.so", 0755, true, kZMRWDriverPlugin,
         "is refused: it is owned by another user (nobody) (owner nobody, mode 755)"},
        {"another family", "libzm_test_plugin_marker.so", 0755, false, kZMModbusTCPClientPlugin,
         "it is a \"read/write driver\" plug-in of interface version"},
        {"no descriptor", "libzm_test_plugin_marker_undeclared.so", 0755, false, kZMRWDriverPlugin,
         "it names no plug-in family"},
    };
    for (const Case& c : cases) {
        if (c.toNobody && !root)
            continue;
        const QString path = copy(c.file, QString::fromLatin1(c.name), c.mode);
        if (c.toNobody) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody(), gid_t(-1)), 0);
        }
        QString refusal;
        EXPECT_EQ(ZMPluginLoader::Open(path, c.expected, &refusal), nullptr) << c.name;
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("The plug-in \"%1\"").arg(path))) << c.name;
        EXPECT_FALSE(ran()) << c.name << ": the refused library's constructor ran";
        EXPECT_TRUE(warnings().contains(refusal)) << c.name << ": not told on standard error";
    }
}

TEST_F(PluginFileChecksTest, AFileOfThisUserOrOfTheSuperuserThatOnlyItsOwnerWritesRuns)
{
    // 0644 as an installer leaves it; 0755 as the build makes it. The test's user owns both,
    // the superuser when the test runs as root.
    for (const mode_t mode : {mode_t(0644), mode_t(0755), mode_t(0500)}) {
        QFile::remove(markerPath());
        const QString path =
            copy("libzm_test_plugin_marker.so", QStringLiteral("good%1").arg(mode, 0, 8), mode);
        QString refusal;
        void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
        ASSERT_NE(handle, nullptr) << std::oct << mode << " " << refusal.toStdString();
        EXPECT_TRUE(ran()) << std::oct << mode;
        ZMPluginLoader::Close(handle);
    }
}

TEST_F(PluginFileChecksTest, ALinkIsJudgedByItsTargetAndWhatIsNoFileIsRefusedWithoutWaiting)
{
    const QString writable = copy("libzm_test_plugin_marker.so", QStringLiteral("target"), 0777);
    const QString link = dirPath() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(writable, link));
    const QString folder = dirPath() + QStringLiteral("/folder");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    const QString pipe = dirPath() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const std::pair<QString, const char*> cases[] = {{link, "writable by other users"},
                                                     {folder, "not a regular file"},
                                                     {pipe, "not a regular file"}};
    for (const auto& [path, why] : cases) {
        QString refusal;
        EXPECT_EQ(ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal), nullptr);
        EXPECT_TRUE(refusal.contains(QLatin1String(why))) << refusal.toStdString();
    }
    EXPECT_FALSE(ran());
}

TEST_F(PluginFileChecksTest, ADamagedFileIsReadWithinItsBoundsAndNeverRuns)
{
    QFile source(testPlugin("libzm_test_plugin_marker.so"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // Cuts through the header, the program and section tables and the data, and changes that
    // point the tables outside the file.
    const std::pair<const char*, std::function<QByteArray()>> damages[] = {
        {"empty", [] { return QByteArray(); }},
        {"header only", [&] { return bytes.left(64); }},
        {"first quarter", [&] { return bytes.left(bytes.size() / 4); }},
        {"first half", [&] { return bytes.left(bytes.size() / 2); }},
        {"last byte missing", [&] { return bytes.left(bytes.size() - 1); }},
        {"text file", [] { return QByteArray("INPUT(libc.so)\n"); }},
        {"section table far away",
         [&] {
             QByteArray damaged = bytes;
             damaged[0x28 + 7] = char(0x7f); // e_shoff's top byte
             return damaged;
         }},
        {"program table far away",
         [&] {
             QByteArray damaged = bytes;
             damaged[0x20 + 6] = char(0x7f); // e_phoff
             return damaged;
         }},
        {"tables between their entries",
         [&] {
             QByteArray damaged = bytes;
             damaged[0x20] = char(damaged[0x20] + 4); // e_phoff
             damaged[0x28] = char(damaged[0x28] + 4); // e_shoff
             return damaged;
         }},
    };
    for (const auto& [name, damage] : damages) {
        const QString path = dirPath() + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damage());
        file.close();
        QString refusal;
        EXPECT_EQ(ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal), nullptr) << name;
        EXPECT_TRUE(refusal.isEmpty()) << name << ": " << refusal.toStdString();
    }
    EXPECT_FALSE(ran());
}

// The file checked is the file that runs: swapping it for another plug-in of the same family
// between the check and the load (where a folder writer could) must not run the newcomer.
QString& swapIn()
{
    static QString path;
    return path;
}

void swapFile(const QString& path)
{
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(),
                       QFile::encodeName(path + QStringLiteral(".checked")).constData()),
              0);
    ASSERT_EQ(
        ::rename(QFile::encodeName(swapIn()).constData(), QFile::encodeName(path).constData()), 0);
}

TEST_F(PluginFileChecksTest, AFileSwappedBetweenTheCheckAndTheLoadNeverRuns)
{
    const QString path = copy("libzm_test_plugin_zm_rw.so", QStringLiteral("libzm_rw.so"), 0755);
    swapIn() = copy("libzm_test_plugin_marker.so", QStringLiteral("newcomer"), 0755);
    ZMPluginLoader::SetBeforeLoadHook(swapFile);
    QString refusal;
    void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
    ZMPluginLoader::SetBeforeLoadHook(nullptr);
    ASSERT_NE(handle, nullptr) << refusal.toStdString();
    EXPECT_FALSE(ran()) << "the file put in place after the check ran";
    EXPECT_TRUE(isLoaded(path + QStringLiteral(".checked")));
    ZMPluginLoader::Close(handle);
    EXPECT_FALSE(isLoaded(path + QStringLiteral(".checked")));

    // Loaded by its open file, a library still comes back as itself when asked for again, and
    // another library loaded after it is not mistaken for it.
    const QString again = copy("libzm_test_plugin_zm_rw.so", QStringLiteral("again.so"), 0755);
    void* first = ZMPluginLoader::Open(again, kZMRWDriverPlugin, &refusal);
    void* second = ZMPluginLoader::Open(again, kZMRWDriverPlugin, &refusal);
    EXPECT_EQ(first, second);
    ZMPluginLoader::Close(second);
    const QString other = copy("libzm_test_plugin_marker.so", QStringLiteral("other.so"), 0755);
    void* third = ZMPluginLoader::Open(other, kZMRWDriverPlugin, &refusal);
    ASSERT_NE(third, nullptr) << warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(third, first);
    EXPECT_TRUE(ran());
    ZMPluginLoader::Close(third);
    ZMPluginLoader::Close(first);
    EXPECT_FALSE(isLoaded(again));
}

// A folder above the plug-in that others may write lets them rename the plug-in away and put
// theirs in its place: refused, naming the folder and the mend. A sticky folder lets them add
// only files of their own, which the file rule refuses.
TEST_F(PluginFileChecksTest, AFolderOthersCouldChangeRefusesThePluginNamingTheFolder)
{
    struct Case
    {
        const char* folders; // made in turn, each inside the one before
        mode_t mode;         // of the first
        const char* refusal; // a part of the refusal text; null when the plug-in loads
    };
    const Case cases[] = {
        {"group", 0775, "/group\" is writable by other users (owner "},
        {"others", 0757, "writable by other users"},
        {"above/inner", 0777, "/above\" is writable by other users"},
        {"sticky", 01777, nullptr},
        {"private", 0700, nullptr},
    };
    for (const Case& c : cases) {
        const QString top = dirPath() + QLatin1Char('/') +
                            QString::fromLatin1(c.folders).section(QLatin1Char('/'), 0, 0);
        const QString folder = dirPath() + QLatin1Char('/') + QLatin1String(c.folders);
        ASSERT_TRUE(QDir().mkpath(folder)) << c.folders;
        ASSERT_EQ(::chmod(QFile::encodeName(top).constData(), c.mode), 0);
        const QString path = folder + QStringLiteral("/libzm_rw.so");
        ASSERT_TRUE(QFile::copy(testPlugin("libzm_test_plugin_marker.so"), path));
        QFile::remove(markerPath());
        QString refusal;
        void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
        if (!c.refusal) {
            EXPECT_NE(handle, nullptr) << c.folders << ": " << refusal.toStdString();
            EXPECT_TRUE(ran()) << c.folders;
            ZMPluginLoader::Close(handle);
            continue;
        }
        EXPECT_EQ(handle, nullptr) << c.folders;
        EXPECT_FALSE(ran()) << c.folders << ": the plug-in of an open folder ran";
        EXPECT_TRUE(refusal.contains(QLatin1String(c.refusal))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("chmod go-w \"%1\"").arg(top)))
            << refusal.toStdString();
        EXPECT_TRUE(warnings().contains(refusal)) << c.folders << ": not told on standard error";
    }
}

TEST_F(PluginFileChecksTest, AFolderOfAnotherUserRefusesThePlugin)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    const QString folder = dirPath() + QStringLiteral("/theirs");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + QStringLiteral("/libzm_rw.so");
    ASSERT_TRUE(QFile::copy(testPlugin("libzm_test_plugin_marker.so"), path));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody(), gid_t(-1)), 0);
    QString refusal;
    EXPECT_EQ(ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal), nullptr);
    EXPECT_TRUE(refusal.contains(QStringLiteral("its folder \"%1\" is owned by another user "
                                                "(nobody) (owner nobody, mode 755)")
                                     .arg(folder)))
        << refusal.toStdString();
    EXPECT_FALSE(ran());
}

// The plug-in beside the library it needs (found through $ORIGIN): that library must pass the
// file rule as well, and once it does, it resolves beside the plug-in although the plug-in is
// loaded through its open file.
TEST_F(PluginFileChecksTest, ALibraryThePluginNeedsBesideItPassesTheFileRuleToo)
{
    for (const mode_t mode : {mode_t(0775), mode_t(0757), mode_t(0755)}) {
        const QString folder = dirPath() + QStringLiteral("/needs%1").arg(mode, 0, 8);
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
        const QString path = folder + QStringLiteral("/libzm_rw.so");
        const QString needed = folder + QStringLiteral("/libzm_test_plugin_dependency.so");
        ASSERT_TRUE(QFile::copy(testPlugin("libzm_test_plugin_broken_zm_rw.so"), path));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ZM_TEST_PLUGIN_DIR "/../plugin_dependencies/"
                                                          "libzm_test_plugin_dependency.so"),
                        needed));
        ASSERT_EQ(::chmod(QFile::encodeName(needed).constData(), mode), 0);
        QString refusal;
        void* handle = ZMPluginLoader::Open(path, kZMRWDriverPlugin, &refusal);
        if (mode == 0755) {
            ASSERT_NE(handle, nullptr) << warnings().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(isLoaded(needed));
            ZMPluginLoader::Close(handle);
            EXPECT_FALSE(isLoaded(needed)) << "the needed library outlives the plug-in";
            continue;
        }
        EXPECT_EQ(handle, nullptr) << std::oct << mode;
        EXPECT_TRUE(refusal.contains(QStringLiteral("the library \"%1\" it needs is writable by "
                                                    "other users")
                                         .arg(needed)))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("chmod go-w \"%1\"").arg(needed)));
        EXPECT_FALSE(isLoaded(needed)) << std::oct << mode;
        EXPECT_FALSE(isLoaded(path)) << std::oct << mode;
    }
}

} // namespace
