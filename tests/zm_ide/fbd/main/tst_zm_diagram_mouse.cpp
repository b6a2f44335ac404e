// Editing the fixture diagram with the mouse, through mouse events on the view's viewport:
// placing a block from the palette's drag, Ctrl-dragging a link from pin to pin (ending only on a
// pin in view), moving blocks with their links and breakpoints, a paste landing where its ghosts
// were drawn (never a register on a register, ended by any button held, kept through a wheel
// step), setting a pin constant from its pop-up, and drops that are refused and change
// nothing.

#include "tests/zm_ide/fbd/main/zm_diagram_test_fixture.h"

#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"
#include "zm_ide/fbd/main/qzm_diagramwidget_mouse_p.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>

#include <functional>
#include <optional>

namespace {

using namespace zm_fbd_test;

// A block class that declares its pins when it is initialised: two inputs and one output.
class TestPinned final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"PIN", fbd_draw_info::Pins(2, 1), {}}; }
    static std::string Comment(unsigned) { return "Declares its pins."; }
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.CreateAndAddFBDValueEntry(tdIN, "EN", dtBOOL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdIN, "X", dtREAL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "Q", dtREAL, 0, 0);
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

constexpr Zm::uint32_t kPinnedClass = 9902;
const ZMFBDEmbeddedRegistration pinnedRegistration{
    kPinnedClass, [] { return static_cast<IZMExecuteFBD*>(new TestPinned); }, TestPinned::Info,
    TestPinned::Comment};

// A block of the fire-alarm family: it is placed only through its device dialog.
class TestZone final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"ZONE", fbd_draw_info::Pins(1, 1), {}}; }
    static std::string Comment(unsigned) { return "A fire zone."; }
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.SetSpecialParams("Zone");
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

constexpr Zm::uint32_t kZoneClass = 9903;
const ZMFBDEmbeddedRegistration zoneRegistration{
    kZoneClass, [] { return static_cast<IZMExecuteFBD*>(new TestZone); }, TestZone::Info,
    TestZone::Comment};

// The path of a pin's drawn link in scene coordinates, segment by segment.
QVector<QLineF> chainOf(CZMEntry* pin)
{
    QVector<QLineF> lines;
    for (auto* segment = dynamic_cast<ZMDiagramLinkItem*>(pin->GetLinkItem()); segment;
         segment = segment->getNextLine()) {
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
        if (QRectF(l.p1(), l.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).contains(p))
            return true;
    return false;
}

class DiagramMouse : public DiagramHost
{
protected:
    // The fixture with a third block C at (5, 1) whose two inputs are free.
    void openWithFreeBlock()
    {
        buildFixture();
        addBlock("C", 5, 1, {pin("", tdIN), pin("U", tdIN)}, {pin("W", tdOUT)});
        open();
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    CZMFBD* block(long i) const { return host->GetFBDsList()->Get(i); }
    ZMDiagramFBDItem* blockItem(long i) const { return itemOf<ZMDiagramFBDItem>(block(i)); }
    QWidget* viewport() const { return view()->viewport(); }

    QPoint at(QPointF scene) const { return view()->mapFromScene(scene); }
    QPointF cellCentre(int x, int y) const
    {
        return widget()->GetGrid()->GetCellRect(x, y).center();
    }
    QPointF pinPoint(long b, CZMDirection side, long i) const
    {
        return blockItem(b)->pos() + blockItem(b)->GetCLinkPoint(side, i);
    }
    QPointF bodyCentre(long b) const
    {
        return blockItem(b)->mapRectToScene(blockItem(b)->GetBodyRect()).center();
    }

    // A mouse move with buttons and modifiers held; the cursor follows, as the gestures read it.
    void moveTo(QPointF scene, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const QPoint p = at(scene);
        QCursor::setPos(viewport()->mapToGlobal(p));
        QMouseEvent event(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, buttons,
                          modifiers);
        QApplication::sendEvent(viewport(), &event);
    }

    void release(QPointF scene, Qt::KeyboardModifiers modifiers,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(scene)));
        QTest::mouseRelease(viewport(), button, modifiers, at(scene));
    }

    // Palette drag of a block of the test class, released at a scene point.
    void dropNewBlock(QPointF scene, Qt::MouseButton button = Qt::LeftButton)
    {
        Zm::CZMFBDSettings settings;
        settings.class_id = kPinnedClass;
        QCursor::setPos(viewport()->mapToGlobal(at(cellCentre(8, 8))));
        widget()->AddDragElement(host->GetFBDsList(), QVariant::fromValue(settings), {});
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement);
        moveTo(scene, Qt::NoButton, Qt::NoModifier);
        release(scene, Qt::NoModifier, button);
    }

    // Ctrl-drag from one pin to a scene point; the mode the widget was in on the way.
    int dragLink(QPointF from, QPointF to)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
        moveTo(from + QPointF(1, 0), Qt::LeftButton, Qt::ControlModifier);
        moveTo((from + to) / 2, Qt::LeftButton, Qt::ControlModifier);
        const int mode = widget()->GetEditMode();
        moveTo(to, Qt::LeftButton, Qt::ControlModifier);
        release(to, Qt::ControlModifier);
        return mode;
    }

    // Ctrl-drag of a selected block's body to a scene point; the mode on the way.
    int dragBlock(long b, QPointF to)
    {
        blockItem(b)->setSelected(true);
        const QPointF from = bodyCentre(b);
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
        moveTo(from + QPointF(1, 1), Qt::LeftButton, Qt::ControlModifier);
        moveTo((from + to) / 2, Qt::LeftButton, Qt::ControlModifier);
        const int mode = widget()->GetEditMode();
        moveTo(to, Qt::LeftButton, Qt::ControlModifier);
        release(to, Qt::ControlModifier);
        return mode;
    }

    // Placing through a list's start (not the palette), released at a scene point.
    void place(IZMDiagramElement* list, QVariant value, QPointF scene)
    {
        QCursor::setPos(viewport()->mapToGlobal(at(cellCentre(8, 8))));
        widget()->AddElement(list, value, {});
        moveTo(cellCentre(8, 8), Qt::NoButton, Qt::NoModifier);
        moveTo(scene, Qt::NoButton, Qt::NoModifier);
        release(scene, Qt::NoModifier);
    }

    int treeCount(ZMElementType type) const
    {
        int n = 0;
        for (const auto& child : program->GetChildren())
            n += child->GetType() == type;
        return n;
    }

    static std::pair<int, int> cellOf(CZMFBD* b)
    {
        Zm::CZMFBDSettings r;
        b->GetFBDSettings(r);
        return {r.index_x, r.index_y};
    }
};

TEST_F(DiagramMouse, PaletteBlockDropsIntoTheCellUnderTheCursor)
{
    openWithFreeBlock();
    dropNewBlock(cellCentre(6, 4));
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    ASSERT_EQ(host->GetFBDsList()->GetCount(), 4);
    CZMFBD* placed = block(3);
    EXPECT_EQ(cellOf(placed), std::make_pair(6, 4));
    // The class declared its pins when it was made; the host made its tree element.
    EXPECT_EQ(placed->GetFBDClassID(), kPinnedClass);
    EXPECT_EQ(placed->GetEntryInCount(), 2);
    EXPECT_EQ(placed->GetEntryOutCount(), 1);
    EXPECT_EQ(treeCount(ZMElementType::FBD), 4);
    ASSERT_NE(blockItem(3), nullptr);
    EXPECT_TRUE(widget()->GetGrid()->GetCellRect(6, 4).contains(bodyCentre(3)));
    // No ghost is left in the scene.
    int drawn = 0;
    for (QGraphicsItem* item : widget()->GetScene()->items())
        drawn += dynamic_cast<ZMDiagramFBDItem*>(item) != nullptr;
    EXPECT_EQ(drawn, 4);
}

TEST_F(DiagramMouse, RefusedDropsChangeNothing)
{
    openWithFreeBlock();
    struct Case
    {
        const char* what;
        QPointF where;
        Qt::MouseButton button;
    };
    const Case cases[] = {
        {"a block's cell", cellCentre(1, 1), Qt::LeftButton},
        {"a register's cell", cellCentre(0, 2), Qt::LeftButton},
        {"the right button", cellCentre(6, 4), Qt::RightButton},
    };
    for (const Case& c : cases) {
        dropNewBlock(c.where, c.button);
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None) << c.what;
        EXPECT_EQ(host->GetFBDsList()->GetCount(), 3) << c.what;
        EXPECT_EQ(treeCount(ZMElementType::FBD), 3) << c.what;
        EXPECT_EQ(cellOf(block(0)), std::make_pair(1, 1)) << c.what;
    }
    // Escape in the middle of placing discards the ghost.
    Zm::CZMFBDSettings settings;
    settings.class_id = kTestClass;
    widget()->AddDragElement(host->GetFBDsList(), QVariant::fromValue(settings), {});
    moveTo(cellCentre(6, 4), Qt::NoButton, Qt::NoModifier);
    widget()->doPressEscape();
    int drawn = 0;
    for (QGraphicsItem* item : widget()->GetScene()->items())
        drawn += dynamic_cast<ZMDiagramFBDItem*>(item) != nullptr;
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
}

// A palette block let go of beyond the view leaves the keyboard where it was; released over the
// diagram, placed or refused, it gives the keyboard to the diagram.
TEST_F(DiagramMouse, APlacingGivesTheKeyboardToTheDiagramOnlyWhenReleasedOverIt)
{
    openWithFreeBlock();
    auto* elsewhere = new QLineEdit(host.get());
    elsewhere->show();
    QApplication::setActiveWindow(host.get());
    const auto focusElsewhere = [&] {
        elsewhere->setFocus();
        QApplication::processEvents();
        return elsewhere->hasFocus();
    };
    ASSERT_TRUE(focusElsewhere());
    const QPointF beyond = view()->mapToScene(QPoint(viewport()->width() + 40, 20));
    dropNewBlock(beyond);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    EXPECT_TRUE(elsewhere->hasFocus());

    ASSERT_TRUE(focusElsewhere());
    dropNewBlock(cellCentre(1, 1)); // a block's cell: refused
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    EXPECT_TRUE(widget()->hasFocus());
}

TEST_F(DiagramMouse, CtrlDragFromOutputToInputGivesARoutedLink)
{
    openWithFreeBlock();
    blockItem(0)->setSelected(true);
    EXPECT_EQ(dragLink(pinPoint(0, tdOUT, 0), pinPoint(2, tdIN, 1)), ZMDiagramWidget::CreatingLink);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    CZMEntry* u = block(2)->GetEntry(tdIN, 1);
    EXPECT_EQ(u->GetEntryLinkType(), CZMLinkType::FBDOut);
    EXPECT_EQ(u->GetLinkToEntry(), block(0)->GetEntry(tdOUT, 0));
    Zm::CZMEntrySettings r;
    u->GetEntrySettings(r);
    EXPECT_EQ(r.index_0, 0);
    EXPECT_EQ(r.index_1, 0);
    // The recalculation routed it from Q to U.
    const QVector<QLineF> path = chainOf(u);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(touches(path, pinPoint(0, tdOUT, 0)));
    EXPECT_TRUE(touches(path, pinPoint(2, tdIN, 1)));
    // No rubber band is left.
    for (QGraphicsItem* item : widget()->GetScene()->items())
        EXPECT_EQ(dynamic_cast<QGraphicsLineItem*>(item), nullptr);
}

// A Ctrl-click adds the block to the selection and a second one takes it out again; a Ctrl-drag
// of a block that is not selected takes it alone and moves it.
TEST_F(DiagramMouse, CtrlClickAddsTheBlockToTheSelection)
{
    openWithFreeBlock();
    const auto click = [this](long b, Qt::KeyboardModifiers modifiers) {
        const QPoint p = at(bodyCentre(b));
        QCursor::setPos(viewport()->mapToGlobal(p));
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, p);
    };
    click(0, Qt::NoModifier);
    ASSERT_TRUE(blockItem(0)->isSelected());
    click(2, Qt::ControlModifier);
    EXPECT_TRUE(blockItem(0)->isSelected());
    EXPECT_TRUE(blockItem(2)->isSelected());
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    click(0, Qt::ControlModifier);
    EXPECT_FALSE(blockItem(0)->isSelected());
    EXPECT_TRUE(blockItem(2)->isSelected());

    // The Ctrl-drag of the unselected A moves A alone.
    const std::pair<int, int> c = cellOf(block(2));
    const QPointF from = bodyCentre(0);
    const QPointF to = from + (cellCentre(6, 4) - cellCentre(1, 1));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
    moveTo(from + QPointF(1, 1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::MovingElements);
    moveTo(to, Qt::LeftButton, Qt::ControlModifier);
    release(to, Qt::ControlModifier);
    EXPECT_EQ(cellOf(block(0)), std::make_pair(6, 4));
    EXPECT_EQ(cellOf(block(2)), c);
}

// A link ends only on a pin the view shows: with the view cut between the two blocks, C's input
// lies beyond the viewport's edge, and a release there joins nothing; with C in view the same
// drag links.
TEST_F(DiagramMouse, ALinkReleasedOverAPinOutOfViewJoinsNothing)
{
    openWithFreeBlock();
    const QPointF from = pinPoint(0, tdOUT, 0), to = pinPoint(2, tdIN, 1);
    const int chrome = host->width() - viewport()->width();
    host->resize(chrome + (at(from).x() + at(to).x()) / 2, host->height());
    QApplication::processEvents();
    ASSERT_LT(at(from).x(), viewport()->width());
    ASSERT_GE(at(to).x(), viewport()->width());
    blockItem(0)->setSelected(true);
    dragLink(from, to);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_FALSE(block(2)->GetEntry(tdIN, 1)->IsLink()) << "linked to a pin out of view";
    EXPECT_FALSE(widget()->CanUndo());

    host->resize(1200, host->height());
    QApplication::processEvents();
    ASSERT_LT(at(to).x(), viewport()->width());
    blockItem(0)->setSelected(true);
    dragLink(from, to);
    EXPECT_EQ(block(2)->GetEntry(tdIN, 1)->GetLinkToEntry(), block(0)->GetEntry(tdOUT, 0));
}

TEST_F(DiagramMouse, LinkFromAnInputOntoAnOutputIsStoredOnTheInput)
{
    openWithFreeBlock();
    blockItem(2)->setSelected(true);
    dragLink(pinPoint(2, tdIN, 1), pinPoint(1, tdOUT, 0));
    CZMEntry* u = block(2)->GetEntry(tdIN, 1);
    EXPECT_EQ(u->GetLinkToEntry(), block(1)->GetEntry(tdOUT, 0));
    Zm::CZMEntrySettings r;
    u->GetEntrySettings(r);
    EXPECT_EQ(r.index_0, 1);
    EXPECT_EQ(r.index_1, 0);
}

TEST_F(DiagramMouse, RefusedLinksChangeNothing)
{
    openWithFreeBlock();
    struct Case
    {
        const char* what;
        long fromBlock;
        CZMDirection fromSide;
        long fromPin;
        std::function<QPointF()> to;
    };
    const Case cases[] = {
        {"output onto output", 0, tdOUT, 0, [&] { return pinPoint(1, tdOUT, 0); }},
        {"input onto input", 2, tdIN, 1, [&] { return pinPoint(0, tdIN, 1); }},
        {"onto the start pin", 2, tdIN, 1, [&] { return pinPoint(2, tdIN, 1); }},
        {"onto an empty cell", 0, tdOUT, 0, [&] { return cellCentre(7, 6); }},
        {"onto a register", 0, tdOUT, 0, [&] { return cellCentre(0, 2); }},
        {"onto a block's body", 0, tdOUT, 0, [&] { return bodyCentre(2); }},
    };
    for (const Case& c : cases) {
        std::vector<Zm::CZMEntrySettings> before;
        for (long b = 0; b < 3; ++b)
            for (CZMDirection side : {tdIN, tdOUT})
                for (long i = 0; i < block(b)->GetEntriesList(side)->GetCount(); ++i) {
                    before.emplace_back();
                    block(b)->GetEntry(side, i)->GetEntrySettings(before.back());
                }
        blockItem(c.fromBlock)->setSelected(true);
        EXPECT_EQ(dragLink(pinPoint(c.fromBlock, c.fromSide, c.fromPin), c.to()),
                  ZMDiagramWidget::CreatingLink)
            << c.what;
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None) << c.what;
        std::size_t n = 0;
        for (long b = 0; b < 3; ++b)
            for (CZMDirection side : {tdIN, tdOUT})
                for (long i = 0; i < block(b)->GetEntriesList(side)->GetCount(); ++i) {
                    Zm::CZMEntrySettings now;
                    block(b)->GetEntry(side, i)->GetEntrySettings(now);
                    EXPECT_TRUE(now == before[n++]) << c.what << ": block " << b << " pin " << i;
                }
    }
}

TEST_F(DiagramMouse, LettingGoOfCtrlOrTheButtonCancelsALink)
{
    openWithFreeBlock();
    struct Case
    {
        const char* what;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl released", Qt::LeftButton, Qt::NoModifier},
        {"another button", Qt::RightButton, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        blockItem(0)->setSelected(true);
        const QPointF from = pinPoint(0, tdOUT, 0), to = pinPoint(2, tdIN, 1);
        QCursor::setPos(viewport()->mapToGlobal(at(from)));
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
        moveTo(from + QPointF(1, 0), Qt::LeftButton, Qt::ControlModifier);
        moveTo((from + to) / 2, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::CreatingLink) << c.what;
        moveTo(to, c.buttons, c.modifiers);
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None) << c.what;
        release(to, c.modifiers);
        EXPECT_EQ(block(2)->GetEntry(tdIN, 1)->GetEntryLinkType(), CZMLinkType::NoLink) << c.what;
        for (QGraphicsItem* item : widget()->GetScene()->items())
            EXPECT_EQ(dynamic_cast<QGraphicsLineItem*>(item), nullptr) << c.what;
    }
}

TEST(DiagramLinkTypes, OnlyEqualDataTypesLink)
{
    EXPECT_EQ(ZMDiagramWidget::GetCreatingLinkError(zmdtValue, zmdtValue), 0);
    EXPECT_EQ(ZMDiagramWidget::GetCreatingLinkError(zmdtString, zmdtString), 0);
    const std::tuple<CZMDataType, CZMDataType, int> refused[] = {
        {zmdtValue, zmdtArray, 2},      {zmdtArray, zmdtValue, 2},
        {zmdtValue, zmdtDimension, 3},  {zmdtArray, zmdtDimension, 4},
        {zmdtValue, zmdtString, 5},     {zmdtArray, zmdtString, 6},
        {zmdtString, zmdtDimension, 7}, {CZMDataType(9), zmdtValue, 8}};
    for (const auto& [a, b, code] : refused)
        EXPECT_EQ(ZMDiagramWidget::GetCreatingLinkError(a, b), code) << a << " " << b;
}

TEST_F(DiagramMouse, MovedBlockKeepsItsLinksAndLosesItsBreakpoint)
{
    openWithFreeBlock();
    // B, fed by A, goes two rows down.
    dragBlock(1, cellCentre(3, 3));
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(cellOf(block(1)), std::make_pair(3, 3));
    CZMEntry* in = block(1)->GetEntry(tdIN, 0);
    EXPECT_EQ(in->GetLinkToEntry(), block(0)->GetEntry(tdOUT, 0));
    const QVector<QLineF> path = chainOf(in);
    EXPECT_TRUE(touches(path, pinPoint(0, tdOUT, 0)));
    EXPECT_TRUE(touches(path, pinPoint(1, tdIN, 0)));
    EXPECT_TRUE(widget()->GetGrid()->GetCellRect(3, 3).contains(bodyCentre(1)));

    // A carries the breakpoint of its cell: moving A deletes it, in the tree as well.
    ASSERT_EQ(host->GetBreakpointsList()->GetCount(), 1);
    widget()->UnselectAll(false);
    dragBlock(0, cellCentre(1, 4));
    EXPECT_EQ(cellOf(block(0)), std::make_pair(1, 4));
    EXPECT_EQ(host->GetBreakpointsList()->GetCount(), 0);
    EXPECT_EQ(treeCount(ZMElementType::Breakpoint), 0);
    // A's register-fed input and its output to B still hold.
    EXPECT_EQ(block(0)->GetEntry(tdIN, 2)->GetLinkToRegister(), host->GetRegistersList()->Get(0));
    EXPECT_TRUE(touches(chainOf(block(1)->GetEntry(tdIN, 0)), pinPoint(0, tdOUT, 0)));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The link fields of every pin a project file holds, in file order: the link type, both indexes
// and, for a constant, its value.
QStringList pinLinks(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file ") + path};
    QXmlStreamReader xml(QByteArray::fromBase64(file.readAll()));
    QStringList pins;
    QString pin;
    QMap<QString, QString> fields;
    int depth = 0, pinDepth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            if (name.startsWith(QStringLiteral("entry_in_")) ||
                name.startsWith(QStringLiteral("entry_out_"))) {
                pinDepth = depth;
                pin = name;
                fields.clear();
            } else if (pinDepth > 0 && name == QStringLiteral("property")) {
                fields[xml.attributes().value(QStringLiteral("name")).toString()] =
                    xml.attributes().value(QStringLiteral("value")).toString();
            }
        } else if (xml.isEndElement()) {
            if (depth == pinDepth) {
                QString text = pin;
                for (const char* key : {"link_type", "index_0", "index_1"})
                    text += QStringLiteral(" %1=%2").arg(key, fields.value(key));
                if (fields.value("link_type") == QStringLiteral("6"))
                    text += QStringLiteral(" data_value=") + fields.value("data_value");
                pins << text;
                pinDepth = -1;
            }
            --depth;
        }
    }
    return pins;
}

// A program stored with a link of each kind (an input fed by its own block's output, by another
// block's output, by a register, a constant, an output into a register) opened from its project
// file, a block moved and the project saved: the saved file links every pin as the opened one
// did, and the opening reports no link.
TEST_F(DiagramMouse, EveryKindOfLinkSurvivesOpeningAMoveAndASave)
{
    buildFixture();
    auto* level = add<ZMCoreProgramFBD_Element_Register>(ZMElementType::Register);
    level->m_Settings.title = "Level";
    level->m_Settings.direction = tdOUT;
    level->m_Settings.RegisterLinkType = CZMLinkType::RWDriver;
    level->m_Settings.RegisterConstant = CZMData(dtLREAL, zmdtValue, 0);
    level->m_Settings.index_x = 8;
    level->m_Settings.index_y = 1;
    addBlock("LOOP", 5, 1, {pin("", tdIN), pin("U", tdIN, CZMLinkType::FBDOut, 2, 0)},
             {pin("W", tdOUT, CZMLinkType::RegisterOut, 1, 0)});
    QTemporaryDir folder;
    const QString stored = folder.filePath("stored.zm_scada_prj");
    const QString saved = folder.filePath("saved.zm_scada_prj");
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, stored, false));
    const QStringList links = pinLinks(stored);
    ASSERT_TRUE(links.contains("entry_in_1 link_type=2 index_0=2 index_1=0"))
        << links.join('\n').toStdString();
    ASSERT_TRUE(core.ZMOpen(stored, false, nullptr)) << core.GetLastSError().toStdString();
    program = nullptr;
    std::function<void(const ChildElements_sp_t&)> find = [&](const ChildElements_sp_t& list) {
        for (const auto& element : list) {
            if (element->GetType() == ZMElementType::Program_FBD)
                program = dynamic_cast<ZMCoreProgramFBDElement*>(element.get());
            find(element->GetChildren());
        }
    };
    find(core.GetCoreElements());
    ASSERT_TRUE(program);
    open();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    ASSERT_EQ(block(2)->GetEntry(tdIN, 1)->GetLinkToEntry(), block(2)->GetEntry(tdOUT, 0));

    dragBlock(2, cellCentre(5, 4));
    ASSERT_EQ(cellOf(block(2)), std::make_pair(5, 4));
    EXPECT_EQ(block(2)->GetEntry(tdIN, 1)->GetLinkToEntry(), block(2)->GetEntry(tdOUT, 0));
    ASSERT_TRUE(core.ZMSave(ZMCore::kIDEVersion, saved, false));
    EXPECT_EQ(pinLinks(saved), links);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(DiagramMouse, RefusedMovesChangeNothing)
{
    openWithFreeBlock();
    struct Case
    {
        const char* what;
        QPointF to;
    };
    const Case cases[] = {
        {"onto its own cell", cellCentre(3, 1)},
        {"onto another block", cellCentre(5, 1)},
        {"onto the register", cellCentre(0, 2)},
    };
    for (const Case& c : cases) {
        widget()->UnselectAll(false);
        EXPECT_EQ(dragBlock(1, c.to), ZMDiagramWidget::MovingElements) << c.what;
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None) << c.what;
        EXPECT_EQ(cellOf(block(1)), std::make_pair(3, 1)) << c.what;
        EXPECT_EQ(cellOf(block(2)), std::make_pair(5, 1)) << c.what;
    }
    // Letting go of Ctrl during the drag cancels it.
    blockItem(1)->setSelected(true);
    const QPointF from = bodyCentre(1);
    QCursor::setPos(viewport()->mapToGlobal(at(from)));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(from));
    moveTo(from + QPointF(1, 1), Qt::LeftButton, Qt::ControlModifier);
    moveTo(cellCentre(3, 5), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::MovingElements);
    moveTo(cellCentre(3, 5), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    release(cellCentre(3, 5), Qt::NoModifier);
    EXPECT_EQ(cellOf(block(1)), std::make_pair(3, 1));
}

TEST_F(DiagramMouse, SelectedBlocksMoveTogetherOrNotAtAll)
{
    buildFixture();
    addBlock("P", 3, 4, {pin("", tdIN)}, {pin("W", tdOUT)});
    addBlock("R", 4, 4, {pin("", tdIN)}, {pin("W", tdOUT)});
    open();
    // The ghosts keep their distance in the scene; R's cell follows from where its ghost is
    // (empty columns are narrower), always right of P's in the same row.
    struct Case
    {
        const char* what;
        int columns;
        std::pair<int, int> p, r; // the cells afterwards; r's column at least
    };
    const Case cases[] = {
        {"one cell along their row: P would land on R", 1, {3, 4}, {4, 4}},
        {"two cells: both target cells are free", 2, {5, 4}, {6, 4}},
    };
    for (const Case& c : cases) {
        widget()->UnselectAll(false);
        blockItem(3)->setSelected(true);
        const auto [px, py] = cellOf(block(2));
        const QPointF shift = cellCentre(px + c.columns, py) - cellCentre(px, py);
        blockItem(2)->setSelected(true);
        EXPECT_EQ(dragBlock(2, bodyCentre(2) + shift), ZMDiagramWidget::MovingElements) << c.what;
        EXPECT_EQ(cellOf(block(2)), c.p) << c.what;
        EXPECT_GE(cellOf(block(3)).first, c.r.first) << c.what;
        EXPECT_EQ(cellOf(block(3)).second, c.r.second) << c.what;
    }
    // The moved pair is the selection afterwards.
    EXPECT_TRUE(blockItem(2)->isSelected());
    EXPECT_TRUE(blockItem(3)->isSelected());
}

// A paste lands where its ghosts were drawn, wherever in a cell the cursor is let go: the block
// and the register are made in the cells their ghosts' bodies stood in, and are drawn there
// (the grid then widens the columns to what they hold).
TEST_F(DiagramMouse, APasteLandsWhereItsGhostsWereDrawn)
{
    openWithFreeBlock();
    const auto bodyOf = [](QGraphicsItem* item) {
        if (auto* b = dynamic_cast<ZMDiagramFBDItem*>(item))
            return b->mapRectToScene(b->GetBodyRect());
        if (auto* r = dynamic_cast<ZMDiagramRegisterItem*>(item))
            return r->mapRectToScene(r->GetBodyRect());
        return QRectF();
    };
    const auto cellUnder = [this](QRectF body) {
        QPointF corner = body.topLeft() + QPointF(1, 1);
        bool inside = false;
        const QPoint cell = widget()->GetGrid()->GetIndexXY(&corner, &inside);
        return inside ? cell : QPoint(-1, -1);
    };
    for (const QPointF fraction : {QPointF(0.1, 0.15), QPointF(0.5, 0.5), QPointF(0.92, 0.9)}) {
        SCOPED_TRACE(QString("%1,%2").arg(fraction.x()).arg(fraction.y()).toStdString());
        widget()->UnselectAll(false);
        blockItem(2)->setSelected(true);
        // An undo makes the elements anew: each round takes them as they are.
        itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0))->setSelected(true);
        QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::PastingElements);
        const QRectF cell = widget()->GetGrid()->GetCellRect(9, 6);
        const QPointF target(cell.left() + cell.width() * fraction.x(),
                             cell.top() + cell.height() * fraction.y());
        moveTo(cellCentre(8, 8), Qt::NoButton, Qt::NoModifier);
        moveTo(target, Qt::NoButton, Qt::NoModifier);
        QPoint blockGhost(-1, -1), registerGhost(-1, -1);
        for (QGraphicsItem* ghost : widget()->PasteItems())
            (dynamic_cast<ZMDiagramFBDItem*>(ghost) ? blockGhost : registerGhost) =
                cellUnder(bodyOf(ghost));
        ASSERT_NE(blockGhost, QPoint(-1, -1));
        ASSERT_NE(registerGhost, QPoint(-1, -1));
        release(target, Qt::NoModifier);
        ASSERT_EQ(host->GetFBDsList()->GetCount(), 4);
        ASSERT_EQ(host->GetRegistersList()->GetCount(), 2);
        CZMRegister* pasted = host->GetRegistersList()->Get(1);
        Zm::CZMRegisterSettings r;
        pasted->GetRegisterSettings(r);
        EXPECT_EQ(QPoint(cellOf(block(3)).first, cellOf(block(3)).second), blockGhost);
        EXPECT_EQ(QPoint(r.index_x, r.index_y), registerGhost);
        EXPECT_EQ(cellUnder(bodyOf(blockItem(3))), blockGhost);
        EXPECT_EQ(cellUnder(bodyOf(itemOf<ZMDiagramRegisterItem>(pasted))), registerGhost);
        widget()->DoUndo();
        ASSERT_EQ(host->GetFBDsList()->GetCount(), 3);
    }
}

// A paste never puts a register on a cell that holds one (the second body would lie hidden under
// the first); a free cell takes it.
TEST_F(DiagramMouse, APastedRegisterNeedsAFreeCell)
{
    openWithFreeBlock();
    const auto cellOfGhost = [this] {
        auto* ghost = dynamic_cast<ZMDiagramRegisterItem*>(widget()->PasteItems().value(0));
        if (!ghost)
            return QPoint(-1, -1);
        QPointF corner = ghost->mapRectToScene(ghost->GetBodyRect()).topLeft() + QPointF(1, 1);
        bool inside = false;
        const QPoint cell = widget()->GetGrid()->GetIndexXY(&corner, &inside);
        return inside ? cell : QPoint(-1, -1);
    };
    const struct
    {
        const char* what;
        QPoint cell;
        long registers; // afterwards
    } cases[] = {
        {"onto the register it was copied from", {0, 2}, 1},
        {"onto a free cell", {6, 4}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        widget()->UnselectAll(false);
        itemOf<ZMDiagramRegisterItem>(host->GetRegistersList()->Get(0))->setSelected(true);
        QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::PastingElements);
        moveTo(cellCentre(8, 8), Qt::NoButton, Qt::NoModifier);
        moveTo(cellCentre(c.cell.x(), c.cell.y()), Qt::NoButton, Qt::NoModifier);
        ASSERT_EQ(cellOfGhost(), c.cell);
        release(cellCentre(c.cell.x(), c.cell.y()), Qt::NoModifier);
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
        EXPECT_TRUE(widget()->PasteItems().isEmpty());
        ASSERT_EQ(host->GetRegistersList()->GetCount(), c.registers);
        Zm::CZMRegisterSettings r;
        host->GetRegistersList()->Get(c.registers - 1)->GetRegisterSettings(r);
        EXPECT_EQ(QPoint(r.index_x, r.index_y), c.cell);
    }
}

// A pasted block cannot land on a register's cell: the ghosts show the forbidden cursor over it
// as the release would refuse it, and the refused release says why.
TEST_F(DiagramMouse, APasteOverARegisterIsForbiddenBeforeTheRelease)
{
    openWithFreeBlock();
    const auto forbidden = [this] { return viewport()->cursor().shape() == Qt::BitmapCursor; };
    widget()->UnselectAll(false);
    blockItem(2)->setSelected(true);
    QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::PastingElements);
    moveTo(cellCentre(8, 8), Qt::NoButton, Qt::NoModifier);
    moveTo(cellCentre(6, 4), Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(forbidden()) << "a free cell";
    moveTo(cellCentre(0, 2), Qt::NoButton, Qt::NoModifier); // the register's cell
    EXPECT_TRUE(forbidden()) << "the register's cell";
    zm_drops::RefusalWatch watch;
    release(cellCentre(0, 2), Qt::NoModifier);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    ASSERT_EQ(watch.Seen().size(), 1);
    EXPECT_TRUE(watch.Seen().first().contains("register")) << watch.Seen().first().toStdString();
}

// A move with any button held ends a paste; the move the view reports after a wheel step (which
// names the middle button) and a move with no button leave the ghosts following the mouse.
TEST_F(DiagramMouse, AButtonHeldEndsAPasteAWheelStepDoesNot)
{
    openWithFreeBlock();
    const struct
    {
        const char* what;
        Qt::MouseButtons held; // the move's buttons; none with wheel: a wheel step instead
        bool wheel;
        bool goesOn;
    } cases[] = {
        {"no button", Qt::NoButton, false, true},
        {"a wheel step (with Ctrl: a scroll)", Qt::NoButton, true, true},
        {"the middle button", Qt::MiddleButton, false, false},
        {"the right button", Qt::RightButton, false, false},
        {"the left button", Qt::LeftButton, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        widget()->UnselectAll(false);
        blockItem(2)->setSelected(true);
        QTest::keyClick(widget(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(widget(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::PastingElements);
        moveTo(cellCentre(8, 8), Qt::NoButton, Qt::NoModifier);
        const QPoint p = at(cellCentre(9, 6));
        if (c.wheel) {
            QWheelEvent wheel(QPointF(p), QPointF(viewport()->mapToGlobal(p)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport(), &wheel);
        } else {
            moveTo(cellCentre(9, 6), c.held, Qt::NoModifier);
        }
        EXPECT_EQ(widget()->GetEditMode(),
                  c.goesOn ? ZMDiagramWidget::PastingElements : ZMDiagramWidget::None);
        EXPECT_EQ(widget()->PasteItems().isEmpty(), !c.goesOn);
        QTest::keyClick(widget(), Qt::Key_Escape);
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
        EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    }
}

TEST_F(DiagramMouse, CommentsKeepOrTakeTheirPlaceInTheCell)
{
    openWithFreeBlock();
    CZMComment* comment = host->GetCommentsList()->Get(0);
    const auto settingsOf = [&] {
        Zm::CZMCommentSettings r;
        host->GetCommentsList()->Get(0)->GetCommentSettings(r);
        return r;
    };
    // Moved along with block B, the comment keeps its place inside its new cell.
    itemOf<ZMDiagramCommentItem>(comment)->setSelected(true);
    dragBlock(1, bodyCentre(1) + (cellCentre(3, 5) - cellCentre(3, 1)));
    EXPECT_EQ(cellOf(block(1)), std::make_pair(3, 5));
    Zm::CZMCommentSettings r = settingsOf();
    EXPECT_NE(std::make_pair(r.index_x, r.index_y), std::make_pair(3, 2));
    EXPECT_EQ(r.offset_x, 100);
    EXPECT_EQ(r.offset_y, -500);

    // Grabbed itself, it takes the place where it is dropped: near the top left of cell (7, 7).
    widget()->UnselectAll(false);
    comment = host->GetCommentsList()->Get(0);
    auto* item = itemOf<ZMDiagramCommentItem>(comment);
    item->setSelected(true);
    const QPointF grab = item->mapToScene(item->boundingRect().center());
    const QRectF target = widget()->GetGrid()->GetCellRect(7, 7);
    const QPointF to =
        target.topLeft() + QPointF(target.width() / 4, target.height() / 2) + (grab - item->pos());
    QCursor::setPos(viewport()->mapToGlobal(at(grab)));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, at(grab));
    moveTo(grab + QPointF(1, 1), Qt::LeftButton, Qt::ControlModifier);
    moveTo(to, Qt::LeftButton, Qt::ControlModifier);
    release(to, Qt::ControlModifier);
    r = settingsOf();
    EXPECT_EQ(std::make_pair(r.index_x, r.index_y), std::make_pair(7, 7));
    EXPECT_NEAR(r.offset_x, 250, 20);
    EXPECT_LT(r.offset_y, 0);
}

TEST_F(DiagramMouse, PinConstantIsSetFromItsPopUp)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    openWithFreeBlock();
    QList<double> told;
    QObject::connect(
        widget(), &ZMDiagramWidget::OnEntrySetValue, widget(),
        [&](ZMDiagramWidget*, CZMEntry*, CZMData set, CZMData) { told << set.to_double(); });
    // Double click on A's constant input X opens the constant editor beside it.
    const QPoint x = at(pinPoint(0, tdIN, 1));
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, x);
    ZMEntryConstantDialog* dialog = widget()->PinEditors().ConstantEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->form().leValue->text().toDouble(), 42);
    dialog->form().leValue->setText("17");
    QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
    QApplication::processEvents();
    CZMData value;
    ASSERT_TRUE(block(0)->GetEntry(tdIN, 1)->GetConstant(value));
    EXPECT_EQ(value.to_double(), 17);
    EXPECT_EQ(told, QList<double>({17}));
    EXPECT_EQ(widget()->PinEditors().ConstantEditor(), nullptr);
    // The stored record follows into the project tree.
    ZMCoreProgramFBD_Element_FBD* tree = nullptr;
    for (const auto& child : program->GetChildren())
        if (auto* b = dynamic_cast<ZMCoreProgramFBD_Element_FBD*>(child.data());
            b && b->GetHandlerElement() == block(0))
            tree = b;
    ASSERT_NE(tree, nullptr);
}

// Setting and deleting a constant are undone and redone, each by one step.
TEST_F(DiagramMouse, PinConstantChangesAreUndoable)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    openWithFreeBlock();
    const auto constantOfX = [this]() -> std::optional<double> {
        CZMData value;
        if (!block(0)->GetEntry(tdIN, 1)->GetConstant(value))
            return std::nullopt;
        return value.to_double();
    };
    const auto popUp = [this] {
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(pinPoint(0, tdIN, 1)));
        return widget()->PinEditors().ConstantEditor();
    };
    ZMEntryConstantDialog* dialog = popUp();
    ASSERT_NE(dialog, nullptr);
    dialog->form().leValue->setText("17");
    QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(constantOfX(), 17.0);
    dialog = popUp();
    ASSERT_NE(dialog, nullptr);
    int deleted = 0;
    QObject::connect(widget(), &ZMDiagramWidget::OnEntryDeleteConstant, widget(),
                     [&](ZMDiagramWidget*, CZMEntry* pin, Zm::CZMEntrySettings now,
                         Zm::CZMEntrySettings before) {
                         ++deleted;
                         EXPECT_EQ(pin, block(0)->GetEntry(tdIN, 1));
                         EXPECT_EQ(before.EntryLinkType, CZMLinkType::Constant);
                         EXPECT_NE(now.EntryLinkType, CZMLinkType::Constant);
                     });
    QTest::mouseClick(dialog->form().pbDelete, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(constantOfX(), std::nullopt);
    EXPECT_EQ(deleted, 1);

    widget()->DoUndo();
    EXPECT_EQ(constantOfX(), 17.0);
    widget()->DoUndo();
    EXPECT_EQ(constantOfX(), 42.0);
    EXPECT_FALSE(widget()->CanUndo());
    widget()->DoRedo();
    EXPECT_EQ(constantOfX(), 17.0);
    widget()->DoRedo();
    EXPECT_EQ(constantOfX(), std::nullopt);
    EXPECT_FALSE(widget()->CanRedo());
}

TEST_F(DiagramMouse, ConstantPopUpPointsAtItsPinFromTheFirstCornerThatFits)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    buildFixture();
    addBlock("D", 12, 12, {pin("", tdIN), constant("K", 3)}, {pin("W", tdOUT)});
    open();
    struct Case
    {
        const char* what;
        QPoint pinAt; // where the view shows the pin, in viewport pixels
        EntryConstantDialogPos tail;
    };
    const Case cases[] = {
        {"room above and left", {700, 600}, ecdpBottomRight},
        {"near the top-left corner", {20, 20}, ecdpTopLeft},
    };
    for (const Case& c : cases) {
        const QPointF pinScene = pinPoint(2, tdIN, 1);
        const QPoint now = at(pinScene);
        view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->value() + now.x() -
                                                c.pinAt.x());
        view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->value() + now.y() -
                                              c.pinAt.y());
        QApplication::processEvents();
        const QPoint p = at(pinScene);
        ASSERT_EQ(p, c.pinAt) << c.what;
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, p);
        ZMEntryConstantDialog* dialog = widget()->PinEditors().ConstantEditor();
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(dialog->dialogPos(), c.tail) << c.what;
        const QRect g(viewport()->mapFrom(widget(), dialog->geometry().topLeft()), dialog->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), viewport()->size()).contains(g)) << c.what;
        const QPoint corner =
            c.tail == ecdpBottomRight ? g.bottomRight() + QPoint(1, 1) : g.topLeft();
        EXPECT_EQ(corner, p) << c.what;
        widget()->doPressEscape();
    }
}

TEST_F(DiagramMouse, VariableDroppedOnAPinBindsARegisterBesideTheBlock)
{
    openWithFreeBlock();
    // C's free input U: the register goes into the column left of C, in C's row.
    widget()->doEntryFBDDragClick(blockItem(2), pinPoint(2, tdIN, 1), {}, tdIN, 2, 1, "Speed");
    ASSERT_EQ(host->GetRegistersList()->GetCount(), 2);
    CZMRegister* reg = host->GetRegistersList()->Get(1);
    Zm::CZMRegisterSettings r;
    reg->GetRegisterSettings(r);
    EXPECT_EQ(r.title, "Speed");
    EXPECT_EQ(std::make_pair(r.index_x, r.index_y), std::make_pair(4, 1));
    EXPECT_EQ(block(2)->GetEntry(tdIN, 1)->GetLinkToRegister(), reg);
    EXPECT_EQ(treeCount(ZMElementType::Register), 2);
    // An input fed by another block takes no variable.
    widget()->doEntryFBDDragClick(blockItem(1), pinPoint(1, tdIN, 0), {}, tdIN, 1, 0, "Speed");
    EXPECT_EQ(host->GetRegistersList()->GetCount(), 2);
}

TEST_F(DiagramMouse, AnnotationsArePlacedWhereTheirCellAllowsIt)
{
    openWithFreeBlock();
    CZMHeadersList* headers = host->GetHeadersList();
    CZMBookmarksList* bookmarks = host->GetBookmarksList();
    CZMCommentsList* comments = host->GetCommentsList();
    CZMBreakpointsList* breakpoints = host->GetBreakpointsList();
    struct Case
    {
        const char* what;
        IZMDiagramElement* list;
        QVariant value;
        std::pair<int, int> cell;
        long countAfter; // of the list placed into
    };
    const Case cases[] = {
        {"a header in a free cell", headers, "Flow", {6, 5}, 2},
        {"a header onto a header", headers, "Twice", {1, 1}, 2},
        {"a comment anywhere", comments, "Note", {1, 1}, 2},
        {"a new bookmark", bookmarks, 7, {6, 5}, 2},
        {"a bookmark onto a bookmark", bookmarks, 8, {6, 5}, 2},
        {"a breakpoint on a block", breakpoints, {}, {3, 1}, 2},
        {"a breakpoint on a register", breakpoints, {}, {0, 2}, 3},
        {"a breakpoint on an empty cell", breakpoints, {}, {7, 7}, 3},
        {"a breakpoint on a header's cell", breakpoints, {}, {6, 5}, 3},
        {"a second breakpoint on a block", breakpoints, {}, {3, 1}, 4},
        {"a third breakpoint on a block", breakpoints, {}, {3, 1}, 5},
        {"a fourth breakpoint on a block", breakpoints, {}, {3, 1}, 5},
    };
    for (const Case& c : cases) {
        place(c.list, c.value, cellCentre(c.cell.first, c.cell.second));
        EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None) << c.what;
        EXPECT_EQ(dynamic_cast<IZMDiagramElementListInfo*>(c.list)->GetCount(), c.countAfter)
            << c.what;
    }
    EXPECT_EQ(treeCount(ZMElementType::Header), 2);
    EXPECT_EQ(treeCount(ZMElementType::Breakpoint), 5);
    Zm::CZMHeaderSettings h;
    headers->Get(1)->GetHeaderSettings(h);
    EXPECT_EQ(std::make_pair(h.index_x, h.index_y), std::make_pair(6, 5));
    EXPECT_EQ(h.text, "Flow");
    // The comment keeps its place inside its cell: right of the left edge, below the top.
    Zm::CZMCommentSettings k;
    comments->Get(1)->GetCommentSettings(k);
    EXPECT_EQ(std::make_pair(k.index_x, k.index_y), std::make_pair(1, 1));
    EXPECT_GT(k.offset_x, 0);
    EXPECT_LT(k.offset_x, 1000);
    EXPECT_LT(k.offset_y, 0);
    EXPECT_GT(k.offset_y, -1000);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Until the mouse first moves, a placing start shows the forbidden picture over the application
// and over the view, held at its point (8, 6) or at its centre by kind; the palette's drag shows
// the plus, held at (8, 6).
TEST_F(DiagramMouse, APlacingStartShowsItsCursorsHeldWhereItsKindHoldsThem)
{
    openWithFreeBlock();
    const QPoint point(8, 6);
    const QSize picture = QPixmap(QStringLiteral(":/Cursors/disable_cursor.png")).size();
    ASSERT_FALSE(picture.isEmpty());
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    Zm::CZMFBDSettings block;
    block.class_id = kPinnedClass;
    struct Case
    {
        const char* what;
        IZMDiagramElement* list;
        QVariant value;
        QPoint overApplication, overView;
    };
    const Case cases[] = {
        {"a header", host->GetHeadersList(), "Flow", point, point},
        {"a bookmark", host->GetBookmarksList(), 7, point, point},
        {"a comment", host->GetCommentsList(), "Note", point, point},
        {"a breakpoint", host->GetBreakpointsList(), {}, centre, point},
        {"a block", host->GetFBDsList(), QVariant::fromValue(block), point, centre},
    };
    for (const Case& c : cases) {
        widget()->AddElement(c.list, c.value, {});
        ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement) << c.what;
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), c.overApplication) << c.what;
        EXPECT_EQ(viewport()->cursor().hotSpot(), c.overView) << c.what;
        widget()->doPressEscape();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
    }
    widget()->AddDragElement(host->GetFBDsList(), QVariant::fromValue(block), {});
    ASSERT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement);
    EXPECT_EQ(viewport()->cursor().hotSpot(), point);
    widget()->doPressEscape();
}

TEST_F(DiagramMouse, PlacingABookmarkNumberAgainMovesIt)
{
    openWithFreeBlock();
    place(host->GetBookmarksList(), 4, cellCentre(6, 6));
    ASSERT_EQ(host->GetBookmarksList()->GetCount(), 1);
    Zm::CZMBookmarkSettings b;
    host->GetBookmarksList()->Get(0)->GetBookmarkSettings(b);
    EXPECT_EQ(b.number, 4);
    EXPECT_EQ(std::make_pair(b.index_x, b.index_y), std::make_pair(6, 6));
    EXPECT_EQ(treeCount(ZMElementType::Bookmark), 1);
}

TEST_F(DiagramMouse, FireAlarmBlockWhoseDialogIsCancelledIsNotPlaced)
{
    openWithFreeBlock();
    int runs = 0;
    zm_ide::RegisterFireAlarmBlockDialogs();
    zm_ide::SetFireAlarmBlockDialogRunner([&runs](QDialog&) {
        ++runs;
        return int(QDialog::Rejected);
    });
    Zm::CZMFBDSettings settings;
    settings.class_id = kZoneClass;
    widget()->AddDragElement(host->GetFBDsList(), QVariant::fromValue(settings), {});
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::AddingElement);
    moveTo(cellCentre(6, 4), Qt::NoButton, Qt::NoModifier);
    release(cellCentre(6, 4), Qt::NoModifier);
    zm_ide::SetFireAlarmBlockDialogRunner({});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(widget()->GetEditMode(), ZMDiagramWidget::None);
    EXPECT_EQ(host->GetFBDsList()->GetCount(), 3);
    EXPECT_EQ(treeCount(ZMElementType::FBD), 3);
}

TEST_F(DiagramMouse, DoubleClickOnABlockRedrawsItAndIsReported)
{
    openWithFreeBlock();
    QSignalSpy reported(widget(), &ZMDiagramWidget::OnElementDoubleClick);
    QSignalSpy modified(host.get(), &ZMDiagramMainWidget::onSetModified);
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(bodyCentre(1)));
    EXPECT_EQ(reported.count(), 1);
    EXPECT_GE(modified.count(), 1);
    EXPECT_EQ(cellOf(block(1)), std::make_pair(3, 1));
    ASSERT_NE(blockItem(1), nullptr);
}

TEST_F(DiagramMouse, VariablePopUpBindsAndUnbindsRegisters)
{
    zm_ide::Settings::instance()->SetLoadState(zm_ide::Loaded);
    openWithFreeBlock();
    QStringList told;
    QObject::connect(
        widget(), &ZMDiagramWidget::OnEntrySetVariable, widget(),
        [&](ZMDiagramWidget*, CZMFBD* fbd, CZMEntry* pin, CZMDirection side, QString name) {
            EXPECT_EQ(fbd, block(1));
            EXPECT_EQ(pin, block(1)->GetEntry(tdOUT, 0));
            EXPECT_EQ(side, tdOUT);
            told << name;
        });
    // B's free output: the pop-up offers the variable, Set binds it right of B.
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(pinPoint(1, tdOUT, 0)));
    ZMEntryVariableDialog* dialog = widget()->PinEditors().VariableEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->form().cbVariablesList->currentText(), "Speed");
    QTest::mouseClick(dialog->form().pbSet, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(host->GetRegistersList()->GetCount(), 2);
    CZMRegister* bound = host->GetRegistersList()->Get(1);
    Zm::CZMRegisterSettings r;
    bound->GetRegisterSettings(r);
    EXPECT_EQ(std::make_pair(r.index_x, r.index_y), std::make_pair(4, 1));
    EXPECT_EQ(r.direction, tdOUT);
    EXPECT_EQ(block(1)->GetEntry(tdOUT, 0)->GetLinkToRegister(), bound);
    EXPECT_EQ(told, QStringList({"Speed"}));

    // A's input Y is bound to the first register: its pop-up preselects the variable, and
    // Delete removes that register with its link; the other register keeps its pin.
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(pinPoint(0, tdIN, 2)));
    dialog = widget()->PinEditors().VariableEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->form().cbVariablesList->currentIndex(), 0);
    QTest::mouseClick(dialog->form().pbDelete, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(host->GetRegistersList()->GetCount(), 1);
    EXPECT_EQ(host->GetRegistersList()->Get(0), bound);
    EXPECT_EQ(block(0)->GetEntry(tdIN, 2)->GetEntryLinkType(), CZMLinkType::NoLink);
    CZMEntry* z = block(1)->GetEntry(tdOUT, 0);
    EXPECT_EQ(z->GetLinkToRegister(), bound);
    Zm::CZMEntrySettings zr;
    z->GetEntrySettings(zr);
    EXPECT_EQ(zr.index_0, 0);
    EXPECT_EQ(treeCount(ZMElementType::Register), 1);
    EXPECT_EQ(widget()->PinEditors().VariableEditor(), nullptr);
}

TEST_F(DiagramMouse, NoRegisterBesideTheGridsEdge)
{
    buildFixture();
    addBlock("L", 0, 5, {pin("", tdIN), pin("U", tdIN)}, {pin("W", tdOUT)});
    addBlock("E", 199, 5, {pin("", tdIN)}, {pin("W", tdOUT)});
    open();
    // An input of a block in column 0 and an output of one in column 199 have no neighbour.
    widget()->doEntryFBDDragClick(blockItem(2), pinPoint(2, tdIN, 1), {}, tdIN, 2, 1, "Speed");
    widget()->doEntryFBDDragClick(blockItem(3), pinPoint(3, tdOUT, 0), {}, tdOUT, 3, 0, "Speed");
    EXPECT_EQ(host->GetRegistersList()->GetCount(), 1);
    EXPECT_EQ(block(2)->GetEntry(tdIN, 1)->GetEntryLinkType(), CZMLinkType::NoLink);
    EXPECT_EQ(block(3)->GetEntry(tdOUT, 0)->GetEntryLinkType(), CZMLinkType::NoLink);
    // The output of L finds its cell taken by nothing: the register goes right of it.
    widget()->doEntryFBDDragClick(blockItem(2), pinPoint(2, tdOUT, 0), {}, tdOUT, 2, 0, "Speed");
    ASSERT_EQ(host->GetRegistersList()->GetCount(), 2);
    Zm::CZMRegisterSettings r;
    host->GetRegistersList()->Get(1)->GetRegisterSettings(r);
    EXPECT_EQ(std::make_pair(r.index_x, r.index_y), std::make_pair(1, 5));
}

} // namespace
