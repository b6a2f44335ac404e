#pragma once

// Shared by the tests of the runtime's screen area: a widget application (offscreen under
// ctest), screens made with the model's runtime classes, and the event loop turned until the
// deferred steps (single shots, deleteLater) have run.

#include "core/elements/zm_core_screen_element.h"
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
