// Where the model looks for the installed data files, and how it reports a failure to read one.

#include "core/base/zm_core_program_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <vector>

namespace {

class ProgramFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ZMCoreProgramFiles::Reset(); }
    void TearDown() override { ZMCoreProgramFiles::Reset(); }
};

TEST_F(ProgramFilesTest, FileNamesJoinTheTemplatesFolderWithOneSlash)
{
    struct Case
    {
        const char* dir;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"/opt/zm/Templates", "/opt/zm/Templates/categories.zmdic"},
        {"/opt/zm/Templates/", "/opt/zm/Templates/categories.zmdic"},
        {"relative", "relative/categories.zmdic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        ZMCoreProgramFiles::SetTemplatesDirPath(c.dir);
        EXPECT_EQ(ZMCoreProgramFiles::TemplatesFilePath(zm_program_files::kCategoriesFileName),
                  c.path);
    }
}

// The runtime and tools may read the files before or without an application object; both ways
// must find the same folder beside the executable.
TEST_F(ProgramFilesTest, DefaultFolderIsTemplatesBesideTheExecutable)
{
    const QString withoutApplication = ZMCoreProgramFiles::TemplatesDirPath();
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(ZMCoreProgramFiles::TemplatesDirPath(), withoutApplication);
    EXPECT_EQ(withoutApplication, QCoreApplication::applicationDirPath() + "/Templates/");

    ZMCoreProgramFiles::SetTemplatesDirPath("/elsewhere");
    ZMCoreProgramFiles::SetTemplatesDirPath(QString());
    EXPECT_EQ(ZMCoreProgramFiles::TemplatesDirPath(), withoutApplication);
}

TEST_F(ProgramFilesTest, ReportsReachTheReporterUntilItIsRemoved)
{
    QStringList shown;
    ZMCoreProgramFiles::SetErrorReporter([&](const QString& text) { shown << text; });
    ZMCoreProgramFiles::ReportError("one");
    ZMCoreProgramFiles::Reset();
    ZMCoreProgramFiles::ReportError("two");
    EXPECT_EQ(shown, QStringList("one"));
}

} // namespace
