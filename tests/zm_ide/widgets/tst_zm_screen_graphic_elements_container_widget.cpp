// The screen palette's element tree under real mouse events: a click on a group's name opens the
// group and the next closes it, a click on its arrow turns it once, also right after an element
// was taken from the palette; taking an element clears the refusal an earlier drag left on the
// status bar.

#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

class PaletteTreeTest : public CoreTest
{
protected:
    ZMSingletonReset<ZMIconsViewContainer> m_iconsView;
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        m_pWindow = std::make_unique<QMainWindow>();
        m_pPalette = new ZMScreenGraphicElementsContainerWidget(m_pWindow.get());
        m_pPalette->Init(false);
        m_pWindow->setCentralWidget(m_pPalette);
        m_pWindow->resize(400, 900);
        m_pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_pTree = qobject_cast<QTreeWidget*>(m_pPalette->Tabs()->widget(0));
        ASSERT_NE(m_pTree, nullptr);
    }
    void TearDown() override
    {
        m_pPalette->ReleaseAll();
        m_pWindow.reset();
    }
    // The first group of element kinds, closed and scrolled to.
    QTreeWidgetItem* closedGroup()
    {
        for (int c = 0; c < m_pTree->topLevelItemCount(); ++c) {
            QTreeWidgetItem* group = m_pTree->topLevelItem(c);
            if (group->childCount() > 0 && dynamic_cast<ZMTreeWidgetItem*>(group->child(0))) {
                m_pTree->collapseAll();
                m_pTree->scrollToItem(group);
                return group;
            }
        }
        return nullptr;
    }
    void click(const QPoint& at)
    {
        QTest::mouseClick(m_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QPoint nameOf(QTreeWidgetItem* item) const { return m_pTree->visualItemRect(item).center(); }
    // The arrow stands in the indentation left of the row's text.
    QPoint arrowOf(QTreeWidgetItem* item) const
    {
        const QRect row = m_pTree->visualItemRect(item);
        return QPoint(row.left() - m_pTree->indentation() / 2, row.center().y());
    }

    std::unique_ptr<QMainWindow> m_pWindow;
    ZMScreenGraphicElementsContainerWidget* m_pPalette = nullptr;
    QTreeWidget* m_pTree = nullptr;
};

TEST_F(PaletteTreeTest, AClickOnAGroupsNameOpensItAndTheNextClosesIt)
{
    QTreeWidgetItem* group = closedGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->isExpanded());
    click(nameOf(group));
    EXPECT_TRUE(group->isExpanded()) << group->text(0).toStdString();
    click(nameOf(group));
    EXPECT_FALSE(group->isExpanded());
    // The arrow turns it once, not back again at the release.
    click(arrowOf(group));
    EXPECT_TRUE(group->isExpanded());
    click(arrowOf(group));
    EXPECT_FALSE(group->isExpanded());
}

TEST_F(PaletteTreeTest, TakingAnElementClearsAnEarlierRefusalAndTheNextClickOpensAGroup)
{
    QTreeWidgetItem* group = closedGroup();
    ASSERT_NE(group, nullptr);
    group->setExpanded(true);
    QTreeWidgetItem* entry = group->child(0);
    int taken = 0;
    QObject::connect(m_pPalette, &ZMScreenGraphicElementsContainerWidget::onBeginItemMove,
                     m_pPalette, [&taken](ZMScreenGraphicsElementSettings*) { ++taken; });
    zm_drops::ShowRefusal(m_pTree, QStringLiteral("Drop it on the other pane of the project tree"));
    ASSERT_FALSE(m_pWindow->statusBar()->currentMessage().isEmpty());
    const QPoint from = nameOf(entry);
    QTest::mousePress(m_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Moves with the button held, as a hand makes them.
    for (int i = 1; i <= 5; ++i) {
        const QPoint at = from + QPoint(6 * i, 0);
        QMouseEvent move(QEvent::MouseMove, at, m_pTree->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pTree->viewport(), &move);
    }
    EXPECT_GT(taken, 0);
    EXPECT_EQ(m_pWindow->statusBar()->currentMessage().toStdString(), "");
    // The screen takes the release of a placing; the palette's next click opens a group.
    group->setExpanded(false);
    click(nameOf(group));
    EXPECT_TRUE(group->isExpanded());
}

} // namespace
