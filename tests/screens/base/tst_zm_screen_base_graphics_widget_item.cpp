// The widget-embedding item base in the editor's real scene: the embedded widget gets no mouse
// or hover event, follows the item's size, and a drag writes the geometry back once, at the
// release, with at most one undo step.

#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include "screens/base/zm_replaced_selection_models.h"
#include "screens/base/zm_screen_item_services.h"
#include "tests/screens/base/zm_counting_paint_device.h"
#include "tests/screens/base/zm_screen_item_test_support.h"

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <vector>

namespace {

using zm_test::runQueued;

// Counts what reaches a widget.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            ++mouse;
            break;
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            ++hover;
            break;
        default:
            break;
        }
        return false;
    }
    int mouse = 0;
    int hover = 0;
};

class PanelItem : public ZMScreenBaseGraphicsWidgetItem
{
public:
    PanelItem(int width, int height) : ZMScreenBaseGraphicsWidgetItem(nullptr, 2600, width, height)
    {
        m_pPanel = new QWidget;
        auto* layout = new QVBoxLayout(m_pPanel);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pButton = new QPushButton(QStringLiteral("Acknowledge"));
        m_pButton->setMinimumSize(0, 0);
        layout->addWidget(m_pButton);
        m_pPanel->setMinimumSize(40, 30);
        LoadWidget(m_pPanel, 10, 10);
    }
    // Changes the size the way a refresh may, so a test sees whether the dots come after it.
    void UpdateWidget() override
    {
        ++m_iUpdates;
        if (m_dWidthOnUpdate > 0)
            m_dWidth = m_dWidthOnUpdate;
    }

    QWidget* m_pPanel;
    QPushButton* m_pButton;
    int m_iUpdates = 0;
    double m_dWidthOnUpdate = 0;
};

class WidgetItemTest : public zm_test::ScreenItemTest
{
protected:
    PanelItem* place(const QRectF& geometry, double angle = 0, bool blocked = false)
    {
        auto* item = new PanelItem(int(geometry.width()), int(geometry.height()));
        return attach(item, addHolder(geometry, angle, blocked));
    }
    ZMScreenSelectDot* rightDot(QGraphicsItem* item)
    {
        for (ZMScreenSelectDot* dot : dots(item))
            if (dot->pos() ==
                QPointF(item->boundingRect().right(), item->boundingRect().center().y()))
                return dot;
        return nullptr;
    }
};

TEST_F(WidgetItemTest, ItemKeepsItsOwnSizeAndReportsItAsDefault)
{
    PanelItem* item = place(QRectF(0, 0, 455, 180));
    EXPECT_EQ(item->getDefaultSize(), QSizeF(455, 180));
    // LoadWidget's numbers are not used: the widget takes the item's size.
    EXPECT_EQ(item->m_pPanel->size(), QSize(455, 180));
    select(item);
    grab({454, 90});
    drag({499, 90});
    release({499, 90});
    EXPECT_EQ(item->getDefaultSize(), QSizeF(500, 180));
    EXPECT_EQ(item->m_pPanel->size(), QSize(500, 180));
}

TEST_F(WidgetItemTest, ClickOnEmbeddedButtonSelectsTheItemWithoutPressingTheButton)
{
    PanelItem* item = place(QRectF(10, 10, 200, 100));
    int clicks = 0;
    QObject::connect(item->m_pButton, &QPushButton::clicked, [&clicks] { ++clicks; });
    EventCounter counter;
    item->m_pButton->installEventFilter(&counter);
    item->m_pPanel->installEventFilter(&counter);
    hover({50, 50});
    hover({60, 55});
    press({60, 55});
    release({60, 55});
    runQueued();
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(counter.mouse, 0);
    EXPECT_EQ(counter.hover, 0);
    EXPECT_EQ(visibleDots(item), 8);
}

TEST_F(WidgetItemTest, StepBelowTheWidgetsMinimumIsRefusedAndTheNextIsMeasuredFromTheLastAccepted)
{
    PanelItem* item = place(QRectF(0, 0, 100, 100));
    ASSERT_EQ(item->minimumSize().width(), 40);
    select(item);
    grab({99, 50});
    drag({59, 50}); // width 60
    EXPECT_EQ(item->getWidth(), 60);
    drag({29, 50}); // width 30 < 40: refused
    EXPECT_EQ(item->getWidth(), 60);
    EXPECT_EQ(item->previousPosition(), QPointF(59, 50));
    drag({49, 50}); // from the last accepted point: width 50
    EXPECT_EQ(item->getWidth(), 50);
    release({49, 50});
}

TEST_F(WidgetItemTest, EmbeddedWidgetTakesTheRoundedSize)
{
    PanelItem* item = place(QRectF(0, 0, 100, 80));
    select(item);
    grab({99, 40});
    drag({119.5, 40});
    EXPECT_EQ(item->getWidth(), 120.5);
    EXPECT_EQ(item->m_pPanel->width(), 121);
    EXPECT_EQ(item->pos(), QPointF(0, 0));
    release({119.5, 40});
}

TEST_F(WidgetItemTest, DragWritesOnlyAtTheReleaseWithOneUndoStep)
{
    PanelItem* item = place(QRectF(10, 10, 100, 80));
    ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
    select(item);
    // Back to where it started: nothing to record.
    press({50, 50});
    drag({60, 50});
    drag({50, 50});
    release({50, 50});
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);

    press({50, 50});
    for (int x = 52; x <= 70; x += 2)
        drag({double(x), 50});
    EXPECT_EQ(holder->GetLeft(), 10); // nothing written while dragging
    EXPECT_EQ(item->pos().x(), 30);
    release({70, 50});
    EXPECT_EQ(holder->GetLeft(), 30);
    EXPECT_TRUE(m_Core.IsModified());
    ASSERT_EQ(m_Widget.m_Stack.undoCount(), 1);
    ASSERT_TRUE(m_Widget.m_Stack.undo());
    EXPECT_EQ(holder->GetLeft(), 10);
}

TEST_F(WidgetItemTest, WriteBackWithoutAChangeOrWithUndoSwitchedOffRecordsNothing)
{
    PanelItem* item = place(QRectF(10, 10, 100, 80));
    ZMScreenBaseGraphicsItemElement* holder = item->getHolder();
    item->setModified(true, false); // forced, same values
    EXPECT_TRUE(m_Core.IsModified());
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);

    item->disableSaveUndo(true);
    item->setLeft(40);
    item->setModified(false, false);
    EXPECT_EQ(holder->GetLeft(), 40);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 0);
    EXPECT_TRUE(g_OldUndoSettingsList.isEmpty());
}

TEST_F(WidgetItemTest, BlockedHolderMakesTheItemUnselectableButFocusable)
{
    PanelItem* item = place(QRectF(0, 0, 100, 80), 0, true);
    EXPECT_FALSE(item->flags() & QGraphicsItem::ItemIsSelectable);
    EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIsFocusable);
    press({50, 40});
    release({50, 40});
    EXPECT_FALSE(item->isSelected());
}

TEST_F(WidgetItemTest, UpdateRefreshesTheWidgetBeforePlacingTheDots)
{
    PanelItem* item = place(QRectF(0, 0, 100, 80));
    item->m_dWidthOnUpdate = 300;
    item->Update();
    EXPECT_EQ(item->m_iUpdates, 1);
    EXPECT_NE(rightDot(item), nullptr); // a dot sits on the right edge of the new width
}

TEST_F(WidgetItemTest, LeftDoubleClickMarksTheElementInTheList)
{
    std::vector<QGraphicsItem*> marked;
    ZMScreenItemServices::SetSelectInListHandler(
        [&marked](QGraphicsItem* item) { marked.push_back(item); });
    PanelItem* item = place(QRectF(0, 0, 100, 80));
    select(item);
    send(QEvent::GraphicsSceneMouseDoubleClick, {50, 40}, Qt::RightButton);
    EXPECT_TRUE(marked.empty());
    send(QEvent::GraphicsSceneMouseDoubleClick, {50, 40}, Qt::LeftButton);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.front(), item);
    ZMScreenItemServices::SetSelectInListHandler({});
}

// A turned item's size follows the pointer along its own axes at every angle, quarter turns
// included, and the embedded widget follows.
class WidgetItemRotatedTest : public WidgetItemTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(WidgetItemRotatedTest, ResizeFollowsThePointer)
{
    const double angle = GetParam();
    PanelItem* item = place(QRectF(100, 100, 80, 60), angle);
    select(item);
    const QPointF grabbed = item->mapToScene(QPointF(79, 59)); // bottom-right dot
    grab(grabbed);
    ASSERT_EQ(item->resizeDirection(), 10);
    drag(item->mapToScene(QPointF(79 + 15, 59 + 10)));
    release(item->mapToScene(QPointF(79 + 15, 59 + 10)));
    EXPECT_NEAR(item->getWidth(), 95, 1e-9);
    EXPECT_NEAR(item->getHeight(), 70, 1e-9);
    EXPECT_NEAR(item->getHolder()->GetWidth(), 95, 1e-9);
    EXPECT_NEAR(item->getHolder()->GetHeight(), 70, 1e-9);
    EXPECT_EQ(item->m_pPanel->size(), QSize(95, 70));
    EXPECT_NEAR(item->pos().x(), 100, 1e-9);
    EXPECT_NEAR(item->pos().y(), 100, 1e-9);
    EXPECT_EQ(m_Widget.m_Stack.undoCount(), 1);
}

// A widget item holding a table of 2000 rows of texts, as an event log does.
class TableItem : public ZMScreenBaseGraphicsWidgetItem
{
public:
    TableItem(int width, int height)
        : ZMScreenBaseGraphicsWidgetItem(nullptr, 2600, width, height), m_Model(2000, 4)
    {
        for (int row = 0; row < m_Model.rowCount(); ++row)
            for (int column = 0; column < m_Model.columnCount(); ++column)
                m_Model.setItem(
                    row, column,
                    new QStandardItem(QStringLiteral("Tank %1: level %2").arg(row).arg(column)));
        auto* table = new QTableView;
        table->setModel(&m_Model);
        table->setMinimumSize(40, 30);
        LoadWidget(table, 10, 10);
    }
    void UpdateWidget() override {}

private:
    QStandardItemModel m_Model;
};

struct TurnedCase
{
    double side;
    double angle;
};

void PrintTo(const TurnedCase& c, std::ostream* out)
{
    *out << c.side << " x " << c.side << " turned " << c.angle;
}

class WidgetItemTurnedPaintTest : public WidgetItemTest,
                                  public ::testing::WithParamInterface<TurnedCase>
{
};

// Turned, the widget reaches the screen as one picture no larger than a few screens' pixels,
// whatever the item's size: every text and line drawn turned held a paint of a log of 1000 x
// 1000 for seconds. Unturned, the widget draws itself as it always did.
TEST_P(WidgetItemTurnedPaintTest, TheWidgetIsDrawnAsOnePictureBoundedByTheScreen)
{
    const TurnedCase c = GetParam();
    auto* item = new TableItem(int(c.side), int(c.side));
    attach(item, addHolder(QRectF(800, -100, c.side, c.side), c.angle));
    const QRectF screen(0, 0, 1600, 1000);
    zm_test::CountingPaintDevice device;
    {
        QPainter painter(&device);
        m_pScene->render(&painter, screen, screen);
    }
    const zm_test::PaintCounts& drawn = device.counts;
    if (c.angle == 0) {
        EXPECT_GT(drawn.texts, 0);
        return;
    }
    EXPECT_EQ(drawn.texts, 0);
    EXPECT_EQ(drawn.pictures, 1);
    EXPECT_LE(drawn.picturePixels, 4 * screen.width() * screen.height());
    // The picture shows the table's texts on the screen.
    QImage image(screen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    {
        QPainter painter(&image);
        m_pScene->render(&painter, screen, screen);
    }
    ::testing::Test::RecordProperty("paint_ms",
                                    int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count()));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(inked, 10000); // the texts of some hundred cells
}

// In a view that stands right of a panel in its window, a turned item is drawn where it stands:
// the view paints into the window's picture, whose pixels do not start at the view's corner.
TEST_F(WidgetItemTest, ATurnedItemInAViewBesideAPanelIsDrawnWhereItStands)
{
    auto* item = new TableItem(1000, 1000);
    attach(item, addHolder(QRectF(0, 0, 1000, 1000), 30));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* panel = new QWidget;
    panel->setFixedWidth(600);
    layout->addWidget(panel);
    auto* view = new QGraphicsView(m_pScene.get());
    layout->addWidget(view);
    window.resize(1400, 700);
    window.show();
    view->centerOn(item->mapToScene(QPointF(300, 300)));
    runQueued();
    const auto inked = [](const QImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        return count;
    };
    const int inWindow =
        inked(window.grab().toImage().copy(QRect(view->mapTo(&window, QPoint()), view->size())));
    const int alone = inked(view->grab().toImage());
    EXPECT_GT(alone, 10000); // the texts of some hundred cells
    EXPECT_NEAR(inWindow, alone, alone / 100);
}

INSTANTIATE_TEST_SUITE_P(SidesAndTurns, WidgetItemTurnedPaintTest,
                         ::testing::Values(TurnedCase{1000, 0}, TurnedCase{1000, 30},
                                           TurnedCase{1000, 45}, TurnedCase{2000, 45},
                                           TurnedCase{8192, 30}, TurnedCase{8192, 45}));

// A table and a tree view given one model and another all day, each time followed by the
// clean-up: they keep as many selection models as after the first change, and a row can still be
// selected, in the view and its header alike.
TEST_F(WidgetItemTest, AViewGivenModelAfterModelKeepsOnlyTheSelectionModelsItUses)
{
    QStandardItemModel one(3, 2);
    QStandardItemModel other(2, 2);
    QTableView table;
    QTreeView tree;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(&table), static_cast<QAbstractItemView*>(&tree)}) {
        const auto selectionModels = [view] {
            return view->findChildren<QItemSelectionModel*>().size();
        };
        view->setModel(&one);
        ZMDropReplacedSelectionModels(view);
        const int settled = selectionModels();
        for (int turn = 0; turn < 20; ++turn) {
            view->setModel(turn % 2 ? &one : &other);
            ZMDropReplacedSelectionModels(view);
        }
        EXPECT_EQ(selectionModels(), settled) << view->metaObject()->className();
        view->setCurrentIndex(view->model()->index(1, 0));
        ASSERT_NE(view->selectionModel(), nullptr);
        EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(1, 0)));
        for (const QHeaderView* header : view->findChildren<QHeaderView*>())
            EXPECT_NE(header->selectionModel(), nullptr) << view->metaObject()->className();
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, WidgetItemRotatedTest,
                         ::testing::Values(0.0, 1.0, 45.0, 89.0, 90.0));

} // namespace
