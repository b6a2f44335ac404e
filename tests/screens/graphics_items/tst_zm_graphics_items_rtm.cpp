// The runtime's items of the flat figures, texts and lines: made by the real item factory of the
// runtime's screen library for elements of the real element factory, painted into images and
// checked at known points, and driven through a real scene for the clickable template's input
// rules (invisible items, the running gate, the release at once, tooltips, hit tests).

#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_lines_graphics_items_rtm.h"
#include "screens/graphics_items/zm_text_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace zm_test;

// An element of typeId made as the runtime's project load makes it, with its item from the
// runtime's item factory, placed at rect the way the runtime screen places it.
struct Placed : PlacedRuntimeItem
{
    // The item painted on white, in scene coordinates of a 220 x 220 image.
    QImage paint()
    {
        // The painter gets no transform and paint() is called directly, without a scene. An item
        // placed at (10, 10, 100, 100) therefore covers pixels 10 to 110, and the sample points of
        // the tests count from there.
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        graphics()->paint(&painter, nullptr, nullptr);
        return image;
    }
};

Placed place(int typeId, const QRectF& rect = QRectF(10, 10, 100, 100))
{
    // The counter is shared by all calls in the process and raised before use, so the first
    // element gets 101 and no two placed elements share an id.
    static long id = 100;
    Placed p;
    p.Place(typeId, rect, ++id);
    return p;
}

// Takes an item apart in a fixed order: the holder first forgets its graphics element, then the
// item is deleted. The other way round the holder would be left pointing at a deleted item.
void release(Placed& p)
{
    if (p.holder())
        p.holder()->SetGraphicsElement(nullptr);
    delete p.graphics();
    p.item = nullptr;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Counts the pixels of the area that are darker than light grey (text strokes).
int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    // QRect's bottom() and right() are the last pixels inside, so the comparisons must be <=. For
    // QRect(10, 10, 100, 100) they run from 10 to 109, which is 100 pixels each way.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return n;
}

// Records the events the items raise and answers the press as told.
struct Recorder
{
    // Both vectors grow together in the event runner, so events[k] was raised by raisedBy[k]. A
    // test that reads them as pairs has to clear both.
    std::vector<ZMScreenItemEvent> events;
    std::vector<const ZMEventsContainer*> raisedBy;
    bool releaseAtOnce = false;
    bool running = true;

    Recorder()
    {
        // The query and the runner are static hooks that capture this recorder. Setting them
        // replaces the earlier ones, so a test uses one recorder at a time.
        ZMScreenItemServices::SetRunningQuery([this] { return running; });
        ZMScreenRuntimeItemServices::SetEventRunner(
            [this](ZMEventsContainer& container, const ZMScreenItemEvent& event) {
                events.push_back(event);
                raisedBy.push_back(&container);
                // The answer true asks the item to raise the release itself right after the press.
                // Other triggers get false whatever releaseAtOnce says.
                return event.trigger == ZMEventID::MousePress && releaseAtOnce;
            });
    }
    ~Recorder()
    {
        // The hooks must go before the recorder does, or the next event of an item would call into
        // a destroyed object.
        ZMScreenItemServices::SetRunningQuery({});
        ZMScreenRuntimeItemServices::SetEventRunner({});
    }
    int countBy(IZMScreenBaseGraphicsItemInterface* item) const
    {
        // An event is matched to its item by the address of the events container. Hover events
        // count as well, so callers check for at least one instead of an exact number.
        return int(std::count(raisedBy.begin(), raisedBy.end(), item->GetEventsContainer()));
    }
    std::vector<ZMEventID> triggers() const
    {
        std::vector<ZMEventID> ids;
        for (const ZMScreenItemEvent& e : events)
            ids.push_back(e.trigger);
        return ids;
    }
};

// Fixture that owns the placed elements and feeds mouse and hover events to their items. Items
// made through add() are released in TearDown, before the core beneath them goes down.
class GraphicsItemsRtmTest : public CoreTest
{
protected:
    void SetUp() override
    {
        // The application object has to exist before items are made and events are sent.
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        // Items are deleted while their holders still exist, since release() speaks to the holder;
        // clearing the list comes after that.
        for (Placed& p : m_lPlaced)
            release(p);
        m_lPlaced.clear();
        // No event loop runs in these tests, so objects handed to deleteLater would stay alive.
        // They are flushed here, while the core is still up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }
    Placed& add(int typeId, const QRectF& rect = QRectF(10, 10, 100, 100))
    {
        m_lPlaced.push_back(place(typeId, rect));
        return m_lPlaced.back();
    }
    // A mouse event sent through the scene as a view hands it over; true when it was accepted.
    static bool mouse(QGraphicsScene& scene, QEvent::Type type, QPointF scenePos,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setButton(button);
        // On a release Qt no longer lists the released button among the held ones; on a press it
        // does.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : button);
        // The event starts out refused, so the returned flag is true only when something in the
        // scene has accepted it.
        event.setAccepted(false);
        QApplication::sendEvent(&scene, &event);
        return event.isAccepted();
    }
    static void hover(QGraphicsItem* item, QEvent::Type type, QPointF scenePos)
    {
        QGraphicsSceneHoverEvent event(type);
        event.setScenePos(scenePos);
        event.setPos(item->mapFromScene(scenePos));
        // A fatal assertion is allowed here because the function returns void. It also guards the
        // next line, which needs the item to be in a scene.
        ASSERT_NE(item->scene(), nullptr);
        // The event goes straight to the given item, without the scene's search for what lies
        // under the point.
        item->scene()->sendEvent(item, &event);
    }

    // A deque, because appending to it leaves references to its elements valid. Tests keep the
    // references add() returns while adding more items, which a vector could invalidate when it
    // grows.
    std::deque<Placed> m_lPlaced;
};

TEST_F(GraphicsItemsRtmTest, TheFactoryMakesClickableItemsOfTheirDefaultSizes)
{
    struct Row
    {
        int typeId;
        QSizeF size;
    };
    const Row rows[] = {
        {10, {200, 50}},   {11, {200, 50}},   {15, {200, 50}},   {16, {200, 50}},
        {17, {150, 50}},   {18, {200, 50}},   {100, {10, 100}},  {101, {100, 10}},
        {102, {100, 100}}, {103, {100, 100}}, {104, {100, 100}}, {105, {100, 100}},
        {106, {100, 100}}, {200, {100, 100}}, {201, {100, 100}}, {202, {100, 100}},
        {203, {100, 100}}, {204, {100, 100}}, {205, {100, 100}}, {206, {100, 100}},
        {207, {100, 200}}, {208, {100, 100}}, {209, {100, 100}}, {210, {100, 100}},
    };
    for (const Row& row : rows) {
        // The element is placed at 100 by 100 whatever its type, so a size such as 200 by 50 has
        // to come from the item's own default and not from its rectangle.
        Placed& p = add(row.typeId);
        EXPECT_EQ(p.item->getDefaultSize(), row.size) << row.typeId;
        EXPECT_EQ(p.graphics()->acceptedMouseButtons(), Qt::LeftButton | Qt::RightButton)
            << row.typeId;
        // Never the editor's item nor the placeholder.
        EXPECT_EQ(std::string(typeid(*p.item).name()).find("Fish"), std::string::npos)
            << row.typeId;
    }
}

TEST_F(GraphicsItemsRtmTest, ItemsPaintTheirHoldersSettings)
{
    // One case per row: setup writes the settings of a freshly placed element, then one pixel of
    // its paint is compared. The pixel is in image coordinates, 10 more than in the element's
    // rectangle.
    struct Row
    {
        const char* what;
        int typeId;
        std::function<void(Placed&)> setup;
        QPoint point;
        QColor expected;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), white(Qt::white);
    const std::vector<Row> rows = {
        {"rectangle fill",
         200,
         [&](Placed& p) { p.settings<ZMFlatFiguresSettings>().setFillingColor(red); },
         {60, 60},
         red},
        {"triangle leaves the top corners",
         202,
         [&](Placed& p) { p.settings<ZMFlatFiguresSettings>().setFillingColor(red); },
         {15, 15},
         white},
        {"ellipse fill",
         206,
         [&](Placed& p) { p.settings<ZMFlatFiguresSettings_Ellipse>().setFillingColor(red); },
         {60, 60},
         red},
        {"ellipse leaves the corners",
         206,
         [&](Placed& p) { p.settings<ZMFlatFiguresSettings_Ellipse>().setFillingColor(red); },
         {13, 13},
         white},
        {"contour has no fill", 205, [](Placed&) {}, {60, 60}, white},
        {"invisible rectangle",
         200,
         [&](Placed& p) {
             p.settings<ZMFlatFiguresSettings>().setFillingColor(red);
             p.settings<ZMFlatFiguresSettings>().setVisibility(false);
         },
         {60, 60},
         white},
        {"polygon through its stored points",
         208,
         [&](Placed& p) {
             auto& s = p.settings<ZMFlatFiguresSettings_Polygon>();
             s.setFillingColor(red);
             // The triangle covers the half where x is greater than y. Pixel (100, 20) is (90, 10)
             // in the element and inside; pixel (20, 100) of the next row is (10, 90) and outside.
             s.m_Polygon = QPolygonF({{0, 0}, {100, 0}, {100, 100}});
         },
         {100, 20},
         red},
        {"polygon leaves the other half",
         208,
         [&](Placed& p) {
             auto& s = p.settings<ZMFlatFiguresSettings_Polygon>();
             s.setFillingColor(red);
             s.m_Polygon = QPolygonF({{0, 0}, {100, 0}, {100, 100}});
         },
         {20, 100},
         white},
        {"arrow head",
         210,
         [&](Placed& p) { p.settings<ZMFlatFiguresSettings_Arrow>().setFillingColor(red); },
         {95, 60},
         red},
        {"horizontal line across the middle",
         101,
         [&](Placed& p) {
             // A line takes its colour from the filling colour. At 6 thick it covers about y 57 to
             // 63, so the pixel at y = 60 is pure blue.
             auto& s = p.settings<ZMLinesSettings_HorizontallLine>();
             s.SetFillingColor(blue);
             s.SetBorderThickness(6);
         },
         {60, 60},
         blue},
        {"hidden line",
         101,
         [&](Placed& p) {
             auto& s = p.settings<ZMLinesSettings_HorizontallLine>();
             s.SetFillingColor(blue);
             s.SetBorderThickness(6);
             s.setVisibility(false);
         },
         {60, 60},
         white},
        {"broken line through its points",
         103,
         [&](Placed& p) {
             auto& s = p.settings<ZMLinesSettings_BrokenLine>();
             s.SetFillingColor(blue);
             s.SetBorderThickness(6);
             // Both points are at 50 per cent of the height, which is 10 + 50 = 60 in the image,
             // so the line passes through the sampled pixel.
             s.m_Polygon = QPolygonF(QVector<QPointF>{QPointF(0, 50), QPointF(100, 50)});
         },
         {60, 60},
         blue},
        {"text panel fill",
         10,
         [&](Placed& p) {
             auto& s = p.settings<ZMTextSettings_Heading1>();
             s.SetFillingColor(red);
             // An empty text keeps letters off the sampled point, where the panel's fill has to
             // show.
             s.SetText(QString());
         },
         {30, 30},
         red},
    };
    for (const Row& row : rows) {
        Placed& p = add(row.typeId, QRectF(10, 10, 100, 100));
        // The horizontal line gets a flat rectangle from y 50 to 70, whose middle is still y = 60,
        // the row that its cases sample.
        if (row.typeId == 101)
            p.item->setRect(QRectF(10, 50, 100, 20));
        row.setup(p);
        const QImage image = p.paint();
        // The comparison is exact, without a tolerance. A new row needs a point well away from an
        // edge, where antialiasing would mix colours.
        EXPECT_EQ(at(image, row.point.x(), row.point.y()), row.expected) << row.what;
    }
}

// The stored points, in per cent of the element's rectangle, land where the editor draws them:
// stretched over the element's rectangle, not over the bounding rectangle, which reaches half an
// outline further out.
TEST_F(GraphicsItemsRtmTest, PointLinesAreDrawnOverTheElementsRectangle)
{
    struct Row
    {
        QRectF rect;
        QVector<QPointF> stored;
        QVector<QPointF> drawn;
    };
    // A stored point (px, py) lands at x + px * width / 100 and y + py * height / 100. In the
    // second row (25, 50) gives 30 + 15 = 45 and 40 + 40 = 80.
    const std::vector<Row> rows = {
        {{10, 20, 200, 100}, {{0, 0}, {50, 100}, {100, 0}}, {{10, 20}, {110, 120}, {210, 20}}},
        {{30, 40, 60, 80}, {{0, 100}, {100, 0}, {25, 50}}, {{30, 120}, {90, 40}, {45, 80}}},
    };
    // The point lines are tried one class after another, because drawnPoints() is reached through
    // the concrete class. The return type is spelled out so that the empty braces at the end can
    // convert to it.
    const auto drawnBy = [](Placed& p) -> QPolygonF {
        if (auto* item = dynamic_cast<ZMBrokenLineGraphicsItem*>(p.item))
            return item->drawnPoints();
        if (auto* item = dynamic_cast<ZMBrokenLineWCGraphicsItem*>(p.item))
            return item->drawnPoints();
        if (auto* item = dynamic_cast<ZMBrokenLineWLGraphicsItem*>(p.item))
            return item->drawnPoints();
        if (auto* item = dynamic_cast<ZMCurvedLineGraphicsItem*>(p.item))
            return item->drawnPoints();
        ADD_FAILURE() << "not a point line";
        return {};
    };
    for (const int typeId : {103, 104, 105, 106}) {
        for (const Row& row : rows) {
            Placed& p = add(typeId, row.rect);
            // The conditional yields the polygon itself and not a copy, so the assignment below
            // changes the element's own settings. Only the branch for this typeId runs, so
            // settings() is asked for the matching class alone.
            QPolygonF& points =
                typeId == 103   ? p.settings<ZMLinesSettings_BrokenLine>().m_Polygon
                : typeId == 104 ? p.settings<ZMLinesSettings_BrokenLineWC>().m_Polygon
                : typeId == 105 ? p.settings<ZMLinesSettings_BrokenLineWL>().m_Polygon
                                : p.settings<ZMLinesSettings_CurvedLine>().m_Polygon;
            points = QPolygonF(row.stored);
            // The image is thrown away; the paint is needed because drawnPoints() is checked for
            // what the paint worked out from the new polygon.
            p.paint();
            EXPECT_EQ(drawnBy(p), QPolygonF(row.drawn)) << typeId << " in " << row.rect.width();
        }
    }
}

TEST_F(GraphicsItemsRtmTest, TheValueTextShowsTheLinkedValueAtItsNextPaint)
{
    Placed& p = add(11);
    auto& s = p.settings<ZMTextSettings_Heading2>();
    s.SetTextFont(QStringLiteral("DejaVu Sans,20"));
    s.setValue(12.5);
    const QImage first = p.paint();
    s.setValue(13.75);
    const QImage second = p.paint();
    EXPECT_GT(darkPixels(first, QRect(10, 10, 100, 100)), 20);
    // The two images differ although nothing but the value was changed in between, so the paint
    // reads the value anew.
    EXPECT_NE(first, second);
    s.setValue(12.5);
    // Going back to 12.5 must give the first image pixel for pixel, so no trace of 13.75 may stay
    // in the item.
    EXPECT_EQ(p.paint(), first);
}

TEST_F(GraphicsItemsRtmTest, TheCurrentUserTextShowsTheOperatorsName)
{
    Placed& p = add(15);
    p.settings<ZMTextSettings_CurrentUser>().SetTextFont(QStringLiteral("DejaVu Sans,14"));
    const QImage nobody = p.paint();
    // With no source of the name set, no text may appear. The area starts 10 pixels inside the
    // item, so a dark border would not be counted as letters.
    EXPECT_EQ(darkPixels(nobody, QRect(20, 20, 80, 80)), 0);
    ZMScreenRuntimeItemServices::SetCurrentUserSource([] { return QStringLiteral("Ivanov I.I."); });
    const QImage named = p.paint();
    // The source is static and would outlive this test, so it is taken away as soon as the image
    // is painted.
    ZMScreenRuntimeItemServices::SetCurrentUserSource({});
    EXPECT_GT(darkPixels(named, QRect(20, 20, 80, 80)), 20);
}

TEST_F(GraphicsItemsRtmTest, APaintWaitsForTheBindingsWriteOfTheSettings)
{
    Placed& p = add(200);
    std::atomic<bool> locked{false};
    std::thread writer([&] {
        // The lock is held through the sleep and the colour is written only after it. A paint that
        // did not wait would finish early and show the old colour.
        const auto lock = p.holder()->SettingsWriteLock();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        p.settings<ZMFlatFiguresSettings>().setFillingColor(QColor(0, 0, 255));
    });
    // The clock may start only once the writer holds the lock; otherwise the paint could get in
    // first and would have nothing to wait for.
    while (!locked)
        std::this_thread::yield();
    QElapsedTimer clock;
    clock.start();
    const QImage image = p.paint();
    // The writer sleeps 150 ms, but some of that may pass before the clock starts, so 100 ms is
    // enough to prove the wait.
    EXPECT_GE(clock.elapsed(), 100);
    // The thread must be joined before it goes out of scope, or the program is terminated. The
    // check above is an EXPECT, so a failure there still gets here.
    writer.join();
    // The paint saw the whole write.
    EXPECT_EQ(at(image, 60, 60), QColor(0, 0, 255));
}

TEST_F(GraphicsItemsRtmTest, AnInvisibleItemLetsInputPassToTheItemBeneath)
{
    Recorder recorder;
    Scene scene;
    Placed& beneath = add(200);
    Placed& top = add(200);
    scene.addItem(beneath.graphics());
    scene.addItem(top.graphics());
    // Both rectangles cover the same area, so the higher z value decides which of them the scene
    // offers the press to first.
    top.graphics()->setZValue(1);
    auto* topItem = dynamic_cast<ZMRectangleGraphicsItem*>(top.item);
    ASSERT_NE(topItem, nullptr);

    // Not painted yet: it takes input.
    EXPECT_EQ(topItem->paintedOpacity(), 100.0);
    mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60});
    mouse(scene, QEvent::GraphicsSceneMouseRelease, {60, 60});
    EXPECT_GE(recorder.countBy(top.item), 1);

    struct Row
    {
        int transparency;
        bool visible;
        bool takesInput;
    };
    // A transparency bound or stored past 100 % draws nothing and passes input by as 100 % does;
    // one below 0 draws fully, as 0 does.
    for (const Row row :
         {Row{99, true, true}, Row{100, true, false}, Row{0, false, false}, Row{150, true, false},
          Row{2147483647, true, false}, Row{-20, true, true}, Row{-2147483647 - 1, true, true}}) {
        // The rows cover both sides of the limit, 99 and 100, and both ends of int. At 99 the
        // opacity is still 0.01, which is enough to take input.
        auto& s = top.settings<ZMFlatFiguresSettings>();
        s.setTransparency(row.transparency);
        s.setVisibility(row.visible);
        // The paint has to come between the new settings and the press, since the item's painted
        // opacity follows the settings only when it paints.
        top.paint();
        recorder.events.clear();
        recorder.raisedBy.clear();
        mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60});
        mouse(scene, QEvent::GraphicsSceneMouseRelease, {60, 60});
        EXPECT_EQ(recorder.countBy(top.item) > 0, row.takesInput) << row.transparency;
        // Passed by, the press reaches the item beneath, which raises its own element's events.
        if (!row.takesInput) {
            EXPECT_GE(recorder.countBy(beneath.item), 1) << row.transparency;
        }
    }
    // Switch and position changes are raised on an invisible item too.
    recorder.events.clear();
    topItem->SwitchEvent(Qt::NoButton, true);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].trigger, ZMEventID::SwitchOn);
    EXPECT_EQ(recorder.events[0].value, QStringLiteral("no_button"));
}

TEST_F(GraphicsItemsRtmTest, EventsAreRaisedOnlyWhileRunningAndAReleaseCanFollowAtOnce)
{
    Recorder recorder;
    Scene scene;
    Placed& p = add(200);
    scene.addItem(p.graphics());

    recorder.running = false;
    // The item is in the scene and under the pointer, so the stopped state alone keeps the list
    // empty.
    mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60});
    mouse(scene, QEvent::GraphicsSceneMouseRelease, {60, 60});
    EXPECT_TRUE(recorder.events.empty());

    recorder.running = true;
    recorder.releaseAtOnce = true;
    mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60}, Qt::RightButton);
    // One press gives both events in this order, because the runner answered the press with true.
    // The release sent by the scene comes later.
    EXPECT_EQ(recorder.triggers(),
              (std::vector<ZMEventID>{ZMEventID::MousePress, ZMEventID::MouseRelease}));
    // The release raised at once carries the button of its press, here the right one, and not a
    // default.
    EXPECT_EQ(recorder.events[1].button, Qt::RightButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, {60, 60}, Qt::RightButton);

    // A middle button never reaches the item.
    recorder.events.clear();
    // The item accepts the left and right buttons only, so the scene passes it over for the middle
    // one.
    mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60}, Qt::MiddleButton);
    EXPECT_TRUE(recorder.events.empty());

    auto* item = dynamic_cast<ZMRectangleGraphicsItem*>(p.item);
    item->ChangePositionEvent(Qt::LeftButton, 1234567.0);
    ASSERT_EQ(recorder.events.size(), 1u);
    // The position becomes text with six significant digits, so 1234567 is rounded and written
    // with an exponent.
    EXPECT_EQ(recorder.events[0].value, QStringLiteral("1.23457e+06"));
}

TEST_F(GraphicsItemsRtmTest, AnElementWithEventLinksTakesTheWholePress)
{
    Recorder recorder;
    Scene scene;
    Placed& p = add(200);
    scene.addItem(p.graphics());
    ZMEventsContainer* events = p.item->GetEventsContainer();
    // The action must hang under an existing trigger node of the element's own container; without
    // that node the rest of the test has nothing to build on.
    ZMEvent* trigger = events->GetNode(ZMEventNodeType::Event_Category, ZMEventID::MouseRelease);
    ASSERT_NE(trigger, nullptr);
    ZMEvent_sp action = CreateEventAction(ZMEventID::MouseRelease, ZMEventAction::PassValue);
    ASSERT_FALSE(action.isNull());
    // The link goes to the parameters that can hold one. If the action had none, the check of
    // IsLinks() below would stop the test before the presses.
    for (const ZMEvent_sp& parameter : action->GetEvents())
        if (parameter->IsLinkable())
            parameter->GetLinks().AddLink(p.holder()->GetID(), 7, ZMLinkType::event_link, tdOUT,
                                          dtDINT, true, QString(), QString(), QString(), true);
    trigger->GetEvents().append(action);
    ASSERT_TRUE(events->IsLinks());

    // A right press, which the base alone leaves to the items beneath, is taken, so its release
    // comes back to the item.
    EXPECT_TRUE(mouse(scene, QEvent::GraphicsSceneMousePress, {60, 60}, Qt::RightButton));
    // The scene makes the item that accepts a press its mouse grabber and sends the release there.
    // A refused press would leave the item without its release.
    EXPECT_EQ(scene.mouseGrabberItem(), p.graphics());
    EXPECT_TRUE(mouse(scene, QEvent::GraphicsSceneMouseRelease, {60, 60}, Qt::RightButton));
    // The scene's hover enter on the press aside.
    std::vector<ZMEventID> mouseTriggers = recorder.triggers();
    // Remove moves the kept ids to the front and erase cuts off the rest, so the order of press
    // and release is preserved.
    mouseTriggers.erase(
        std::remove(mouseTriggers.begin(), mouseTriggers.end(), ZMEventID::MouseEnter),
        mouseTriggers.end());
    // The action is linked to the release alone, yet the press is taken and raised too, each of
    // them once.
    EXPECT_EQ(mouseTriggers,
              (std::vector<ZMEventID>{ZMEventID::MousePress, ZMEventID::MouseRelease}));
}

TEST_F(GraphicsItemsRtmTest, HoveringShowsTheUnescapedTooltipWhileRunning)
{
    Recorder recorder;
    Scene scene;
    Placed& p = add(200);
    scene.addItem(p.graphics());
    // The markers #comma#, #dash# and #semicolon# stand for the characters themselves. The last
    // one, in capitals, must stay as it is, because the match is case-sensitive.
    p.settings<ZMFlatFiguresSettings>().setTooltip(
        QStringLiteral("a#comma#b#dash#c#semicolon#d #COMMA#"));

    recorder.running = false;
    hover(p.graphics(), QEvent::GraphicsSceneHoverEnter, {60, 60});
    EXPECT_TRUE(p.graphics()->toolTip().isEmpty());

    recorder.running = true;
    hover(p.graphics(), QEvent::GraphicsSceneHoverEnter, {60, 60});
    EXPECT_EQ(p.graphics()->toolTip(), QStringLiteral("a,b-c;d #COMMA#"));
    hover(p.graphics(), QEvent::GraphicsSceneHoverLeave, {60, 60});
    EXPECT_TRUE(p.graphics()->toolTip().isEmpty());
    // The first hover came while stopped and raised nothing, so the list holds one enter and one
    // leave, not two enters.
    EXPECT_EQ(recorder.triggers(),
              (std::vector<ZMEventID>{ZMEventID::MouseEnter, ZMEventID::MouseLeave}));
}

TEST_F(GraphicsItemsRtmTest, TheArrowAndThePolygonTakePressesInsideTheirOutlines)
{
    Recorder recorder;
    Scene scene;
    Placed& arrow = add(210, QRectF(0, 0, 100, 100));
    scene.addItem(arrow.graphics());
    // Nothing hits before the first paint.
    EXPECT_FALSE(mouse(scene, QEvent::GraphicsSceneMousePress, {95, 50}));
    // The paint builds the outline that the hit test uses, so the same point (95, 50) refused
    // above is a hit from here on.
    arrow.paint();
    struct Row
    {
        QPointF at;
        bool hits;
    };
    // Two heights are tried at the tip and two at the shaft. All four points lie in the element's
    // rectangle, so a hit test by rectangle would wrongly take (95, 10) and (10, 35).
    for (const Row row :
         {Row{{95, 50}, true}, Row{{95, 10}, false}, Row{{10, 50}, true}, Row{{10, 35}, false}}) {
        recorder.events.clear();
        mouse(scene, QEvent::GraphicsSceneMousePress, row.at);
        mouse(scene, QEvent::GraphicsSceneMouseRelease, row.at);
        // The scene moves the pointer with the press: leaving the outline raises "Mouse Leave",
        // which is no press.
        const std::vector<ZMEventID> ids = recorder.triggers();
        const bool pressed =
            std::find(ids.begin(), ids.end(), ZMEventID::MousePress) != ids.end() ||
            std::find(ids.begin(), ids.end(), ZMEventID::MouseRelease) != ids.end();
        EXPECT_EQ(pressed, row.hits) << row.at.x() << "," << row.at.y();
    }
    // Turned by 90 degrees about the top-left corner, the tip points down at (-50, 95).
    arrow.item->setAngle(90);
    recorder.events.clear();
    // No paint lies between the turn and this press, so the outline from the earlier paint has to
    // turn with the item.
    mouse(scene, QEvent::GraphicsSceneMousePress, {-50, 95});
    EXPECT_FALSE(recorder.events.empty());
    mouse(scene, QEvent::GraphicsSceneMouseRelease, {-50, 95});
    // The arrow leaves the scene so that it cannot take the presses meant for the polygon and the
    // rectangle below.
    scene.removeItem(arrow.graphics());

    // Counts an item's events other than hover ones. It pairs the two vectors by index, so both
    // have to be cleared before each round.
    const auto pressesBy = [&](Placed& p) {
        int n = 0;
        for (std::size_t k = 0; k < recorder.events.size(); ++k)
            if (recorder.raisedBy[k] == p.item->GetEventsContainer() &&
                recorder.events[k].trigger != ZMEventID::MouseEnter &&
                recorder.events[k].trigger != ZMEventID::MouseLeave)
                ++n;
        return n;
    };
    // A rectangle beneath the polygon's rectangle: what falls outside the triangle is its.
    Placed& beneath = add(200, QRectF(0, 0, 100, 100));
    scene.addItem(beneath.graphics());
    beneath.paint();
    Placed& polygon = add(208, QRectF(0, 0, 100, 100));
    // The triangle holds the points with x greater than y: (90, 10) and (60, 50) are inside, (10,
    // 90) and (40, 50) outside.
    polygon.settings<ZMFlatFiguresSettings_Polygon>().m_Polygon =
        QPolygonF({{0, 0}, {100, 0}, {100, 100}});
    scene.addItem(polygon.graphics());
    polygon.graphics()->setZValue(1);
    polygon.paint();
    for (const Row row :
         {Row{{90, 10}, true}, Row{{10, 90}, false}, Row{{60, 50}, true}, Row{{40, 50}, false}}) {
        recorder.events.clear();
        recorder.raisedBy.clear();
        mouse(scene, QEvent::GraphicsSceneMousePress, row.at);
        mouse(scene, QEvent::GraphicsSceneMouseRelease, row.at);
        // Crossing the outline raises "Mouse Enter" and "Mouse Leave", which are no presses.
        EXPECT_EQ(pressesBy(polygon) > 0, row.hits) << row.at.x() << "," << row.at.y();
        // The two expectations are opposites: each press belongs to exactly one of the items,
        // neither lost nor raised twice.
        EXPECT_EQ(pressesBy(beneath) > 0, !row.hits) << row.at.x() << "," << row.at.y();
    }
    // A double click outside the outline is the item beneath's too.
    recorder.events.clear();
    recorder.raisedBy.clear();
    mouse(scene, QEvent::GraphicsSceneMouseDoubleClick, {10, 90});
    EXPECT_EQ(pressesBy(polygon), 0);
}

TEST_F(GraphicsItemsRtmTest, TheDateAndTimeTextStopsRefreshingWhenReleased)
{
    Placed& p = add(17);
    auto* item = dynamic_cast<ZMTextsDateAndTimeGraphicsItem*>(p.item);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->refreshing());
    // ReleaseAll is called twice because a second call on an item that has already stopped must
    // change nothing.
    item->ReleaseAll();
    EXPECT_FALSE(item->refreshing());
    item->ReleaseAll();
    EXPECT_FALSE(item->refreshing());
}

TEST_F(GraphicsItemsRtmTest, LayerIndexComesFromTheSettingsAndResetsToZero)
{
    Placed& p = add(206);
    p.settings<ZMFlatFiguresSettings_Ellipse>().setLayer(3);
    EXPECT_EQ(p.item->GetLayerIndex(), 3);
    // The settings held 3 a moment before, so the 0 read next is the work of the reset and not a
    // default.
    p.item->ResetLayerIndex();
    EXPECT_EQ(p.item->GetLayerIndex(), 0);
    // The item hands out the very container of its element's settings, compared here by address;
    // the recorder relies on that address to tell which item raised an event.
    EXPECT_EQ(p.item->GetEventsContainer(),
              p.settings<ZMFlatFiguresSettings_Ellipse>().GetEventsContainer());
}

} // namespace
