// The grab dots take their colour from the IDE settings: at once when created, and at the next
// hover leave when the setting changes.

#include "zm_ide/editors/screen/zm_screen_editor_item_services.h"

#include "screens/base/zm_screen_select_dot.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

namespace {

// The application is built on the first call and kept for the whole run. QApplication refers to
// argc and argv for as long as it lives, so both are static too and not locals of the caller.
QApplication* application()
{
    static int argc = 1;
    static char name[] = "tst_zm_screen_editor_item_services";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

void hover(QGraphicsScene& scene, QPointF p)
{
    // The event goes straight to the scene with only its scene position set, so the hover needs
    // neither a view nor a real pointer.
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setScenePos(p);
    QApplication::sendEvent(&scene, &event);
}

TEST(ScreenItemColors, DotsFollowTheGrabbersColourSetting)
{
    application();
    ZMSingletonReset<zm_ide::Settings> settings;
    EXPECT_EQ(ZMScreenSelectDot::GrabberColor(), QColor(Qt::blue));
    zm_ide::InstallScreenItemColors();
    zm_ide::Settings::instance()->SetScreenGrabbersColor(Qt::green);

    QGraphicsScene scene;
    auto* dot = new ZMScreenSelectDot(QPointF(50, 50));
    scene.addItem(dot);
    EXPECT_EQ(dot->brush().color(), QColor(Qt::green));

    hover(scene, {50, 50});
    EXPECT_TRUE(dot->isMouseInDot());
    EXPECT_EQ(dot->brush().color(), QColor(Qt::red));
    // The pointer is still in the dot here, so the new colour can show only after the move to
    // (200, 200) leaves it.
    zm_ide::Settings::instance()->SetScreenGrabbersColor(Qt::magenta);
    hover(scene, {200, 200});
    EXPECT_FALSE(dot->isMouseInDot());
    EXPECT_EQ(dot->brush().color(), QColor(Qt::magenta));

    // The colour source is shared by the dots of the process, so it is emptied again at the end.
    ZMScreenSelectDot::SetColorSource({});
}

} // namespace
