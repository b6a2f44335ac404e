// Create by Template in the project tree on a read/write driver tag, through the tree's own menu
// entry and its dialog, for range(0) copies: naming every copy past its siblings, making it,
// appending it, and the tree's model rebuilt over the new rows. Beside it, the yardstick: the same
// number of tags made and appended by the element factory under names known beforehand, and the
// model rebuilt once, the work the action cannot do without. Both grow linearly in the number of
// copies; a naming that compares every sibling for every copy grew with its square (8,000 copies
// took 2.4 s, 16,000 9.8 s).
// Each run checks its work, else it fails: the group holds the template and every copy, the copies
// are named Tag_1 to Tag_n, and the tree's model shows every row.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_zm_template_copies

#include "bench/zm_bench_main.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

namespace {

using T = ZMElementType;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_zm_template_copies";
    static char* argv[] = {name, nullptr};
    QStandardPaths::setTestModeEnabled(true);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The pump station opened in a project tree, with a driver group holding one tag "Tag".
struct Station
{
    Station()
    {
        application();
        QFile source(QStringLiteral(ZM_TEST_DATA_DIR "/zm_ide/pump_station.xml"));
        source.open(QIODevice::ReadOnly);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("project.zm_scada_prj"));
        QFile target(file);
        target.open(QIODevice::WriteOnly);
        target.write(source.readAll().toBase64());
        target.close();
        core = std::make_unique<ZMCore>();
        opened = core->ZMOpen(file, false, nullptr);
        tree = std::make_unique<ZMProjectsTreeWidget>();
        tree->resize(400, 800);
        tree->SetCore(core.get());
        ZMCoreBaseElement* station =
            opened ? find(core->GetCoreElements(), "Pump station") : nullptr;
        if (!station)
            return;
        group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, T::Group_Read_Write_Driver, -1, QString(), -1);
        station->Add(group);
        tag = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(group, T::Read_Write_Driver_Tag, -1,
                                                               QString(), -1);
        group->Add(tag);
        tag->SetName(QStringLiteral("Tag"));
        tree->UpdateModel();
    }
    ~Station()
    {
        tree->SetCore(nullptr);
        tree.reset();
        core.reset();
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    static ZMCoreBaseElement* find(const ChildElements_sp_t& list, const char* name)
    {
        for (const auto& element : list) {
            if (element->GetName() == QLatin1String(name))
                return element.data();
            if (ZMCoreBaseElement* found = find(element->GetChildren(), name))
                return found;
        }
        return nullptr;
    }

    // The tag's row in the tree's model.
    QModelIndex tagRow() const
    {
        QModelIndex found;
        ZMTreeView::iterateTreeView(
            QModelIndex(), tree->Model(),
            [&](const QModelIndex& index, int) {
                if (!found.isValid() && tree->Model()->Get(index) == tag)
                    found = index;
            },
            0);
        return found;
    }

    int modelRows() const
    {
        int rows = 0;
        ZMTreeView::iterateTreeView(
            QModelIndex(), tree->Model(), [&](const QModelIndex&, int) { ++rows; }, 0);
        return rows;
    }

    bool copiesNamed(int n) const
    {
        if (group->GetChildren().size() != n + 1)
            return false;
        for (int k = 1; k <= n; ++k)
            if (group->GetChildren().at(k)->GetName() != QStringLiteral("Tag_%1").arg(k))
                return false;
        return true;
    }

    QTemporaryDir dir;
    std::unique_ptr<ZMCore> core;
    std::unique_ptr<ZMProjectsTreeWidget> tree;
    bool opened = false;
    ZMCoreBaseElement* group = nullptr;
    ZMCoreBaseElement* tag = nullptr;
};

// Answers the next create-by-template dialog with count copies.
void answerDialog(int count)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, count] {
        auto* dialog = qobject_cast<ZMCreateByTemplateDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QSpinBox*>(QStringLiteral("sbCount"))->setValue(count);
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    timer->start();
}

QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

void BM_CreateByTemplate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto station = std::make_unique<Station>();
        if (!zm_bench::Check(state, station->tag != nullptr, "the pump station did not open"))
            break;
        const int rowsBefore = station->modelRows();
        station->tree->TreeView()->scrollTo(station->tagRow());
        std::unique_ptr<QMenu> menu(station->tree->BuildContextMenu(
            station->tree->TreeView()->visualRect(station->tagRow()).center()));
        QAction* create = menu ? entry(menu.get(), QStringLiteral("Create by Template")) : nullptr;
        if (!zm_bench::Check(state, create != nullptr, "the tag's menu has no Create by Template"))
            break;
        answerDialog(n);
        state.ResumeTiming();
        create->trigger();
        state.PauseTiming();
        const bool named = station->copiesNamed(n);
        const bool shown = station->modelRows() == rowsBefore + n;
        menu.reset();
        station.reset();
        state.ResumeTiming();
        if (!zm_bench::Check(state, named, "the copies are not Tag_1 to Tag_n") ||
            !zm_bench::Check(state, shown, "the tree does not show every copy"))
            break;
    }
    state.SetComplexityN(n);
    state.counters["us_per_copy"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The yardstick: the same tags made, named and appended by the factory, and the model rebuilt.
void BM_YardstickFactoryAppend(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto station = std::make_unique<Station>();
        if (!zm_bench::Check(state, station->tag != nullptr, "the pump station did not open"))
            break;
        const int rowsBefore = station->modelRows();
        state.ResumeTiming();
        for (int k = 1; k <= n; ++k) {
            ZMCoreBaseElement* copy = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                station->group, T::Read_Write_Driver_Tag, -1, QString(), -1);
            copy->SetName(QStringLiteral("Tag_%1").arg(k));
            station->group->Add(copy);
        }
        station->tree->UpdateModel();
        state.PauseTiming();
        const bool named = station->copiesNamed(n);
        const bool shown = station->modelRows() == rowsBefore + n;
        station.reset();
        state.ResumeTiming();
        if (!zm_bench::Check(state, named, "the tags are not Tag_1 to Tag_n") ||
            !zm_bench::Check(state, shown, "the tree does not show every tag"))
            break;
    }
    state.SetComplexityN(n);
    state.counters["us_per_copy"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

BENCHMARK(BM_CreateByTemplate)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();
BENCHMARK(BM_YardstickFactoryAppend)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(65535)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

} // namespace

ZM_BENCHMARK_MAIN()
