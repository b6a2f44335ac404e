#include "zm_ide/dialogs/zm_export_checks.h"

#include "core/elements/zm_core_program_fbd_diagram_elements.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_interfaces.h"
#include "fbd/model/qzm_fs_registers.h"
#include "zm_common/values/zm_floating_text.h"
#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"

#include <QCoreApplication>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Block = ZMCoreProgramFBD_Element_FBD;
using Register = ZMCoreProgramFBD_Element_Register;

// The blocks and registers of a program as the runtime counts them.
struct ProgramParts
{
    std::vector<const Block*> blocks;
    std::vector<const Register*> registers;
    explicit ProgramParts(const ZMCoreBaseElement& program)
    {
        for (const auto& child : program.GetChildren()) {
            if (const auto* block = dynamic_cast<const Block*>(child.get()))
                blocks.push_back(block);
            else if (const auto* reg = dynamic_cast<const Register*>(child.get()))
                registers.push_back(reg);
        }
    }
    long indexOf(const Block* block) const
    {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i] == block)
                return long(i);
        return -1;
    }
    const Register* registerAt(long index) const
    {
        return index < 0 || std::size_t(index) >= registers.size() ? nullptr
                                                                   : registers[std::size_t(index)];
    }
    const Register* constantRegister(long index) const
    {
        const Register* reg = registerAt(index);
        return reg && !reg->m_Settings.isOff() &&
                       reg->m_Settings.RegisterLinkType == CZMLinkType::Constant &&
                       reg->m_Settings.RegisterConstant.type == zmdtValue
                   ? reg
                   : nullptr;
    }
};

bool writesVariable(CZMLinkType type)
{
    return type == CZMLinkType::RegisterOut || type == CZMLinkType::RegisterInOut;
}

// Built-in classes whose outputs follow from the inputs of the same run alone, with no clock,
// device, archive, program exit or memory of the runs before: the logic, bitwise, arithmetic,
// trigonometric, algebraic, comparison and selection groups; and the gates, which keep only the
// value they passed last: on the same inputs in every run a gate opens and passes the same value
// in every run, or stays shut and cuts off the blocks behind it in every run.
bool computesFromItsInputs(const Zm::CZMFBDSettings& record)
{
    constexpr Zm::uint32_t kExit = 8;
    constexpr Zm::uint32_t kFirstGate = 901, kLastGate = 908;
    const Zm::uint32_t group = record.class_id / 100;
    const bool gate = record.class_id >= kFirstGate && record.class_id <= kLastGate;
    return record.lib_name == "Embedded" && !record.isOff() && (group <= 6 || gate) &&
           record.class_id != kExit && (gate || !zm_embedded_fbd::KeepsState(record.class_id)) &&
           !zm_fbd_idle::ComputesNothing(record);
}

// The blocks before the index-th one whose outputs hold the same values in every run: each
// computes from its inputs alone, and every input of it is a constant, unlinked, a constant
// register or an output of such a block before it. A link from a later block carries the last
// run's value, so it is judged as a value that may change. Memoised by position.
class FixedBlocks
{
public:
    explicit FixedBlocks(const ProgramParts& parts) : m_Parts(parts) {}
    bool fixed(long index)
    {
        if (index < 0 || std::size_t(index) >= m_Parts.blocks.size())
            return false;
        const auto known = m_Known.find(index);
        if (known != m_Known.end())
            return known->second;
        m_Known[index] = false;
        const bool answer = judge(index);
        m_Known[index] = answer;
        return answer;
    }

private:
    bool judge(long index)
    {
        const Block& block = *m_Parts.blocks[std::size_t(index)];
        Zm::CZMFBDSettings record;
        block.GetFBDSettings(record);
        if (!computesFromItsInputs(record))
            return false;
        for (int i = 0; i < block.EntryInCount(); ++i) {
            Zm::CZMEntrySettings pin;
            if (!block.GetEntryInSettings(i, pin))
                return false;
            switch (pin.EntryLinkType) {
            case CZMLinkType::NoLink:
            case CZMLinkType::Constant:
                break;
            case CZMLinkType::RegisterIn:
                if (!m_Parts.constantRegister(pin.index_0))
                    return false;
                break;
            case CZMLinkType::FBDOut:
                if (pin.index_0 >= index || !fixed(pin.index_0))
                    return false;
                break;
            default:
                return false;
            }
        }
        return true;
    }

    const ProgramParts& m_Parts;
    std::map<long, bool> m_Known;
};

// The FBD model's block list the cone runs in.
struct Diagram final : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
};

// One run of a block and the fixed blocks it reads, through the model's own blocks as the
// simulation and the station run them: the block's answer and the values its inputs read.
struct ConeRun
{
    bool ran = false;
    Zm::uint32_t code = kFBDDone;
    std::vector<CZMData> inputs;
    std::vector<CZMData> outputs;
    bool cutsOff = false; // a shut gate, or a block behind one: the blocks it feeds do not run
};

// One run of the blocks at the positions given (ascending, each with the blocks it reads), with
// the model's built-in blocks as the simulation and the station run them; each block's answer and
// pins, by position; none when the blocks could not be made. withVariables: the outputs write the
// variables' registers they are linked to, as at the station; without, they write none.
using ConeRuns = std::map<long, ConeRun>;
ConeRuns runBlocks(const ProgramParts& parts, const std::vector<long>& cone, bool withVariables)
{
    ConeRuns result;
    // The variables the cone's outputs write, as the station's registers take them; they outlive
    // the list whose pins point at them.
    std::vector<std::unique_ptr<CZMRegister>> registers;
    Diagram diagram;
    CZMFBDsList list(&diagram);
    std::map<long, CZMFBD*> made;
    for (long b : cone) {
        const Block& block = *parts.blocks[std::size_t(b)];
        Zm::CZMFBDSettings record;
        block.GetFBDSettings(record);
        int error = 0;
        CZMFBD* fbd = list.CreateFBD(record, false, true, error);
        if (!fbd || !fbd->HasBlockObject())
            return {};
        fbd->RemoveAllEntries();
        for (CZMDirection side : {tdIN, tdOUT}) {
            const int count = side == tdIN ? block.EntryInCount() : block.EntryOutCount();
            for (int i = 0; i < count; ++i) {
                Zm::CZMEntrySettings pin;
                if (!(side == tdIN ? block.GetEntryInSettings(i, pin)
                                   : block.GetEntryOutSettings(i, pin)))
                    return {};
                pin.direction = side;
                // A constant register is read as its constant; an output keeps only its link
                // into a variable's register that is not switched off.
                const Register* into = nullptr;
                if (side == tdIN && pin.EntryLinkType == CZMLinkType::RegisterIn) {
                    pin.EntryLinkType = CZMLinkType::Constant;
                    pin.value = parts.constantRegister(pin.index_0)->m_Settings.RegisterConstant;
                } else if (side == tdOUT && withVariables && writesVariable(pin.EntryLinkType)) {
                    into = parts.registerAt(pin.index_0);
                    if (!into || into->m_Settings.isOff()) {
                        into = nullptr;
                        pin.EntryLinkType = CZMLinkType::NoLink;
                    }
                } else if (side == tdOUT && pin.EntryLinkType != CZMLinkType::Constant) {
                    pin.EntryLinkType = CZMLinkType::NoLink;
                }
                CZMEntry* entry = fbd->AddEntry(pin, error);
                if (into && entry) {
                    registers.push_back(std::make_unique<CZMRegister>(into->m_Settings));
                    *registers.back()->Data() = into->m_Settings.RegisterConstant;
                    entry->SetLink(registers.back().get(), pin.EntryLinkType, pin.index_0,
                                   pin.index_1);
                }
            }
        }
        made[b] = fbd;
    }
    for (long b : cone) {
        const Block& block = *parts.blocks[std::size_t(b)];
        for (int i = 0; i < block.EntryInCount(); ++i) {
            Zm::CZMEntrySettings pin;
            block.GetEntryInSettings(i, pin);
            CZMEntry* entry = made[b]->GetEntry(tdIN, i);
            CZMEntry* far = pin.EntryLinkType == CZMLinkType::FBDOut
                                ? made[pin.index_0]->GetEntry(tdOUT, pin.index_1)
                                : nullptr;
            if (pin.EntryLinkType == CZMLinkType::FBDOut && (!entry || !far))
                return {};
            if (far)
                entry->SetLink(far, pin.EntryLinkType, pin.index_0, pin.index_1);
        }
    }
    if (list.StartRun(zmwtmSimulation) != kFBDDone)
        return {};
    for (long b : cone) {
        CZMFBD& fbd = *made[b];
        Zm::uint32_t flags = 0;
        ConeRun& run = result[b];
        run.code = fbd.Execute(fbd, zmwtmSimulation, flags, nullptr);
        run.ran = true;
        run.cutsOff = fbd.IsDisabledByCondition() || fbd.IsDisabledByLink();
        for (long i = 0; i < fbd.GetEntriesList(tdIN)->GetCount(); ++i) {
            CZMData value;
            fbd.GetEntry(tdIN, i)->GetSafeEntryData(value);
            run.inputs.push_back(value);
        }
        for (long i = 0; i < fbd.GetEntriesList(tdOUT)->GetCount(); ++i) {
            CZMData value;
            fbd.GetEntry(tdOUT, i)->GetSafeEntryData(value);
            run.outputs.push_back(value);
        }
    }
    list.EndRun();
    return result;
}

QString valueText(const CZMData& value)
{
    const double number = value.to_double();
    return std::isnan(number)
               ? QCoreApplication::translate("ZMExportToRTMDialog", "not a number (NaN)")
               : FloatingText(number, value.dimension == dtREAL);
}

const char* meaning(Zm::uint32_t code)
{
    switch (code) {
    case 15:
        return QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                 "no result is defined for those values (a divisor of 0, the root "
                                 "of a negative number, an empty range)");
    case 16:
        return QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "the result is infinite");
    case 88:
        return QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                 "its settings do not fit together (a minimum not below its "
                                 "maximum, a mode or factor out of range)");
    case 97:
        return QT_TRANSLATE_NOOP("ZMExportToRTMDialog",
                                 "a value does not fit the type it goes to (not a number or a "
                                 "number beyond the type, into a whole number's pin or variable)");
    default:
        return QT_TRANSLATE_NOOP("ZMExportToRTMDialog", "a pin refuses the value");
    }
}

// A block on constants alone whose run fails only where its outputs write their variables gives
// a variable a value its type cannot hold, in every run; what fails on the block's own constant
// inputs the other checks tell, and a "MOVE" of a constant too.
std::optional<QString> variableFault(const Block& block, const Zm::CZMFBDSettings& record,
                                     const QString& elementName, const ZMCoreBaseElement& program,
                                     const ProgramParts& parts, const ConeRun& run,
                                     const ConeRun& alone)
{
    constexpr Zm::uint32_t kMove = 1;
    if (record.class_id == kMove)
        return std::nullopt;
    if (!alone.ran || (alone.code != kFBDDone && alone.code != kFBDLeaveStep))
        return std::nullopt;
    for (std::size_t i = 0; i < run.outputs.size() && int(i) < block.EntryOutCount(); ++i) {
        Zm::CZMEntrySettings pin;
        if (!block.GetEntryOutSettings(int(i), pin) || !writesVariable(pin.EntryLinkType))
            continue;
        const Register* reg = parts.registerAt(pin.index_0);
        if (!reg || reg->m_Settings.isOff() || i >= alone.outputs.size())
            continue;
        const CZMDataDimension type = reg->m_Settings.RegisterConstant.dimension;
        if (zm_fs::RegisterHolds(type, alone.outputs[i]))
            continue;
        return QCoreApplication::translate(
                   "ZMExportToRTMDialog",
                   "WARNING: The block \"%1\" (class %2) in the program \"%3\" computes from its "
                   "constants alone and writes %4 into the variable \"%5\" of the type %6 in every "
                   "run, which the type cannot hold, so it fails the program in every run and the "
                   "variable never takes a value. Open the program (double-click this line) and "
                   "change the block's constant inputs or the variable's type.")
            .arg(zm_fbd_idle::NameOf(record, elementName))
            .arg(record.class_id)
            .arg(ZMExportChecks::QuotedPath(program), valueText(alone.outputs[i]),
                 QString::fromStdString(reg->m_Settings.title),
                 QString::fromStdString(GetDimensionStr(zmdtValue, type)));
    }
    return std::nullopt;
}

// The blocks of one program that compute from constants alone, run once for the whole export
// at the first of its blocks judged, with and without their variables.
struct ProgramRuns
{
    explicit ProgramRuns(const ZMCoreBaseElement& program) : parts(program) {}
    void run()
    {
        // In diagram order, so that each block's feeders are judged before it.
        FixedBlocks fixed(parts);
        std::vector<long> blocks;
        for (long b = 0; b < long(parts.blocks.size()); ++b)
            if (fixed.fixed(b))
                blocks.push_back(b);
        withVariables = runBlocks(parts, blocks, true);
        alone = runBlocks(parts, blocks, false);
    }
    ProgramParts parts;
    ConeRuns withVariables;
    ConeRuns alone;
};

} // namespace

struct ZMExportChecks::ConstantRuns
{
    std::map<const ZMCoreBaseElement*, ProgramRuns> programs;
};

namespace {

const ProgramRuns& programRuns(std::shared_ptr<ZMExportChecks::ConstantRuns>& cache,
                               const ZMCoreBaseElement& program)
{
    if (!cache)
        cache = std::make_shared<ZMExportChecks::ConstantRuns>();
    auto [at, fresh] = cache->programs.try_emplace(&program, program);
    if (fresh)
        at->second.run();
    return at->second;
}

} // namespace

std::optional<double> ZMExportChecks::chainedOutput(const ZMCoreBaseElement& program,
                                                    const ZMCoreProgramFBD_Element_FBD& judged,
                                                    long from, long output)
{
    const ProgramRuns& runs = programRuns(m_pConstantRuns, program);
    // A later block's output is the last run's; a block judged by its own run passed it.
    const long index = runs.parts.indexOf(&judged);
    if (from >= index || runs.withVariables.count(index))
        return std::nullopt;
    const auto found = runs.withVariables.find(from);
    if (found == runs.withVariables.end() || !found->second.ran || found->second.cutsOff ||
        (found->second.code != kFBDDone && found->second.code != kFBDLeaveStep) || output < 0 ||
        std::size_t(output) >= found->second.outputs.size())
        return std::nullopt;
    return found->second.outputs[std::size_t(output)].to_double();
}

// A block whose inputs come, through other blocks or from its own pins, from constants alone
// computes the same in every run, and so does the station: when it fails once it fails the
// program in every run, though none of its own pins holds a constant that tells so, or only the
// variable its output writes cannot hold what it computes. The blocks are run once, with the
// model's own built-in blocks, as the simulation runs them.
bool ZMExportChecks::constantChain(const ZMCoreProgramFBD_Element_FBD& block,
                                   const Zm::CZMFBDSettings& record, const QString& elementName,
                                   const ZMCoreBaseElement& program)
{
    const ProgramRuns& runs = programRuns(m_pConstantRuns, program);
    const ProgramParts& parts = runs.parts;
    const long index = parts.indexOf(&block);
    const auto found = runs.withVariables.find(index);
    if (found == runs.withVariables.end())
        return false;
    // The blocks before it that feed it, by their inputs.
    QStringList through;
    for (int i = 1; i < block.EntryInCount(); ++i) {
        Zm::CZMEntrySettings pin;
        if (!block.GetEntryInSettings(i, pin) || pin.EntryLinkType != CZMLinkType::FBDOut)
            continue;
        Zm::CZMFBDSettings far;
        parts.blocks[std::size_t(pin.index_0)]->GetFBDSettings(far);
        through << QCoreApplication::translate("ZMExportToRTMDialog", "input %1 from \"%2\"")
                       .arg(i)
                       .arg(zm_fbd_idle::NameOf(far,
                                                parts.blocks[std::size_t(pin.index_0)]->GetName()));
    }
    const ConeRun& run = found->second;
    if (!run.ran || run.code == kFBDDone || run.code == kFBDLeaveStep)
        return false;
    if (through.isEmpty()) {
        const auto alone = runs.alone.find(index);
        const std::optional<QString> fault =
            alone == runs.alone.end()
                ? std::nullopt
                : variableFault(block, record, elementName, program, parts, run, alone->second);
        if (fault)
            warning(*fault, program);
        return bool(fault);
    }
    QStringList values;
    for (std::size_t i = 1; i < run.inputs.size(); ++i)
        values << QStringLiteral("%1 = %2").arg(i).arg(valueText(run.inputs[i]));
    warning(
        QCoreApplication::translate(
            "ZMExportToRTMDialog",
            "WARNING: The block \"%1\" (class %2) in the program \"%3\" computes from constants "
            "alone (%4), so its inputs hold the same values in every run (%5) and it fails "
            "with code %6 in every run: %7. Open the program (double-click this line) and "
            "change the constants of the blocks before it.")
            .arg(zm_fbd_idle::NameOf(record, elementName))
            .arg(record.class_id)
            .arg(QuotedPath(program), through.join(QStringLiteral(", ")),
                 values.join(QStringLiteral(", ")))
            .arg(run.code)
            .arg(QCoreApplication::translate("ZMExportToRTMDialog", meaning(run.code))),
        program);
    return true;
}
