// Opening a large project in the development environment beside the model's own open: the pump
// station grown by a plant of range(0) generator tags and variables (the project of
// bench_zm_ide_export), opened in the real main window until its event loop is idle, and the same
// file opened by ZMCore::ZMOpen alone, each in a process of its own, in turn in every round.
// window_ms, model_ms, window_MB and model_MB are the medians of the rounds (wall time of the open,
// the process's peak resident size), window/model and peak_ratio the medians of each round's pair,
// window/model_max and peak_ratio_max their greatest. While the window opens, the longest time its
// event loop went without serving a timer is longest_stall_ms (how long it did not answer), and
// progress_shown counts the times the progress bar was seen moving by that timer.
//
// Every round checks that both opened the project, else the benchmark fails: each process ended
// with 0 and reported as many elements as the project holds, the window's model the same as the
// model's, and the window showed the project's title.
//
//   bench_zm_ide_open [Google Benchmark options]
//   bench_zm_ide_open --once window|model FILE    opens FILE once and prints its figures
//   bench_zm_ide_open --write-project N FOLDER    writes the project of N pairs into FOLDER

#include "bench/zm_bench_main.h"
#include "bench/zm_bench_pump_station.h"
#include "core/base/zm_core_element_count.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/main_window/zm_ide_application.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int elementsOf(ZMCore& core)
{
    int count = 0;
    GetElementsCount(core.GetCoreElements(), count);
    return count;
}

// What one open printed: "ms=... peak_kb=... elements=... stall_ms=... progress=...".
struct Opened
{
    double ms = 0;
    long peakKb = 0;
    long elements = -1;
    double stallMs = 0;
    long progress = 0;
};

void print(const Opened& o)
{
    std::printf("ms=%.1f peak_kb=%ld elements=%ld stall_ms=%.1f progress=%ld\n", o.ms, o.peakKb,
                o.elements, o.stallMs, o.progress);
}

// Serves the events until none is left: the window is idle.
void serveUntilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

int openInWindow(int argc, char** argv, const QString& file)
{
    // The program's own application object, which chooses what the platform loads.
    ZMIDEApplication app(argc, argv);
    zm_ide_test::SettingsStore store;
    MainWindow::SetRealUserIdForTests(1000);
    Opened opened;
    {
        MainWindow window(nullptr);
        window.resize(1000, 700);
        window.show();
        serveUntilIdle();
        auto* bar = window.statusBar()->findChild<QProgressBar*>();
        int lastShown = -1;
        QElapsedTimer sinceTurn;
        QElapsedTimer timer;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&]() {
            opened.stallMs = std::max(opened.stallMs, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.start();
            if (bar && bar->isVisible() && bar->value() != lastShown) {
                lastShown = bar->value();
                ++opened.progress;
            }
        });
        timer.start();
        sinceTurn.start();
        watch.start();
        WaitCursor guard;
        const bool ok = window.DoProjectOpen(file, guard, false);
        serveUntilIdle();
        opened.ms = double(timer.nsecsElapsed()) / 1e6;
        watch.stop();
        opened.peakKb = peakKilobytes();
        if (!ok || !window.Core()) {
            std::fprintf(stderr, "the window did not open %s\n", qPrintable(file));
            return 1;
        }
        if (!window.windowTitle().contains(QFileInfo(file).completeBaseName())) {
            std::fprintf(stderr, "the window's title \"%s\" does not name the project\n",
                         qPrintable(window.windowTitle()));
            return 1;
        }
        opened.elements = elementsOf(*window.Core());
        print(opened);
        std::fflush(stdout);
    }
    MainWindow::SetRealUserIdForTests(-1);
    zm_ide::Settings::releaseInstance();
    return 0;
}

int openModel(int argc, char** argv, const QString& file)
{
    QCoreApplication app(argc, argv);
    Opened opened;
    ZMCore core;
    QElapsedTimer timer;
    timer.start();
    const bool ok = core.ZMOpen(file, false, nullptr);
    opened.ms = double(timer.nsecsElapsed()) / 1e6;
    opened.peakKb = peakKilobytes();
    if (!ok) {
        std::fprintf(stderr, "%s does not open: %s\n", qPrintable(file),
                     qPrintable(core.GetLastSError()));
        return 1;
    }
    opened.elements = elementsOf(core);
    print(opened);
    return 0;
}

// Runs this program's --once form; why it failed, or an empty text.
std::string runOnce(const char* what, const QString& file, Opened* opened)
{
    QProcess open;
    open.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--once"), QLatin1String(what), file});
    if (!open.waitForFinished(600'000))
        return std::string(what) + " open did not end: " + open.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(open.readAllStandardOutput()).trimmed();
    if (open.exitStatus() != QProcess::NormalExit || open.exitCode() != 0)
        return std::string(what) + " open failed: " +
               QString::fromLocal8Bit(open.readAllStandardError()).trimmed().toStdString();
    if (std::sscanf(out.toLatin1().constData(),
                    "ms=%lf peak_kb=%ld elements=%ld stall_ms=%lf progress=%ld", &opened->ms,
                    &opened->peakKb, &opened->elements, &opened->stallMs, &opened->progress) != 5)
        return std::string(what) + " open printed \"" + out.toStdString() + "\"";
    return std::string();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_OpenInWindowBesideModel(benchmark::State& state)
{
    const int pairs = int(state.range(0));
    QTemporaryDir dir;
    QString project;
    if (!zm_bench::writeProject(dir.path(), pairs, &project))
        return zm_bench::Fail(state, "the project could not be written");
    std::vector<double> windowMs, modelMs, windowMb, modelMb, ratios, peaks;
    double stall = 0;
    long progress = -1;
    for (auto _ : state) {
        Opened window, model;
        std::string failed = runOnce("window", project, &window);
        if (failed.empty())
            failed = runOnce("model", project, &model);
        if (failed.empty() && model.elements < 2L * pairs)
            failed = "the model holds " + std::to_string(model.elements) + " elements, not " +
                     std::to_string(pairs) + " pairs";
        if (failed.empty() && window.elements != model.elements)
            failed = "the window's model holds " + std::to_string(window.elements) +
                     " elements, the model " + std::to_string(model.elements);
        if (!zm_bench::Check(state, failed.empty(), failed))
            break;
        state.SetIterationTime(window.ms / 1e3);
        windowMs.push_back(window.ms);
        modelMs.push_back(model.ms);
        windowMb.push_back(double(window.peakKb) / 1024);
        modelMb.push_back(double(model.peakKb) / 1024);
        ratios.push_back(window.ms / std::max(model.ms, 1e-3));
        peaks.push_back(double(window.peakKb) / double(std::max(model.peakKb, 1L)));
        stall = std::max(stall, window.stallMs);
        progress = progress < 0 ? window.progress : std::min(progress, window.progress);
    }
    state.counters["window_ms"] = median(windowMs);
    state.counters["model_ms"] = median(modelMs);
    state.counters["window_MB"] = median(windowMb);
    state.counters["model_MB"] = median(modelMb);
    state.counters["window/model"] = median(ratios);
    state.counters["window/model_max"] =
        ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["peak_ratio"] = median(peaks);
    state.counters["peak_ratio_max"] =
        peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
    state.counters["longest_stall_ms"] = stall;
    state.counters["progress_shown"] = double(std::max(progress, 0L));
}

BENCHMARK(BM_OpenInWindowBesideModel)->Apply(zm_bench::WindowRounds);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) {
        const QString file = QString::fromLocal8Bit(argv[3]);
        if (std::strcmp(argv[2], "window") == 0)
            return openInWindow(argc, argv, file);
        if (std::strcmp(argv[2], "model") == 0)
            return openModel(argc, argv, file);
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--write-project") == 0) {
        QString project;
        if (!zm_bench::writeProject(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]), &project))
            return 1;
        std::printf("%s\n", qPrintable(project));
        return 0;
    }
    return zm_bench::RunBenchmarks(argc, argv);
}
