// The native regions' x86-64 emitter against an independent decoder, objdump of binutils: every
// instruction form the regions use, with every register and base register (rsp and r12 among
// them, which take an index byte) and a spread of displacements and immediates, each written in
// the decoder's Intel syntax beside the bytes the emitter gave; then jumps to labels before and
// after them, with the padding that keeps a jump within its 32-byte line and the jump left out
// where its label follows. One objdump run decodes the whole batch. Skipped without objdump.

#include "zm_st_intrpr/zm_st_intrpr_native_emit.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zm_st_interpretator::native;

// The index is the register's number in the instruction encoding, so static_cast<Reg>(i) and entry
// i of each of the four name tables must mean the same register. Reordering one table would make
// correct bytes look wrong.
const char* const kNames64[16] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                  "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
const char* const kNames32[16] = {"eax", "ecx", "edx",  "ebx",  "esp",  "ebp",  "esi",  "edi",
                                  "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
const char* const kNames16[16] = {"ax",  "cx",  "dx",   "bx",   "sp",   "bp",   "si",   "di",
                                  "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
// Numbers 4 to 7 are spl, bpl, sil and dil only when the instruction carries a REX prefix; without
// one the same numbers select ah, ch, dh and bh. Expecting these names therefore also checks that
// the emitter adds the prefix for byte operands in those registers.
const char* const kNames8[16] = {"al",  "cl",  "dl",   "bl",   "spl",  "bpl",  "sil",  "dil",
                                 "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};

// A register's name by operand size: 64, 32, 16 and 8 bits, and an xmm register's.
const auto Q = [](int r) { return std::string(kNames64[r]); };
const auto D = [](int r) { return std::string(kNames32[r]); };
const auto W = [](int r) { return std::string(kNames16[r]); };
const auto B = [](int r) { return std::string(kNames8[r]); };
// Takes the same width flag as the emitter's methods, so one w picks both the encoding and the
// expected name.
const auto Rw = [](bool w, int r) { return w ? Q(r) : D(r); };
const auto X = [](int x) { return "xmm" + std::to_string(x); };

// Lower case and without leading zeros, as objdump prints numbers. The prefix is written out
// because the # flag of printf drops it for zero, while the decoder shows 0x0.
std::string Hex(std::uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(v));
    return text;
}
// An immediate as the decoder shows it: the operand's bits, sign-extended to its size.
std::string Imm(bool w, std::int32_t v)
{
    // For -1 the wide form gives 0xffffffffffffffff and the narrow one 0xffffffff; the narrow cast
    // to 32 bits keeps the sign from spreading into the upper half that Hex would print.
    return w ? Hex(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)))
             : Hex(static_cast<std::uint32_t>(v));
}
// [b + d] with a signed displacement; a zero one is shown too, as mod 10 always carries it.
std::string At(int b, std::int32_t d)
{
    // Widened before the sign is turned, since -INT32_MIN does not fit in 32 bits. With b = 0, a
    // displacement of -0x80 gives [rax-0x80] and INT32_MIN gives [rax-0x80000000].
    const std::int64_t wide = d;
    return "[" + Q(b) + (wide < 0 ? "-" : "+") +
           Hex(static_cast<std::uint64_t>(wide < 0 ? -wide : wide)) + "]";
}

// Condition codes with their jcc and setcc suffixes.
const std::pair<Cond, const char*> kConds[] = {
    {kBelow, "b"},       {kAboveEqual, "ae"},   {kEqual, "e"},      {kNotEqual, "ne"},
    {kBelowEqual, "be"}, {kAbove, "a"},         {kParity, "p"},     {kNoParity, "np"},
    {kLess, "l"},        {kGreaterEqual, "ge"}, {kLessEqual, "le"}, {kGreater, "g"}};
const std::pair<int, const char*> kShifts[] = {
    {Emitter::kShl, "shl"}, {Emitter::kShr, "shr"}, {Emitter::kSar, "sar"}};

// Near zero, on both sides of the 8-bit displacement's bounds, the distance a stray index byte
// would be read from, and the ends of the range.
const std::int32_t kDisps[] = {0,     1,     -1,     8,           0x7F,      0x80,
                               -0x80, -0x81, 0x1234, -0x3D000000, INT32_MAX, INT32_MIN};
// 0x7F and -0x80 are the last values a sign-extended byte can hold, and 0x80 is the first that it
// cannot. If 0x80 were squeezed into such a byte, it would decode as -0x80 and the texts would
// differ.
const std::int32_t kImms[] = {0, 1, -1, 0x7F, 0x80, -0x80, 0x12345678, INT32_MAX, INT32_MIN};
const std::uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
// Counts for the 32-bit shifts, whose range ends at 31. The 64-bit shifts add 32 to each, which
// gives 32, 33, 39 and 63.
const std::uint8_t kCounts[] = {0, 1, 7, 31};

// Serves both sides of the comparison: Forms::Add fills it with what was meant, Decoded with what
// objdump read. The offset counts bytes from the start of the whole code buffer, and the text has
// single spaces only, so that the two can be compared directly.
struct Instruction
{
    std::size_t at;
    std::size_t size;
    std::string text;
};

// What objdump made of the bytes: each instruction by its offset, its size up to the next one.
std::map<std::size_t, Instruction> Decoded(const QByteArray& listing, std::size_t codeSize)
{
    // Matches offset, colon, tab, byte column, tab and text. Headings and blank lines lack this
    // shape and are passed over. An instruction broken over two listing lines would leave a second
    // line without text, which the width given to objdump prevents.
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9a-f]+):\\t[0-9a-f ]+\\t(.*)$"));
    std::map<std::size_t, Instruction> out;
    // Points into the map while more entries go in, which is sound because inserting into a
    // std::map does not move its elements.
    Instruction* last = nullptr;
    for (const QString& text : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const std::size_t at = m.captured(1).toULongLong(nullptr, 16);
        QString body = m.captured(2);
        // objdump may append a note after " #", such as a resolved address; it is not part of the
        // instruction and would spoil the comparison.
        const int comment = body.indexOf(QLatin1String(" #"));
        if (comment >= 0)
            body.truncate(comment);
        // The size is known only once the next instruction's offset is: offsets 0 and 4 make the
        // first one 4 bytes long.
        if (last != nullptr)
            last->size = at - last->at;
        // The size stays 0 until the next line or the end of the loop fills it in. simplified()
        // folds the run of spaces objdump puts after a mnemonic into one, as the expected texts
        // are written.
        last = &out[at];
        *last = {at, 0, body.simplified().toStdString()};
    }
    // No line follows the last instruction, so the end of the code bounds it. With no matching
    // line at all, last is still null and the map comes back empty.
    if (last != nullptr)
        last->size = codeSize - last->at;
    return out;
}

// The bytes objdump decodes, one run for all of them; empty with why when it cannot run.
QByteArray Disassemble(const std::vector<std::uint8_t>& code, std::string& why)
{
    // Removes the folder and the file in it when the function returns, so objdump has to be
    // finished by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.bin"));
    QFile file(path);
    // A short write counts as a failure too, since objdump would otherwise decode a truncated
    // batch.
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(code.data()), qint64(code.size())) !=
            qint64(code.size())) {
        why = "cannot write the code to " + path.toStdString();
        return {};
    }
    // Closing flushes what QFile still buffers; another process reading the file earlier could
    // miss its tail.
    file.close();
    QProcess objdump;
    // A raw binary has no header or sections, so the format and the machine must be named and -D
    // used to decode all of it. An x86 instruction has at most 15 bytes, so a width of 16 keeps
    // each on one line.
    objdump.start(QStringLiteral("objdump"),
                  {QStringLiteral("-D"), QStringLiteral("-b"), QStringLiteral("binary"),
                   QStringLiteral("-m"), QStringLiteral("i386:x86-64"), QStringLiteral("-M"),
                   QStringLiteral("intel"), QStringLiteral("--insn-width=16"), path});
    // Waits without a time limit. The call also returns false when the process could not be
    // started, which ends in the same failure message.
    if (!objdump.waitForFinished(-1) || objdump.exitStatus() != QProcess::NormalExit ||
        objdump.exitCode() != 0) {
        why = "objdump failed: " + objdump.readAllStandardError().toStdString();
        return {};
    }
    return objdump.readAllStandardOutput();
}

// Used for failure messages only. The second bound on i stops at the end of the code if the range
// reaches past it. Each byte takes two digits, a space and the closing zero, which fills text
// exactly.
std::string Bytes(const std::vector<std::uint8_t>& code, std::size_t at, std::size_t size)
{
    std::string out;
    for (std::size_t i = at; i < at + size && i < code.size(); ++i) {
        char text[4];
        std::snprintf(text, sizeof(text), "%02x ", code[i]);
        out += text;
    }
    return out;
}

// Each form emitted with the text the decoder must show for it.
class Forms
{
public:
    // One buffer takes all the forms and, later, the jump part of the test, so the offsets in
    // expected stay valid as indexes into the finished code.
    Emitter e;
    std::vector<Instruction> expected;

    // Runs write at once and measures how far the buffer grew. The recorded size lets the test
    // notice an encoding whose text is right but whose length the decoder sees differently.
    void Add(const std::string& text, const std::function<void(Emitter&)>& write)
    {
        const std::size_t at = e.code.size();
        write(e);
        expected.push_back({at, e.code.size() - at, text});
    }

    // Each entry carries its own offset, so the order of the groups does not matter to the
    // comparison. The bytes are only decoded, never run, so forms that overwrite rsp or return are
    // harmless here.
    void AddAll()
    {
        AddMemoryForms();
        AddRegisterForms();
        AddImmediateForms();
        AddSseForms();
        Add("cdq", [](Emitter& e) { e.Cdq(); });
        Add("ret", [](Emitter& e) { e.Ret(); });
    }

private:
    // The full cross product: 16 registers, 16 bases, 12 displacements and 10 forms make 30720
    // instructions. It is needed because the register and the base each add a bit to the prefix,
    // and some bases change the addressing bytes, so a mistake may show for a single pair only.
    void AddMemoryForms()
    {
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 16; ++b)
                for (std::int32_t d : kDisps) {
                    const Reg rr = static_cast<Reg>(r);
                    const Reg rb = static_cast<Reg>(b);
                    const std::string m = At(b, d);
                    Add("mov " + Q(r) + ",QWORD PTR " + m,
                        [=](Emitter& e) { e.Load64(rr, rb, d); });
                    Add("mov QWORD PTR " + m + "," + Q(r),
                        [=](Emitter& e) { e.Store64(rb, d, rr); });
                    Add("mov " + D(r) + ",DWORD PTR " + m,
                        [=](Emitter& e) { e.Load32(rr, rb, d); });
                    Add("mov DWORD PTR " + m + "," + D(r),
                        [=](Emitter& e) { e.Store32(rb, d, rr); });
                    // The byte stored is the register's low one, so r from 4 to 7 needs the prefix
                    // even where neither register is above 7.
                    Add("mov BYTE PTR " + m + "," + B(r),
                        [=](Emitter& e) { e.StoreByte(rb, d, rr); });
                    Add("movzx " + D(r) + ",BYTE PTR " + m,
                        [=](Emitter& e) { e.LoadByte(rr, rb, d); });
                    Add("lea " + Q(r) + "," + m, [=](Emitter& e) { e.Lea(rr, rb, d); });
                    Add("cmp " + Q(r) + ",QWORD PTR " + m,
                        [=](Emitter& e) { e.CmpMem(rr, rb, d); });
                    // Here r counts xmm registers instead of general ones, hence the plain int
                    // where the other calls pass rr.
                    Add("movsd " + X(r) + ",QWORD PTR " + m,
                        [=](Emitter& e) { e.LoadDouble(r, rb, d); });
                    Add("movsd QWORD PTR " + m + "," + X(r),
                        [=](Emitter& e) { e.StoreDouble(rb, d, r); });
                }
        for (int b = 0; b < 16; ++b)
            for (std::int32_t d : kDisps) {
                const Reg rb = static_cast<Reg>(b);
                const std::string m = At(b, d);
                for (std::uint8_t v : kBytes)
                    Add("mov BYTE PTR " + m + "," + Hex(v),
                        [=](Emitter& e) { e.StoreByteImm(rb, d, v); });
                for (std::int32_t v : kImms) {
                    // Even the 64-bit store carries only a 32-bit immediate, which the processor
                    // sign-extends; Imm(true, v) spells out the extended value.
                    Add("mov QWORD PTR " + m + "," + Imm(true, v),
                        [=](Emitter& e) { e.StoreImm(true, rb, d, v); });
                    Add("mov DWORD PTR " + m + "," + Imm(false, v),
                        [=](Emitter& e) { e.StoreImm(false, rb, d, v); });
                    Add("add QWORD PTR " + m + "," + Imm(true, v),
                        [=](Emitter& e) { e.AddMemImm(rb, d, v); });
                }
            }
    }

    void AddRegisterForms()
    {
        using Op = void (Emitter::*)(bool, Reg, Reg);
        // Nine operations share one signature, so pointers to the methods let a single loop cover
        // them. The first register is the destination, which the decoder's Intel syntax also names
        // first.
        const std::pair<Op, const char*> ops[] = {
            {&Emitter::Mov, "mov"}, {&Emitter::Add, "add"},   {&Emitter::Sub, "sub"},
            {&Emitter::And, "and"}, {&Emitter::Or, "or"},     {&Emitter::Xor, "xor"},
            {&Emitter::Cmp, "cmp"}, {&Emitter::Test, "test"}, {&Emitter::Imul, "imul"}};
        for (int r = 0; r < 16; ++r) {
            const Reg rr = static_cast<Reg>(r);
            for (int s = 0; s < 16; ++s) {
                const Reg rs = static_cast<Reg>(s);
                for (bool w : {false, true})
                    for (const auto& op : ops)
                        Add(std::string(op.second) + " " + Rw(w, r) + "," + Rw(w, s),
                            [=](Emitter& e) { (e.*op.first)(w, rr, rs); });
            }
            // The extensions from here on take one register and widen its own low part, so both
            // operands of the text are built from r.
            Add("movsxd " + Q(r) + "," + D(r), [=](Emitter& e) { e.Movsxd(rr); });
            Add("movsx " + Q(r) + "," + B(r), [=](Emitter& e) { e.Movsx8(rr); });
            Add("movzx " + D(r) + "," + B(r), [=](Emitter& e) { e.Movzx8(rr); });
            Add("movsx " + Q(r) + "," + W(r), [=](Emitter& e) { e.Movsx16(rr); });
            Add("movzx " + D(r) + "," + W(r), [=](Emitter& e) { e.Movzx16(rr); });
            for (const auto& cond : kConds)
                Add(std::string("set") + cond.second + " " + B(r),
                    [=](Emitter& e) { e.Setcc(cond.first, rr); });
            Add("neg " + D(r), [=](Emitter& e) { e.Neg(rr); });
            Add("div " + D(r), [=](Emitter& e) { e.Div(rr); });
            Add("idiv " + D(r), [=](Emitter& e) { e.Idiv(rr); });
            Add("dec " + D(r), [=](Emitter& e) { e.Dec(rr); });
            for (const auto& shift : kShifts) {
                Add(std::string(shift.second) + " " + D(r) + ",cl",
                    [=](Emitter& e) { e.ShiftCl(shift.first, rr); });
                for (std::uint8_t n : kCounts) {
                    Add(std::string(shift.second) + " " + D(r) + "," + Hex(n),
                        [=](Emitter& e) { e.ShiftImm(shift.first, rr, n); });
                    // n + 32 reaches counts that only a 64-bit shift can use: 31 becomes 63, shown
                    // as 0x3f. The text and the call must add the same 32.
                    Add(std::string(shift.second) + " " + Q(r) + "," + Hex(n + 32u),
                        [=](Emitter& e) { e.ShiftImm64(shift.first, rr, std::uint8_t(n + 32)); });
                }
            }
            Add("push " + Q(r), [=](Emitter& e) { e.Push(rr); });
            Add("pop " + Q(r), [=](Emitter& e) { e.Pop(rr); });
        }
    }

    void AddImmediateForms()
    {
        // The shortest move: a zero-extended 32-bit one, a sign-extended one, a whole 64 bits.
        const std::int64_t values[] = {
            0,        1,         0x7FFFFFFF,    0x80000000LL,  0xFFFFFFFFLL,
            -1,       INT32_MIN, -0x80000001LL, 0x100000000LL, INT64_MIN,
            INT64_MAX};
        for (int r = 0; r < 16; ++r) {
            const Reg rr = static_cast<Reg>(r);
            for (std::int32_t v : kImms)
                for (bool w : {false, true}) {
                    Add("add " + Rw(w, r) + "," + Imm(w, v),
                        [=](Emitter& e) { e.AddImm(w, rr, v); });
                    Add("cmp " + Rw(w, r) + "," + Imm(w, v),
                        [=](Emitter& e) { e.CmpImm(w, rr, v); });
                }
            for (std::int64_t v : values) {
                const std::uint64_t u = static_cast<std::uint64_t>(v);
                // The order of the tests matters. 0x80000000 is taken by the first, as a 32-bit
                // move clears the upper half; so only negative numbers reach the second, where -1
                // becomes a sign-extended move to rax. -0x80000001 and 0x100000000 fit neither and
                // need movabs.
                const std::string text = v >= 0 && v <= 0xFFFFFFFFLL ? "mov " + D(r) + "," + Hex(u)
                                         : v >= INT32_MIN && v <= INT32_MAX
                                             ? "mov " + Q(r) + "," + Hex(u)
                                             : "movabs " + Q(r) + "," + Hex(u);
                Add(text, [=](Emitter& e) { e.MovImm64(rr, v); });
            }
        }
    }

    // The byte beside each name is handed to SseArithmetic to choose the operation, so a pair must
    // be changed as a whole.
    static constexpr std::pair<const char*, std::uint8_t> kSseArithmetic[] = {
        {"addsd", 0x58}, {"mulsd", 0x59}, {"subsd", 0x5C}, {"divsd", 0x5E}};

    void AddSseForms()
    {
        // x is always an xmm register, while r stands for a general register in some forms and for
        // a second xmm register in others.
        for (int x = 0; x < 16; ++x)
            for (int r = 0; r < 16; ++r) {
                const Reg rr = static_cast<Reg>(r);
                Add("cvtsi2sd " + X(x) + "," + Q(r), [=](Emitter& e) { e.Cvtsi2sd(x, rr); });
                Add("cvttsd2si " + Q(r) + "," + X(x), [=](Emitter& e) { e.Cvttsd2si(rr, x); });
                Add("movq " + X(x) + "," + Q(r), [=](Emitter& e) { e.MovqToXmm(x, rr); });
                Add("ucomisd " + X(x) + "," + X(r), [=](Emitter& e) { e.Ucomisd(x, r); });
                Add("cvtsd2ss " + X(x) + "," + X(r), [=](Emitter& e) { e.Cvtsd2ss(x, r); });
                Add("cvtss2sd " + X(x) + "," + X(r), [=](Emitter& e) { e.Cvtss2sd(x, r); });
                Add("movapd " + X(x) + "," + X(r), [=](Emitter& e) { e.Movapd(x, r); });
                // Xorpd takes one register and uses it for both operands, so once for each x is
                // enough; without the condition it would be repeated 16 times.
                if (r == 0)
                    Add("xorpd " + X(x) + "," + X(x), [=](Emitter& e) { e.Xorpd(x); });
                Add("movq " + Q(r) + "," + X(x), [=](Emitter& e) { e.MovqFromXmm(rr, x); });
                // The init-capture op = op is there because a structured binding cannot be
                // captured by [=] alone before C++20.
                for (const auto& [name, op] : kSseArithmetic)
                    Add(std::string(name) + " " + X(x) + "," + X(r),
                        [=, op = op](Emitter& e) { e.SseArithmetic(op, x, r); });
            }
    }
};

// Padding can have several lengths. The longer forms decode as nop with an operand, hence the
// prefix test, and the two-byte one is shown as xchg ax,ax.
bool IsNop(const std::string& text)
{
    return text.rfind("nop", 0) == 0 || text == "xchg ax,ax";
}

TEST(StInterpreterNativeEmitter, EveryFormDecodesAsWrittenWithEveryRegisterAndJumpsReachTheirLabels)
{
    if (QStandardPaths::findExecutable(QStringLiteral("objdump")).isEmpty())
        GTEST_SKIP() << "objdump (Debian's binutils, installed by scripts/setup) is not on PATH: "
                        "no independent decoder to check the emitter's bytes against";

    Forms forms;
    forms.AddAll();
    // Separates the two parts: the exact comparison covers the bytes before this offset, the
    // looser checks of the jumps those from it on.
    const std::size_t formsEnd = forms.e.code.size();

    // Jumps after a comparison, forward and back, over instructions of varied lengths so that
    // some need the padding; each label marked by a move of its number into eax, which the
    // jumps' targets must reach past any padding.
    Emitter& e = forms.e;
    // Label 0, one for each condition and four more for the unconditional jumps: 12 + 5 = 17. The
    // last is bound without a mark, so 16 marks are expected at the end.
    const int kLabels = int(std::size(kConds)) + 5;
    std::vector<Emitter::Label> labels;
    for (int i = 0; i < kLabels; ++i)
        labels.push_back(e.NewLabel());
    // 1000 is 0x3e8, so label 3 shows as "mov eax,0x3eb". No other instruction in this part may
    // load eax with an immediate, or it would be taken for a mark.
    const auto mark = [&](int i) {
        e.Bind(labels[i]);
        e.MovImm64(kRax, 1000 + i);
    };
    std::vector<std::pair<std::string, int>> jumps; // mnemonic, label
    // Bound before any jump is written, which makes every jump to label 0 a backward one.
    mark(0);
    int next = 1;
    for (const auto& cond : kConds) {
        // Adds none to four moves, each forced to the ten-byte form by its 64-bit constant, to
        // shift the jumps to different places within a 32-byte line. They go to rcx so as not to
        // look like marks.
        for (int k = 0; k < next % 5; ++k)
            e.MovImm64(kRcx, INT64_MIN + k);
        // Each condition gets a forward jump behind a cmp and a backward one behind a test.
        e.Cmp(true, kRax, kRcx);
        e.Jcc(cond.first, labels[next]);
        e.Test(false, kRdx, kRdx);
        e.Jcc(cond.first, labels[0]);
        // Must follow the order in which the jumps are emitted, since the checks below pair them
        // with the decoded ones by index alone.
        jumps.push_back({std::string("j") + cond.second, next});
        jumps.push_back({std::string("j") + cond.second, 0});
        mark(next++);
    }
    e.Jmp(labels[0]);
    jumps.push_back({"jmp", 0});
    e.Jmp(labels[next]);
    jumps.push_back({"jmp", next});
    e.Align(16);
    mark(next++);
    // A jump to the label right behind it is left out; one with another label bound between
    // them becomes a no-operation.
    e.Jmp(labels[next]);
    // The jump before this mark is deliberately not entered in jumps, so if it were still emitted,
    // the count of decoded jumps would not match.
    mark(next++);
    e.Jmp(labels[next]);
    e.Bind(labels[next + 1]);
    mark(next++);
    e.Ret();
    // All 17 labels are bound by now, so every jump has a target to be resolved to before the
    // bytes go to the decoder.
    ASSERT_TRUE(e.Resolve());

    std::string why;
    const QByteArray listing = Disassemble(e.code, why);
    ASSERT_FALSE(listing.isEmpty()) << why;
    const std::map<std::size_t, Instruction> decoded = Decoded(listing, e.code.size());

    // Every mismatch is counted but only the first 20 are printed: one form of the wrong length
    // can throw the decoder out of step for those that follow it.
    int wrong = 0;
    for (const Instruction& want : forms.expected) {
        const auto got = decoded.find(want.at);
        // An offset missing from the map means the decoder was in the middle of another
        // instruction there, so that counts as a mismatch as well.
        const bool same =
            got != decoded.end() && got->second.text == want.text && got->second.size == want.size;
        if (!same && ++wrong <= 20)
            ADD_FAILURE() << "bytes " << Bytes(e.code, want.at, want.size) << "written for \""
                          << want.text << "\" decode as \""
                          << (got == decoded.end() ? std::string("(no instruction there)")
                                                   : got->second.text)
                          << "\""
                          << (got != decoded.end() && got->second.size != want.size
                                  ? " of " + std::to_string(got->second.size) + " bytes"
                                  : std::string());
    }
    EXPECT_EQ(wrong, 0) << "of " << forms.expected.size() << " forms";

    // The jump part: the marks in order, each jump where it was written, reaching its label's
    // mark past any padding, and none across or at the end of a 32-byte line.
    std::map<int, std::size_t> marks;
    std::vector<const Instruction*> seen;
    // Takes the first instruction at or after the boundary; the map's order by offset keeps the
    // marks and jumps in the order they were written.
    for (auto it = decoded.lower_bound(formsEnd); it != decoded.end(); ++it) {
        const std::string& text = it->second.text;
        // The number starts after the eight characters of "mov eax,": 0x3e8 is 1000, which gives
        // label 0.
        if (text.rfind("mov eax,", 0) == 0)
            marks[int(std::stoul(text.substr(8), nullptr, 16)) - 1000] = it->first;
        if (text[0] == 'j')
            seen.push_back(&it->second);
        else if (!IsNop(text) && text.rfind("mov", 0) != 0 && text.rfind("cmp", 0) != 0 &&
                 text.rfind("test", 0) != 0 && text != "ret")
            ADD_FAILURE() << "unexpected \"" << text << "\" at " << it->first;
    }
    ASSERT_EQ(marks.size(), std::size_t(next));
    ASSERT_EQ(seen.size(), jumps.size());
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        const Instruction& jump = *seen[i];
        // The text is a mnemonic, a space and the target. The file is decoded as starting at
        // address 0, so the target is directly an offset and thus a key of the map.
        const std::size_t space = jump.text.find(' ');
        EXPECT_EQ(jump.text.substr(0, space), jumps[i].first) << "at " << jump.at;
        auto target = decoded.find(std::stoul(jump.text.substr(space + 1), nullptr, 16));
        // A label may be bound just ahead of padding, in which case the jump lands on
        // no-operations that run on into the mark.
        while (target != decoded.end() && IsNop(target->second.text))
            ++target;
        ASSERT_NE(target, decoded.end()) << jump.text;
        EXPECT_EQ(target->first, marks[jumps[i].second]) << jump.text << " at " << jump.at;
        EXPECT_EQ(jump.at / 32, (jump.at + jump.size - 1) / 32) << jump.text << " at " << jump.at;
        EXPECT_NE((jump.at + jump.size) % 32, 0u) << jump.text << " at " << jump.at;
    }
}

} // namespace
