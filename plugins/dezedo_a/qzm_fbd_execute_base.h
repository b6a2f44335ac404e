#pragma once

// The frame every block of the fire-alarm block library is built on. A block stands for one
// device of the addressable fire-alarm family (detector, controller, panel, loop, zone,
// annunciator, button): it spreads the device's state words over one output per state bit and
// turns its command inputs into one command code, which it shows on its output "Команда
// управления" and, at run time, hands to the interpreter host, which writes it into the device's
// register.
//
// A block class is its table (ZMFireTable): caption, kind tag, pins, which outputs show which bits
// of which state word, and which command input gives which code. The frame makes Init, Execute and
// Reset from the table; the button and the addressable annunciator, which work on screen elements
// rather than on registers, override Execute.
//
// Execute, in every block:
//   1. with an interpreter host in the last argument (run time), the block's special ids are read
//      through the host into the block's data list and valid-id flag;
//   2. state word k is value k of the data list, truncated toward zero (0 when missing or beyond
//      a 32-bit integer);
//   3. input 0 true ends the step;
//   4. with device data (an argument and valid ids) the state bits come from the state words,
//      otherwise from input 1, so the development environment's simulation works on the pins;
//      an input 1 that holds no state word (InputWord) sets no bit, the outputs keep what they
//      showed, and the step answers zm_fs_cycle::kFBDNoStateWord, which both the simulation and
//      the station tell (the station's outputs of the program are then unreliable);
//   5. exactly one active command input is a command: its code goes to the command output and,
//      with device data, becomes the data list; a new command raises the need-update flag once;
//      a command without a code (an annunciator whose output number is not 1 to 4) is none;
//   6. with a host and the flag raised, the data list goes to the host's UpdateData; a command
//      the host held (it came from unreliable values) counts as not yet given, so the same
//      command asks again in the next step.
//
//   class Shleif final : public ZMFireFBD<Shleif>
//   {
//   public:
//       static constexpr unsigned kClassId = 14;
//       static const ZMFireTable& ClassTable()
//       {
//           static const ZMFireTable table{"Пожарный шлейф", "Shleif", 4, 11, inputs, outputs,
//                                        {{0, 10, 0}}, {{3, 4}, {4, 5}, {2, 3}}, 10};
//           return table;
//       }
//   };
//
// Ownership: the host owns the block object and ends it with Destroy. Thread: one block at a
// time per program (the interpreter host keeps one data list per program). Errors: the blocks
// ignore the hosts' result codes; Execute returns 0, or kFBDNoStateWord (step 4).

#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <string>
#include <vector>

class QVariant;
namespace zm_fbd_interpretator {
class IZMExecuteInterface;
}

namespace zm_dezedo_a_fbd {

// Outputs first to first + count - 1 show bits 0 to count - 1 of state word `word` (shifted by
// 3 (N - 1) on the annunciators of controller output N).
struct ZMFireBits
{
    int first = 0;
    int count = 0;
    int word = 0;
};

// A command input and its code; its position in the table is its bit in the command mask.
struct ZMFireCommand
{
    int input = 0;
    Zm::int32_t code = 0;
};

struct ZMFireTable
{
    std::string caption;
    std::string tag;
    // Pin counts of the palette picture, not of the declared pins.
    Zm::uint32_t paletteInputs = 0;
    Zm::uint32_t paletteOutputs = 0;
    std::vector<std::string> inputs; // after the untitled skip input 0
    std::vector<std::string> outputs;
    std::vector<ZMFireBits> bits;
    std::vector<ZMFireCommand> commands;
    int commandOutput = -1;
    // An annunciator on a controller output N (the block's notifier number, 1 to 4): its bits are
    // those of output N and its codes are (170 + N) * 128 plus the table's code; no code for
    // another N.
    bool perNotifier = false;
};

// State word k of a data list.
Zm::uint32_t StateWord(const QList<double>& data, int k);
// The command code of a mask with exactly one bit set; false when the block has none for it.
bool CommandCode(const ZMFireTable& table, Zm::uint32_t mask, int notifier, Zm::int32_t& code);

class ZMFireFBDBase : public CZMExecuteFBDBase
{
public:
    void Init(IZMFBD& fbd) override;
    void Update(IZMFBD&) override {}
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode mode, Zm::uint32_t& flags,
                         QVariant* value) override;
    // Every declared pin back to the word 0; the command mask stays.
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value) override;

protected:
    virtual const ZMFireTable& Table() const = 0;
    // Step 1: the host found in the argument (null without one), after the refresh through it.
    static zm_fbd_interpretator::IZMExecuteInterface* Refresh(IZMFBD& fbd, QVariant* value,
                                                              bool buttons);
    static bool Skipped(IZMFBD& fbd);
    static unsigned short Word(IZMFBD& fbd, int input);
    // The state word input 1 ("Значение") holds: a whole number from 0 to 65535; false for any
    // other value (not a number, an infinity, a fraction, below 0 or beyond 16 bits).
    static bool InputWord(IZMFBD& fbd, Zm::uint32_t& word);
    static void SetOutput(IZMFBD& fbd, int output, unsigned short value);

    // The mask of the command inputs whose command code was last handed over; 0 for none.
    Zm::uint32_t m_LastCommandMask = 0;

private:
    void WriteBits(IZMFBD& fbd, const ZMFireTable& table, bool device, Zm::uint32_t value,
                   int notifier) const;
    void Command(IZMFBD& fbd, const ZMFireTable& table, bool device, int notifier);
};

// A block class: Block gives kClassId and its table, ClassTable().
template <class Block> class ZMFireFBD : public ZMFireFBDBase
{
public:
    static fbd_draw_info Info()
    {
        const ZMFireTable& table = Block::ClassTable();
        return {table.caption, fbd_draw_info::Pins(table.paletteInputs, table.paletteOutputs),
                CZMFBDDrawType::Rectangle};
    }
    static std::string GetCommentText();
    std::string GetCommentText(IZMFBD&) override { return GetCommentText(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }

protected:
    const ZMFireTable& Table() const override { return Block::ClassTable(); }
};

// The help text of a class id (empty for an unknown one), UTF-8, lines joined by CR LF.
std::string CommentText(unsigned classId);

template <class Block> std::string ZMFireFBD<Block>::GetCommentText()
{
    return CommentText(Block::kClassId);
}

} // namespace zm_dezedo_a_fbd
