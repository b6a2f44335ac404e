// The diagram items on the fixture program: pin geometry of blocks and registers, shapes that
// decide hits, tool tips, dragged variables, the execution-order picks and the view's zoom.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "zm_ide/fbd/diagram_items/qzm_diagramlinkitem.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_common/values/zm_floating_text.h"

#include <QFontMetricsF>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QWheelEvent>

#include <cstring>
#include <vector>

namespace {

using namespace zm_fbd_test;

// Items are reached through the model object they draw, and exist once open() has laid the diagram
// out. Tests that need another block or other settings therefore change the model between
// buildFixture() and open().
class DiagramItems : public DiagramHost
{
protected:
    ZMDiagramFBDItem* block(int i) const
    {
        return itemOf<ZMDiagramFBDItem>(host->GetFBDsList()->Get(i));
    }
    // Builds the raw bytes of a dragged variable: the owning program's id at byte 24, the
    // NUL-terminated name at 56 and the direction at 592, with zeros elsewhere.
    static QByteArray variableRecord(Zm::int64_t owner, const char* name, Zm::int32_t direction,
                                     int size = ZMDiagramFBDItem::kDragRecordSize)
    {
        std::vector<char> record(static_cast<std::size_t>(size), '\0');
        // The last field ends at 592 + 4 = 596, so a shorter record is left all zeros instead of
        // being written past its end.
        if (size >= 596) {
            std::memcpy(record.data() + 24, &owner, sizeof owner);
            std::strcpy(record.data() + 56, name);
            std::memcpy(record.data() + 592, &direction, sizeof direction);
        }
        return QByteArray(record.data(), size);
    }
    // Asks one item whether it would take the record at a point given in the item's own
    // coordinates. The event goes straight to the item, so hit testing by the scene plays no part.
    bool dragAccepted(QGraphicsItem* item, const QByteArray& record, QPointF at)
    {
        QMimeData data;
        data.setData("zmmimedata/programfbdvariable", record);
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragEnter);
        // The event keeps just a pointer to the data, so both live on the stack until sendEvent(),
        // which is synchronous, has returned.
        event.setMimeData(&data);
        event.setScenePos(item->mapToScene(at));
        event.setPos(at);
        // Cleared beforehand so that a true result can come only from the handling of the event.
        event.setAccepted(false);
        widget()->GetScene()->sendEvent(item, &event);
        return event.isAccepted();
    }
};

TEST_F(DiagramItems, BlockPinsStandOnePinStepApartAndConstantsWidenTheirConnector)
{
    buildFixture();
    open();
    ZMDiagramFBDItem* add = block(0);
    // Tests that read connectors call shape() first, here after opening and further down after a
    // constant has changed.
    add->shape();
    const double fh = QFontMetricsF(zm_fbd_look::FontOf(zm_fbd_look::Font::Block)).height();
    // Pins follow the font: a height of 15 gives the fixed step of 20, a height of 20 gives 22.
    const double step = fh <= 17 ? 20 : fh + 2;
    const QList<QRectF>& in = add->InConnectors();
    ASSERT_EQ(in.size(), 3);
    ASSERT_EQ(add->OutConnectors().size(), 1);
    EXPECT_DOUBLE_EQ(in[1].center().y() - in[0].center().y(), step);
    // Inputs at the top: the first pin two rows down.
    EXPECT_DOUBLE_EQ(in[0].center().y(), 2 * (fh + 2));
    const QRectF body = add->GetBodyRect();
    // The connector spans from 22.5 to 7.5 left of the body, leaving a gap of 7.5; the output
    // below mirrors that gap on the right.
    EXPECT_DOUBLE_EQ(in[0].x(), body.x() - 22.5);
    EXPECT_DOUBLE_EQ(in[0].width(), 15);
    // The constant's connector is widened to the left by its text.
    const double cw = QFontMetricsF(zm_fbd_look::FontOf(zm_fbd_look::Font::Block))
                          .horizontalAdvance(QStringLiteral("42"));
    EXPECT_NEAR(in[1].width(), 15 + cw, 0.01);
    // The left edge moves out by the same amount as the width grows, so the right edge keeps its
    // distance of 7.5 from the body.
    EXPECT_NEAR(in[1].x(), body.x() - 22.5 - cw, 0.01);
    EXPECT_DOUBLE_EQ(add->OutConnectors()[0].x(), body.right() + 7.5);

    // Two points on pins and one in the middle of the body. For the miss just the found flag
    // counts, so its index and side are fillers.
    const struct
    {
        QPointF at;
        long index;
        CZMDirection side;
        bool found;
    } cases[] = {{in[2].center(), 2, tdIN, true},
                 {add->OutConnectors()[0].center(), 0, tdOUT, true},
                 {body.center(), 0, tdIN, false}};
    for (const auto& c : cases) {
        const ZMEntryAt at = add->GetEntryAt(c.at);
        EXPECT_EQ(std::get<2>(at), c.found);
        if (c.found) {
            EXPECT_EQ(std::get<0>(at), c.index);
            EXPECT_EQ(std::get<1>(at), c.side);
        }
    }
    // Input 2 has no constant, so its link point is the plain centre of its connector.
    EXPECT_EQ(add->GetCLinkPoint(tdIN, 2), in[2].center());
}

// A transition block of the test: drawn as an arrow.
class TestGate final : public CZMExecuteFBDBase
{
public:
    // Static, so that the registration below can describe the block without creating one;
    // GetDrawInfo() returns the same description for a live block.
    static fbd_draw_info Info()
    {
        return {"GATE", fbd_draw_info::Pins(2, 3), CZMFBDDrawType::RightTriangle};
    }
    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    // The block is drawn and not run in these tests, so it does no work.
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};
// A namespace-scope object, so class 9902 is registered during static initialisation; addBlock()
// then refers to the class by that number.
const ZMFBDEmbeddedRegistration gateRegistration{
    9902, [] { return static_cast<IZMExecuteFBD*>(new TestGate); }, TestGate::Info, nullptr};

TEST_F(DiagramItems, AlignmentAndTriangleBodies)
{
    buildFixture();
    ZMCoreProgramFBD_Element_FBD* gate =
        addBlock("GATE", 5, 1, {pin("", tdIN), pin("C", tdIN)},
                 {pin("A", tdOUT), pin("B", tdOUT), pin("C", tdOUT)}, 9902);
    Zm::CZMFBDSettings record;
    // The whole record is read, changed in one field and written back, which keeps the block's
    // other settings.
    gate->GetFBDSettings(record);
    record.SetAlligmentLeft(8); // inputs at the bottom only
    gate->UpdateFBDSettings(record);
    open();
    // The fixture's own blocks take indexes 0 and 1, so the added gate is number 2.
    ZMDiagramFBDItem* item = block(2);
    item->shape();
    const double fh = QFontMetricsF(zm_fbd_look::FontOf(zm_fbd_look::Font::Block)).height();
    const double step = fh <= 17 ? 20 : fh + 2;
    const QRectF body = item->GetBodyRect();
    // Counted from the bottom, the last input stands one text row and one pin step up: with a font
    // height of 15 and a body of 100 that is 100 - 17 - 20 = 63.
    EXPECT_DOUBLE_EQ(item->InConnectors().last().center().y(), body.height() - (fh + 2) - step);
    // A triangle has one output connector in the middle of its point, whatever its outputs.
    ASSERT_EQ(item->OutConnectors().size(), 1);
    EXPECT_DOUBLE_EQ(item->OutConnectors()[0].center().y(), body.height() / 2);
    EXPECT_EQ(item->OutConnectors()[0].height(), 16);
    // The connector beyond the tip takes hits although it lies outside the body, while the body's
    // top right corner is cut off by the slope and does not.
    EXPECT_TRUE(item->shape().contains(QPointF(body.right() + 15, body.height() / 2)));
    EXPECT_FALSE(item->shape().contains(QPointF(body.right() - 2, 3)));
}

TEST_F(DiagramItems, RegisterConnectorsAndLinkPoints)
{
    buildFixture();
    open();
    auto* reg = itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0));
    const QRectF body = reg->GetBodyRect();
    EXPECT_DOUBLE_EQ(body.x(), 23);
    // A lower bound written as an equality: a height of 52 equals max(40, 52) and passes, 38 would
    // not.
    EXPECT_DOUBLE_EQ(body.height(), std::max(40.0, body.height()));
    const QPointF left = reg->GetCLeftLinkPoint(true);
    // The flag shifts the link point by one connector width: true gives the outer point, false the
    // one 15 nearer the body, here 24 instead of 9. The right side mirrors this.
    EXPECT_EQ(reg->GetCLeftLinkPoint(false), left + QPointF(15, 0));
    EXPECT_EQ(reg->GetCRightLinkPoint(false), reg->GetCRightLinkPoint(true) - QPointF(15, 0));
    // bx = 23: xl = 24, the left square from 1.5 to 16.5.
    EXPECT_DOUBLE_EQ(left.x(), 9);
    EXPECT_TRUE(reg->shape().contains(body.center()));
    const QString tip = reg->getToolTipStr();
    EXPECT_TRUE(tip.contains("Speed"));
    EXPECT_TRUE(tip.contains("REAL"));
}

TEST_F(DiagramItems, ShapesDecideHits)
{
    buildFixture();
    open();
    auto* comment = itemOf<ZMDiagramCommentItem>(host->GetCommentsList()->Get(0));
    const QRectF r = comment->boundingRect();
    // The bounding rectangle is larger than the area that takes hits: its bottom right corner
    // misses, a point just above the centre does not.
    EXPECT_FALSE(comment->shape().contains(QPointF(r.right() - 1, r.bottom() - 1)));
    EXPECT_TRUE(comment->shape().contains(QPointF(r.center().x(), r.center().y() - 3)));
    // Slightly above Qt's default z value of 0.
    EXPECT_DOUBLE_EQ(comment->zValue(), 0.1);
    auto* breakpoint = itemOf<ZMDiagramBreakpointItem>(host->GetBreakpointsList()->Get(0));
    EXPECT_FALSE(breakpoint->shape().contains(QPointF(1, 1)));
    // A header without text is only its box.
    host->GetHeadersList()->Get(0)->SetHeaderText(QString());
    widget()->doRecalcDiagram();
    // The item is looked up after the layout pass, since a pass can replace the items of the
    // scene.
    auto* header = itemOf<ZMDiagramHeaderItem>(host->GetHeadersList()->Get(0));
    EXPECT_DOUBLE_EQ(header->boundingRect().width(), 2);
}

TEST_F(DiagramItems, BreakpointSummaryNamesTheWatchedPinAndComparison)
{
    buildFixture();
    open();
    CZMBreakpoint* breakpoint = host->GetBreakpointsList()->Get(0);
    // A condition is "pin|comparison|value|". Pins are numbered from 0 through the inputs and then
    // the outputs: with three inputs, 1 is Input 2 and 3 is Output 1. Comparison 2 reads as More
    // and 5 as Less or equal. A text that stops after the pin shows "Error". The expected parts
    // hold escaped brackets because the tip is rich text.
    const struct
    {
        const char* condition;
        std::vector<const char*> parts;
    } cases[] = {
        {"1|2|5|", {"Input 2 &lt;X&gt;", "More (&gt;)", "5.000000"}},
        {"3|5|1|", {"Output 1 &lt;Q&gt;", "Less or equal (&lt;=)"}},
        {"1|", {"Error"}},
    };
    for (const auto& c : cases) {
        Zm::CZMBreakpointSettings r;
        breakpoint->GetBreakpointSettings(r);
        r.main_condition = 1;
        r.condition = c.condition;
        breakpoint->SetBreakpointSettings(r);
        // The tip is built from the settings just stored; the test asks for no layout pass in
        // between.
        const QString tip = itemOf<ZMDiagramBreakpointItem>(breakpoint)->getToolTipStr();
        EXPECT_TRUE(tip.contains("By condition")) << c.condition;
        for (const char* part : c.parts)
            EXPECT_TRUE(tip.contains(part)) << c.condition << " " << part;
    }
}

TEST_F(DiagramItems, PinToolTipsTellTheDataTypeAndDimension)
{
    buildFixture();
    open();
    const QString constant = block(0)->PinToolTip(tdIN, 1);
    EXPECT_TRUE(constant.contains("Input: X"));
    EXPECT_TRUE(constant.contains("Value</span>") || constant.contains("Value"));
    EXPECT_TRUE(constant.contains("LREAL"));
    const QString output = block(0)->PinToolTip(tdOUT, 0);
    EXPECT_TRUE(output.contains("Output: Q"));
    // The block has a single output, so index 5 is out of range and gives an empty tip.
    EXPECT_TRUE(block(0)->PinToolTip(tdOUT, 5).isEmpty());
}

// Every pin reads as the dimension it has: a 64-bit signed one as "INT64", the others under the
// name the registers and dialogs give them (an unsigned 64-bit one as "ULINT", never "Undefined").
TEST_F(DiagramItems, PinToolTipsNameEveryDimension)
{
    buildFixture();
    // A pin of type zmdtValue names its dimension on the "Dimension" line, one of type
    // zmdtDimension on the "Value" line. The markup on both sides of the name is part of the
    // match: a bare "INT" would also be found in "INT64" and "ULINT".
    const struct
    {
        CZMDataType type;
        CZMDataDimension dimension;
        const char* shown;
    } cases[] = {
        {zmdtValue, dtLINT, "Dimension: </span>INT64<"},
        {zmdtDimension, dtLINT, "Value: </span>INT64<"},
        {zmdtValue, dtULINT, "Dimension: </span>ULINT<"},
        {zmdtDimension, dtULINT, "Value: </span>ULINT<"},
        {zmdtValue, dtINT, "Dimension: </span>INT<"},
        {zmdtValue, dtLREAL, "Dimension: </span>LREAL<"},
    };
    std::vector<Zm::CZMEntrySettings> inputs;
    // One input per case in the same order, so input i of the added block belongs to case i when
    // the tips are read below.
    for (const auto& c : cases)
        inputs.emplace_back("P", c.type, tdIN, c.dimension, CZMLinkType::NoLink, 0, -1, -1,
                            CZMRecordType::Entry);
    addBlock("TYPES", 5, 1, inputs, {pin("Q", tdOUT)});
    open();
    long i = 0;
    for (const auto& c : cases) {
        const QString tip = block(2)->PinToolTip(tdIN, i++);
        EXPECT_TRUE(tip.contains(c.shown)) << c.shown << "\n" << tip.toStdString();
    }
}

// A constant reads on the diagram as its editor wrote it: the fewest digits that read back as
// the value in its width, not six decimals (a negative zero reads back as 0), and its connector
// is as wide as that text.
TEST_F(DiagramItems, AConstantShowsTheShortestDigitsThatReadBack)
{
    buildFixture();
    open();
    ZMDiagramFBDItem* add = block(0);
    CZMEntry* pin = host->GetFBDsList()->Get(0)->GetEntry(tdIN, 1);
    // A null or unlinked pin ends the test here, before the loop dereferences it.
    ASSERT_TRUE(pin && pin->IsConstant());
    const struct
    {
        CZMDataDimension dimension;
        double value;
        const char* shown;
    } cases[] = {
        {dtLREAL, 0.1, "0.1"}, {dtLREAL, 1e-7, "1e-07"}, {dtLREAL, 1e20, "1e+20"},
        {dtLREAL, -0.0, "0"},  {dtLREAL, 3, "3"},        {dtLREAL, 1234567.89, "1234567.89"},
        {dtREAL, 0.1, "0.1"},  {dtREAL, 1e-7, "1e-07"},  {dtINT, 3, "3"},
    };
    const QFontMetricsF metrics(zm_fbd_look::FontOf(zm_fbd_look::Font::Block));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dimension << " " << c.value);
        // Each case overwrites the constant of the same pin, and shape() follows before the text
        // and the connector width are read.
        pin->SetConstant(CZMData(c.dimension, zmdtValue, c.value), true);
        add->shape();
        EXPECT_EQ(add->ConstantText(1).toStdString(), c.shown);
        if (c.dimension == dtREAL || c.dimension == dtLREAL) {
            // The second argument selects single precision. As a REAL, 0.1 is stored as about
            // 0.100000001, yet "0.1" already reads back as the same float, so no more digits are
            // shown. The INT case has no such text to compare and is left out.
            EXPECT_EQ(add->ConstantText(1), FloatingText(c.value, c.dimension == dtREAL));
        }
        EXPECT_NEAR(add->InConnectors()[1].width(),
                    15 + metrics.horizontalAdvance(QLatin1String(c.shown)), 0.01);
    }
    EXPECT_TRUE(add->ConstantText(2).isEmpty());
}

TEST_F(DiagramItems, DraggedVariablesAreTakenOnlyOnAFittingPinOfThisProgram)
{
    buildFixture();
    open();
    ZMDiagramFBDItem* add = block(0);
    add->shape();
    const QPointF input = add->InConnectors()[2].center();
    const QPointF output = add->OutConnectors()[0].center();
    const long id = program->GetID();
    // Direction 0 fits an input and 1 an output. The refusals that follow change one thing at a
    // time from an accepted drop: the direction, the owning program, a direction that fits neither
    // side, the record size.
    EXPECT_TRUE(dragAccepted(add, variableRecord(id, "Speed", 0), input));
    EXPECT_TRUE(dragAccepted(add, variableRecord(id, "Speed", 1), output));
    EXPECT_FALSE(dragAccepted(add, variableRecord(id, "Speed", 1), input));
    EXPECT_FALSE(dragAccepted(add, variableRecord(id + 1, "Speed", 0), input));
    EXPECT_FALSE(dragAccepted(add, variableRecord(id, "Speed", 2), input));
    // At 607 bytes the fields are still filled in, as they end at byte 596, so the length alone
    // causes the refusal.
    EXPECT_FALSE(dragAccepted(add, variableRecord(id, "Speed", 0, 607), input));
}

TEST_F(DiagramItems, LinkSegmentsAreSelectedAsOneChain)
{
    buildFixture();
    open();
    ZMDiagramGraphicsScene* scene = widget()->GetScene();
    CZMFBD* add = host->GetFBDsList()->Get(0);
    CZMFBD* next = host->GetFBDsList()->Get(1);
    // Builds a chain of horizontal and vertical segments in turn, linked in both directions, and
    // returns them from first to last. The scene takes ownership of them in addItem(), so the
    // returned pointers hold until the scene drops its items.
    const auto chain = [&](ZMDrawLinkType type, CZMRegister* reg, int segments) {
        QList<ZMDiagramLinkItem*> made;
        ZMDiagramLinkItem* previous = nullptr;
        for (int i = 0; i < segments; ++i) {
            auto* segment =
                new ZMDiagramLinkItem(host.get(), i % 2 ? QLineF(0, 0, 0, 50) : QLineF(0, 0, 30, 0),
                                      previous, false, false,
                                      ZMDiagramLinkParams{type, next->GetEntry(tdIN, 0),
                                                          add->GetEntry(tdOUT, 0), reg, host.get()},
                                      guid());
            // The constructor is given the previous segment; the forward link has to be set once
            // the next one exists.
            if (previous)
                previous->setNextLine(segment);
            scene->addItem(segment);
            made.append(segment);
            previous = segment;
        }
        return made;
    };
    const QList<ZMDiagramLinkItem*> between = chain(InToOut, nullptr, 3);
    const QList<ZMDiagramLinkItem*> other = chain(InToOut, nullptr, 2);
    // The vertical line of 50 is extended by 3 at both ends, 56 in all, and is 8 wide for hits.
    EXPECT_EQ(between[1]->boundingRect(), QRectF(0, -3, 8, 56));
    EXPECT_EQ(between[2]->getFirstLine(), between[0]);
    EXPECT_EQ(between[0]->getAllLines().size(), 3);
    // Walking backwards lights the segments up to the first one only.
    between[1]->setSelected(true);
    EXPECT_TRUE(between[0]->isHighlighted() && between[1]->isHighlighted());
    EXPECT_FALSE(between[2]->isHighlighted());
    between[1]->setUnselected(true);
    // Clicking a segment lights its whole chain and no other.
    between[1]->QGraphicsItem::setSelected(true);
    for (ZMDiagramLinkItem* segment : between)
        EXPECT_TRUE(segment->isHighlighted());
    EXPECT_FALSE(other[0]->isHighlighted());
    between[2]->QGraphicsItem::setSelected(true);
    other[1]->QGraphicsItem::setSelected(true);
    // A chain is reported once, by its first segment, whichever of its segments were selected: the
    // selections in the middle and at the end of the first chain still count as one link.
    const QList<ZMDiagramLinkItem*> links = scene->SelectedLinks();
    EXPECT_EQ(links.size(), 2);
    EXPECT_TRUE(links.contains(between[0]) && links.contains(other[0]));
    // Selected links are left out of SelectedItems().
    EXPECT_TRUE(scene->SelectedItems(true).isEmpty());
    const QString tip = between[0]->getToolTipStr();
    EXPECT_TRUE(tip.contains("Block \"ADD\": Output \"Q\"  (1:1)")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Block \"NEXT\": Input \"A\"  (2:1)"));
    widget()->UnselectAll(false);
    for (ZMDiagramLinkItem* segment : between)
        EXPECT_FALSE(segment->isHighlighted());

    // A register link hands the selection to the register, whose selection lights the chain.
    CZMRegister* reg = host->GetRegistersList()->Get(0);
    const QList<ZMDiagramLinkItem*> toRegister = chain(InToRegisterIn, reg, 2);
    toRegister[0]->QGraphicsItem::setSelected(true);
    auto* regItem = itemOf<ZMDiagramRegisterItem>(reg);
    EXPECT_TRUE(regItem->isSelected());
    // The segment gives up its own selection, so the register is what is selected and the chain is
    // merely lit.
    EXPECT_FALSE(toRegister[0]->isSelected());
    EXPECT_TRUE(toRegister[0]->isHighlighted() && toRegister[1]->isHighlighted());
    EXPECT_TRUE(toRegister[0]->getToolTipStr().contains("Variable \"Speed\""));

    // The segments go with the scene at the next layout pass: the pin that held its drawing
    // holds the first segment of its new drawing instead, so clearing the link later deletes
    // nothing twice.
    CZMEntry* input = next->GetEntry(tdIN, 0);
    input->SetLinkItem(between[2]);
    widget()->doRecalcDiagram();
    auto* drawn = dynamic_cast<ZMDiagramLinkItem*>(input->GetLinkItem());
    ASSERT_NE(drawn, nullptr);
    // The scene is asked for again, because the pointer taken at the start dates from before the
    // layout pass.
    EXPECT_EQ(drawn->scene(), widget()->GetScene());
    EXPECT_EQ(drawn->getPrevLine(), nullptr);
    input->ClearLink();
}

TEST(RecalcBoxHolder, PicksAppendThePreviousOne)
{
    // The holder is a singleton, so it is released before and after the test to keep picks from
    // leaking between tests.
    ZMRegAndFBDRecalcBoxHolder::releaseInstance();
    ZMRegAndFBDRecalcBoxHolder* holder = ZMRegAndFBDRecalcBoxHolder::instance();
    // Made-up addresses serve as identities; this works as long as the holder compares the
    // pointers and does not dereference them.
    auto* a = reinterpret_cast<IZMDiagramElement*>(0x10);
    auto* b = reinterpret_cast<IZMDiagramElement*>(0x20);
    // A pick is first just the current one and joins the list when the next pick replaces it.
    // After a, b, a the current one is a, and the list holds both a and b.
    holder->AddItem(a);
    EXPECT_TRUE(holder->IsCurrent(a));
    EXPECT_FALSE(holder->IsInList(a));
    holder->AddItem(b);
    holder->AddItem(a);
    holder->AddItem(a);
    EXPECT_TRUE(holder->IsCurrent(a));
    EXPECT_TRUE(holder->IsInList(a));
    EXPECT_TRUE(holder->IsInList(b));
    holder->Clear();
    EXPECT_FALSE(holder->IsCurrent(a) || holder->IsInList(b));
    ZMRegAndFBDRecalcBoxHolder::releaseInstance();
}

TEST_F(DiagramItems, WheelZoomsThroughTheSliderUnlessControlScrolls)
{
    buildFixture();
    open();
    ZMScaleSlider slider(Qt::Horizontal, nullptr);
    slider.setRange(10, 200);
    slider.setValue(100);
    host->SetZMScaleSlider(&slider);
    // Sends a vertical wheel turn to the viewport, the widget that receives wheel events in a
    // scroll area.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), view()->viewport()->mapToGlobal(QPoint(50, 50)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view()->viewport(), &event);
    };
    // One notch of 120 moves the slider by 6, from 100 to 106.
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(slider.value(), 106);
    EXPECT_TRUE(slider.m_ZoomAtPoint);
    // A delta of 0 is not taken as upward and steps back by 6.
    wheel(0, Qt::NoModifier);
    EXPECT_EQ(slider.value(), 100);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(slider.value(), 100);
    // The slider is a local of this test, so the host must let go of it before it is destroyed.
    host->SetZMScaleSlider(nullptr);
}

} // namespace
