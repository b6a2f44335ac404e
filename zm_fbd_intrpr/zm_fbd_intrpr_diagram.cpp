#include "zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"

#include "core/settings/qzm_fs_settings.h"
#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_common/zm_elf_exports.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr_blocks.h"
#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbds.h"
#include "fbd/model/qzm_fs_program_cycle.h"
#include "fbd/model/qzm_fs_registers.h"

#include <QString>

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

} // namespace

// A block with its two pin lists; it answers its pins' questions about itself and finds the far
// pins of their links in the diagram.
struct ZMFBDDiagram::Block final : IZMFBDEntryOwner
{
    explicit Block(std::vector<std::unique_ptr<Block>>& diagram) : blocks(diagram) {}
    ~Block()
    {
        inputs.Clear();
        outputs.Clear();
    }

    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
    bool IsOff() const override { return record.isOff(); }
    bool IsDisabled() const override { return false; }
    bool IsDisabledByCondition() const override { return false; }
    bool IsDisabledByLink() const override { return false; }
    CZMEntry* GetFBDEntry(CZMDirection side, long block, long pin) override
    {
        if (block < 0 || std::size_t(block) >= blocks.size())
            return nullptr;
        Block& far = *blocks[std::size_t(block)];
        return (side == tdIN ? far.inputs : far.outputs).GetEntry(pin);
    }
    ZMLinkPoints GetCLinkPoint(const QString&, CZMEntriesList*, long) override { return {}; }

    void addPin(const Zm::CZMEntrySettings& pin, CZMDirection side)
    {
        CZMEntriesList& list = side == tdIN ? inputs : outputs;
        list.InsertAfter(-1, new CZMEntry(this, pin, Zm::uint32_t(list.GetCount()), &list));
        (side == tdIN ? inputPins : outputPins).push_back(pin);
        (side == tdIN ? inputValues : outputValues).push_back(pin.value);
    }

    std::vector<std::unique_ptr<Block>>& blocks;
    Zm::CZMFBDSettings record;
    std::vector<Zm::CZMEntrySettings> inputPins;
    std::vector<Zm::CZMEntrySettings> outputPins;
    CZMEntriesList inputs{this};
    CZMEntriesList outputs{this};
    std::vector<CZMData> inputValues;
    std::vector<CZMData> outputValues;
    std::unique_ptr<ZMFBDBlock> object; // null while the block is switched off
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

} // namespace

namespace {

// Before the first block list looks at the program folder: only files that export a block
// library's description are opened, never the programs' own libraries beside them; and the
// built-in block classes join the catalogue with their library.
bool prepareModel()
{
    CZMFBDsList::SetLibraryFilter(
        [](const QString& path) { return zm_elf::ExportsSymbol(path, "GetZMLibDescription"); });
    zm_embedded_fbd::ClassIds();
    return true;
}

} // namespace

// The FBD model's block list that holds the instances of the model's blocks of this diagram.
struct ZMFBDDiagram::ModelBlocks final : IZMDiagram
{
    bool IsModified(bool) override { return false; }
    void SetModified() override {}
    bool ResetModified() override { return false; }
    bool prepared = prepareModel();
    CZMFBDsList list{this};
};

namespace {

// One of the model's blocks, run through its block instance: the run's inputs go into the
// instance's pins, its outputs come back from them.
class ModelBlock final : public ZMFBDBlock
{
public:
    explicit ModelBlock(CZMFBD* fbd) : m_pFBD(fbd) {}
    Zm::uint32_t Execute(ZMFBDBlockRun& run) override
    {
        for (std::size_t i = 0; i < run.inputs.size(); ++i) {
            // As a pushed value does: the pin takes the value and its dimension, so that the
            // typed reads convert from what the value is.
            CZMEntry* pin = m_pFBD->GetEntry(tdIN, long(i));
            *pin->Data() = run.inputs[i];
            if (!pin->IsConstant())
                pin->SetEntryDimension(run.inputs[i].dimension);
        }
        Zm::uint32_t flags = 0;
        // Blocks that read device data take the host out of the argument.
        QVariant host = HostVariant(run.host);
        const Zm::uint32_t code =
            m_pFBD->Execute(*m_pFBD, zmwtmRuntime, flags, run.host ? &host : nullptr);
        for (std::size_t i = 0; i < run.outputs.size(); ++i)
            run.outputs[i] = *m_pFBD->GetEntry(tdOUT, long(i))->Data();
        return code;
    }

private:
    CZMFBD* m_pFBD;
};

} // namespace

ZMFBDDiagram::ZMFBDDiagram() = default;
ZMFBDDiagram::~ZMFBDDiagram() = default;

// The pins keep their records but no links: the interpreter hands them their values. The
// block is started as the program's start starts every block; a failing start is the fault.
std::unique_ptr<ZMFBDBlock>
ZMFBDDiagram::makeModelBlock(const Block& block, zm_fs_cycle::ZMFBDCycleFault& fault, long index)
{
    if (!m_ModelBlocks)
        m_ModelBlocks = std::make_unique<ModelBlocks>();
    int error = 0;
    CZMFBD* fbd = m_ModelBlocks->list.CreateFBD(block.record, false, true, error);
    if (!fbd || !fbd->HasBlockObject())
        return nullptr;
    fbd->RemoveAllEntries();
    for (CZMDirection side : {tdIN, tdOUT})
        for (Zm::CZMEntrySettings pin : side == tdIN ? block.inputPins : block.outputPins) {
            pin.direction = side;
            if (pin.EntryLinkType != CZMLinkType::Constant)
                pin.EntryLinkType = CZMLinkType::NoLink;
            fbd->AddEntry(pin, error);
        }
    zm_fs_cycle::TakeAnswer(zm_fs_cycle::StartBlock(*fbd, zmwtmRuntime), block.record.title, index,
                            fault);
    for (int pass = 0; pass < zm_fs_cycle::kStartResetPasses; ++pass)
        zm_fs_cycle::ResetBlock(*fbd, zmwtmRuntime);
    return std::make_unique<ModelBlock>(fbd);
}

ZMFBDResult ZMFBDDiagram::Load(IZMExecuteInterface& host)
{
    m_Registers.clear();
    m_Blocks.clear();
    m_IdleBlocks.clear();
    m_ModelBlocks.reset();
    const long registers = host.GetRegistersCount();
    for (long i = 0; i < registers; ++i) {
        Zm::CZMRegisterSettings record;
        host.GetRegisterSettings(i, record);
        m_Registers.push_back(std::make_unique<Register>(record));
        *m_Registers.back()->Data() = record.RegisterConstant;
    }
    const long blocks = host.GetFBDsCount();
    for (long i = 0; i < blocks; ++i) {
        m_Blocks.push_back(std::make_unique<Block>(m_Blocks));
        Block& block = *m_Blocks.back();
        host.GetFBDSettings(i, block.record);
        for (CZMDirection side : {tdIN, tdOUT}) {
            const unsigned count = side == tdIN ? block.record.in_count : block.record.out_count;
            for (unsigned pin = 0; pin < count; ++pin) {
                Zm::CZMEntrySettings record;
                host.GetFBDEntrySettings(i, pin, side, record);
                block.addPin(record, side);
            }
        }
    }
    ZMFBDResult result = checkLinks();
    if (result.code == kResultOk)
        result = makeBlocks();
    if (result.code != kResultOk) {
        m_Blocks.clear();
        m_Registers.clear();
        m_IdleBlocks.clear();
        return result;
    }
    linkPins();
    return result;
}

// Gives each pin its far end: input pins the block pin or register they read, output pins the
// register they write.
void ZMFBDDiagram::linkPins()
{
    for (auto& block : m_Blocks) {
        for (CZMDirection side : {tdIN, tdOUT}) {
            const auto& records = side == tdIN ? block->inputPins : block->outputPins;
            CZMEntriesList& list = side == tdIN ? block->inputs : block->outputs;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const Zm::CZMEntrySettings& pin = records[i];
                CZMEntry* entry = list.GetEntry(long(i));
                if (IsRegisterLinkType(pin.EntryLinkType))
                    entry->SetLink(m_Registers[std::size_t(pin.index_0)].get(), pin.EntryLinkType,
                                   pin.index_0, pin.index_1);
                else if (side == tdIN && IsBlockLinkType(pin.EntryLinkType))
                    entry->SetLink(
                        block->GetFBDEntry(pin.EntryLinkType == CZMLinkType::FBDOut ? tdOUT : tdIN,
                                           pin.index_0, pin.index_1),
                        pin.EntryLinkType, pin.index_0, pin.index_1);
            }
        }
    }
}

// A link must name a block, pin or register the diagram holds, and an input never reads itself.
ZMFBDResult ZMFBDDiagram::checkLinks() const
{
    ZMFBDResult result;
    const auto inRange = [](Zm::int32_t index, std::size_t size) {
        return index >= 0 && std::size_t(index) < size;
    };
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        const Block& block = *m_Blocks[b];
        const auto check = [&](const Zm::CZMEntrySettings& pin, bool input, std::size_t number) {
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

ZMFBDResult ZMFBDDiagram::makeBlocks()
{
    ZMFBDResult result;
    std::string unknown;
    zm_fs_cycle::ZMFBDCycleFault started;
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        Block& block = *m_Blocks[b];
        if (block.record.isOff())
            continue;
        const ZMFBDBlockMaker maker =
            ZMFBDBlockCatalogue::Find(block.record.lib_name, block.record.class_id);
        if (maker)
            block.object = maker({block.record, block.inputPins, block.outputPins});
        else
            block.object = makeModelBlock(block, started, long(b));
        if (block.object && !maker && block.record.lib_name == kEmbeddedLibrary &&
            zm_embedded_fbd::ComputesNothing(block.record.class_id))
            m_IdleBlocks.push_back(blockName(block.record, b) + " of class " +
                                   std::to_string(block.record.class_id));
        if (block.object)
            continue;
        if (!unknown.empty())
            unknown += "; ";
        unknown += blockName(block.record, b) + " of class " +
                   std::to_string(block.record.class_id) + " in library \"" +
                   block.record.lib_name + "\"";
    }
    // A library refused as stale or strange is the likely reason; the operator learns which.
    if (!unknown.empty() && m_ModelBlocks && !CZMFBDsList::GetLibraryRefusals().isEmpty())
        unknown += " (" + CZMFBDsList::GetLibraryRefusals().join("; ").toStdString() + ")";
    if (!unknown.empty())
        fail(result, kResultUnknownBlock,
             "the diagram holds blocks no block library of the interpreter provides: " + unknown);
    if (started.code != kResultOk)
        fail(result, kResultBlockFailed, started.text);
    return result;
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
    writeOutputs(host, result);
    return result;
}

void ZMFBDDiagram::readInputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    for (auto& reg : m_Registers) {
        reg->SetRegisterDataChanged(false);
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
    if (!block.object)
        return true;
    // One thread runs the diagram, so the refreshed value is read without the pin's lock.
    for (std::size_t i = 0; i < block.inputValues.size(); ++i)
        block.inputValues[i] = *block.inputs.GetEntry(long(i))->Update().Data();
    ZMFBDBlockRun run{block.inputValues, block.outputValues, &host};
    const Zm::uint32_t code = block.object->Execute(run);
    const bool goOn = zm_fs_cycle::TakeAnswer(code, block.record.title, index, fault);
    // The outputs keep their values as given, dimension included; a register an output writes
    // is marked written for this run.
    for (std::size_t i = 0; i < block.outputPins.size() && i < block.outputValues.size(); ++i) {
        CZMEntry* pin = block.outputs.GetEntry(long(i));
        *pin->Data() = block.outputValues[i];
        const CZMLinkType type = block.outputPins[i].EntryLinkType;
        if (type != CZMLinkType::RegisterOut && type != CZMLinkType::RegisterInOut)
            continue;
        CZMRegister* reg = pin->GetLinkToRegister();
        if (reg->IsOff())
            continue;
        *reg->Data() = block.outputValues[i];
        reg->SetRegisterDataChanged(true);
    }
    return goOn;
}

void ZMFBDDiagram::writeOutputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    for (const auto& reg : m_Registers) {
        if (!isOutput(*reg))
            continue;
        CZMData value;
        reg->GetSafeRegisterData(value);
        if (!host.SetToVariable(tdOUT, QString::fromStdString(reg->GetTitle()), value,
                                reg->IsRegisterDataChanged()))
            fail(result, kResultVariableMissing,
                 "the program has no variable \"" + reg->GetTitle() + "\" for its register");
    }
}

} // namespace zm_fbd_intrpr
