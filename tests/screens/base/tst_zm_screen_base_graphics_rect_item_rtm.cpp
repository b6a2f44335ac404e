// The rectangle item base in the runtime: repaint requests from the worker thread are merged
// into one pending request per item and run on the GUI thread's loop; rotation records turn the
// item on the GUI thread, continuously or once per record, and only while the project runs.

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include "screens/base/zm_screen_item_services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_screen_base_graphics_rect_item_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

class PaintCountingItem : public ZMScreenBaseGraphicsRectItem
{
public:
    PaintCountingItem() : ZMScreenBaseGraphicsRectItem(nullptr, 200, 100, 50) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ZMScreenBaseGraphicsRectItem::paint(painter, option, widget);
    }
    std::atomic<int> paints{0};
};

ZMRotationSettings record(Zm::int32_t type, bool start, Zm::int32_t speed, double step,
                          double initial, Zm::int32_t angle = 0, Zm::int32_t center = 0)
{
    ZMRotationSettings r;
    r.m_bValid = true;
    r.m_iRotationType = type;
    r.m_bRotationStart = start;
    r.m_iRotationSpeed = speed;
    r.m_dRotationStep = step;
    r.m_dInitialAngle = initial;
    r.m_iRotationAngle = angle;
    r.m_iRotationCenter = center;
    return r;
}

class RectItemRtmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ZMScreenItemServices::SetRunningQuery([this] { return m_bRunning.load(); });
        m_pScene = std::make_unique<QGraphicsScene>(0, 0, 400, 300);
        m_pView = std::make_unique<QGraphicsView>(m_pScene.get());
        m_pItem = new PaintCountingItem;
        m_pItem->setRect(QRectF(0, 0, 100, 50));
        m_pScene->addItem(m_pItem);
        m_pView->resize(420, 320);
        m_pView->show();
        settle();
    }
    void TearDown() override
    {
        m_pItem->ReleaseAll();
        m_pView.reset();
        m_pScene.reset();
        ZMScreenItemServices::SetRunningQuery({});
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Where the item's centre-right point (100, 25) lies after the turn.
    QPointF turnedRight() const { return m_pItem->transform().map(QPointF(100, 25)); }

    std::atomic<bool> m_bRunning{true};
    std::unique_ptr<QGraphicsScene> m_pScene;
    std::unique_ptr<QGraphicsView> m_pView;
    PaintCountingItem* m_pItem = nullptr;
};

TEST_F(RectItemRtmTest, RequestsFromTheWorkerAreMergedIntoOnePendingRepaint)
{
    QSignalSpy requests(m_pItem, &ZMScreenBaseGraphicsRectItem::onSafeUpdate);
    std::thread worker([this] {
        m_pItem->SafeUpdate(std::any());
        m_pItem->SafeUpdate(std::any());
    });
    worker.join();
    EXPECT_EQ(requests.count(), 1);

    const int paintsBefore = m_pItem->paints;
    settle();
    EXPECT_GT(m_pItem->paints, paintsBefore);
    // Served: the next request is queued again.
    std::thread again([this] { m_pItem->SafeUpdate(std::any()); });
    again.join();
    EXPECT_EQ(requests.count(), 2);
    settle();
}

TEST_F(RectItemRtmTest, ARequestOnTheGuiThreadRepaintsOnlyWhenTheLoopRuns)
{
    const int paintsBefore = m_pItem->paints;
    m_pItem->SafeUpdate(std::any());
    m_pItem->SafeUpdate(std::any());
    EXPECT_EQ(m_pItem->paints, paintsBefore);
    settle();
    EXPECT_GT(m_pItem->paints, paintsBefore);

    QSignalSpy updates(m_pItem, &ZMScreenBaseGraphicsRectItem::onUpdate);
    m_pItem->Update();
    m_pItem->Update(); // served at once on the GUI thread, so asked for again
    EXPECT_EQ(updates.count(), 2);
}

TEST_F(RectItemRtmTest, ContinuousRotationStartsAtTheInitialAngleAndStopsWhereItIs)
{
    std::thread worker(
        [this] { m_pItem->UpdateRotation(record(0, true, 5, 0.05, 30)); }); // speed 10, step 0.1
    worker.join();
    settle();
    ASSERT_TRUE(m_pItem->hasRotateTimer());
    const double first = m_pItem->rotationAngle();
    EXPECT_GE(first, 30.1 - 1e-9);
    QTest::qWait(60);
    const double later = m_pItem->rotationAngle();
    EXPECT_GT(later, first);
    // Steps of 0.1: the angle stays on the grid 30 + n / 10.
    EXPECT_NEAR(std::fmod((later - 30) * 10 + 1e-6, 1.0), 0.0, 1e-4);

    m_pItem->UpdateRotation(record(0, false, 5, 0.05, 30));
    settle();
    EXPECT_FALSE(m_pItem->hasRotateTimer());
    const double stopped = m_pItem->rotationAngle();
    QTest::qWait(30);
    EXPECT_EQ(m_pItem->rotationAngle(), stopped);
    ZMRotationSettings shown;
    m_pItem->GetRotationSettings(shown);
    EXPECT_FALSE(shown != record(0, false, 5, 0.05, 30));
}

TEST_F(RectItemRtmTest, ATurnRecordTurnsOnceByItsAngleAfterItsDelayAboutItsCentre)
{
    m_pItem->UpdateRotation(record(1, false, 400, 0, 90, 90));
    settle();
    EXPECT_EQ(m_pItem->rotationAngle(), 90); // the initial angle at once
    // About the middle (50, 25): the right end goes to the bottom.
    EXPECT_NEAR(turnedRight().x(), 50, 1e-9);
    EXPECT_NEAR(turnedRight().y(), 75, 1e-9);
    QTest::qWait(700);
    EXPECT_EQ(m_pItem->rotationAngle(), 180);
    EXPECT_TRUE(m_pItem->hasRotateAngleTimer());

    // A changed angle turns once more, counterclockwise now, without wrapping.
    m_pItem->UpdateRotation(record(1, false, 50, 0, 90, 200, 7));
    QTest::qWait(300);
    EXPECT_EQ(m_pItem->rotationAngle(), 380);
    ZMRotationSettings counter = record(1, false, 50, 0, 90, 400, 1);
    counter.m_iDirectionOfRotation = 1;
    m_pItem->UpdateRotation(counter);
    QTest::qWait(300);
    EXPECT_EQ(m_pItem->rotationAngle(), -20);
    // About the left top corner: the corner stays.
    EXPECT_NEAR(m_pItem->transform().map(QPointF(0, 0)).x(), 0, 1e-9);
    EXPECT_NEAR(m_pItem->transform().map(QPointF(0, 0)).y(), 0, 1e-9);
}

TEST_F(RectItemRtmTest, AfterAStopTheItemTurnsBackAndTheNextRunAppliesTheInitialAngleAgain)
{
    m_pItem->UpdateRotation(record(1, false, 10, 0, 10, 15));
    QTest::qWait(60);
    EXPECT_EQ(m_pItem->rotationAngle(), 25);
    m_bRunning = false;
    QTest::qWait(250); // the watch timer takes the turn back within 100 ms
    EXPECT_EQ(m_pItem->rotationAngle(), 0);
    EXPECT_TRUE(m_pItem->transform().isIdentity());
    ZMRotationSettings shown;
    m_pItem->GetRotationSettings(shown);
    EXPECT_FALSE(shown.m_bValid);

    // Nothing starts while stopped.
    m_pItem->ReleaseAll();
    m_pItem->UpdateRotation(record(0, true, 10, 1, 0));
    settle();
    EXPECT_FALSE(m_pItem->hasRotateTimer());

    m_bRunning = true;
    m_pItem->GetRotationSettings(shown);
    m_pItem->UpdateRotation(record(1, false, 10, 0, 40, 5)); // the record counted as applied
    settle();
    EXPECT_NE(m_pItem->rotationAngle(), 40);
}

TEST_F(RectItemRtmTest, ReleaseAllLeavesNoTimer)
{
    m_pItem->ReleaseAll(); // nothing to release
    m_pItem->UpdateRotation(record(0, true, 10, 1, 0));
    settle(); // the GUI thread acts on the record stored when it gets there
    // A change of type leaves the continuous timer running beside the turns.
    m_pItem->UpdateRotation(record(1, true, 10, 0, 0, 5));
    QTest::qWait(60);
    EXPECT_TRUE(m_pItem->hasRotateTimer());
    EXPECT_TRUE(m_pItem->hasRotateAngleTimer());
    m_pItem->ReleaseAll();
    EXPECT_FALSE(m_pItem->hasRotateTimer());
    EXPECT_FALSE(m_pItem->hasRotateAngleTimer());
}

} // namespace
