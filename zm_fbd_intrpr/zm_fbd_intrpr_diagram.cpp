#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"

#include "core/settings/qzm_fs_settings.h"
#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_blocks.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_program_cycle.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QString>

#include <unordered_map>
#include <utility>

namespace zm_fbd_intrpr {

using namespace zm_fbd_interpretator;

namespace {

bool takesPart(const CZMRegister& reg)
{
    return !reg.IsConstant() && !reg.IsOff();
}
bool isInput(const CZMRegister& reg)
{
    return takesPart(reg) && reg.GetRegisterDirection() != tdOUT;
}
bool isOutput(const CZMRegister& reg)
{
    return takesPart(reg) && reg.GetRegisterDirection() != tdIN;
}
bool writesRegister(CZMLinkType type)
{
    return type == CZMLinkType::RegisterOut || type == CZMLinkType::RegisterInOut;
}

// The register takes the output's value in its own type.
void giveOutput(CZMEntry& output, CZMRegister& reg)
{
    const CZMDataType type = reg.GetRegisterDataType();
    if (type == zmdtValue || type == zmdtArray) {
        CZMData value;
        output.GetSafeEntryData(value);
        reg.SetRegisterDataByDimension(value, type);
    } else {
        output.GetSafeEntryData(*reg.Data());
    }
}

} // namespace

// A block of the diagram: its records, its live block in the diagram's block list, and, for a
// class of the interpreter's catalogue, the object that computes it with its run's values.
struct ZMFBDDiagram::Block
{
    Zm::CZMFBDSettings record;
    std::vector<Zm::CZMEntrySettings> inputPins;
    std::vector<Zm::CZMEntrySettings> outputPins;
    CZMFBD* fbd = nullptr; // owned by the block list, at the block's position
    std::unique_ptr<ZMFBDBlock> own;
    std::vector<CZMData> inputValues;
    std::vector<CZMData> outputValues; // kept from run to run
};

namespace {

std::string blockName(const Zm::CZMFBDSettings& record, std::size_t index)
{
    return "block " + std::to_string(index + 1) + " \"" + record.title + "\"";
}

// Keeps the first fault of a run.
void fail(ZMFBDResult& result, Zm::uint32_t code, std::string text)
{
    if (result.code != kResultOk)
        return;
    result.code = code;
    result.text = std::move(text);
}

// Before the first block list looks at the program folder: only files that export a block
// library's description are opened, never the programs' own libraries beside them; and the
// built-in block classes join the catalogue with their library.
bool prepareModel()
{
    CZMFBDsList::SetLibraryFilter(&CZMFBDLibDescription::ExportsDescription);
    zm_embedded_fbd::ClassIds();
    return true;
}

} // namespace

// The FBD model's block list of this diagram.
struct ZMFBDDiagram::ModelBlocks final : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
    bool prepared = prepareModel();
    CZMFBDsList list{this};
};

ZMFBDDiagram::ZMFBDDiagram() = default;
ZMFBDDiagram::~ZMFBDDiagram() = default;

ZMFBDResult ZMFBDDiagram::Load(IZMExecuteInterface& host)
{
    m_Blocks.clear();
    m_ModelBlocks.reset();
    m_Registers.clear();
    m_IdleBlocks.clear();
    m_bKeepsState = false;
    const long registers = host.GetRegistersCount();
    for (long i = 0; i < registers; ++i) {
        Zm::CZMRegisterSettings record;
        host.GetRegisterSettings(i, record);
        m_Registers.push_back(std::make_unique<Register>(record));
        *m_Registers.back()->Data() = record.RegisterConstant;
    }
    const long blocks = host.GetFBDsCount();
    for (long i = 0; i < blocks; ++i) {
        m_Blocks.push_back(std::make_unique<Block>());
        Block& block = *m_Blocks.back();
        host.GetFBDSettings(i, block.record);
        for (CZMDirection side : {tdIN, tdOUT}) {
            const unsigned count = side == tdIN ? block.record.in_count : block.record.out_count;
            auto& pins = side == tdIN ? block.inputPins : block.outputPins;
            for (unsigned pin = 0; pin < count; ++pin) {
                Zm::CZMEntrySettings record;
                host.GetFBDEntrySettings(i, pin, side, record);
                record.direction = side;
                pins.push_back(record);
            }
        }
    }
    ZMFBDResult result = checkLinks();
    if (result.code == kResultOk)
        result = makeBlocks();
    if (result.code == kResultOk) {
        linkPins();
        // The start the simulation makes, in the runtime's mode.
        if (m_ModelBlocks->list.StartRun(zmwtmRuntime) != kFBDDone)
            fail(result, kResultBlockFailed,
                 m_ModelBlocks->list.GetLastDebugThreadMessageText().toStdString());
    }
    if (result.code != kResultOk) {
        m_Blocks.clear();
        m_ModelBlocks.reset();
        m_Registers.clear();
        m_IdleBlocks.clear();
        m_bKeepsState = false;
    }
    return result;
}

// A link must name a block, pin or register the diagram holds, and an input never reads itself.
// An input linked to another block's input, or to a register as an output is, is a link the
// development environment never draws and drops as damaged when it opens the program: the
// simulation runs without it, so the station does not run it either.
ZMFBDResult ZMFBDDiagram::checkLinks() const
{
    ZMFBDResult result;
    const auto inRange = [](Zm::int32_t index, std::size_t size) {
        return index >= 0 && std::size_t(index) < size;
    };
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        const Block& block = *m_Blocks[b];
        const auto check = [&](const Zm::CZMEntrySettings& pin, bool input, std::size_t number) {
            if (input && (pin.EntryLinkType == CZMLinkType::FBDIn ||
                          pin.EntryLinkType == CZMLinkType::RegisterOut)) {
                fail(result, kResultBadLink,
                     blockName(block.record, b) + ": input " + std::to_string(number + 1) +
                         (pin.EntryLinkType == CZMLinkType::FBDIn
                              ? " is linked to another block's input"
                              : " is linked to a register as an output") +
                         ", a link the development environment does not draw and removes when "
                         "it opens the program: link the input there anew and export the "
                         "project again");
                return;
            }
            bool good = true;
            if (IsRegisterLinkType(pin.EntryLinkType))
                good = inRange(pin.index_0, m_Registers.size());
            else if (input && IsBlockLinkType(pin.EntryLinkType)) {
                good = inRange(pin.index_0, m_Blocks.size());
                if (good) {
                    const Block& far = *m_Blocks[std::size_t(pin.index_0)];
                    const bool fromOutput = pin.EntryLinkType == CZMLinkType::FBDOut;
                    good = inRange(pin.index_1,
                                   fromOutput ? far.outputPins.size() : far.inputPins.size()) &&
                           !(!fromOutput && &far == &block && std::size_t(pin.index_1) == number);
                }
            }
            if (!good)
                fail(result, kResultBadLink,
                     blockName(block.record, b) + ": " + (input ? "input " : "output ") +
                         std::to_string(number + 1) +
                         " is linked to a block, pin or register the diagram does not hold");
        };
        for (std::size_t i = 0; i < block.inputPins.size(); ++i)
            check(block.inputPins[i], true, i);
        for (std::size_t i = 0; i < block.outputPins.size(); ++i)
            check(block.outputPins[i], false, i);
    }
    return result;
}

// Every block takes its place in the block list: a block of the model made by its class, any
// other (switched off, of the interpreter's catalogue, of no library) without a block object.
// The pins are the records' own; an output pin keeps only a link into a register, which
// linkPins gives it, as the simulation does.
ZMFBDResult ZMFBDDiagram::makeBlocks()
{
    ZMFBDResult result;
    std::string unknown;
    bool ofALibrary = false; // an unknown block names a library file, not a built-in class
    m_ModelBlocks = std::make_unique<ModelBlocks>();
    CZMFBDsList& list = m_ModelBlocks->list;
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        Block& block = *m_Blocks[b];
        const ZMFBDBlockMaker maker =
            block.record.isOff()
                ? nullptr
                : ZMFBDBlockCatalogue::Find(block.record.lib_name, block.record.class_id);
        int error = 0;
        if (!block.record.isOff() && !maker)
            block.fbd = list.CreateFBD(block.record, false, true, error);
        if (!block.fbd) {
            block.fbd = new CZMFBD(nullptr, &list, block.record, false,
                                   static_cast<IZMExecuteFBD*>(nullptr));
            list.InsertAfter(-1, block.fbd);
        }
        block.fbd->RemoveAllEntries();
        for (CZMDirection side : {tdIN, tdOUT})
            for (Zm::CZMEntrySettings pin : side == tdIN ? block.inputPins : block.outputPins) {
                if (side == tdOUT && pin.EntryLinkType != CZMLinkType::Constant &&
                    !writesRegister(pin.EntryLinkType))
                    pin.EntryLinkType = CZMLinkType::NoLink;
                block.fbd->AddEntry(pin, error);
            }
        if (maker) {
            block.own = maker({block.record, block.inputPins, block.outputPins});
            for (const Zm::CZMEntrySettings& pin : block.inputPins)
                block.inputValues.push_back(pin.value);
            for (const Zm::CZMEntrySettings& pin : block.outputPins)
                block.outputValues.push_back(pin.value);
        }
        const bool made = block.record.isOff() || block.own || block.fbd->HasBlockObject();
        const bool builtIn =
            made && !maker && !block.record.isOff() && block.record.lib_name == kEmbeddedLibrary;
        if (builtIn && zm_embedded_fbd::ComputesNothing(block.record.class_id))
            m_IdleBlocks.push_back(blockName(block.record, b) + " of class " +
                                   std::to_string(block.record.class_id));
        if (builtIn && zm_embedded_fbd::KeepsState(block.record.class_id))
            m_bKeepsState = true;
        if (made)
            continue;
        if (!unknown.empty())
            unknown += "; ";
        ofALibrary = ofALibrary || block.record.lib_name != kEmbeddedLibrary;
        unknown += blockName(block.record, b) + " of class " +
                   std::to_string(block.record.class_id) + " in library \"" +
                   block.record.lib_name + "\"";
    }
    // A library refused as stale or strange is the likely reason, or a file in the program
    // folder that is damaged or missing: the operator learns which file to mend, and where.
    if (ofALibrary)
        unknown += "; " + CZMFBDsList::GetLibraryMendText().toStdString();
    if (!unknown.empty())
        fail(result, kResultUnknownBlock,
             "the diagram holds blocks no block library of the interpreter provides: " + unknown);
    return result;
}

// Gives each input pin the block pin or register its record names, and each output pin the
// register it writes, as the simulation does: a block's write into an output passes the value on
// to its register, so only the outputs a block wrote in a run reach their registers.
void ZMFBDDiagram::linkPins()
{
    for (auto& block : m_Blocks) {
        for (std::size_t i = 0; i < block->outputPins.size(); ++i) {
            const Zm::CZMEntrySettings& pin = block->outputPins[i];
            if (writesRegister(pin.EntryLinkType))
                block->fbd->GetEntry(tdOUT, long(i))
                    ->SetLink(m_Registers[std::size_t(pin.index_0)].get(), pin.EntryLinkType,
                              pin.index_0, pin.index_1);
        }
        for (std::size_t i = 0; i < block->inputPins.size(); ++i) {
            const Zm::CZMEntrySettings& pin = block->inputPins[i];
            CZMEntry* entry = block->fbd->GetEntry(tdIN, long(i));
            if (IsRegisterLinkType(pin.EntryLinkType))
                entry->SetLink(m_Registers[std::size_t(pin.index_0)].get(), pin.EntryLinkType,
                               pin.index_0, pin.index_1);
            else if (IsBlockLinkType(pin.EntryLinkType))
                entry->SetLink(
                    m_Blocks[std::size_t(pin.index_0)]->fbd->GetEntry(
                        pin.EntryLinkType == CZMLinkType::FBDOut ? tdOUT : tdIN, pin.index_1),
                    pin.EntryLinkType, pin.index_0, pin.index_1);
        }
    }
}

ZMFBDResult ZMFBDDiagram::Run(IZMExecuteInterface& host)
{
    ZMFBDResult result;
    readInputs(host, result);
    zm_fs_cycle::ZMFBDCycleFault fault;
    for (std::size_t b = 0; b < m_Blocks.size(); ++b)
        if (!runBlock(*m_Blocks[b], long(b), host, fault))
            break;
    if (fault.code != kResultOk)
        fail(result, kResultBlockFailed, fault.text);
    for (const zm_fs_cycle::ZMFBDBlockFailure& failure : fault.failures)
        result.blockFaults.push_back({failure.block, failure.code, failure.text});
    writeOutputs(host, result);
    return result;
}

void ZMFBDDiagram::readInputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    for (auto& reg : m_Registers) {
        reg->SetRegisterDataChanged(false);
        reg->SetWrittenInStep(false);
        if (!isInput(*reg))
            continue;
        CZMData value;
        if (host.GetFromVariable(tdIN, QString::fromStdString(reg->GetTitle()), value))
            *reg->Data() = std::move(value);
        else
            fail(result, kResultVariableMissing,
                 "the program has no variable \"" + reg->GetTitle() + "\" for its register");
    }
}

bool ZMFBDDiagram::runBlock(Block& block, long index, IZMExecuteInterface& host,
                            zm_fs_cycle::ZMFBDCycleFault& fault)
{
    if (block.record.isOff())
        return true;
    CZMFBD& fbd = *block.fbd;
    Zm::uint32_t code = kFBDDone;
    bool assigned = true;
    if (block.own) {
        // One thread runs the diagram, so the refreshed value is read without the pin's lock.
        for (std::size_t i = 0; i < block.inputValues.size(); ++i)
            block.inputValues[i] = *fbd.GetEntry(tdIN, long(i))->Update().Data();
        ZMFBDBlockRun run{block.inputValues, block.outputValues, &host};
        code = block.own->Execute(run);
        for (std::size_t i = 0; i < block.outputValues.size(); ++i)
            if (CZMEntry* pin = fbd.GetEntry(tdOUT, long(i)))
                *pin->Data() = block.outputValues[i];
    } else {
        Zm::uint32_t flags = 0;
        // Blocks that read device data take the host out of the argument.
        QVariant hostArgument = HostVariant(&host);
        code = fbd.Execute(fbd, zmwtmRuntime, flags, &hostArgument);
        // A disabled block, or one cut off by a gate, assigns nothing: its registers stay.
        assigned = !fbd.IsDisabled() && !fbd.IsDisabledByLink() && !fbd.IsDisabledByCondition();
    }
    const bool goOn = zm_fs_cycle::TakeAnswer(code, block.record.title, index, fault);
    // A block that fails writes nothing (its pins keep what they held), so it assigns no
    // register either: another branch into the same variable keeps what it gave.
    assigned = assigned && (code == kFBDDone || code == kFBDLeaveStep);
    if (assigned)
        assignOutputs(block);
    return goOn;
}

// The registers of the outputs of a block that computed in this run. The model's pins passed on
// what the block wrote, each into its register in the register's own type, as the variable it
// stands for takes it (a block reading it back reads that type); a class of the interpreter's
// catalogue gives all its outputs in every run. Each register is marked assigned, which the
// variable is told.
void ZMFBDDiagram::assignOutputs(Block& block)
{
    for (std::size_t i = 0; i < block.outputPins.size(); ++i) {
        const Zm::CZMEntrySettings& pin = block.outputPins[i];
        CZMEntry* entry = block.fbd->GetEntry(tdOUT, long(i));
        if (!entry || !writesRegister(pin.EntryLinkType))
            continue;
        CZMRegister& reg = *m_Registers[std::size_t(pin.index_0)];
        if (reg.IsOff())
            continue;
        if (block.own) {
            giveOutput(*entry, reg);
            reg.SetWrittenInStep(true);
        }
        reg.SetRegisterDataChanged(true);
    }
}

// A variable takes the value of the last of its registers written in this run, and the others
// take it too; a register its block did not write (cut off, disabled, a flip-flop neither set
// nor reset) gives the variable nothing. A variable none of whose registers was written is given
// its last register's value. The variable is told the output was assigned when the block of
// that register computed in the run.
void ZMFBDDiagram::writeOutputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    struct Variable
    {
        Register* source = nullptr;
        std::vector<Register*> registers;
    };
    std::vector<Variable> variables;
    std::unordered_map<std::string, std::size_t> byTitle;
    for (const auto& reg : m_Registers) {
        if (!isOutput(*reg))
            continue;
        const auto [at, added] = byTitle.emplace(reg->GetTitle(), variables.size());
        if (added)
            variables.emplace_back();
        Variable& variable = variables[at->second];
        variable.registers.push_back(reg.get());
        if (!variable.source || reg->IsWrittenInStep() || !variable.source->IsWrittenInStep())
            variable.source = reg.get();
    }
    for (const Variable& variable : variables) {
        Register& source = *variable.source;
        CZMData value;
        source.GetSafeRegisterData(value);
        const bool written = source.IsRegisterDataChanged();
        const CZMDataType type = source.GetRegisterDataType();
        for (Register* reg : variable.registers)
            if (source.IsWrittenInStep() && reg != &source && reg->GetRegisterDataType() == type)
                reg->SetRegisterDataByDimension(value, type);
        if (!host.SetToVariable(tdOUT, QString::fromStdString(source.GetTitle()), value, written))
            fail(result, kResultVariableMissing,
                 "the program has no variable \"" + source.GetTitle() + "\" for its register");
    }
}

} // namespace zm_fbd_intrpr
