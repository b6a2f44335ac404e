/*
 * Builds a live editing surface for each test and drives it with mouse input. SetUp makes the
 * application, the screen element and the scene; addHolder then stores geometry in an element and
 * attach copies it into an item, links the two both ways and puts the item in the scene. The mouse
 * helpers all go through send, which carries the last and the pressed position from one event to
 * the next. Work that items post for later runs only when runQueued is called, as select and
 * TearDown do.
 */
#pragma once

// A screen as the editor shows it, for tests of the item bases: a screen element with holder
// elements, the editor's real scene and undo stack, items set up in the editor's calling order,
// and synthesised mouse events sent through the scene.

#include "core/base/zm_core.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"
#include "screens/base/zm_screen_select_dot.h"
#include "tests/core/zm_core_test_support.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QWidget>

#include <memory>

namespace zm_test {

// QApplication keeps references to argc and argv, so both are static, and the object is never
// deleted. Qt allows one application object per process, so the first call must come before any
// other code has made one.
inline QApplication* screenTestApplication()
{
    static int argc = 1;
    static char name[] = "screen_item_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Runs what the items queued for the next turns of the event loop.
inline void runQueued()
{
    // Work done in one round may post more, so three rounds follow such chains; a longer chain
    // stays partly pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Objects given to deleteLater outside a running event loop are not deleted by
        // processEvents, so their deletion is sent explicitly; the null receiver means every
        // object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ScreenWidget : public IZMScreenEditorScreenWidgetInterface
{
public:
    ZMCoreScreenElement* GetScreenElement() override { return m_pScreen; }
    IZMScreenUndoRedo* GetUndoRedo() override { return &m_Stack; }
    int IndexOf(ZMCoreBaseElement* element) override { return m_pScreen->IndexOf(element); }

    // Not owned, and null until SetUp fills it; IndexOf dereferences it unchecked.
    ZMCoreScreenElement* m_pScreen = nullptr;
    ZMScreenEditorWidgetUndoRedo m_Stack;
};

class ScreenItemTest : public CoreTest
{
protected:
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        m_Widget.m_pScreen = m_pScreen.get();
        m_pScene = std::make_unique<ZMScreenEditorGraphicsScene>();
        m_Widget.m_Stack.setScene(m_pScene.get());
    }
    void TearDown() override
    {
        // The scene's destructor deletes the items in it, so it goes while the holders they point
        // to still exist. The queue is drained next, and only then does the screen go.
        m_pScene.reset();
        runQueued();
        m_pScreen.reset();
        // These lists are global and would carry one test's entries into the next.
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
        CoreTest::TearDown();
    }

    // A holder element on the screen with the given geometry.
    ZMScreenBaseGraphicsItemElement* addHolder(const QRectF& geometry, double angle = 0,
                                               bool blocked = false)
    {
        // Ids count up from 60, so two holders get 60 and 61, clear of the screen's own 50.
        auto* holder = new ZMScreenBaseGraphicsItemElement(m_pScreen.get(),
                                                           ZMElementType::Screen_Graphics_Item,
                                                           60 + m_iItems, QStringLiteral("I"), 0);
        ++m_iItems;
        holder->SetLeft(geometry.left());
        holder->SetTop(geometry.top());
        holder->SetWidth(geometry.width());
        holder->SetHeight(geometry.height());
        holder->SetAngle(angle);
        holder->SetBlocked(blocked);
        m_pScreen->Add(holder);
        return holder;
    }

    // Sets an item up for a holder the way the screen editor does when it shows a screen.
    template <class Item> Item* attach(Item* item, ZMScreenBaseGraphicsItemElement* holder)
    {
        // The holder must already carry its final geometry, flips and angle, since they are read
        // here once. The item must be on the heap, because addItem gives the scene ownership.
        item->setHolder(holder);
        item->setZMCore(&m_Core);
        item->setParentScreenInterface(&m_Widget);
        item->setFlipHorizontally(holder->GetFlipHorizontally());
        item->setFlipVertically(holder->GetFlipVertically());
        item->setRect(holder->GetLeft(), holder->GetTop(), holder->GetWidth(), holder->GetHeight());
        item->setAngle(QPointF(holder->GetLeft(), holder->GetTop()), holder->GetAngle());
        holder->SetGraphicsElement(item);
        item->setParentScene(m_pScene.get());
        m_pScene->addItem(item);
        return item;
    }

    void select(QGraphicsItem* item)
    {
        item->setSelected(true);
        // Lets reactions that the selection change posted finish before the test looks at the
        // item.
        runQueued();
    }

    // After press (10, 10), drag (30, 10) and drag (50, 10), the last event reports (30, 10) as
    // its last position and (10, 10) as the pressed one.
    void send(QEvent::Type type, QPointF scenePos, Qt::MouseButton button = Qt::NoButton,
              Qt::MouseButtons buttons = Qt::NoButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setLastScenePos(m_LastPos);
        event.setButton(button);
        event.setButtons(buttons);
        if (type == QEvent::GraphicsSceneMousePress ||
            type == QEvent::GraphicsSceneMouseDoubleClick) {
            m_PressPos = scenePos;
            // Qt counts the button going down among the held ones on a press, while a release no
            // longer lists it.
            event.setButtons(buttons | button);
        }
        event.setButtonDownScenePos(Qt::LeftButton, m_PressPos);
        // Delivery is synchronous, so the event can live on the stack and its effects are there on
        // return, apart from queued work.
        QApplication::sendEvent(m_pScene.get(), &event);
        m_LastPos = scenePos;
    }
    void hover(QPointF p) { send(QEvent::GraphicsSceneMouseMove, p); }
    void press(QPointF p) { send(QEvent::GraphicsSceneMousePress, p, Qt::LeftButton); }
    // A move names no button as its cause; the held left button in the second argument is what
    // sets it apart from hover.
    void drag(QPointF p) { send(QEvent::GraphicsSceneMouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::GraphicsSceneMouseRelease, p, Qt::LeftButton); }
    // A press on a dot the pointer has come to, as a user does it.
    void grab(QPointF p)
    {
        hover(p);
        press(p);
    }

    static QList<ZMScreenSelectDot*> dots(QGraphicsItem* item)
    {
        QList<ZMScreenSelectDot*> result;
        for (QGraphicsItem* child : item->childItems())
            if (auto* dot = dynamic_cast<ZMScreenSelectDot*>(child))
                result << dot;
        return result;
    }
    // isVisible is also false for a child of a hidden item, so hiding the item itself gives 0.
    static int visibleDots(QGraphicsItem* item)
    {
        int n = 0;
        for (ZMScreenSelectDot* dot : dots(item))
            n += dot->isVisible() ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the core and the widget, whose addresses attach
    // hands to items, outlive the scene and the screen.
    ZMCore m_Core;
    ScreenWidget m_Widget;
    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
    std::unique_ptr<ZMScreenEditorGraphicsScene> m_pScene;
    int m_iItems = 0;
    QPointF m_LastPos;
    QPointF m_PressPos;
};

// A widget item over an empty widget: the base's own behaviour, nothing drawn.
class PlainWidgetItem : public ZMScreenBaseGraphicsWidgetItem
{
public:
    // Creates a QWidget, which needs the application object, so construct it only after SetUp has
    // run.
    PlainWidgetItem(int width, int height)
        : ZMScreenBaseGraphicsWidgetItem(nullptr, 2700, width, height)
    {
        LoadWidget(new QWidget, width, height);
    }
    void UpdateWidget() override {}
};

} // namespace zm_test
