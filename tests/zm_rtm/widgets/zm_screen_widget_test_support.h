#pragma once

// Shared by the tests of the runtime's screen area: a widget application (offscreen under
// ctest), screens made with the model's runtime classes, and the event loop turned until the
// deferred steps (single shots, deleteLater) have run.

#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/izm_button_graphics_item.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zm_test {

inline QApplication& widgetApplication()
{
    static int argc = 1;
    static char name[] = "zm_rtm_widgets_test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Runs what was queued for the next turns of the event loop, deferred deletions included.
inline void runQueued()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Turns the event loop until done() or timeoutMs.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The screen element type id the test item stands for.
inline constexpr int kTestItemId = 402;

// The tree element of a test item: a screen item on a given layer.
class TestItemElement : public ZMScreenBaseGraphicsItemElement
{
public:
    TestItemElement(ZMCoreBaseElement* parent, long id, int layer)
        : ZMScreenBaseGraphicsItemElement(parent, ZMElementType::Screen_Graphics_Item, id,
                                          QStringLiteral("Item%1").arg(id), kTestItemId),
          m_iLayer(layer)
    {
    }
    int GetLayerIndex() override { return m_iLayer; }

    int m_iLayer;
};

// A button-like item over the rectangle base: its layer is its element's, and it counts the
// button resets and releases it is asked for.
class TestButtonItem : public ZMScreenBaseGraphicsRectItem, public IZMButtonGraphicsItem
{
public:
    TestButtonItem() : ZMScreenBaseGraphicsRectItem(nullptr, kTestItemId, 50, 20) {}
    ~TestButtonItem() override { --s_iAlive; }
    int GetLayerIndex() override { return getHolder() ? getHolder()->GetLayerIndex() : 0; }
    void ReleaseAll() override { ++s_iReleased; }
    void SetDefaultButtonsPressState() override { ++s_iButtonResets; }

    static inline int s_iAlive = 0;
    static inline int s_iReleased = 0;
    static inline int s_iButtonResets = 0;
};

// While it lives, the item factory makes test items for kTestItemId.
struct TestItemRegistration
{
    TestItemRegistration()
    {
        TestButtonItem::s_iAlive = TestButtonItem::s_iReleased = 0;
        TestButtonItem::s_iButtonResets = 0;
    }
    ZMScreenGraphicsItemRegistration registration{
        {kTestItemId}, [](const ZMScreenGraphicsItemArgs&) -> IZMScreenBaseGraphicsItemInterface* {
            ++TestButtonItem::s_iAlive;
            return new TestButtonItem;
        }};
};

struct PopupSetup
{
    bool panel = false;
    int group = 0;
    QString title;
    int x = 0;
    int y = 0;
    bool global = false;
    bool nearCursor = false;
};

class ScreenAreaTest : public CoreTest
{
protected:
    void SetUp() override
    {
        widgetApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        runQueued();
        m_lScreens.clear();
        CoreTest::TearDown();
    }

    // A main screen of the given stored size.
    ZMCoreScreenElement* MainScreen(const QString& name, QSize size = QSize(400, 300))
    {
        m_lScreens.push_back(std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, ++m_lNextId, name, false, -1, QString()));
        ZMCoreScreenElement* screen = m_lScreens.back().get();
        screen->GetSettings().setSize(size);
        return screen;
    }
    ZMCoreScreenElement* PopupScreen(const QString& name, const PopupSetup& setup,
                                     QSize size = QSize(200, 100))
    {
        ZMCoreScreenElement* screen = MainScreen(name, size);
        ZMScreenSettings& settings = screen->GetSettings();
        settings.setPopupWindow(true);
        settings.setPanel(setup.panel);
        settings.setPopupGroup(setup.group);
        settings.setPopupTitle(setup.title);
        settings.setPopupPosX(setup.x);
        settings.setPopupPosY(setup.y);
        settings.setGlobalCoordinates(setup.global);
        settings.setNearTheCursor(setup.nearCursor);
        return screen;
    }

    std::vector<std::unique_ptr<ZMCoreScreenElement>> m_lScreens;
    long m_lNextId = 100;
};

} // namespace zm_test
