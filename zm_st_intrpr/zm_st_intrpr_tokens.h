#pragma once

// The words of the intermediate code and the codes the scanner gives them, with the type codes
// every value carries.

#include "zm_common/values/zm_types.h"

// The decoded executor runs the functions marked so in its loop; inlined there, an operator's code
// is a constant. The sanitizer build leaves inlining to the compiler: forced into the instrumented
// run loop they made that one file take many minutes to compile, and that build checks behaviour,
// not speed.
#if defined(__SANITIZE_ADDRESS__)
#define ZM_ST_INLINE inline
#else
#define ZM_ST_INLINE inline __attribute__((always_inline))
#endif

// The whole-number steps' rare ways (a division by zero, a wrap into a type other than DINT),
// marked so that the compiler lays the common way out straight on.
#define ZM_ST_RARE(condition) __builtin_expect(static_cast<bool>(condition), false)

namespace zm_st_interpretator {

// One row of the word table: the code in byte 0, the word NUL-terminated behind it.
struct TokenRow
{
    unsigned char code;
    char word[255];
};
inline constexpr int kTokenRowCount = 65;
extern "C" const TokenRow TokensTable[kTokenRowCount];

// Codes of tokens that are no word of the table.
enum TokenCode : Zm::uint8_t
{
    kTokLabelDef = 2, // a name followed by ':'
    kTokName = 3,     // any other word that is not in the table
    kTokNumber = 4,
    kTokVar = 5,    // @name
    kTokRefVar = 6, // ^name
    kTokProg = 0x10,
    kTokVarSection = 0x11,
    kTokMain = 0x12,
    kTokBody = 0x13,
    kKindV = 0x14,
    kKindVI = 0x15,
    kKindVO = 0x16,
    kKindVIO = 0x17,
    kKindVG = 0x18,
    kKindKVG = 0x19,
    kKindKVR = 0x1A,
    kKindVA = 0x1B,
    kKindVR = 0x1C,
    kTypBool = 0x20,
    kTypSInt = 0x21,
    kTypUSInt = 0x22,
    kTypInt = 0x23,
    kTypUInt = 0x24,
    kTypDInt = 0x25,
    kTypUDInt = 0x26,
    kTypReal = 0x27,
    kTypLReal = 0x28,
    kTypString = 0x29,
    kTypArray = 0x2A,
    kOpCal = 0x31,
    kOpExec = 0x32,
    kOpJmp = 0x33,
    kOpJmpF = 0x34,
    kOpJmpT = 0x35,
    kOpMov = 0x36,
    kOpMovA = 0x37,
    kOpAdd = 0x38,
    kOpSub = 0x39,
    kOpMul = 0x3A,
    kOpDiv = 0x3B,
    kOpMod = 0x3C,
    kOpNe = 0x3D,
    kOpEq = 0x3E,
    kOpGt = 0x3F,
    kOpGe = 0x40,
    kOpLt = 0x41,
    kOpLe = 0x42,
    kOpTst = 0x43,
    kOpOr = 0x44,
    kOpXor = 0x45,
    kOpAnd = 0x46,
    kOpNot = 0x47,
    kOpBOr = 0x48,
    kOpBXor = 0x49,
    kOpBAnd = 0x4A,
    kOpBNot = 0x4B,
    kOpNg = 0x4C,
    kOpShl = 0x4D,
    kOpShr = 0x4E,
    kOpRol = 0x4F,
    kOpRor = 0x50,
    kOpPow = 0x51,
    kOpRet = 0x52,
    kTokEnd = 0x53, // the final RET of the text
    kRegA0 = 0x81,
    kRegR0 = 0x82,
    kRegR1 = 0x83,
    kRegNil = 0x84,
    kTokPush = 0x91,
    kTokPop = 0x92,
    kTokTick = 0xA1
};

// The words of the table with their codes, X(code, word), in the table's order: the one list
// behind TokensTable, which the compiler also reads to keep its labels and unit names off them.
// clang-format off
#define ZM_ST_INTERMEDIATE_WORDS(X)                                                                \
    X(kTokProg, "PROG") X(kTokVarSection, "VAR") X(kTokMain, "MAIN") X(kTokBody, "BODY")           \
    X(kKindV, "V") X(kKindVI, "VI") X(kKindVO, "VO") X(kKindVIO, "VIO") X(kKindVG, "VG")           \
    X(kKindKVG, "KVG") X(kKindKVR, "KVR") X(kKindVA, "VA") X(kKindVR, "VR")                        \
    X(kTypBool, "BOOL") X(kTypSInt, "SINT") X(kTypUSInt, "USINT") X(kTypInt, "INT")                \
    X(kTypUInt, "UINT") X(kTypDInt, "DINT") X(kTypUDInt, "UDINT") X(kTypReal, "REAL")              \
    X(kTypLReal, "LREAL") X(kTypString, "STRING") X(kTypArray, "ARRAY")                            \
    X(kOpCal, "CAL") X(kOpExec, "EXEC") X(kOpJmp, "JMP") X(kOpJmpF, "JMPF") X(kOpJmpT, "JMPT")     \
    X(kOpMov, "MOV") X(kOpMovA, "MOVA") X(kOpAdd, "ADD") X(kOpSub, "SUB") X(kOpMul, "MUL")         \
    X(kOpDiv, "DIV") X(kOpMod, "MOD") X(kOpNe, "NE") X(kOpEq, "EQ") X(kOpGt, "GT") X(kOpGe, "GE")  \
    X(kOpLt, "LT") X(kOpLe, "LE") X(kOpTst, "TST") X(kOpOr, "OR") X(kOpXor, "XOR")                 \
    X(kOpAnd, "AND") X(kOpNot, "NOT") X(kOpBOr, "BOR") X(kOpBXor, "BXOR") X(kOpBAnd, "BAND")       \
    X(kOpBNot, "BNOT") X(kOpNg, "NG") X(kOpShl, "SHL") X(kOpShr, "SHR") X(kOpRol, "ROL")           \
    X(kOpRor, "ROR") X(kOpPow, "POW") X(kOpRet, "RET") X(kRegA0, "A0") X(kRegR0, "R0")             \
    X(kRegR1, "R1") X(kRegNil, "NIL") X(kTokPush, "PUSH") X(kTokPop, "POP") X(kTokTick, "TICK")
// clang-format on

// Result codes of loading and running.
enum ResultCode : Zm::uint32_t
{
    kOk = 0,
    kErrEnd = 6,
    kErrMainRetWithCalls = 8,
    kErrBadChar = 9,
    kErrConvert = 10,
    kErrStackEmpty = 11,
    kErrNoLocalSet = 12,
    kErrUnknownBuiltIn = 13,
    kErrNotInstruction = 14,
    kErrDivZero = 15,
    kErrEmptyText = 19,
    kErrNoVarOrMain = 20,
    kErrNotLabel = 21,
    kErrNoLabel = 22,
    kErrNoVar = 23,
    kErrHostEntry = 24,
    kErrRegister = 27,
    kErrDeclKind = 30,
    kErrDeclType = 31,
    kErrDeclValue = 32,
    kErrNumber = 33,
    kErrHexDigit = 34,
    kErrOctDigit = 35,
    kErrBinDigit = 36,
    kErrVarName = 39,
    kErrHashWord = 41,
    kErrDollarWord = 42,
    kErrOperand = 43,
    kErrTstOperand = 59,
    kErrJumpOperand = 60,
    kErrUnaryOperand = 61,
    kErrStarWord = 63,
    kErrTokenTooLong = 64,
    kErrBadReference = 65,
    // The run took more loop passes and calls than its budget allows (see SetRunBudget).
    kErrRunBudget = 66,
    // A call would nest deeper than kCallDepthBound.
    kErrCallsTooDeep = 67
};

inline bool IsInstruction(Zm::uint8_t code)
{
    return code >= kOpCal && code <= kOpRet;
}

inline bool IsRegister(Zm::uint8_t code)
{
    return code >= kRegA0 && code <= kRegNil;
}

} // namespace zm_st_interpretator
