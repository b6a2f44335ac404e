// Dragging a multiple-selection frame over 200 items of the screen editor, one mouse step at a
// time: a move step and a resize step through the frame's right dot, with turned and unturned
// items. One step must stay well inside one frame at 60 Hz (16.7 ms). Once the loop has ended,
// a step to the right must move the items' right edges to the right and the step back return
// them, else the benchmark fails. Run headless:
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_zm_screen_multi_select

#include "core/base/zm_core.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_multi_select_graphics_item.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>

#include <cmath>
#include <memory>

namespace {

class ScreenWidget : public IZMScreenEditorScreenWidgetInterface
{
public:
    ZMCoreScreenElement* GetScreenElement() override { return m_pScreen; }
    IZMScreenUndoRedo* GetUndoRedo() override { return &m_Stack; }
    int IndexOf(ZMCoreBaseElement* element) override { return m_pScreen->IndexOf(element); }

    ZMCoreScreenElement* m_pScreen = nullptr;
    ZMScreenEditorWidgetUndoRedo m_Stack;
};

// 200 items on a grid, all selected under one frame; turned items get angles from 0 to 199
// degrees, so no two share one.
class FramedScreen
{
public:
    FramedScreen(int count, bool turned, bool svg)
        : m_Screen(nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString())
    {
        m_Widget.m_pScreen = &m_Screen;
        for (int i = 0; i < count; ++i) {
            const QRectF r(120.0 * (i % 20), 120.0 * (i / 20), 100, 60);
            auto* holder = new ZMScreenBaseGraphicsItemElement(
                &m_Screen, ZMElementType::Screen_Graphics_Item, 60, QStringLiteral("I"), 0);
            holder->SetLeft(r.left());
            holder->SetTop(r.top());
            holder->SetWidth(r.width());
            holder->SetHeight(r.height());
            holder->SetAngle(turned ? i : 0);
            m_Screen.Add(holder);
            IZMScreenBaseGraphicsItemInterface* item =
                svg ? static_cast<IZMScreenBaseGraphicsItemInterface*>(
                          new ZMScreenBaseGraphicsSvgItem(nullptr, 0))
                    : new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100);
            item->setHolder(holder);
            item->setZMCore(&m_Core);
            item->setParentScreenInterface(&m_Widget);
            item->setRect(r);
            item->setAngle(r.topLeft(), holder->GetAngle());
            holder->SetGraphicsElement(item);
            item->setParentScene(&m_Scene);
            m_Scene.addItem(item->GetGraphicsItem());
            item->GetGraphicsItem()->setSelected(true);
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    ZMScreenMultiselectGraphicsItem* frame() { return m_Scene.MultiSelectItem(); }
    // The sum of the items' right edges in the scene: moved by every move and resize step.
    double rightEdges() const
    {
        double sum = 0;
        for (const auto& child : m_Screen.GetChildren())
            if (auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data()))
                sum += holder->GetGraphicsElement()->GetGraphicsItem()->sceneBoundingRect().right();
        return sum;
    }
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(p);
        event.setButton(button);
        event.setButtons(buttons);
        QApplication::sendEvent(&m_Scene, &event);
    }

private:
    ZMCore m_Core;
    ZMCoreScreenElement m_Screen;
    ScreenWidget m_Widget;
    ZMScreenEditorGraphicsScene m_Scene;
};

QApplication* application()
{
    static int argc = 1;
    static char name[] = "bench_zm_screen_multi_select";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// One frame step after another, back and forth by one unit so the items stay where they are.
// state.range(0): 1 turned items, 0 unturned; range(1): 1 SVG items, 0 rectangle items.
template <void (ZMScreenMultiselectGraphicsItem::*Step)(const QPointF&, QPointF&)>
void BM_FrameStep(benchmark::State& state)
{
    application();
    FramedScreen screen(200, state.range(0) != 0, state.range(1) != 0);
    ZMScreenMultiselectGraphicsItem* frame = screen.frame();
    if (!frame)
        return zm_bench::Fail(state, "no frame");
    QPointF last = frame->sceneBoundingRect().center();
    double dx = 1;
    for (auto _ : state) {
        (frame->*Step)(last + QPointF(dx, 0), last);
        dx = -dx;
    }
    const double before = screen.rightEdges();
    (frame->*Step)(last + QPointF(1, 0), last);
    const double moved = screen.rightEdges();
    (frame->*Step)(last + QPointF(-1, 0), last);
    if (zm_bench::Check(state, moved > before + 0.5,
                        "a step to the right did not move the items' right edges"))
        zm_bench::Check(state, std::abs(screen.rightEdges() - before) < 0.01,
                        "the step back did not bring the items back");
}
BENCHMARK_TEMPLATE(BM_FrameStep, &ZMScreenMultiselectGraphicsItem::moveThis)
    ->Name("BM_FrameMoveStep")
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"turned", "svg"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FrameStep, &ZMScreenMultiselectGraphicsItem::resizeRight)
    ->Name("BM_FrameResizeStep")
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"turned", "svg"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

ZM_BENCHMARK_MAIN()
