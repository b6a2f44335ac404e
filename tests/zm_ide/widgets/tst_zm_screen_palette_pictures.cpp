// The screen palette's pictures: after the palette is filled, every built-in kind it knows has a
// picture, and every entry of the element tree shows one (the pictures are named by folder and
// file in the type-id table, so the resource scan sees only the folders).

#include "screens/base/zm_screen_element_type_ids.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

class PalettePicturesTest : public CoreTest
{
protected:
    ZMSingletonReset<ZMIconsViewContainer> m_iconsView;
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        m_pPalette = std::make_unique<ZMScreenGraphicElementsContainerWidget>();
        m_pPalette->Init(false);
    }
    void TearDown() override
    {
        m_pPalette->ReleaseAll();
        m_pPalette.reset();
    }
    std::unique_ptr<ZMScreenGraphicElementsContainerWidget> m_pPalette;
};

TEST_F(PalettePicturesTest, EveryBuiltInKindHasAPicture)
{
    int known = 0;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        if (row.library)
            continue;
        bool found = false;
        const QPixmap picture =
            ZMIconsViewContainer::instance()->GetPixmap(row.id, QString(), &found);
        if (!found)
            continue;
        ++known;
        EXPECT_FALSE(picture.isNull()) << row.id << " " << (row.paletteName ? row.paletteName : "");
    }
    EXPECT_GT(known, 100) << "the type-id table lost its palette entries";
}

TEST_F(PalettePicturesTest, EveryEntryOfTheElementTreeShowsAPicture)
{
    auto* tree = qobject_cast<QTreeWidget*>(m_pPalette->Tabs()->widget(0));
    ASSERT_NE(tree, nullptr);
    ASSERT_GT(tree->topLevelItemCount(), 0);
    int entries = 0;
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* category = tree->topLevelItem(c);
        // The library resources' headings hold a list widget, not kinds.
        if (!dynamic_cast<ZMTreeWidgetItem*>(category->child(0)))
            continue;
        EXPECT_FALSE(category->icon(0).pixmap(16, 16).isNull()) << category->text(0).toStdString();
        for (int k = 0; k < category->childCount(); ++k, ++entries)
            EXPECT_FALSE(category->child(k)->icon(0).pixmap(32, 32).isNull())
                << category->child(k)->text(0).toStdString();
    }
    EXPECT_GT(entries, 50);
}

// The icon-size buttons take the dark themes' look (grey, near black while checked); the light
// theme leaves them the system's.
TEST_F(PalettePicturesTest, TheIconSizeButtonsFollowTheTheme)
{
    auto& options = zm_ide::Settings::instance()->m_ProgramSettings;
    // The theme the program started with is the one its widgets take.
    const int started = options.GetTmpThemeInTheProgram();
    for (const int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        options.SetTmpThemeInTheProgram(shown);
        ZMScreenGraphicElementsContainerWidget palette;
        QToolButton* checked = nullptr;
        QToolButton* unchecked = nullptr;
        for (QToolButton* button : palette.findChildren<QToolButton*>())
            if (button->text() == QLatin1String("16") || button->text() == QLatin1String("32"))
                (button->isChecked() ? checked : unchecked) = button;
        ASSERT_NE(checked, nullptr);
        ASSERT_NE(unchecked, nullptr);
        if (shown == 1) {
            EXPECT_TRUE(checked->styleSheet().isEmpty());
            EXPECT_TRUE(unchecked->styleSheet().isEmpty());
            continue;
        }
        EXPECT_EQ(unchecked->grab().toImage().pixelColor(3, 3), QColor(0x40, 0x40, 0x40));
        EXPECT_EQ(checked->grab().toImage().pixelColor(3, 3), QColor(0x10, 0x10, 0x10));
        EXPECT_EQ(unchecked->grab().toImage().pixelColor(0, 8), QColor(0x80, 0x80, 0x86));
    }
    options.SetTmpThemeInTheProgram(started);
}

} // namespace
