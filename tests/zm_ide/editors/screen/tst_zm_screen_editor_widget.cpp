// The screen editor tab over a real project: its canvas shows the screen's items, the palette
// places new ones, and the keys, alignments, clipboard, deletion, blocking and layers each change
// the screen and are undone and redone on the tab's own stack; the editing keys work from the
// canvas with the focus; a check box's edge dragged with the mouse past the opposite one mirrors
// the box before the release.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "screens/base/zm_screen_drops_graphics_rect_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_select_dot.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionGraphicsItem>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace zm_test;
using zm_ide_test::answerNextBox;

using namespace zm_screen_editor_test;

namespace {

TEST_F(ScreenEditorTest, OpensTheScreenWithItsItemsOnTheCanvas)
{
    EXPECT_EQ(canvas()->getItems().size(), 3);
    EXPECT_EQ(canvas()->getSceneRect(), QRectF(0, 0, 800, 600));
    // The tab grabbed as shown: the canvas paints the screen with its rectangles on it.
    const QImage shot = m_pEditor->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    const QPoint inside = view->viewport()->mapTo(m_pEditor, view->mapFromScene(QPointF(150, 80)));
    const QPoint free = view->viewport()->mapTo(m_pEditor, view->mapFromScene(QPointF(20, 500)));
    EXPECT_NE(shot.pixelColor(inside), shot.pixelColor(free));
    EXPECT_EQ(shot.pixelColor(free), m_pScreen->GetSettings().getColor());
    // The actions follow the selection.
    m_pEditor->UpdateActions();
    const QList<QAction*>& actions = m_pEditor->EditActions();
    ASSERT_EQ(actions.size(), 18);
    EXPECT_FALSE(actions.at(2)->isEnabled());
    select({0, 1});
    m_pEditor->UpdateActions();
    EXPECT_TRUE(actions.at(5)->isEnabled());
    EXPECT_TRUE(actions.at(6)->isEnabled());
    EXPECT_FALSE(actions.at(14)->isEnabled());
}

TEST_F(ScreenEditorTest, PaletteOffersOnlyBuiltKindsAndPlacesARectangle)
{
    QTreeWidget* tree = m_pPalette->ElementsTree();
    int kinds = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            if (auto* entry = dynamic_cast<ZMTreeWidgetItem*>(tree->topLevelItem(i)->child(j))) {
                ++kinds;
                EXPECT_TRUE(
                    ZMScreenGraphicsItemFactory::HasCreator(entry->m_pSettings->m_iTypeId, false))
                    << entry->text(0).toStdString();
            }
    EXPECT_GT(kinds, 0);
    EXPECT_EQ(paletteEntry(QStringLiteral("Chart")), nullptr); // the trend chart comes later
    for (const char* control :
         {"Switch 1", "CheckBox", "Radiobutton", "Progress bar", "Slider", "Timer"})
        EXPECT_NE(paletteEntry(QLatin1String(control)), nullptr) << control;
    ZMTreeWidgetItem* rectangle = paletteEntry(QStringLiteral("Rectangle"));
    ASSERT_NE(rectangle, nullptr);

    emit m_pPalette->onBeginItemMove(rectangle->m_pSettings);
    ASSERT_TRUE(canvas()->isPlacing());
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    emit view->onMouseReleaseEvent(Qt::LeftButton, QPointF(10.5, 20.4), view->sceneRect(), false);
    EXPECT_FALSE(canvas()->isPlacing());
    ASSERT_EQ(m_pScreen->ChildrenCount(), 4);
    ZMScreenBaseGraphicsItemElement* placed = child(3);
    EXPECT_EQ(placed->GetSubtype(), kRectangle);
    EXPECT_EQ(placed->GetLeft(), 11);
    EXPECT_EQ(placed->GetTop(), 20);
    ASSERT_NE(placed->GetGraphicsItem(), nullptr);
    EXPECT_TRUE(placed->GetGraphicsItem()->isSelected());
    EXPECT_EQ(m_pPalette->ElementsTable()->rowCount(), 4);
    const long id = placed->GetID();

    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 3);
    EXPECT_EQ(m_pPalette->ElementsTable()->rowCount(), 3);
    EXPECT_TRUE(canvas()->getSelectedItems().isEmpty());
    ASSERT_TRUE(stack()->redo());
    ASSERT_EQ(m_pScreen->ChildrenCount(), 4);
    EXPECT_EQ(child(3)->GetID(), id);
    EXPECT_EQ(geometry(3).topLeft(), QPointF(11, 20));
    EXPECT_TRUE(child(3)->GetGraphicsItem()->isSelected());

    // A release outside the screen places nothing.
    emit m_pPalette->onBeginItemMove(rectangle->m_pSettings);
    emit view->onMouseReleaseEvent(Qt::LeftButton, QPointF(900, 20), view->sceneRect(), false);
    EXPECT_EQ(m_pScreen->ChildrenCount(), 4);
    EXPECT_FALSE(canvas()->isPlacing());
}

TEST_F(ScreenEditorTest, ArrowKeysAndAlignmentsAreOneStepEach)
{
    select({0, 2});
    canvas()->OnPressPositionKey(Qt::Key_Right);
    EXPECT_EQ(geometry(0).left(), 101);
    EXPECT_EQ(geometry(2).left(), 401);
    EXPECT_EQ(stack()->undoCount(), 1);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(geometry(0).left(), 100);
    EXPECT_EQ(geometry(2).left(), 400);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(geometry(2).left(), 401);

    // Selected in the order 1, 0, 2: item 1 is the reference.
    select({1});
    itemOf(0)->setSelected(true);
    itemOf(2)->setSelected(true);
    canvas()->OnAlignLeft();
    EXPECT_EQ(geometry(0).left(), 250);
    EXPECT_EQ(geometry(1).left(), 250);
    EXPECT_EQ(geometry(2).left(), 250);
    canvas()->OnAlignWidth();
    EXPECT_EQ(geometry(0).width(), 120);
    EXPECT_EQ(geometry(2).width(), 120);
    EXPECT_EQ(geometry(2).left(), 250);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(geometry(0).width(), 100);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(geometry(0).left(), 101);
    EXPECT_EQ(geometry(2).left(), 401);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(geometry(0).left(), 250);

    // One item: nothing to align to, nothing recorded.
    const int steps = stack()->undoCount();
    select({0});
    canvas()->OnAlignTop();
    EXPECT_EQ(stack()->undoCount(), steps);
}

TEST_F(ScreenEditorTest, CopyPasteCutAndDeleteAreUndoneAndRedone)
{
    const QList<long> before = ids();
    select({0, 2});
    ASSERT_TRUE(canvas()->isCopy());
    canvas()->OnCopy();
    ASSERT_TRUE(canvas()->isPaste());
    canvas()->OnPaste();
    ASSERT_EQ(m_pScreen->ChildrenCount(), 5);
    EXPECT_FALSE(before.contains(child(3)->GetID()));
    EXPECT_FALSE(before.contains(child(4)->GetID()));
    EXPECT_EQ(geometry(3).topLeft(), geometry(0).topLeft() + QPointF(5, 5));
    EXPECT_EQ(geometry(4).topLeft(), geometry(2).topLeft() + QPointF(5, 5));
    EXPECT_EQ(canvas()->getSelectedItems().size(), 2);
    const QList<long> pasted = ids();
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(ids(), before);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(ids(), pasted);

    // Deleting asks first; Cancel keeps everything.
    select({1});
    auto cancelled = answerNextBox(QMessageBox::Cancel);
    canvas()->OnDeleteSelected();
    EXPECT_TRUE(cancelled->shown);
    EXPECT_EQ(cancelled->text, QStringLiteral("Do you want to remove the selected items?"));
    EXPECT_EQ(ids(), pasted);

    auto yes = answerNextBox(QMessageBox::Yes);
    canvas()->OnDeleteSelected();
    QList<long> deleted = pasted;
    deleted.removeAt(1);
    EXPECT_EQ(ids(), deleted);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(ids(), pasted);
    EXPECT_TRUE(itemOf(1)->isSelected());
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(ids(), deleted);

    // Cut copies, then deletes after the question.
    select({0});
    auto cut = answerNextBox(QMessageBox::Yes);
    canvas()->OnCut();
    EXPECT_EQ(cut->text, QStringLiteral("Do you want to cut the selected items?"));
    EXPECT_EQ(m_pScreen->ChildrenCount(), 3);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(ids(), deleted);
    canvas()->OnPaste();
    EXPECT_EQ(m_pScreen->ChildrenCount(), 5);
}

TEST_F(ScreenEditorTest, EditingKeysWorkFromTheCanvasWithTheFocus)
{
    // A question box took the focus: the canvas gets it back as a click would give it.
    const auto focusCanvas = [this] {
        m_pEditor->activateWindow();
        canvas()->getView()->setFocus();
        return QTest::qWaitFor(
            [this] {
                QWidget* focus = QApplication::focusWidget();
                return focus && m_pEditor->isAncestorOf(focus);
            },
            zm_test::Scaled(20000));
    };
    QGuiApplication::clipboard()->clear();
    ASSERT_FALSE(canvas()->isPaste());
    const auto action = [this](const char* text) -> QAction* {
        for (QAction* a : m_pEditor->findChildren<QAction*>())
            if (a->text() == QString::fromLatin1(text))
                return a;
        return nullptr;
    };
    struct Step
    {
        const char* action;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> select; // empty: the selection stays
        bool asks;
        int children;
    };
    const Step steps[] = {
        {"Copy", Qt::Key_C, Qt::ControlModifier, {0, 2}, false, 3},
        {"Paste", Qt::Key_V, Qt::ControlModifier, {}, false, 5},
        {"Undo", Qt::Key_Z, Qt::ControlModifier, {}, false, 3},
        {"Redo", Qt::Key_Y, Qt::ControlModifier, {}, false, 5},
        {"Cut", Qt::Key_X, Qt::ControlModifier, {1}, true, 4},
        {"Delete selected", Qt::Key_Delete, Qt::NoModifier, {0}, true, 3},
    };
    for (const Step& step : steps) {
        if (!step.select.empty()) {
            canvas()->getView()->unselectAll();
            for (int index : step.select)
                itemOf(index)->setSelected(true);
        }
        // The tab's update timer enables what applies.
        QAction* command = action(step.action);
        ASSERT_TRUE(command) << step.action;
        ASSERT_TRUE(
            QTest::qWaitFor([command] { return command->isEnabled(); }, zm_test::Scaled(20000)))
            << step.action;
        std::shared_ptr<zm_ide_test::BoxSeen> question;
        if (step.asks)
            question = answerNextBox(QMessageBox::Yes);
        ASSERT_TRUE(focusCanvas()) << step.action;
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        if (question) {
            EXPECT_TRUE(question->shown) << step.action;
        }
        EXPECT_EQ(m_pScreen->ChildrenCount(), step.children) << step.action;
        // The copy filled the clipboard.
        EXPECT_TRUE(canvas()->isPaste()) << step.action;
    }
}

TEST_F(ScreenEditorTest, PasteRefusesClipboardTextThatIsNoScreenItems)
{
    const QList<long> before = ids();
    const QByteArray texts[] = {
        "<ZM_SCADA><element type=\"arm\"><property name=\"id\" title=\"\" value=\"1\"/>"
        "</element></ZM_SCADA>",
        "<ZM_SCADA><element type=\"screen_graphics_item\"><element type=\"screen_graphics_item\"/>"
        "</element></ZM_SCADA>",
        "<ZM_SCADA><element type=\"\"/></ZM_SCADA>",
        "<ZM_SCADA><element",
        "<ZM_SCADA>&#1;</ZM_SCADA>",
    };
    for (const QByteArray& text : texts) {
        auto* data = new QMimeData();
        data->setData(QString::fromLatin1(kScreenClipboardFormat), text);
        QApplication::clipboard()->setMimeData(data);
        canvas()->OnPaste();
        EXPECT_EQ(ids(), before) << text.toStdString();
        EXPECT_FALSE(stack()->isUndo()) << text.toStdString();
    }
}

// Clipboard text copied in a later version may hold elements of a kind this program does not
// know. Ctrl+V pastes the others and tells the unknown kinds by their names, each once, as the
// open of a project does; a clipboard that holds nothing else pastes nothing and tells it too.
TEST_F(ScreenEditorTest, PasteTellsTheKindsItDoesNotKnowByNameAndPastesTheRest)
{
    const QString format = QString::fromLatin1(kScreenClipboardFormat);
    select({0});
    canvas()->OnCopy();
    const QByteArray copied = QApplication::clipboard()->mimeData()->data(format);
    ASSERT_TRUE(copied.contains("</ZM_SCADA>"));
    const auto later = [](const char* kind) {
        return "<element type=\"" + QByteArray(kind) +
               "\"><property name=\"id\" title=\"\" value=\"77\"/><property "
               "name=\"elementname\" title=\"Later\" value=\"\"/><property name=\"subtype\" "
               "title=\"\" value=\"9100\"/></element>";
    };
    const auto told = [](int count, const char* kinds) {
        return QStringLiteral("The paste left out %1 copied element(s) of a kind this program does "
                              "not know (a later version copied them, or a byte of the kind's "
                              "name changed): %2. Paste them in the version that copied them.")
            .arg(count)
            .arg(QLatin1String(kinds));
    };
    const struct
    {
        const char* name;
        QByteArray text;
        int pasted;
        QStringList told;
    } cases[] = {
        {"every kind known", copied, 1, {}},
        {"one known, two of one unknown kind and one of another",
         QByteArray(copied).replace("</ZM_SCADA>", later("gauge_v9") + later("dial_v9") +
                                                       later("gauge_v9") + "</ZM_SCADA>"),
         1,
         {told(3, "\"gauge_v9\", \"dial_v9\"")}},
        {"nothing but an unknown kind",
         "<ZM_SCADA>" + later("gauge_v9") + "</ZM_SCADA>",
         0,
         {told(1, "\"gauge_v9\"")}},
    };
    QStringList warnings;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&warnings](ZMCoreMessageKind, const QString& text) { warnings << text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        auto* data = new QMimeData();
        data->setData(format, c.text);
        QApplication::clipboard()->setMimeData(data);
        const int before = m_pScreen->ChildrenCount();
        m_pEditor->activateWindow();
        canvas()->getView()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                QWidget* focus = QApplication::focusWidget();
                return focus && m_pEditor->isAncestorOf(focus);
            },
            zm_test::Scaled(20000)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m_pScreen->ChildrenCount(), before + c.pasted);
        EXPECT_EQ(warnings, c.told);
        // What came is an item of this program's own kind.
        for (int i = before; i < m_pScreen->ChildrenCount(); ++i)
            EXPECT_EQ(m_pScreen->Get(i)->GetType(), ZMElementType::Screen_Graphics_Item);
    }
    ZMCoreIDEServices::instance()->SetMessageHandler({});
}

TEST_F(ScreenEditorTest, ElementListSelectsAndBlocksAndLayersSwitchWithUndo)
{
    // Row 0 is the topmost element, the screen's last child.
    QTableWidget* table = m_pPalette->ElementsTable();
    ASSERT_EQ(table->rowCount(), 3);
    m_pPalette->on_twListElements_doubleClicked(table->model()->index(0, 1));
    EXPECT_TRUE(itemOf(2)->isSelected());
    EXPECT_EQ(canvas()->getSelectedItems().size(), 1);

    auto* box = qobject_cast<QCheckBox*>(table->cellWidget(2, 2));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    runQueued();
    EXPECT_TRUE(child(0)->GetBlocked());
    EXPECT_FALSE(itemOf(0)->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    EXPECT_EQ(table->rowCount(), 3);
    ASSERT_TRUE(stack()->undo());
    EXPECT_FALSE(child(0)->GetBlocked());
    EXPECT_TRUE(itemOf(0)->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    ASSERT_TRUE(stack()->redo());
    EXPECT_TRUE(child(0)->GetBlocked());

    // Layer 3 holds no item: it switches off and back with undo.
    QAbstractItemModel* layers = m_pPalette->LayersView()->model();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->rowCount(), 12);
    const bool on = m_pScreen->GetSettings().getLayerFlags(3);
    m_pPalette->on_lvListOfLayers_doubleClicked(layers->index(2, 0));
    EXPECT_EQ(m_pScreen->GetSettings().getLayerFlags(3), !on);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->GetSettings().getLayerFlags(3), on);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(m_pScreen->GetSettings().getLayerFlags(3), !on);
}

TEST_F(ScreenEditorTest, ZoomFollowsTheSliderAndEscapeEndsPlacing)
{
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    m_pEditor->ScaleSlider()->setValue(150);
    EXPECT_DOUBLE_EQ(view->transform().m11(), 2.0);
    m_pEditor->DoScale100();
    EXPECT_DOUBLE_EQ(view->transform().m11(), 1.0);
    // A wheel turn away from the user zooms in by one step of the slider.
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(m_pEditor->ScaleSlider()->value(), 106);

    select({1});
    emit m_pPalette->onBeginItemMove(paletteEntry(QStringLiteral("Rectangle"))->m_pSettings);
    ASSERT_TRUE(canvas()->isPlacing());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &escape);
    EXPECT_FALSE(canvas()->isPlacing());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 3);
    EXPECT_EQ(canvas()->getItems().size(), 3);
    EXPECT_TRUE(canvas()->getSelectedItems().isEmpty());
}

// The wheel under each mouse keys scheme, set on the settings page while the screen is open:
// the slider moves by one notch's step up (zoom in), down (zoom out) or not at all.
TEST_F(ScreenEditorTest, TheWheelZoomsAsTheSettingsPageSaysEvenForAnOpenScreen)
{
    const struct
    {
        int scheme;
        bool invert;
        Qt::KeyboardModifiers keys;
        int delta;
        int change;
    } kCases[] = {
        {0, false, Qt::NoModifier, 120, +6},      {0, false, Qt::NoModifier, -120, -6},
        {0, false, Qt::NoModifier, 0, -6},        {0, true, Qt::NoModifier, 120, -6},
        {0, true, Qt::NoModifier, -120, +6},      {0, false, Qt::ControlModifier, 120, 0},
        {1, false, Qt::ControlModifier, 120, -6}, {1, false, Qt::ControlModifier, -120, +6},
        {1, true, Qt::ControlModifier, 120, +6},  {1, true, Qt::ControlModifier, -120, -6},
        {1, false, Qt::NoModifier, 120, 0},       {7, false, Qt::NoModifier, 120, +6},
    };
    zm_ide::ProgramSettings& settings = zm_ide::Settings::instance()->m_ProgramSettings;
    const int scheme = settings.GetMouseKeysScheme();
    const bool invert = settings.GetInvertMouseWheel();
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    for (const auto& c : kCases) {
        settings.SetMouseKeysScheme(c.scheme);
        settings.SetInvertMouseWheel(c.invert);
        m_pEditor->ScaleSlider()->setValue(100);
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(),
                          QPoint(0, c.delta), Qt::NoButton, c.keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        EXPECT_EQ(m_pEditor->ScaleSlider()->value(), 100 + c.change)
            << "scheme " << c.scheme << ", invert " << c.invert << ", Ctrl "
            << (c.keys != Qt::NoModifier) << ", delta " << c.delta;
    }
    settings.SetMouseKeysScheme(scheme);
    settings.SetInvertMouseWheel(invert);
}

// The halves of rect (pixels of the shots) where the shots with and without an item are alike:
// none when the item is drawn out to each side of its rectangle.
std::string missingHalves(const QImage& with, const QImage& without, const QRect& rect)
{
    // The halves overlap, so that a line along the middle lies in both.
    const int w = (rect.width() * 3 + 4) / 5;
    const int h = (rect.height() * 3 + 4) / 5;
    const QRect halves[] = {{rect.left(), rect.top(), w, rect.height()},
                            {rect.right() + 1 - w, rect.top(), w, rect.height()},
                            {rect.left(), rect.top(), rect.width(), h},
                            {rect.left(), rect.bottom() + 1 - h, rect.width(), h}};
    const char* names[] = {"left", "right", "top", "bottom"};
    QStringList missing;
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        for (int y = halves[i].top(); y <= halves[i].bottom() && !found; ++y)
            for (int x = halves[i].left(); x <= halves[i].right() && !found; ++x)
                found = with.pixel(x, y) != without.pixel(x, y);
        if (!found)
            missing << QLatin1String(names[i]);
    }
    return missing.join(QLatin1Char(' ')).toStdString();
}

// Every kind of the palette, placed as the engineer drops it, is drawn by the canvas wherever it
// stands: at the view's left and right, scrolled and zoomed. The tab stands right of a panel in
// its window, as beside the project tree, and the window is grabbed whole, so that the view paints
// offset within the window's picture as it does on the screen.
TEST_F(ScreenEditorTest, EveryKindIsDrawnWhereverItStandsInTheView)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* panel = new QWidget;
    panel->setFixedWidth(600);
    layout->addWidget(panel);
    layout->addWidget(m_pEditor);
    window.resize(1620, 780);
    window.show();
    // The fixture ends the tab: it leaves the window before the window goes.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> giveBack(
        m_pEditor, [](QWidget* editor) { editor->setParent(nullptr); });
    runQueued();
    struct Place
    {
        const char* where;
        int scale; // the slider's value: 50 halves, 150 doubles
        QPointF topLeft;
        QPointF centreOn; // (0, 0): scrolled to the top left
    };
    const Place places[] = {
        {"left", 100, {20, 20}, {0, 0}},           {"right", 100, {580, 20}, {0, 0}},
        {"scrolled", 150, {560, 200}, {660, 350}}, {"zoomed in", 150, {150, 20}, {0, 0}},
        {"zoomed out", 50, {580, 80}, {0, 0}},
    };
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        // The event log's and the chart's widgets have libraries of their own, not linked here.
        if (row.library || !row.HasPaletteEntry() ||
            !ZMScreenGraphicsItemFactory::HasCreator(row.id, false))
            continue;
        SCOPED_TRACE(testing::Message() << "id " << row.id);
        ZMTreeWidgetItem* entry = paletteEntry(row.id);
        ASSERT_NE(entry, nullptr) << "the palette does not offer the kind";
        for (const Place& place : places) {
            SCOPED_TRACE(place.where);
            m_pEditor->ScaleSlider()->setValue(place.scale);
            view->centerOn(place.centreOn);
            emit m_pPalette->onBeginItemMove(entry->m_pSettings);
            emit view->onMouseReleaseEvent(Qt::LeftButton, place.topLeft, view->sceneRect(), false);
            ASSERT_EQ(m_pScreen->ChildrenCount(), 4) << "not placed";
            view->unselectAll();
            runQueued();
            // A tall kind zoomed in reaches past the view's bottom: its part in sight counts.
            const QRect inView =
                view->mapFromScene(geometry(3)).boundingRect() & view->viewport()->rect();
            ASSERT_FALSE(inView.isEmpty()) << "placed out of sight";
            const QImage with = window.grab().toImage();
            ASSERT_TRUE(stack()->undo());
            runQueued();
            const QImage without = window.grab().toImage();
            const QRect inShot = inView.translated(view->viewport()->mapTo(&window, QPoint()));
            EXPECT_EQ(missingHalves(with, without, inShot), "") << "halves drawn blank";
        }
    }
}

// The parts of a check box's picture: its red box and its dark caption, by their pixels.
std::vector<std::pair<const char*, bool (*)(QColor)>> partsOfACheckBox()
{
    return {
        {"the box", [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }},
        {"the caption", [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }}};
}

// The first and last column of image holding a pixel of the part; -1, -1 for none.
QPair<int, int> columnsOf(const QImage& image, bool (*inPart)(QColor))
{
    QPair<int, int> span(-1, -1);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!inPart(image.pixelColor(x, y)))
                continue;
            if (span.first < 0)
                span.first = x;
            span.second = x;
            break;
        }
    }
    return span;
}

// The right edge of a check box dragged with the mouse past its left edge: while the button is
// still down the box and its caption already stand on the mirrored side, drawn as the mirrored
// item is drawn once the button is let go, so nothing jumps at the release.
TEST_F(ScreenEditorTest, ACheckBoxDraggedPastItsOppositeEdgeIsMirroredBeforeTheRelease)
{
    constexpr int kCheckBox = 2903;
    ZMTreeWidgetItem* entry = paletteEntry(kCheckBox);
    ASSERT_NE(entry, nullptr);
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    emit m_pPalette->onBeginItemMove(entry->m_pSettings);
    emit view->onMouseReleaseEvent(Qt::LeftButton, QPointF(300, 300), view->sceneRect(), false);
    ASSERT_EQ(m_pScreen->ChildrenCount(), 4);
    auto* box = dynamic_cast<ZMScreenBaseGraphicsRectItem*>(itemOf(3));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(child(3)->GetFlipHorizontally() || child(3)->GetFlipVertically());
    select({3});
    runQueued();
    // The item's own paint, its rectangle as it stands put at the picture's top left.
    const auto picture = [box] {
        const QRectF r = box->getRect().normalized();
        QImage image(r.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-r.topLeft());
        QStyleOptionGraphicsItem option;
        box->paint(&painter, &option, nullptr);
        return image;
    };
    const auto mouse = [view](QEvent::Type type, QPointF scenePoint, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
        const QPoint at = view->mapFromScene(scenePoint);
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    };
    ZMScreenSelectDot* right = nullptr;
    const QRectF bounds = box->boundingRect();
    for (QGraphicsItem* item : box->childItems()) {
        auto* dot = dynamic_cast<ZMScreenSelectDot*>(item);
        if (dot && std::abs(dot->pos().x() - bounds.right()) < 1e-6 &&
            std::abs(dot->pos().y() - bounds.center().y()) < 1e-6)
            right = dot;
    }
    ASSERT_NE(right, nullptr);
    const QPointF from = right->scenePos();
    const double width = geometry(3).width();
    mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // In steps, as a hand drags, to a bit more than the box's width to the left.
    const QPointF to = from - QPointF(width + 80, 0);
    for (int step = 1; step <= 10; ++step)
        mouse(QEvent::MouseMove, from + (to - from) * step / 10, Qt::NoButton, Qt::LeftButton);
    ASSERT_LT(box->getRect().width(), 0) << "the drag did not take the edge past the other";
    const QImage dragged = picture();
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    runQueued();
    ASSERT_TRUE(child(3)->GetFlipHorizontally() || child(3)->GetFlipVertically())
        << "the release did not mirror the box";
    const QImage released = picture();
    ASSERT_EQ(dragged.size(), released.size());
    // Where the red box and the dark caption stand across the picture; the drag's fractional
    // rectangle may shade an edge pixel differently from the rounded one after the release.
    for (const auto& [what, inPart] : partsOfACheckBox()) {
        const QPair<int, int> during = columnsOf(dragged, inPart);
        const QPair<int, int> after = columnsOf(released, inPart);
        ASSERT_GE(after.first, 0) << what;
        EXPECT_LE(std::abs(during.first - after.first), 1) << what << " jumps at the release";
        EXPECT_LE(std::abs(during.second - after.second), 1) << what << " jumps at the release";
    }
    // The box stands right of the caption: the mirrored side.
    const auto parts = partsOfACheckBox();
    EXPECT_GT(columnsOf(released, parts[0].second).first,
              columnsOf(released, parts[1].second).second);
}

TEST_F(ScreenEditorTest, BlockingMarksTheProjectModified)
{
    m_pProject->Core().SetModified(false);
    m_pScreen->DoBlockElement(child(1), true);
    EXPECT_TRUE(child(1)->GetBlocked());
    EXPECT_TRUE(m_pProject->Core().IsModified());
}

TEST_F(ScreenEditorTest, AClosedTabMayGoAfterItsScreen)
{
    // The main tab view deletes the tab's holder through the event loop, possibly after the
    // project is gone.
    QWidget holder;
    m_pEditor->setParent(&holder);
    m_pEditor->ReleaseAll();
    m_pEditor->DestroyEditor();
    m_pEditor = nullptr;
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->m_pWidget = nullptr;
    m_pProject.reset();
    runQueued();
}

TEST_F(ScreenEditorTest, UndoingAPasteAlsoTakesBackElementsOfHiddenLayers)
{
    using Rectangle = ZMScreenSettingsGraphicsItemElement<ZMFlatFiguresSettings>;
    auto* first = dynamic_cast<Rectangle*>(child(0));
    ASSERT_NE(first, nullptr);
    ZMScreenSettings& settings = m_pScreen->GetSettings();
    settings.setLayerFlags(3, true);
    first->GetSettings().setLayer(3);
    m_pEditor->Repaint();
    select({0});
    canvas()->OnCopy();
    settings.SetLayerVisible(3, false);
    canvas()->OnPaste();
    ASSERT_EQ(m_pScreen->ChildrenCount(), 4);
    EXPECT_EQ(child(3)->GetGraphicsItem(), nullptr);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 3);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(m_pScreen->ChildrenCount(), 4);
}

TEST_F(ScreenEditorTest, DeletionAndPasteKeepTheFarEndsOfLinksInStep)
{
    auto* variable =
        new ZMCoreScreenElement_Variable(m_pScreen, ZMElementType::Screen_Variable, -1, QString());
    variable->SetName(QStringLiteral("Level"));
    m_pScreen->Add(variable);
    m_pEditor->Repaint();
    using Item = ZMScreenDropsGraphicsRectItem<ZMFlatFiguresSettings>;
    auto* item = dynamic_cast<Item*>(child(0)->GetGraphicsElement());
    ASSERT_NE(item, nullptr);
    item->autoCreateLink(variable, dtINT, QStringLiteral("Filling | Color"), false, true);
    const auto mirrors = [variable] { return variable->GetLinks().GetLinkRecords().size(); };
    ASSERT_EQ(mirrors(), 1);
    const long id = child(0)->GetID();

    select({0});
    auto yes = answerNextBox(QMessageBox::Yes);
    canvas()->OnDeleteSelected();
    EXPECT_EQ(mirrors(), 0);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(child(0)->GetID(), id);
    EXPECT_EQ(mirrors(), 1);
    ASSERT_TRUE(stack()->redo());
    EXPECT_EQ(mirrors(), 0);
    ASSERT_TRUE(stack()->undo());

    select({0});
    canvas()->OnCopy();
    canvas()->OnPaste();
    EXPECT_EQ(mirrors(), 2);
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(mirrors(), 1);
}

// The z-order keys by the run of items that starts at the lowest one and ends at the last child
// or at the first child that is no item: "to the top" and "over the nearest" below that end,
// "to the bottom" and "under the nearest" above the lowest item.
TEST_F(ScreenEditorTest, StackingOrderActionsFollowTheSelectedElementsPlace)
{
    // Children [A, B, C, V]: V, a variable, has no place in the drawing. C is clicked on the
    // canvas, as the engineer selects it.
    auto* variable =
        new ZMCoreScreenElement_Variable(m_pScreen, ZMElementType::Screen_Variable, -1, QString());
    m_pScreen->Add(variable);
    m_pEditor->Repaint();
    const QList<QAction*>& actions = m_pEditor->EditActions();
    const auto enabled = [&actions](int index) { return actions.at(index)->isEnabled(); };
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->mapFromScene(QPointF(470, 140)));
    ASSERT_EQ(canvas()->getSelectedItems(), QList<QGraphicsItem*>({itemOf(2)}));
    m_pEditor->UpdateActions();
    EXPECT_TRUE(enabled(14)); // to the top: past V, to the end of the list
    EXPECT_TRUE(enabled(17)); // over the nearest: the run of items ends at V
    EXPECT_TRUE(enabled(15)); // to the bottom
    EXPECT_TRUE(enabled(16)); // under the nearest
    select({0});
    m_pEditor->UpdateActions();
    EXPECT_TRUE(enabled(14));
    EXPECT_TRUE(enabled(17));
    EXPECT_FALSE(enabled(15));
    EXPECT_FALSE(enabled(16));

    const QList<long> before = ids();
    m_pEditor->OnTopZ();
    EXPECT_EQ(ids(), QList<long>({before.at(1), before.at(2), before.at(3), before.at(0)}));
    ASSERT_TRUE(stack()->undo());
    EXPECT_EQ(ids(), before);
}

// On a screen stored as [A, V, B, C] (V a variable), A clicked on the canvas goes to the top
// through the tool bar's button, over B and C; C, last, cannot go higher.
TEST_F(ScreenEditorTest, MoveToTheTopPassesAVariable)
{
    auto* variable =
        new ZMCoreScreenElement_Variable(m_pScreen, ZMElementType::Screen_Variable, -1, QString());
    m_pScreen->Add(variable);
    Zm::int32_t from = 3, to = 1;
    m_pScreen->UndoItemZPosition(from, to, true);
    m_pEditor->Repaint();
    const QList<long> stored = ids();
    ASSERT_EQ(stored.at(1), variable->GetID());
    ZMScreenEditorGraphicsView* view = canvas()->getView();
    const auto clickAt = [view](QPointF scene) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->mapFromScene(scene));
    };
    QAction* top = m_pEditor->EditActions().at(14);
    auto* button =
        qobject_cast<QToolButton*>(m_pEditor->findChild<QToolBar*>()->widgetForAction(top));
    ASSERT_NE(button, nullptr);

    clickAt(QPointF(470, 140)); // C, the last child
    m_pEditor->UpdateActions();
    ASSERT_EQ(canvas()->getSelectedItems().size(), 1);
    EXPECT_FALSE(top->isEnabled());

    clickAt(QPointF(120, 60)); // A
    m_pEditor->UpdateActions();
    ASSERT_EQ(canvas()->getSelectedItems(), QList<QGraphicsItem*>({itemOf(0)}));
    ASSERT_TRUE(top->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ids(), QList<long>({stored.at(1), stored.at(2), stored.at(3), stored.at(0)}));
}

// A history emptied from outside the tab (a link deleted or a variable edited elsewhere) leaves
// nothing to undo or redo: both keys go off, as they are for a new screen.
TEST_F(ScreenEditorTest, AHistoryEmptiedFromOutsideTurnsUndoAndRedoOff)
{
    QAction* undo = m_pEditor->EditActions().at(3);
    QAction* redo = m_pEditor->EditActions().at(4);
    for (int i = 0; i < 2; ++i) {
        select({0});
        m_pEditor->OnTopZ();
    }
    ASSERT_EQ(stack()->undoCount(), 2);
    ASSERT_TRUE(stack()->undo());
    m_pEditor->UpdateActions();
    ASSERT_TRUE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    m_pEditor->ClearUndoRedo(); // as the main tab view calls it
    m_pEditor->UpdateActions();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Ctrl+Z on the canvas then changes nothing.
    const QList<long> before = ids();
    QTest::keyClick(canvas()->getView()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ids(), before);
}

// The nearest-by-Z moves go past the nearest element the selected one overlaps, not one place.
TEST_F(ScreenEditorTest, NearestByZMovesPastTheOverlappedElement)
{
    // Children [A, B, C, D]; the fixture's A, B, C overlap nothing.
    m_pProject->Add(kRectangle);
    const auto place = [this](int index, int left, int top, int width) {
        child(index)->SetLeft(left);
        child(index)->SetTop(top);
        child(index)->SetWidth(width);
        child(index)->SetHeight(60);
    };
    place(3, 600, 300, 60);
    const QList<long> start = ids();
    const auto order = [&start](std::initializer_list<int> indexes) {
        QList<long> list;
        for (int index : indexes)
            list << start.at(index);
        return list;
    };
    struct Case
    {
        const char* what;
        int selected;
        int overlapped; // -1: nothing overlaps
        bool over;      // over the nearest, else to (under) the nearest
        QList<long> expected;
    };
    const Case cases[] = {
        {"C under the A it overlaps", 2, 0, false, order({2, 0, 1, 3})},
        {"C over the A below it: nothing", 2, 0, true, order({0, 1, 2, 3})},
        {"A over the C it overlaps", 0, 2, true, order({1, 2, 0, 3})},
        {"A under the C above it: nothing", 0, 2, false, order({0, 1, 2, 3})},
        {"B over nothing: one place up", 1, -1, true, order({0, 2, 1, 3})},
        {"B under nothing: one place down", 1, -1, false, order({1, 0, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            place(i, 100 + 150 * i, 50 + 30 * i, 100 + 20 * i);
        if (c.overlapped >= 0)
            place(c.selected, child(c.overlapped)->GetLeft() + 20,
                  child(c.overlapped)->GetTop() + 10, 40);
        m_pEditor->Repaint();
        select({c.selected});
        if (c.over)
            m_pEditor->OnAfterNearestZ();
        else
            m_pEditor->OnBeforeNearestZ();
        EXPECT_EQ(ids(), c.expected);
        if (ids() != start) {
            ASSERT_TRUE(stack()->undo());
        }
        EXPECT_EQ(ids(), start);
    }
}

// An element whose link restoration fails while armed.
class FailingElement : public ZMScreenBaseGraphicsItemElement
{
public:
    using ZMScreenBaseGraphicsItemElement::ZMScreenBaseGraphicsItemElement;
    bool UpdateLink(QVariant verb, QVariant) override
    {
        if (s_bFail && verb.toString() == QLatin1String("restore links"))
            throw std::logic_error("The link store is damaged.");
        return true;
    }
    static bool s_bFail;
};
bool FailingElement::s_bFail = false;

TEST_F(ScreenEditorTest, AFailedRestoreIsReportedAndLeavesTheScreenAsItWas)
{
    // A kind this build does not make stands for an element whose restoration fails.
    constexpr int kUnbuilt = 2700; // the trend chart
    ASSERT_FALSE(ZMTreeNodeGraphicsElementFactory::HasCreator(kUnbuilt, false));
    ZMTreeNodeGraphicsElementFactory::SetCreator(
        kUnbuilt, false, ZMTreeNodeGraphicsElementFactory::ConstructElement<FailingElement>());
    m_pProject->Add(kUnbuilt);
    m_pEditor->Repaint();
    select({3});
    auto yes = answerNextBox(QMessageBox::Yes);
    canvas()->OnDeleteSelected();
    ASSERT_EQ(m_pScreen->ChildrenCount(), 3);
    const QList<long> after = ids();

    FailingElement::s_bFail = true;
    auto report = answerNextBox(QMessageBox::Ok);
    stack()->undo();
    FailingElement::s_bFail = false;
    ZMTreeNodeGraphicsElementFactory::SetCreator(kUnbuilt, false, {});
    EXPECT_TRUE(report->shown);
    EXPECT_TRUE(report->text.contains(QStringLiteral("The link store is damaged.")))
        << report->text.toStdString();
    EXPECT_EQ(ids(), after);
    EXPECT_EQ(canvas()->getItems().size(), 3);
    EXPECT_FALSE(stack()->isUndo());
    EXPECT_FALSE(stack()->isRedo());
}

// --- The undo stack's groups and its clearing during a step.

class Recorded : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    Recorded(QStringList& log, QString name) : m_Log(log), m_sName(std::move(name)) {}
    int category() const override { return 99; }
    void undo() override { m_Log << QStringLiteral("u") + m_sName; }
    void redo() override { m_Log << QStringLiteral("r") + m_sName; }

private:
    QStringList& m_Log;
    QString m_sName;
};

TEST(ScreenUndoRedoGroups, AGroupIsUndoneAndRedoneInOneCall)
{
    QStringList log;
    ZMScreenEditorWidgetUndoRedo stack;
    stack.addUndo(new Recorded(log, QStringLiteral("A")));
    const auto member = [&log](const char* name, bool begin, bool end) {
        auto* command = new Recorded(log, QString::fromLatin1(name));
        command->setGroup(true, begin, end);
        return command;
    };
    stack.addUndo(member("B", true, false));
    stack.addUndo(member("C", false, false));
    stack.addUndo(member("D", false, true));
    stack.addUndo(member("E", true, false));
    stack.addUndo(member("F", false, true));
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(log, QStringList({"uF", "uE"}));
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(log, QStringList({"uF", "uE", "uD", "uC", "uB"}));
    log.clear();
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(log, QStringList({"rB", "rC", "rD"}));
    ASSERT_TRUE(stack.undo());
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(stack.undoCount(), 0);
    EXPECT_FALSE(stack.undo());
}

class Throwing : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    int category() const override { return 97; }
    void undo() override { throw std::logic_error("Broken step."); }
    void redo() override {}
};

TEST(ScreenUndoRedoGroups, AStepThatThrowsIsReportedAndClearsTheHistory)
{
    ZMScreenEditorWidgetUndoRedo stack;
    QStringList log;
    QStringList shown;
    ZMCoreIDEServices::instance()->SetMessageHandler(
        [&shown](ZMCoreMessageKind, const QString& text) { shown << text; });
    stack.addUndo(new Recorded(log, QStringLiteral("A")));
    stack.addUndo(new Throwing());
    EXPECT_TRUE(stack.undo());
    EXPECT_FALSE(stack.isUndo());
    EXPECT_FALSE(stack.isRedo());
    EXPECT_TRUE(log.isEmpty());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Broken step.")))
        << shown.first().toStdString();
    releaseCoreSingletons();
}

class Clearing : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    int category() const override { return 98; }
    void undo() override { context()->clear(); }
    void redo() override {}
};

TEST(ScreenUndoRedoGroups, AStepThatClearsTheHistoryEmptiesBothStacksAfterItRuns)
{
    ZMScreenEditorWidgetUndoRedo stack;
    QStringList log;
    stack.addUndo(new Recorded(log, QStringLiteral("A")));
    stack.addUndo(new Clearing());
    ASSERT_TRUE(stack.undo());
    EXPECT_FALSE(stack.isUndo());
    EXPECT_FALSE(stack.isRedo());
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
