// A real runtime station whose ST programs fail in every run: its standard error and its event
// log tell each fault with the line and column of the program's source where it happened, also
// a fault inside a called function, by the places the compiler wrote beside the code and the
// project carries with it; code of an older compiler, with the table at its head, is told the
// same; a program whose code came without places runs, fails and is told as before, without a
// place.

#include "core/elements/zm_core_program_st_element.h"
#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "zm_common/plugins/zm_st_code_places.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using T = ZMElementType;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_st_fault_places_process";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// The code and the places the compiler wrote beside it.
zm_st_test::CompileResult Compiled(const QByteArray& source)
{
    QTemporaryDir folder;
    const zm_st_test::CompileResult compiled = zm_st_test::CompileIn(folder.path(), source, {});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.console.constData();
    return compiled;
}

// A division by d, which is 0, at line 3, column 13.
const QByteArray kDivider = "PROGRAM P VAR_OUTPUT r : INT; END_VAR VAR d : INT; END_VAR\n"
                            "r := 1;\n"
                            "r := r + 10 / d;\n"
                            "END_PROGRAM\n";

// A loop in a function that never ends, stopped by the budget where it starts again: line 3,
// column 10.
const QByteArray kSpinner = "FUNCTION Spin : DINT VAR_ARG n : DINT; END_VAR VAR k : DINT; END_VAR\n"
                            "RESULT := 0;\n"
                            "  REPEAT k := k + n; UNTIL n <> n END_REPEAT;\n"
                            "END_FUNCTION\n"
                            "PROGRAM P VAR_OUTPUT r : DINT; END_VAR\n"
                            "r := Spin(1);\n"
                            "END_PROGRAM\n";

struct Program
{
    const char* name;
    QByteArray code;
    QByteArray places;
    const char* budget; // empty for the default
};

bool WriteProject(const QString& path, quint16 port, const std::vector<Program>& programs)
{
    zm_test::RuntimeProjectTree tree(4000);
    const zm_test::StationWorkstation workstation = zm_test::AddStationWorkstation(tree, port);
    ZMCoreBaseElement* folder = tree.Add(workstation.arm, T::Programs);
    for (const Program& p : programs) {
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
            tree.Add(folder, T::Program_ST, QString::fromLatin1(p.name)));
        if (*p.budget)
            program->GetSettings().Load(zm_test::elementNode(
                std::string(R"(<property name="run_budget" value=")") + p.budget + R"("/>)"));
        program->GetSettings().SetCompiledCode(QString::fromUtf8(p.code), QString(),
                                               QString::fromUtf8(p.places));
        auto* r = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
            tree.Add(program, T::Program_ST_Variable, QStringLiteral("r")));
        r->GetSettings().setVariableName(QStringLiteral("r"));
        r->GetSettings().setVariableText(QStringLiteral("r : DINT;"));
        r->GetSettings().setDirection(tdOUT);
    }
    return tree.Write(path, zm_test::kStationIdCount);
}

TEST(StFaultPlacesInTheRuntime, EachFaultIsToldAtItsLineAndColumn)
{
    application();
    ASSERT_TRUE(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    zm_test::Stations stations;
    if (!stations.Usable())
        GTEST_SKIP() << "no IPC namespace can be made here (unshare refused)";
    const zm_st_test::CompileResult divider = Compiled(kDivider);
    const zm_st_test::CompileResult spinner = Compiled(kSpinner);
    ASSERT_TRUE(divider.places.startsWith(zm_st_places::kTableWord));
    const std::vector<Program> programs = {
        {"Divider", divider.code, divider.places, ""},
        {"Spinner", spinner.code, spinner.places, "1000"},
        {"Older", divider.places + divider.code, QByteArray(), ""},
        {"Old", divider.code, QByteArray(), ""},
    };
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("station.rtm"));
    ASSERT_TRUE(WriteProject(project, zm_test::freePort(), programs));
    QProcess* station = stations.Start(dir.filePath(QStringLiteral("home")), project);
    ASSERT_EQ(station->state(), QProcess::Running);

    const QString told[] = {
        QStringLiteral("ST program \"Divider\": a run of the program failed: a division by zero "
                       "(code 15) at line 3, column 13; its outputs keep their last values and "
                       "are unreliable until a run ends without a fault. Mend it in the "
                       "development environment: a divisor that may be 0 needs a test before its "
                       "division, then build the program and export the project again."),
        QStringLiteral("ST program \"Spinner\": a run did not end within its budget of 1000 loop "
                       "passes and calls and was stopped (code 66) at line 3, column 10; the next "
                       "run starts afresh. A loop that is to end needs its condition mended in the "
                       "development environment; a run that needs more passes, a larger "
                       "\"run_budget\" in the program's properties; then export the project "
                       "again."),
        QStringLiteral("ST program \"Older\": a run of the program failed: a division by zero "
                       "(code 15) at line 3, column 13; its outputs keep their last values"),
        QStringLiteral("ST program \"Old\": a run of the program failed: a division by zero (code "
                       "15); its outputs keep their last values"),
    };
    const auto toldEverywhere = [&] {
        const QString printed = stations.Printed(QStringLiteral("home"));
        const QString records = zm_test::eventLogRecords(project);
        for (const QString& text : told)
            if (!printed.contains(text) || !records.contains(text))
                return false;
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!toldEverywhere() && clock.elapsed() < 120000 && station->state() == QProcess::Running)
        QTest::qWait(100);
    EXPECT_TRUE(toldEverywhere()) << stations.Output().toStdString();
    // Each fault once, however many runs failed.
    const QString records = zm_test::eventLogRecords(project);
    for (const QString& text : told)
        EXPECT_EQ(records.count(text), 1) << text.toStdString();
    stations.EndAll();
}

} // namespace
