// Editing the fixture diagram without the mouse: deleting with its links, undo and redo of
// deletions and pastes, copy, cut and paste through the clipboard record (links among the pasted
// elements kept, drops outside the grid and damaged records refused), and the program's variable
// changes reaching the registers; the clipboard keys take Control alone.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"

#include "zm_ide/fbd/main/qzm_diagramwidget_clipboard.h"
#include "fbd/model/qzm_stop_breakpoint_settings.h"

#include <QClipboard>
#include <QMainWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

using namespace zm_fbd_test;

// The tests reach blocks, registers and pins by their place in the host's lists. Those places
// shift when something is deleted, so an object is looked up again after each edit, undo or redo
// instead of being held by pointer.
class DiagramEditing : public DiagramHost
{
protected:
    // The fixture program has to be built before open(), which shows it. The fatal check on the
    // count stops a test before its body runs, since the bodies index blocks 0 and 1 without
    // asking.
    void SetUp() override
    {
        DiagramHost::SetUp();
        buildFixture();
        open();
        ASSERT_EQ(blocks()->GetCount(), 2);
        // The clipboard belongs to the whole process: a record left by an earlier test would make
        // IsPaste() true here.
        QGuiApplication::clipboard()->clear();
    }

    CZMFBDsList* blocks() const { return host->GetFBDsList(); }
    CZMRegistersList* registers() const { return host->GetRegistersList(); }
    CZMFBD* block(long i) const { return blocks()->Get(i); }
    // Both indices count from zero, pins separately for each direction: in(1, 0) is the first
    // input of the second block.
    CZMEntry* in(long b, long i) const { return block(b)->GetEntry(tdIN, i); }
    CZMEntry* out(long b, long i) const { return block(b)->GetEntry(tdOUT, i); }

    // Adds the element's item to the selection and leaves the items already selected as they are,
    // so several calls build a group. A missing item fails the test but returns only from this
    // helper, not from the caller.
    template <class Item, class Element> void select(Element* element)
    {
        auto* item = itemOf<Item>(element);
        ASSERT_TRUE(item);
        item->setSelected(true);
    }

    // Counts the program's direct children of one type. The tests compare it with the diagram's
    // lists because an edit has to change both: the lists hold what is edited, the tree what
    // belongs to the program.
    int treeCount(ZMElementType type) const
    {
        int n = 0;
        for (const auto& child : program->GetChildren())
            n += child->GetType() == type;
        return n;
    }

    // The fixture's links: A's Y from the register, B's A from A's Q.
    void expectFixtureLinks()
    {
        // The counts are checked fatally before the links, as the lines below index both blocks
        // and the register.
        ASSERT_EQ(blocks()->GetCount(), 2);
        ASSERT_EQ(registers()->GetCount(), 1);
        EXPECT_EQ(in(0, 2)->GetLinkToRegister(), registers()->Get(0));
        EXPECT_EQ(in(1, 0)->GetLinkToEntry(), out(0, 0));
        EXPECT_EQ(treeCount(ZMElementType::FBD), 2);
        EXPECT_EQ(treeCount(ZMElementType::Register), 1);
    }

    // The scene without a margin of 5 units on each side: a scene of 1000 by 500 at the origin
    // gives 990 by 490 at (5, 5).
    QRectF mrect() const { return widget()->GetScene()->sceneRect().adjusted(5, 5, -5, -5); }
    QPointF cellCentre(int x, int y) const
    {
        return widget()->GetGrid()->GetCellRect(std::size_t(x), std::size_t(y)).center();
    }
    // Plays the end of a paste in the order the mouse would: a move with no button held, which
    // carries the ghosts to the cell, then the release of the left button, which places them. The
    // move must name no button, since one with a button held cancels the paste.
    void dropAt(int x, int y)
    {
        widget()->doPastingElements(Qt::NoButton, cellCentre(x, y), mrect());
        widget()->endPastingElements(Qt::LeftButton, cellCentre(x, y), mrect());
    }

    static QByteArray clipboardBytes()
    {
        // The clipboard owns the returned data, and the pointer may be null when it holds nothing;
        // an empty array stands for both that and a record of another format.
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime ? mime->data(Zm::ZM_CLIPBOARD_DATA_7) : QByteArray();
    }
    static void setClipboardBytes(const QByteArray& bytes)
    {
        // The clipboard takes ownership in setMimeData, so the object is made on the heap and not
        // deleted here.
        auto* mime = new QMimeData;
        mime->setData(Zm::ZM_CLIPBOARD_DATA_7, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
    }
};

TEST_F(DiagramEditing, DeletingABlockTakesItsLinksAndUndoRedoFollow)
{
    CZMBreakpoint* breakpoint = host->GetBreakpointsList()->Get(0);
    ASSERT_EQ(breakpoint->GetBreakpointTarget(), block(0));
    select<ZMDiagramFBDItem>(block(0));
    widget()->DeleteSelected(false);

    // B stays unlinked; the register wired only to A and A's breakpoint went with A.
    ASSERT_EQ(blocks()->GetCount(), 1);
    // With A gone, B has moved up from index 1 to 0, so this is the input that A's Q fed.
    EXPECT_EQ(in(0, 0)->GetLinkToEntry(), nullptr);
    EXPECT_EQ(registers()->GetCount(), 0);
    EXPECT_EQ(host->GetBreakpointsList()->GetCount(), 0);
    EXPECT_EQ(host->GetHeadersList()->GetCount(), 1);
    EXPECT_EQ(host->GetCommentsList()->GetCount(), 1);
    EXPECT_EQ(treeCount(ZMElementType::FBD), 1);
    EXPECT_EQ(treeCount(ZMElementType::Register), 0);
    EXPECT_EQ(treeCount(ZMElementType::Breakpoint), 0);

    ASSERT_TRUE(widget()->CanUndo());
    EXPECT_FALSE(widget()->CanRedo());
    // The second round undoes a deletion that was itself made by a redo, so the steps must also
    // work on objects that an earlier undo has created anew.
    for (int round = 0; round < 2; ++round) {
        host->OnEditorUndo();
        expectFixtureLinks();
        ASSERT_EQ(host->GetBreakpointsList()->GetCount(), 1);
        EXPECT_EQ(host->GetBreakpointsList()->Get(0)->GetBreakpointTarget(), block(0));
        EXPECT_TRUE(itemOf<ZMDiagramFBDItem>(block(0)));
        EXPECT_TRUE(widget()->CanRedo());

        host->OnEditorRedo();
        EXPECT_EQ(blocks()->GetCount(), 1);
        EXPECT_EQ(registers()->GetCount(), 0);
        EXPECT_EQ(in(0, 0)->GetLinkToEntry(), nullptr);
        EXPECT_EQ(treeCount(ZMElementType::FBD), 1);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The seam the mouse edits call just before they change the model.
TEST_F(DiagramEditing, AChangeAnnouncedBeforeItIsMadeIsUndoneAndRedone)
{
    // Reads the cell from the block's settings at the moment of the call, so it stays right after
    // an undo has replaced the block.
    const auto cellOf = [&](long b) {
        Zm::CZMFBDSettings r;
        block(b)->GetFBDSettings(r);
        return QPoint(r.index_x, r.index_y);
    };
    // The record call comes first because it has to see the diagram as it was before the change;
    // called after SetFBDSettings it would take the new cell for the old one. The recalculation
    // then brings the diagram in line with the settings.
    const auto moveB = [&](int x) {
        widget()->RecordDiagramChange(QString("Move"));
        Zm::CZMFBDSettings r;
        block(1)->GetFBDSettings(r);
        r.index_x = x;
        block(1)->SetFBDSettings(r);
        widget()->RecalcDiagram(qzm::rfNone, true);
    };
    moveB(6);
    // B goes from column 3 to 6 to 9, with an empty announcement after each move. Two undos must
    // be enough to return to 3, so an announcement that no change follows may not become a step of
    // its own.
    widget()->RecordDiagramChange(QString("Nothing")); // a gesture that changed nothing
    moveB(9);
    widget()->RecordDiagramChange(QString("Nothing"));
    EXPECT_EQ(cellOf(1), QPoint(9, 1));

    widget()->DoUndo();
    EXPECT_EQ(cellOf(1), QPoint(6, 1));
    EXPECT_EQ(in(1, 0)->GetLinkToEntry(), out(0, 0));
    widget()->DoUndo();
    EXPECT_EQ(cellOf(1), QPoint(3, 1));
    EXPECT_FALSE(widget()->CanUndo());
    widget()->DoRedo();
    EXPECT_EQ(cellOf(1), QPoint(6, 1));
    // A new change after an undo drops what could be redone.
    moveB(12);
    EXPECT_FALSE(widget()->CanRedo());
    // From column 12 the undo returns to 6, where the move began, and not to the dropped 9.
    widget()->DoUndo();
    EXPECT_EQ(cellOf(1), QPoint(6, 1));
    expectFixtureLinks();
}

TEST_F(DiagramEditing, DeletingALinkSegmentKeepsBothBlocks)
{
    // A link's item is recognised by the input it ends at, the second value of its parameters.
    // When several items end at B's input, the last one met is used.
    ZMDiagramLinkItem* segment = nullptr;
    for (QGraphicsItem* item : widget()->GetScene()->items())
        if (auto* link = dynamic_cast<ZMDiagramLinkItem*>(item))
            if (std::get<1>(link->GetParams()) == in(1, 0))
                segment = link;
    ASSERT_TRUE(segment);
    // The segment's own setSelected only highlights; the scene's selection is the item's.
    static_cast<QGraphicsItem*>(segment)->setSelected(true);
    // Qt ignores setSelected for an item that cannot be selected, and the deletion would then have
    // nothing to work on.
    ASSERT_TRUE(segment->isSelected());
    widget()->DeleteSelected(false);
    EXPECT_EQ(blocks()->GetCount(), 2);
    EXPECT_EQ(registers()->GetCount(), 1);
    EXPECT_EQ(in(1, 0)->GetLinkToEntry(), nullptr);
    EXPECT_EQ(in(0, 2)->GetLinkToRegister(), registers()->Get(0));
    widget()->DoUndo();
    expectFixtureLinks();
}

TEST_F(DiagramEditing, DeletingWithNothingSelectedChangesNothing)
{
    int modified = 0;
    // Counts the host's reports of a change: a deletion that removes nothing may neither mark the
    // program as modified nor leave an undo step.
    QObject::connect(host.get(), &ZMDiagramMainWidget::onSetModified, [&] { ++modified; });
    widget()->DeleteSelected(false);
    expectFixtureLinks();
    EXPECT_EQ(modified, 0);
    EXPECT_FALSE(widget()->CanUndo());
}

TEST_F(DiagramEditing, ABreakpointTheSimulationStandsAtIsForgottenFirst)
{
    // This is a reference to state shared beyond the diagram. The test writes the breakpoint into
    // it by hand in place of a running simulation; if the deletion left it there, it would point
    // at an element no longer in the diagram.
    auto& stop = qzm::breakpoint_lock::StopByBreakpointSettings;
    CZMBreakpoint* breakpoint = host->GetBreakpointsList()->Get(0);
    stop.breakpoint = breakpoint;
    select<ZMDiagramBreakpointItem>(breakpoint);
    widget()->DeleteSelected(false);
    EXPECT_EQ(stop.breakpoint, nullptr);
    EXPECT_EQ(host->GetBreakpointsList()->GetCount(), 0);
    std::vector<CZMBreakpoint*> left;
    // The block keeps its own record of breakpoints, apart from the host's list, and the deletion
    // has to clear both.
    block(0)->GetBreakpoints(left);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(blocks()->GetCount(), 2);
}

TEST_F(DiagramEditing, DeletingAllBreakpointsAndBookmarks)
{
    // The two deletions are separate undo steps, taken back last first: the first undo below
    // returns the bookmark, the second the breakpoint.
    widget()->DeleteAllBreakpoints();
    EXPECT_EQ(host->GetBreakpointsList()->GetCount(), 0);
    std::vector<CZMBreakpoint*> left;
    block(0)->GetBreakpoints(left);
    EXPECT_TRUE(left.empty());

    widget()->DoDeleteAllBookmarks();
    EXPECT_EQ(host->GetBookmarksList()->GetCount(), 0);
    EXPECT_EQ(treeCount(ZMElementType::Bookmark), 0);
    // The navigation by number finds nothing, and no item of a deleted bookmark is left to draw.
    widget()->SetBookmarkSelectedAndMoveToCenter(4);
    for (QGraphicsItem* item : widget()->GetScene()->items())
        EXPECT_FALSE(dynamic_cast<ZMDiagramBookmarkItem*>(item));
    grab();
    widget()->DoUndo();
    EXPECT_EQ(host->GetBookmarksList()->GetCount(), 1);
    widget()->DoUndo();
    EXPECT_EQ(host->GetBreakpointsList()->GetCount(), 1);
}

TEST_F(DiagramEditing, CopyAndPasteKeepTheLinksAmongThePastedElements)
{
    select<ZMDiagramFBDItem>(block(0));
    select<ZMDiagramFBDItem>(block(1));
    select<ZMDiagramRegisterItem>(registers()->Get(0));
    // The keys are sent to the widget, so the path from the key press to the clipboard record is
    // tested along with the copying.
    QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(widget()->IsPaste());
    ASSERT_TRUE(host->OnEditorPaste());
    EXPECT_EQ(widget()->GetEditMode(), 4);
    // One ghost for each copied element: two blocks and the register.
    EXPECT_EQ(widget()->PasteItems().size(), 3);
    dropAt(10, 10);
    EXPECT_EQ(widget()->GetEditMode(), 0);
    // The copies are appended behind the originals in the order they were copied, so A's copy is
    // block 2, B's is block 3 and the register's copy is register 1.
    ASSERT_EQ(blocks()->GetCount(), 4);
    ASSERT_EQ(registers()->GetCount(), 2);
    // The copies link to each other, the originals keep theirs.
    EXPECT_EQ(in(3, 0)->GetLinkToEntry(), out(2, 0));
    EXPECT_EQ(in(2, 2)->GetLinkToRegister(), registers()->Get(1));
    EXPECT_EQ(in(1, 0)->GetLinkToEntry(), out(0, 0));
    EXPECT_EQ(in(0, 2)->GetLinkToRegister(), registers()->Get(0));
    // Their cells keep the copied arrangement around the cursor's cell.
    Zm::CZMFBDSettings a, b;
    block(2)->GetFBDSettings(a);
    block(3)->GetFBDSettings(b);
    // A stands in column 1 and B in column 3, so the copies must also be two columns apart in one
    // row.
    EXPECT_EQ(b.index_x - a.index_x, 2);
    EXPECT_EQ(b.index_y, a.index_y);
    // The selection passes from the originals to the copies, so that the next command acts on what
    // was just pasted.
    EXPECT_TRUE(block(2)->IsSelected(guid()) && !block(0)->IsSelected(guid()));
    EXPECT_EQ(treeCount(ZMElementType::FBD), 4);
    EXPECT_TRUE(itemOf<ZMDiagramFBDItem>(block(3)));

    widget()->DoUndo();
    expectFixtureLinks();
    widget()->DoRedo();
    ASSERT_EQ(blocks()->GetCount(), 4);
    EXPECT_EQ(in(3, 0)->GetLinkToEntry(), out(2, 0));
    EXPECT_EQ(in(2, 2)->GetLinkToRegister(), registers()->Get(1));
}

// A pasted block keeps its setup: the parameter text and identifiers a block's dialog edits.
TEST_F(DiagramEditing, APastedBlockKeepsItsSetup)
{
    // The Cyrillic letters take more than one byte each in UTF-8, so a record that took the number
    // of characters for the number of bytes would cut this text short.
    block(0)->SetSpecialParams("mode=2;Ступень=1");
    block(0)->SetSpecialID({"pump", "Насос"});
    select<ZMDiagramFBDItem>(block(0));
    QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(host->OnEditorPaste());
    dropAt(10, 10);
    ASSERT_EQ(blocks()->GetCount(), 3);
    EXPECT_EQ(block(2)->GetSpecialParams(), "mode=2;Ступень=1");
    EXPECT_EQ(block(2)->GetSpecialID(), QStringList({"pump", "Насос"}));
}

TEST_F(DiagramEditing, CutAndPasteMoveTheBlocksWithTheirLink)
{
    // The register is left unselected on purpose. It disappears with the blocks it was wired to
    // but is not in the record, so the paste has nothing to link A's input to.
    select<ZMDiagramFBDItem>(block(0));
    select<ZMDiagramFBDItem>(block(1));
    QTest::keyClick(widget(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(widget()->IsPaste());
    EXPECT_EQ(blocks()->GetCount(), 0);
    EXPECT_EQ(registers()->GetCount(), 0); // it was wired to a cut block
    ASSERT_TRUE(widget()->DoPaste());
    dropAt(20, 30);
    ASSERT_EQ(blocks()->GetCount(), 2);
    // The cut emptied the list, so the pasted blocks take indices 0 and 1 again.
    EXPECT_EQ(in(1, 0)->GetLinkToEntry(), out(0, 0));
    // The register was not copied: that link is cut.
    EXPECT_EQ(in(0, 2)->GetLinkToRegister(), nullptr);
    EXPECT_EQ(in(0, 2)->GetEntryLinkType(), CZMLinkType::NoLink);
    // The clipboard stays for another paste; Control+V puts every ghost at the cursor at once.
    EXPECT_TRUE(widget()->IsPaste());
    QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(widget()->GetEditMode(), 4);
    const QList<QGraphicsItem*> ghosts = widget()->PasteItems();
    ASSERT_EQ(ghosts.size(), 2);
    // No mouse move has been sent since the key press: the ghosts must already stand at their own
    // places and not lie together at the origin until the first move.
    EXPECT_NE(ghosts[0]->pos(), ghosts[1]->pos());
    EXPECT_NE(ghosts[1]->pos(), QPointF(0, 0));
    // A move with a button held cancels the paste and changes nothing.
    widget()->doPastingElements(Qt::LeftButton, cellCentre(5, 5), mrect());
    EXPECT_EQ(widget()->GetEditMode(), 0);
    EXPECT_TRUE(widget()->PasteItems().isEmpty());
    EXPECT_EQ(blocks()->GetCount(), 2);
}

TEST_F(DiagramEditing, ADropThatPutsAnElementOutsideTheGridOrOnARegisterIsRefused)
{
    // A alone; the record's cell offset is set by hand, as a foreign record may hold any.
    select<ZMDiagramFBDItem>(block(0));
    // Only A is copied, so the first bytes behind the header belong to A's record, and the loop
    // below can change its offset there.
    widget()->DoCopy({0, 0}, {0, 0});
    const QByteArray copied = clipboardBytes();
    struct Case
    {
        Zm::int32_t dx; // A's cell offset from the cursor's cell
        int x, y;       // the cursor's cell
        bool made;
    };
    // The block lands at the cursor's column plus the offset. 190 + 50 = 240 lies past the right
    // end and 10 - 20 = -10 before the left one, so both are refused, though the cursor itself is
    // inside the grid. 190 + 5 = 195 still fits.
    for (const Case& c : {Case{50, 190, 5, false}, Case{-20, 10, 5, false},
                          Case{0, 0, 2, false}, // onto the register
                          Case{5, 190, 5, true}, Case{0, 10, 10, true}}) {
        QByteArray bytes = copied;
        // data() on a non-const array detaches it from the one it was copied from, so the offset
        // is written into this case's bytes and the copied record stays unchanged for the next
        // case.
        std::memcpy(bytes.data() + ZMDiagramClipboardHeader::kSize, &c.dx, 4);
        setClipboardBytes(bytes);
        // The accepted drops add up over the cases. The count before the drop is therefore also
        // the index of the block that this drop adds.
        const long before = blocks()->GetCount();
        ASSERT_TRUE(widget()->DoPaste()) << c.dx;
        dropAt(c.x, c.y);
        // A refused drop ends the paste just as an accepted one does: the mode is left and the
        // ghosts are gone.
        EXPECT_EQ(widget()->GetEditMode(), 0) << c.dx;
        EXPECT_TRUE(widget()->PasteItems().isEmpty()) << c.dx;
        ASSERT_EQ(blocks()->GetCount(), before + (c.made ? 1 : 0)) << c.dx << " at " << c.x;
        if (c.made) {
            Zm::CZMFBDSettings r;
            block(before)->GetFBDSettings(r);
            EXPECT_EQ(r.index_x, c.x + c.dx);
            EXPECT_EQ(r.index_y, c.y);
        }
    }
    // Two original blocks and the two accepted drops; a refused one may leave nothing in the tree
    // either.
    EXPECT_EQ(treeCount(ZMElementType::FBD), 4);
}

TEST_F(DiagramEditing, ADamagedClipboardRecordIsRefused)
{
    // In a window with a status bar, as the editor's.
    QMainWindow main;
    // setCentralWidget makes the window the widget's owner, and the window would delete it at the
    // end of this test. The old parent is kept so that the widget can be handed back first.
    QWidget* const parent = widget()->parentWidget();
    main.setCentralWidget(widget());
    select<ZMDiagramFBDItem>(block(0));
    widget()->DoCopy({0, 0}, {0, 0});
    const QByteArray good = clipboardBytes();
    // The cases below overwrite counts inside the first 72 bytes and cut the record to 71, so it
    // has to be longer than that for the damage to be what each case says.
    ASSERT_GT(good.size(), 72);
    // The counts stand in a row from byte 40, four bytes each: registers (kind 0) at 40, blocks
    // (kind 1) at 44. Each call changes its own copy of the good record.
    const auto withCount = [&](int kind, Zm::int32_t n) {
        QByteArray b = good;
        std::memcpy(b.data() + 40 + 4 * kind, &n, 4);
        return b;
    };
    QByteArray wrongType = good;
    wrongType[0] = 2;
    // The block record's own pin count, found where two records differing in it differ.
    std::vector<unsigned char> one, two;
    Zm::CZMFBDSettings r1, r2;
    block(0)->GetFBDSettings(r1);
    r2 = r1;
    r1.in_count = 1;
    r2.in_count = 2;
    r1.Write(one);
    r2.Write(two);
    // The two records differ only in in_count, 1 against 2. With the low byte stored first, the
    // first byte that differs is where the field begins.
    const auto at = std::mismatch(one.begin(), one.end(), two.begin()).first - one.begin();
    QByteArray manyPins = good;
    const Zm::uint32_t huge = 0xFFFFFFFFu;
    // The block's settings start 24 bytes behind the header, and the pin count lies at the found
    // offset within them.
    std::memcpy(manyPins.data() + ZMDiagramClipboardHeader::kSize + 24 + at, &huge, 4);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The huge counts also try the arithmetic of the size check: 0x7fffffff blocks at 24 bytes
    // each, before their settings, already come to about 51 billion bytes, which a 32-bit product
    // would wrap to a small number. The count of two is the opposite case, a single record too
    // many.
    for (const Case& c : {Case{"registers beyond the bytes", withCount(0, 1000000)},
                          Case{"blocks beyond the bytes", withCount(1, 0x7fffffff)},
                          Case{"one more block than there is", withCount(1, 2)},
                          Case{"pins beyond the bytes", manyPins}, Case{"type 2", wrongType},
                          Case{"short header", good.left(71)},
                          Case{"record cut short", good.left(good.size() - 20)}}) {
        setClipboardBytes(c.bytes);
        // Without this the message from the case before would satisfy the check below even if this
        // refusal said nothing.
        main.statusBar()->clearMessage();
        EXPECT_FALSE(widget()->DoPaste()) << c.what;
        EXPECT_EQ(widget()->GetEditMode(), 0) << c.what;
        EXPECT_TRUE(widget()->PasteItems().isEmpty()) << c.what;
        // Said, where a paste that did nothing would leave the engineer guessing.
        EXPECT_EQ(main.statusBar()->currentMessage(), ZMDiagramWidget::DamagedCopyRefusal())
            << c.what;
    }
    // Taking the widget out ends the window's ownership, and the old parent gets it back before
    // the window is destroyed.
    main.takeCentralWidget();
    widget()->setParent(parent);
    EXPECT_EQ(blocks()->GetCount(), 2);
    // Plain text is no diagram record.
    QGuiApplication::clipboard()->setText("ADD");
    // Text puts no data of the diagram's format on the clipboard, so the paste is refused before
    // there is a record to read.
    EXPECT_FALSE(widget()->IsPaste());
    EXPECT_FALSE(widget()->DoPaste());
}

TEST_F(DiagramEditing, CopiedPinLinksNameTheCopiedBlocks)
{
    // Only B copied: its link to A is cut in the record.
    select<ZMDiagramFBDItem>(block(1));
    widget()->DoCopy({0, 0}, {0, 0});
    std::vector<unsigned char> bytes;
    const QByteArray raw = clipboardBytes();
    bytes.assign(raw.begin(), raw.end());
    ZMDiagramClipboardHeader header;
    // Read takes the header off the front of the vector, and each Load further down takes off its
    // own record, so the calls must follow the order in which the parts were written.
    ASSERT_TRUE(header.Read(bytes));
    EXPECT_EQ(header.counts[ZMDiagramClipboardHeader::Blocks], 1);
    EXPECT_EQ(header.counts[ZMDiagramClipboardHeader::Registers], 0);
    EXPECT_EQ(header.counts[ZMDiagramClipboardHeader::Bookmarks], 0);
    // The records, then the block's setup: no text, no identifiers, notifier 0.
    EXPECT_EQ(header.payload + 12, bytes.size());
    // Drops the 24 bytes in front of the block's settings, the same distance the test of damaged
    // records uses.
    bytes.erase(bytes.begin(), bytes.begin() + 24);
    Zm::CZMFBDSettings record;
    record.Load(bytes);
    // B has one input, so the pin record that follows the settings is that input's.
    ASSERT_EQ(record.in_count, 1u);
    Zm::CZMEntrySettings pin;
    pin.Load(bytes);
    // The link must be cut in the record itself: an index kept from the original diagram could
    // name a different element once it is pasted elsewhere.
    EXPECT_EQ(pin.EntryLinkType, CZMLinkType::NoLink);
    EXPECT_EQ(pin.index_0, -1);
    EXPECT_EQ(pin.index_1, -1);
}

TEST_F(DiagramEditing, CopyLeavesOrEmptiesTheClipboardAsItsBaseSays)
{
    struct Case
    {
        const char* what;
        bool selectA;
        QPointF base;
        bool textStays;
    };
    // The first two cases return without touching the clipboard. The third gets far enough to
    // replace its content, yet leaves no record that could be pasted.
    for (const Case& c : {Case{"nothing selected", false, {0, 0}, true},
                          Case{"a base left of the scene", true, {-5, 10}, true},
                          Case{"a base beyond the grid", true, {1e7, 1e7}, false}}) {
        QGuiApplication::clipboard()->setText("kept");
        // A may still be selected from the case before, and the clipboard text is set anew for the
        // same reason: each case starts from the same state.
        widget()->UnselectAll(false);
        if (c.selectA)
            select<ZMDiagramFBDItem>(block(0));
        widget()->DoCopy(c.base, {0, 0});
        EXPECT_EQ(QGuiApplication::clipboard()->text() == "kept", c.textStays) << c.what;
        EXPECT_FALSE(widget()->IsPaste()) << c.what;
    }
}

TEST_F(DiagramEditing, VariableChangesReachTheRegisters)
{
    int modified = 0;
    QObject::connect(host.get(), &ZMDiagramMainWidget::onSetModified, [&] { ++modified; });
    // A name that no register bears must not mark the program as modified.
    widget()->DoVariableNameChanged("Nothing", "Other");
    EXPECT_EQ(modified, 0);
    widget()->DoVariableNameChanged("Speed", "Rate");
    EXPECT_EQ(registers()->Get(0)->GetTitle(), "Rate");
    EXPECT_GT(modified, 0);
    // The tree element and the drawn register follow.
    for (const auto& child : program->GetChildren()) {
        if (auto* reg = dynamic_cast<ZMCoreProgramFBD_Element_Register*>(child.data())) {
            EXPECT_EQ(reg->m_Settings.title, "Rate");
        }
    }
    EXPECT_TRUE(itemOf<ZMDiagramRegisterItem>(registers()->Get(0)));
    // Names are compared with their case: "rate" does not match the register now called "Rate".
    widget()->DoVariableNameChanged("rate", "Wrong");
    EXPECT_EQ(registers()->Get(0)->GetTitle(), "Rate");
}

TEST_F(DiagramEditing, VariableParametersSetTheConstantByTheNewDimension)
{
    struct Case
    {
        CZMDataDimension dimension;
        const char* text;
        Zm::uint64_t bytes; // the value's first eight bytes
    };
    // The expected value for the REAL case is the bit pattern of the largest float, as the
    // comparison below is made on raw bytes.
    float largest = FLT_MAX;
    Zm::uint32_t largestBits = 0;
    std::memcpy(&largestBits, &largest, 4);
    // BIT drops the fraction and keeps one byte before asking for zero: 0.9 gives 0, 256 wraps to
    // 0, 2 gives 1. BOOL asks the number as it is, so 0.1 gives 1, and text that is no number
    // gives 0. Values too large stop at the type's limit: 1e40 at the largest REAL, 1e300 at the
    // largest LINT. 1e19 is past the signed range but fits ULINT exactly.
    for (const Case& c :
         {Case{dtBIT, "256", 0}, Case{dtBIT, "2", 1}, Case{dtBIT, "0.9", 0}, Case{dtBOOL, "0.1", 1},
          Case{dtBOOL, "pump", 0}, Case{dtINT, "-1", 0xFFFF}, Case{dtREAL, "1e40", largestBits},
          Case{dtULINT, "1e19", 10000000000000000000ull},
          Case{dtLINT, "1e300", 0x7FFFFFFFFFFFFFFFull}}) {
        CZMRegister* reg = registers()->Get(0);
        Zm::CZMRegisterSettings r;
        reg->GetRegisterSettings(r);
        // All eight bytes are compared later, while INT fills only two and REAL four. Clearing
        // them keeps the remains of the case before out of the comparison.
        std::memset(r.RegisterConstant.data.bytes, 0, 8);
        reg->SetRegisterSettings(r);
        // Taken before the change, because only the constant is set from the new text; the
        // register's current value must keep its byte.
        const Zm::uint8_t before = reg->Data()->data.bytes[0];
        widget()->DoVariableParamsChanged("Speed", {c.dimension, tdIN, c.text});
        reg->GetRegisterSettings(r);
        Zm::uint64_t got = 0;
        std::memcpy(&got, r.RegisterConstant.data.bytes, 8);
        EXPECT_EQ(r.RegisterConstant.dimension, c.dimension) << c.text;
        EXPECT_EQ(got, c.bytes) << c.text;
        // The current value keeps its bytes under the new dimension.
        EXPECT_EQ(reg->Data()->dimension, c.dimension) << c.text;
        EXPECT_EQ(reg->Data()->data.bytes[0], before) << c.text;
    }
}

TEST_F(DiagramEditing, DeletingAVariableTakesItsRegistersAndLinks)
{
    // In lower case the name matches no register, so nothing is deleted.
    QList<QString> names{"speed"};
    widget()->DoDeleteVariables(names);
    EXPECT_EQ(registers()->GetCount(), 1);
    // "Other" names no register; such a name in the list must not keep "Speed" from being deleted.
    names = {"Speed", "Other"};
    widget()->DoDeleteVariables(names);
    EXPECT_EQ(registers()->GetCount(), 0);
    EXPECT_EQ(in(0, 2)->GetLinkToRegister(), nullptr);
    EXPECT_EQ(treeCount(ZMElementType::Register), 0);
    EXPECT_EQ(blocks()->GetCount(), 2);
}

} // namespace

// The clipboard keys are Control with C, X or V and nothing else: with Shift, Alt or Meta held
// too they copy, cut and paste nothing.
TEST_F(DiagramEditing, ClipboardKeysWorkWithControlAloneOnly)
{
    // Each modifier is added to Control in turn, so a test for Control that merely ignored the
    // other keys would fail here.
    const Qt::KeyboardModifiers others[] = {Qt::ShiftModifier, Qt::AltModifier, Qt::MetaModifier};
    for (const Qt::KeyboardModifiers extra : others) {
        SCOPED_TRACE(int(extra));
        QGuiApplication::clipboard()->clear();
        select<ZMDiagramFBDItem>(block(0));
        QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier | extra);
        EXPECT_TRUE(clipboardBytes().isEmpty());
        select<ZMDiagramFBDItem>(block(0));
        QTest::keyClick(widget(), Qt::Key_X, Qt::ControlModifier | extra);
        // Cut has two effects, and both must stay away: the blocks remain and no record is
        // written.
        EXPECT_EQ(blocks()->GetCount(), 2);
        EXPECT_TRUE(clipboardBytes().isEmpty());
    }
    // A record on the clipboard: only Control+V enters the pasting mode.
    select<ZMDiagramFBDItem>(block(0));
    QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(clipboardBytes().isEmpty());
    for (const Qt::KeyboardModifiers extra : others) {
        QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier | extra);
        EXPECT_EQ(widget()->GetEditMode(), 0) << int(extra);
    }
    // Control alone now enters the pasting mode with the same record, which shows that the presses
    // above were refused for their modifiers and not for the clipboard's content.
    QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(widget()->GetEditMode(), 4);
}
