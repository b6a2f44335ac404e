#include "zm_st_intrpr/zm_st_intrpr/zm_st_intrpr_tokens.h"

#include "zm_common/plugins/zm_plugin_export.h"

namespace zm_st_interpretator {

// Exported under its plain name, so that tools can read the words the plug-in knows.
extern "C" ZM_PLUGIN_EXPORT const TokenRow TokensTable[kTokenRowCount] = {
    {kTokProg, "PROG"}, {kTokVarSection, "VAR"}, {kTokMain, "MAIN"},     {kTokBody, "BODY"},
    {kKindV, "V"},      {kKindVI, "VI"},         {kKindVO, "VO"},        {kKindVIO, "VIO"},
    {kKindVG, "VG"},    {kKindKVG, "KVG"},       {kKindKVR, "KVR"},      {kKindVA, "VA"},
    {kKindVR, "VR"},    {kTypBool, "BOOL"},      {kTypSInt, "SINT"},     {kTypUSInt, "USINT"},
    {kTypInt, "INT"},   {kTypUInt, "UINT"},      {kTypDInt, "DINT"},     {kTypUDInt, "UDINT"},
    {kTypReal, "REAL"}, {kTypLReal, "LREAL"},    {kTypString, "STRING"}, {kTypArray, "ARRAY"},
    {kOpCal, "CAL"},    {kOpExec, "EXEC"},       {kOpJmp, "JMP"},        {kOpJmpF, "JMPF"},
    {kOpJmpT, "JMPT"},  {kOpMov, "MOV"},         {kOpMovA, "MOVA"},      {kOpAdd, "ADD"},
    {kOpSub, "SUB"},    {kOpMul, "MUL"},         {kOpDiv, "DIV"},        {kOpMod, "MOD"},
    {kOpNe, "NE"},      {kOpEq, "EQ"},           {kOpGt, "GT"},          {kOpGe, "GE"},
    {kOpLt, "LT"},      {kOpLe, "LE"},           {kOpTst, "TST"},        {kOpOr, "OR"},
    {kOpXor, "XOR"},    {kOpAnd, "AND"},         {kOpNot, "NOT"},        {kOpBOr, "BOR"},
    {kOpBXor, "BXOR"},  {kOpBAnd, "BAND"},       {kOpBNot, "BNOT"},      {kOpNg, "NG"},
    {kOpShl, "SHL"},    {kOpShr, "SHR"},         {kOpRol, "ROL"},        {kOpRor, "ROR"},
    {kOpPow, "POW"},    {kOpRet, "RET"},         {kRegA0, "A0"},         {kRegR0, "R0"},
    {kRegR1, "R1"},     {kRegNil, "NIL"},        {kTokPush, "PUSH"},     {kTokPop, "POP"},
    {kTokTick, "TICK"}};

} // namespace zm_st_interpretator
