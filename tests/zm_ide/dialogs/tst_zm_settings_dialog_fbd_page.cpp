// The FBD editor's page of the settings dialog over a working options record: the controls it
// shows, that building it writes nothing, and the options each control writes.

#include "zm_ide/dialogs/zm_settings_dialog_fbd_page.h"

#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

class FBDSettingsPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_zm_settings_dialog_fbd_page";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }

    void SetUp() override
    {
        settings.SetDefault();
        settings.SetTmpThemeInTheProgram(1);  // the theme the program runs with
        settings.SetEditorFBDSchemeNumber(2); // not a scheme of the light theme
        QByteArray image = settings.Image();
        image[171] = 0; // arrays in full
        image[183] = 1; // tool tips for blocks
        image[184] = 1; // and for their pins
        settings.OverwriteImage(image);
        settings.SetFBDMinimumCellSize(300); // beyond the spin box
    }

    template <class W> W* control(QWidget& page, const char* name)
    {
        return page.findChild<W*>(QString::fromLatin1(name));
    }

    zm_ide::ProgramSettings settings;
};

TEST_F(FBDSettingsPage, BuildingThePageWritesNothing)
{
    ZMSettingsDialog_EditorFBD page(settings);
    auto* schemes = control<QComboBox>(page, "cbColorScheme");
    ASSERT_EQ(schemes->count(), 2);
    EXPECT_EQ(schemes->itemText(0), "White");
    EXPECT_EQ(schemes->itemText(1), "Grayscale");
    EXPECT_EQ(schemes->currentIndex(), 0);
    EXPECT_EQ(control<QSpinBox>(page, "sbMinumumGridSize")->value(), 200);
    EXPECT_TRUE(control<QCheckBox>(page, "cbShowToolTipsForBlockInputsOutputs")->isEnabled());
    page.Init();
    EXPECT_EQ(settings.GetEditorFBDScheme(), 2);
    EXPECT_EQ(settings.GetFBDMinimumCellSize(), 300);
    EXPECT_FALSE(settings.GetFBDShowShortArray());
}

TEST_F(FBDSettingsPage, EachControlWritesItsOption)
{
    ZMSettingsDialog_EditorFBD page(settings);
    page.Init();
    control<QCheckBox>(page, "cbDoShowArraysInShorthandForm")->setChecked(true);
    EXPECT_TRUE(settings.GetFBDShowShortArray());
    control<QCheckBox>(page, "cbShowToolTipsForRegisters")->click();
    EXPECT_EQ(settings.GetFBDConnectorToolTips(),
              control<QCheckBox>(page, "cbShowToolTipsForRegisters")->isChecked());

    // Blocks off: the pins' box is disabled and keeps its option.
    auto* pins = control<QCheckBox>(page, "cbShowToolTipsForBlockInputsOutputs");
    control<QCheckBox>(page, "cbShowToolTipsForBlocks")->click();
    EXPECT_FALSE(settings.GetFBDBlockToolTips());
    EXPECT_FALSE(pins->isEnabled());
    EXPECT_TRUE(settings.GetFBDPinToolTips());
    control<QCheckBox>(page, "cbShowToolTipsForBlocks")->click();
    EXPECT_TRUE(pins->isEnabled());
    pins->click();
    EXPECT_FALSE(settings.GetFBDPinToolTips());

    control<QSpinBox>(page, "sbMinumumGridSize")->setValue(120);
    EXPECT_EQ(settings.GetFBDMinimumCellSize(), 120);

    control<QComboBox>(page, "cbColorScheme")->setCurrentIndex(1);
    EXPECT_EQ(settings.GetEditorFBDScheme(), 1);
}

} // namespace
