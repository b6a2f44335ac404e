// F5 in the development environment beside the export it wraps: the real main window opens the
// pump-station project grown by a plant of range(0) generator tags and variables, and each round
// presses F5 (the export dialog runs its stages and its checks, and is closed with OK once it has
// ended), then writes the same project with the runtime writer alone, on a thread of its own as
// a process outside the window would (the window's heap, fragmented by the opened project, makes
// the same writer about twice as slow on the GUI thread). f5_ms, writer_ms and their
// ratio are the rounds' means; the ratio of each round's pair is also kept, and the median of
// those is f5/writer, their least and greatest f5/writer_min and f5/writer_max. While the dialog
// runs, the longest time the window's event loop went without serving a timer is
// longest_stall_ms: how long the window did not answer.
//
// Every round checks that both exports did their work, else the benchmark fails: the dialog
// listed no error and ended with its success line, nothing else asked anything, F5 wrote the
// runtime file beside the project anew and as large as the writer's (which differs only in the
// password salts), and the writer succeeded. After the rounds the runtime's project core opens
// F5's file (bench_zm_runtime_file_opens) and finds the plant's variables in it.
//
//   bench_zm_ide_export [Google Benchmark options]

#include "bench/zm_bench_main.h"
#include "bench/zm_bench_pump_station.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/elements/zm_core_arm_element.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/project_services/zm_runtime_target.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zm_bench::firstOfType;
using zm_bench::writeProject;

// What one press of F5 showed.
struct F5Outcome
{
    bool ended = false; // the dialog ended its export and was closed with OK
    QStringList errors; // its error lines
    QString last;       // its last line
    QString asked;      // a message box met meanwhile (answered with its escape button)
    double ms = 0;      // from the press until the dialog was closed
    double longestStallMs = 0;
};

// Presses F5 and closes the dialog with OK once it has ended; a message box instead (F5 asks
// nothing of a saved project) is noted and answered with its escape button.
F5Outcome pressF5(MainWindow& window)
{
    F5Outcome outcome;
    QElapsedTimer sinceTurn;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&]() {
        outcome.longestStallMs =
            std::max(outcome.longestStallMs, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            outcome.asked = box->text();
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->reject();
            return;
        }
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(modal);
        if (!dialog || dialog->IsRunning())
            return;
        outcome.ended = true;
        for (const ZMExportFilterItem& line : dialog->Lines()) {
            if (line.category == ZMExportMessageCategory::Error)
                outcome.errors << line.text;
            outcome.last = line.text;
        }
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    watch.start();
    window.Ui()->actionSave_for_RTM->trigger();
    outcome.ms = double(timer.nsecsElapsed()) / 1e6;
    return outcome;
}

// Why F5 did not export the project to runtimeFile, or an empty text when it did.
std::string f5Failure(const F5Outcome& outcome, const QString& runtimeFile)
{
    if (!outcome.asked.isEmpty())
        return "F5 asked \"" + outcome.asked.toStdString() + "\"";
    if (!outcome.ended)
        return "F5 showed no export dialog that ended";
    if (!outcome.errors.isEmpty())
        return "F5 failed: " + outcome.errors.first().toStdString() + " (" +
               std::to_string(outcome.errors.size()) + " error lines)";
    if (outcome.last != QLatin1String("The export completed successfully - OK."))
        return "F5 ended with \"" + outcome.last.toStdString() + "\"";
    if (!QFileInfo::exists(runtimeFile))
        return "F5 wrote no runtime file " + runtimeFile.toStdString();
    return std::string();
}

// Opens the runtime file with the runtime's project core in a process of its own; an empty text
// when it opened with at least pairs variables.
std::string runtimeOpenFailure(const QString& runtimeFile, int pairs)
{
    QProcess open;
    open.setProcessChannelMode(QProcess::MergedChannels);
    open.start(QCoreApplication::applicationDirPath() +
                   QStringLiteral("/bench_zm_runtime_file_opens"),
               {runtimeFile, QString::number(pairs)});
    if (!open.waitForFinished(600'000))
        return "bench_zm_runtime_file_opens did not end: " + open.errorString().toStdString();
    if (open.exitStatus() != QProcess::NormalExit || open.exitCode() != 0)
        return "the runtime does not take F5's file: " +
               QString::fromLocal8Bit(open.readAll()).trimmed().toStdString();
    return std::string();
}

void BM_F5BesideWriter(benchmark::State& state)
{
    const int pairs = int(state.range(0));
    zm_ide_test::SettingsStore store;
    QTemporaryDir dir;
    QString project;
    if (!writeProject(dir.path(), pairs, &project))
        return zm_bench::Fail(state, "the project could not be written");
    MainWindow::SetRealUserIdForTests(1000);
    auto window = std::make_unique<MainWindow>(nullptr);
    window->resize(1000, 700);
    window->show();
    WaitCursor guard;
    if (!window->DoProjectOpen(project, guard, false))
        return zm_bench::Fail(state, "the project could not be opened");
    ZMCore* core = window->Core();
    const ZMCoreBaseElement* arm = firstOfType(core->GetCoreElements(), ZMElementType::ARM);
    const QString f5File = ZMRuntimeTarget::LocationOf(project, arm->GetName()).file;
    const QString writerFile = dir.filePath(QStringLiteral("writer.rtm"));
    std::vector<double> ratios;
    double f5 = 0, writer = 0, stall = 0;
    for (auto _ : state) {
        // Each round's files are its own: a file left by the round before proves nothing.
        state.PauseTiming();
        QFile::remove(f5File);
        QFile::remove(writerFile);
        state.ResumeTiming();
        const F5Outcome pressed = pressF5(*window);
        // The yardstick as outside the window: a thread of its own, with a heap of its own.
        QElapsedTimer timer;
        timer.start();
        QString error;
        bool exported = false;
        std::thread alone([&]() {
            exported = ZMRuntimeProjectWriter::Export(
                core->GetCoreElements(), *core->GetProjectSettings(), writerFile, &error);
        });
        alone.join();
        const double written = double(timer.nsecsElapsed()) / 1e6;
        const std::string failed = f5Failure(pressed, f5File);
        if (!zm_bench::Check(state, failed.empty(), failed) ||
            !zm_bench::Check(state, exported, "the writer failed: " + error.toStdString()) ||
            !zm_bench::Check(state, QFileInfo(f5File).size() == QFileInfo(writerFile).size(),
                             "F5's file has " + std::to_string(QFileInfo(f5File).size()) +
                                 " bytes, the writer's " +
                                 std::to_string(QFileInfo(writerFile).size())))
            break;
        state.SetIterationTime(pressed.ms / 1e3);
        f5 += pressed.ms;
        writer += written;
        stall = std::max(stall, pressed.longestStallMs);
        ratios.push_back(pressed.ms / std::max(written, 1e-3));
    }
    if (!ratios.empty()) {
        const std::string failed = runtimeOpenFailure(f5File, pairs);
        zm_bench::Check(state, failed.empty(), failed);
    }
    std::sort(ratios.begin(), ratios.end());
    const double runs = double(std::max<std::size_t>(ratios.size(), 1));
    state.counters["f5_ms"] = f5 / runs;
    state.counters["writer_ms"] = writer / runs;
    state.counters["f5/writer"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["f5/writer_min"] = ratios.empty() ? 0 : ratios.front();
    state.counters["f5/writer_max"] = ratios.empty() ? 0 : ratios.back();
    state.counters["longest_stall_ms"] = stall;
    state.counters["file_MB"] = double(QFileInfo(f5File).size()) / (1 << 20);
    window.reset();
    MainWindow::SetRealUserIdForTests(-1);
    zm_ide::Settings::releaseInstance();
}

BENCHMARK(BM_F5BesideWriter)->Apply(zm_bench::WindowRounds);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return zm_bench::RunBenchmarks(argc, argv);
}
