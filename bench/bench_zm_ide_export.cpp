// F5 in the development environment beside the export it wraps: the real main window opens the
// pump-station project grown by a plant of range(0) generator tags and variables, and each round
// presses F5 (the export dialog runs its stages and its checks, and is closed with OK once it has
// ended), then writes the same project with the runtime writer alone, on a thread of its own as
// a process outside the window would (the window's heap, fragmented by the opened project, makes
// the same writer about twice as slow on the GUI thread). f5_ms, writer_ms and their
// ratio are the rounds' means; the ratio of each round's pair is also kept, and the median of
// those is f5/writer. While the dialog runs, the longest time the window's event loop went
// without serving a timer is longest_stall_ms: how long the window did not answer.
//
//   bench_zm_ide_export [Google Benchmark options]

#include "bench/zm_bench_plant.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/mainwindow.h"
#include "zm_ide/mainwindow_ui.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, ZMElementType type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

// The pump station with an operator who may log in, its screen the start screen, and the plant
// under its variables and a generator driver of its own, saved as project.
bool writeProject(const QString& folder, int pairs, QString* project)
{
    *project = zm_ide_test::fixtureCopy(folder, QStringLiteral("pump_station"),
                                        QStringLiteral("plant.main.prj"));
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCore core;
    if (!core.ZMOpen(*project, false, nullptr))
        return false;
    ZMCoreBaseElement* arm = firstOfType(core.GetCoreElements(), ZMElementType::ARM);
    ZMCoreBaseElement* channels = firstOfType(core.GetCoreElements(), ZMElementType::Channels);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(
        firstOfType(core.GetCoreElements(), ZMElementType::Screen));
    if (!arm || !channels || !screen)
        return false;
    screen->GetSettings().setSetAsStart(true);
    auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
        zm_bench::addNew(zm_bench::addNew(arm, ZMElementType::Users), ZMElementType::Group_Users));
    group->GetSettings()->setStartRTM(true);
    group->GetSettings()->setStopRTM(true);
    auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
        zm_bench::addNew(group, ZMElementType::Standard_User));
    user->GetSettings()->setLogin(QStringLiteral("olga"));
    user->GetSettings()->setPassword(QStringLiteral("Pump-5tation"),
                                     ZMCoreARMElement::SettingsOf(user)->PasswordRules());
    QSharedPointer<ZMCoreBaseElement> sources(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Sources_Destinations, -1, QString()));
    core.GetCoreElements().append(sources);
    ZMCoreBaseElement* generators =
        zm_bench::addNew(zm_bench::addNew(sources.data(), ZMElementType::Generator_Source),
                         ZMElementType::Group_Generators);
    zm_bench::addPlant(channels, generators, pairs);
    const bool saved = core.ZMSave(ZMCore::kIDEVersion, *project, false);
    core.ZMClose();
    return saved;
}

// Presses F5 and closes the dialog with OK once it has ended; returns the stages' time in ms
// and the longest gap between two turns of a 10 ms timer meanwhile.
double pressF5(MainWindow& window, double* longestStallMs)
{
    QElapsedTimer sinceTurn;
    double longest = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&]() {
        longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
        if (dialog && !dialog->IsRunning())
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    watch.start();
    window.Ui()->actionSave_for_RTM->trigger();
    *longestStallMs = longest;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_F5BesideWriter(benchmark::State& state)
{
    zm_ide_test::SettingsStore store;
    QTemporaryDir dir;
    QString project;
    if (!writeProject(dir.path(), int(state.range(0)), &project)) {
        state.SkipWithError("the project could not be written");
        return;
    }
    MainWindow::SetRealUserIdForTests(1000);
    auto window = std::make_unique<MainWindow>(nullptr);
    window->resize(1000, 700);
    window->show();
    WaitCursor guard;
    if (!window->DoProjectOpen(project, guard, false)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    const QString runtime = dir.filePath(QStringLiteral("writer.rtm"));
    ZMCore* core = window->Core();
    std::vector<double> ratios;
    double f5 = 0, writer = 0, stall = 0;
    for (auto _ : state) {
        double roundStall = 0;
        const double pressed = pressF5(*window, &roundStall);
        // The yardstick as outside the window: a thread of its own, with a heap of its own.
        QElapsedTimer timer;
        timer.start();
        QString error;
        bool exported = false;
        std::thread alone([&]() {
            exported = ZMRuntimeProjectWriter::Export(core->GetCoreElements(),
                                                      *core->GetProjectSettings(), runtime, &error);
        });
        alone.join();
        const double written = double(timer.nsecsElapsed()) / 1e6;
        if (!exported)
            state.SkipWithError(error.toStdString().c_str());
        state.SetIterationTime(pressed / 1e3);
        f5 += pressed;
        writer += written;
        stall = std::max(stall, roundStall);
        ratios.push_back(written > 0 ? pressed / written : 0);
    }
    std::sort(ratios.begin(), ratios.end());
    const double runs = double(state.iterations());
    state.counters["f5_ms"] = f5 / runs;
    state.counters["writer_ms"] = writer / runs;
    state.counters["f5/writer"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["longest_stall_ms"] = stall;
    window.reset();
    MainWindow::SetRealUserIdForTests(-1);
    zm_ide::Settings::releaseInstance();
}

BENCHMARK(BM_F5BesideWriter)
    ->Arg(1'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
