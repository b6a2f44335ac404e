#include "plugins/dezedo_a/qzm_fbd_execute_base.h"

#include "fbd/model/qzm_fs_block_faults.h"
#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"

#include <cmath>

namespace zm_dezedo_a_fbd {

using zm_fbd_interpretator::IZMExecuteInterface;

namespace {

bool single(Zm::uint32_t mask)
{
    return mask != 0 && (mask & (mask - 1)) == 0;
}

int lowestBit(Zm::uint32_t mask)
{
    int bit = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

} // namespace

Zm::uint32_t StateWord(const QList<double>& data, int k)
{
    if (k >= data.size())
        return 0;
    const double value = data[k];
    // A value beyond a 32-bit integer (or not a number) carries no state.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return 0;
    return Zm::uint32_t(Zm::int32_t(value));
}

bool CommandCode(const ZMFireTable& table, Zm::uint32_t mask, int notifier, Zm::int32_t& code)
{
    if (!single(mask))
        return false;
    const std::size_t bit = std::size_t(lowestBit(mask));
    if (bit >= table.commands.size())
        return false;
    code = table.commands[bit].code;
    if (!table.perNotifier)
        return true;
    if (notifier < 1 || notifier > 4)
        return false;
    code += (170 + notifier) * 128;
    return true;
}

void ZMFireFBDBase::Init(IZMFBD& fbd)
{
    const ZMFireTable& table = Table();
    fbd.ClearFBDParams();
    fbd.SetFBDCaption(table.caption);
    fbd.SetSpecialParams(table.tag);
    fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
    for (const std::string& title : table.inputs)
        fbd.CreateAndAddFBDValueEntry(tdIN, title, dtUINT, 0.0, 0);
    for (const std::string& title : table.outputs)
        fbd.CreateAndAddFBDValueEntry(tdOUT, title, dtUINT, 0.0, 0);
}

Zm::uint32_t ZMFireFBDBase::Reset(IZMFBD& fbd, CZMWorkingThreadMode, bool, Zm::uint32_t&, QVariant*)
{
    const ZMFireTable& table = Table();
    for (std::size_t i = 0; i <= table.inputs.size(); ++i)
        fbd.ResetValueEntryAsWord(tdIN, int(i), 0);
    for (std::size_t i = 0; i < table.outputs.size(); ++i)
        fbd.ResetValueEntryAsWord(tdOUT, int(i), 0);
    return 0;
}

IZMExecuteInterface* ZMFireFBDBase::Refresh(IZMFBD& fbd, QVariant* value, bool buttons)
{
    IZMExecuteInterface* host = zm_fbd_interpretator::HostFromVariant(value);
    if (!host)
        return nullptr;
    QStringList& ids = fbd.GetSpecialID();
    if (buttons)
        host->SetSpecialButtonData(ids);
    else
        host->SetSpecialData(ids);
    fbd.SetValidId(host->isValideId());
    fbd.SetData(host->GetSpecialData());
    return host;
}

bool ZMFireFBDBase::Skipped(IZMFBD& fbd)
{
    bool skip = false;
    fbd.GetValueFromEntryAsBool(tdIN, 0, skip);
    return skip;
}

unsigned short ZMFireFBDBase::Word(IZMFBD& fbd, int input)
{
    unsigned short value = 0;
    fbd.GetValueFromEntryAsWord(tdIN, input, value);
    return value;
}

void ZMFireFBDBase::SetOutput(IZMFBD& fbd, int output, unsigned short value)
{
    fbd.SetValueToEntryAsWord(tdOUT, output, value, false);
}

Zm::uint32_t ZMFireFBDBase::Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&,
                                    QVariant* value)
{
    const ZMFireTable& table = Table();
    Refresh(fbd, value, false);
    const int notifier = table.perNotifier ? fbd.GetNotifierNumber() : 0;
    if (Skipped(fbd))
        return 0;
    const bool device = value && fbd.GetValidId();
    // Without device data the state comes from the value input; one that holds no state word
    // shows none, as a device that stopped answering: the outputs keep what they showed.
    Zm::uint32_t input = 0;
    const bool reading = device || InputWord(fbd, input);
    if (reading)
        WriteBits(fbd, table, device, input, notifier);
    if (table.commandOutput >= 0)
        Command(fbd, table, device, notifier);
    // The host is taken afresh: only a host found now receives the command.
    IZMExecuteInterface* host = zm_fbd_interpretator::HostFromVariant(value);
    if (host && fbd.isNeedUpdateData()) {
        host->UpdateData(QStringList(fbd.GetSpecialID()), fbd.GetData());
        fbd.NeedUpdateData(false);
        // A command the host held (it came from unreliable values) is not yet given: the same
        // command in the next step asks again.
        if (host->isLastUpdateHeld())
            m_LastCommandMask = 0;
    }
    return reading ? 0 : zm_fs_cycle::kFBDNoStateWord;
}

bool ZMFireFBDBase::InputWord(IZMFBD& fbd, Zm::uint32_t& word)
{
    // Taken as the number it comes as: the pin's word conversion makes -1, an infinity or a NaN
    // the word 65535, every alarm at once, and 70000 another word.
    double number = 0.0;
    fbd.GetValueFromEntryAnyDimensionAsDouble(tdIN, 1, number);
    if (!(number >= 0.0 && number <= 65535.0) || std::trunc(number) != number)
        return false;
    word = Zm::uint32_t(number);
    return true;
}

void ZMFireFBDBase::WriteBits(IZMFBD& fbd, const ZMFireTable& table, bool device,
                              Zm::uint32_t value, int notifier) const
{
    const QList<double> data = fbd.GetData();
    // Controller output N reports its three states from bit 3 (N - 1) on (taken modulo 32).
    const Zm::uint32_t shift = table.perNotifier ? Zm::uint32_t(3 * (notifier - 1)) : 0;
    for (const ZMFireBits& group : table.bits) {
        const Zm::uint32_t source = device ? StateWord(data, group.word) : value;
        for (int k = 0; k < group.count; ++k) {
            const Zm::uint32_t bit = (shift + Zm::uint32_t(k)) & 31u;
            SetOutput(fbd, group.first + k, (source >> bit) & 1u);
        }
    }
}

void ZMFireFBDBase::Command(IZMFBD& fbd, const ZMFireTable& table, bool device, int notifier)
{
    Zm::uint32_t mask = 0;
    for (std::size_t b = 0; b < table.commands.size(); ++b)
        if (Word(fbd, table.commands[b].input) != 0)
            mask |= 1u << b;
    Zm::int32_t code = 0;
    const bool coded = CommandCode(table, mask, notifier, code);
    if (!device) {
        if (!single(mask))
            SetOutput(fbd, table.commandOutput, 0);
        else if (coded)
            SetOutput(fbd, table.commandOutput, (unsigned short)code);
        return;
    }
    // A command without a code (an annunciator on no output 1 to 4) sends nothing: the data list
    // still holds the registers just read, which the send would write back as a command.
    if (!coded) {
        fbd.SetData(0.0);
        m_LastCommandMask = 0;
        return;
    }
    if (mask != m_LastCommandMask) {
        fbd.NeedUpdateData(true);
        m_LastCommandMask = mask;
    }
    SetOutput(fbd, table.commandOutput, (unsigned short)code);
    fbd.SetData(double(code));
}

} // namespace zm_dezedo_a_fbd
