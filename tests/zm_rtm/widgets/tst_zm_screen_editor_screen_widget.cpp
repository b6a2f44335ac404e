// The runtime screen widget: built from the screen's item elements through the item factory,
// items on hidden layers left out, linked layers followed, scaling, the view's mouse signals,
// and the widget's life under its screen element.

#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"

#include <gtest/gtest.h>

#include <any>
#include <vector>

#include <QGraphicsItem>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace zm_test;

namespace {

// Keeps the widget in a QPointer because several tests let the event loop delete it; the pointer
// turning null is how they see that it has gone, and how TearDown knows there is nothing left to
// destroy.
class ScreenWidgetTest : public ScreenAreaTest
{
protected:
    void SetUp() override
    {
        ScreenAreaTest::SetUp();
        m_pRegistration = std::make_unique<TestItemRegistration>();
        m_pScreen = MainScreen(QStringLiteral("S"), QSize(400, 300));
    }
    void TearDown() override
    {
        // Reverse order of SetUp. Destroy only schedules the widget's deletion, so runQueued has
        // to follow it to finish the job while the screen still exists; the base then drops the
        // screens, and the item registration goes last.
        if (m_pWidget)
            m_pWidget->Destroy();
        runQueued();
        ScreenAreaTest::TearDown();
        m_pRegistration.reset();
    }

    // Each element takes a fresh id from m_lNextId and is handed to the screen by Add; the
    // returned pointer is for looking at, not for deleting. When the widget is already shown, call
    // OnRepaint afterwards so that the new element gets its item.
    TestItemElement* AddItem(int layer, QRectF rect = QRectF(10, 20, 50, 20))
    {
        auto* item = new TestItemElement(m_pScreen, ++m_lNextId, layer);
        item->SetLeft(rect.left());
        item->SetTop(rect.top());
        item->SetWidth(rect.width());
        item->SetHeight(rect.height());
        m_pScreen->Add(item);
        return item;
    }
    // The element's widget, built and shown.
    ZMScreenEditorScreenWidget* Show()
    {
        m_pWidget =
            qobject_cast<ZMScreenEditorScreenWidget*>(m_pScreen->GetEditor(nullptr, nullptr));
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_NE(m_pWidget, nullptr);
        m_pWidget->setElement(m_pScreen, {}, QPointF(0, 0));
        // Larger than the 400 x 300 screen in both directions, so unscaled scene points such as
        // (300, 200) lie inside the view and can be clicked.
        m_pWidget->resize(500, 400);
        m_pWidget->show();
        return m_pWidget;
    }
    // Top-level items only: an item's grab dots are items of their own.
    int ItemsInScene() const
    {
        int n = 0;
        const QList<QGraphicsItem*> items = m_pWidget->getScene()->items();
        // An item with four child dots adds 1 here, not 5.
        for (const QGraphicsItem* item : items)
            n += item->parentItem() ? 0 : 1;
        return n;
    }

    std::unique_ptr<TestItemRegistration> m_pRegistration;
    // Not owned: the screens live in the base's m_lScreens. The last test clears that list, after
    // which this pointer must not be used; TearDown goes by m_pWidget alone.
    ZMCoreScreenElement* m_pScreen = nullptr;
    QPointer<ZMScreenEditorScreenWidget> m_pWidget;
};

// An item that notes being destroyed while its element still has it: the worker thread reaches
// items only through their elements, so a destroyed item must have been detached first.
constexpr int kWatchedItemId = 403;
class WatchedItem : public ZMScreenBaseGraphicsRectItem
{
public:
    WatchedItem() : ZMScreenBaseGraphicsRectItem(nullptr, kWatchedItemId, 50, 20) {}
    // Runs while the item is being destroyed: if the element still returns this very object,
    // nobody detached it and the count goes up. The element is dereferenced here, so it has to
    // outlive the item.
    ~WatchedItem() override
    {
        if (m_pWatched && m_pWatched->GetGraphicsElement() == this)
            ++s_iDestroyedAttached;
    }
    // A null holder is passed on to the base but not remembered. Storing it would erase the one
    // pointer through which the destructor can ask the former element.
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override
    {
        ZMScreenBaseGraphicsRectItem::setHolder(holder);
        if (holder)
            m_pWatched = holder;
    }
    // Static, so the count survives the items it is about; the test sets it to 0 before the first
    // item is built.
    static inline int s_iDestroyedAttached = 0;

private:
    ZMScreenBaseGraphicsItemElement* m_pWatched = nullptr;
};

TEST_F(ScreenWidgetTest, ItemsAreDetachedFromTheirElementsBeforeTheSceneDestroysThem)
{
    // A local spanning the whole test, because the rebuilds further down need this factory as much
    // as the first build in Show does.
    const ZMScreenGraphicsItemRegistration watched{
        {kWatchedItemId},
        [](const ZMScreenGraphicsItemArgs&) -> IZMScreenBaseGraphicsItemInterface* {
            return new WatchedItem;
        }};
    WatchedItem::s_iDestroyedAttached = 0;
    auto* element =
        new ZMScreenBaseGraphicsItemElement(m_pScreen, ZMElementType::Screen_Graphics_Item,
                                            ++m_lNextId, QStringLiteral("W"), kWatchedItemId);
    m_pScreen->Add(element);
    Show();
    ASSERT_NE(element->GetGraphicsElement(), nullptr);

    m_pWidget->OnRepaint(); // a rebuild, as a changed layer asks for
    runQueued();
    // The rebuild must leave the new item attached. Detaching the old one after the new one was
    // set would end with null here.
    EXPECT_NE(element->GetGraphicsElement(), nullptr);
    // Another screen in the same widget.
    ZMCoreScreenElement* other = MainScreen(QStringLiteral("T"));
    m_pWidget->setElement(other, {}, QPointF(0, 0));
    runQueued();
    EXPECT_EQ(element->GetGraphicsElement(), nullptr);
    // Covers both ways an item was lost above: the rebuild on the same screen and the switch to
    // another screen.
    EXPECT_EQ(WatchedItem::s_iDestroyedAttached, 0);
    m_pWidget->setElement(m_pScreen, {}, QPointF(0, 0));
}

TEST_F(ScreenWidgetTest, TheSceneIsTheScreensStoredSizeWithEmptySidesCountingAsOne)
{
    Show();
    EXPECT_EQ(m_pWidget->getSceneRect(), QRectF(0, 0, 400, 300));
    // Each side is raised to 1 on its own: 0 becomes 1 and -5 becomes 1. The stored size is read
    // again by OnRepaint, not at the moment it is set.
    m_pScreen->GetSettings().setSize(QSize(0, -5));
    m_pWidget->OnRepaint();
    EXPECT_EQ(m_pWidget->getSceneRect(), QRectF(0, 0, 1, 1));
}

TEST_F(ScreenWidgetTest, ItemsAreBuiltFromTheirElementsAndHiddenLayersStayOut)
{
    TestItemElement* always = AddItem(0, QRectF(10, 20, 50, 20));
    TestItemElement* layered = AddItem(2);
    m_pScreen->GetSettings().setLayerFlags(2, true);
    m_pScreen->GetSettings().SetLayerVisible(2, false);
    Show();

    ASSERT_EQ(ItemsInScene(), 1);
    ASSERT_NE(always->GetGraphicsElement(), nullptr);
    EXPECT_EQ(always->GetGraphicsElement()->getRect(), QRectF(10, 20, 50, 20));
    EXPECT_EQ(layered->GetGraphicsElement(), nullptr);
    // The item of the hidden layer is created and then released instead of entering the scene,
    // which gives the 1. Building a visible item releases nothing, as the Destroy test shows with
    // its own count.
    EXPECT_EQ(TestButtonItem::s_iReleased, 1);

    m_pScreen->GetSettings().SetLayerVisible(2, true);
    // Goes through the screen, which passes the request to its widget. The rebuild happens within
    // the call, so no runQueued is needed before counting.
    m_pScreen->OnRepaint();
    EXPECT_EQ(ItemsInScene(), 2);
    EXPECT_NE(layered->GetGraphicsElement(), nullptr);

    m_pWidget->SetDefaultButtonsPressState();
    // One reset for each of the two items now in the scene.
    EXPECT_EQ(TestButtonItem::s_iButtonResets, 2);
}

TEST_F(ScreenWidgetTest, ALayerChangedByItsLinkIsFollowedOnTheNextRepaintRequest)
{
    AddItem(3);
    m_pScreen->GetSettings().setLayerFlags(3, true);
    m_pScreen->GetSettings().SetLayerVisible(3, true);
    Show();
    ASSERT_EQ(ItemsInScene(), 1);

    // As the read stage does when a linked layer changed.
    m_pScreen->GetSettings().SetLayerVisible(3, false);
    // Unlike OnRepaint, SafeRepaint only queues the request; its effect can be checked once
    // runQueued has let it through.
    m_pWidget->SafeRepaint();
    runQueued();
    EXPECT_EQ(ItemsInScene(), 0);

    // A request without a layer change repaints without building the items again.
    const int alive = TestButtonItem::s_iAlive;
    m_pScreen->GetSettings().SetLayerVisible(3, true);
    m_pWidget->SafeRepaint();
    runQueued();
    EXPECT_EQ(ItemsInScene(), 1);
    m_pWidget->SafeRepaint();
    runQueued();
    // The baseline was taken while the layer was hidden, so the one extra item is that of the
    // layer shown again, and the second request left the number unchanged.
    EXPECT_EQ(TestButtonItem::s_iAlive, alive + 1);
}

// An item that counts its paints, with its element type.
constexpr int kCountedItemId = 404;
class CountedItem : public ZMScreenBaseGraphicsRectItem
{
public:
    CountedItem() : ZMScreenBaseGraphicsRectItem(nullptr, kCountedItemId, 50, 20) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        ZMScreenBaseGraphicsRectItem::paint(painter, option, widget);
    }
    int paints = 0;
};

TEST_F(ScreenWidgetTest, ARepaintRequestRepaintsThatItemAloneNotTheWholeScreen)
{
    const ZMScreenGraphicsItemRegistration counted{
        {kCountedItemId},
        [](const ZMScreenGraphicsItemArgs&) -> IZMScreenBaseGraphicsItemInterface* {
            return new CountedItem;
        }};
    std::vector<ZMScreenBaseGraphicsItemElement*> elements;
    // The items cover (10, 10) to (60, 30) and (200, 150) to (250, 170). The wide gap matters: an
    // update area touching both would repaint the still item too.
    for (const QPointF at : {QPointF(10, 10), QPointF(200, 150)}) {
        const long id = ++m_lNextId;
        auto* element = new ZMScreenBaseGraphicsItemElement(
            m_pScreen, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("Counted%1").arg(id),
            kCountedItemId);
        element->SetLeft(at.x());
        element->SetTop(at.y());
        element->SetWidth(50);
        element->SetHeight(20);
        m_pScreen->Add(element);
        elements.push_back(element);
    }
    Show();
    auto* changing = dynamic_cast<CountedItem*>(elements[0]->GetGraphicsElement());
    auto* still = dynamic_cast<CountedItem*>(elements[1]->GetGraphicsElement());
    ASSERT_TRUE(changing && still);
    ASSERT_TRUE(spinUntil([&] { return changing->paints > 0 && still->paints > 0; }));
    // The predicate is never true, so this just runs the event loop for the full time. Paints left
    // over from showing the window land now and not in the count taken next.
    spinUntil([] { return false; }, 100);
    const int stillPaints = still->paints;

    for (int cycle = 1; cycle <= 3; ++cycle) {
        const int before = changing->paints;
        changing->SafeUpdate(std::any()); // as the read stage asks when a field changed
        // Asks for more paints than before, not exactly one more, as the window system may add its
        // own. Waiting in each cycle also keeps the three requests from merging into one paint.
        EXPECT_TRUE(spinUntil([&] { return changing->paints > before; }, 1000));
    }
    // Gives a late paint of the still item time to arrive before the exact comparison.
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(still->paints, stillPaints);
}

TEST_F(ScreenWidgetTest, AfterReleaseTheWidgetNoLongerForwardsScrolling)
{
    Show();
    QList<int> scrolled;
    QObject::connect(m_pWidget.data(), &ZMScreenEditorScreenWidget::onScreenScrollContents,
                     m_pWidget.data(), [&](Zm::int32_t dx, Zm::int32_t) { scrolled << dx; });
    emit m_pWidget->getView()->onScrollContents(3, 4);
    EXPECT_EQ(scrolled, QList<int>{3});

    AddItem(0);
    m_pWidget->OnRepaint();
    m_pWidget->ReleaseAll();
    // ReleaseAll empties the scene and clears the element's pointer to its item, while the element
    // itself stays with the screen.
    EXPECT_EQ(ItemsInScene(), 0);
    EXPECT_EQ(m_pScreen->Get(0)
                  ? dynamic_cast<TestItemElement*>(m_pScreen->Get(0))->GetGraphicsElement()
                  : nullptr,
              nullptr);
    emit m_pWidget->getView()->onScrollContents(3, 4);
    EXPECT_EQ(scrolled.size(), 1);
}

TEST_F(ScreenWidgetTest, APressOnEmptySpaceIsReportedForTheRightButtonAndNotOnAnItem)
{
    AddItem(0, QRectF(0, 0, 50, 50));
    Show();
    ZMScreenEditorGraphicsView* view = m_pWidget->getView();
    QList<QPair<Qt::MouseButton, QPointF>> pressed;
    QObject::connect(view, &ZMScreenEditorGraphicsView::onMousePressEvent, view,
                     [&](Qt::MouseButton button, QPointF point, QRectF, Zm::bool_t) {
                         pressed << qMakePair(button, point);
                     });
    // A scroll area receives its mouse events on the viewport, and mapFromScene returns viewport
    // coordinates, so the presses are sent there and not to the view.
    QWidget* viewport = view->viewport();

    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier,
                      view->mapFromScene(QPointF(300, 200)));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).first, Qt::RightButton);
    EXPECT_EQ(pressed.at(0).second, QPointF(300, 200));
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier,
                        view->mapFromScene(QPointF(300, 200)));

    // (20, 20) lies inside the item's 50 x 50 square, so the count stays at the 1 from the first
    // press.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier,
                      view->mapFromScene(QPointF(20, 20)));
    EXPECT_EQ(pressed.count(), 1);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier,
                        view->mapFromScene(QPointF(20, 20)));
}

TEST_F(ScreenWidgetTest, ScaledContentStaysWhollyVisibleWithItsAspectRatio)
{
    Show();
    m_pWidget->setScaleContent(true);
    // Leaving the frame aside, 300 x 500 is limited by its width (300 x 225 shown), 900 x 300 by
    // its height (400 x 300) and 250 x 250 by its width again (250 x 187.5).
    for (const QSize size : {QSize(300, 500), QSize(900, 300), QSize(250, 250)}) {
        m_pWidget->resize(size);
        QCoreApplication::processEvents();
        ZMScreenEditorGraphicsView* view = m_pWidget->getView();
        const QRectF shown = view->mapFromScene(view->sceneRect()).boundingRect();
        const QRect viewport = view->viewport()->rect();
        // Mapping to the view rounds to whole pixels, hence the one pixel of slack.
        EXPECT_LE(shown.width(), viewport.width() + 1) << size.width();
        EXPECT_LE(shown.height(), viewport.height() + 1) << size.width();
        // One side fills the view; the other keeps 4:3.
        EXPECT_NEAR(shown.width() / shown.height(), 4.0 / 3.0, 0.02);
        EXPECT_TRUE(qAbs(shown.width() - viewport.width()) <= 6 ||
                    qAbs(shown.height() - viewport.height()) <= 6)
            << shown.width() << "x" << shown.height() << " in " << viewport.width() << "x"
            << viewport.height();
    }
}

TEST_F(ScreenWidgetTest, DestroyReleasesTheItemsAndTheScreenForgetsItsWidget)
{
    AddItem(0);
    Show();
    QSignalSpy destroyed(m_pWidget.data(), &ZMScreenEditorScreenWidget::onDestroy);
    // The signal, the release of the items and the screen's forgetting all happen inside this
    // call. The widget object lives on until the event loop runs, so the checks for its end come
    // after runQueued.
    m_pWidget->Destroy();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(TestButtonItem::s_iReleased, 1);
    EXPECT_EQ(m_pScreen->GetScreenWidget(), nullptr);
    CZMData value;
    m_pScreen->getData(value, true);
    EXPECT_EQ(zm_values::ToNumber(value), 2);
    runQueued();
    EXPECT_TRUE(m_pWidget.isNull());
    EXPECT_EQ(TestButtonItem::s_iAlive, 0);
}

TEST_F(ScreenWidgetTest, AScreenThatGoesBeforeItsWidgetLeavesItNothingToFollow)
{
    AddItem(0);
    Show();
    m_pWidget->SafeRepaint();
    // Destroys the screen while the repaint request is still queued. The widget is deleted as a
    // consequence, without any call to Destroy, and its item goes with it.
    m_lScreens.clear();
    // The queued repaint request and the deletion meet no screen.
    runQueued();
    EXPECT_TRUE(m_pWidget.isNull());
    EXPECT_EQ(TestButtonItem::s_iAlive, 0);
}

} // namespace
