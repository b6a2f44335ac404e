// Where programs and plug-ins write their own files: beside the executables when that folder can
// be written, else the user's XDG cache or state folder, made on the way; a read-only program
// folder is met as a real unprivileged user meets it (a child process under another uid when the
// test runs as root), and a place that cannot be had anywhere says why for both.

#include "zm_common/files/zm_writable_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zm_folders::FindWritableFolder;
using zm_folders::FolderUse;
using zm_folders::WritableFolder;

namespace {

constexpr uid_t kNobody = 65534;

// Sets or clears an environment variable for one test and puts the old value back.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const std::string& value) : m_sName(name)
    {
        if (const char* old = std::getenv(name)) {
            m_bHad = true;
            m_sOld = old;
        }
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable()
    {
        if (m_bHad)
            setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHad = false;
};

class WritableFolderTest : public ::testing::Test
{
protected:
    std::string at(const char* relative) const
    {
        return m_Dir.filePath(QString::fromLatin1(relative)).toStdString();
    }
    void makeFile(const char* relative) const
    {
        QFile file(QString::fromStdString(at(relative)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_Dir;
};

} // namespace

TEST_F(WritableFolderTest, AWritableProgramFolderKeepsTheFilesBesideTheExecutables)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("bin"))));
    const EnvironmentVariable state("XDG_STATE_HOME", at("state"));
    const WritableFolder log =
        FindWritableFolder(at("bin") + "/", "LOG/MODBUS_TCP", FolderUse::Logs);
    EXPECT_EQ(log.path, at("bin") + "/LOG/MODBUS_TCP/");
    EXPECT_TRUE(log.inProgramFolder);
    EXPECT_TRUE(log.why.empty());
    EXPECT_TRUE(QDir(QString::fromStdString(log.path)).exists());
    EXPECT_FALSE(QDir(QString::fromStdString(at("state"))).exists());
}

TEST_F(WritableFolderTest, AProgramFolderThatCannotHoldTheFolderSendsItToTheUsersOwn)
{
    // A file where the program folder should be: nothing can be made below it.
    makeFile("bin");
    const struct
    {
        FolderUse use;
        const char* variable;
        const char* variableValue; // relative to the test folder; null: unset
        const char* expected;      // relative to the test folder
    } cases[] = {
        {FolderUse::Logs, "XDG_STATE_HOME", "state", "state/zm_scada/LOG/"},
        {FolderUse::WorkFiles, "XDG_CACHE_HOME", "cache", "cache/zm_scada/LOG/"},
        // Unset, and not absolute, the standard defaults below HOME.
        {FolderUse::Logs, "XDG_STATE_HOME", nullptr, "home/.local/state/zm_scada/LOG/"},
        {FolderUse::WorkFiles, "XDG_CACHE_HOME", "", "home/.cache/zm_scada/LOG/"},
    };
    const EnvironmentVariable home("HOME", at("home"));
    for (const auto& c : cases) {
        const std::string value = !c.variableValue   ? std::string()
                                  : *c.variableValue ? at(c.variableValue)
                                                     : std::string("relative/path");
        const EnvironmentVariable variable(c.variable, value);
        const WritableFolder found = FindWritableFolder(at("bin"), "LOG", c.use);
        EXPECT_EQ(found.path, at(c.expected)) << c.variable;
        EXPECT_FALSE(found.inProgramFolder);
        EXPECT_NE(found.why.find(at("bin") + "/LOG: Not a directory"), std::string::npos)
            << found.why;
        EXPECT_TRUE(QDir(QString::fromStdString(found.path)).exists()) << found.path;
    }
}

TEST_F(WritableFolderTest, APlaceMadeNowhereSaysWhyForBoth)
{
    makeFile("bin");
    makeFile("state");
    const EnvironmentVariable state("XDG_STATE_HOME", at("state"));
    const WritableFolder found = FindWritableFolder(at("bin"), "LOG", FolderUse::Logs);
    EXPECT_TRUE(found.path.empty());
    EXPECT_EQ(found.why,
              at("bin") + "/LOG: Not a directory; " + at("state") + "/zm_scada: Not a directory");
}

// The case of an installed package: the program folder belongs to root and the user may not
// write it. The child runs as that user and reports what it found through its exit status and a
// file.
TEST_F(WritableFolderTest, AReadOnlyProgramFolderIsLeftAloneByAnUnprivilegedUser)
{
    const std::string bin = at("bin");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bin)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(at("home"))));
    const bool root = geteuid() == 0;
    if (root) {
        // The user's home is theirs; the test folder must be passable.
        ASSERT_EQ(chown(at("home").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(m_Dir.path().toLocal8Bit().constData(), 0755), 0);
    } else {
        ASSERT_EQ(chmod(bin.c_str(), 0555), 0);
    }
    const std::string report = at("home") + "/found";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        setenv("HOME", at("home").c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        const WritableFolder found = FindWritableFolder(bin, "LOG", FolderUse::Logs);
        FILE* out = std::fopen(report.c_str(), "w");
        if (!out)
            _exit(3);
        std::fputs(found.path.c_str(), out);
        std::fclose(out);
        _exit(found.inProgramFolder ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(bin.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    QFile file(QString::fromStdString(report));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), at("home") + "/.local/state/zm_scada/LOG/");
    EXPECT_FALSE(QDir(QString::fromStdString(bin + "/LOG")).exists());
}
