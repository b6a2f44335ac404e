// The runtime's cycle over many variables and tags: stages 2 to 10 of one cycle over 10,000 and
// 100,000 variables linked in chains of ten (each chain's head follows the system cycle counter,
// every other variable the one before it), the same beside as many tags of each driver kind a
// plant has (generators, Modbus TCP registers read from the store a real slave fills, R5 tags
// read from another station's server), the stage walk alone (stage 8, where variables do
// nothing), and a flat loop doing the same copying over plain numbers, all in one run. The
// per-element figures (items per second) set the walk's cost beside the work it carries.
// Each checks its work once its loop has ended, else it fails: the cycle counter advanced and the
// chains followed it (a chain's tail within a chain's length of its head, the head at the
// counter); the Modbus and R5 registers hold the slave's values; the flat loop's values followed
// its counter.
//
//   bench_zm_core_rtm_cycle --write-plant N FILE   writes a runtime project of a workstation
//                                                  (200 ms) with N variables in chains and N
//                                                  sine generators, for the runtime itself

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_library_loader.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_project_settings.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include "bench/zm_bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kChainLength = 10;
// Registers of one Modbus driver: one slave's address space holds them all.
constexpr int kRegistersPerDriver = 10'000;
// The poll cycle is a place in the settings' list (0.1, 0.25, 0.5, 1, 2, 5 s), not milliseconds.
constexpr int kPollCycle100Ms = 0;

enum class TagKind
{
    None,
    Generator,
    ModbusStore,
    R5
};

ZMCoreBaseElement* newElement(ZMCoreBaseElement* parent, ZMElementType type)
{
    return ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
}

double valueOf(const QSharedPointer<ZMCoreBaseElement>& element)
{
    CZMData value;
    dynamic_cast<IZMCoreDatableElement*>(element.data())->getData(value, true);
    return value.to_double();
}

// A project core holding count variables in chains, the cycle counter and count tags of a kind.
struct PlantProject
{
    PlantProject(int count, TagKind kind, int serverPort = 0)
    {
        ZMARMSettings arm;
        if (kind == TagKind::R5) {
            arm.setUseServer(true);
            arm.setServerBindingIP(QStringLiteral("127.0.0.1"));
            arm.setServerPort(Zm::uint32_t(serverPort));
        }
        ZMCoreArmSettingsContainer::instance(arm);
        auto* counter = dynamic_cast<ZMCoreSystemVariableSystemElement*>(
            newElement(nullptr, ZMElementType::Sys_Var_System));
        counter->Parameter() = 2;
        core.GetSysVariables()->append(QSharedPointer<ZMCoreBaseElement>(counter));
        addVariables(count, counter->GetID());
        if (kind == TagKind::Generator)
            addGenerators(count);
        if (kind == TagKind::ModbusStore || kind == TagKind::R5)
            addRegisters(count, kind == TagKind::R5, serverPort);
        if (kind != TagKind::None)
            core.LoadDriverLibraries(QStringLiteral("bench"));
        for (int stage = ZMStageInit; stage <= ZMStageStart; ++stage)
            core.ExecuteThread(ZMMainThreadStage(stage), nullptr);
        ZMCoreArmSettingsContainer::getInstance()->Init();
    }
    ~PlantProject()
    {
        core.ExecuteThread(ZMStageStop, nullptr);
        core.UnloadDriverLibraries();
        core.Clear();
        ZMCoreArmSettingsContainer::releaseInstance();
        ZMCoreDateTimeKeeper::releaseInstance();
        ZMCoreIDContainer::releaseInstance();
        ZMIDCountContainer::releaseInstance();
    }
    void addVariables(int count, long counterId)
    {
        long previous = counterId;
        for (int i = 0; i < count; ++i) {
            auto* variable =
                dynamic_cast<ZMCoreVariableElement*>(newElement(nullptr, ZMElementType::Channel));
            variable->GetSettings().setDimension(dtLINT);
            const long from = i % kChainLength == 0 ? counterId : previous;
            variable->AddLink(from, ZMLinkType::property, tdIN, dtLINT, false, QString(), QString(),
                              true);
            core.GetVariables()->append(QSharedPointer<ZMCoreBaseElement>(variable));
            previous = variable->GetID();
        }
    }
    // Sine generators of 10 s, each its own driver, as a plant's simulated signals are.
    void addGenerators(int count)
    {
        for (int i = 0; i < count; ++i)
            core.GetDrivers()->append(
                QSharedPointer<ZMCoreBaseElement>(newElement(nullptr, ZMElementType::Generator1)));
    }
    // Holding registers in drivers of up to kRegistersPerDriver, all polled from the slave (or,
    // for R5, read through this station's own R5 server from the same slave's registers).
    void addRegisters(int count, bool r5, int serverPort)
    {
        for (int made = 0; made < count;) {
            auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
                newElement(nullptr, ZMElementType::Modbus));
            ZMDriverModbusTCPSettings& s = driver->GetSettings();
            s.setIPAddress1(QStringLiteral("127.0.0.1"));
            s.setPort1(slave.port());
            s.setIPAddress2(QStringLiteral("127.0.0.1"));
            s.setPort2(slave.port());
            s.setPollSycle(kPollCycle100Ms);
            if (r5) {
                s.m_ExternalData.setUseExternalData(true);
                s.m_ExternalData.setClientIP(QStringLiteral("127.0.0.1"));
                s.m_ExternalData.setClientPort(quint32(serverPort));
            }
            for (int i = 0; i < kRegistersPerDriver && made < count; ++i, ++made) {
                auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                    newElement(driver, ZMElementType::Modbus_Register));
                reg->GetSettings().setRegisterAddress(i);
                reg->GetSettings().setDirection(0);
                reg->GetSettings().setFormat(0);
                driver->Add(reg);
            }
            core.GetDrivers()->append(QSharedPointer<ZMCoreBaseElement>(driver));
        }
    }
    void cycle()
    {
        for (int stage = ZMStageDriversRead; stage < ZMStageStatistics; ++stage)
            core.ExecuteThread(ZMMainThreadStage(stage), nullptr);
        // What the worker thread does at the statistics stage, which without a thread here the
        // stage leaves out: the cycle counter advances.
        ZMCoreArmSettingsContainer::getInstance()->Recalc(0, 0);
        core.ExecuteThread(ZMStageStatistics, nullptr);
    }
    // Why the chains did not follow the counter, or an empty text when they did: the counter
    // advanced, the first chain's head holds it (or the count before) and its tail is within a
    // chain's length of the head.
    std::string chainFailure()
    {
        const ChildElements_sp_t& variables = *core.GetVariables();
        const double counter = valueOf(core.GetSysVariables()->first());
        const double head = valueOf(variables.first());
        const double tail = valueOf(variables[kChainLength - 1]);
        if (counter < 1 || head < counter - 1 || head > counter || tail < head - kChainLength ||
            tail > head)
            return "the chains did not follow the cycle counter (counter " +
                   std::to_string(counter) + ", head " + std::to_string(head) + ", tail " +
                   std::to_string(tail) + ")";
        return std::string();
    }
    // Cycles for about a second, so the plug-ins connect, and for Modbus until every driver's
    // last register holds the slave's value (at most half a minute); false when it never did.
    bool settle(TagKind kind)
    {
        QElapsedTimer waited;
        waited.start();
        for (int i = 0; i < 20 || (kind != TagKind::Generator && !registersFilled()); ++i) {
            if (waited.elapsed() > 30'000)
                return false;
            cycle();
            QCoreApplication::processEvents();
            QThread::msleep(50);
        }
        return true;
    }
    // The slave holds address + 1 at each address.
    bool registersFilled()
    {
        for (const auto& driver : std::as_const(*core.GetDrivers())) {
            auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
                std::as_const(*driver).GetChildren().last().data());
            CZMData value;
            reg->getData(value, true);
            if (value.to_double() != reg->GetSettings().RegisterAddress() + 1)
                return false;
        }
        return true;
    }

    ZMModbusTestSlave slave;
    ZMCore core;
};

void reportShare(benchmark::State& state, long elements)
{
    state.SetItemsProcessed(state.iterations() * elements);
    // The share of the default 200 ms period one cycle takes, in per cent.
    // (seconds per cycle / 0.2 s) x 100 = elapsed / (iterations / 500).
    state.counters["share_of_200ms_%"] =
        benchmark::Counter(double(state.iterations()) / 500.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CycleStages2To10(benchmark::State& state)
{
    PlantProject project(int(state.range(0)), TagKind::None);
    for (auto _ : state)
        project.cycle();
    const std::string failed = project.chainFailure();
    zm_bench::Check(state, failed.empty(), failed);
    reportShare(state, state.range(0));
}

// range(0) variables and as many tags of the kind; the items are the tags and variables.
void cycleWithTags(benchmark::State& state, TagKind kind)
{
    const int port = kind == TagKind::R5 ? r5test::freePort() : 0;
    PlantProject project(int(state.range(0)), kind, port);
    for (int address = 0; address < kRegistersPerDriver; ++address)
        project.slave.setHolding(address, std::uint16_t(address + 1));
    if (!project.settle(kind))
        return zm_bench::Fail(state, "the registers did not get the slave's values");
    for (auto _ : state)
        project.cycle();
    const std::string failed = project.chainFailure();
    if (!zm_bench::Check(state, failed.empty(), failed))
        return;
    if (kind != TagKind::Generator)
        zm_bench::Check(state, project.registersFilled(),
                        "the registers do not hold the slave's values");
    reportShare(state, 2 * state.range(0));
}

void BM_CycleWithGenerators(benchmark::State& state)
{
    cycleWithTags(state, TagKind::Generator);
}

void BM_CycleWithModbusStoreTags(benchmark::State& state)
{
    cycleWithTags(state, TagKind::ModbusStore);
}

void BM_StageWalkOnly(benchmark::State& state)
{
    PlantProject project(int(state.range(0)), TagKind::None);
    for (auto _ : state)
        project.core.ExecuteThread(ZMStageVariablesWrite, nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same copying over plain numbers: each value follows the one before it in its chain when
// they differ, each chain's head the counter.
void BM_FlatChainLoop(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<double> values(std::size_t(count), 0.0);
    double counter = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const double from = i % kChainLength == 0 ? counter : values[std::size_t(i - 1)];
            if (values[std::size_t(i)] != from)
                values[std::size_t(i)] = from;
        }
        counter += 1;
        benchmark::DoNotOptimize(values.data());
    }
    zm_bench::Check(state, values.back() == counter - 1, "the chains did not follow the counter");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The plant of the generator rows as a project file the runtime opens.
bool writePlant(int count, const QString& path)
{
    ChildElements_sp_t top;
    const auto add = [&top](ZMCoreBaseElement* parent, ZMElementType type) {
        ZMCoreBaseElement* element = newElement(parent, type);
        if (parent)
            parent->Add(element);
        else
            top.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    };
    ZMCoreBaseElement* arm = add(add(nullptr, ZMElementType::Objects), ZMElementType::ARM);
    ZMARMSettings& station = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
    station.setRecalculationPeriod(200);
    // Started without a log-in, as the demo project is.
    station.setDisablePasswordSystem(true);
    ZMCoreBaseElement* channels = add(arm, ZMElementType::Channels);
    ZMCoreBaseElement* generators =
        add(add(add(nullptr, ZMElementType::Sources_Destinations), ZMElementType::Generator_Source),
            ZMElementType::Group_Generators);
    long previous = -1;
    for (int i = 0; i < count; ++i) {
        const long generator = add(generators, ZMElementType::Generator1)->GetID();
        auto* variable =
            dynamic_cast<ZMCoreVariableElement*>(add(channels, ZMElementType::Channel));
        variable->GetSettings().setDimension(dtLREAL);
        // Each chain's head follows a generator, every other variable the one before it.
        variable->AddLink(i % kChainLength == 0 ? generator : previous, ZMLinkType::property, tdIN,
                          dtLREAL, false, QString(), QString(), true);
        previous = variable->GetID();
    }
    QString error;
    const bool written = ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, &error);
    if (!written)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return written;
}

} // namespace

BENCHMARK(BM_CycleStages2To10)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleWithGenerators)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleWithModbusStoreTags)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// No R5 row: read through this station's own server, its tags never got a value, so the row
// timed failed reads. It comes back with a second station that serves known values.
BENCHMARK(BM_StageWalkOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatChainLoop)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--write-plant") == 0)
        return writePlant(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    ZMCoreLibraryLoader::SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    // No event log or archive behind the drivers; this also binds the library whose loading
    // registers the driver interpreters.
    zm_rtm::ResetDriverServices();
    return zm_bench::RunBenchmarks(argc, argv);
}
