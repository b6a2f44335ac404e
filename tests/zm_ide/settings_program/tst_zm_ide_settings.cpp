// The development environment's program settings: the program directory and the templates folder
// in their fixed forms, and the wiring that lets the project model read the installed data files.

#include "zm_ide/settings_program/zm_ide_settings.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_dimensions_container.h"
#include "core/base/zm_core_program_files.h"
#include "zm_ide/settings_program/zm_ide_core_program_files.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <limits>

#include <vector>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    ZMSingletonReset<zm_ide::Settings, ZMCoreCategoriesContainer, ZMCoreDimensionsContainer>
        m_singletons;
    void SetUp() override { ZMCoreProgramFiles::Reset(); }
    void TearDown() override { ZMCoreProgramFiles::Reset(); }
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

// The work files of an ST build stay beside the executables where they may; a program folder
// that takes no files (here a file stands in its place) sends them to the user's cache folder.
TEST_F(SettingsTest, WorkFilesFolderIsBesideTheProgramsOrInTheUsersCache)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("installed"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toLocal8Bit());
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    settings->SetProgramDirPath(dir.filePath("bin"));
    EXPECT_EQ(settings->GetTempDirPath(), dir.filePath("bin/Temp"));
    EXPECT_TRUE(QDir(dir.filePath("bin/Temp")).exists());
    settings->SetProgramDirPath(dir.filePath("installed"));
    EXPECT_EQ(settings->GetTempDirPath(), dir.filePath("cache/zm_scada/Temp"));
    EXPECT_TRUE(QDir(dir.filePath("cache/zm_scada/Temp")).exists());
    if (old.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", old);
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

// The recent list and the options record go to a settings store of the test's own.
class StoredSettingsTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
    }
    QSettings store() const { return QSettings("Virelo", "zm_ide"); }
    QTemporaryDir m_Dir;
};

TEST_F(StoredSettingsTest, RecentListKeepsOneCopyNewestFirstUpToTheMaximum)
{
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    ASSERT_EQ(settings->GetMaxRecentFiles(), 10);
    for (int i = 1; i <= 10; ++i)
        settings->AddRecentFile(QString("/p/%1.zm_scada_prj").arg(i));
    settings->AddRecentFile("/p/4.zm_scada_prj");
    EXPECT_EQ(settings->GetRecentFilesList().first(), "/p/4.zm_scada_prj");
    EXPECT_EQ(settings->GetRecentFilesList().count("/p/4.zm_scada_prj"), 1);
    EXPECT_EQ(settings->GetRecentFilesList().size(), 10);
    settings->AddRecentFile("/p/11.zm_scada_prj");
    EXPECT_EQ(settings->GetRecentFilesList().size(), 10);
    EXPECT_FALSE(settings->GetRecentFilesList().contains("/p/1.zm_scada_prj"));

    settings->SaveRecentFiles();
    const QStringList saved = settings->GetRecentFilesList();
    settings->ClearRecentFiles();
    settings->LoadRecentFiles();
    EXPECT_EQ(settings->GetRecentFilesList(), saved);
    EXPECT_EQ(store().value("Recent/Recent_1").toString(), "/p/11.zm_scada_prj");

    settings->SetMaxRecentFiles(3);
    EXPECT_EQ(settings->GetRecentFilesList(), saved.mid(0, 3));
}

TEST_F(StoredSettingsTest, StoredOptionsImageOfAWrongSizeIsIgnored)
{
    struct Case
    {
        int size;
        int expectedFontSize;
    };
    for (const Case& c : {Case{0, 10}, Case{3211, 10}, Case{11, 14}, Case{3210, 14}}) {
        zm_ide::Settings::releaseInstance();
        zm_ide::ProgramSettings stored;
        stored.SetDefault();
        stored.SetProgramFontSize(14);
        store().setValue("ProgramSettings129",
                         stored.Image().leftJustified(3211, '\0').left(c.size));
        zm_ide::Settings* settings = zm_ide::Settings::instance();
        settings->LoadProgramSettings();
        EXPECT_EQ(settings->m_ProgramSettings.GetProgramFontSize(), c.expectedFontSize) << c.size;
        EXPECT_EQ(settings->m_ProgramSettings.GetTmpThemeInTheProgram(), -1) << c.size;
    }
}

// A stored size of the ST editor's font that no font has (a damaged or foreign record) loads as
// its first size, 10 points, where the editor and the settings dialog cast it into another
// point size; a size a font has loads as stored.
TEST_F(StoredSettingsTest, AnEditorFontSizeNoFontHasLoadsAsItsFirstSize)
{
    constexpr int kEditorSTFontSize = 2946;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double stored;
        double loaded;
    } cases[] = {
        {nan, 10.0},    {inf, 10.0},          {-inf, 10.0}, {1e300, 10.0},
        {-1e300, 10.0}, {2147483648.0, 10.0}, {12.5, 12.5}, {2147483646.0, 2147483646.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        zm_ide::Settings::releaseInstance();
        zm_ide::ProgramSettings stored;
        stored.SetDefault();
        QByteArray image = stored.Image();
        std::memcpy(image.data() + kEditorSTFontSize, &c.stored, sizeof c.stored); // little-endian
        store().setValue("ProgramSettings129", image);
        zm_ide::Settings* settings = zm_ide::Settings::instance();
        settings->LoadProgramSettings();
        EXPECT_EQ(settings->m_ProgramSettings.GetEditorSTFontSize(), c.loaded);
    }
}

// A stored new variable's dimension no tag has (a damaged or foreign record) loads as its default,
// and standard error names it, its stored value and the settings file: a new variable would take
// it into the project. Every other options number loads as stored, without a word, and is saved
// back as it was, past what the settings dialog offers too: the ST editor scrolls at most to the
// end with any wheel step, the FBD grid draws and places with any cell size and border width, and
// a data coding the editors do not know only leaves no coding button checked.
TEST_F(StoredSettingsTest, OnlyADimensionNoVariableHasLoadsAsItsDefaultAndIsTold)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct
    {
        const char* what;
        std::size_t offset;
        std::int32_t stored;
        std::int32_t loaded;
        int (zm_ide::ProgramSettings::*get)() const;
    } cases[] = {
        {"vertical wheel step", 2938, kMax, kMax,
         &zm_ide::ProgramSettings::GetEditorSTVerticalWheelCount},
        {"vertical wheel step", 2938, 0, 0,
         &zm_ide::ProgramSettings::GetEditorSTVerticalWheelCount},
        {"vertical wheel step", 2938, 10, 10,
         &zm_ide::ProgramSettings::GetEditorSTVerticalWheelCount},
        {"horizontal wheel step", 2942, kMin, kMin,
         &zm_ide::ProgramSettings::GetEditorSTHorizontalWheelCount},
        {"horizontal wheel step", 2942, 1, 1,
         &zm_ide::ProgramSettings::GetEditorSTHorizontalWheelCount},
        {"cell size", 177, 0, 0, &zm_ide::ProgramSettings::GetFBDMinimumCellSize},
        {"cell size", 177, -1, -1, &zm_ide::ProgramSettings::GetFBDMinimumCellSize},
        {"cell size", 177, kMax, kMax, &zm_ide::ProgramSettings::GetFBDMinimumCellSize},
        {"cell size", 177, 201, 201, &zm_ide::ProgramSettings::GetFBDMinimumCellSize},
        {"cell size", 177, 200, 200, &zm_ide::ProgramSettings::GetFBDMinimumCellSize},
        {"border width", 173, 0, 0, &zm_ide::ProgramSettings::GetFBDGridBorderWidth},
        {"border width", 173, -1, -1, &zm_ide::ProgramSettings::GetFBDGridBorderWidth},
        {"border width", 173, kMax, kMax, &zm_ide::ProgramSettings::GetFBDGridBorderWidth},
        {"border width", 173, 11, 11, &zm_ide::ProgramSettings::GetFBDGridBorderWidth},
        {"dimension", 78, -1, 10, &zm_ide::ProgramSettings::GetLastVariableDimension},
        {"dimension", 78, 12, 10, &zm_ide::ProgramSettings::GetLastVariableDimension},
        {"dimension", 78, kMax, 10, &zm_ide::ProgramSettings::GetLastVariableDimension},
        {"dimension", 78, 11, 11, &zm_ide::ProgramSettings::GetLastVariableDimension},
        {"data coding", 82, 3, 3, &zm_ide::ProgramSettings::GetFilterDataCoding},
        {"data coding", 82, -1, -1, &zm_ide::ProgramSettings::GetFilterDataCoding},
        {"data coding", 167, -1, -1, &zm_ide::ProgramSettings::GetFBDDataCoding},
        {"data coding", 167, kMax, kMax, &zm_ide::ProgramSettings::GetFBDDataCoding},
        {"data coding", 167, 2, 2, &zm_ide::ProgramSettings::GetFBDDataCoding},
    };
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " stored as " << c.stored);
        warnings.clear();
        zm_ide::Settings::releaseInstance();
        zm_ide::ProgramSettings stored;
        stored.SetDefault();
        QByteArray image = stored.Image();
        std::memcpy(image.data() + c.offset, &c.stored, sizeof c.stored); // little-endian
        store().setValue("ProgramSettings129", image);
        zm_ide::Settings* settings = zm_ide::Settings::instance();
        settings->LoadProgramSettings();
        EXPECT_EQ((settings->m_ProgramSettings.*c.get)(), c.loaded);
        if (c.stored == c.loaded) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
            settings->SaveProgramSettings();
            zm_ide::ProgramSettings saved;
            saved.OverwriteImage(store().value("ProgramSettings129").toByteArray());
            EXPECT_EQ((saved.*c.get)(), c.stored);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        for (const QString& named :
             {QString::fromLatin1(c.what), QString::number(c.stored),
              QStringLiteral("%1 is used").arg(c.loaded), store().fileName()})
            EXPECT_TRUE(warnings.first().contains(named))
                << named.toStdString() << " in: " << warnings.first().toStdString();
    }
    qInstallMessageHandler(previous);
}

TEST_F(StoredSettingsTest, OptionsImageRoundTripsAndLoadingRepairsTheSchemes)
{
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    settings->m_ProgramSettings.SetThemeInTheProgram(1);
    settings->m_ProgramSettings.SetEditorSTScheme(2);
    settings->SetLastProjectFileName("/p/last.zm_scada_prj");
    const QByteArray image = settings->m_ProgramSettings.Image();
    ASSERT_EQ(image.size(), 3210);
    settings->SaveProgramSettings();
    EXPECT_EQ(store().value("ProgramSettings129").toByteArray(), image);

    zm_ide::Settings::releaseInstance();
    settings = zm_ide::Settings::instance();
    settings->LoadProgramSettings();
    const zm_ide::ProgramSettings& loaded = settings->m_ProgramSettings;
    EXPECT_EQ(settings->GetLastProjectFileName(), "/p/last.zm_scada_prj");
    // Light theme with a dark ST scheme: both schemes become the light theme's first.
    EXPECT_EQ(loaded.GetThemeInTheProgram(), 1);
    EXPECT_EQ(loaded.GetEditorSTScheme(), 0);
    EXPECT_EQ(loaded.GetEditorFBDScheme(), 0);
    EXPECT_EQ(loaded.GetScreenGrabbersColor(), QColor(Qt::blue));
    EXPECT_EQ(loaded.GetEditorSTFontFamily(), "PT Astra Fact");
    EXPECT_DOUBLE_EQ(loaded.GetEditorSTFontSize(), 10.0);
}

TEST(ProgramSettingsTest, FBDSchemesSetTheirColoursAndFontsOnly)
{
    zm_ide::ProgramSettings record;
    record.SetDefault();
    record.SetEditorFBDScheme(3);
    EXPECT_EQ(record.color(348), QColor(249, 38, 114));
    EXPECT_EQ(record.color(364), QColor(249, 38, 114).darker(100));
    // Slots keep the colour's own model.
    record.setColor(14, QColor::fromHsv(200, 100, 50, 70));
    EXPECT_EQ(record.color(14), QColor::fromHsv(200, 100, 50, 70));
    record.setColor(14, QColor());
    EXPECT_FALSE(record.color(14).isValid());
    EXPECT_EQ(record.color(2900), QColor(66, 170, 255));
    EXPECT_EQ(record.color(103), QColor(Qt::black));
    // Numbers outside 0 to 3 change nothing; SetDefault keeps the scheme's colours.
    const QByteArray scheme3 = record.Image();
    record.SetEditorFBDScheme(4);
    record.SetEditorFBDScheme(-1);
    EXPECT_EQ(record.Image(), scheme3);
    record.SetDefault();
    EXPECT_EQ(record.GetEditorFBDScheme(), 2);
    EXPECT_EQ(record.color(348), QColor(249, 38, 114));
    // The fonts: size, then the family as UTF-8 with a closing zero.
    const QByteArray image = record.Image();
    double size = 0;
    std::memcpy(&size, image.constData() + 1764, sizeof size);
    EXPECT_DOUBLE_EQ(size, 26.0);
    EXPECT_EQ(QByteArray(image.constData() + 1772), QByteArray("PT Astra Fact"));
}

TEST(ProgramSettingsTest, ThemeChosenTakesEffectAtTheNextStart)
{
    zm_ide::ProgramSettings record;
    record.SetDefault();
    record.SetThemeInTheProgram(1);
    EXPECT_EQ(record.GetTmpThemeInTheProgram(), 0);
    EXPECT_EQ(record.GetCurrentThemeInTheProgram(), 1);
    record.SetThemeInTheProgram(0);
    EXPECT_EQ(record.GetTmpThemeInTheProgram(), 0);
    EXPECT_EQ(record.GetThemeInTheProgram(), 0);
}

} // namespace
