// The drawing half of the diagram's layout pass over lists of the test's own and a plain
// scene, without a diagram widget: where each element's item stands, the links and the value
// labels, and that the elements let go of the items before the scene deletes them.

#include "zm_ide/fbd/main/qzm_diagramwidget_items.h"

#include "tests/zm_ide/fbd/main/zm_diagram_lists_test_support.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"

#include <QGraphicsScene>
#include <QPixmap>

namespace {

using namespace zm_diagram_lists_test;

// Block (2, 1) with a constant X and Y fed by the register in (0, 1); a header, two bookmarks
// and a breakpoint in the block's cell; a comment in (3, 2).
class DiagramItems : public DiagramLists
{
protected:
    void SetUp() override
    {
        DiagramLists::SetUp();
        Zm::CZMEntrySettings constant = pin("X", tdIN, CZMLinkType::Constant);
        constant.InitCZMData(42.0);
        block = addBlock(2, 1, {constant, pin("Y", tdIN)});
        reg = addRegister("Speed", 0, 1);
        block->GetEntry(tdIN, 1)->SetLink(reg, CZMLinkType::RegisterIn, 0, 0);
        header = addHeader(2, 1);
        for (int number : {1, 2})
            marks[number - 1] = addBookmark(number, 2, 1);
        breakpoint = addBreakpoint(2, 1);
        comment = addComment(3, 2);
        layout.Measure(lists(), look(), grid, [](const void*, const QString&) {});
    }
    void TearDown() override
    {
        ZMDiagramItemMaker::Forget(lists(), kView, &scene);
        scene.clear();
        DiagramLists::TearDown();
    }

    static ZMDiagramLayoutLook look()
    {
        ZMDiagramLayoutLook look;
        look.blockFont = QFont(QStringLiteral("Sans"), 9);
        look.headerFont = QFont(QStringLiteral("Sans"), 12);
        return look;
    }
    ZMDiagramItemMaker::BreakpointItems draw(bool values)
    {
        ZMDiagramItemMaker maker(lists(), grid, layout, {&scene, nullptr, nullptr, kView});
        return maker.Draw(values, tabIndex);
    }
    int valueLabels() const
    {
        int n = 0;
        for (QGraphicsItem* item : scene.items())
            n += dynamic_cast<ZMDiagramValueItem*>(item) != nullptr;
        return n;
    }

    ZMDiagramGrid grid;
    ZMDiagramLayout layout;
    QGraphicsScene scene;
    long tabIndex = 3;
    CZMFBD* block = nullptr;
    CZMRegister* reg = nullptr;
    CZMHeader* header = nullptr;
    CZMBookmark* marks[2] = {};
    CZMBreakpoint* breakpoint = nullptr;
    CZMComment* comment = nullptr;
};

} // namespace

TEST_F(DiagramItems, EachElementIsDrawnInItsMeasuredCellAndKeepsItsItem)
{
    const ZMDiagramItemMaker::BreakpointItems breakpointItems = draw(false);
    const QList<std::pair<IZMDiagramElement*, QGraphicsItem*>> drawn = {
        {block, block->GetGraphicsItem(kView)},
        {reg, reg->GetGraphicsItem(kView)},
        {header, header->GetGraphicsItem(kView)},
        {marks[0], marks[0]->GetGraphicsItem(kView)},
        {marks[1], marks[1]->GetGraphicsItem(kView)},
        {comment, comment->GetGraphicsItem(kView)},
        {breakpoint, breakpoint->GetGraphicsItem(kView)}};
    for (const auto& [element, item] : drawn) {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->scene(), &scene);
    }
    EXPECT_EQ(block->GetGraphicsItem(kView)->pos(), QPointF(grid.GetFBDX(2), grid.GetFBDY(1)));
    EXPECT_EQ(header->GetGraphicsItem(kView)->pos(),
              QPointF(grid.GetLeftHeaderX(2), grid.GetLeftHeaderY(1)));
    // A cell's bookmarks stack in list order, its breakpoints below them.
    const double icon = QPixmap(QStringLiteral(":/FBDEditor/bookmark.png")).height();
    const double top = grid.GetLeftIconAreaY(1) + 1;
    EXPECT_DOUBLE_EQ(marks[0]->GetGraphicsItem(kView)->y(), top);
    EXPECT_DOUBLE_EQ(marks[1]->GetGraphicsItem(kView)->y(), top + icon + 2);
    const double breakpointIcon = QPixmap(QStringLiteral(":/FBDEditor/breakpoint.png")).height();
    EXPECT_DOUBLE_EQ(breakpoint->GetGraphicsItem(kView)->y(), top + 2 * (breakpointIcon + 2) + 2);
    EXPECT_EQ(static_cast<QGraphicsItem*>(breakpointItems.value(breakpoint)),
              breakpoint->GetGraphicsItem(kView));
    EXPECT_EQ(breakpointItems.size(), 1);
    // The register's link hangs on the pin that stores it; no value is shown while editing.
    auto* link = dynamic_cast<QGraphicsItem*>(block->GetEntry(tdIN, 1)->GetLinkItem());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->scene(), &scene);
    EXPECT_EQ(block->GetEntry(tdIN, 0)->GetLinkItem(), nullptr);
    EXPECT_EQ(valueLabels(), 0);
}

TEST_F(DiagramItems, ARunningDiagramShowsAValueAtEachPinButAConstantAndAtTheRegister)
{
    draw(true);
    // Y and Q of the block, and the register.
    EXPECT_EQ(valueLabels(), 3);
    for (QGraphicsItem* item : scene.items())
        if (auto* label = dynamic_cast<ZMDiagramValueItem*>(item)) {
            EXPECT_EQ(&label->params().tabIndex, &tabIndex);
        }
}

TEST_F(DiagramItems, ForgottenItemsAreNoLongerTheElementsOnesAndTheSceneMayGo)
{
    draw(false);
    ZMDiagramItemMaker::Forget(lists(), kView, &scene);
    for (IZMDiagramElement* element :
         QList<IZMDiagramElement*>{block, reg, header, marks[0], marks[1], breakpoint, comment})
        EXPECT_EQ(dynamic_cast<IZMGraphicsElement*>(element)->GetGraphicsItem(kView), nullptr);
    EXPECT_EQ(block->GetEntry(tdIN, 1)->GetLinkItem(), nullptr);
    // A link drawn in another scene is that scene's to forget.
    QGraphicsScene other;
    ZMDiagramItemMaker::Forget(lists(), kView, &other);
    scene.clear();
    draw(false);
    ZMDiagramItemMaker::Forget(lists(), kView, &other);
    EXPECT_NE(block->GetEntry(tdIN, 1)->GetLinkItem(), nullptr);
}
