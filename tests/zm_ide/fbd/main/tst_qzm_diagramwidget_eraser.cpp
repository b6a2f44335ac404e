// Deleting diagram elements from lists of the test's own, without a diagram widget: what goes
// with a deleted block or register, what stays, and what the host's tree is told.

#include "zm_ide/fbd/main/qzm_diagramwidget_eraser.h"

#include "tests/zm_ide/fbd/main/zm_diagram_lists_test_support.h"
#include "zm_ide/fbd/diagram_items/qzm_diagrambookmarkitem.h"
#include "zm_ide/fbd/grid/qzm_diagramgrid.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QGraphicsScene>
#include <QStringList>

#include <functional>
#include <vector>

namespace {

using namespace zm_diagram_lists_test;

// Block a feeds block b; register r feeds a's Y and register s feeds b's Y; a breakpoint
// watches a; a header, a bookmark and a comment stand beside them.
class DiagramEraser : public DiagramLists
{
protected:
    void SetUp() override
    {
        TearDown();
        DiagramLists::SetUp();
        a = addBlock(1, 1);
        b = addBlock(3, 1);
        r = addRegister("R");
        s = addRegister("S");
        a->GetEntry(tdIN, 1)->SetLink(r, CZMLinkType::RegisterIn, 0, 0);
        b->GetEntry(tdIN, 1)->SetLink(s, CZMLinkType::RegisterIn, 1, 0);
        b->GetEntry(tdIN, 0)->SetLink(a->GetEntry(tdOUT, 0), CZMLinkType::FBDOut, 0, 0);
        breakpoint = addBreakpoint(0, 0);
        a->AddBreakpoint(breakpoint);
        breakpoint->SetBreakpointTarget(a);
        header = addHeader(1, 0);
        bookmark = addBookmark(3, 2, 2);
        comment = addComment(0, 0);
        told.clear();
    }
    void TearDown() override
    {
        qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint = nullptr;
        DiagramLists::TearDown();
    }

    ZMDiagramEraser eraser()
    {
        return {lists(), kView,
                [this](IZMDiagramElement* list, IZMDiagramElement*) { told << nameOf(list); }};
    }
    const char* nameOf(IZMDiagramElement* list) const
    {
        if (list == &registers)
            return "register";
        if (list == &blocks)
            return "block";
        if (list == &headers)
            return "header";
        if (list == &bookmarks)
            return "bookmark";
        if (list == &comments)
            return "comment";
        return list == &breakpoints ? "breakpoint" : "?";
    }

public:
    // The cases' selections reach the elements.
    CZMFBD *a = nullptr, *b = nullptr;
    CZMRegister *r = nullptr, *s = nullptr;
    CZMBreakpoint* breakpoint = nullptr;
    CZMHeader* header = nullptr;
    CZMBookmark* bookmark = nullptr;
    CZMComment* comment = nullptr;
    QStringList told;
};

} // namespace

TEST_F(DiagramEraser, ASelectionGoesWithWhatHangsOnItAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(DiagramEraser&)> select;
        bool selectedLinkOfB = false;
        QStringList told;
        long blocks, registers, breakpoints, notes;
        bool bFedByA, bFedByS;
    } cases[] = {
        {"a block: its breakpoint, its links and the register wired only to it go",
         [](DiagramEraser& t) { t.a->Select(kView, true); },
         false,
         {"register", "block", "breakpoint"},
         1,
         1,
         0,
         3,
         false,
         true},
        {"a register: the links to it go",
         [](DiagramEraser& t) { t.s->Select(kView, true); },
         false,
         {"register"},
         2,
         1,
         1,
         3,
         true,
         false},
        {"a segment of a link: only that link goes",
         [](DiagramEraser&) {},
         true,
         {},
         2,
         2,
         1,
         3,
         false,
         true},
        {"the notes",
         [](DiagramEraser& t) {
             t.header->Select(kView, true);
             t.bookmark->Select(kView, true);
             t.comment->Select(kView, true);
         },
         false,
         {"header", "bookmark", "comment"},
         2,
         2,
         1,
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SetUp();
        c.select(*this);
        ZMDiagramEraser erase = eraser();
        const QList<CZMRegister*> wired = erase.WiredRegisters();
        QList<CZMEntry*> selectedLinks;
        if (c.selectedLinkOfB)
            selectedLinks.append(b->GetEntry(tdIN, 0));
        erase.DeleteSelection(selectedLinks, wired);
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(blocks.GetCount(), c.blocks) << c.what;
        EXPECT_EQ(registers.GetCount(), c.registers) << c.what;
        EXPECT_EQ(breakpoints.GetCount(), c.breakpoints) << c.what;
        EXPECT_EQ(headers.GetCount() + bookmarks.GetCount() + comments.GetCount(), c.notes)
            << c.what;
        // b stays in every case: its pins tell which links survived.
        EXPECT_EQ(b->GetEntry(tdIN, 0)->GetLinkToEntry() != nullptr, c.bFedByA) << c.what;
        EXPECT_EQ(b->GetEntry(tdIN, 1)->GetLinkToRegister() != nullptr, c.bFedByS) << c.what;
    }
}

TEST_F(DiagramEraser, ARegisterWiredToASelectedBlockStaysWhenItIsSelectedItself)
{
    a->Select(kView, true);
    r->Select(kView, true);
    ZMDiagramEraser erase = eraser();
    EXPECT_TRUE(erase.WiredRegisters().isEmpty());
    s->Select(kView, false);
    b->Select(kView, true);
    // s feeds the selected b now: it is wired, and listed once although b has two pins.
    b->GetEntry(tdIN, 0)->SetLink(s, CZMLinkType::RegisterIn, 1, 0);
    EXPECT_EQ(erase.WiredRegisters(), QList<CZMRegister*>({s}));
}

TEST_F(DiagramEraser, AllBreakpointsGoFromTheirTargetsAndTheHeldStop)
{
    auto* held = new CZMBreakpoint(nullptr, &breakpoints, Zm::CZMBreakpointSettings());
    breakpoints.Add(kView, held, false, false);
    r->AddBreakpoint(held);
    held->SetBreakpointTarget(r);
    qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint = held;
    eraser().DeleteAllBreakpoints();
    EXPECT_EQ(breakpoints.GetCount(), 0);
    std::vector<CZMBreakpoint*> onA;
    a->GetBreakpoints(onA);
    EXPECT_TRUE(onA.empty());
    EXPECT_TRUE(r->GetBreakpoints().empty());
    EXPECT_EQ(qzm::breakpoint_lock::StopByBreakpointSettings.breakpoint, nullptr);
    EXPECT_EQ(told, QStringList({"breakpoint", "breakpoint"}));
}

TEST_F(DiagramEraser, AllBookmarksGoWithTheItemsDrawingThem)
{
    ZMDiagramGrid grid;
    QGraphicsScene scene;
    auto* item = new ZMDiagramBookmarkItem(QPixmap(), nullptr, &grid, bookmark, {kItemOnDiagram});
    scene.addItem(item);
    bookmark->SetGraphicsItem(kView, item);
    eraser().DeleteAllBookmarks(&scene);
    EXPECT_EQ(bookmarks.GetCount(), 0);
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_EQ(told, QStringList({"bookmark"}));
}
