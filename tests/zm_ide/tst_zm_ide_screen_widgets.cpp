// The development environment's program links the event-log and trend widgets: while its
// libraries are loaded, both type ids have their screen items and elements, not placeholders.

#include "zm_ide/main_window/mainwindow.h"

#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include <gtest/gtest.h>

TEST(IdeScreenWidgets, BothWidgetKindsAreRegisteredThroughTheProgramsLibraries)
{
    // The test uses the main window's library, as the program does, and nothing of the widgets.
    ASSERT_NE(MainWindow::staticMetaObject.className(), nullptr);
    for (int typeId : {2600, 2700}) {
        EXPECT_TRUE(ZMScreenGraphicsItemFactory::HasCreator(typeId, false)) << typeId;
        EXPECT_TRUE(ZMTreeNodeGraphicsElementFactory::HasCreator(typeId, false)) << typeId;
    }
}
