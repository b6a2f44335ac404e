// The screen palette's pictures: after the palette is filled, every built-in kind it knows has a
// picture, and every entry of the element tree shows one (the pictures are named by folder and
// file in the type-id table, so the resource scan sees only the folders).

#include "screens/base/zm_screen_element_type_ids.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QTabWidget>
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

} // namespace
