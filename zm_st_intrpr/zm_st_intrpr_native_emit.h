#pragma once

// A small x86-64 emitter for the tier's native regions: the few instructions the regions use,
// each with a register or a base register and a 32-bit displacement, and jumps to labels bound
// later. A base of rsp or r12 takes the index byte its encoding asks for.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zm_st_interpretator {

namespace native {

enum Reg : int
{
    kRax,
    kRcx,
    kRdx,
    kRbx,
    kRsp,
    kRbp,
    kRsi,
    kRdi,
    kR8,
    kR9,
    kR10,
    kR11,
    kR12,
    kR13,
    kR14,
    kR15
};

// Condition codes of jcc and setcc.
enum Cond : std::uint8_t
{
    kBelow = 0x2,
    kAboveEqual = 0x3,
    kEqual = 0x4,
    kNotEqual = 0x5,
    kBelowEqual = 0x6,
    kAbove = 0x7,
    kParity = 0xA,
    kNoParity = 0xB,
    kLess = 0xC,
    kGreaterEqual = 0xD,
    kLessEqual = 0xE,
    kGreater = 0xF
};

class Emitter
{
public:
    using Label = int;

    std::vector<std::uint8_t> code;

    Label NewLabel()
    {
        bound_.push_back(-1);
        used_.push_back(false);
        return static_cast<Label>(bound_.size() - 1);
    }
    // A jump to the label bound right behind it is left out: the code falls through.
    void Bind(Label label)
    {
        if (pending_ == label)
            pending_ = -1;
        Flush();
        bound_[label] = static_cast<int>(code.size());
    }
    bool Bound(Label label) const { return bound_[label] >= 0; }
    // Long no-operations up to the next line of n bytes (a power of two).
    void Align(std::size_t n)
    {
        Flush();
        Pad(code.size(), (n - code.size() % n) % n);
    }
    // A jump to the label was written (or falls through to it).
    bool Used(Label label) const { return used_[label]; }
    // Writes every jump's distance to its label; false when one was never bound. A jump left
    // right in front of its label (another bound between them) becomes a no-operation of its
    // length: taken, it would still end the processor's fetch there.
    bool Resolve()
    {
        Flush();
        for (const Fixup& f : fixups_) {
            if (bound_[f.label] < 0)
                return false;
            const std::int32_t rel = bound_[f.label] - (f.at + 4);
            std::memcpy(&code[f.at], &rel, 4);
            if (rel == 0 && code[static_cast<std::size_t>(f.at) - 1] == 0xE9) {
                static const std::uint8_t kNop5[] = {0x0F, 0x1F, 0x44, 0x00, 0x00};
                std::memcpy(&code[static_cast<std::size_t>(f.at) - 1], kNop5, 5);
            }
        }
        return true;
    }

    // Jumps, each (with the test or comparison just before a conditional one, which the
    // processor fuses with it) kept within 32 bytes of code that it neither crosses nor ends
    // at the end of: on processors mended for the jump erratum, a jump that does leaves the
    // decoded-instruction cache, and a loop around it runs at the decoders' pace.
    void Jmp(Label to)
    {
        Flush();
        used_[to] = true;
        pending_ = to;
    }
    void Jcc(Cond cond, Label to)
    {
        Flush();
        used_[to] = true;
        const std::size_t start = flagsEnd_ == code.size() ? flagsAt_ : code.size();
        KeepWithin32(start, code.size() + 6 - start);
        Byte(0x0F);
        Byte(0x80 | cond);
        Rel(to);
    }

    // mov r64, [b + d] and back; mov r32 forms; byte moves.
    void Load64(Reg r, Reg b, std::int32_t d) { Mem(true, {0x8B}, r, b, d); }
    void Store64(Reg b, std::int32_t d, Reg r) { Mem(true, {0x89}, r, b, d); }
    void Load32(Reg r, Reg b, std::int32_t d) { Mem(false, {0x8B}, r, b, d); }
    void Store32(Reg b, std::int32_t d, Reg r) { Mem(false, {0x89}, r, b, d); }
    void StoreByte(Reg b, std::int32_t d, Reg r) { Mem(false, {0x88}, r, b, d, r >= 4); }
    void LoadByte(Reg r, Reg b, std::int32_t d) { Mem(false, {0x0F, 0xB6}, r, b, d); }
    void StoreByteImm(Reg b, std::int32_t d, std::uint8_t v)
    {
        Mem(false, {0xC6}, kRax, b, d);
        Byte(v);
    }
    // Forms of a 32-bit immediate (sign-extended into 64 bits where w says): add r, v; mov
    // [b + d], v; add qword [b + d], v; lea r, [b + d]; cmp r, [b + d].
    void AddImm(bool w, Reg r, std::int32_t v)
    {
        Group(w, 0x81, 0, r);
        Imm32(v);
    }
    void StoreImm(bool w, Reg b, std::int32_t d, std::int32_t v)
    {
        Mem(w, {0xC7}, kRax, b, d);
        Imm32(v);
    }
    void AddMemImm(Reg b, std::int32_t d, std::int32_t v)
    {
        Mem(true, {0x81}, kRax, b, d);
        Imm32(v);
    }
    void Lea(Reg r, Reg b, std::int32_t d) { Mem(true, {0x8D}, r, b, d); }
    void CmpMem(Reg r, Reg b, std::int32_t d)
    {
        Flush();
        flagsAt_ = code.size();
        Mem(true, {0x3B}, r, b, d);
        flagsEnd_ = code.size();
    }
    // The shortest of mov r32, imm32 (zero-extended), mov r64, simm32 and movabs.
    void MovImm64(Reg r, std::int64_t v)
    {
        if (v >= 0 && v <= 0xFFFFFFFFLL) {
            Rex(false, 0, r);
            Byte(0xB8 | (r & 7));
            Imm32(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            return;
        }
        if (v >= INT32_MIN && v <= INT32_MAX) {
            Rex(true, 0, r);
            Byte(0xC7);
            Byte(static_cast<std::uint8_t>(0xC0 | (r & 7)));
            Imm32(static_cast<std::int32_t>(v));
            return;
        }
        Rex(true, 0, r);
        Byte(0xB8 | (r & 7));
        std::uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        code.insert(code.end(), bytes, bytes + 8);
    }

    // Register to register, r = r op s: 32 or 64 bits.
    void Mov(bool w, Reg r, Reg s) { RegReg(w, {0x89}, s, r); }
    void Add(bool w, Reg r, Reg s) { RegReg(w, {0x01}, s, r); }
    void Sub(bool w, Reg r, Reg s) { RegReg(w, {0x29}, s, r); }
    void And(bool w, Reg r, Reg s) { RegReg(w, {0x21}, s, r); }
    void Or(bool w, Reg r, Reg s) { RegReg(w, {0x09}, s, r); }
    void Xor(bool w, Reg r, Reg s) { RegReg(w, {0x31}, s, r); }
    // cmp r, simm32.
    void CmpImm(bool w, Reg r, std::int32_t v)
    {
        Flush();
        flagsAt_ = code.size();
        Group(w, 0x81, 7, r);
        Imm32(v);
        flagsEnd_ = code.size();
    }
    void Cmp(bool w, Reg r, Reg s)
    {
        Flush();
        flagsAt_ = code.size();
        RegReg(w, {0x39}, s, r);
        flagsEnd_ = code.size();
    }
    void Test(bool w, Reg r, Reg s)
    {
        Flush();
        flagsAt_ = code.size();
        RegReg(w, {0x85}, s, r);
        flagsEnd_ = code.size();
    }
    void Imul(bool w, Reg r, Reg s) { RegReg(w, {0x0F, 0xAF}, r, s); }
    // Sign- and zero-extensions of r's low bits into r.
    void Movsxd(Reg r) { RegReg(true, {0x63}, r, r); }
    void Movsx8(Reg r) { RegReg(true, {0x0F, 0xBE}, r, r, true); }
    void Movzx8(Reg r) { RegReg(false, {0x0F, 0xB6}, r, r, true); }
    void Movsx16(Reg r) { RegReg(true, {0x0F, 0xBF}, r, r); }
    void Movzx16(Reg r) { RegReg(false, {0x0F, 0xB7}, r, r); }
    void Setcc(Cond cond, Reg r)
    {
        Rex(false, 0, r, r >= 4);
        Byte(0x0F);
        Byte(0x90 | cond);
        Byte(0xC0 | (r & 7));
    }
    // Group-3 and shift forms on r: neg, div, idiv; shl, shr, sar by cl or by n.
    void Neg(Reg r) { Group(false, 0xF7, 3, r); }
    void Div(Reg r) { Group(false, 0xF7, 6, r); }
    void Idiv(Reg r) { Group(false, 0xF7, 7, r); }
    void Cdq() { Byte(0x99); }
    void ShiftCl(int kind, Reg r) { Group(false, 0xD3, kind, r); }
    void ShiftImm(int kind, Reg r, std::uint8_t n)
    {
        Group(false, 0xC1, kind, r);
        Byte(n);
    }
    void Dec(Reg r) { Group(false, 0xFF, 1, r); }
    void ShiftImm64(int kind, Reg r, std::uint8_t n)
    {
        Group(true, 0xC1, kind, r);
        Byte(n);
    }
    void Push(Reg r)
    {
        Rex(false, 0, r);
        Byte(0x50 | (r & 7));
    }
    void Pop(Reg r)
    {
        Rex(false, 0, r);
        Byte(0x58 | (r & 7));
    }
    void Ret() { Byte(0xC3); }

    // SSE2 on xmm registers: a double from a whole number, loads and stores, the unordered
    // comparison, a register zeroed.
    void Cvtsi2sd(int x, Reg r)
    {
        Byte(0xF2);
        RegReg(true, {0x0F, 0x2A}, static_cast<Reg>(x), r);
    }
    // r the double in xmm x truncated toward zero, as TruncateTo64 gives it.
    void Cvttsd2si(Reg r, int x)
    {
        Byte(0xF2);
        RegReg(true, {0x0F, 0x2C}, r, static_cast<Reg>(x));
    }
    void LoadDouble(int x, Reg b, std::int32_t d)
    {
        Byte(0xF2);
        Mem(false, {0x0F, 0x10}, static_cast<Reg>(x), b, d);
    }
    void StoreDouble(Reg b, std::int32_t d, int x)
    {
        Byte(0xF2);
        Mem(false, {0x0F, 0x11}, static_cast<Reg>(x), b, d);
    }
    void MovqToXmm(int x, Reg r)
    {
        Byte(0x66);
        RegReg(true, {0x0F, 0x6E}, static_cast<Reg>(x), r);
    }
    void Ucomisd(int x, int y)
    {
        Byte(0x66);
        RegReg(false, {0x0F, 0x2E}, static_cast<Reg>(x), static_cast<Reg>(y));
    }

    // Scalar double arithmetic x = x op y (0x58 add, 0x59 mul, 0x5C sub, 0x5E div), the
    // roundings between double and float, a copy between xmm registers, the bits of one in r.
    void SseArithmetic(std::uint8_t op, int x, int y)
    {
        Byte(0xF2);
        RegReg(false, {0x0F, op}, static_cast<Reg>(x), static_cast<Reg>(y));
    }
    void Cvtsd2ss(int x, int y)
    {
        Byte(0xF2);
        RegReg(false, {0x0F, 0x5A}, static_cast<Reg>(x), static_cast<Reg>(y));
    }
    void Cvtss2sd(int x, int y)
    {
        Byte(0xF3);
        RegReg(false, {0x0F, 0x5A}, static_cast<Reg>(x), static_cast<Reg>(y));
    }
    void Movapd(int x, int y)
    {
        Byte(0x66);
        RegReg(false, {0x0F, 0x28}, static_cast<Reg>(x), static_cast<Reg>(y));
    }
    // xmm x zeroed, which also ends its wait for the last write of it.
    void Xorpd(int x)
    {
        Byte(0x66);
        RegReg(false, {0x0F, 0x57}, static_cast<Reg>(x), static_cast<Reg>(x));
    }
    void MovqFromXmm(Reg r, int x)
    {
        Byte(0x66);
        RegReg(true, {0x0F, 0x7E}, static_cast<Reg>(x), r);
    }

    static constexpr int kShl = 4;
    static constexpr int kShr = 5;
    static constexpr int kSar = 7;

private:
    struct Fixup
    {
        int at;
        Label label;
    };
    std::vector<int> bound_;
    std::vector<bool> used_;
    std::vector<Fixup> fixups_;
    // A jump not written yet: left out where its label is bound next.
    Label pending_ = -1;
    void Flush()
    {
        if (pending_ < 0)
            return;
        const Label to = pending_;
        pending_ = -1;
        KeepWithin32(code.size(), 5);
        Byte(0xE9);
        Rel(to);
    }
    // The last test or comparison's bytes, which a conditional jump right behind it fuses with.
    std::size_t flagsAt_ = ~std::size_t{0};
    std::size_t flagsEnd_ = ~std::size_t{0};

    // Long no-operations of the recommended forms, 1 to 8 bytes.
    void Pad(std::size_t at, std::size_t n)
    {
        static const std::uint8_t kNops[8][8] = {{0x90},
                                                 {0x66, 0x90},
                                                 {0x0F, 0x1F, 0x00},
                                                 {0x0F, 0x1F, 0x40, 0x00},
                                                 {0x0F, 0x1F, 0x44, 0x00, 0x00},
                                                 {0x66, 0x0F, 0x1F, 0x44, 0x00, 0x00},
                                                 {0x0F, 0x1F, 0x80, 0x00, 0x00, 0x00, 0x00},
                                                 {0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00}};
        std::vector<std::uint8_t> bytes;
        while (n > 0) {
            const std::size_t k = n < 8 ? n : 8;
            bytes.insert(bytes.end(), kNops[k - 1], kNops[k - 1] + k);
            n -= k;
        }
        code.insert(code.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    }
    // The bytes from start on, size of them to be written, moved to the next 32-byte line where
    // they would cross one or end at its end. Only a test or comparison lies between start and
    // the end of the code, with no label bound inside it and no jump to write into it.
    void KeepWithin32(std::size_t start, std::size_t size)
    {
        const std::size_t end = start + size;
        if (start / 32 == (end - 1) / 32 && end % 32 != 0)
            return;
        const std::size_t n = 32 - start % 32;
        Pad(start, n);
        for (int& at : bound_)
            if (at > static_cast<int>(start))
                at += static_cast<int>(n);
        for (Fixup& f : fixups_)
            if (f.at >= static_cast<int>(start))
                f.at += static_cast<int>(n);
    }

    void Byte(std::uint8_t b)
    {
        Flush();
        code.push_back(b);
    }
    void Imm32(std::int32_t v)
    {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        code.insert(code.end(), bytes, bytes + 4);
    }
    void Rel(Label to)
    {
        fixups_.push_back({static_cast<int>(code.size()), to});
        Imm32(0);
    }
    // A REX prefix where the operand size, a high register or a byte register asks for one.
    void Rex(bool w, int reg, int rm, bool byteRegs = false)
    {
        const std::uint8_t rex = static_cast<std::uint8_t>(
            0x40 | (w ? 8 : 0) | ((reg & 8) ? 4 : 0) | ((rm & 8) ? 1 : 0));
        if (rex != 0x40 || byteRegs)
            Byte(rex);
    }
    void Opcode(std::initializer_list<std::uint8_t> op)
    {
        for (std::uint8_t b : op)
            Byte(b);
    }
    // op r, [b + d32]: ModRM of mod 10. Its base field of rsp's number (rsp, r12) says an
    // index byte follows: one of no index and that base.
    void Mem(bool w, std::initializer_list<std::uint8_t> op, Reg r, Reg b, std::int32_t d,
             bool byteRegs = false)
    {
        Rex(w, r, b, byteRegs);
        Opcode(op);
        Byte(static_cast<std::uint8_t>(0x80 | ((r & 7) << 3) | (b & 7)));
        if ((b & 7) == kRsp)
            Byte(0x24);
        Imm32(d);
    }
    // op with ModRM reg = r, rm = s (mod 11).
    void RegReg(bool w, std::initializer_list<std::uint8_t> op, Reg r, Reg s, bool byteRegs = false)
    {
        Rex(w, r, s, byteRegs && (r >= 4 || s >= 4));
        Opcode(op);
        Byte(static_cast<std::uint8_t>(0xC0 | ((r & 7) << 3) | (s & 7)));
    }
    void Group(bool w, std::uint8_t op, int ext, Reg r)
    {
        Rex(w, 0, r);
        Byte(op);
        Byte(static_cast<std::uint8_t>(0xC0 | (ext << 3) | (r & 7)));
    }
};

} // namespace native

} // namespace zm_st_interpretator
