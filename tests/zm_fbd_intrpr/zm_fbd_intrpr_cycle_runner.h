#pragma once

// A program of the shared cycle cases (tests/fbd/model/zm_fs_program_cycle_cases.h) run by the FBD
// interpreter's diagram: the case's records served by a host of its own, its input registers
// given the case's values of each cycle, the watched outputs read back after every run.

#include "tests/fbd/model/zm_fs_program_cycle_cases.h"
#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"
#include "fbd/blocks/qzm_embedded_fbd_clock.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zm_fs_cycle_test {

class CycleHost : public zm_fbd_interpretator::IZMExecuteInterface
{
public:
    explicit CycleHost(const CycleCase& c) : m_Case(c) {}

    int cycle = 0;                         // whose input values the run reads
    std::map<std::string, CZMData> values; // of the output registers, as last stored

    QString GetProgramName() override { return QStringLiteral("Cycles"); }
    long GetRegistersCount() override { return long(RegisterCount(m_Case)); }
    long GetFBDsCount() override { return long(m_Case.blocks.size()); }
    void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) override
    {
        const auto reg = std::size_t(index);
        out = zm_fbd_test::Register(RegisterTitle(m_Case, reg), RegisterDirection(m_Case, reg),
                                    RegisterType(m_Case, reg));
    }
    void GetFBDSettings(long index, Zm::CZMFBDSettings& out) override
    {
        const CycleBlock& b = m_Case.blocks.at(std::size_t(index));
        out =
            zm_fbd_test::Block(b.title, b.classId, unsigned(b.inputs.size()), b.outputs, b.library);
    }
    void GetFBDEntrySettings(long index, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override
    {
        using LT = CZMLinkType;
        if (direction == tdOUT) {
            const long reg = OutputRegisterOf(m_Case, index, long(entry));
            const CZMDataDimension type = m_Case.blocks.at(std::size_t(index)).outputType;
            out = reg < 0 ? zm_fbd_test::Pin(tdOUT, LT::NoLink, 0, 0, 0.0, type)
                          : zm_fbd_test::Pin(tdOUT, OutputLink(m_Case), reg, 0, 0.0, type);
            return;
        }
        const CyclePin& p = m_Case.blocks.at(std::size_t(index)).inputs.at(entry);
        out = zm_fbd_test::Pin(tdIN, p.link, p.block, p.output, 0.0, p.type);
        if (p.link == CZMLinkType::Constant)
            out.InitCZMData(p.value);
    }
    Zm::bool_t GetFromVariable(CZMDirection, QString name, CZMData& out) override
    {
        for (std::size_t r = 0; r < m_Case.inputs.size(); ++r)
            if (name.toStdString() == InputRegister(r)) {
                out = CZMData(RegisterType(m_Case, r), zmdtValue,
                              m_Case.inputs[r].at(std::size_t(cycle)));
                return true;
            }
        // A variable of both directions holds what the program last wrote into it, at first 0.
        for (std::size_t r = m_Case.inputs.size(); m_Case.inOut && r < RegisterCount(m_Case); ++r)
            if (name.toStdString() == RegisterTitle(m_Case, r)) {
                const auto written = values.find(name.toStdString());
                out = written != values.end() ? written->second
                                              : CZMData(RegisterType(m_Case, r), zmdtValue, 0.0);
                return true;
            }
        return false;
    }
    // The register's value, written in the run or not: the simulation shows it so.
    Zm::bool_t SetToVariable(CZMDirection, QString name, const CZMData& value, Zm::bool_t) override
    {
        values[name.toStdString()] = value;
        return true;
    }
    // The case's blocks are bound to no device: as the station's host, no ids are no valid ids,
    // and a block works on its own inputs.
    void SetSpecialData(QStringList& ids) override { m_bIds = !ids.isEmpty(); }
    void SetSpecialButtonData(QStringList& ids) override { m_bIds = !ids.isEmpty(); }
    Zm::bool_t isValideId() override { return m_bIds; }
    void UpdateData(QStringList, QList<double>) override {}
    void UpdateDataforNotifier(QStringList, int) override {}
    QList<double> GetSpecialData() override { return {}; }

private:
    const CycleCase& m_Case;
    bool m_bIds = true;
};

// What the runtime gave: the load's result, and of every cycle the watched outputs in watch
// order, the run's fault text and the text of every block that failed in it.
struct CycleRun
{
    zm_fbd_intrpr::ZMFBDResult load;
    std::vector<std::vector<double>> outputs;
    std::vector<std::string> faults;
    std::vector<std::vector<std::string>> blockFaults;
};

inline Zm::int64_t g_RunnerNowUsec = 0;

// Runs the case on the blocks' clock of this file, which it sets and clears.
inline CycleRun RunInInterpreter(const CycleCase& c)
{
    g_RunnerNowUsec = 0;
    zm_embedded_fbd::SetClock([] { return g_RunnerNowUsec; });
    CycleRun run;
    CycleHost host(c);
    auto diagram = std::make_unique<zm_fbd_intrpr::ZMFBDDiagram>();
    run.load = diagram->Load(host);
    const std::size_t watched = Watched(c).size();
    for (int k = 0; run.load.code == zm_fbd_interpretator::kResultOk && k < CyclesOf(c); ++k) {
        if (k > 0 && k == c.restartAfter) {
            // The station stopped and started: a new interpreter loads the diagram, and the
            // variables hold their initial values again.
            diagram = std::make_unique<zm_fbd_intrpr::ZMFBDDiagram>();
            host.values.clear();
            run.load = diagram->Load(host);
            if (run.load.code != zm_fbd_interpretator::kResultOk)
                break;
        }
        g_RunnerNowUsec += kCycleUsec;
        host.cycle = k;
        const zm_fbd_intrpr::ZMFBDResult result = diagram->Run(host);
        run.faults.push_back(result.text);
        run.blockFaults.emplace_back();
        for (const zm_fbd_intrpr::ZMFBDResult::BlockFault& fault : result.blockFaults)
            run.blockFaults.back().push_back(fault.text);
        std::vector<double> values;
        for (std::size_t w = 0; w < watched; ++w)
            values.push_back(host.values[OutputRegister(w)].to_double());
        run.outputs.push_back(std::move(values));
    }
    zm_embedded_fbd::SetClock(nullptr);
    return run;
}

} // namespace zm_fs_cycle_test
