// Every kind of the type-id table on the runtime's screen widget, the event log and the trend
// included, worked by the mouse on the screen's view: a click, a drag in steps and in one jump,
// a double click and a right press on the item select nothing and move or resize no item, and
// the element keeps its place, blocked or not.

#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_select_dot.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"

#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

constexpr int kCell = 150;
constexpr int kColumns = 8;
constexpr QSizeF kItemSize(100, 100);

class ScreenKindsTest : public ScreenAreaTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        if (m_pWidget)
            m_pWidget->Destroy();
        runQueued();
        ScreenAreaTest::TearDown();
    }

    // One element of every kind, each in a cell of its own, blocked or not.
    std::vector<ZMScreenBaseGraphicsItemElement*> placeEveryKind(ZMCoreScreenElement* screen,
                                                                 bool blocked)
    {
        std::vector<ZMScreenBaseGraphicsItemElement*> elements;
        const auto& rows = ZMScreenElementTypeIds::All();
        for (const ZMScreenElementTypeInfo& row : rows) {
            const long id = ++m_lNextId;
            auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
                ZMTreeNodeElementsFactory::GetTreeNodeElement(
                    screen, ZMElementType::Screen_Graphics_Item, id,
                    QStringLiteral("Item%1").arg(id), row.id, row.LibraryName(), false));
            EXPECT_NE(element, nullptr) << "id " << row.id;
            if (!element)
                continue;
            const int n = int(elements.size());
            element->SetLeft(n % kColumns * kCell + 25);
            element->SetTop(n / kColumns * kCell + 25);
            element->SetWidth(kItemSize.width());
            element->SetHeight(kItemSize.height());
            element->SetBlocked(blocked);
            screen->Add(element);
            elements.push_back(element);
        }
        const int lines = (int(rows.size()) + kColumns - 1) / kColumns;
        screen->GetSettings().setSize(QSize(kColumns * kCell, lines * kCell));
        return elements;
    }

    void move(QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* viewport = m_pWidget->getView()->viewport();
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // A click, a drag from the point in steps of a few pixels and then one jump, a double click
    // and a right press, as a hand makes them: the event loop runs between them.
    void workWithTheMouse(QPoint at)
    {
        QWidget* viewport = m_pWidget->getView()->viewport();
        move(at, Qt::NoButton);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        runQueued();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        for (int step = 1; step <= 8; ++step)
            move(at + QPoint(3 * step, 2 * step), Qt::LeftButton);
        move(at + QPoint(140, 90), Qt::LeftButton);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at + QPoint(140, 90));
        runQueued();
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
        runQueued();
    }

    QPointer<ZMScreenEditorScreenWidget> m_pWidget;
};

TEST_P(ScreenKindsTest, NoKindIsSelectedMovedOrResizedByTheMouse)
{
    ZMCoreScreenElement* screen = MainScreen(QStringLiteral("Kinds"));
    const std::vector<ZMScreenBaseGraphicsItemElement*> elements =
        placeEveryKind(screen, GetParam());
    m_pWidget = qobject_cast<ZMScreenEditorScreenWidget*>(screen->GetEditor(nullptr, nullptr));
    ASSERT_NE(m_pWidget, nullptr);
    m_pWidget->setElement(screen, {}, QPointF(0, 0));
    m_pWidget->resize(700, 500);
    m_pWidget->show();
    runQueued();
    QGraphicsView* view = m_pWidget->getView();
    QGraphicsScene* scene = m_pWidget->getScene();

    for (ZMScreenBaseGraphicsItemElement* element : elements) {
        SCOPED_TRACE(testing::Message() << "id " << element->GetSubtype());
        IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement();
        ASSERT_NE(item, nullptr);
        QGraphicsItem* shown = item->GetGraphicsItem();
        const QRectF placed = item->getRect();
        const QPointF stored(element->GetLeft(), element->GetTop());
        const QPointF centre(stored.x() + kItemSize.width() / 2,
                             stored.y() + kItemSize.height() / 2);
        view->centerOn(centre);
        const QPoint at = view->mapFromScene(centre);
        // The pointer is over the item (a line's is the middle of its stroke).
        const QList<QGraphicsItem*> under = view->items(at);
        EXPECT_TRUE(std::any_of(under.begin(), under.end(), [shown](QGraphicsItem* i) {
            return i == shown || shown->isAncestorOf(i);
        })) << "the press misses the item";

        workWithTheMouse(at);

        EXPECT_TRUE(scene->selectedItems().isEmpty()) << "selected";
        EXPECT_FALSE(shown->flags() &
                     (QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable));
        EXPECT_EQ(item->getRect(), placed) << "moved or resized";
        EXPECT_EQ(QPointF(element->GetLeft(), element->GetTop()), stored);
        for (QGraphicsItem* child : shown->childItems())
            EXPECT_FALSE(dynamic_cast<ZMScreenSelectDot*>(child) && child->isVisible())
                << "grab dots shown";
    }
}

INSTANTIATE_TEST_SUITE_P(BlockedOrNot, ScreenKindsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Blocked" : "Free");
                         });

} // namespace
