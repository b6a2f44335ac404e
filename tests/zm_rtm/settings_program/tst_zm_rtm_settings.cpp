// The runtime's program settings: the options record's byte image, the recent-projects list and
// what the settings store keeps of both, the load state's signal.

#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>

namespace {

// Checks the runtime's settings object against a throwaway store. Before each test the fixture
// points QSettings' user scope at a temporary folder and only then fetches the settings instance,
// so nothing is read from or written to the user's own configuration. Tests either drive the
// object through its load, save and setter calls, or plant raw values with store() and load them.
// The options record is compared as bytes, so a change to its layout shows up here. State carries
// over between loads within a test, and several expectations rely on that.
class RuntimeSettingsTest : public ::testing::Test
{
protected:
    // Declared ahead of m_Dir, so it is constructed first and destroyed last, after the temporary
    // folder has been removed.
    ZMSingletonReset<zm_rtm::Settings> m_settings;
    // QSettings::setPath affects only QSettings objects created afterwards, so both paths are set
    // before instance() is asked for. If the folder cannot be made, the assertion leaves early and
    // googletest skips the test body, so the null m_pSettings is not used.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Dir.path());
        m_pSettings = zm_rtm::Settings::instance();
    }
    // Each call opens the store anew under the redirected path. Used as a temporary, the object is
    // destroyed at the end of the statement, and a value set through it is visible to the load
    // that follows.
    static QSettings store()
    {
        return QSettings(QStringLiteral("Virelo"), QStringLiteral("zm_rtm"));
    }

    QTemporaryDir m_Dir;
    zm_rtm::Settings* m_pSettings = nullptr;
};

TEST_F(RuntimeSettingsTest, AFreshStoreGivesTheDefaults)
{
    m_pSettings->LoadProgramSettings();
    m_pSettings->LoadRecentFiles();
    const zm_rtm::ProgramSettings& options = m_pSettings->GetProgramSettings();
    EXPECT_EQ(options.RecentMaximum(), 10);
    EXPECT_EQ(options.GetThemeInTheProgram(), 0);
    EXPECT_EQ(options.DebugDimension(), 5);
    EXPECT_EQ(options.FirstColor(), QColor(0x23, 0x1D, 0x1E));
    EXPECT_TRUE(m_pSettings->GetRecentFilesList().isEmpty());
    EXPECT_TRUE(m_pSettings->GetLastProjectFileName().isEmpty());
    EXPECT_EQ(m_pSettings->GetLoadState(), zm_rtm::NoProject);
    EXPECT_EQ(m_pSettings->GetProgramFilterFiles(),
              QStringLiteral("ZM SCADA files (*.rtm);;All files (*.*)"));
}

TEST_F(RuntimeSettingsTest, TheOptionsRecordIsItsFortyOneByteImage)
{
    // The 41 bytes are 1 for the recent maximum, 16 for each of two colours and 4 for each of two
    // integers. An 8-bit channel is widened by repeating its byte, so 0x23 is stored as 0x2323;
    // fromHex skips the blanks.
    const QByteArray image = m_pSettings->GetProgramSettings().ToBytes();
    const QByteArray expected = QByteArray::fromHex(
        "0a"                                 // recent maximum 10
        "01000000ffff2323 1d1d1e1e 00000000" // RGB, alpha, red, green, blue, padding
        "01000000ffff2323 1d1d1e1e 00000000" // the second colour
        "05000000"                           // the drivers view's dimension choice
        "00000000");                         // dark theme
    EXPECT_EQ(image.toHex(), expected.toHex());
}

// A colour slot is QColor's own record, its model code and five words: a colour in any model Qt
// knows loads as that colour and is saved back byte for byte; a model code Qt does not know
// reads as no colour.
TEST_F(RuntimeSettingsTest, AStoredColourOfAnyModelLoadsAndSavesAsStored)
{
    // Expected words follow QColor's own scales. Hue is in hundredths of a degree: 120 gives
    // 12000, or 0x2EE0, stored as e02e, and no hue is ffff. Other 8-bit components are multiplied
    // by 257, so 100 gives 0x6464. Extended RGB holds half-precision floats: 1.0 is 0x3C00 and 1.5
    // is 0x3E00.
    const struct
    {
        const char* what;
        const char* slot; // model, alpha, four words and the tail, little-endian
        QColor loaded;
    } cases[] = {
        {"RGB", "01000000 ffff 0101 0202 0303 0000 0000", QColor(1, 2, 3)},
        {"HSV", "02000000 ffff e02e 8080 ffff 0000 0000", QColor::fromHsv(120, 128, 255)},
        {"HSV of no hue", "02000000 ffff ffff 0000 8080 0000 0000", QColor::fromHsv(-1, 0, 128)},
        {"CMYK", "03000000 ffff 0a0a 1414 1e1e 2828 0000", QColor::fromCmyk(10, 20, 30, 40)},
        {"HSL", "04000000 8080 c05d 6464 3232 0000 0000", QColor::fromHsl(240, 100, 50, 128)},
        {"extended RGB", "05000000 003c 003e 0000 0000 0000 0000", QColor::fromRgbF(1.5, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zm_rtm::ProgramSettings options;
        options.SetDefault();
        QByteArray image = options.ToBytes();
        // Offset 1 skips the recent maximum. Replacing 16 bytes with 16 keeps the image at its
        // full length, so the load sees a complete record.
        image.replace(1, 16, QByteArray::fromHex(c.slot));
        store().setValue(QStringLiteral("ProgramRTMSettings102"), image);
        m_pSettings->LoadProgramSettings();
        const QColor loaded = m_pSettings->GetProgramSettings().FirstColor();
        EXPECT_EQ(loaded.spec(), c.loaded.spec());
        EXPECT_EQ(loaded, c.loaded) << loaded.name(QColor::HexArgb).toStdString();
        // Written back as read, the slot holds what it held.
        m_pSettings->GetProgramSettings().SetFirstColor(loaded);
        // Comparing the whole image, not just the slot, also shows that the neighbouring fields
        // came through unchanged.
        EXPECT_EQ(m_pSettings->GetProgramSettings().ToBytes().toHex().toStdString(),
                  image.toHex().toStdString());
    }
    // The codes are 6, one past extended RGB, and -1. Only the four code bytes are replaced; the
    // component words stay those of the default colour, so the code alone makes the colour
    // invalid.
    for (const char* unknown : {"06000000", "ffffffff"}) {
        SCOPED_TRACE(unknown);
        zm_rtm::ProgramSettings options;
        options.SetDefault();
        QByteArray image = options.ToBytes();
        image.replace(1, 4, QByteArray::fromHex(unknown));
        store().setValue(QStringLiteral("ProgramRTMSettings102"), image);
        m_pSettings->LoadProgramSettings();
        EXPECT_FALSE(m_pSettings->GetProgramSettings().FirstColor().isValid());
    }
}

TEST_F(RuntimeSettingsTest, AShortStoredImageOverlaysTheStartAndAWrongLengthIsIgnored)
{
    // A single byte reaches only the recent maximum, which becomes 3; the dimension choice lies
    // beyond it and keeps its default of 5.
    store().setValue(QStringLiteral("ProgramRTMSettings102"), QByteArray(1, char(3)));
    m_pSettings->LoadProgramSettings();
    EXPECT_EQ(m_pSettings->GetProgramSettings().RecentMaximum(), 3);
    EXPECT_EQ(m_pSettings->GetProgramSettings().DebugDimension(), 5);

    // The lengths tried are 0 and 42, one byte more than a full record. The 3 expected afterwards
    // is left from the load above; had the long image been accepted, the maximum would read 7.
    for (const QByteArray& wrong : {QByteArray(), QByteArray(42, char(7))}) {
        store().setValue(QStringLiteral("ProgramRTMSettings102"), wrong);
        m_pSettings->LoadProgramSettings();
        EXPECT_EQ(m_pSettings->GetProgramSettings().RecentMaximum(), 3);
    }
}

// The debug window's dimension choice is an index into its list of the twelve dimensions. It
// only picks the window's editor, so every stored number loads as stored, without a word, one
// outside the list too (the window then shows no entry: tst_zm_rtm_debug_dialog).
TEST_F(RuntimeSettingsTest, ADebugDimensionLoadsAsStoredWithoutAWord)
{
    // Static because the handler must be a plain function pointer: its lambda can capture nothing,
    // yet still has to reach this list.
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    // -1 and 12 lie just outside the valid indexes 0 to 11, and the two limits cover the full
    // 32-bit range.
    for (const std::int32_t stored : {-1, 12, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), 0, 11}) {
        SCOPED_TRACE(stored);
        warnings.clear();
        zm_rtm::ProgramSettings options;
        options.SetDebugDimension(stored);
        store().setValue(QStringLiteral("ProgramRTMSettings102"), options.ToBytes());
        m_pSettings->LoadProgramSettings();
        EXPECT_EQ(m_pSettings->GetProgramSettings().DebugDimension(), stored);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }
    // The checks above are EXPECTs, which do not leave the test on failure, so the previous
    // handler is put back even then.
    qInstallMessageHandler(previous);
}

TEST_F(RuntimeSettingsTest, OptionsAndTheLastProjectSurviveARestart)
{
    m_pSettings->GetProgramSettings().SetThemeInTheProgram(1);
    m_pSettings->GetProgramSettings().SetFirstColor(QColor(1, 2, 3, 4));
    m_pSettings->SetLastProjectFileName(QStringLiteral("/p/a.rtm"));
    // This one save has to carry the last project's name as well as the options, since nothing
    // else is called before the instance is released.
    m_pSettings->SaveProgramSettings();
    zm_rtm::Settings::releaseInstance();

    zm_rtm::Settings* restarted = zm_rtm::Settings::instance();
    // Values are read through the newly fetched pointer; m_pSettings belongs to the released
    // instance and must not be used from here on.
    restarted->LoadProgramSettings();
    EXPECT_EQ(restarted->GetProgramSettings().GetThemeInTheProgram(), 1);
    EXPECT_EQ(restarted->GetProgramSettings().FirstColor(), QColor(1, 2, 3, 4));
    EXPECT_EQ(restarted->GetLastProjectFileName(), QStringLiteral("/p/a.rtm"));
}

TEST_F(RuntimeSettingsTest, TheRecentListKeepsTheNewestFirstUpToItsMaximum)
{
    // Eleven additions against the default maximum of 10 push out the oldest, leaving 11 at the
    // front and 2 at the end.
    for (int n = 1; n <= 11; ++n)
        m_pSettings->AddRecentFile(QStringLiteral("/p/%1.rtm").arg(n));
    // Held by reference, so the later checks see each further change to the list without fetching
    // it again.
    QStringList& recent = m_pSettings->GetRecentFilesList();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("/p/11.rtm"));
    EXPECT_EQ(recent.last(), QStringLiteral("/p/2.rtm"));

    // Entry 5 is already in the list, so it moves to the front: the size stays 10 and the name
    // occurs once.
    m_pSettings->AddRecentFile(QStringLiteral("/p/5.rtm"));
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("/p/5.rtm"));
    EXPECT_EQ(recent.count(QStringLiteral("/p/5.rtm")), 1);

    // With a maximum of 0 even the entry just added must not remain.
    m_pSettings->GetProgramSettings().SetRecentMaximum(0);
    m_pSettings->AddRecentFile(QStringLiteral("/p/new.rtm"));
    EXPECT_FALSE(recent.contains(QStringLiteral("/p/new.rtm")));
}

TEST_F(RuntimeSettingsTest, SavingAShorterListLeavesOnlyItsKeys)
{
    for (int n = 1; n <= 10; ++n)
        m_pSettings->AddRecentFile(QStringLiteral("/p/%1.rtm").arg(n));
    m_pSettings->SaveRecentFiles();
    m_pSettings->ClearRecentFiles();
    for (int n = 1; n <= 3; ++n)
        m_pSettings->AddRecentFile(QStringLiteral("/q/%1.rtm").arg(n));
    // The store still has ten keys from the first save, so this one must also remove Recent_4 to
    // Recent_10, or old projects would return on the next load.
    m_pSettings->SaveRecentFiles();

    QSettings saved = store();
    saved.beginGroup(QStringLiteral("Recent"));
    EXPECT_EQ(saved.childKeys(),
              (QStringList{QStringLiteral("Recent_1"), QStringLiteral("Recent_2"),
                           QStringLiteral("Recent_3")}));
    saved.endGroup();
    // Three entries are still in memory here, so a size of 3 afterwards also shows that loading
    // does not double them.
    m_pSettings->LoadRecentFiles();
    EXPECT_EQ(m_pSettings->GetRecentFilesList().first(), QStringLiteral("/q/3.rtm"));
    EXPECT_EQ(m_pSettings->GetRecentFilesList().size(), 3);
}

TEST_F(RuntimeSettingsTest, TheLoadStateSignalsChangesOnly)
{
    QSignalSpy spy(m_pSettings, &zm_rtm::Settings::loadStateChanged);
    // Of the four calls two change nothing: the state starts as NoProject, and ProjectLoaded is
    // set twice. That leaves two signals.
    m_pSettings->SetLoadState(zm_rtm::NoProject);
    m_pSettings->SetLoadState(zm_rtm::ProjectLoaded);
    m_pSettings->SetLoadState(zm_rtm::ProjectLoaded);
    m_pSettings->SetLoadState(zm_rtm::ProjectRunning);
    // An ASSERT, because the next line reads the second recorded signal, which must exist.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<zm_rtm::LoadState>(), zm_rtm::ProjectRunning);
    // Reads the state by name through Qt's meta-object system, so a renamed or undeclared property
    // fails here rather than at compile time.
    const QVariant property = m_pSettings->property("CurrentLoadState");
    EXPECT_TRUE(property.isValid()) << property.typeName();
    EXPECT_EQ(property.toInt(), int(zm_rtm::ProjectRunning)) << property.typeName();
}

TEST_F(RuntimeSettingsTest, FoldersFollowTheProgramDirectory)
{
    // Given without a trailing slash, the path comes back with one, and the folders below are
    // joined to it without doubling it.
    m_pSettings->SetProgramDirPath(QStringLiteral("/opt/zm"));
    EXPECT_EQ(m_pSettings->GetProgramDirPath(), QStringLiteral("/opt/zm/"));
    EXPECT_EQ(m_pSettings->GetTemplatesDirPath(), QStringLiteral("/opt/zm/Templates"));
    EXPECT_EQ(m_pSettings->GetLanguageDirPath(), QStringLiteral("/opt/zm/translations"));
    EXPECT_EQ(m_pSettings->GetSoundsDirPath(), QStringLiteral("/opt/zm/Sounds"));
    EXPECT_EQ(m_pSettings->GetProgramSystemDictionaryFileName(), QStringLiteral("system.zmdic"));
    EXPECT_EQ(m_pSettings->GetProgramTitle(), QStringLiteral("ZM SCADA"));
}

} // namespace
