// Opening and saving project files of 10,000 and 100,000 elements, default naming of many new
// elements in one folder, building a project of named elements as the demo writer, an import
// or a paste does (each element made with its default name, renamed, then added), beside opening
// the same project from its file, and the export for the runtime of a plant of generator tags and
// variables beside the save of the same project.
//
//   bench_zm_core_project_file                        the Google Benchmark cases
//   bench_zm_core_project_file --once make N FILE     writes a project of N elements to FILE
//   bench_zm_core_project_file --once save N FILE     builds N elements, saves once, reports
//   bench_zm_core_project_file --once open N FILE     opens FILE once, reports
//   bench_zm_core_project_file --once save-plant N FILE   builds the plant of N pairs, saves
//   bench_zm_core_project_file --once export-plant N FILE builds it, exports it for the runtime
//
// The --once forms print the wall time of the operation and the process's peak resident size, so
// they can be set beside `base64 -d FILE | xmllint --noout -` under /usr/bin/time -v (see
// docs/performance.md). The open also prints what the opened model holds (the resident size after
// the open, with the memory the reader freed handed back, less the size before it) and how far
// the peak rose above the size before the open. The plant's forms print the file's size and the
// peak's ratio to it (bench/measure_runtime_export.sh runs both). They exit 1 when the operation
// failed or wrote no file.
//
// The Google Benchmark cases check their work, else they fail: every open holds the elements of
// its file and every build the elements made; a save's and an export's files are written anew in
// each iteration, the saved project opens again with every element, and the runtime's project
// core opens the exported plant (bench_zm_runtime_file_opens); default names are all distinct.

#include "core/base/zm_core.h"
#include "core/base/zm_core_element_count.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_project_settings.h"
#include "bench/zm_bench_main.h"
#include "bench/zm_bench_plant.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using ElementPtr = QSharedPointer<ZMCoreBaseElement>;

using zm_bench::addNew;

// A project of count elements: objects, a workstation and its variables group, then folders of
// up to 1000 variables each, all with default names.
void buildProject(ZMCore& core, int count)
{
    ZMIDCountContainer::instance()->SetCurrentID(1);
    ElementPtr objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    ZMCoreBaseElement* channels =
        addNew(addNew(objects.data(), ZMElementType::ARM), ZMElementType::Channels);
    int made = 3;
    while (made < count) {
        ZMCoreBaseElement* folder = addNew(channels, ZMElementType::Group_Channels);
        ++made;
        for (int i = 0; i < 999 && made < count; ++i, ++made)
            addNew(folder, ZMElementType::Channel);
    }
}

// Made, named and added as the demo writer does: half of count variables in one group of
// variables, half registers of one Modbus TCP driver, each renamed before it is added.
void buildNamedProject(ZMCore& core, int count)
{
    ZMIDCountContainer::instance()->SetCurrentID(1);
    ElementPtr objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Objects, -1, QString()));
    core.GetCoreElements().append(objects);
    ZMCoreBaseElement* arm = addNew(objects.data(), ZMElementType::ARM);
    ZMCoreBaseElement* channels = addNew(arm, ZMElementType::Channels);
    ZMCoreBaseElement* driver =
        addNew(addNew(arm, ZMElementType::Net_RS_Protocols), ZMElementType::Modbus);
    const auto addNamed = [](ZMCoreBaseElement* parent, ZMElementType type, const QString& name) {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
        element->SetName(name);
        parent->Add(element);
    };
    for (int i = 0; i < count / 2; ++i) {
        addNamed(channels, ZMElementType::Channel, QStringLiteral("Pump %1 level").arg(i));
        addNamed(driver, ZMElementType::Modbus_Register, QStringLiteral("Pump %1 speed").arg(i));
    }
}

// The plant of the runtime's cycle benchmark (bench_zm_core_rtm_cycle --write-plant) under a
// workstation and a generator driver of its own.
void buildPlant(ZMCore& core, int pairs)
{
    ZMIDCountContainer::instance()->SetCurrentID(1);
    const auto top = [&core](ZMElementType type) {
        ElementPtr element(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString()));
        core.GetCoreElements().append(element);
        return element.data();
    };
    ZMCoreBaseElement* channels =
        addNew(addNew(top(ZMElementType::Objects), ZMElementType::ARM), ZMElementType::Channels);
    ZMCoreBaseElement* generators =
        addNew(addNew(top(ZMElementType::Sources_Destinations), ZMElementType::Generator_Source),
               ZMElementType::Group_Generators);
    zm_bench::addPlant(channels, generators, pairs);
}

bool exportPlant(ZMCore& core, const QString& path, QString* error)
{
    return ZMRuntimeProjectWriter::Export(core.GetCoreElements(), *core.GetProjectSettings(), path,
                                          error);
}

void fresh()
{
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
}

QString projectFile(QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("p%1.zm_scada_prj").arg(count));
    if (!QFileInfo::exists(path)) {
        fresh();
        ZMCore core;
        buildProject(core, count);
        core.ZMSave(ZMCore::kIDEVersion, path, false);
    }
    return path;
}

QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

int elementsOf(const ZMCore& core)
{
    int count = 0;
    GetElementsCount(const_cast<ZMCore&>(core).GetCoreElements(), count);
    return count;
}

// The elements a project of the benchmark holds: the made ones, and the folders above them.
constexpr int kNamedProjectFolders = 5; // objects, workstation, variables, protocols, driver
constexpr int kPlantFolders = 6; // objects, workstation, variables, sources, generators, group

bool checkElements(benchmark::State& state, int got, int expected, const char* what)
{
    return zm_bench::Check(state, got == expected,
                           std::string(what) + " holds " + std::to_string(got) + " elements, not " +
                               std::to_string(expected));
}

// Opens path afresh (a model of its own) and checks it holds expected elements.
void checkReopens(benchmark::State& state, const QString& path, int expected)
{
    fresh();
    ZMCore core;
    if (zm_bench::Check(state, core.ZMOpen(path, false, nullptr),
                        "the saved project does not open: " + core.GetLastSError().toStdString()))
        checkElements(state, elementsOf(core), expected, "the saved project");
}

// Opens the runtime file with the runtime's project core in a process of its own.
void checkRuntimeOpens(benchmark::State& state, const QString& path, int variables)
{
    QProcess open;
    open.setProcessChannelMode(QProcess::MergedChannels);
    open.start(ZMCoreProgramFiles::ProgramDirPath() +
                   QStringLiteral("/bench_zm_runtime_file_opens"),
               {path, QString::number(variables)});
    const bool opened = open.waitForFinished(600'000) &&
                        open.exitStatus() == QProcess::NormalExit && open.exitCode() == 0;
    zm_bench::Check(state, opened,
                    "the runtime does not take the exported file: " +
                        QString::fromLocal8Bit(open.readAll()).trimmed().toStdString());
}

void BM_SaveProject(benchmark::State& state)
{
    fresh();
    ZMCore core;
    buildProject(core, int(state.range(0)));
    const QString path = benchDir().filePath(QStringLiteral("save.zm_scada_prj"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        if (!core.ZMSave(ZMCore::kIDEVersion, path, false) || !QFileInfo::exists(path)) {
            zm_bench::Fail(state, "the save failed: " + core.GetLastSError().toStdString());
            break;
        }
    }
    checkReopens(state, path, int(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// The export of the plant of range(0) pairs for the runtime beside its yardstick, the save of the
// same project: each iteration saves, then exports (the export's time is the one measured);
// save_ms, export_ms and their ratio are the medians' inputs, file_MB the runtime file's size.
void BM_ExportPlantBesideSave(benchmark::State& state)
{
    fresh();
    ZMCore core;
    buildPlant(core, int(state.range(0)));
    const QString project = benchDir().filePath(QStringLiteral("plant.zm_scada_prj"));
    const QString runtime = benchDir().filePath(QStringLiteral("plant.rtm"));
    double saving = 0, exporting = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        QFile::remove(project);
        QFile::remove(runtime);
        timer.start();
        const bool savedOk = core.ZMSave(ZMCore::kIDEVersion, project, false);
        const double saved = double(timer.nsecsElapsed()) / 1e6;
        QString error;
        timer.start();
        const bool exportedOk = exportPlant(core, runtime, &error);
        const double exported = double(timer.nsecsElapsed()) / 1e6;
        if (!zm_bench::Check(state, savedOk && QFileInfo::exists(project),
                             "the save failed: " + core.GetLastSError().toStdString()) ||
            !zm_bench::Check(state, exportedOk && QFileInfo::exists(runtime),
                             "the export failed: " + error.toStdString()))
            break;
        state.SetIterationTime(exported / 1e3);
        saving += saved;
        exporting += exported;
    }
    if (QFileInfo::exists(runtime)) {
        checkRuntimeOpens(state, runtime, int(state.range(0)));
        checkReopens(state, project, kPlantFolders + 2 * int(state.range(0)));
    }
    const double runs = double(state.iterations());
    state.counters["save_ms"] = saving / runs;
    state.counters["export_ms"] = exporting / runs;
    state.counters["export/save"] = saving > 0 ? exporting / saving : 0;
    state.counters["file_MB"] = double(QFileInfo(runtime).size()) / (1 << 20);
}

// range(1): 1 with a progress receiver connected, as the main window's progress display is.
void BM_OpenProject(benchmark::State& state)
{
    const QString path = projectFile(benchDir(), int(state.range(0)));
    long reports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        auto core = std::make_unique<ZMCore>();
        QObject receiver;
        if (state.range(1))
            QObject::connect(core.get(), &ZMCore::signalOnLoading, &receiver,
                             [&reports](Zm::int32_t, Zm::uint32_t) { ++reports; });
        state.ResumeTiming();
        const bool opened = core->ZMOpen(path, false, nullptr);
        state.PauseTiming();
        if (!zm_bench::Check(state, opened,
                             "the open failed: " + core->GetLastSError().toStdString()) ||
            !checkElements(state, elementsOf(*core), int(state.range(0)), "the opened project"))
            break;
        core.reset(); // closing is not part of opening
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["reports"] =
        benchmark::Counter(double(reports), benchmark::Counter::kAvgIterations);
}

// Every child of folder has a name of its own.
bool checkDistinctNames(benchmark::State& state, const ZMCoreBaseElement& folder, long count)
{
    QSet<QString> names;
    for (const auto& child : folder.GetChildren())
        names.insert(child->GetName());
    return zm_bench::Check(state, folder.GetChildren().size() == count && names.size() == count,
                           std::to_string(names.size()) + " distinct names among " +
                               std::to_string(folder.GetChildren().size()) + " children, not " +
                               std::to_string(count));
}

// Naming and adding count new variables in one folder; linear when each name costs the same.
void BM_DefaultNamesInOneFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        auto channels = std::make_unique<ZMCoreBaseElement>(nullptr, ZMElementType::Channels, 0L,
                                                            QStringLiteral("Variables"));
        state.ResumeTiming();
        for (long i = 0; i < state.range(0); ++i)
            addNew(channels.get(), ZMElementType::Channel);
        state.PauseTiming();
        if (!checkDistinctNames(state, *channels, state.range(0)))
            break;
        channels.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// The same with plain elements of the variable kind: naming and registration without the
// variable's own settings.
void BM_DefaultNamesOfPlainElements(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        auto channels = std::make_unique<ZMCoreBaseElement>(nullptr, ZMElementType::Channels, 0L,
                                                            QStringLiteral("Variables"));
        state.ResumeTiming();
        for (long i = 0; i < state.range(0); ++i)
            channels->Add(
                new ZMCoreBaseElement(channels.get(), ZMElementType::Channel, -1, QString()));
        state.PauseTiming();
        if (!checkDistinctNames(state, *channels, state.range(0)))
            break;
        channels.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// range(0) named elements built as the demo writer builds them, then (range(1) = 1) the same
// project opened from its file: the ratio of the two is the price of building over reading.
void BM_BuildNamedProject(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString path = benchDir().filePath(QStringLiteral("named%1.zm_scada_prj").arg(count));
    if (state.range(1) && !QFileInfo::exists(path)) {
        fresh();
        ZMCore core;
        buildNamedProject(core, count);
        core.ZMSave(ZMCore::kIDEVersion, path, false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        auto core = std::make_unique<ZMCore>();
        state.ResumeTiming();
        bool done = true;
        if (state.range(1) == 0)
            buildNamedProject(*core, count);
        else
            done = core->ZMOpen(path, false, nullptr);
        state.PauseTiming();
        if (!zm_bench::Check(state, done,
                             "the open failed: " + core->GetLastSError().toStdString()) ||
            !checkElements(state, elementsOf(*core), kNamedProjectFolders + count / 2 * 2,
                           state.range(1) ? "the opened project" : "the built project"))
            break;
        core.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_BuildNamedProject)
    ->ArgNames({"elements", "open"})
    ->Args({2'000, 0})
    ->Args({2'000, 1})
    ->Args({20'000, 0})
    ->Args({20'000, 1})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPlantBesideSave)
    ->Arg(10'000)
    ->Arg(50'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultNamesInOneFolder)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_DefaultNamesOfPlainElements)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident size now, from /proc/self/statm.
long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int runOnce(const std::string& what, int count, const QString& path)
{
    QElapsedTimer timer;
    bool ok = false;
    QString error;
    if (what == "make") {
        ZMCore core;
        buildProject(core, count);
        ok = core.ZMSave(ZMCore::kIDEVersion, path, false);
        error = core.GetLastSError();
    } else if (what == "save") {
        ZMCore core;
        buildProject(core, count);
        const long before = peakKilobytes();
        timer.start();
        ok = core.ZMSave(ZMCore::kIDEVersion, path, false);
        std::printf("save %d elements: %lld ms, peak %ld MB (tree alone %ld MB)\n", count,
                    timer.elapsed(), peakKilobytes() / 1024, before / 1024);
        error = core.GetLastSError();
    } else if (what == "save-plant" || what == "export-plant") {
        ZMCore core;
        buildPlant(core, count);
        const long before = peakKilobytes();
        timer.start();
        if (what == "save-plant") {
            ok = core.ZMSave(ZMCore::kIDEVersion, path, false);
            error = core.GetLastSError();
        } else {
            ok = exportPlant(core, path, &error);
        }
        const qint64 elapsed = timer.elapsed();
        const double file = double(QFileInfo(path).size()) / (1 << 20);
        std::printf("%s %d pairs: %lld ms, peak %ld MB (model built %ld MB), file %.1f MB, peak / "
                    "file %.2f\n",
                    what.c_str(), count, elapsed, peakKilobytes() / 1024, before / 1024, file,
                    file > 0 ? double(peakKilobytes()) / 1024 / file : 0.0);
    } else if (what == "open") {
        ZMCore core;
        const long before = residentKilobytes();
        timer.start();
        ok = core.ZMOpen(path, false, nullptr);
        const qint64 opening = timer.restart();
        const long peak = peakKilobytes();
        malloc_trim(0);
        const long model = residentKilobytes() - before;
        int elements = 0;
        GetElementsCount(core.GetCoreElements(), elements);
        error = core.GetLastSError();
        timer.restart();
        core.ZMClose();
        std::printf("open %d elements: %lld ms, peak %ld MB (%ld MB above the start); the model "
                    "holds %ld MB (peak rise %.2f times it); close %lld ms\n",
                    elements, opening, peak / 1024, (peak - before) / 1024, model / 1024,
                    model > 0 ? double(peak - before) / double(model) : 0.0, timer.elapsed());
    }
    if (ok && what != "open" && QFileInfo(path).size() <= 0) {
        ok = false;
        error = QStringLiteral("no file was written at ") + path;
    }
    if (!ok)
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--once") == 0)
        return runOnce(argv[2], std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    QCoreApplication application(argc, argv); // for the runtime file's check
    return zm_bench::RunBenchmarks(argc, argv);
}
