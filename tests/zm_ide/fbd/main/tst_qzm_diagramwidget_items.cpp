// The drawing half of the diagram's layout pass over lists of the test's own and a plain
// scene, without a diagram widget: where each element's item stands, the links and the value
// labels, and that the elements let go of the items before the scene deletes them.

#include "zm_ide/fbd/main/qzm_diagramwidget_items.h"

#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambreakpointitem.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramvalueitem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_undo_records.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "fbd/model/qzm_fs_bookmarks.h"
#include "fbd/model/qzm_fs_breakpoints.h"
#include "fbd/model/qzm_fs_comments.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_headers.h"
#include "fbd/model/qzm_fs_registers_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QPixmap>

namespace {

// A block class of the test: two inputs, one output.
class ItemsBlock final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"SUB", fbd_draw_info::Pins(2, 1), {}}; }
    static std::string Comment(unsigned) { return "Takes Y from X."; }
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

constexpr Zm::uint32_t kItemsClass = 9905;
const ZMFBDEmbeddedRegistration itemsRegistration{
    kItemsClass, [] { return static_cast<IZMExecuteFBD*>(new ItemsBlock); }, ItemsBlock::Info,
    ItemsBlock::Comment};

struct ModelDiagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

Zm::CZMEntrySettings pin(const char* title, CZMDirection side,
                         CZMLinkType link = CZMLinkType::NoLink)
{
    return Zm::CZMEntrySettings(title, zmdtValue, side, dtLREAL, link, 0, -1, -1,
                                CZMRecordType::Entry);
}

// Block (2, 1) with a constant X and Y fed by the register in (0, 1); a header, two bookmarks
// and a breakpoint in the block's cell; a comment in (3, 2).
class DiagramItems : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_qzm_diagramwidget_items";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
        Zm::CZMFBDSettings record;
        record.class_id = kItemsClass;
        record.index_x = 2;
        record.index_y = 1;
        Zm::CZMEntrySettings constant = pin("X", tdIN, CZMLinkType::Constant);
        constant.InitCZMData(42.0);
        block = ZMDiagramMakeBlock(&blocks, record, {constant, pin("Y", tdIN)}, {pin("Q", tdOUT)},
                                   true);
        Zm::CZMRegisterSettings r(CZMLinkType::RWDriver);
        r.title = "Speed";
        r.index_x = 0;
        r.index_y = 1;
        reg = new CZMRegister(nullptr, &registers, r);
        registers.Add(kView, reg, false, false);
        block->GetEntry(tdIN, 1)->SetLink(reg, CZMLinkType::RegisterIn, 0, 0);
        header = new CZMHeader(nullptr, &headers, Zm::CZMHeaderSettings("Pump", 2, 1));
        headers.Add(kView, header, false, false);
        for (int number : {1, 2}) {
            marks[number - 1] =
                new CZMBookmark(nullptr, &bookmarks, Zm::CZMBookmarkSettings(number, 2, 1));
            bookmarks.Add(kView, marks[number - 1], false, false);
        }
        Zm::CZMBreakpointSettings b;
        b.index_x = 2;
        b.index_y = 1;
        breakpoint = new CZMBreakpoint(nullptr, &breakpoints, b);
        breakpoints.Add(kView, breakpoint, false, false);
        Zm::CZMCommentSettings c;
        c.index_x = 3;
        c.index_y = 2;
        comment = new CZMComment(nullptr, &comments, c);
        comments.Add(kView, comment, false, false);
        layout.Measure(lists(), look(), grid, [](const void*, const QString&) {});
    }
    void TearDown() override
    {
        ZMDiagramItemMaker::Forget(lists(), kView, &scene);
        scene.clear();
        breakpoints.Clear();
        bookmarks.Clear();
        headers.Clear();
        comments.Clear();
        blocks.Clear();
        registers.Clear();
    }

    ZMDiagramLists lists()
    {
        return {&headers, &bookmarks, &breakpoints, &comments, &registers, &blocks};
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

    static inline const QString kView = QStringLiteral("items");
    ZMSingletonReset<zm_ide::Settings> m_settings;
    ModelDiagram model;
    CZMHeadersList headers{&model};
    CZMBookmarksList bookmarks{&model};
    CZMBreakpointsList breakpoints{&model};
    CZMCommentsList comments{&model};
    CZMRegistersList registers{&model};
    CZMFBDsList blocks{&model};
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
