// Where a project goes for the runtime and how the runtime is started on it, without a window:
// the location beside the project file, the refusals in the order the user meets them, the
// export folders made on the way, and each step of the start against real files and a stand-in
// launcher.

#include "zm_ide/project_services/zm_runtime_target.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_other_user.h"
#include "tests/zm_singleton_reset.h"
#include "zm_common/files/zm_hand_over_file.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parent folder must already exist, since QFile makes none; a file already there is emptied. A
// failed ASSERT_TRUE leaves only this helper: the test is marked as failed but the caller runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A folder whose entries nobody, root included, may remove, for as long as the object lives.
class ImmutableFolder
{
public:
    // A refusal is kept in m_bMade rather than thrown, because file systems and containers may not
    // allow the flag. A test has to ask Made() before it relies on the folder being frozen.
    explicit ImmutableFolder(const QString& path) : m_Name(QFile::encodeName(path))
    {
        m_bMade = setFlag(true);
    }
    ~ImmutableFolder()
    {
        // The flag is cleared only where this object set it. Left standing, it would keep the
        // temporary folder around it from being deleted.
        if (m_bMade)
            setFlag(false);
    }
    // With two copies, the first one destroyed would clear the flag while the other still reported
    // the folder as frozen.
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool Made() const { return m_bMade; }
    QString Reason() const { return m_sReason; }

private:
    // Reads the folder's flags, changes the immutable bit alone and writes them back, so that
    // other attributes of the folder survive both the setting and the clearing.
    bool setFlag(bool on)
    {
        // O_DIRECTORY makes the open fail on anything but a folder, and a read-only descriptor is
        // enough for both ioctl calls.
        const int fd = ::open(m_Name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        // The && keeps ioctl from running on a failed descriptor, so errno still tells why the
        // open failed.
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        // The reason is taken before close, which may overwrite errno.
        if (!done)
            m_sReason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    // The path is kept in the file system's encoding, as the destructor needs it a second time for
    // the system call.
    QByteArray m_Name;
    bool m_bMade = false;
    QString m_sReason;
};

// Each test gets its own copy of a real project opened in a core, an empty file in place of the
// runtime program and a hand-over path inside the temporary folder. The user id and the hand-over
// path are static settings of ZMRuntimeTarget that outlast a test, so TearDown has to set them
// back.
class RuntimeTarget : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they must be
        // static and not locals of this function.
        static int argc = 1;
        static char name[] = "tst_zm_runtime_target";
        static char* argv[] = {name, nullptr};
        // A process may hold only one application object, so one is made only where none stands
        // yet. It is not deleted, and later suites of the same process find it.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        // Find refuses user id 0, so without this ordinary id a run as root would fail every test
        // that expects a location.
        ZMRuntimeTarget::SetRealUserIdForTests(1000);
        // The project is a copy under the name plant, which is where the folder plant and the file
        // plant.rtm in the expected paths come from.
        m_sProject = zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station", "plant.zm_scada_prj");
        m_pCore = std::make_unique<ZMCore>();
        // A fatal failure here keeps the test body from running, so the tests may take an opened
        // project for granted.
        ASSERT_TRUE(m_pCore->ZMOpen(m_sProject, false, nullptr))
            << qPrintable(m_pCore->GetLastSError());
        m_sHandOver = m_Dir.filePath("hand_over.txt");
        ZMRuntimeTarget::SetHandOverFileForTests(m_sHandOver);
        ASSERT_TRUE(QDir().mkpath(m_Dir.filePath("bin")));
        // An empty file without execute permission will do: Start wants the program to exist, and
        // the launching itself is done by the function the test hands in.
        touch(m_Dir.filePath("bin/zm_rtm"));
    }
    void TearDown() override
    {
        m_pCore.reset();
        ZMRuntimeTarget::SetRealUserIdForTests(-1);
        ZMRuntimeTarget::SetHandOverFileForTests(QString());
    }
    // Takes the first workstation without a check, so the project must be open and hold at least
    // one. The pointer belongs to the core and must not be used after TearDown resets it.
    ZMCoreBaseElement* workstation() { return m_pCore->GetArmsElementList().first().data(); }
    QString folder(const QString& name) const { return m_Dir.filePath(name); }

    // Declared first, hence built before the core and destroyed after it; members are destroyed in
    // reverse order.
    ZMSingletonReset<ZMCoreIDContainer, ZMCoreConfigContainer, zm_ide::Settings> m_Singletons;
    // Declared before the core and the target, so the folder with the project files is removed
    // only after both are gone.
    QTemporaryDir m_Dir;
    QString m_sProject;
    QString m_sHandOver;
    std::unique_ptr<ZMCore> m_pCore;
    ZMRuntimeTarget target;
};

} // namespace

TEST(RuntimeLocation, TheFileLiesInAFolderOfTheWorkstationInAFolderOfTheProject)
{
    // Only the last suffix is cut: north.v2.zm_scada_prj gives north.v2, inner dot included. That
    // base name serves twice, for the export folder and for the .rtm file, while the workstation's
    // name gives the folder between them. The result is worked out from the text, so the paths
    // need not exist.
    const ZMRuntimeLocation location =
        ZMRuntimeTarget::LocationOf("/data/plants/north.v2.zm_scada_prj", "Station 1");
    EXPECT_EQ(location.projectFolder, QString("/data/plants/"));
    EXPECT_EQ(location.exportFolder, QString("/data/plants/north.v2"));
    EXPECT_EQ(location.workstationFolder, QString("/data/plants/north.v2/Station 1"));
    EXPECT_EQ(location.file, QString("/data/plants/north.v2/Station 1/north.v2.rtm"));
}

TEST(RuntimeLocation, AFolderTextEndsInOneSlashWithSlashesOnly)
{
    const struct
    {
        const char* given;
        const char* form;
    } cases[] = {{"/a/b", "/a/b/"},
                 {"/a/b/", "/a/b/"},
                 {"C:\\a\\b", "C:/a/b/"},
                 {"C:\\a\\", "C:/a/"},
                 {"", "/"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZMRuntimeTarget::FolderForm(c.given), QString(c.form)) << c.given;
}

TEST_F(RuntimeTarget, TheFirstWorkstationIsFoundAndItsFoldersMadeWhenAsked)
{
    // With false the place is only worked out, which the missing folder plant confirms below; the
    // same call with true then makes both levels.
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, false)) << qPrintable(target.Error());
    EXPECT_EQ(target.Workstation(), workstation());
    EXPECT_EQ(target.Location().file, folder("plant/Pump station/plant.rtm"));
    EXPECT_FALSE(QFileInfo::exists(folder("plant")));
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
    EXPECT_TRUE(QFileInfo(folder("plant/Pump station")).isDir());
    EXPECT_TRUE(target.Error().isEmpty());
    // Made already: found again.
    EXPECT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
}

TEST_F(RuntimeTarget, WhatCannotGoToTheRuntimeIsRefusedWithTheReason)
{
    // A core that never opened a project has no workstation, unlike the null pointer in the row
    // before it, yet both must end in the same message.
    ZMCore empty;
    const struct
    {
        const char* what;
        int uid;
        ZMCore* core;
        QString name;
        QString error;
    } cases[] = {
        {"the superuser", 0, m_pCore.get(), "Pump station",
         "You are working as a superuser! Skip."},
        {"no project", 1000, nullptr, "Pump station",
         "The ARM node not found. Export is not possible."},
        {"no workstation", 1000, &empty, "Pump station",
         "The ARM node not found. Export is not possible."},
        {"an empty name", 1000, m_pCore.get(), "",
         "The ARM name \"\" cannot be used as a folder name: it is empty."},
        {"a dot", 1000, m_pCore.get(), ".",
         "The ARM name \".\" cannot be used as a folder name: \".\" names a folder that "
         "already stands, not a folder of its own."},
        {"two dots", 1000, m_pCore.get(), "..",
         "The ARM name \"..\" cannot be used as a folder name: \"..\" names a folder that "
         "already stands, not a folder of its own."},
        {"a slash", 1000, m_pCore.get(), "a/b",
         "The ARM name \"a/b\" cannot be used as a folder name: \"/\" separates folders."},
        {"a backslash", 1000, m_pCore.get(), "a\\b",
         "The ARM name \"a\\b\" cannot be used as a folder name: \"\\\" is taken for a "
         "separator of folders."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since the first row leaves the superuser's id behind and every
        // later row would then stop at that refusal.
        ZMRuntimeTarget::SetRealUserIdForTests(c.uid);
        // The rename always goes to the fixture's own workstation. In the rows with a null or an
        // empty core it has no effect on the outcome, because those are refused for having no
        // workstation.
        workstation()->SetName(c.name);
        // Folders are asked for on purpose: only then does the missing folder below show that the
        // refusal comes before the making.
        EXPECT_FALSE(target.Find(c.core, m_sProject, true));
        EXPECT_EQ(target.Error(), c.error);
        EXPECT_EQ(target.Workstation(), nullptr);
        // Nothing is made for a refused export.
        EXPECT_FALSE(QFileInfo::exists(folder("plant")));
    }
}

TEST_F(RuntimeTarget, AFolderThatCannotBeMadeIsNamedWithTheSystemsReasonAndTheMend)
{
    // A file where the export folder, then the workstation's folder, should be.
    touch(folder("plant"));
    // A plain file holds the name, so making the folder fails with EEXIST, whose system text is
    // "File exists".
    EXPECT_FALSE(target.Find(m_pCore.get(), m_sProject, true));
    EXPECT_EQ(target.Error(), QString("Cannot create direcory \"%1\": File exists. Remove what "
                                      "stands at its name, or save the project in a folder of "
                                      "your own.")
                                  .arg(folder("plant")));
    // The obstacle is replaced by a real folder so that the first level passes and the failure
    // moves on to the workstation's folder, which has a message of its own.
    ASSERT_TRUE(QFile::remove(folder("plant")));
    ASSERT_TRUE(QDir().mkpath(folder("plant")));
    touch(folder("plant/Pump station"));
    EXPECT_FALSE(target.Find(m_pCore.get(), m_sProject, true));
    EXPECT_EQ(target.Error(), QString("Error creating directory \"%1\"! File exists. Remove what "
                                      "stands at its name, or save the project in a folder of "
                                      "your own.")
                                  .arg(folder("plant/Pump station")));
    // Without making folders the place is only named.
    EXPECT_TRUE(target.Find(m_pCore.get(), m_sProject, false));
    // A workstation's name the file system does not take as a folder's (200 letters of two
    // bytes each) is mended in the name.
    const QString longName(200, QChar(0x436));
    // 200 letters of two bytes make 400 bytes, beyond the 255 that Linux file systems commonly
    // allow for one name. The export folder still stands from the step before, so it is the second
    // level that fails, and the advice changes with the system's error.
    workstation()->SetName(longName);
    EXPECT_FALSE(target.Find(m_pCore.get(), m_sProject, true));
    EXPECT_EQ(target.Error(), QString("Error creating directory \"%1\"! File name too long. Give "
                                      "the workstation a shorter name.")
                                  .arg(folder("plant/") + longName));
}

// The export folders hold what the runtime runs and the users' password verifiers: one another
// user planted where the project lies (a shared folder), or one others may change, is refused for
// the export and the start alike, with the folder and why; a link of this user's to a folder of
// this user's is used, and folders the export makes pass whatever the umask.
TEST_F(RuntimeTarget, AnExportFolderOfAnotherUserOrOpenToOthersIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    // The expected messages contain the name nobody, so the system's user database has to give
    // that name to this id.
    constexpr uid_t kNobody = 65534;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The mode is set after the folder is made because making it applies the umask: under 022 a
    // folder asked for with 0777 would come out as 0755 and the writable case would test nothing.
    const auto own = [](const QString& path, uid_t uid, mode_t mode) {
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0 &&
               ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
    };
    // lchown changes the owner of the link itself. A plain chown would follow it and give away the
    // folder it points to.
    const auto link = [](const QString& target, const QString& path, uid_t uid) {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(path).constData()) == 0 &&
               ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
    };
    const QString exportFolder = folder("plant");
    const QString workstationFolder = folder("plant/Pump station");
    // Each row plants one situation and names the folder the message must blame. Folders owned by
    // id 0 count as this user's although SetUp set the id 1000, so ownership isn't measured
    // against that override.
    const struct
    {
        const char* what;
        std::function<bool()> plant;
        QString refused; // the folder named; empty: accepted
        const char* why;
    } cases[] = {
        {"another user's export folder", [&] { return own(exportFolder, kNobody, 0755); },
         exportFolder, "it is owned by another user (nobody)"},
        {"an export folder all may write", [&] { return own(exportFolder, 0, 0777); }, exportFolder,
         "it is writable by other users"},
        {"another user's workstation folder",
         [&] { return own(exportFolder, 0, 0755) && own(workstationFolder, kNobody, 0755); },
         workstationFolder, "it is owned by another user (nobody)"},
        {"another user's link to a folder of this user's",
         [&] { return link(elsewhere.path(), exportFolder, kNobody); }, exportFolder,
         "a symbolic link of another user (nobody) stands at its name"},
        {"this user's link to a folder of this user's",
         [&] { return link(elsewhere.path(), exportFolder, 0); }, QString(), ""},
        {"folders made under a umask open to the group", [] { return ::umask(002), true; },
         QString(), ""},
    };
    // The umask belongs to the whole process, so the old one is kept and put back after the loop.
    // Inside it, 022 is restored after each row because the last row sets 002, under which new
    // folders would normally be open to the group.
    const mode_t umask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.plant());
        // The export asks for folders and the start doesn't, and both must give the same answer.
        // Making them comes first, so in the accepted rows the second pass looks at folders that
        // already stand.
        for (const bool createFolders : {true, false}) {
            const bool found = target.Find(m_pCore.get(), m_sProject, createFolders);
            if (c.refused.isEmpty()) {
                EXPECT_TRUE(found) << qPrintable(target.Error());
                continue;
            }
            EXPECT_FALSE(found);
            EXPECT_EQ(
                target.Error(),
                QString("The folder \"%1\" cannot hold the runtime project: %2. Have it removed, "
                        "or save the project in a folder of your own.")
                    .arg(c.refused, c.why));
        }
        ::umask(022);
        const QByteArray path = QFile::encodeName(exportFolder);
        struct stat info;
        // lstat looks at the link and not at its target. A link is unlinked by itself, while a
        // real folder is removed with its contents.
        if (::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            ASSERT_EQ(::unlink(path.constData()), 0);
        else
            ASSERT_TRUE(QDir(exportFolder).removeRecursively());
        // In the row with this user's own link, Find makes the workstation's folder inside the
        // link's target, so that folder is emptied and made again before the next row.
        ASSERT_TRUE(QDir(elsewhere.path()).removeRecursively() && QDir().mkpath(elsewhere.path()));
    }
    ::umask(umask);
}

TEST_F(RuntimeTarget, TheRuntimeIsHandedTheFileThroughTheHandOverFileAndItsCommandLine)
{
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
    const QString file = target.Location().file;
    // Start refuses while the runtime file is missing, so an empty one stands in for a finished
    // export.
    touch(file);
    // A file left from an earlier start is replaced.
    QFile left(m_sHandOver);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("/an/earlier/project.rtm");
    // Closing writes the old path out to the disk, so Start really meets a file with earlier
    // contents.
    left.close();
    QString program;
    QStringList arguments;
    // Records what it is given and answers true, which Start takes as a program that has started.
    const auto launch = [&](const QString& name, const QStringList& given) {
        program = name;
        arguments = given;
        return true;
    };
    ASSERT_TRUE(target.Start(folder("bin"), launch)) << qPrintable(target.Error());
    EXPECT_EQ(program, folder("bin/zm_rtm"));
    // The quotation marks are part of the argument itself, around a path that has a space in "Pump
    // station". The hand-over file carries the same path without them.
    EXPECT_EQ(arguments, QStringList{"\"" + file + "\""});
    QString handed;
    EXPECT_EQ(zm_hand_over::Read(m_sHandOver, handed), zm_hand_over::ReadResult::Taken);
    EXPECT_EQ(handed, file);
}

TEST_F(RuntimeTarget, EachStepOfTheStartThatFailsIsNamed)
{
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
    const QString file = target.Location().file;
    int launched = 0;
    // Counts its calls and answers false to each one made here, as the count never gets near 99.
    // The counter thus shows whether Start reached the launch, and the launch itself fails when it
    // does.
    const auto launch = [&](const QString&, const QStringList&) { return ++launched > 99; };

    // The obstacles are cleared one after another in the order Start meets them: the runtime file,
    // the program, the removal of the old hand-over file, the writing of the new one, then the
    // launch. Changing that order in Start changes which message appears here.
    EXPECT_FALSE(target.Start(folder("bin"), launch));
    // Before any save for the runtime: say so and how to make one.
    EXPECT_EQ(target.Error(),
              QString("File \"%1\" not found! The project has not been saved for the runtime yet: "
                      "save it with F5 (Tools > Save for EM), then start it.")
                  .arg(file));
    touch(file);
    EXPECT_FALSE(target.Start(folder("none"), launch));
    EXPECT_EQ(target.Error(), QString("Program \"%1\" not found!").arg(folder("none/zm_rtm")));
    // Something at the hand-over file's name that cannot be removed.
    ASSERT_TRUE(QDir().mkpath(m_sHandOver + "/inside"));
    // A folder stands at the hand-over file's name. Removing it as a file gives EISDIR on Linux,
    // and the folder inside would keep it from being removed as an empty folder too.
    EXPECT_FALSE(target.Start(folder("bin"), launch));
    EXPECT_EQ(target.Error(), QString("Error deleting file \"%1\"! %2.")
                                  .arg(m_sHandOver, QString::fromLocal8Bit(std::strerror(EISDIR))));
    // A hand-over file that cannot be written.
    const QString unwritable = folder("gone/hand_over.txt");
    // The folder gone doesn't exist, so there is nothing to delete and the opening fails instead.
    // Only the beginning of the message is compared, as the system's reason follows it.
    ZMRuntimeTarget::SetHandOverFileForTests(unwritable);
    EXPECT_FALSE(target.Start(folder("bin"), launch));
    EXPECT_TRUE(target.Error().startsWith(QString("Error opening file %1! ").arg(unwritable)))
        << qPrintable(target.Error());
    // None of the failures so far may have reached the launcher.
    EXPECT_EQ(launched, 0);
    // A fresh name, because a folder still occupies the first one; with the way clear, only the
    // launcher's false remains.
    ZMRuntimeTarget::SetHandOverFileForTests(folder("hand_over_2.txt"));
    EXPECT_FALSE(target.Start(folder("bin"), launch));
    EXPECT_EQ(target.Error(),
              QString("Program \"%1\" could not be started!").arg(folder("bin/zm_rtm")));
    EXPECT_EQ(launched, 1);
}

// Another user's hand-over file that this user cannot remove: the deletion's error, then whose
// file it is and how to clear it. A folder made immutable keeps the file even from root, who
// otherwise removes anything.
TEST_F(RuntimeTarget, AHandOverFileOfAnotherUserIsNamedAfterTheDeletionError)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
    touch(target.Location().file);
    // The file gets a folder of its own, so that freezing it leaves the project, the runtime file
    // and the program untouched.
    const QString shared = folder("shared");
    const QString handOver = shared + "/zm_rtm.txt";
    ASSERT_TRUE(QDir().mkpath(shared));
    touch(handOver);
    ASSERT_EQ(::chown(QFile::encodeName(handOver).constData(), zm_test::kNobody, zm_test::kNobody),
              0);
    // Frozen only after the file is in place, since an immutable folder takes no new entries. As a
    // local it is destroyed before the fixture's temporary folder, which can then be deleted.
    ImmutableFolder frozen(shared);
    if (!frozen.Made())
        GTEST_SKIP() << "the file system or the container refuses an immutable folder: "
                     << qPrintable(frozen.Reason());
    ZMRuntimeTarget::SetHandOverFileForTests(handOver);
    int launched = 0;
    EXPECT_FALSE(target.Start(folder("bin"),
                              [&](const QString&, const QStringList&) { return ++launched > 0; }));
    // The expected text is built with the same Obstruction call, so this line checks how the
    // message is put together; the next one checks separately that the owner is named.
    EXPECT_EQ(target.Error(), QString("Error deleting file \"%1\"! %2")
                                  .arg(handOver, zm_hand_over::Obstruction(handOver)));
    EXPECT_TRUE(target.Error().contains("\"nobody\"")) << qPrintable(target.Error());
    EXPECT_EQ(launched, 0);
}

// The runtime file is behind the project only when it was written before the project file was;
// one written in the same instant (the export right after its save) or later is not, nor one
// that is missing.
TEST_F(RuntimeTarget, TheRuntimeFileIsBehindOnlyWhenTheProjectWasWrittenAfterIt)
{
    ASSERT_TRUE(target.Find(m_pCore.get(), m_sProject, true));
    const QString file = target.Location().file;
    // No runtime file has been made yet, and a missing one doesn't count as behind.
    EXPECT_FALSE(target.IsBehind(m_sProject));
    touch(file);
    const QDateTime saved = QDateTime::currentDateTime().addSecs(-60);
    // Opening for reading and writing keeps the contents, and setFileTime needs an open file.
    // Nothing is written afterwards, so the closing leaves the time as set.
    const auto stamp = [](const QString& path, const QDateTime& when) {
        QFile opened(path);
        return opened.open(QIODevice::ReadWrite) &&
               opened.setFileTime(when, QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(stamp(m_sProject, saved));
    // The offsets count from the project's own time. At -1 the runtime file is one millisecond
    // older and so behind; at 0 the times are equal and it isn't. This needs a file system that
    // keeps milliseconds.
    const struct
    {
        int msAfterTheSave;
        bool behind;
    } cases[] = {{-1, true}, {-60000, true}, {0, false}, {1, false}, {60000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msAfterTheSave);
        ASSERT_TRUE(stamp(file, saved.addMSecs(c.msAfterTheSave)));
        EXPECT_EQ(target.IsBehind(m_sProject), c.behind);
    }
}
