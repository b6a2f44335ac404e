// The FBD block palette over the built-in catalogue and a test block library in a folder of its
// own: the groups and rows it lists, the request to place a block when dragging, the tool tip
// over a block's picture, the panel without a project and the drawn block pictures.

#include "zm_ide/widgets/zm_program_fbd_blocks_container_widget.h"

#include "core/base/zm_core.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>

#include <memory>

namespace {

// Checks the block palette through a real, shown widget. The fixture sets the settings first, then
// builds the palette and hands it a core, which is what fills the tree. The tests find rows by
// their header text and send mouse events straight to the tree's viewport, then look at what
// follows: the signal asking to place a block, the tool tip or the row counts. The picture tests
// need no rows and sample single pixels of pixmaps from the static GetPixmap.
class FBDBlockPalette : public ::testing::Test
{
protected:
    // Declared ahead of core and palette, so it is constructed before them and destroyed after
    // them.
    ZMSingletonReset<zm_ide::Settings> m_settings;
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv as long as it lives, so these are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "tst_zm_program_fbd_blocks_container_widget";
        static char* argv[] = {name, nullptr};
        // SetUp builds widgets, and a widget cannot be constructed before a QApplication. There
        // may be only one, hence the test for an existing instance.
        if (!QApplication::instance())
            new QApplication(argc, argv);
        zm_embedded_fbd::ClassIds();
    }

    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetDefault();
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_TEST_BLOCK_LIBRARY_DIR));
        palette = std::make_unique<ZMProgramFBDBlocksContainerWidget>();
        palette->resize(400, 600);
        palette->show();
        // Attaching the core fills the tree. Without this call the panel has no rows for the tests
        // to find.
        palette->SetCore(&core);
        // Lets the pending show and layout events run, so that row positions can be read.
        QApplication::processEvents();
    }

    // The palette was given a pointer to core, so it is destroyed while core still exists.
    void TearDown() override { palette.reset(); }

    // Compares the whole header text with column 0 of the top-level rows and returns the first
    // match, or null when there is none. A caller that uses the result unchecked relies on the
    // group being listed.
    QTreeWidgetItem* group(const QString& header) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (tree()->topLevelItem(i)->text(0) == header)
                return tree()->topLevelItem(i);
        return nullptr;
    }

    ZMProgramFBDBlocksContainerTreeWidget* tree() const { return palette->Tree(); }

    // The adder of the test library, scrolled into view; its row rectangle in the viewport.
    QRect showAdder()
    {
        QTreeWidgetItem* library = group("Test blocks");
        EXPECT_TRUE(library);
        // A gtest ASSERT cannot be used in a function that returns a value, so a missing group
        // returns an empty rectangle, and the caller's ASSERT on isValid() ends the test.
        if (!library)
            return {};
        // A child of a collapsed row has no visible rectangle, so the group is opened before the
        // adder is scrolled to and measured.
        library->setExpanded(true);
        tree()->scrollToItem(library->child(0));
        QApplication::processEvents();
        return tree()->visualItemRect(library->child(0));
    }

    // A move is caused by no button. The buttons held during it go in the separate state argument.
    void move(QPoint at, Qt::MouseButtons buttons)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void press(QPoint at, Qt::MouseButton button)
    {
        mouse(QEvent::MouseButtonPress, at, button, button);
    }
    // Item views take mouse input on their viewport, so positions are in its coordinates.
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack and results can be checked at once.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint global = tree()->viewport()->mapToGlobal(at);
        QMouseEvent event(type, at, at, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &event);
    }

    ZMCore core;
    std::unique_ptr<ZMProgramFBDBlocksContainerWidget> palette;
};

TEST_F(FBDBlockPalette, ListsTheBuiltInGroupsThenTheLibraries)
{
    // isVisibleTo leaves out whether the window itself is on screen and tells only whether the
    // panel has hidden the child.
    ASSERT_TRUE(tree()->isVisibleTo(palette.get()));
    EXPECT_FALSE(palette->Label()->isVisibleTo(palette.get()));
    QStringList headers;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        headers << tree()->topLevelItem(i)->text(0);
    // The whole list is compared, so order counts: eleven built-in groups, then the library's
    // group as the twelfth.
    EXPECT_EQ(headers,
              QStringList({"Logic Functions", "Bitwise Functions", "Arithmetic Functions",
                           "Trigonometric Functions", "Algebraic Functions", "Camporison Functions",
                           "Selection Functions", "Triggers and Counters", "Generators",
                           "Transition by condition", "Filters", "Test blocks"}));
    // Only the offered blocks are listed.
    struct Rows
    {
        const char* header;
        int count;
        const char* first;
    };
    // Six of the twelve groups are sampled by row count and first row, which also pins the sorting
    // at the top of each.
    for (const Rows& r :
         {Rows{"Logic Functions", 8, "<EXIT> - Exit from program"},
          Rows{"Algebraic Functions", 6, "<EXP> - Exponent"},
          Rows{"Camporison Functions", 11, "<==> - Equality"},
          Rows{"Triggers and Counters", 17, "<sTR(8)> - Trigger (byte)"},
          Rows{"Filters", 10, "<LRATE> - Speed limit"}, Rows{"Test blocks", 1, "<ADD> - Adder"}}) {
        QTreeWidgetItem* g = group(r.header);
        // Stops before the null group would be dereferenced below.
        ASSERT_TRUE(g) << r.header;
        EXPECT_EQ(g->childCount(), r.count) << r.header;
        ASSERT_GT(g->childCount(), 0);
        EXPECT_EQ(g->child(0)->text(0), r.first) << r.header;
        EXPECT_FALSE(g->child(0)->icon(0).isNull()) << r.header;
        EXPECT_FALSE(g->flags() & Qt::ItemIsSelectable) << r.header;
    }
    // Transitions are drawn as arrows, the others as boxes.
    const auto drawType = [this](const char* header) {
        return static_cast<ZMFBDTreeWidgetItem*>(group(header)->child(0))->Config().DrawType;
    };
    EXPECT_EQ(drawType("Transition by condition"), CZMFBDDrawType::RightTriangle);
    EXPECT_EQ(drawType("Logic Functions"), CZMFBDDrawType::Rectangle);
    auto* adder = static_cast<ZMFBDTreeWidgetItem*>(group("Test blocks")->child(0));
    // The library name and class id 7 checked here are the values that the drag test expects back
    // in its request.
    EXPECT_EQ(adder->Config().LibName, "ZMTestBlocks");
    EXPECT_EQ(adder->Config().ClassID, 7u);
    // Only the end of the path is compared, because the folder comes from the build's
    // ZM_TEST_BLOCK_LIBRARY_DIR.
    EXPECT_TRUE(adder->Config().LibPath.endsWith("/libzm_fs_test_blocks.so"));
    EXPECT_EQ(adder->Config().Inputs, 3u);
    EXPECT_EQ(adder->Config().Outputs, 1u);
}

// The request names the block pressed, once a press, when the left button has gone the
// start-drag distance; moves without a left press, or from a group row, ask nothing.
TEST_F(FBDBlockPalette, DraggingABlockAsksOnceToPlaceThePressedOne)
{
    QList<std::tuple<ZMBlockConfigTupleID, size_t, QString>> requests;
    QObject::connect(palette.get(), &ZMProgramFBDBlocksContainerWidget::onBeginBlockMove,
                     [&requests](ZMBlockConfigTupleID id, size_t classId, QString library) {
                         requests.append({id, classId, library});
                     });
    const QRect row = showAdder();
    ASSERT_TRUE(row.isValid());
    // The shortest move that counts as a drag. With a start distance of 10 pixels, far is (10, 0)
    // and far * 2 is (20, 0).
    const QPoint far(QApplication::startDragDistance(), 0);
    // Three cases that must ask nothing: hovering, a left-button move whose press the tree never
    // saw, and a full-distance move after a right press.
    move(row.center(), Qt::NoButton);
    move(row.center() + far, Qt::LeftButton);
    press(row.center(), Qt::RightButton);
    move(row.center() + far, Qt::RightButton);
    EXPECT_TRUE(requests.isEmpty());
    press(row.center(), Qt::LeftButton);
    move(row.center() + QPoint(1, 0), Qt::LeftButton);
    EXPECT_TRUE(requests.isEmpty()) << "a shake is no drag";
    move(row.center() + far, Qt::LeftButton);
    // Still the same press, now at twice the distance. The list must stay at one entry.
    move(row.center() + far * 2, Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0],
              std::make_tuple(ZMBlockConfigTupleID(0), size_t(7), QStringLiteral("ZMTestBlocks")));
    // A group row is no block.
    const QRect header = tree()->visualItemRect(group("Test blocks"));
    press(header.center(), Qt::LeftButton);
    // The previous press was on the adder, so this also shows that the adder is not kept as the
    // block to place: the count stays at 1.
    move(header.center() + far * 2, Qt::LeftButton);
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(FBDBlockPalette, TheDescriptionShowsOverThePictureOnly)
{
    const QRect row = showAdder();
    ASSERT_TRUE(row.isValid());
    QTreeWidgetItem* adder = group("Test blocks")->child(0);
    // The picture begins one indicator width into the row. The first probe lies 4 pixels inside
    // it, the second 2 pixels from the row's right end.
    const int pictureLeft = row.left() + tree()->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    move(QPoint(pictureLeft + 4, row.center().y()), Qt::NoButton);
    EXPECT_EQ(adder->toolTip(0), "Adds A and B.");
    // The tip is set on the item itself as the mouse moves, so leaving the picture has to clear
    // the text the first move put there.
    move(QPoint(row.right() - 2, row.center().y()), Qt::NoButton);
    EXPECT_EQ(adder->toolTip(0), "");
}

TEST_F(FBDBlockPalette, WithoutAProjectOnlyTheHintShows)
{
    palette->SetCore(nullptr);
    EXPECT_FALSE(tree()->isVisibleTo(palette.get()));
    EXPECT_TRUE(palette->Label()->isVisibleTo(palette.get()));
    EXPECT_EQ(palette->Label()->text(), "No diagram selected");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    palette->SetCore(&core);
    // Attaching the core again builds the list once more from empty: 12 groups, not 24.
    EXPECT_EQ(tree()->topLevelItemCount(), 12);
}

TEST_F(FBDBlockPalette, BlockPicturesCarryOneMarkPerPin)
{
    // Converts the whole pixmap on each call, which is fine for a few probes. The full scan
    // further down converts once instead.
    const auto alpha = [](const QPixmap& p, int x, int y) {
        return p.toImage().pixelColor(x, y).alpha();
    };
    const QPixmap box = ZMProgramFBDBlocksContainerWidget::GetPixmap(QSize(36, 32), "AND", 3, 1,
                                                                     CZMFBDDrawType::Rectangle);
    ASSERT_EQ(box.size(), QSize(36, 32));
    // Marks are 4 pixels apart, so three inputs give y = 4, 8 and 12 in the left column x = 2, and
    // a fourth at 16 must be missing. The single output sits at y = 4 in the right column x = 33.
    for (int y : {4, 8, 12})
        EXPECT_GT(alpha(box, 2, y), 0) << y;
    EXPECT_EQ(alpha(box, 2, 16), 0);
    EXPECT_GT(alpha(box, 33, 4), 0);
    EXPECT_EQ(alpha(box, 33, 8), 0);
    // The arrow has one output line in the middle whatever the count.
    const QPixmap arrow = ZMProgramFBDBlocksContainerWidget::GetPixmap(
        QSize(36, 32), "IF", 2, 3, CZMFBDDrawType::RightTriangle);
    // Three outputs were asked for, yet the mark is at y = 15, about half of the height 32, and
    // none is at y = 4 where a box has its first.
    EXPECT_GT(alpha(arrow, 33, 15), 0);
    EXPECT_EQ(alpha(arrow, 33, 4), 0);
    const QPixmap none =
        ZMProgramFBDBlocksContainerWidget::GetPixmap(QSize(36, 32), "X", 2, 2, CZMFBDDrawType(7));
    const QImage empty = none.toImage();
    // ASSERT ends the test at the first painted pixel, instead of reporting up to 36 * 32 = 1152
    // failures.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 36; ++x)
            ASSERT_EQ(empty.pixelColor(x, y).alpha(), 0);
}

// The picture's body is the block colour of the diagram from its top edge down, as the block
// looks when placed; a lighter top would promise a block the diagram never draws.
TEST_F(FBDBlockPalette, BlockPicturesAreTheBlockColourFromTheTopDown)
{
    const QColor fill = zm_fbd_look::ColourOf(zm_fbd_look::Colour::Block);
    // The caption is empty so that no letters cross the sampled columns 9, 18 and 27, a quarter,
    // half and three quarters of the width 36. Comparing names in HexArgb form includes alpha, so
    // a translucent body fails too.
    const QImage box = ZMProgramFBDBlocksContainerWidget::GetPixmap(QSize(36, 32), QString(), 1, 1,
                                                                    CZMFBDDrawType::Rectangle)
                           .toImage();
    // Inside the outline, away from its rounded corners.
    for (int y = 1; y < 30; ++y)
        for (int x : {9, 18, 27})
            ASSERT_EQ(box.pixelColor(x, y).name(QColor::HexArgb), fill.name(QColor::HexArgb))
                << x << "," << y;
}

} // namespace
