// A Modbus register group of 10,000 registers in its editor tab: opening it (refresh of the model,
// the view's layout and the first paint of what it shows), scrolling it by one page (the paint of
// the new page, dictionary cells included), and the editor's 200 ms refresh tick, beside the
// yardstick of a plain QStandardItemModel of the same size and shape in a plain QTableView.
// Each checks its work, else it fails: the table holds every register and its frame shows them,
// the scroll reached its page, and every rename renamed the rows and its undo gave the names back.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_zm_driver_group_tables

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"

#include "bench/zm_bench_main.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

#include <memory>
#include <string>

namespace {

using T = ZMElementType;

constexpr int kRows = 10000;
constexpr int kColumns = 13;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_driver_group_tables";
    static char* argv[] = {name, nullptr};
    // Header layouts go to a test store, never to the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// objects / dictionaries (20) / sources / Modbus / group of kRows registers.
struct Plant
{
    Plant()
    {
        zm_ide::RegisterDriverGroupEditors();
        objects.reset(make(nullptr, T::Objects, "objects"));
        ZMCoreBaseElement* dictionaries = add(objects.get(), T::Message_Dictionaries, "Messages");
        for (int i = 0; i < 20; ++i)
            add(dictionaries, T::Message_Dictionary, QStringLiteral("Dictionary%1").arg(i));
        ZMCoreBaseElement* sources = add(objects.get(), T::Sources_Destinations, "Sources");
        group = static_cast<ZMCoreGeneralGroupElement*>(
            add(add(sources, T::Modbus, "Modbus"), T::Group_Modbus, "Registers"));
        for (int i = 0; i < kRows; ++i)
            add(group, T::Modbus_Register, QStringLiteral("Register_%1").arg(i));
        ZMCoreConfigContainer::instance()->InitConfig(group);
        ZMCoreConfigContainer::instance()->m_pObjects = objects.get();
    }

    ZMCoreBaseElement* make(ZMCoreBaseElement* parent, T type, const QString& name)
    {
        return ZMTreeNodeElementsFactory::GetTreeNodeElement(parent, type, ++id, name, -1,
                                                             QString(), true);
    }
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const QString& name)
    {
        ZMCoreBaseElement* element = make(parent, type, name);
        parent->Add(element);
        return element;
    }

    long id = 1000;
    std::unique_ptr<ZMCoreBaseElement> objects;
    ZMCoreGeneralGroupElement* group = nullptr;
};

Plant& plant()
{
    static Plant* p = new Plant;
    return *p;
}

QStandardItemModel& yardstickModel()
{
    static QStandardItemModel* model = [] {
        auto* m = new QStandardItemModel(kRows, kColumns);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                m->setItem(r, c, new QStandardItem(QStringLiteral("Register_%1").arg(r)));
        return m;
    }();
    return *model;
}

// Paints what the view shows, as one frame does.
void paint(QWidget& view, QImage& frame)
{
    view.render(&frame);
}

QImage blankFrame()
{
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0);
    return frame;
}

// The table holds every register, and the frame shows more than one colour.
void checkShown(benchmark::State& state, const QTableView& view, const QImage& frame)
{
    const int rows = view.model() ? view.model()->rowCount() : 0;
    if (!zm_bench::Check(state, rows == kRows,
                         "the table holds " + std::to_string(rows) + " rows, not " +
                             std::to_string(kRows)))
        return;
    const QRgb first = frame.pixel(frame.width() / 2, frame.height() / 2);
    bool varied = false;
    for (int y = 0; y < frame.height() && !varied; y += 2)
        for (int x = 0; x < frame.width() && !varied; x += 2)
            varied = frame.pixel(x, y) != first;
    zm_bench::Check(state, varied, "the frame shows nothing");
}

// The view's scroll bar stands at page.
void checkScrolled(benchmark::State& state, QTableView& view, int page)
{
    zm_bench::Check(state, view.verticalScrollBar()->value() == page,
                    "the view did not scroll to " + std::to_string(page));
}

void scrollOnePage(QTableView& view, int& page)
{
    QScrollBar* bar = view.verticalScrollBar();
    page = (page + bar->pageStep()) % std::max(1, bar->maximum());
    bar->setValue(page);
}

void BM_OpenGroupEditor(benchmark::State& state)
{
    application();
    Plant& p = plant();
    QImage frame = blankFrame();
    for (auto _ : state) {
        ZMGeneralGroupEditorWidget editor(p.group);
        editor.resize(1280, 800);
        editor.show();
        paint(editor, frame);
        state.PauseTiming();
        checkShown(state, *editor.Table(), frame);
        editor.ReleaseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenGroupEditor)->Unit(benchmark::kMillisecond);

void BM_OpenYardstick(benchmark::State& state)
{
    application();
    QStandardItemModel& model = yardstickModel();
    QImage frame = blankFrame();
    for (auto _ : state) {
        QTableView view;
        view.resize(1280, 800);
        view.setModel(&model);
        view.show();
        paint(view, frame);
        state.PauseTiming();
        checkShown(state, view, frame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenYardstick)->Unit(benchmark::kMillisecond);

void BM_ScrollGroupEditor(benchmark::State& state)
{
    application();
    Plant& p = plant();
    QImage frame = blankFrame();
    ZMGeneralGroupEditorWidget editor(p.group);
    editor.resize(1280, 800);
    editor.show();
    paint(editor, frame);
    int page = 0;
    for (auto _ : state) {
        scrollOnePage(*editor.Table(), page);
        paint(*editor.Table(), frame);
        // A new turn of the event loop: the next page looks the dictionaries up again.
        QCoreApplication::processEvents();
    }
    checkScrolled(state, *editor.Table(), page);
    checkShown(state, *editor.Table(), frame);
    editor.ReleaseAll();
}
BENCHMARK(BM_ScrollGroupEditor)->Unit(benchmark::kMillisecond);

void BM_ScrollYardstick(benchmark::State& state)
{
    application();
    QImage frame = blankFrame();
    QTableView view;
    view.resize(1280, 800);
    view.setModel(&yardstickModel());
    view.show();
    paint(view, frame);
    int page = 0;
    for (auto _ : state) {
        scrollOnePage(view, page);
        paint(view, frame);
        QCoreApplication::processEvents();
    }
    checkScrolled(state, view, page);
    checkShown(state, view, frame);
}
BENCHMARK(BM_ScrollYardstick)->Unit(benchmark::kMillisecond);

// The editor's refresh tick: layoutChanged over the whole table, then one paint.
void BM_RefreshTickGroupEditor(benchmark::State& state)
{
    application();
    Plant& p = plant();
    QImage frame = blankFrame();
    ZMGeneralGroupEditorWidget editor(p.group);
    editor.resize(1280, 800);
    editor.show();
    for (auto _ : state) {
        emit p.group->GetModel()->layoutChanged();
        paint(*editor.Table(), frame);
        QCoreApplication::processEvents();
    }
    checkShown(state, *editor.Table(), frame);
    editor.ReleaseAll();
}
BENCHMARK(BM_RefreshTickGroupEditor)->Unit(benchmark::kMillisecond);

void BM_RefreshTickYardstick(benchmark::State& state)
{
    application();
    QImage frame = blankFrame();
    QTableView view;
    view.resize(1280, 800);
    view.setModel(&yardstickModel());
    view.show();
    for (auto _ : state) {
        emit yardstickModel().layoutChanged();
        paint(view, frame);
        QCoreApplication::processEvents();
    }
    checkShown(state, view, frame);
}
BENCHMARK(BM_RefreshTickYardstick)->Unit(benchmark::kMillisecond);

// Renames every row of group by a numbered template (prefix, round, running number) as one
// step and undoes it, once per iteration; the last row's name must change with the rename and
// come back with the undo.
void renameAllAndUndo(benchmark::State& state, ZMCoreGeneralGroupElement* group, const char* prefix)
{
    auto* model = static_cast<ZMDriverTableGroupModel*>(group->GetModel());
    model->Refresh(group);
    QList<QModelIndex> cells;
    for (int r = 0; r < kRows; ++r)
        cells << model->index(r, 0);
    const auto lastName = [model] { return model->index(kRows - 1, 0).data().toString(); };
    const QString original = lastName();
    int round = 0;
    long wrong = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("%1%2_").arg(QLatin1String(prefix)).arg(round++);
        model->EditNames(name + QStringLiteral("%05d(0,1)"), cells, model);
        wrong += !lastName().startsWith(name);
        model->onDoUndo();
        wrong += lastName() != original;
    }
    model->ClearUndoRedo();
    zm_bench::Check(state, wrong == 0,
                    std::to_string(wrong) + " renames or undo steps left another name");
}

// One bulk rename of all 10,000 registers by a numbered template, recorded as one step, and its
// undo, beside renaming the items of the plain model.
void BM_BulkRenameGroup(benchmark::State& state)
{
    application();
    renameAllAndUndo(state, plant().group, "R");
}
BENCHMARK(BM_BulkRenameGroup)->Unit(benchmark::kMillisecond);

// The same over 10,000 read/write tags, whose names must stay unique in their group.
void BM_BulkRenameUniqueTags(benchmark::State& state)
{
    application();
    Plant& p = plant();
    static ZMCoreGeneralGroupElement* tags = [&p] {
        ZMCoreBaseElement* sources = p.objects->GetChildren()[1].data();
        auto* g = static_cast<ZMCoreGeneralGroupElement*>(
            p.add(p.add(sources, T::Read_Write_Driver, "RW"), T::Group_Read_Write_Driver, "Tags"));
        for (int i = 0; i < kRows; ++i)
            p.add(g, T::Read_Write_Driver_Tag, QStringLiteral("Tag_%1").arg(i));
        return g;
    }();
    renameAllAndUndo(state, tags, "T");
}
BENCHMARK(BM_BulkRenameUniqueTags)->Unit(benchmark::kMillisecond);

void BM_BulkRenameYardstick(benchmark::State& state)
{
    application();
    QStandardItemModel& model = yardstickModel();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 0; r < kRows; ++r)
            model.setData(model.index(r, 0), QStringLiteral("R%1_%2").arg(round).arg(r));
    }
    zm_bench::Check(state,
                    model.index(kRows - 1, 0).data().toString() ==
                        QStringLiteral("R%1_%2").arg(round).arg(kRows - 1),
                    "the last item was not renamed");
}
BENCHMARK(BM_BulkRenameYardstick)->Unit(benchmark::kMillisecond);

} // namespace

ZM_BENCHMARK_MAIN()
