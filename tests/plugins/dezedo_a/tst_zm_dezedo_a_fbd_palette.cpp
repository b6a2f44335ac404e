// The development environment's FBD block palette over the program folder: the fire-alarm block
// library's tab and its twenty blocks, each row carrying what placing the block needs.

#include "core/base/zm_core.h"
#include "tests/zm_singleton_reset.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(FireBlockPalette, TheLibraryFillsItsOwnTab)
{
    // QApplication keeps references to argc and argv for its whole life, so they are static; the
    // application itself is created once, since widgets need it, and is not deleted here.
    static int argc = 1;
    static char name[] = "tst_zm_dezedo_a_fbd_palette";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    ZMSingletonReset<zm_ide::Settings> settings;
    zm_embedded_fbd::ClassIds();
    zm_ide::Settings::instance()->m_ProgramSettings.SetDefault();
    zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    ZMCore core;
    auto palette = std::make_unique<ZMProgramFBDBlocksContainerWidget>();
    palette->SetCore(&core);

    QTreeWidget* tree = palette->Tree();
    QTreeWidgetItem* tab = nullptr;
    // The tab is found by its caption, not its position, so other libraries' tabs may stand before
    // or after it.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == "DEZEDO A")
            tab = tree->topLevelItem(i);
    ASSERT_NE(tab, nullptr);
    // Fatal on a mismatch, because the loop below casts child(i) unchecked and child() gives null
    // past the last row.
    ASSERT_EQ(tab->childCount(), 20);
    for (int i = 0; i < 20; ++i) {
        const ZMFBDBlockConfig& block = static_cast<ZMFBDTreeWidgetItem*>(tab->child(i))->Config();
        // Rows follow class ids, which start at 1: row 0 holds class 1 and row 19 class 20.
        EXPECT_EQ(block.ClassID, std::size_t(i + 1));
        EXPECT_EQ(block.LibName, "zmdezedo_a_fbd.dll");
        EXPECT_TRUE(block.LibPath.endsWith("/libzm_dezedo_a_fbd.so"));
        EXPECT_FALSE(block.Comment.isEmpty()) << i;
        EXPECT_FALSE(tab->child(i)->icon(0).isNull()) << i;
    }
    // Row 6 is class 7 by the order checked above.
    const ZMFBDBlockConfig& kdrn02 = static_cast<ZMFBDTreeWidgetItem*>(tab->child(6))->Config();
    EXPECT_EQ(kdrn02.Caption, "КДРН-02");
    EXPECT_EQ(kdrn02.Inputs, 7u);
    EXPECT_EQ(kdrn02.Outputs, 23u);
    EXPECT_EQ(static_cast<ZMFBDTreeWidgetItem*>(tab->child(16))->Config().Name,
              "Комбинированый неадресный оповещатель");

    // The palette holds a pointer to core, so it goes while core still exists.
    palette.reset();
}

} // namespace
