// The measuring half of the diagram's layout pass over lists of its own, without a diagram
// widget: what its cell tables say stands where, the bookmark numbers, the breakpoints bound to
// what they watch, the grid sized from the blocks and the links counted.

#include "zm_ide/fbd/main/qzm_diagramwidget_layout.h"

#include "tests/zm_singleton_reset.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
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
#include <QFontMetrics>

#include <utility>
#include <vector>

namespace {

// A block class of the layout: two inputs, one output.
class LayoutBlock final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"SUM", fbd_draw_info::Pins(2, 1), {}}; }
    static std::string Comment(unsigned) { return "Adds X and Y."; }
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

constexpr Zm::uint32_t kLayoutClass = 9903;
const ZMFBDEmbeddedRegistration layoutRegistration{
    kLayoutClass, [] { return static_cast<IZMExecuteFBD*>(new LayoutBlock); }, LayoutBlock::Info,
    LayoutBlock::Comment};

struct ModelDiagram : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

Zm::CZMEntrySettings pin(const char* title, CZMDirection side)
{
    return Zm::CZMEntrySettings(title, zmdtValue, side, dtLREAL, CZMLinkType::NoLink, 0, -1, -1,
                                CZMRecordType::Entry);
}

class DiagramLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "tst_qzm_diagramwidget_layout";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        zm_ide::Settings::instance()->m_ProgramSettings.SetFBDMinimumCellSize(50);
    }
    void TearDown() override
    {
        breakpoints.Clear();
        bookmarks.Clear();
        headers.Clear();
        comments.Clear();
        blocks.Clear();
        registers.Clear();
    }

    CZMFBD* addBlock(int column, int row)
    {
        Zm::CZMFBDSettings record;
        record.class_id = kLayoutClass;
        record.index_x = column;
        record.index_y = row;
        return ZMDiagramMakeBlock(&blocks, record, {pin("X", tdIN), pin("Y", tdIN)},
                                  {pin("Q", tdOUT)}, true);
    }
    CZMRegister* addRegister(int column, int row)
    {
        Zm::CZMRegisterSettings record(CZMLinkType::RWDriver);
        record.title = "Speed";
        record.index_x = column;
        record.index_y = row;
        auto* reg = new CZMRegister(nullptr, &registers, record);
        registers.Add(kView, reg, false, false);
        return reg;
    }
    CZMHeader* addHeader(int column, int row)
    {
        auto* header = new CZMHeader(nullptr, &headers, Zm::CZMHeaderSettings("Pump", column, row));
        headers.Add(kView, header, false, false);
        return header;
    }
    CZMBookmark* addBookmark(int number, int column, int row)
    {
        auto* bookmark =
            new CZMBookmark(nullptr, &bookmarks, Zm::CZMBookmarkSettings(number, column, row));
        bookmarks.Add(kView, bookmark, false, false);
        return bookmark;
    }
    CZMBreakpoint* addBreakpoint(int column, int row)
    {
        Zm::CZMBreakpointSettings record;
        record.index_x = column;
        record.index_y = row;
        auto* breakpoint = new CZMBreakpoint(nullptr, &breakpoints, record);
        breakpoints.Add(kView, breakpoint, false, false);
        return breakpoint;
    }

    void measure()
    {
        ZMDiagramLayoutLook look;
        look.blockFont = QFont(QStringLiteral("Sans"), 9);
        look.headerFont = headerFont;
        layout.Measure({&headers, &bookmarks, &breakpoints, &comments, &registers, &blocks}, look,
                       grid, [this](const void* element, const QString& text) {
                           warnings.push_back({element, text});
                       });
    }

    static inline const QString kView = QStringLiteral("layout");
    const QFont headerFont{QStringLiteral("Sans"), 12};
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
    std::vector<std::pair<const void*, QString>> warnings;
};

} // namespace

TEST_F(DiagramLayout, TheTablesTellWhatStandsInACellAndAStoredCellOutsideTheGridIsItsNearest)
{
    CZMFBD* block = addBlock(1, 1);
    CZMFBD* far = addBlock(500, -4);
    CZMRegister* reg = addRegister(0, 2);
    CZMHeader* header = addHeader(1, 1);
    CZMBookmark* first = addBookmark(1, 1, 1);
    CZMBookmark* second = addBookmark(2, 1, 1);
    CZMBreakpoint* breakpoint = addBreakpoint(0, 2);
    measure();

    const Zm::int32_t last = Zm::int32_t(MAX_CELLS) - 1;
    EXPECT_EQ(layout.BlockAt(1, 1), static_cast<IZMDiagramElement*>(block));
    EXPECT_EQ(layout.BlockAt(last, 0), static_cast<IZMDiagramElement*>(far));
    EXPECT_EQ(layout.RegisterAt(0, 2), static_cast<IZMDiagramElement*>(reg));
    EXPECT_EQ(layout.HeaderAt(1, 1), static_cast<IZMDiagramElement*>(header));
    EXPECT_EQ(layout.BookmarksAt(1, 1),
              QList<IZMDiagramElement*>({static_cast<IZMDiagramElement*>(first),
                                         static_cast<IZMDiagramElement*>(second)}));
    EXPECT_EQ(layout.BreakpointsAt(0, 2).size(), 1);
    // What stands in one cell stands in no other, nor in the same cell of another kind.
    EXPECT_EQ(layout.BlockAt(1, 2), nullptr);
    EXPECT_EQ(layout.BlockAt(0, 2), nullptr);
    EXPECT_EQ(layout.RegisterAt(1, 1), nullptr);
    EXPECT_EQ(layout.HeaderAt(0, 2), nullptr);
    EXPECT_TRUE(layout.BookmarksAt(0, 2).isEmpty());

    // The pins and the register know their cells for the link routing.
    EXPECT_EQ(far->GetEntry(tdIN, 1)->GetCalcEntrySettings()[2], last);
    EXPECT_EQ(far->GetEntry(tdOUT, 0)->GetCalcEntrySettings()[3], 0);
    EXPECT_EQ(reg->GetCalcRegisterSettings()[2], 2);

    // A cell's breakpoints leave the table once taken; the next pass finds them again.
    EXPECT_EQ(layout.TakeBreakpoints(0, 2).size(), 1);
    EXPECT_TRUE(layout.BreakpointsAt(0, 2).isEmpty());
    measure();
    EXPECT_EQ(layout.BreakpointsAt(0, 2).size(), 1);
    EXPECT_EQ(breakpoint->GetBreakpointTarget(), static_cast<QObject*>(reg));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DiagramLayout, ANumberUsedTwiceGoesToItsFirstBookmarkAndIsToldOfOnce)
{
    CZMBookmark* first = addBookmark(4, 1, 1);
    CZMBookmark* twice = addBookmark(4, 3, 3);
    CZMBookmark* other = addBookmark(9, 5, 5);
    measure();
    EXPECT_EQ(layout.Bookmark(4), static_cast<IZMDiagramElement*>(first));
    EXPECT_EQ(layout.Bookmark(9), static_cast<IZMDiagramElement*>(other));
    EXPECT_EQ(layout.Bookmark(5), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, static_cast<const void*>(twice));
    EXPECT_TRUE(warnings[0].second.contains("4")) << warnings[0].second.toStdString();

    layout.ForgetBookmarks();
    EXPECT_EQ(layout.Bookmark(4), nullptr);
    EXPECT_TRUE(layout.BookmarksAt(1, 1).isEmpty());
}

TEST_F(DiagramLayout, ABreakpointWatchesTheBlockOrRegisterInItsCellOrNothing)
{
    addBlock(3, 3); // the block's index is not its list position 0
    CZMFBD* block = addBlock(1, 1);
    CZMRegister* reg = addRegister(0, 2);
    struct Case
    {
        const char* what;
        int column, row;
        QObject* target;
        CZMRecordType type;
        long index;
    } cases[] = {
        {"on a block", 1, 1, block, CZMRecordType::FBD, block->GetFBDIndex()},
        {"on a register", 0, 2, reg, CZMRecordType::Register, reg->GetRegisterIndex()},
        {"on an empty cell", 2, 2, nullptr, CZMRecordType::FBD, -1},
    };
    for (const Case& c : cases) {
        warnings.clear();
        breakpoints.Clear();
        CZMBreakpoint* breakpoint = addBreakpoint(c.column, c.row);
        // Two passes: a target lists its breakpoint once.
        measure();
        measure();
        EXPECT_EQ(breakpoint->GetBreakpointTarget(), c.target) << c.what;
        std::vector<CZMBreakpoint*> onBlock;
        block->GetBreakpoints(onBlock);
        EXPECT_EQ(onBlock.size(), c.target == block ? 1u : 0u) << c.what;
        EXPECT_EQ(reg->GetBreakpoints().size(), c.target == reg ? 1u : 0u) << c.what;
        if (c.target) {
            Zm::CZMBreakpointSettings r;
            breakpoint->GetBreakpointSettings(r);
            EXPECT_EQ(r.TargetType, c.type) << c.what;
            EXPECT_EQ(r.index, c.index) << c.what;
            EXPECT_TRUE(warnings.empty()) << c.what;
        } else {
            ASSERT_EQ(warnings.size(), 2u) << c.what;
            EXPECT_EQ(warnings[0].first, static_cast<const void*>(breakpoint)) << c.what;
        }
    }
}

TEST_F(DiagramLayout, TheGridTakesEachBlockAndHeaderAndTheLinksAreCountedOncePerPass)
{
    CZMFBD* block = addBlock(2, 1);
    CZMFBD* next = addBlock(4, 1);
    CZMRegister* reg = addRegister(0, 1);
    addHeader(2, 3);
    block->GetEntry(tdIN, 0)->SetLink(reg, CZMLinkType::RegisterIn, 0, 0);
    next->GetEntry(tdIN, 0)->SetLink(block->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
    ZMDiagramGrid empty;
    empty.Reset();
    for (int pass = 0; pass < 2; ++pass) {
        measure();
        long w = 0, h = 0;
        block->GetFBDSize(w, h);
        ASSERT_GT(w, 0);
        EXPECT_GE(grid.GetWidthX(2), double(w)) << pass;
        EXPECT_GE(grid.GetWidthY(1), double(h)) << pass;
        // The header's row takes its line of text.
        EXPECT_GE(grid.GetWidthY(3) - empty.GetWidthY(3), QFontMetrics(headerFont).height())
            << pass;
        EXPECT_EQ(grid.GetWidthX(3), empty.GetWidthX(3)) << pass;
        EXPECT_EQ(block->GetEntry(tdIN, 0)->GetTotalCounterOfLinks(), 1) << pass;
        EXPECT_EQ(block->GetEntry(tdIN, 1)->GetTotalCounterOfLinks(), 0) << pass;
        EXPECT_EQ(block->GetEntry(tdOUT, 0)->GetTotalCounterOfLinks(), 1) << pass;
        EXPECT_EQ(reg->GetTotalCounterOfLinks(), 1) << pass;
    }
}
