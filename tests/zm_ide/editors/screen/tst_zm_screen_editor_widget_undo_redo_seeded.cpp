// A day of random edits in the real screen editor tab, drawn from a seed: palette drops made with
// the mouse, moves by the arrow keys and by a mouse drag, property-sheet edits, deletions,
// copy and paste, z-order and alignment from the tool bar, and Ctrl+Z and Ctrl+Y on the canvas in
// between. The project is saved after every gesture. One gesture is one step both ways: after
// each undo and each redo the saved project must be the one saved when that step was first
// reached, and Undo and Redo are offered exactly while there is a step to take.
//
// The suite runs a few seeds. ZM_SOAK_SEED runs one seed alone and ZM_SOAK_STEPS sets the steps
// of each day; a failure names its seed and step, and
//   ZM_SOAK_SEED=<seed> ZM_SOAK_STEPS=<steps> tst_zm_screen_editor_widget_undo_redo_seeded
// replays it.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_soak_day.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

constexpr int kDefaultSteps = 60;
const quint32 kSeeds[] = {4242u, 6u, 11u, 12u};
// A wait for the window is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);
// The palette entries the day places: flat figures, which all have a border colour row.
const int kKinds[] = {200, 202, 203, 206};

enum class Gesture
{
    Drop,
    KeyMove,
    MouseMove,
    Property,
    Delete,
    Paste,
    ZOrder,
    Align,
    Undo,
    Redo
};

struct Kind
{
    const char* name;
    int weight;
    Gesture gesture;
};

const Kind kGestures[] = {
    {"palette drop", 5, Gesture::Drop},    {"arrow-key move", 2, Gesture::KeyMove},
    {"mouse move", 2, Gesture::MouseMove}, {"property edit", 2, Gesture::Property},
    {"delete", 1, Gesture::Delete},        {"copy and paste", 1, Gesture::Paste},
    {"z-order", 2, Gesture::ZOrder},       {"alignment", 2, Gesture::Align},
    {"Ctrl+Z", 6, Gesture::Undo},          {"Ctrl+Y", 5, Gesture::Redo},
};

const char* const kZOrders[] = {"Move to the top", "Move to the bottom",
                                "Move to the nearest one by Z", "Move over the nearest one by Z"};
const char* const kAlignments[] = {"Left Alligment",
                                   "Top Alligment",
                                   "Right Alligment",
                                   "Bottom Alligment",
                                   "Center Alignment Horizontally",
                                   "Center Alignment Vertically",
                                   "Width Alignment",
                                   "Height Alignment"};

std::vector<quint32> seeds()
{
    bool given = false;
    const quint32 one = qEnvironmentVariable("ZM_SOAK_SEED").toUInt(&given);
    if (given)
        return {one};
    return std::vector<quint32>(std::begin(kSeeds), std::end(kSeeds));
}

// The tab with the property sheet and the palette shown beside it.
class ScreenUndoDay : public zm_screen_editor_test::ScreenEditorTab
{
protected:
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
        ASSERT_NO_FATAL_FAILURE(openProject());
        m_pSheet = std::make_unique<ZMElementPropertiesWidget>();
        m_pSheet->SetCore(&m_pProject->Core());
        m_pSheet->resize(400, 700);
        m_pSheet->show();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(m_pSheet.get());
        ASSERT_NO_FATAL_FAILURE(openEditor([this] { m_pPalette->resize(300, 900); }));
        m_pPalette->show();
        runQueued();
        QObject::connect(
            m_pPalette, &ZMScreenGraphicElementsContainerWidget::onBeginItemMove, m_pEditor,
            [this](ZMScreenGraphicsElementSettings* s) { m_pScreen->DoBeginGEItemCreate(s); });
        m_pPalette->ElementsTree()->expandAll();
    }
    void TearDown() override
    {
        m_pSheet->Reset();
        closeEditor();
        ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
        closeProject();
        m_pSheet.reset();
        runQueued();
        CoreTest::TearDown();
    }

    ZMScreenEditorGraphicsView* view() const { return canvas()->getView(); }
    QWidget* viewport() const { return view()->viewport(); }
    int items() const { return m_pScreen->ChildrenCount(); }
    QGraphicsItem* itemOf(int index) const
    {
        auto* e = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pScreen->Get(index));
        return e ? e->GetGraphicsItem() : nullptr;
    }
    QPoint viewPoint(QPointF scene) const { return view()->mapFromScene(scene); }
    // The centre of the item at index in the viewport, scrolled into view first.
    QPoint centreOf(int index) const
    {
        const QRectF bounds = itemOf(index)->sceneBoundingRect();
        view()->ensureVisible(bounds, 2, 2);
        return viewPoint(bounds.center());
    }

    // The screen's element as the saved project file holds it (the project's id counter, which
    // no undo turns back, lies outside it).
    std::string saved()
    {
        const QString file = m_Dir.filePath(QStringLiteral("day.zm_scada_prj"));
        EXPECT_TRUE(m_pProject->Save(file));
        const QStringList lines =
            QString::fromStdString(projectText(file)).split(QLatin1Char('\n'));
        QStringList screen;
        QString end;
        for (const QString& line : lines) {
            if (end.isEmpty() && line.trimmed() == QLatin1String("<element type=\"screen\">"))
                end = line.left(line.indexOf(QLatin1Char('<'))) + QStringLiteral("</element>");
            if (!end.isEmpty())
                screen << line;
            if (!end.isEmpty() && line == end)
                break;
        }
        EXPECT_FALSE(screen.isEmpty());
        return screen.join(QLatin1Char('\n')).toStdString();
    }
    // The first line where the two saved screens part, for a short report.
    static std::string firstDifference(const std::string& a, const std::string& b)
    {
        const QStringList x = QString::fromStdString(a).split(QLatin1Char('\n'));
        const QStringList y = QString::fromStdString(b).split(QLatin1Char('\n'));
        for (int i = 0; i < std::max(x.size(), y.size()); ++i)
            if (x.value(i) != y.value(i))
                return "line " + std::to_string(i) + ": now \"" +
                       x.value(i).trimmed().toStdString() + "\", first \"" +
                       y.value(i).trimmed().toStdString() + "\"";
        return "none";
    }

    // The focus on the canvas, as a click would give it (a question box took it).
    bool focusCanvas()
    {
        m_pEditor->activateWindow();
        view()->setFocus();
        return QTest::qWaitFor(
            [this] {
                QWidget* focus = QApplication::focusWidget();
                return focus && m_pEditor->isAncestorOf(focus);
            },
            kBoundMs);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_TRUE(focusCanvas());
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        runQueued();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    // A click on the item at index (on what lies there on top): it alone is selected, and the
    // sheet shows it.
    void click(int index)
    {
        view()->unselectAll();
        runQueued();
        const QPoint at = centreOf(index);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        runQueued();
    }
    // A random choice of the selectable items (at least one when there is one).
    void selectSome(int minimum)
    {
        view()->unselectAll();
        if (items() == 0)
            return;
        const int first = int(m_Random.bounded(quint32(items())));
        click(first);
        const int more = std::max(minimum - 1, int(m_Random.bounded(3u)));
        for (int i = 0; i < more && items() > 1; ++i)
            if (QGraphicsItem* item = itemOf(int(m_Random.bounded(quint32(items())))))
                item->setSelected(true);
        runQueued();
    }
    // A tool-bar button of the tab pressed with the mouse, its state refreshed first.
    void pressToolButton(const char* text)
    {
        m_pEditor->UpdateActions();
        auto* bar = m_pEditor->findChild<QToolBar*>(QStringLiteral("Screen_toolbar"));
        ASSERT_NE(bar, nullptr);
        for (QAction* action : m_pEditor->EditActions())
            if (action->text() == QString::fromLatin1(text)) {
                QWidget* button = bar->widgetForAction(action);
                ASSERT_NE(button, nullptr) << text;
                QTest::mouseClick(button, Qt::LeftButton);
                runQueued();
                return;
            }
        FAIL() << "no tool-bar action " << text;
    }
    // A palette entry pressed and dragged, then released over the visible part of the screen.
    void drop()
    {
        QTreeWidget* tree = m_pPalette->ElementsTree();
        const int typeId = kKinds[m_Random.bounded(quint32(std::size(kKinds)))];
        ZMTreeWidgetItem* entry = nullptr;
        for (int i = 0; i < tree->topLevelItemCount() && !entry; ++i)
            for (int j = 0; j < tree->topLevelItem(i)->childCount() && !entry; ++j)
                if (auto* e = dynamic_cast<ZMTreeWidgetItem*>(tree->topLevelItem(i)->child(j));
                    e && e->m_pSettings && e->m_pSettings->m_iTypeId == typeId)
                    entry = e;
        ASSERT_NE(entry, nullptr) << typeId;
        tree->scrollToItem(entry);
        const QPoint at = tree->visualItemRect(entry).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QMouseEvent move(QEvent::MouseMove, at + QPoint(12, 2), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        ASSERT_TRUE(canvas()->isPlacing()) << typeId;
        const QRectF visible =
            QRectF(view()->mapToScene(0, 0),
                   view()->mapToScene(viewport()->width() - 1, viewport()->height() - 1))
                .intersected(QRectF(0, 0, 700, 500));
        const QPointF target(visible.left() + m_Random.bounded(int(visible.width())),
                             visible.top() + m_Random.bounded(int(visible.height())));
        mouse(QEvent::MouseButtonRelease, viewPoint(target), Qt::NoButton);
        runQueued();
        ASSERT_FALSE(canvas()->isPlacing());
    }
    void mouseMove()
    {
        if (items() == 0)
            return;
        const int index = int(m_Random.bounded(quint32(items())));
        click(index);
        const QPoint from = centreOf(index);
        const QPoint by(int(m_Random.bounded(80)) - 40, int(m_Random.bounded(80)) - 40);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int part = 1; part <= 4; ++part)
            mouse(QEvent::MouseMove, from + by * part / 4, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
        runQueued();
    }
    // The border colour of the one selected item typed into the sheet.
    void propertyEdit()
    {
        if (items() == 0)
            return;
        click(int(m_Random.bounded(quint32(items()))));
        ZMElementPropertiesModel* model = m_pSheet->PropertiesModel();
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            if (model->canFetchMore(parent))
                model->fetchMore(parent);
            for (int row = 0; row < model->rowCount(parent); ++row)
                if (model->Row(model->index(row, 0, parent))->GetName() == "border_color") {
                    const QString colour = QStringLiteral("#FF%1").arg(m_Random.bounded(0x1000000u),
                                                                       6, 16, QLatin1Char('0'));
                    model->setData(model->index(row, 1, parent), colour.toUpper(), Qt::EditRole);
                    runQueued();
                    return;
                }
        }
        ADD_FAILURE() << "the sheet shows no border colour";
    }
    void gesture(Gesture g)
    {
        switch (g) {
        case Gesture::Drop:
            return drop();
        case Gesture::KeyMove: {
            selectSome(1);
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            return key(keys[m_Random.bounded(4u)]);
        }
        case Gesture::MouseMove:
            return mouseMove();
        case Gesture::Property:
            return propertyEdit();
        case Gesture::Delete: {
            selectSome(1);
            auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
            return key(Qt::Key_Delete);
        }
        case Gesture::Paste:
            selectSome(1);
            key(Qt::Key_C, Qt::ControlModifier);
            return key(Qt::Key_V, Qt::ControlModifier);
        case Gesture::ZOrder:
            selectSome(1);
            return pressToolButton(kZOrders[m_Random.bounded(quint32(std::size(kZOrders)))]);
        case Gesture::Align:
            selectSome(2);
            return pressToolButton(kAlignments[m_Random.bounded(quint32(std::size(kAlignments)))]);
        case Gesture::Undo:
            return key(Qt::Key_Z, Qt::ControlModifier);
        case Gesture::Redo:
            return key(Qt::Key_Y, Qt::ControlModifier);
        }
    }

    QTemporaryDir m_Dir;
    QRandomGenerator m_Random;
    std::unique_ptr<ZMElementPropertiesWidget> m_pSheet;
    zm_ide_test::SettingsStore m_Store;
};

class ScreenUndoDayTest : public ScreenUndoDay, public ::testing::WithParamInterface<quint32>
{
};

TEST_P(ScreenUndoDayTest, EveryUndoAndRedoComesBackToTheStateTheStepFirstReached)
{
    const quint32 seed = GetParam();
    const int steps = SoakSteps(kDefaultSteps);
    int total = 0;
    for (const Kind& kind : kGestures)
        total += kind.weight;
    m_Random.seed(seed);
    // states[i]: the project saved when i steps were on the undo stack; depth: how many are now.
    std::vector<std::string> states{saved()};
    size_t depth = 0;
    for (int step = 0; step < steps; ++step) {
        int drawn = int(m_Random.bounded(quint32(total)));
        const Kind* kind = kGestures;
        while (drawn >= kind->weight)
            drawn -= (kind++)->weight;
        const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                                  " (" + kind->name +
                                  "): replay with ZM_SOAK_SEED=" + std::to_string(seed) +
                                  " ZM_SOAK_STEPS=" + std::to_string(step + 1);
        SCOPED_TRACE(where);
        // The keys come in runs, as a hand takes several steps back or forth.
        const bool key = kind->gesture == Gesture::Undo || kind->gesture == Gesture::Redo;
        const int presses = key ? 1 + int(m_Random.bounded(3u)) : 1;
        for (int press = 0; press < presses && !HasFailure(); ++press) {
            const int before = stack()->undoCount();
            gesture(kind->gesture);
            const std::string now = saved();
            if (kind->gesture == Gesture::Undo) {
                if (depth > 0)
                    --depth;
                EXPECT_TRUE(now == states[depth]) << "an undo that is not the step's way back, at "
                                                  << firstDifference(now, states[depth]);
            } else if (kind->gesture == Gesture::Redo) {
                if (depth + 1 < states.size())
                    ++depth;
                EXPECT_TRUE(now == states[depth]) << "a redo that is not the step's way forth, at "
                                                  << firstDifference(now, states[depth]);
            } else if (stack()->undoCount() != before) {
                states.resize(depth + 1);
                states.push_back(now);
                ++depth;
                EXPECT_EQ(stack()->redoCount(), 0);
            } else {
                EXPECT_TRUE(now == states[depth]) << "a change that left no step to undo, at "
                                                  << firstDifference(now, states[depth]);
            }
            EXPECT_EQ(stack()->isUndo(), depth > 0);
            EXPECT_EQ(stack()->isRedo(), depth + 1 < states.size());
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScreenUndoDayTest, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<quint32>& info) {
                             return "seed_" + std::to_string(info.param);
                         });

// The fault the day found first, as the engineer met it: three drops, two undos, one redo.
TEST_F(ScreenUndoDay, ARedoAfterUndoingDropsBringsBackOneDrop)
{
    m_Random.seed(1u);
    const std::string empty = saved();
    std::vector<std::string> states{empty};
    for (int i = 0; i < 3; ++i) {
        drop();
        states.push_back(saved());
    }
    ASSERT_EQ(items(), 3);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(items(), 1);
    EXPECT_TRUE(saved() == states[1]) << firstDifference(saved(), states[1]);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(items(), 2);
    EXPECT_TRUE(saved() == states[2]) << firstDifference(saved(), states[2]);
    EXPECT_TRUE(stack()->isRedo());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(saved() == states[3]) << firstDifference(saved(), states[3]);
    EXPECT_FALSE(stack()->isRedo());
}

} // namespace
