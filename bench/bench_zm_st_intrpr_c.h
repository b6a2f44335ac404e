#pragma once

// The ST interpreter benchmark's programs in C++ (bench_zm_st_intrpr_c.cpp, built at -O2), each
// taking the bound its ST and Lua forms have written in and giving their result.

namespace zm_st_bench_c {

double Loop(int n);
double Collatz(int n);
double Calls(int n);
double Gcds(int n);
double Integer(int n);
double Branches(int n);
double Recursion(int n);
double Reals(int n);
double Bits(int n);
double Takeuchi(int n);
double LReals(int n);
double Sort8(int n);
double Bumps(int n);
double LMixes(int n);
double DMixes(int n);
double LClamps(int n);
double ClampRefs(int n);
double ClampVals(int n);
double DClamps(int n);
double Folds(int n);
double States(int n);
double Lags(int n);
double ClampExprs(int n);
double WhileIfs(int n);
double Repeats(int n);
double Edges(int n);
double Windows(int n);
double Words(int n);
double PiLoops(int n);
double Breaks(int n);
double Labels(int n);
double Converts(int n);
double Debounces(int n);
double Crc16s(int n);
double Packs(int n);
double Searches(int n);
double NestedCases(int n);
double Scales(int n);
double DebouncedInputs(int n);

} // namespace zm_st_bench_c
