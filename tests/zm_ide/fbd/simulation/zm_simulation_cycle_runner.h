#pragma once

// A program of the shared cycle cases (tests/fbd/model/zm_fs_program_cycle_cases.h) run by the
// local simulation: the case's blocks and registers made children of a new "On call" program,
// opened in the diagram host, and one pass per Start, the input registers set from the debug
// panel to the case's values of each cycle before it, the watched outputs read after it. A
// failing block ends the run in its pass.

#include "tests/fbd/model/zm_fs_program_cycle_cases.h"
#include "tests/zm_ide/fbd/simulation/zm_simulation_test_fixture.h"

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include <vector>

namespace zm_fbd_test {

inline Zm::int64_t g_SimulationNowUsec = 0;

class CycleSimulation : public Simulation
{
public:
    struct Run
    {
        std::vector<std::vector<double>> outputs; // of each cycle, in watch order
        QStringList messages;                     // told during the run
        bool ended = false;                       // the run ended when asked to
        // The pass whose failing block ended the run, or -1; the outputs are those of the
        // passes before it.
        int failedIn = -1;
    };

protected:
    void SetUp() override
    {
        Simulation::SetUp();
        // The built-in blocks register themselves when their library is loaded.
        ASSERT_FALSE(zm_embedded_fbd::ClassIds().empty());
        zm_embedded_fbd::SetClock([] { return g_SimulationNowUsec; });
    }
    void TearDown() override
    {
        zm_embedded_fbd::SetClock(nullptr);
        Simulation::TearDown();
    }

    // The debug panel's Start of one pass.
    void runPass() { settings.SetRunState(CZMDebugRunState::Running); }

    // The case in a new program, run runs times in the opened diagram, each run from the
    // debug panel's start to its reset; the last run's outputs.
    Run runCase(const zm_fs_cycle_test::CycleCase& c, int runs = 1)
    {
        openCase(c);
        Run run;
        for (int k = 0; k < runs; ++k)
            run = runOnce(c, k == 0);
        return run;
    }

    // A constant pin of the constant's type holding its value, as the pin's editor stores it.
    static Zm::CZMEntrySettings typedConstant(const zm_fs_cycle_test::CyclePin& p)
    {
        Zm::CZMEntrySettings record = pin("I", tdIN, CZMLinkType::Constant);
        record.value = CZMData(p.type, zmdtValue, 0.0);
        record.InitCZMData(p.value);
        return record;
    }

    // A linked pin of the given type, as the pins a block declares are stored.
    static Zm::CZMEntrySettings typed(Zm::CZMEntrySettings record, CZMDataDimension type)
    {
        record.value = CZMData(type, zmdtValue, 0.0);
        return record;
    }

    // The case in a new program, opened in the diagram host.
    void openCase(const zm_fs_cycle_test::CycleCase& c)
    {
        using namespace zm_fs_cycle_test;
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program = addNew<ZMCoreProgramFBDElement>(skeleton.programs, ZMElementType::Program_FBD);
        types.clear();
        g_SimulationNowUsec = 0;
        for (std::size_t r = 0; r < c.inputs.size(); ++r)
            addRegister(InputRegister(r).c_str(), tdIN, 0, 40 + int(r))
                ->m_Settings.RegisterConstant = CZMData(RegisterType(c, r), zmdtValue, 0);
        for (std::size_t r = c.inputs.size(); r < RegisterCount(c); ++r)
            addRegister(RegisterTitle(c, r).c_str(), RegisterDirection(c, r), 0, 9 + int(r))
                ->m_Settings.RegisterConstant = CZMData(RegisterType(c, r), zmdtValue, 0);
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const CycleBlock& block = c.blocks[b];
            std::vector<Zm::CZMEntrySettings> inputs, outputs;
            for (const CyclePin& p : block.inputs)
                inputs.push_back(p.link == CZMLinkType::Constant
                                     ? typedConstant(p)
                                     : typed(pin("I", tdIN, p.link, p.block, p.output), p.type));
            for (unsigned k = 0; k < block.outputs; ++k) {
                const long reg = OutputRegisterOf(c, long(b), long(k));
                outputs.push_back(
                    typed(reg < 0 ? pin("O", tdOUT) : pin("O", tdOUT, OutputLink(c), reg, 0),
                          block.outputType));
            }
            addBlock(block.title.c_str(), 2 + 3 * int(b), 1, inputs, outputs, block.classId,
                     block.library);
        }
        program->GetSettings().setExecutionMethod(ZMProgramFBDSettings::ExecuteOnCall);
        open();
    }

    // One run of the opened case, from its start to its end; the clock goes on from run to run.
    Run runOnce(const zm_fs_cycle_test::CycleCase& c, bool first)
    {
        using namespace zm_fs_cycle_test;
        const std::vector<CycleOutput> watched = Watched(c);
        messages.clear();
        if (first)
            start(); // which also starts listening to the messages
        else
            host->DoStartDebug(&settings, 100);
        Run run;
        for (int k = 0; k < CyclesOf(c); ++k) {
            if (k > 0 && k == c.restartAfter) {
                // Reset and started again by the engineer.
                host->DoResetDebug();
                if (!waitUntil([this] { return !host->IsDebug(); }))
                    break;
                host->DoStartDebug(&settings, 100);
            }
            for (std::size_t r = 0; r < c.inputs.size(); ++r) {
                CZMData v(RegisterType(c, r), zmdtValue, c.inputs[r].at(std::size_t(k)));
                reg(int(r))->SetDebugDataDirectToRegister(&v, zmdtValue, RegisterType(c, r));
            }
            g_SimulationNowUsec += kCycleUsec;
            runPass();
            // A pass ends by itself, or a failing block ends the whole run.
            if (!waitUntil([this] {
                    return settings.GetRunState() == CZMDebugRunState::Stopped || !host->IsDebug();
                }))
                break;
            if (!host->IsDebug()) {
                run.failedIn = k;
                break;
            }
            std::vector<double> values;
            for (std::size_t w = 0; w < watched.size(); ++w) {
                CZMData q;
                reg(int(c.inputs.size() + w))->GetSafeRegisterData(q);
                values.push_back(q.to_double());
            }
            run.outputs.push_back(std::move(values));
        }
        host->DoResetDebug();
        run.ended = waitUntil([this] { return !host->IsDebug(); });
        QCoreApplication::processEvents();
        run.messages = messages;
        return run;
    }
};

} // namespace zm_fbd_test
