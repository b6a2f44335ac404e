// A real runtime station whose ST program calls a function that calls itself without end in
// every tenth run, and in the others a function that recurses 100 deep: each endless run is
// stopped at the depth of calls the interpreter allows and told failed in the event log, each
// run after it ends well and is told so, the good runs give the deep function's result (served
// over R5 to the test's own client), and the station's resident memory stays within a bound
// over many such runs, as the frames of the calls are given back after each one.

#include "core/elements/zm_core_program_st_element.h"
#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using T = ZMElementType;

constexpr long kResultId = 1001;
// The endless runs the test waits for, one every tenth cycle of 50 ms.
constexpr int kEndlessRuns = 30;
// How much the station's resident memory may grow from its first endless run to its last: the
// bounded calls take a few megabytes each run and give them back (without the bound, each such
// run kept a frame for every call its budget let it make, hundreds of megabytes here).
constexpr long kRssGrowthKb = 32 * 1024;
// Far more calls than the bound allows, far fewer than the default budget: should the bound
// fail, the runs stop here within a few hundred megabytes, not gigabytes.
constexpr const char* kBudget = "300000";

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_st_recursion_process";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

long ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

QByteArray DeepCode()
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(
        folder.path(),
        "FUNCTION Endless : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n >= 0 THEN RESULT := Endless(n + 1); END_IF; END_FUNCTION\n"
        "FUNCTION Down : DINT VAR_ARG n : DINT; END_VAR\n"
        "IF n > 0 THEN RESULT := Down(n - 1) + 1; ELSE RESULT := 1; END_IF; END_FUNCTION\n"
        "PROGRAM P VAR_OUTPUT t : DINT; r : DINT; END_VAR\n"
        "t := t + 1; IF t MOD 10 = 0 THEN r := Endless(0); ELSE r := Down(99); END_IF;\n"
        "END_PROGRAM\n",
        {});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.console.constData();
    return compiled.code;
}

// How many of the event log's records of the project hold text.
int Told(const QString& project, const QString& text)
{
    return zm_test::eventLogRecords(project).count(text);
}

// The station: its workstation serving "Result", which the ST program "Deep" computes (r), and
// the program's count of its runs (t).
bool WriteProject(const QString& path, quint16 port, const QByteArray& code)
{
    zm_test::RuntimeProjectTree tree(4000);
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    ZMCoreVariableElement* result = zm_test::AddLintVariable(
        tree, workstation.channels, QStringLiteral("Result"), kResultId, QStringLiteral("0"));
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
        tree.Add(tree.Add(workstation.arm, T::Programs), T::Program_ST, QStringLiteral("Deep")));
    program->GetSettings().Load(zm_test::elementNode(
        std::string(R"(<property name="run_budget" value=")") + kBudget + R"("/>)"));
    program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(code));
    const auto output = [&](const char* name) {
        auto* made = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            tree.Add(program, T::Program_ST_Variable, QString::fromLatin1(name)));
        made->GetSettings().setVariableName(QString::fromLatin1(name));
        made->GetSettings().setVariableText(QString::fromLatin1(name) + " : DINT;");
        made->GetSettings().setDirection(tdOUT);
        return made;
    };
    zm_test::LinkIn(result, output("r"));
    output("t");
    return tree.Write(path, zm_test::kStationIdCount);
}

TEST(StRecursionInTheRuntime, EndlessRecursionIsStoppedToldAndGivesItsMemoryBack)
{
    application();
    ASSERT_TRUE(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    zm_test::Stations stations;
    if (!stations.Usable())
        GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
    zm_test::R5ClientLibrary library;
    ASSERT_TRUE(library.Open()) << library.Error();
    QTemporaryDir dir;
    const quint16 port = zm_test::freePort();
    const QString project = dir.filePath(QStringLiteral("station.rtm"));
    ASSERT_TRUE(WriteProject(project, port, DeepCode()));

    QProcessEnvironment environment;
#if defined(__SANITIZE_ADDRESS__)
    // Freed memory waits in AddressSanitizer's quarantine (256 MB by default) before it is used
    // again; a small one lets the station's resident size show what it keeps.
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        qEnvironmentVariable("ASAN_OPTIONS") +
            QStringLiteral(":quarantine_size_mb=8:thread_local_quarantine_size_kb=64"));
#endif
    QProcess* station = stations.Start(dir.filePath(QStringLiteral("home")), project, environment);
    ASSERT_EQ(station->state(), QProcess::Running);

    zm_test::Observer observer(library, port, {kResultId});
    ASSERT_TRUE(observer.valid());
    double last = 0.0;
    // 100 nested calls give their result.
    ASSERT_TRUE(observer.waitFor(kResultId, 100.0, &last, zm_test::kR5StartWaitMs))
        << last << "\n"
        << stations.Output().toStdString();

    const QString failed = QStringLiteral(
        "ST program \"Deep\": a run of the program failed: the program called functions 4001 "
        "deep, past the 4000 a run may go");
    const QString again = QStringLiteral("ST program \"Deep\": a run ended without a fault again");
    const auto told = [&](int count) {
        QElapsedTimer clock;
        clock.start();
        while (Told(project, failed) < count && clock.elapsed() < 120000 &&
               station->state() == QProcess::Running)
            QTest::qWait(100);
        return Told(project, failed) >= count;
    };
    ASSERT_TRUE(told(1)) << stations.Output().toStdString();
    const long first = ResidentKb(station->processId());
    ASSERT_GT(first, 0);
    long most = first;
    for (int count = 2; count <= kEndlessRuns; ++count) {
        ASSERT_TRUE(told(count)) << count << "\n" << stations.Output().toStdString();
        most = std::max(most, ResidentKb(station->processId()));
    }
    std::printf("resident memory: %ld kB after the first endless run, at most %ld kB after %d\n",
                first, most, kEndlessRuns);
    EXPECT_LT(most - first, kRssGrowthKb);
    // Every endless run told, every run after one told ending well, nothing else of the program.
    // The station goes on running and telling: the counts are taken from one reading of the log.
    const auto records = zm_test::eventLogRecords(project);
    const int failures = records.count(failed);
    const int recoveries = records.count(again);
    EXPECT_GE(recoveries, failures - 1);
    EXPECT_LE(recoveries, failures);
    EXPECT_EQ(records.count(QStringLiteral("ST program \"Deep\"")), failures + recoveries)
        << stations.Output().toStdString();
    // The good runs go on giving the result.
    EXPECT_TRUE(observer.waitFor(kResultId, 100.0, &last)) << last;
    stations.EndAll();
}

} // namespace
