// The preferences' apply flow over a stand-in window: the panels told of a change, a new font
// size or theme asking for a restart ("Later" stays, "Exit from program" stores the options and
// leaves without the exit question), and the dialog's category kept per project.

#include "zm_ide/project_services/zm_preferences_flow.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

namespace {

class StandInWindow : public IZMPreferencesSite
{
public:
    // No is the button labelled "Later", so a test that sets no answer stays in the program.
    QMessageBox::StandardButton answer = QMessageBox::No;
    // Empty until Ask runs, which is how the tests tell that no box was shown; a second box would
    // replace the first.
    std::optional<zm_kit::MessageBoxRequest> asked;
    int left = 0;

    QMessageBox::StandardButton Ask(const zm_kit::MessageBoxRequest& request, WaitCursor&) override
    {
        asked = request;
        return answer;
    }
    void LeaveWithoutAsking() override { ++left; }
};

// Looks the instance up on each call instead of keeping a reference, because the tests release the
// settings singleton and go on with a new one.
zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

class PreferencesFlow : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static rather than locals.
        static int argc = 1;
        static char name[] = "tst_zm_preferences_flow";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        // The result is dropped: the call is there to construct the static store before a
        // QSettings is opened below.
        settingsStore();
        QSettings store(zm_ide::Settings::instance()->GetProgramOrganization(),
                        zm_ide::Settings::instance()->GetProgramApplication());
        // Drops what an earlier test stored; sync() carries the clearing out at once, so a
        // Settings object that loads later finds no options.
        store.clear();
        store.sync();
        // The lambdas capture the fixture and have no context object, so the connections last as
        // long as the sender. The change container is therefore among the singletons reset with
        // the fixture; one that lived on would call into a destroyed test.
        QObject::connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onAboutChanged,
                         [this] { ++aboutChanged; });
        QObject::connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onChanged,
                         [this] { ++changed; });
    }
    static zm_ide_test::SettingsStore& settingsStore()
    {
        static zm_ide_test::SettingsStore settings;
        return settings;
    }

    // Declared first, so it is constructed before the window and the counters and destroyed after
    // them.
    ZMSingletonReset<zm_ide::Settings, ZMCoreChangeContainer, ZMCoreConfigContainer> m_Singletons;
    int aboutChanged = 0;
    int changed = 0;
    StandInWindow window;
};

} // namespace

TEST_F(PreferencesFlow, OptionsThatNeedNoRestartAreToldToThePanelsAtOnce)
{
    ZMPreferencesFlow flow(window);
    options().SetMaxRecentFiles(options().GetMaxRecentFiles() + 1);
    flow.Apply();
    EXPECT_FALSE(window.asked.has_value());
    EXPECT_EQ(aboutChanged, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(window.left, 0);
}

TEST_F(PreferencesFlow, ANewFontSizeOrThemeAsksWhetherToLeaveNow)
{
    const struct
    {
        const char* what;
        // A plain function pointer suffices, since the lambdas capture nothing and reach the
        // settings through options().
        void (*change)();
        QMessageBox::StandardButton answer;
        bool leaves;
    } cases[] = {
        {"font size, later",
         [] { options().SetProgramFontSize(options().GetProgramFontSize() + 2); }, QMessageBox::No,
         false},
        {"font size, exit",
         [] { options().SetProgramFontSize(options().GetProgramFontSize() + 2); }, QMessageBox::Ok,
         true},
        {"theme, exit",
         [] { options().SetThemeInTheProgram(options().GetCurrentThemeInTheProgram() + 1); },
         QMessageBox::Ok, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the options the case before left in memory, so the change below starts from a
        // fresh settings object.
        ZMSingletonReset<zm_ide::Settings>::release();
        aboutChanged = changed = 0;
        window = StandInWindow();
        // Made before the change: the flow takes the options it finds now as the state that Apply
        // compares with.
        ZMPreferencesFlow flow(window);
        const int size = options().GetProgramFontSize();
        c.change();
        const int changedSize = options().GetProgramFontSize();
        window.answer = c.answer;
        flow.Apply();
        ASSERT_TRUE(window.asked.has_value());
        const zm_kit::MessageBoxRequest& box = *window.asked;
        EXPECT_EQ(box.text,
                  QString("Changes in some parameters require a restart of the program."));
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.buttons, QMessageBox::Ok | QMessageBox::No);
        EXPECT_EQ(box.escapeButton, QMessageBox::No);
        EXPECT_EQ(box.buttonTexts.size(), 2);
        // value() gives an empty pair for a missing entry, so a short list fails the comparison
        // instead of reading past the end.
        EXPECT_EQ(box.buttonTexts.value(0).second, QString("Later"));
        EXPECT_EQ(box.buttonTexts.value(1).second, QString("Exit from program"));
        EXPECT_EQ(window.left, c.leaves ? 1 : 0);
        // Leaving tells nothing more to panels about to close.
        EXPECT_EQ(aboutChanged, c.leaves ? 0 : 1);
        EXPECT_EQ(changed, c.leaves ? 0 : 1);
        // What a leaving program stores is what the next start reads.
        ZMSingletonReset<zm_ide::Settings>::release();
        zm_ide::Settings::instance()->LoadProgramSettings();
        // With a size of 10, "later" has 12 in memory but reads 10 back, as nothing was stored,
        // while "exit" reads 12. The theme case leaves the size alone and so expects the old one
        // although it leaves.
        EXPECT_EQ(options().GetProgramFontSize(),
                  c.leaves && changedSize != size ? changedSize : size);
    }
}

TEST_F(PreferencesFlow, AChangeIsMeasuredFromWhenTheDialogLastOpened)
{
    ZMPreferencesFlow flow(window);
    options().SetProgramFontSize(options().GetProgramFontSize() + 1);
    // Moves the baseline: from a size of 10 the option is already 11 here, so the first Apply
    // compares 11 with 11 and asks nothing, and the second compares 12 with 11 and asks.
    flow.BeginDialog();
    flow.Apply();
    EXPECT_FALSE(window.asked.has_value());
    options().SetProgramFontSize(options().GetProgramFontSize() + 1);
    flow.Apply();
    EXPECT_TRUE(window.asked.has_value());
}

TEST_F(PreferencesFlow, TheDialogOpensOnTheCategoryItShowedLastForTheSameProject)
{
    ZMPreferencesFlow flow(window);
    EXPECT_EQ(flow.BeginDialog(), QString("COMMON"));
    flow.EndDialog("MOUSE");
    EXPECT_EQ(flow.BeginDialog(), QString("MOUSE"));
    flow.EndDialog(QString()); // nothing shown: the last one stays
    EXPECT_EQ(flow.BeginDialog(), QString("MOUSE"));
    zm_ide::Settings::instance()->SetLastProjectFileName("/projects/a.zm_scada_prj");
    // The category is kept under the last project's file name, so a project without one of its own
    // gets the default and not the MOUSE shown before.
    EXPECT_EQ(flow.BeginDialog(), QString("COMMON"));
    flow.EndDialog("EDITORST");
    zm_ide::Settings::instance()->SetLastProjectFileName("/projects/b.zm_scada_prj");
    EXPECT_EQ(flow.BeginDialog(), QString("COMMON"));
    zm_ide::Settings::instance()->SetLastProjectFileName("/projects/a.zm_scada_prj");
    EXPECT_EQ(flow.BeginDialog(), QString("EDITORST"));
    zm_ide::Settings::instance()->SetLastProjectFileName(QString());
    // An empty project name has its own entry too: MOUSE was stored before a project was named and
    // comes back with the empty name.
    EXPECT_EQ(flow.BeginDialog(), QString("MOUSE"));
}
