// The runtime's bitmap, vector, video and text items at the start and stop of a run: the copy of
// their element's settings that they keep and put back when the project stops (what a link wrote
// during the run is undone and the item repaints with the restored values), the video's child
// halted by the stop, items released or destroyed before they took a copy, and the bitmap item's
// pixel test, which lets presses over transparent pixels reach the rectangle beneath. Elements come
// from the real element factory, items from the runtime's item factory; the stop's stage runs on a
// thread of its own, as the worker runs it.

#include "screens/graphics_items/zm_flat_figures_graphics_items_rtm.h"
#include "screens/graphics_items/zm_resources_graphics_items_rtm.h"
#include "screens/graphics_items/zm_resources_painting.h"
#include "screens/graphics_items/zm_video_playback.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"
#include "tests/screens/graphics_items/zm_video_clip_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using namespace zm_test;

// Lets the posted work of the GUI thread run (the snapshot step, the stop's slot).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// An element of the real element factory with its runtime item, given its element and geometry
// as the runtime screen gives them.
struct Placed : PlacedRuntimeItem
{
    // A write as the binding makes it on the worker thread, under the settings write lock.
    template <class S> void write(const std::function<void(S&)>& change)
    {
        const auto lock = holder()->SettingsWriteLock();
        change(settings<S>());
    }
    void paint()
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        QPainter painter(&image);
        graphics()->paint(&painter, nullptr, nullptr);
    }
    // The stages of a run as the screen calls them; the stop on a thread of its own.
    void start()
    {
        holder()->DoThreadInit(nullptr, -1, -1);
        holder()->DoThreadStart(nullptr, -1, -1);
    }
    void stop()
    {
        std::thread worker([this] { holder()->DoThreadStop(nullptr, -1, -1); });
        worker.join();
    }
};

long g_lId = 300;

Placed place(int typeId, const QRectF& rect = QRectF(10, 10, 100, 100))
{
    Placed p;
    p.Place(typeId, rect, ++g_lId);
    return p;
}

// Whether the project runs, and which events the items raised, by their element's container.
struct Running
{
    bool running = false;
    std::vector<const ZMEventsContainer*> raisedBy;

    Running()
    {
        ZMScreenItemServices::SetRunningQuery([this] { return running; });
        ZMScreenRuntimeItemServices::SetEventRunner(
            [this](ZMEventsContainer& container, const ZMScreenItemEvent&) {
                raisedBy.push_back(&container);
                return false;
            });
    }
    ~Running()
    {
        ZMScreenItemServices::SetRunningQuery({});
        ZMScreenRuntimeItemServices::SetEventRunner({});
    }
    int countBy(Placed& p) const
    {
        return int(std::count(raisedBy.begin(), raisedBy.end(), p.item->GetEventsContainer()));
    }
};

class ResourcesSnapshotTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        for (Placed& p : m_lPlaced)
            release(p);
        m_lPlaced.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0) +
                      QStringLiteral("/zm_snapshot_clip.gif"));
        CoreTest::TearDown();
    }
    Placed& add(int typeId, const QRectF& rect = QRectF(10, 10, 100, 100))
    {
        m_lPlaced.push_back(place(typeId, rect));
        return m_lPlaced.back();
    }
    static void release(Placed& p)
    {
        if (!p.item)
            return;
        if (p.holder())
            p.holder()->SetGraphicsElement(nullptr);
        delete p.graphics();
        p.item = nullptr;
    }
    static bool press(QGraphicsScene& scene, QPointF scenePos)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        event.setAccepted(false);
        QApplication::sendEvent(&scene, &event);
        return event.isAccepted();
    }
    static void releaseMouse(QGraphicsScene& scene, QPointF scenePos)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::NoButton);
        QApplication::sendEvent(&scene, &event);
    }
    static void hover(QGraphicsItem* item, QEvent::Type type, QPointF scenePos)
    {
        QGraphicsSceneHoverEvent event(type);
        event.setScenePos(scenePos);
        event.setPos(item->mapFromScene(scenePos));
        item->scene()->sendEvent(item, &event);
    }

    // A link writes the transparency 70 during the run; the stop puts the value of the snapshot
    // back on the GUI thread and the shown item repaints with it. Only the signal crosses at the
    // stop: the settings change when the GUI thread's loop runs.
    template <class S> void stopPutsTheSnapshotBack(int typeId)
    {
        SCOPED_TRACE(typeId);
        Running running;
        Scene scene;
        QGraphicsView view(&scene);
        Placed& p = add(typeId);
        auto* item = dynamic_cast<ZMScreenClickableGraphicsRectItem<S>*>(p.item);
        ASSERT_NE(item, nullptr);
        p.write<S>([](S& s) { s.setTransparency(10); });
        if constexpr (std::is_same_v<S, ZMResourcesVideoSettings>)
            p.write<S>([](S& s) { s.SetFileName(QStringLiteral("zm_snapshot_clip.gif")); });
        scene.addItem(p.graphics());
        view.resize(300, 300);
        view.show();
        const auto painted = [&](double opacity) {
            return waitFor([&] { return std::abs(item->paintedOpacity() - opacity) < 1e-9; });
        };
        ASSERT_TRUE(painted(0.9));

        running.running = true;
        p.start();
        p.write<S>([](S& s) { s.setTransparency(70); });
        p.graphics()->update();
        ASSERT_TRUE(painted(0.3));
        p.stop();
        running.running = false;
        EXPECT_EQ(p.settings<S>().Transparency(), 70);
        EXPECT_TRUE(painted(0.9));
        EXPECT_EQ(p.settings<S>().Transparency(), 10);
        scene.removeItem(p.graphics());
    }

    std::deque<Placed> m_lPlaced;
};

TEST_F(ResourcesSnapshotTest, TheStopPutsTheSnapshotBackAndTheItemRepaints)
{
    stopPutsTheSnapshotBack<ZMResourcesImageSettings>(3000);
    stopPutsTheSnapshotBack<ZMResourcesSVGSettings>(3001);
    stopPutsTheSnapshotBack<ZMResourcesVideoSettings>(3002);
    stopPutsTheSnapshotBack<ZMResourcesTextSettings>(3003);
}

// The text item takes its copy at every start, not when it is made: a stop before any start puts
// nothing back (default settings would drop the text), a second start copies the settings as
// they are then, and an item shown after the start gets its copy when the element first serves it.
TEST_F(ResourcesSnapshotTest, TheTextItemTakesItsSnapshotAtEachStart)
{
    using S = ZMResourcesTextSettings;
    Placed& p = add(3003);
    auto* item = dynamic_cast<ZMResourcesTextGraphicsItem*>(p.item);
    ASSERT_NE(item, nullptr);
    p.write<S>([](S& s) {
        s.SetText(QStringLiteral("Loaded"));
        s.setTransparency(10);
    });
    settle();
    EXPECT_FALSE(item->Snapshot().Taken());
    p.stop();
    settle();
    EXPECT_EQ(p.settings<S>().GetText(), QStringLiteral("Loaded"));
    EXPECT_EQ(p.settings<S>().Transparency(), 10);

    p.start();
    ASSERT_TRUE(item->Snapshot().Taken());
    EXPECT_EQ(item->Snapshot().Kept().Transparency(), 10);
    p.write<S>([](S& s) { s.setTransparency(70); });
    p.stop();
    settle();
    EXPECT_EQ(p.settings<S>().Transparency(), 10);

    p.write<S>([](S& s) { s.setTransparency(25); });
    p.start();
    p.write<S>([](S& s) { s.setTransparency(70); });
    p.stop();
    settle();
    EXPECT_EQ(p.settings<S>().Transparency(), 25);
    EXPECT_EQ(p.settings<S>().GetText(), QStringLiteral("Loaded"));

    // Shown after the start: the first read stage serves it the init it missed.
    Placed& late = add(3003);
    auto* lateItem = dynamic_cast<ZMResourcesTextGraphicsItem*>(late.item);
    late.holder()->SetGraphicsElement(nullptr);
    late.start();
    late.write<S>([](S& s) { s.setTransparency(40); });
    late.holder()->SetGraphicsElement(late.item);
    late.holder()->DoThreadRead(nullptr);
    ASSERT_TRUE(lateItem->Snapshot().Taken());
    late.write<S>([](S& s) { s.setTransparency(70); });
    late.stop();
    settle();
    EXPECT_EQ(late.settings<S>().Transparency(), 40);
}

// An item that the screen releases at once (a hidden layer) finds no element when its snapshot
// step runs and goes without touching the element; one destroyed before its step ran has no copy
// and puts nothing back, so the element keeps its picture and links.
TEST_F(ResourcesSnapshotTest, AnItemWithoutSnapshotLeavesTheElementAlone)
{
    using S = ZMResourcesImageSettings;
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (bool viaRelease : {true, false}) {
        SCOPED_TRACE(viaRelease);
        Placed& p = add(3000);
        p.write<S>([&](S& s) {
            s.SetImage(picture);
            s.setTransparency(10);
        });
        const QString guid = p.settings<S>().m_Transparency.GetLinkGUID();
        auto* item = dynamic_cast<ZMImageGraphicsItem*>(p.item);
        QPointer<QObject> alive(item);
        if (viaRelease) {
            p.holder()->SetGraphicsElement(nullptr);
            p.item->Release();
            p.item = nullptr;
            p.write<S>([](S& s) { s.setTransparency(40); });
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(p.settings<S>().Transparency(), 40);
        } else {
            release(p);
            settle();
            EXPECT_EQ(p.settings<S>().Transparency(), 10);
        }
        EXPECT_FALSE(p.settings<S>().GetImage().isNull());
        EXPECT_EQ(p.settings<S>().m_Transparency.GetLinkGUID(), guid);
    }
}

// Destroyed, the bitmap, vector and video items put their copy back, whether the project runs
// or not; the text item never puts back at its end. One destroyed while the project runs leaves
// its copy with the element as well: the links write the settings again in the next cycles (a
// write of 70 after the item went), and the run's stop puts the copy back once more. An item made
// for the element before the stop takes that copy as its own, not the settings the links wrote,
// and its own stop puts it back.
TEST_F(ResourcesSnapshotTest, DestroyingAnItemPutsItsSnapshotBackAndLeavesItForTheRunsStop)
{
    using S = ZMResourcesSVGSettings;
    Running running;
    for (bool run : {false, true}) {
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(testing::Message() << "running " << run << ", reopened " << reopened);
            Placed& svg = add(3001);
            Placed& text = add(3003);
            svg.write<S>([](auto& s) { s.setTransparency(10); });
            text.write<ZMResourcesTextSettings>([](auto& s) { s.setTransparency(10); });
            settle();
            text.start();
            svg.write<S>([](auto& s) { s.setTransparency(70); });
            text.write<ZMResourcesTextSettings>([](auto& s) { s.setTransparency(70); });
            running.running = run;
            release(svg);
            release(text);
            EXPECT_EQ(svg.settings<S>().Transparency(), 10);
            EXPECT_EQ(text.settings<ZMResourcesTextSettings>().Transparency(), 70);
            if (run)
                svg.write<S>([](auto& s) { s.setTransparency(70); }); // the next cycle
            if (reopened) {
                svg.item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(3001, QString(), {},
                                                                              nullptr);
                svg.item->setHolder(svg.holder());
                svg.item->setRect(QRectF(10, 10, 100, 100));
                svg.holder()->SetGraphicsElement(svg.item);
                settle();
                auto* item = dynamic_cast<ZMSVGGraphicsItem*>(svg.graphics());
                ASSERT_NE(item, nullptr);
                ASSERT_TRUE(item->Snapshot().Taken());
                EXPECT_EQ(item->Snapshot().Kept().Transparency(), 10);
            }
            svg.stop();
            settle();
            running.running = false;
            EXPECT_EQ(svg.settings<S>().Transparency(), 10);
            if (reopened)
                release(svg);
        }
    }
}

// A GIF played through the play flag: the stop stops the movie, the flag comes back false and
// the next paint hides the child and draws the preview frame.
TEST_F(ResourcesSnapshotTest, TheStopHaltsAPlayingGif)
{
    using S = ZMResourcesVideoSettings;
    Placed& p = add(3002, QRectF(0, 0, 100, 60));
    auto* item = dynamic_cast<ZMVideoGraphicsItem*>(p.item);
    ASSERT_NE(item, nullptr);
    QPixmap frame(10, 6);
    frame.fill(Qt::green);
    p.write<S>([&](S& s) {
        s.SetImage(twoFrameGif());
        s.SetFileName(QStringLiteral("zm_snapshot_clip.gif"));
        s.SetFrame(frame);
    });
    settle();
    p.start();
    p.write<S>([](S& s) { s.SetPlay(true); });
    p.paint();
    ASSERT_TRUE(waitFor([&] { return item->Playback().Movie() != nullptr; }));
    ZMGraphicsMovieItem* child = item->Playback().Movie();
    p.paint();
    ASSERT_NE(child->Movie(), nullptr);
    ASSERT_EQ(child->Movie()->state(), QMovie::Running);
    EXPECT_TRUE(child->isVisible());

    p.stop();
    EXPECT_EQ(child->Movie()->state(), QMovie::Running);
    EXPECT_TRUE(waitFor([&] { return child->Movie()->state() == QMovie::NotRunning; }));
    EXPECT_FALSE(p.settings<S>().GetPlay());
    p.paint();
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->Movie()->state(), QMovie::NotRunning);
}

// The bitmap's pixel test through a real scene, a rectangle item beneath: a press over an opaque
// pixel is the picture's (it grabs the mouse and raises its element's events), one over a
// transparent pixel goes on to the rectangle. The flips mirror the test as they mirror the paint.
TEST_F(ResourcesSnapshotTest, PressesOverTransparentPixelsReachTheRectangleBeneath)
{
    Running running;
    running.running = true;
    Scene scene;
    Placed& beneath = add(200);
    Placed& image = add(3000);
    scene.addItem(beneath.graphics());
    scene.addItem(image.graphics());
    image.graphics()->setZValue(1);

    // Opaque in its top-left quarter only.
    QImage quarter(10, 10, QImage::Format_ARGB32);
    quarter.fill(Qt::transparent);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            quarter.setPixelColor(x, y, Qt::red);
    QImage noAlpha(10, 10, QImage::Format_RGB32);
    noAlpha.fill(Qt::black);
    struct Row
    {
        const char* what;
        QImage picture;
        bool flipLeftRight;
        bool flipTopBottom;
        bool visible;
        QPointF point;
        bool pictureTakes;
    };
    const Row rows[] = {
        {"opaque", quarter, false, false, true, {30, 30}, true},
        {"transparent right", quarter, false, false, true, {90, 30}, false},
        {"transparent below", quarter, false, false, true, {30, 90}, false},
        {"mirrored left to right", quarter, true, false, true, {90, 30}, true},
        {"mirrored away", quarter, true, false, true, {30, 30}, false},
        {"mirrored top to bottom", quarter, false, true, true, {30, 90}, true},
        {"mirrored both ways", quarter, true, true, true, {90, 90}, true},
        {"no alpha channel", noAlpha, false, false, true, {90, 90}, true},
        {"null picture", QImage(), false, false, true, {30, 30}, false},
        {"invisible element", noAlpha, false, false, false, {30, 30}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        image.write<ZMResourcesImageSettings>([&](auto& s) {
            s.SetImage(row.picture);
            s.setVisibility(row.visible);
        });
        image.item->setFlipVertically(row.flipLeftRight);
        image.item->setFlipHorizontally(row.flipTopBottom);
        image.paint();
        running.raisedBy.clear();
        press(scene, row.point);
        EXPECT_EQ(scene.mouseGrabberItem(),
                  row.pictureTakes ? image.graphics() : beneath.graphics());
        EXPECT_EQ(running.countBy(image) > 0, row.pictureTakes);
        EXPECT_EQ(running.countBy(beneath) > 0, !row.pictureTakes);
        releaseMouse(scene, row.point);
    }
    for (QGraphicsItem* item : scene.items())
        scene.removeItem(item);
}

// Hovering: enter and move count over opaque pixels only; a leave counts where the pointer is not
// over an opaque pixel, and one reported over an opaque pixel leaves the tooltip and the events
// alone. Without a picture every leave counts.
TEST_F(ResourcesSnapshotTest, AHoverLeaveOverAnOpaquePixelIsIgnored)
{
    Running running;
    running.running = true;
    Scene scene;
    Placed& image = add(3000);
    scene.addItem(image.graphics());
    QImage left(10, 10, QImage::Format_ARGB32);
    left.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            left.setPixelColor(x, y, Qt::blue);
    image.write<ZMResourcesImageSettings>([&](auto& s) {
        s.SetImage(left);
        s.setTooltip(QStringLiteral("Tank#comma# left"));
    });
    QGraphicsItem* g = image.graphics();
    hover(g, QEvent::GraphicsSceneHoverEnter, {90, 50});
    EXPECT_TRUE(g->toolTip().isEmpty());
    EXPECT_EQ(running.countBy(image), 0);
    hover(g, QEvent::GraphicsSceneHoverEnter, {30, 50});
    EXPECT_EQ(g->toolTip(), QStringLiteral("Tank, left"));
    const int raised = running.countBy(image);
    hover(g, QEvent::GraphicsSceneHoverLeave, {30, 50});
    EXPECT_EQ(g->toolTip(), QStringLiteral("Tank, left"));
    EXPECT_EQ(running.countBy(image), raised);
    hover(g, QEvent::GraphicsSceneHoverLeave, {90, 50});
    EXPECT_TRUE(g->toolTip().isEmpty());
    EXPECT_EQ(running.countBy(image), raised + 1);

    hover(g, QEvent::GraphicsSceneHoverEnter, {30, 50});
    image.write<ZMResourcesImageSettings>([](auto& s) { s.SetImage(QImage()); });
    hover(g, QEvent::GraphicsSceneHoverLeave, {30, 50});
    EXPECT_TRUE(g->toolTip().isEmpty());
    scene.removeItem(g);
}

// The test at the edges of the stretched picture: the right and bottom edges lie outside it, and
// a frame less than a pixel wide or high has no pixel.
TEST(PicturePixelTest, EdgesAndTinyFrames)
{
    QImage opaque(4, 4, QImage::Format_ARGB32);
    opaque.fill(Qt::red);
    struct Row
    {
        QRectF rect;
        QPointF point;
        bool opaque;
    };
    const Row rows[] = {
        {{0, 0, 100, 50}, {99.9, 10}, true},    {{0, 0, 100, 50}, {100, 10}, false},
        {{0, 0, 100, 50}, {10, 49.9}, true},    {{0, 0, 100, 50}, {10, 50}, false},
        {{10, 10, 100, 50}, {9.9, 20}, true},   {{10, 10, 100, 50}, {8.9, 20}, false},
        {{0, 0, 0.5, 50}, {0.2, 10}, false},    {{0, 0, 100, 0.9}, {10, 0.5}, false},
        {{100, 50, -100, -50}, {50, 25}, true},
    };
    ZMPicturePixelTest test;
    for (const Row& row : rows)
        EXPECT_EQ(test.Opaque(opaque, {row.rect, false, false}, row.point), row.opaque)
            << row.rect.x() << "," << row.rect.width() << " at " << row.point.x() << ","
            << row.point.y();
}

// The copies that the snapshots are made of: every member, the linkable fields whole, the content
// shared, and the same event objects.
template <class S> void copiesEveryMember()
{
    S source;
    source.setTransparency(33);
    source.setTooltip(QStringLiteral("tip"));
    source.setLayer(4);
    source.SetRotationSpeed(7);
    S copy;
    copy = source;
    EXPECT_EQ(copy.Transparency(), 33);
    EXPECT_EQ(copy.Tooltip(), QStringLiteral("tip"));
    EXPECT_EQ(copy.Layer(), 4);
    EXPECT_EQ(copy.GetRotationSpeed(), 7);
    EXPECT_EQ(copy.m_Transparency.GetLinkGUID(), source.m_Transparency.GetLinkGUID());
    EXPECT_EQ(copy.m_Visibility.getFieldName(), source.m_Visibility.getFieldName());
    const ZMEvents_t& events = source.GetEventsContainer()->GetEvents();
    const ZMEvents_t& copied = copy.GetEventsContainer()->GetEvents();
    ASSERT_EQ(copied.size(), events.size());
    ASSERT_FALSE(events.isEmpty());
    for (int i = 0; i < events.size(); ++i)
        EXPECT_EQ(copied[i].data(), events[i].data());
}

TEST(ResourcesSettingsCopy, CopiesEveryMemberAndSharesTheEvents)
{
    ensureApplication();
    copiesEveryMember<ZMResourcesImageSettings>();
    copiesEveryMember<ZMResourcesSVGSettings>();
    copiesEveryMember<ZMResourcesVideoSettings>();
    copiesEveryMember<ZMResourcesTextSettings>();

    ZMResourcesVideoSettings video;
    video.SetImage(QByteArray(1000, 'x'));
    video.SetFileName(QStringLiteral("clip.avi"));
    video.m_Play.m_Value = true;
    ZMResourcesVideoSettings copy;
    copy = video;
    EXPECT_EQ(copy.GetImage().constData(), std::as_const(video).GetImage().constData());
    EXPECT_EQ(copy.GetFileName(), QStringLiteral("clip.avi"));
    EXPECT_TRUE(copy.GetPlay());
    EXPECT_EQ(copy.m_Play.GetLinkGUID(), video.m_Play.GetLinkGUID());
}

} // namespace
