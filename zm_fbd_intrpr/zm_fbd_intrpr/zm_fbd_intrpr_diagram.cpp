/*
 * Holds an FBD program's diagram and computes it once per Run. Load copies registers, blocks and
 * pins from the host, checks the links and then makes the block objects; a fault in any of this
 * leaves the diagram empty. Run reads the input registers from the program's variables, executes
 * the blocks in their stored order and writes the output registers back. Links are kept as
 * indices, which runBlock uses without a check, so it depends on checkLinks having passed.
 */
#include "zm_fbd_intrpr/zm_fbd_intrpr/zm_fbd_intrpr_diagram.h"

#include "core/settings/qzm_fs_settings.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr/zm_fbd_intrpr_blocks.h"

#include <QString>

#include <utility>

namespace zm_fbd_intrpr {

using namespace zm_fbd_interpretator;

struct ZMFBDDiagram::Register
{
    Zm::CZMRegisterSettings record;
    CZMData value;
    bool written = false; // by a block in this run

    // Constant and switched-off registers are never exchanged with the host. A direction that is
    // neither tdIN nor tdOUT makes the register both input and output.
    bool TakesPart() const
    {
        return record.RegisterLinkType != CZMLinkType::Constant && !record.isOff();
    }
    bool IsInput() const { return TakesPart() && record.direction != tdOUT; }
    bool IsOutput() const { return TakesPart() && record.direction != tdIN; }
};

struct ZMFBDDiagram::Block
{
    Zm::CZMFBDSettings record;
    std::vector<Zm::CZMEntrySettings> inputPins;
    std::vector<Zm::CZMEntrySettings> outputPins;
    // Values in pin order, one for each pin, kept from run to run; links from other blocks read
    // them directly.
    std::vector<CZMData> inputs;
    std::vector<CZMData> outputs;
    std::unique_ptr<ZMFBDBlock> object; // null while the block is switched off
};

namespace {

// Numbers start at 1 for the reader: index 0 with title Add gives block 1 "Add".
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

// Defined here because Register and Block are complete only in this file, and the members that
// hold them need the full types.
ZMFBDDiagram::ZMFBDDiagram() = default;
ZMFBDDiagram::~ZMFBDDiagram() = default;

ZMFBDResult ZMFBDDiagram::Load(IZMExecuteInterface& host)
{
    m_Registers.clear();
    m_Blocks.clear();
    const long registers = host.GetRegistersCount();
    // A negative count becomes 0; cast to size_t as it is, it would ask for a huge vector.
    m_Registers.resize(std::size_t(std::max(0L, registers)));
    for (long i = 0; i < registers; ++i) {
        Register& reg = m_Registers[std::size_t(i)];
        host.GetRegisterSettings(i, reg.record);
        // The start value, which a constant register keeps unless a block writes to it.
        reg.value = reg.record.RegisterConstant;
    }
    const long blocks = host.GetFBDsCount();
    m_Blocks.resize(std::size_t(std::max(0L, blocks)));
    for (long i = 0; i < blocks; ++i) {
        Block& block = m_Blocks[std::size_t(i)];
        host.GetFBDSettings(i, block.record);
        block.inputPins.resize(block.record.in_count);
        block.outputPins.resize(block.record.out_count);
        for (unsigned pin = 0; pin < block.record.in_count; ++pin)
            host.GetFBDEntrySettings(i, pin, tdIN, block.inputPins[pin]);
        for (unsigned pin = 0; pin < block.record.out_count; ++pin)
            host.GetFBDEntrySettings(i, pin, tdOUT, block.outputPins[pin]);
        // The stored pin values fill both vectors before the first run, so a link to a block that
        // has not run yet reads a defined value.
        for (const Zm::CZMEntrySettings& pin : block.inputPins)
            block.inputs.push_back(pin.value);
        for (const Zm::CZMEntrySettings& pin : block.outputPins)
            block.outputs.push_back(pin.value);
    }
    // Links come first, so no block object is made for a diagram with a broken link.
    ZMFBDResult result = checkLinks();
    if (result.code == kResultOk)
        result = makeBlocks();
    if (result.code != kResultOk) {
        m_Registers.clear();
        m_Blocks.clear();
    }
    return result;
}

ZMFBDResult ZMFBDDiagram::checkLinks() const
{
    ZMFBDResult result;
    // The sign is tested before the cast, since -1 as size_t would be a huge number. With size 2,
    // the indices 0 and 1 pass.
    const auto inRange = [](Zm::int32_t index, std::size_t size) {
        return index >= 0 && std::size_t(index) < size;
    };
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        const Block& block = m_Blocks[b];
        // An output pin is checked only for a register link, since runBlock follows no other link
        // from an output.
        const auto check = [&](const Zm::CZMEntrySettings& pin, bool input, std::size_t number) {
            bool good = true;
            if (IsRegisterLinkType(pin.EntryLinkType))
                good = inRange(pin.index_0, m_Registers.size());
            else if (input && IsBlockLinkType(pin.EntryLinkType)) {
                good = inRange(pin.index_0, m_Blocks.size());
                if (good) {
                    // index_1 counts among the far block's outputs or inputs, depending on the
                    // link type, so the far block must be known to exist first.
                    const Block& far = m_Blocks[std::size_t(pin.index_0)];
                    good = inRange(pin.index_1, pin.EntryLinkType == CZMLinkType::FBDOut
                                                    ? far.outputs.size()
                                                    : far.inputs.size());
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
    for (std::size_t b = 0; b < m_Blocks.size(); ++b) {
        Block& block = m_Blocks[b];
        // A switched-off block needs no library; its null object makes runBlock pass over it.
        if (block.record.isOff())
            continue;
        const ZMFBDBlockMaker maker =
            ZMFBDBlockCatalogue::Find(block.record.lib_name, block.record.class_id);
        if (maker)
            block.object = maker({block.record, block.inputPins, block.outputPins});
        // A class without a maker and a maker that returned null end up the same: the block is
        // listed as unknown.
        if (block.object)
            continue;
        // All unknown blocks are gathered, so that one message names them together.
        if (!unknown.empty())
            unknown += "; ";
        unknown += blockName(block.record, b) + " of class " +
                   std::to_string(block.record.class_id) + " in library \"" +
                   block.record.lib_name + "\"";
    }
    if (!unknown.empty())
        fail(result, kResultUnknownBlock,
             "the diagram holds blocks no block library of the interpreter provides: " + unknown);
    return result;
}

ZMFBDResult ZMFBDDiagram::Run(IZMExecuteInterface& host)
{
    ZMFBDResult result;
    readInputs(host, result);
    // A block sees this run's outputs of the blocks before it and the previous run's outputs of
    // those after it. If block 1 reads block 2, it gets in run 5 what block 2 gave in run 4.
    for (Block& block : m_Blocks)
        runBlock(block, host, result);
    writeOutputs(host, result);
    return result;
}

void ZMFBDDiagram::readInputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    for (Register& reg : m_Registers) {
        // Cleared for every register, before the input test, so that written speaks of this run
        // alone.
        reg.written = false;
        if (!reg.IsInput())
            continue;
        CZMData value;
        // When the variable is missing, the register keeps its earlier value and the run goes on
        // with the fault noted.
        if (host.GetFromVariable(tdIN, QString::fromStdString(reg.record.title), value))
            reg.value = std::move(value);
        else
            fail(result, kResultVariableMissing,
                 "the program has no variable \"" + reg.record.title + "\" for its register");
    }
}

void ZMFBDDiagram::runBlock(Block& block, IZMExecuteInterface& host, ZMFBDResult& result)
{
    if (!block.object)
        return;
    for (std::size_t i = 0; i < block.inputPins.size(); ++i) {
        const Zm::CZMEntrySettings& pin = block.inputPins[i];
        // Computed before the link type is known; it is used only in the linked branches, where
        // checkLinks has vouched for the index.
        const auto far = std::size_t(pin.index_0);
        if (pin.EntryLinkType == CZMLinkType::FBDOut)
            block.inputs[i] = m_Blocks[far].outputs[std::size_t(pin.index_1)];
        else if (pin.EntryLinkType == CZMLinkType::FBDIn)
            block.inputs[i] = m_Blocks[far].inputs[std::size_t(pin.index_1)];
        else if (IsRegisterLinkType(pin.EntryLinkType) && !m_Registers[far].record.isOff())
            block.inputs[i] = m_Registers[far].value;
        else
            block.inputs[i] = pin.value;
    }
    ZMFBDBlockRun run{block.inputs, block.outputs, &host};
    // A failure code does not end the run: the outputs as they stand still go to the registers,
    // and the next blocks execute.
    const Zm::uint32_t code = block.object->Execute(run);
    if (code != kResultOk)
        fail(result, kResultBlockFailed,
             "block \"" + block.record.title + "\" failed with code " + std::to_string(code));
    // The block gets outputs as a vector it may change, so its size is tested along with the pin
    // count.
    for (std::size_t i = 0; i < block.outputPins.size() && i < block.outputs.size(); ++i) {
        const Zm::CZMEntrySettings& pin = block.outputPins[i];
        if (pin.EntryLinkType != CZMLinkType::RegisterOut &&
            pin.EntryLinkType != CZMLinkType::RegisterInOut)
            continue;
        Register& reg = m_Registers[std::size_t(pin.index_0)];
        if (reg.record.isOff())
            continue;
        // Set at once, so later blocks of this run read the new value; when two blocks write one
        // register, the later one wins.
        reg.value = block.outputs[i];
        reg.written = true;
    }
}

void ZMFBDDiagram::writeOutputs(IZMExecuteInterface& host, ZMFBDResult& result)
{
    for (const Register& reg : m_Registers) {
        if (!reg.IsOutput())
            continue;
        // The value is sent even when no block wrote it in this run; reg.written tells the host
        // which case it is.
        if (!host.SetToVariable(tdOUT, QString::fromStdString(reg.record.title), reg.value,
                                reg.written))
            fail(result, kResultVariableMissing,
                 "the program has no variable \"" + reg.record.title + "\" for its register");
    }
}

} // namespace zm_fbd_intrpr
