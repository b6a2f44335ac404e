// The canvas's context menu opened with the right mouse button over the screen editor tab: the
// commands it offers are those of the selection the right press leaves, whether the press picked
// an item that was not selected or one that was, and the one chosen acts on that selection.

#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace zm_screen_editor_test;

namespace {

class ScreenContextMenuTest : public ScreenEditorTest
{
protected:
    // A right click on the canvas where item index stands (none: free space at the lower right),
    // as the mouse gives it: the press, then the menu request at the same place.
    QMenu* rightClick(int index)
    {
        QGraphicsView* view = canvas()->getView();
        const QPointF scene =
            index < 0 ? QPointF(790, 590) : itemOf(index)->sceneBoundingRect().center();
        const QPoint at = view->mapFromScene(scene);
        QWidget* port = view->viewport();
        QTest::mousePress(port, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &request);
        QTest::mouseRelease(port, Qt::RightButton, Qt::NoModifier, at);
        for (QMenu* menu : m_pEditor->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    static QAction* entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST_F(ScreenContextMenuTest, TheMenuOffersTheCommandsOfTheSelectionTheRightPressLeaves)
{
    struct Case
    {
        const char* what;
        std::vector<int> before; // selected before the click
        int clicked;             // -1: free space
        bool selectionCommands;  // Copy, Cut and Delete selected
    };
    const Case cases[] = {
        {"an item nothing was selected before", {}, 1, true},
        {"an item while another was selected", {0}, 2, true},
        {"the selected item", {1}, 1, true},
        {"free space", {1}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas()->getView()->unselectAll();
        for (int index : c.before)
            itemOf(index)->setSelected(true);
        // The states the editor's timer shows for the selection before the click.
        m_pEditor->UpdateActions();
        QMenu* menu = rightClick(c.clicked);
        ASSERT_NE(menu, nullptr);
        if (c.clicked >= 0) {
            EXPECT_TRUE(itemOf(c.clicked)->isSelected());
        }
        for (const char* text : {"Copy", "Cut", "Delete selected"}) {
            QAction* action = entry(menu, QString::fromLatin1(text));
            ASSERT_NE(action, nullptr) << text;
            EXPECT_EQ(action->isEnabled(), c.selectionCommands) << text;
        }
        menu->close();
        runQueued();
    }
}

TEST_F(ScreenContextMenuTest, CopyChosenFromTheMenuCopiesTheItemRightClicked)
{
    canvas()->getView()->unselectAll();
    m_pEditor->UpdateActions();
    QMenu* menu = rightClick(2);
    ASSERT_NE(menu, nullptr);
    QAction* copy = entry(menu, QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
    runQueued();
    const QRectF copied = itemOf(2)->sceneBoundingRect();
    canvas()->getView()->unselectAll();
    ASSERT_TRUE(canvas()->isPaste());
    canvas()->OnPaste();
    ASSERT_EQ(m_pScreen->ChildrenCount(), 4);
    EXPECT_EQ(child(3)->GetWidth(), child(2)->GetWidth());
    EXPECT_EQ(itemOf(3)->sceneBoundingRect().size(), copied.size());
}

} // namespace
