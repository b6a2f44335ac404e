/*
 * Gives the words of the intermediate code one spelling each. DoUnit and DoParam also write some
 * of them, such as MOV, MOVA, #A0 and $POP, inside longer literals, so a changed spelling must be
 * changed there and in the interpreter too.
 */
#pragma once

// Words of the intermediate code that the ST interpreter reads: section labels, declaration
// classes, mnemonics and the register and stack operands.

namespace qzm {

inline constexpr char sPROG[] = "PROG";
inline constexpr char sVAR[] = "VAR";
// Posted in each unit between its declarations and the prologue that pops the parameters.
inline constexpr char sBODY[] = "BODY";
inline constexpr char sMAIN[] = "MAIN";
inline constexpr char sLABEL[] = "L";
inline constexpr char sV[] = "V";
inline constexpr char sVI[] = "VI";
inline constexpr char sVO[] = "VO";
inline constexpr char sVG[] = "VG";
// Parameter classes: VA is passed by value, VR by address.
inline constexpr char sARG[] = "VA";
inline constexpr char sREF[] = "VR";
inline constexpr char sZMVG[] = "KVG";
inline constexpr char sZMVR[] = "KVR";
// CAL is followed by a unit's label, EXEC by the name of a built-in function.
inline constexpr char sCAL[] = "CAL";
inline constexpr char sEXEC[] = "EXEC";
inline constexpr char sJMP[] = "JMP";
inline constexpr char sJMPF[] = "JMPF";
inline constexpr char sJMPT[] = "JMPT";
// The source comes first and the target second, as in "MOV @RESULT #A0".
inline constexpr char sMOV[] = "MOV";
inline constexpr char sMOVA[] = "MOVA";
inline constexpr char sADD[] = "ADD";
inline constexpr char sSUB[] = "SUB";
inline constexpr char sMUL[] = "MUL";
inline constexpr char sDIV[] = "DIV";
inline constexpr char sMOD[] = "MOD";
inline constexpr char sNE[] = "NE";
inline constexpr char sEQ[] = "EQ";
inline constexpr char sGT[] = "GT";
inline constexpr char sGE[] = "GE";
inline constexpr char sLT[] = "LT";
inline constexpr char sLE[] = "LE";
inline constexpr char sTST[] = "TST";
inline constexpr char sXOR[] = "XOR";
inline constexpr char sAND[] = "AND";
inline constexpr char sNOT[] = "NOT";
inline constexpr char sBOR[] = "BOR";
inline constexpr char sBXOR[] = "BXOR";
inline constexpr char sBAND[] = "BAND";
inline constexpr char sBNOT[] = "BNOT";
inline constexpr char sNG[] = "NG";
inline constexpr char sSHL[] = "SHL";
inline constexpr char sSHR[] = "SHR";
inline constexpr char sROL[] = "ROL";
inline constexpr char sROR[] = "ROR";
inline constexpr char sPOW[] = "POW";
inline constexpr char sRET[] = "RET";
// A variable's name, not an instruction.
inline constexpr char sRESULT[] = "RESULT";

// Carries each parameter to and from the stack, and a function's result back to the caller.
inline constexpr char kA0[] = "#A0";
inline constexpr char kR0[] = "#R0";
inline constexpr char kNIL[] = "#NIL";
inline constexpr char kPUSH[] = "$PUSH";
inline constexpr char kPOP[] = "$POP";
inline constexpr char kTICK[] = "*TICK";

} // namespace qzm
