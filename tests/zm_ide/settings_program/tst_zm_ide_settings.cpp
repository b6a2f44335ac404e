// The development environment's program settings: the program directory and the templates folder
// in their fixed forms, and the wiring that lets the project model read the installed data files.

#include "zm_ide/settings_program/zm_ide_settings.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_dimensions_container.h"
#include "core/base/zm_core_program_files.h"
#include "zm_ide/settings_program/zm_ide_core_program_files.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

void releaseAll()
{
    zm_ide::Settings::releaseInstance();
    ZMCoreCategoriesContainer::releaseInstance();
    ZMCoreDimensionsContainer::releaseInstance();
    ZMCoreProgramFiles::Reset();
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { releaseAll(); }
    void TearDown() override { releaseAll(); }
};

TEST_F(SettingsTest, TemplatesFolderFollowsTheProgramDirectory)
{
    struct Case
    {
        const char* programDir;
        const char* normalised;
        const char* templates;
    };
    const std::vector<Case> cases = {
        {"/opt/zm", "/opt/zm/", "/opt/zm/Templates"},
        {"/opt/zm/", "/opt/zm/", "/opt/zm/Templates"},
    };
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programDir);
        settings->SetProgramDirPath(c.programDir);
        EXPECT_EQ(settings->GetProgramDirPath(), c.normalised);
        EXPECT_EQ(settings->GetTemplatesDirPath(), c.templates);
    }
    EXPECT_EQ(settings->GetProgramCategoriesFileName(), "categories.zmdic");
    EXPECT_EQ(settings->GetProgramDimensionsFileName(), "dimensions.zmvalues");
    EXPECT_EQ(settings->GetProgramSystemDictionaryFileName(), "system.zmdic");
}

TEST_F(SettingsTest, StartsInTheRunningProgramsDirectory)
{
    EXPECT_EQ(zm_ide::Settings::instance()->GetProgramDirPath(),
              ZMCoreProgramFiles::ProgramDirPath() + "/");
    EXPECT_TRUE(zm_ide::Settings::isInstance());
    zm_ide::Settings::releaseInstance();
    EXPECT_FALSE(zm_ide::Settings::isInstance());
}

// The settings give the folder without a trailing "/"; the model must still find the files in it.
TEST_F(SettingsTest, InstalledWiringLetsTheModelReadTheShippedFiles)
{
    zm_ide::Settings::instance()->SetProgramDirPath(ZM_PROGRAM_DIR);
    zm_ide::InstallCoreProgramFiles();
    // No widget application here, but answer any report rather than rely on that.
    QStringList reports;
    ZMCoreProgramFiles::SetErrorReporter([&](const QString& text) { reports << text; });

    EXPECT_EQ(ZMCoreProgramFiles::TemplatesDirPath(),
              zm_ide::Settings::instance()->GetTemplatesDirPath());
    EXPECT_FALSE(ZMCoreCategoriesContainer::instance()->GetList().isEmpty());
    EXPECT_FALSE(ZMCoreDimensionsContainer::instance()->GetList().isEmpty());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

} // namespace
