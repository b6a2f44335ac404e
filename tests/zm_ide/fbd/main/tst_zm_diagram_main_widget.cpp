// The diagram host over a real FBD program element: a fixture program opens, its grabbed image
// shows every kind of element in its cell, the project tree follows the diagram, and stored
// programs that break the diagram's rules are repaired with a warning.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"

#include <algorithm>

namespace {

using namespace zm_fbd_test;

TEST_F(DiagramHost, FixtureProgramShowsEveryElementInItsCell)
{
    buildFixture();
    open();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    ASSERT_EQ(host->GetFBDsList()->GetCount(), 2);
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* next = host->GetFBDsList()->Get(1);
    auto* addItem = itemOf<ZMDiagramFBDItem>(add);
    auto* regItem = itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0));
    auto* headerItem = itemOf<ZMDiagramHeaderItem>(host->GetHeadersList()->Get(0));
    auto* bookmarkItem = itemOf<ZMDiagramBookmarkItem>(host->GetBookmarksList()->Get(0));
    auto* breakpointItem = itemOf<ZMDiagramBreakpointItem>(host->GetBreakpointsList()->Get(0));
    auto* commentItem = itemOf<ZMDiagramCommentItem>(host->GetCommentsList()->Get(0));
    ASSERT_TRUE(addItem && itemOf<ZMDiagramFBDItem>(next) && regItem && headerItem &&
                bookmarkItem && breakpointItem && commentItem);

    // Every item stands in its element's cell.
    ZMDiagramGrid* grid = widget()->GetGrid();
    const auto inCell = [&](QGraphicsItem* item, std::size_t x, std::size_t y) {
        const QRectF cell = grid->GetCellRect(x, y);
        const QPointF p = item->mapToScene(item->boundingRect().center());
        return cell.contains(p);
    };
    EXPECT_TRUE(inCell(addItem, 1, 1));
    EXPECT_TRUE(inCell(itemOf<ZMDiagramFBDItem>(next), 3, 1));
    EXPECT_TRUE(inCell(regItem, 0, 2));
    EXPECT_TRUE(inCell(headerItem, 1, 1));
    EXPECT_TRUE(inCell(bookmarkItem, 1, 1));
    EXPECT_TRUE(inCell(breakpointItem, 1, 1));
    // The breakpoint watches the block of its cell, below the cell's bookmark.
    EXPECT_EQ(host->GetBreakpointsList()->Get(0)->GetBreakpointTarget(), add);
    EXPECT_GT(breakpointItem->y(), bookmarkItem->y() + 20);
    EXPECT_LT(headerItem->y(), addItem->y());

    // The grabbed picture, in the dark scheme's colours.
    const QImage image = grab();
    if (qEnvironmentVariableIsSet("ZM_FBD_GRAB_FILE"))
        image.save(qEnvironmentVariable("ZM_FBD_GRAB_FILE"));
    const QRectF body = addItem->GetBodyRect();
    EXPECT_EQ(pixel(image, view(), addItem, body.center() + QPointF(0, 12)), rgb(0, 128, 0));
    const QRectF regBody = regItem->GetBodyRect();
    EXPECT_EQ(pixel(image, view(), regItem, regBody.center() + QPointF(0, 12)), rgb(128, 128, 0));
    EXPECT_EQ(pixel(image, view(), headerItem, QPointF(1.5, 1.5)), rgb(255, 255, 225));
    EXPECT_EQ(pixel(image, view(), bookmarkItem, QPointF(3, 4)), rgb(0, 255, 0));
    EXPECT_EQ(pixel(image, view(), breakpointItem, QPointF(7, 12)), rgb(255, 0, 0));
    EXPECT_EQ(pixel(image, view(), commentItem, QPointF(6, 8)), rgb(0, 255, 255));
    // Pins: the dot of the register-fed input, and the constant's text beside its arrow.
    const QRectF y = addItem->InConnectors().at(2);
    EXPECT_EQ(pixel(image, view(), addItem, y.center()), rgb(255, 255, 255));
    const QRectF x = addItem->InConnectors().at(1);
    EXPECT_GT(x.width(), 15);
    int textPixels = 0;
    for (double px = x.left(); px < x.right() - 16; px += 1)
        for (double py = x.top() + 2; py < x.bottom() - 2; py += 1)
            textPixels += pixel(image, view(), addItem, {px, py}).lightness() > 200;
    EXPECT_GT(textPixels, 5);
    // The diagram's background between the elements.
    EXPECT_EQ(image.pixelColor(view()->mapFromScene(grid->GetCellRect(6, 6).center())),
              rgb(35, 29, 30));
}

TEST_F(DiagramHost, ProjectTreeFollowsTheDiagram)
{
    buildFixture();
    open();
    for (const auto& child : program->GetChildren()) {
        if (auto* block = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data())) {
            EXPECT_NE(block->GetHandlerElement(), nullptr);
        }
        if (auto* header = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(child.data())) {
            EXPECT_EQ(header->m_pHandler, host->GetHeadersList()->Get(0));
        }
    }
    // An edit of a live element is written back into its tree element.
    host->GetHeadersList()->Get(0)->SetHeaderText("Pumps");
    auto headers = [&] {
        QList<ZMCoreProgramFBD_Element_Header*> found;
        for (const auto& child : program->GetChildren())
            if (auto* h = dynamic_cast<ZMCoreProgramFBD_Element_Header*>(child.data()))
                found.append(h);
        return found;
    };
    ASSERT_EQ(headers().size(), 1);
    EXPECT_EQ(headers().first()->m_Settings.text, "Pumps");

    // A new register's tree element goes after the last register, before the blocks.
    auto* reg = new CZMRegister(host.get(), host->GetRegistersList(), Zm::CZMRegisterSettings());
    host->GetRegistersList()->InsertAfter(-1, reg);
    host->AddElement(host->GetRegistersList(), reg);
    const auto& children = program->GetChildren();
    int firstBlock = -1, lastRegister = -1;
    for (int i = 0; i < children.size(); ++i) {
        if (children[i]->GetType() == ZMElementType::FBD && firstBlock < 0)
            firstBlock = i;
        if (children[i]->GetType() == ZMElementType::Register)
            lastRegister = i;
    }
    EXPECT_EQ(lastRegister + 1, firstBlock);
    host->RemoveElement(host->GetRegistersList(), reg);
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const auto& c) { return c->GetType() == ZMElementType::Register; }),
              1);

    // A tree that no longer mirrors the lists is made anew at the next layout pass.
    program->Remove(headers().first());
    ASSERT_TRUE(headers().isEmpty());
    widget()->doRecalcDiagram();
    ASSERT_EQ(headers().size(), 1);
    EXPECT_EQ(headers().first()->m_pHandler, host->GetHeadersList()->Get(0));
    EXPECT_EQ(warnings.size(), 1);

    EXPECT_EQ(host->GetUsingBookmarkNumbers(), QList<int>{4});
    EXPECT_EQ(host->GetAvailableBookmarkNumbers(), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9}));
}

TEST_F(DiagramHost, DamagedStoredProgramIsRepairedWithWarnings)
{
    buildFixture();
    // Cells far outside the grid, a second bookmark of number 4, a breakpoint on an empty cell,
    // a link to a block that does not exist and a block whose class is not installed.
    auto* header = add<ZMCoreProgramFBD_Element_Header>(ZMElementType::Header);
    header->m_Settings = Zm::CZMHeaderSettings("Far away", 5000, -3);
    auto* twin = add<ZMCoreProgramFBD_Element_Bookmark>(ZMElementType::Bookmark);
    twin->m_Settings = Zm::CZMBookmarkSettings(4, 3, 1);
    auto* lonely = add<ZMCoreProgramFBD_Element_Breakpoint>(ZMElementType::Breakpoint);
    lonely->m_Settings.index_x = 7;
    lonely->m_Settings.index_y = 7;
    addBlock("BROKEN", 5, 1, {pin("A", tdIN, CZMLinkType::FBDOut, 7, 0)}, {});
    auto* missing = addBlock("GONE", 6, 1, {pin("A", tdIN)}, {}, 424242);
    open();

    Zm::CZMHeaderSettings far;
    host->GetHeadersList()->Get(1)->GetHeaderSettings(far);
    EXPECT_EQ(far.index_x, 199);
    EXPECT_EQ(far.index_y, 0);
    EXPECT_NE(host->GetHeadersList()->Get(1)->GetGraphicsItem(guid()), nullptr);
    EXPECT_EQ(host->GetBreakpointsList()->Get(1)->GetBreakpointTarget(), nullptr);
    EXPECT_NE(host->GetBreakpointsList()->Get(1)->GetGraphicsItem(guid()), nullptr);
    CZMEntry* broken = host->GetFBDsList()->Get(2)->GetEntry(tdIN, 0);
    EXPECT_EQ(broken->GetEntryLinkType(), CZMLinkType::NoLink);
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    EXPECT_EQ(missing->GetHandlerElement(), nullptr);
    // One warning per repair: the cell, the link, the missing class, the bookmark number, the
    // breakpoint; a second pass repeats none of them.
    EXPECT_EQ(warnings.size(), 5) << warnings.join('\n').toStdString();
    widget()->doRecalcDiagram();
    EXPECT_EQ(warnings.size(), 5);
    // The block that could not be made keeps its tree element and its stored records.
    host->SetModified();
    bool kept = false;
    for (const auto& child : program->GetChildren())
        kept = kept || child.data() == missing;
    EXPECT_TRUE(kept);
    Zm::CZMFBDSettings stored;
    missing->GetFBDSettings(stored);
    EXPECT_EQ(stored.title, "GONE");
    EXPECT_EQ(missing->EntryInCount(), 1);
    // Going to bookmark 4 goes to the first one of that number.
    widget()->SetBookmarkSelectedAndMoveToCenter(4);
    EXPECT_TRUE(host->GetBookmarksList()->Get(0)->IsSelected(guid()));
    EXPECT_FALSE(host->GetBookmarksList()->Get(1)->IsSelected(guid()));
}

TEST_F(DiagramHost, ElementsForgetTheItemsOfAClearedOrDestroyedScene)
{
    buildFixture();
    open();
    CZMHeader* header = host->GetHeadersList()->Get(0);
    CZMFBD* block = host->GetFBDsList()->Get(0);
    long index = -1;
    auto second = std::make_unique<ZMDiagramWidget>(nullptr, host.get(), index, dwtWindow);
    second->RecalcDiagram(qzm::rfNone, false);
    const QString other = second->GetDiagramGUID();
    // Each widget keeps its own item in every element.
    QGraphicsItem* mine = header->GetGraphicsItem(guid());
    QGraphicsItem* theirs = header->GetGraphicsItem(other);
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine, theirs);
    second->RecalcDiagram(qzm::rfNone, false);
    EXPECT_EQ(header->GetGraphicsItem(guid()), mine);
    EXPECT_EQ(second->GetScene()->items().count(header->GetGraphicsItem(other)), 1);
    second.reset();
    EXPECT_EQ(header->GetGraphicsItem(other), nullptr);
    EXPECT_EQ(block->GetGraphicsItem(other), nullptr);
    EXPECT_EQ(header->GetGraphicsItem(guid()), mine);
}

TEST_F(DiagramHost, ValueLabelsOnlyWhileTheSimulationRuns)
{
    buildFixture();
    open();
    const auto labels = [&] {
        int n = 0;
        for (QGraphicsItem* item : widget()->GetScene()->items())
            n += dynamic_cast<ZMDiagramValueItem*>(item) != nullptr;
        return n;
    };
    EXPECT_EQ(labels(), 0);
    widget()->SetRun(true, false);
    // Block ADD: three inputs less the constant, one output; block NEXT: one and one; the
    // register.
    EXPECT_EQ(labels(), 2 + 1 + 2 + 1);
    widget()->SetRun(false, false);
    EXPECT_EQ(labels(), 0);
}

TEST_F(DiagramHost, SelectionQueriesAndTriggeredBreakpoint)
{
    buildFixture();
    open();
    EXPECT_FALSE(widget()->IsSelected(qzm::tsfAny));
    auto* addItem = itemOf<ZMDiagramFBDItem>(host->GetFBDsList()->Get(0));
    addItem->setSelected(true);
    EXPECT_TRUE(widget()->IsSelected(qzm::tsfFBDsOnly));
    EXPECT_TRUE(host->GetFBDsList()->Get(0)->IsSelected(guid()));
    itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0))->setSelected(true);
    EXPECT_FALSE(widget()->IsSelected(qzm::tsfFBDsOnly));
    // A recreated item keeps its element's selection.
    widget()->doRecalcDiagram();
    EXPECT_TRUE(itemOf<ZMDiagramFBDItem>(host->GetFBDsList()->Get(0))->isSelected());
    widget()->UnselectAll(false);
    EXPECT_FALSE(widget()->IsSelected(qzm::tsfAny));

    CZMBreakpoint* breakpoint = host->GetBreakpointsList()->Get(0);
    widget()->SetBreakpointTriggered(breakpoint, true, true, false);
    auto* item = itemOf<ZMDiagramBreakpointItem>(breakpoint);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_TRUE(breakpoint->IsTriggered());
    EXPECT_TRUE(item->isSelected());
    // The mark survives a layout pass, and its summary names the watched block.
    widget()->doRecalcDiagram();
    EXPECT_TRUE(itemOf<ZMDiagramBreakpointItem>(breakpoint)->IsChecked());
    const QString tip = itemOf<ZMDiagramBreakpointItem>(breakpoint)->getToolTipStr();
    EXPECT_TRUE(tip.contains("Functional block (1)")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Always"));
}

} // namespace

namespace {

using namespace zm_fbd_test;

TEST_F(DiagramHost, FirstShowingRestoresTheStoredZoomAndCentre)
{
    buildFixture();
    ZMPageParams params;
    params.zoom = 2.0;
    params.zoom_percent = 150;
    params.center_x = 0.25;
    params.center_y = 0.5;
    program->setDiagramParams(params);
    host = std::make_unique<ZMDiagramMainWidget>();
    host->SetCore(&core);
    host->SetVariablesInterface(&inputs, tdIN);
    host->SetVariablesInterface(&outputs, tdOUT);
    host->SetElement(program);
    host->resize(800, 600);
    host->show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(view()->getCurrentZoom(), 2.0);
    const QRectF scene = view()->sceneRect();
    const QPointF centre = view()->mapToScene(view()->viewport()->rect().center());
    EXPECT_NEAR(centre.x(), scene.width() * 0.25, 2);
    EXPECT_NEAR(centre.y(), scene.height() * 0.5, 2);
    // Scrolling stores the view's place back into the program.
    view()->centerOn(scene.width() * 0.75, scene.height() * 0.5);
    QApplication::processEvents();
    EXPECT_NEAR(program->DiagramParams().center_x, 0.75, 0.01);
    EXPECT_DOUBLE_EQ(program->DiagramParams().zoom, 2.0);
}

} // namespace

namespace {

using namespace zm_fbd_test;

// The path of a pin's drawn link in scene coordinates, segment by segment in chain order.
QVector<QLineF> chainOf(CZMEntry* pin)
{
    QVector<QLineF> lines;
    auto* segment = dynamic_cast<ZMDiagramLinkItem*>(pin->GetLinkItem());
    EXPECT_TRUE(segment && segment->getPrevLine() == nullptr);
    for (; segment; segment = segment->getNextLine()) {
        // The segments are 8 units thick, centred on the path, with 3 units past each end.
        const QRectF r = segment->mapRectToScene(segment->boundingRect());
        if (r.width() == 8)
            lines.append(QLineF(r.left() + 4, r.top() + 3, r.left() + 4, r.bottom() - 3));
        else
            lines.append(QLineF(r.left() + 3, r.top() + 4, r.right() - 3, r.top() + 4));
    }
    return lines;
}

bool touches(const QVector<QLineF>& path, const QPointF& p)
{
    for (const QLineF& l : path)
        if (QRectF(l.p1(), l.p2()).normalized().adjusted(-0.01, -0.01, 0.01, 0.01).contains(p))
            return true;
    return false;
}

TEST_F(DiagramHost, FixtureLinksAreRoutedThroughTheLanes)
{
    buildFixture();
    open();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* next = host->GetFBDsList()->Get(1);
    CZMRegister* reg = host->GetRegistersList()->Get(0);
    auto* addItem = itemOf<ZMDiagramFBDItem>(add);
    auto* nextItem = itemOf<ZMDiagramFBDItem>(next);
    auto* regItem = itemOf<ZMDiagramRegisterItem>(reg);
    ASSERT_TRUE(addItem && nextItem && regItem);
    ZMDiagramGrid* grid = widget()->GetGrid();
    const QPointF q = addItem->pos() + addItem->GetCLinkPoint(tdOUT, 0);
    const QPointF a = nextItem->pos() + nextItem->GetCLinkPoint(tdIN, 0);
    const QPointF y = addItem->pos() + addItem->GetCLinkPoint(tdIN, 2);
    const QPointF speed = regItem->pos() + regItem->GetCRightLinkPoint(false);
    const QRectF addBody = addItem->mapRectToScene(addItem->GetBodyRect());
    const QRectF row1 = grid->GetCellRect(1, 1);

    // Block to block, two columns to the left: out of A into the gap above the row, over to
    // the right lane of ADD's column and down onto Q.
    const QVector<QLineF> toQ = chainOf(next->GetEntry(tdIN, 0));
    ASSERT_EQ(toQ.size(), 5);
    for (const QLineF& l : toQ)
        EXPECT_TRUE(l.x1() == l.x2() || l.y1() == l.y2());
    EXPECT_TRUE(touches(toQ, a));
    EXPECT_TRUE(touches(toQ, q));
    const QLineF over = toQ[2];
    EXPECT_EQ(over.y1(), over.y2());
    EXPECT_GT(over.y1(), row1.top());
    EXPECT_LT(over.y1(), addBody.top());
    EXPECT_LE(std::min(over.x1(), over.x2()), q.x() + 16);
    EXPECT_GE(std::max(over.x1(), over.x2()), a.x() - 16);

    // Block input to the register below-left: out to the left lane, along the gap below the
    // row, into the register column's right lane and onto the register's right point.
    const QVector<QLineF> toSpeed = chainOf(add->GetEntry(tdIN, 2));
    ASSERT_EQ(toSpeed.size(), 5);
    EXPECT_TRUE(touches(toSpeed, y));
    EXPECT_TRUE(touches(toSpeed, speed));
    const QLineF under = toSpeed[2];
    EXPECT_EQ(under.y1(), under.y2());
    EXPECT_GT(under.y1(), addBody.bottom());
    EXPECT_LT(under.y1(), row1.bottom());
    EXPECT_LT(under.x1(), grid->GetX(1) + grid->GetWidthX(1));
    EXPECT_GT(under.x2(), grid->GetX(1) - 10);

    // One link ends at each end; the register's links meet its right side.
    EXPECT_EQ(add->GetEntry(tdOUT, 0)->GetVisibleCounterOfLinks(), 1);
    EXPECT_EQ(next->GetEntry(tdIN, 0)->GetVisibleCounterOfLinks(), 1);
    EXPECT_EQ(reg->GetLastVisibleCounterOfLinks(), 1);
    EXPECT_EQ(reg->GetFirstVisibleCounterOfLinks(), 0);
    EXPECT_EQ(reg->GetLinkSide(), 1);

    // In the grabbed picture the runs are drawn in the gaps, and nothing runs straight across
    // the empty column between the blocks at the pins' height.
    const QImage image = grab();
    // A one-unit line on a half unit lights the pixels on both sides of it.
    const auto lit = [&](const QPointF& p) {
        const QPoint c = view()->mapFromScene(p);
        int bright = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                bright += image.pixelColor(c + QPoint(dx, dy)).lightness() > 120;
        return bright;
    };
    EXPECT_GT(lit(over.center()), 0);
    EXPECT_GT(lit(under.center()), 0);
    EXPECT_GT(lit(toQ[1].center()), 0);
    EXPECT_EQ(lit(QPointF(grid->GetCellRect(2, 1).center().x(), q.y())), 0);

    // A second layout pass draws the same paths.
    widget()->doRecalcDiagram();
    EXPECT_EQ(chainOf(next->GetEntry(tdIN, 0)), toQ);
    EXPECT_EQ(chainOf(add->GetEntry(tdIN, 2)), toSpeed);

    // Without its link the register's value label goes back to its left side. Its item forgets
    // the drawing at once, so selecting it before the next layout pass lights nothing gone.
    auto* speedItem = itemOf<ZMDiagramRegisterItem>(reg);
    ASSERT_NE(speedItem->GetLinkItem(), nullptr);
    add->GetEntry(tdIN, 2)->ClearLink();
    EXPECT_EQ(speedItem->GetLinkItem(), nullptr);
    speedItem->setSelected(true);
    widget()->doRecalcDiagram();
    EXPECT_EQ(reg->GetLinkSide(), 0);
}

TEST_F(DiagramHost, LoopOntoItsOwnBlockAndTwoLinksIntoOneOutput)
{
    buildFixture();
    // A second input fed by ADD's output, and a block whose input reads its own output.
    addBlock("THIRD", 3, 3, {pin("A", tdIN, CZMLinkType::FBDOut, 0, 0)}, {pin("Z", tdOUT)});
    addBlock("LOOP", 5, 1, {pin("A", tdIN, CZMLinkType::FBDOut, 3, 0)}, {pin("Z", tdOUT)});
    open();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* loop = host->GetFBDsList()->Get(3);
    ASSERT_EQ(loop->GetEntry(tdIN, 0)->GetLinkToEntry(), loop->GetEntry(tdOUT, 0));
    CZMEntry* q = add->GetEntry(tdOUT, 0);
    EXPECT_EQ(q->GetVisibleCounterOfLinks(), 2);
    EXPECT_EQ(q->GetPicturedCounterOfLinks(), 2);
    const QPointF qPoint = itemOf<ZMDiagramFBDItem>(add)->pos() +
                           itemOf<ZMDiagramFBDItem>(add)->GetCLinkPoint(tdOUT, 0);
    // Both end on Q; the first drawn marks the junction where it meets the common stub.
    int marked = 0;
    for (long block : {1, 2}) {
        CZMEntry* in = host->GetFBDsList()->Get(block)->GetEntry(tdIN, 0);
        EXPECT_TRUE(touches(chainOf(in), qPoint));
        bool junction = false;
        for (auto* segment = dynamic_cast<ZMDiagramLinkItem*>(in->GetLinkItem()); segment;
             segment = segment->getNextLine())
            junction = junction || segment->hasStartJunction() || segment->hasEndJunction();
        marked += junction;
    }
    EXPECT_EQ(marked, 1);

    // The loop leaves the input to the left, passes under the block and comes back from the
    // right onto the output.
    auto* item = itemOf<ZMDiagramFBDItem>(loop);
    const QRectF body = item->mapRectToScene(item->GetBodyRect());
    const QVector<QLineF> path = chainOf(loop->GetEntry(tdIN, 0));
    ASSERT_EQ(path.size(), 5);
    EXPECT_TRUE(touches(path, item->pos() + item->GetCLinkPoint(tdIN, 0)));
    EXPECT_TRUE(touches(path, item->pos() + item->GetCLinkPoint(tdOUT, 0)));
    EXPECT_LT(path[1].x1(), body.left());
    EXPECT_GT(path[2].y1(), body.bottom());
    EXPECT_GT(path[3].x1(), body.right());
    // The loop counts on neither end.
    EXPECT_EQ(loop->GetEntry(tdOUT, 0)->GetVisibleCounterOfLinks(), 0);
}

TEST_F(DiagramHost, PenMovesMergeIntoOrthogonalSegments)
{
    ZMDiagramGrid grid(nullptr);
    const ZMDiagramLinkRouter::CellMap none;
    ZMDiagramLinkRouter router(&grid, none, none);
    struct Case
    {
        const char* name;
        QVector<QPointF> moves;
        QVector<QLineF> segments;
    };
    const Case cases[] = {
        {"a move to the pen adds nothing", {{0, 0}}, {}},
        {"right, right, left along a row", {{10, 0}, {20, 0}, {5, 0}}, {{0, 0, 20, 0}}},
        {"up then down along a column", {{0, -10}, {0, 5}}, {{0, -10, 0, 5}}},
        {"a turn starts a new segment", {{10, 0}, {10, 10}}, {{0, 0, 10, 0}, {10, 0, 10, 10}}},
        {"back along the row after a turn",
         {{10, 0}, {10, 10}, {0, 10}},
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}}},
    };
    for (const Case& c : cases) {
        ZMLinkWalk walk;
        router.setPen({0, 0});
        for (const QPointF& p : c.moves)
            router.CalcDrawZMLinkLine(walk, p);
        EXPECT_EQ(walk.Lines, c.segments) << c.name;
        EXPECT_EQ(router.pen(), c.moves.last()) << c.name;
    }
}

TEST_F(DiagramHost, LinkIntoTheNeighbouringColumnRunsStraightInOneLane)
{
    // NEXT stands next to ADD: its input reads Q straight across the gap between the columns.
    addBlock("ADD", 1, 1, {pin("X", tdIN)}, {pin("Q", tdOUT)});
    addBlock("NEXT", 2, 1, {pin("A", tdIN, CZMLinkType::FBDOut, 0, 0)}, {pin("Z", tdOUT)});
    open();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* next = host->GetFBDsList()->Get(1);
    CZMEntry* a = next->GetEntry(tdIN, 0);
    auto* addItem = itemOf<ZMDiagramFBDItem>(add);
    auto* nextItem = itemOf<ZMDiagramFBDItem>(next);
    const QPointF q = addItem->pos() + addItem->GetCLinkPoint(tdOUT, 0);
    const QPointF at = nextItem->pos() + nextItem->GetCLinkPoint(tdIN, 0);
    ASSERT_EQ(q.y(), at.y());
    EXPECT_EQ(chainOf(a), (QVector<QLineF>{QLineF(q, at)}));
    EXPECT_EQ(a->GetVisibleCounterOfLinks(), 1);
    EXPECT_EQ(a->GetPicturedCounterOfLinks(), 1);

    // The link takes one lane at the right of ADD's column, and nothing more.
    ZMDiagramGrid* grid = widget()->GetGrid();
    const qreal linked = grid->GetWidthX(1), nextColumn = grid->GetWidthX(2);
    a->ClearLink();
    widget()->doRecalcDiagram();
    EXPECT_EQ(linked - grid->GetWidthX(1), 8);
    EXPECT_EQ(nextColumn, grid->GetWidthX(2));
}

TEST_F(DiagramHost, OutputToARegisterOnTheRightEndsAtItsLeftPoint)
{
    auto* tree = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
    tree->m_Settings.title = "Flow";
    tree->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
    tree->m_Settings.index_x = 3;
    tree->m_Settings.index_y = 1;
    addBlock("ADD", 1, 1, {pin("X", tdIN)}, {pin("Q", tdOUT, CZMLinkType::RegisterOut, 0, 0)});
    open();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMRegister* reg = host->GetRegistersList()->Get(0);
    auto* addItem = itemOf<ZMDiagramFBDItem>(add);
    auto* regItem = itemOf<ZMDiagramRegisterItem>(reg);
    ASSERT_TRUE(addItem && regItem);
    const QVector<QLineF> path = chainOf(add->GetEntry(tdOUT, 0));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(touches(path, addItem->pos() + addItem->GetCLinkPoint(tdOUT, 0)));
    EXPECT_TRUE(touches(path, regItem->pos() + regItem->GetCLeftLinkPoint(false)));
    for (const QLineF& l : path)
        EXPECT_TRUE(l.x1() == l.x2() || l.y1() == l.y2());
    EXPECT_EQ(reg->GetFirstVisibleCounterOfLinks(), 1);
    EXPECT_EQ(reg->GetFirstPicturedCounterOfLinks(), 1);
    EXPECT_EQ(reg->GetLinkSide(), 0);
}

TEST_F(DiagramHost, RouteUpAColumnStepsAroundARegister)
{
    // A's route climbs the left lane of ADD's column; the register below ADD stands in its way.
    auto* tree = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
    tree->m_Settings.title = "Level";
    tree->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
    tree->m_Settings.index_x = 3;
    tree->m_Settings.index_y = 2;
    addBlock("ADD", 3, 1, {pin("X", tdIN)}, {pin("Q", tdOUT)});
    addBlock("NEXT", 1, 4, {pin("A", tdIN, CZMLinkType::FBDOut, 0, 0)}, {pin("Z", tdOUT)});
    open();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* next = host->GetFBDsList()->Get(1);
    auto* addItem = itemOf<ZMDiagramFBDItem>(add);
    auto* nextItem = itemOf<ZMDiagramFBDItem>(next);
    auto* regItem = itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0));
    ASSERT_TRUE(addItem && nextItem && regItem);
    const QVector<QLineF> path = chainOf(next->GetEntry(tdIN, 0));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(touches(path, nextItem->pos() + nextItem->GetCLinkPoint(tdIN, 0)));
    EXPECT_TRUE(touches(path, addItem->pos() + addItem->GetCLinkPoint(tdOUT, 0)));
    // It crosses to the column's right lane in the gap under the register, from its left to
    // its right.
    const QRectF level = regItem->mapRectToScene(regItem->GetBodyRect());
    ZMDiagramGrid* grid = widget()->GetGrid();
    EXPECT_TRUE(std::any_of(path.begin(), path.end(), [&](const QLineF& l) {
        return l.y1() == l.y2() && l.y1() > level.bottom() && l.y1() < grid->GetY(3) &&
               std::min(l.x1(), l.x2()) < level.left() && std::max(l.x1(), l.x2()) > level.right();
    }));
    // No segment runs through a body.
    const QRectF bodies[] = {level, addItem->mapRectToScene(addItem->GetBodyRect()),
                             nextItem->mapRectToScene(nextItem->GetBodyRect())};
    for (const QLineF& l : path) {
        EXPECT_TRUE(l.x1() == l.x2() || l.y1() == l.y2());
        for (const QRectF& body : bodies)
            EXPECT_FALSE(QRectF(l.p1(), l.p2())
                             .normalized()
                             .adjusted(-0.5, -0.5, 0.5, 0.5)
                             .intersects(body.adjusted(1, 1, -1, -1)))
                << l.x1() << "," << l.y1() << " " << l.x2() << "," << l.y2();
    }
}

// A pass that keeps the view's place leaves the centre where it was, pass after pass, whatever
// the viewport's size, and on the same place of its cell when the rows above it grow.
TEST_F(DiagramHost, APassThatKeepsTheViewsPlaceDoesNotCreep)
{
    buildFixture();
    open();
    ZMDiagramGrid* grid = widget()->GetGrid();
    QGraphicsView* view = widget()->GetView();
    const auto centre = [&] {
        const QWidget* vp = view->viewport();
        return view->mapToScene(QPoint((vp->width() - 1) / 2, (vp->height() - 1) / 2));
    };
    const QSize sizes[] = {{400, 300}, {401, 301}, {400, 301}, {1200, 900}};
    for (const QSize& size : sizes) {
        host->resize(size);
        view->centerOn(grid->GetCellRect(3, 1).center() + QPointF(7, 3));
        const QPointF before = centre();
        for (int pass = 0; pass < 4; ++pass)
            widget()->RecalcDiagram(qzm::rfKeepAnchor, true);
        EXPECT_EQ(centre(), before) << size.width() << "x" << size.height();
    }

    // A long header up and to the left grows the row above and the column before: the centre
    // moves with its cell and stays on the same place of it.
    host->resize(400, 300);
    view->centerOn(grid->GetCellRect(3, 1).center() + QPointF(7, 3));
    const auto place = [&](QPointF p) {
        return QPointF((p.x() - grid->GetX(3)) / grid->GetWidthX(3),
                       (p.y() - grid->GetY(1)) / grid->GetWidthY(1));
    };
    const QPointF before = place(centre());
    const double rowAbove = grid->GetWidthY(0);
    Zm::CZMHeaderSettings record("A header long enough to need a taller band", 2, 0);
    host->GetHeadersList()->Add(widget()->GetDiagramGUID(),
                                new CZMHeader(host.get(), host->GetHeadersList(), record), false,
                                false);
    widget()->RecalcDiagram(qzm::rfKeepAnchor, true);
    ASSERT_GT(grid->GetWidthY(0), rowAbove);
    const QPointF after = place(centre());
    EXPECT_NEAR(after.x(), before.x(), 1.0 / grid->GetWidthX(3)); // within a pixel
    EXPECT_NEAR(after.y(), before.y(), 1.0 / grid->GetWidthY(1));
}

} // namespace
