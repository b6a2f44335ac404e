// The ST interpreter plug-in on a few algorithmic programs (loops, arithmetic, branches, calls,
// reals, bits), in IL instructions per second, beside the same algorithms in Lua 5.4 and in C++
// at -O2 run in the same session (see docs/performance.md); the Lua and C++ cases report the ST
// program's time over theirs as st_ratio, each of their runs paired with a run of the ST program
// just before it. The plug-in is loaded by file name as the runtime loads it; a copy of the
// interpreter built into this program counts the instructions of one run. For figures, run it
// with --benchmark_repetitions=5 and take the median st_ratio. Every run of every side must
// succeed and each side's result agree with the C++ form's, else the benchmark fails.

#include "bench/bench_zm_st_intrpr_c.h"
#include "tests/zm_st_intrpr/zm_st_intrpr_test_support.h"
#include "zm_st_intrpr/zm_st_intrpr.h"

#include "bench/zm_bench_main.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

using namespace zm_st_intrpr_test;

struct Algorithm
{
    const char* name;
    const char* st;  // the program; its output r holds the result
    const char* lua; // the same algorithm as a Lua function run() returning the result
    double (*c)(int);
    int bound; // the bound the ST and Lua forms have written in, given to the C++ form
};

const Algorithm kAlgorithms[] = {
    {"loop",
     "PROGRAM Loop VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO r := r + (i * i) MOD 7; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do r = r + (i * i) % 7 end return r end",
     zm_st_bench_c::Loop, 20000},
    {"collatz",
     "PROGRAM Collatz VAR_OUTPUT r : DINT; END_VAR VAR n : DINT; x : DINT; END_VAR\n"
     "r := 0; FOR n := 1 TO 300 DO x := n;\n"
     "WHILE x <> 1 DO IF x MOD 2 = 0 THEN x := x / 2; ELSE x := 3 * x + 1; END_IF;\n"
     "r := r + 1; END_WHILE; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for n = 1, 300 do local x = n while x ~= 1 do "
     "if x % 2 == 0 then x = x // 2 else x = 3 * x + 1 end r = r + 1 end end return r end",
     zm_st_bench_c::Collatz, 300},
    {"calls",
     "FUNCTION Fib : DINT VAR_ARG n : DINT; END_VAR\n"
     "IF n < 2 THEN RESULT := n; ELSE RESULT := Fib(n - 1) + Fib(n - 2); END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM Calls VAR_OUTPUT r : DINT; END_VAR r := Fib(18); END_PROGRAM\n",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "function run() return fib(18) end",
     zm_st_bench_c::Calls, 18},
    {"gcd",
     "FUNCTION Gcd : DINT VAR_ARG a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
     "WHILE b <> 0 DO t := a MOD b; a := b; b := t; END_WHILE; RESULT := a; END_FUNCTION\n"
     "PROGRAM Gcds VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 60 DO FOR j := 1 TO 60 DO r := r + Gcd(i, j); END_FOR; END_FOR;\n"
     "END_PROGRAM\n",
     "local function gcd(a, b) while b ~= 0 do a, b = b, a % b end return a end "
     "function run() local r = 0 for i = 1, 60 do for j = 1, 60 do r = r + gcd(i, j) end end "
     "return r end",
     zm_st_bench_c::Gcds, 60},
    // Five more shapes, written apart from the four above.
    {"integer",
     "PROGRAM Integer VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO r := r + (i * 7 + 3) / 5 - i MOD 11; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do r = r + (i * 7 + 3) // 5 - i % 11 end "
     "return r end",
     zm_st_bench_c::Integer, 20000},
    {"branches",
     "PROGRAM Branches VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO\n"
     "CASE i MOD 8 OF 0: r := r + 1; 1: r := r + 3; 2: r := r - 2; 3, 4: r := r + i MOD 5;\n"
     "5..6: r := r * 2; ELSE r := r + 7; END_CASE;\n"
     "IF r > 100000 THEN r := r - 99999;\n"
     "ELSIF r < 0 OR (r > 500 AND i MOD 3 = 0) THEN r := r + 11; END_IF;\n"
     "END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do local m = i % 8 "
     "if m == 0 then r = r + 1 elseif m == 1 then r = r + 3 elseif m == 2 then r = r - 2 "
     "elseif m == 3 or m == 4 then r = r + i % 5 elseif m == 5 or m == 6 then r = r * 2 "
     "else r = r + 7 end "
     "if r > 100000 then r = r - 99999 elseif r < 0 or (r > 500 and i % 3 == 0) then "
     "r = r + 11 end end return r end",
     zm_st_bench_c::Branches, 20000},
    {"recursion",
     "FUNCTION Tak : DINT VAR_ARG x : DINT; y : DINT; z : DINT; END_VAR\n"
     "IF y < x THEN RESULT := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));\n"
     "ELSE RESULT := z; END_IF; END_FUNCTION\n"
     "PROGRAM Recursion VAR_OUTPUT r : DINT; END_VAR r := Tak(14, 9, 4); END_PROGRAM\n",
     "local function tak(x, y, z) if y < x then "
     "return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) end return z end "
     "function run() return tak(14, 9, 4) end",
     zm_st_bench_c::Recursion, 14},
    {"reals",
     "PROGRAM Reals VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; x : LREAL; END_VAR\n"
     "r := 0.0; FOR i := 1 TO 5000 DO x := i * 0.25;\n"
     "r := r + SQRT(x) * SIN(x) - x / (1.0 + r * r); END_FOR; END_PROGRAM\n",
     "function run() local r = 0.0 for i = 1, 5000 do local x = i * 0.25 "
     "r = r + math.sqrt(x) * math.sin(x) - x / (1.0 + r * r) end return r end",
     zm_st_bench_c::Reals, 5000},
    {"bits",
     "PROGRAM Bits VAR_OUTPUT r : UDINT; END_VAR VAR i : DINT; x : UDINT; END_VAR\n"
     "x := 2463534242; r := 0; FOR i := 1 TO 20000 DO\n"
     "x := x XOR (x SHL 13); x := x XOR (x SHR 17); x := x XOR (x SHL 5);\n"
     "r := r + ((x AND 255) XOR (r SHR 3)); END_FOR; END_PROGRAM\n",
     "function run() local x, r = 2463534242, 0 for i = 1, 20000 do "
     "x = x ~ ((x << 13) & 0xFFFFFFFF) x = x ~ (x >> 17) x = x ~ ((x << 5) & 0xFFFFFFFF) "
     "r = (r + ((x & 255) ~ (r >> 3))) & 0xFFFFFFFF end return r end",
     zm_st_bench_c::Bits, 20000},
    // Two more, written apart again: deeper three-argument recursion, and LREAL arithmetic
    // without built-ins (a damped oscillator stepped by Euler's method).
    {"tak",
     "FUNCTION Tak : DINT VAR_ARG x : DINT; y : DINT; z : DINT; END_VAR\n"
     "IF y < x THEN RESULT := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y));\n"
     "ELSE RESULT := z; END_IF; END_FUNCTION\n"
     "PROGRAM Takeuchi VAR_OUTPUT r : DINT; END_VAR r := Tak(18, 12, 6); END_PROGRAM\n",
     "local function tak(x, y, z) if y < x then "
     "return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) end return z end "
     "function run() return tak(18, 12, 6) end",
     zm_st_bench_c::Takeuchi, 18},
    {"lreals",
     "PROGRAM LReals VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; x : LREAL; v : LREAL; a : LREAL; END_VAR\n"
     "r := 0.0; x := 1.0; v := 0.0; FOR i := 1 TO 20000 DO\n"
     "a := 0.5 - 4.0 * x - 0.1 * v; v := v + a * 0.001; x := x + v * 0.001;\n"
     "r := r + x * x / (1.0 + v * v); END_FOR; END_PROGRAM\n",
     "function run() local r, x, v = 0.0, 1.0, 0.0 for i = 1, 20000 do "
     "local a = 0.5 - 4.0 * x - 0.1 * v v = v + a * 0.001 x = x + v * 0.001 "
     "r = r + x * x / (1.0 + v * v) end return r end",
     zm_st_bench_c::LReals, 20000},
    // Helpers that update their caller's variables through VAR_REF parameters, which Lua writes
    // as a function returning the new values: eight values sorted by a network of 19
    // compare-and-swap calls, and a bare call with one reference; beside them a function of
    // three LREAL arguments and the same over DINT.
    {"sort8",
     "FUNCTION Order : BOOL VAR_REF a : DINT; b : DINT; END_VAR VAR t : DINT; END_VAR\n"
     "IF a > b THEN t := a; a := b; b := t; END_IF; END_FUNCTION\n"
     "PROGRAM Sort8 VAR_OUTPUT r : DINT; END_VAR VAR n : DINT; v0 : DINT; v1 : DINT;\n"
     "v2 : DINT; v3 : DINT; v4 : DINT; v5 : DINT; v6 : DINT; v7 : DINT; END_VAR\n"
     "r := 0; FOR n := 1 TO 300 DO\n"
     "v0 := (n * 37) MOD 101; v1 := (n * 53) MOD 101; v2 := (n * 71) MOD 101;\n"
     "v3 := (n * 13) MOD 101; v4 := (n * 89) MOD 101; v5 := (n * 29) MOD 101;\n"
     "v6 := (n * 61) MOD 101; v7 := (n * 43) MOD 101;\n"
     "Order(v0, v2); Order(v1, v3); Order(v4, v6); Order(v5, v7); Order(v0, v4);\n"
     "Order(v1, v5); Order(v2, v6); Order(v3, v7); Order(v0, v1); Order(v2, v3);\n"
     "Order(v4, v5); Order(v6, v7); Order(v2, v4); Order(v3, v5); Order(v1, v4);\n"
     "Order(v3, v6); Order(v1, v2); Order(v3, v4); Order(v5, v6);\n"
     "r := r + v0 + v3 * 3 + v7 * 7 - v4; END_FOR; END_PROGRAM\n",
     "local function order(a, b) if a > b then return b, a end return a, b end "
     "function run() local r = 0 for n = 1, 300 do "
     "local v0, v1, v2, v3 = (n * 37) % 101, (n * 53) % 101, (n * 71) % 101, (n * 13) % 101 "
     "local v4, v5, v6, v7 = (n * 89) % 101, (n * 29) % 101, (n * 61) % 101, (n * 43) % 101 "
     "v0, v2 = order(v0, v2) v1, v3 = order(v1, v3) v4, v6 = order(v4, v6) "
     "v5, v7 = order(v5, v7) v0, v4 = order(v0, v4) v1, v5 = order(v1, v5) "
     "v2, v6 = order(v2, v6) v3, v7 = order(v3, v7) v0, v1 = order(v0, v1) "
     "v2, v3 = order(v2, v3) v4, v5 = order(v4, v5) v6, v7 = order(v6, v7) "
     "v2, v4 = order(v2, v4) v3, v5 = order(v3, v5) v1, v4 = order(v1, v4) "
     "v3, v6 = order(v3, v6) v1, v2 = order(v1, v2) v3, v4 = order(v3, v4) "
     "v5, v6 = order(v5, v6) r = r + v0 + v3 * 3 + v7 * 7 - v4 end return r end",
     zm_st_bench_c::Sort8, 300},
    {"reference",
     "FUNCTION Bump : BOOL VAR_REF x : DINT; END_VAR x := (x * 3 + 1) AND 65535; END_FUNCTION\n"
     "PROGRAM Bumps VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO Bump(r); END_FOR; END_PROGRAM\n",
     "local function bump(x) return (x * 3 + 1) & 65535 end "
     "function run() local r = 0 for i = 1, 20000 do r = bump(r) end return r end",
     zm_st_bench_c::Bumps, 20000},
    {"lcall3",
     "FUNCTION Mix : LREAL VAR_ARG a : LREAL; b : LREAL; c : LREAL; END_VAR\n"
     "RESULT := a * b + c; END_FUNCTION\n"
     "PROGRAM LMixes VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0.0; FOR i := 1 TO 20000 DO r := Mix(r, 0.5, 1.25); END_FOR; END_PROGRAM\n",
     "local function mix(a, b, c) return a * b + c end "
     "function run() local r = 0.0 for i = 1, 20000 do r = mix(r, 0.5, 1.25) end return r end",
     zm_st_bench_c::LMixes, 20000},
    {"dcall3",
     "FUNCTION Mix : DINT VAR_ARG a : DINT; b : DINT; c : DINT; END_VAR\n"
     "RESULT := a * b + c; END_FUNCTION\n"
     "PROGRAM DMixes VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO r := Mix(r, -1, 3); END_FOR; END_PROGRAM\n",
     "local function mix(a, b, c) return a * b + c end "
     "function run() local r = 0 for i = 1, 20000 do r = mix(r, -1, 3) end return r end",
     zm_st_bench_c::DMixes, 20000},
    // Helpers of LREAL values and references: a clamp of a variable through a reference between
    // two literal bounds, the same between variable bounds, the clamp as a value function, the
    // value function over DINT beside them, and a reference folded by one IF on a real.
    {"lclamp",
     "FUNCTION LClamp : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF x : LREAL; END_VAR\n"
     "IF x < lo THEN x := lo; ELSIF x > hi THEN x := hi; END_IF; END_FUNCTION\n"
     "PROGRAM LClamps VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; x : LREAL; END_VAR\n"
     "r := 0.0; FOR i := 1 TO 20000 DO x := (i MOD 200) * 0.125 - 12.5;\n"
     "LClamp(-5.0, 5.0, x); r := r + x; END_FOR; END_PROGRAM\n",
     "local function lclamp(lo, hi, x) if x < lo then return lo elseif x > hi then return hi end "
     "return x end "
     "function run() local r = 0.0 for i = 1, 20000 do local x = (i % 200) * 0.125 - 12.5 "
     "x = lclamp(-5.0, 5.0, x) r = r + x end return r end",
     zm_st_bench_c::LClamps, 20000},
    {"clampref",
     "FUNCTION ClampRef : BOOL VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF v : LREAL; END_VAR\n"
     "IF v < lo THEN v := lo; END_IF; IF v > hi THEN v := hi; END_IF; END_FUNCTION\n"
     "PROGRAM ClampRefs VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; x : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
     "r := 0.0; x := 0.0; lo := -3.0; hi := 7.5; FOR i := 1 TO 20000 DO\n"
     "x := x + (i MOD 7) * 0.5 - 1.4; ClampRef(lo, hi, x); r := r + x; END_FOR; END_PROGRAM\n",
     "local function clampref(lo, hi, v) if v < lo then v = lo end if v > hi then v = hi end "
     "return v end "
     "function run() local r, x, lo, hi = 0.0, 0.0, -3.0, 7.5 for i = 1, 20000 do "
     "x = x + (i % 7) * 0.5 - 1.4 x = clampref(lo, hi, x) r = r + x end return r end",
     zm_st_bench_c::ClampRefs, 20000},
    {"clampval",
     "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
     "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM ClampVals VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; x : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
     "r := 0.0; x := 0.0; lo := -3.0; hi := 7.5; FOR i := 1 TO 20000 DO\n"
     "x := Clamp(x + (i MOD 7) * 0.5 - 1.4, lo, hi); r := r + x; END_FOR; END_PROGRAM\n",
     "local function clamp(v, lo, hi) if v < lo then return lo elseif v > hi then return hi end "
     "return v end "
     "function run() local r, x, lo, hi = 0.0, 0.0, -3.0, 7.5 for i = 1, 20000 do "
     "x = clamp(x + (i % 7) * 0.5 - 1.4, lo, hi) r = r + x end return r end",
     zm_st_bench_c::ClampVals, 20000},
    {"dclamp",
     "FUNCTION Clamp : DINT VAR_ARG v : DINT; lo : DINT; hi : DINT; END_VAR\n"
     "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM DClamps VAR_OUTPUT r : DINT; END_VAR\n"
     "VAR i : DINT; x : DINT; lo : DINT; hi : DINT; END_VAR\n"
     "r := 0; x := 0; lo := -30; hi := 75; FOR i := 1 TO 20000 DO\n"
     "x := Clamp(x + (i MOD 7) * 5 - 14, lo, hi); r := r + x; END_FOR; END_PROGRAM\n",
     "local function clamp(v, lo, hi) if v < lo then return lo elseif v > hi then return hi end "
     "return v end "
     "function run() local r, x, lo, hi = 0, 0, -30, 75 for i = 1, 20000 do "
     "x = clamp(x + (i % 7) * 5 - 14, lo, hi) r = r + x end return r end",
     zm_st_bench_c::DClamps, 20000},
    {"refone",
     "FUNCTION Fold : BOOL VAR_REF x : LREAL; END_VAR IF x > 1.0 THEN x := x - 1.0; END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM Folds VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; x : LREAL; END_VAR\n"
     "r := 0.0; x := 0.0; FOR i := 1 TO 20000 DO x := x + 0.375; Fold(x); r := r + x; END_FOR;\n"
     "END_PROGRAM\n",
     "local function fold(x) if x > 1.0 then return x - 1.0 end return x end "
     "function run() local r, x = 0.0, 0.0 for i = 1, 20000 do x = fold(x + 0.375) r = r + x end "
     "return r end",
     zm_st_bench_c::Folds, 20000},
    // Code as a plant's engineers write it: a state machine of five states with IFs inside its
    // branches, a FUNCTION_BLOCK of LREAL values and LREAL and DINT references called 1,000
    // times a run, and a value function of three LREALs called inside an expression.
    {"states",
     "PROGRAM States VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; state : DINT; n : DINT; END_VAR\n"
     "r := 0; state := 0; n := 0; FOR i := 1 TO 20000 DO\n"
     "CASE state OF\n"
     "0: n := n + 1; IF n >= 3 THEN state := 1; n := 0; END_IF;\n"
     "1: r := r + i MOD 7; IF r MOD 2 = 0 THEN state := 2; ELSE state := 3; END_IF;\n"
     "2: r := r - 1; IF i MOD 5 = 0 THEN state := 4; ELSIF r < 0 THEN state := 0; END_IF;\n"
     "3: r := r + 2; state := 4;\n"
     "4: IF r > 1000 THEN r := r - 1000; END_IF; state := 0;\n"
     "END_CASE; END_FOR; END_PROGRAM\n",
     "function run() local r, state, n = 0, 0, 0 for i = 1, 20000 do "
     "if state == 0 then n = n + 1 if n >= 3 then state = 1 n = 0 end "
     "elseif state == 1 then r = r + i % 7 if r % 2 == 0 then state = 2 else state = 3 end "
     "elseif state == 2 then r = r - 1 if i % 5 == 0 then state = 4 elseif r < 0 then state = 0 "
     "end "
     "elseif state == 3 then r = r + 2 state = 4 "
     "elseif state == 4 then if r > 1000 then r = r - 1000 end state = 0 end end return r end",
     zm_st_bench_c::States, 20000},
    {"fblock",
     "FUNCTION_BLOCK Lag VAR_ARG u : LREAL; k : LREAL; END_VAR VAR_REF y : LREAL; n : DINT;\n"
     "END_VAR y := y + (u - y) * k; n := n + 1; END_FUNCTION_BLOCK\n"
     "PROGRAM Lags VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; y : LREAL; n : DINT; END_VAR\n"
     "r := 0.0; y := 0.0; n := 0; FOR i := 1 TO 1000 DO Lag((i MOD 10) * 0.5, 0.125, y, n);\n"
     "r := r + y; END_FOR; r := r + n; END_PROGRAM\n",
     "local function lag(u, k, y, n) return y + (u - y) * k, n + 1 end "
     "function run() local r, y, n = 0.0, 0.0, 0 for i = 1, 1000 do "
     "y, n = lag((i % 10) * 0.5, 0.125, y, n) r = r + y end return r + n end",
     zm_st_bench_c::Lags, 1000},
    {"clampexpr",
     "FUNCTION Clamp : LREAL VAR_ARG v : LREAL; lo : LREAL; hi : LREAL; END_VAR\n"
     "IF v < lo THEN RESULT := lo; ELSIF v > hi THEN RESULT := hi; ELSE RESULT := v; END_IF;\n"
     "END_FUNCTION\n"
     "PROGRAM ClampExprs VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; x : LREAL; s : LREAL;\n"
     "END_VAR s := 0.0; FOR i := 1 TO 20000 DO x := (i MOD 40) * 0.05 - 1.0;\n"
     "s := s + Clamp(x * 3.0, -2.0, 2.0) * 0.5; END_FOR; r := s; END_PROGRAM\n",
     "local function clamp(v, lo, hi) if v < lo then return lo elseif v > hi then return hi end "
     "return v end "
     "function run() local s = 0.0 for i = 1, 20000 do local x = (i % 40) * 0.05 - 1.0 "
     "s = s + clamp(x * 3.0, -2.0, 2.0) * 0.5 end return s end",
     zm_st_bench_c::ClampExprs, 20000},
    // More as engineers write them, none with a fused step of its own: a WHILE loop and a
    // REPEAT loop around IF/ELSIF chains, an edge detector with on and off counters in BOOL
    // logic, a moving average over a window of REAL variables, integer work with division by
    // a variable and shifts of a UINT, a PI controller FUNCTION_BLOCK calling a limiter one,
    // BREAK out of a nested loop (EXIT leaves the program), a CASE of several labels and ranges,
    // and INT, DINT, REAL and LREAL mixed in expressions.
    {"whileif",
     "PROGRAM WhileIf VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; x : DINT; END_VAR\n"
     "r := 0; i := 0; WHILE i < 20000 DO i := i + 1; x := i MOD 10;\n"
     "IF x < 3 THEN r := r + x; ELSIF x < 6 THEN r := r - 1; ELSIF x = 7 THEN r := r + 2 * x;\n"
     "ELSE r := r + 1; END_IF; END_WHILE; END_PROGRAM\n",
     "function run() local r, i = 0, 0 while i < 20000 do i = i + 1 local x = i % 10 "
     "if x < 3 then r = r + x elseif x < 6 then r = r - 1 elseif x == 7 then r = r + 2 * x "
     "else r = r + 1 end end return r end",
     zm_st_bench_c::WhileIfs, 20000},
    {"repeat",
     "PROGRAM Repeats VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; t : LREAL; END_VAR\n"
     "r := 0.0; t := 20.0; i := 0; REPEAT i := i + 1;\n"
     "IF t < 18.0 THEN t := t + 0.7; ELSIF t > 22.0 THEN t := t - 0.9;\n"
     "ELSE t := t + 0.05 * (i MOD 7) - 0.15; END_IF; r := r + t; UNTIL i >= 20000 END_REPEAT;\n"
     "END_PROGRAM\n",
     "function run() local r, t, i = 0.0, 20.0, 0 repeat i = i + 1 "
     "if t < 18.0 then t = t + 0.7 elseif t > 22.0 then t = t - 0.9 "
     "else t = t + 0.05 * (i % 7) - 0.15 end r = r + t until i >= 20000 return r end",
     zm_st_bench_c::Repeats, 20000},
    {"edges",
     "PROGRAM Edges VAR_OUTPUT r : DINT; END_VAR\n"
     "VAR i : DINT; in : BOOL; last : BOOL; rise : BOOL; q : BOOL; on : DINT; off : DINT; END_VAR\n"
     "r := 0; last := FALSE; q := FALSE; on := 0; off := 0; FOR i := 1 TO 20000 DO\n"
     "in := i MOD 13 < 7 AND NOT (i MOD 29 = 0); rise := in AND NOT last; last := in;\n"
     "IF in THEN on := on + 1; off := 0; ELSE off := off + 1; on := 0; END_IF;\n"
     "IF NOT q AND on >= 4 THEN q := TRUE; ELSIF q AND off >= 3 THEN q := FALSE; END_IF;\n"
     "IF rise OR (q AND i MOD 5 = 0) THEN r := r + 1; END_IF; END_FOR; END_PROGRAM\n",
     "function run() local r, last, q, on, off = 0, false, false, 0, 0 for i = 1, 20000 do "
     "local input = i % 13 < 7 and not (i % 29 == 0) local rise = input and not last "
     "last = input if input then on = on + 1 off = 0 else off = off + 1 on = 0 end "
     "if not q and on >= 4 then q = true elseif q and off >= 3 then q = false end "
     "if rise or (q and i % 5 == 0) then r = r + 1 end end return r end",
     zm_st_bench_c::Edges, 20000},
    {"window",
     "PROGRAM Windows VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; x0 : REAL; x1 : REAL; x2 : REAL; x3 : REAL; avg : REAL; END_VAR\n"
     "r := 0.0; x0 := 0.0; x1 := 0.0; x2 := 0.0; x3 := 0.0; FOR i := 1 TO 20000 DO\n"
     "x3 := x2; x2 := x1; x1 := x0; x0 := (i MOD 17) * 0.25; avg := (x0 + x1 + x2 + x3) * 0.25;\n"
     "IF avg > 3.0 THEN r := r + avg; ELSE r := r - 0.5; END_IF; END_FOR; END_PROGRAM\n",
     "function run() local r, x0, x1, x2, x3 = 0.0, 0.0, 0.0, 0.0, 0.0 for i = 1, 20000 do "
     "x3 = x2 x2 = x1 x1 = x0 x0 = (i % 17) * 0.25 local avg = (x0 + x1 + x2 + x3) * 0.25 "
     "if avg > 3.0 then r = r + avg else r = r - 0.5 end end return r end",
     zm_st_bench_c::Windows, 20000},
    {"words",
     "PROGRAM Words VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; d : DINT; w : UINT; m : UINT;\n"
     "END_VAR r := 0; w := 4660; FOR i := 1 TO 20000 DO d := i MOD 9 + 1;\n"
     "r := r + (i * 3) / d - i MOD d; m := (w SHL 3) OR (w SHR 13);\n"
     "w := m XOR 42405; r := r + (w AND 255); END_FOR; END_PROGRAM\n",
     "function run() local r, w = 0, 4660 for i = 1, 20000 do local d = i % 9 + 1 "
     "r = r + (i * 3) // d - i % d local m = ((w << 3) | (w >> 13)) & 0xFFFF "
     "w = m ~ 42405 r = r + (w & 255) end return r end",
     zm_st_bench_c::Words, 20000},
    {"pictrl",
     "FUNCTION_BLOCK Limit VAR_ARG lo : LREAL; hi : LREAL; END_VAR VAR_REF v : LREAL; END_VAR\n"
     "IF v < lo THEN v := lo; ELSIF v > hi THEN v := hi; END_IF; END_FUNCTION_BLOCK\n"
     "FUNCTION_BLOCK PI VAR_ARG sp : LREAL; pv : LREAL; kp : LREAL; ki : LREAL; END_VAR\n"
     "VAR_REF integ : LREAL; out : LREAL; END_VAR VAR e : LREAL; END_VAR\n"
     "e := sp - pv; integ := integ + ki * e; Limit(-20.0, 20.0, integ); out := kp * e + integ;\n"
     "Limit(0.0, 100.0, out); END_FUNCTION_BLOCK\n"
     "PROGRAM PIs VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; pv : LREAL; integ : LREAL; u : LREAL; END_VAR\n"
     "r := 0.0; pv := 0.0; integ := 0.0; u := 0.0; FOR i := 1 TO 2000 DO\n"
     "PI(50.0, pv, 0.8, 0.1, integ, u); pv := pv + (u - pv) * 0.05; r := r + pv; END_FOR;\n"
     "END_PROGRAM\n",
     "local function limit(lo, hi, v) if v < lo then return lo elseif v > hi then return hi end "
     "return v end "
     "local function pi(sp, pv, kp, ki, integ, out) local e = sp - pv integ = integ + ki * e "
     "integ = limit(-20.0, 20.0, integ) out = kp * e + integ out = limit(0.0, 100.0, out) "
     "return integ, out end "
     "function run() local r, pv, integ, u = 0.0, 0.0, 0.0, 0.0 for i = 1, 2000 do "
     "integ, u = pi(50.0, pv, 0.8, 0.1, integ, u) pv = pv + (u - pv) * 0.05 r = r + pv end "
     "return r end",
     zm_st_bench_c::PiLoops, 2000},
    {"breaks",
     "PROGRAM Breaks VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; j : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 400 DO FOR j := 1 TO 100 DO IF (i * j) MOD 37 = 0 THEN BREAK;\n"
     "END_IF; r := r + j; END_FOR; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 400 do for j = 1, 100 do "
     "if (i * j) % 37 == 0 then break end r = r + j end end return r end",
     zm_st_bench_c::Breaks, 400},
    {"labels",
     "PROGRAM Labels VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; k : DINT; END_VAR\n"
     "r := 100; FOR i := 1 TO 20000 DO k := (i * 7) MOD 16;\n"
     "CASE k OF 1, 3..5: r := r + 1; 0, 6: r := r + 2; 7..9, 12: r := r - 1;\n"
     "10: r := (r * 2) MOD 1000; ELSE r := r + 3; END_CASE; END_FOR; END_PROGRAM\n",
     "function run() local r = 100 for i = 1, 20000 do local k = (i * 7) % 16 "
     "if k == 1 or (k >= 3 and k <= 5) then r = r + 1 elseif k == 0 or k == 6 then r = r + 2 "
     "elseif (k >= 7 and k <= 9) or k == 12 then r = r - 1 elseif k == 10 then "
     "r = (r * 2) % 1000 else r = r + 3 end end return r end",
     zm_st_bench_c::Labels, 20000},
    {"convert",
     "PROGRAM Converts VAR_OUTPUT r : LREAL; END_VAR\n"
     "VAR i : DINT; k : INT; f : REAL; d : LREAL; END_VAR\n"
     "r := 0.0; FOR i := 1 TO 20000 DO k := i MOD 1000 - 500; f := k * 0.5;\n"
     "d := f + i * 0.125; r := r + d / (k + 1000) - i MOD 3; END_FOR; END_PROGRAM\n",
     "function run() local r = 0.0 for i = 1, 20000 do local k = i % 1000 - 500 "
     "local f = k * 0.5 local d = f + i * 0.125 r = r + d / (k + 1000) - i % 3 end "
     "return r end",
     zm_st_bench_c::Converts, 20000},
    // Shapes a plant's engineers write that no step was made for: a debounce FUNCTION_BLOCK
    // comparing a BOOL and a DINT through references in an IF, called 1,000 times; a CRC-16 bit
    // loop on a UINT; bytes packed into words and taken apart; a WHILE search; a CASE inside a
    // CASE inside a FOR loop; a scaling FUNCTION of an INT and LREAL arguments.
    {"debounce",
     "FUNCTION_BLOCK Debounce VAR_ARG in : BOOL; limit : DINT; END_VAR\n"
     "VAR_REF state : BOOL; count : DINT; END_VAR\n"
     "IF in <> state THEN count := count + 1; IF count >= limit THEN state := in; count := 0;\n"
     "END_IF; ELSE count := 0; END_IF; END_FUNCTION_BLOCK\n"
     "PROGRAM Debounces VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; s : BOOL; c : DINT; END_VAR\n"
     "r := 0; s := FALSE; c := 0; FOR i := 1 TO 1000 DO Debounce(i MOD 7 < 4, 2, s, c);\n"
     "IF s THEN r := r + c + 1; END_IF; END_FOR; END_PROGRAM\n",
     "local function debounce(input, limit, state, count) if input ~= state then "
     "count = count + 1 if count >= limit then state = input count = 0 end else count = 0 end "
     "return state, count end "
     "function run() local r, s, c = 0, false, 0 for i = 1, 1000 do "
     "s, c = debounce(i % 7 < 4, 2, s, c) if s then r = r + c + 1 end end return r end",
     zm_st_bench_c::Debounces, 1000},
    {"crc16",
     "PROGRAM Crc16 VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; b : DINT; crc : UINT; END_VAR\n"
     "r := 0; crc := 65535; FOR i := 1 TO 2500 DO crc := crc XOR (i AND 255);\n"
     "FOR b := 1 TO 8 DO IF (crc AND 1) <> 0 THEN crc := (crc SHR 1) XOR 40961;\n"
     "ELSE crc := crc SHR 1; END_IF; END_FOR; r := r + (crc AND 15); END_FOR; r := r + crc;\n"
     "END_PROGRAM\n",
     "function run() local r, crc = 0, 65535 for i = 1, 2500 do crc = crc ~ (i & 255) "
     "for b = 1, 8 do if (crc & 1) ~= 0 then crc = (crc >> 1) ~ 40961 else crc = crc >> 1 end "
     "end r = r + (crc & 15) end return r + crc end",
     zm_st_bench_c::Crc16s, 2500},
    {"pack",
     "PROGRAM Packs VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; lo : UINT; hi : UINT; w : UINT;\n"
     "END_VAR r := 0; FOR i := 1 TO 20000 DO lo := i AND 255; hi := (i SHR 3) AND 255;\n"
     "w := (hi SHL 8) OR lo; r := r + (w SHR 4) + (w AND 15); END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do local lo = i & 255 "
     "local hi = (i >> 3) & 255 local w = (hi << 8) | lo r = r + (w >> 4) + (w & 15) end "
     "return r end",
     zm_st_bench_c::Packs, 20000},
    {"search",
     "PROGRAM Search VAR_OUTPUT r : DINT; END_VAR VAR n : DINT; k : DINT; found : BOOL; END_VAR\n"
     "r := 0; FOR n := 1 TO 300 DO k := 0; found := FALSE;\n"
     "WHILE NOT found AND k < 1000 DO k := k + 1; IF (k * k + n) MOD 97 = 0 THEN found := TRUE;\n"
     "END_IF; END_WHILE; r := r + k; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for n = 1, 300 do local k, found = 0, false "
     "while not found and k < 1000 do k = k + 1 if (k * k + n) % 97 == 0 then found = true end "
     "end r = r + k end return r end",
     zm_st_bench_c::Searches, 300},
    {"nestedcase",
     "PROGRAM Nested VAR_OUTPUT r : DINT; END_VAR VAR i : DINT; END_VAR\n"
     "r := 0; FOR i := 1 TO 20000 DO CASE i MOD 4 OF\n"
     "0: CASE i MOD 3 OF 0: r := r + 1; 1: r := r + 2; ELSE r := r - 1; END_CASE;\n"
     "1: r := r + 3;\n"
     "2: CASE i MOD 5 OF 0..1: r := r + 4; 2: r := r - 3; ELSE r := r - 2; END_CASE;\n"
     "ELSE r := r + 1; END_CASE; END_FOR; END_PROGRAM\n",
     "function run() local r = 0 for i = 1, 20000 do local m = i % 4 "
     "if m == 0 then local k = i % 3 if k == 0 then r = r + 1 elseif k == 1 then r = r + 2 "
     "else r = r - 1 end elseif m == 1 then r = r + 3 elseif m == 2 then local k = i % 5 "
     "if k <= 1 then r = r + 4 elseif k == 2 then r = r - 3 else r = r - 2 end "
     "else r = r + 1 end end return r end",
     zm_st_bench_c::NestedCases, 20000},
    {"scale",
     "FUNCTION Scale : LREAL VAR_ARG raw : INT; lo : LREAL; hi : LREAL; END_VAR\n"
     "RESULT := lo + (hi - lo) * raw / 27648.0; END_FUNCTION\n"
     "PROGRAM Scales VAR_OUTPUT r : LREAL; END_VAR VAR i : DINT; k : INT; END_VAR\n"
     "r := 0.0; FOR i := 1 TO 20000 DO k := (i * 7) MOD 27649;\n"
     "r := r + Scale(k, -10.0, 50.0); END_FOR; END_PROGRAM\n",
     "local function scale(raw, lo, hi) return lo + (hi - lo) * raw / 27648.0 end "
     "function run() local r = 0.0 for i = 1, 20000 do "
     "r = r + scale((i * 7) % 27649, -10.0, 50.0) end return r end",
     zm_st_bench_c::Scales, 20000},
    // The debounce of an input read into a BOOL variable first, as a program takes a signal.
    {"debouncein",
     "FUNCTION_BLOCK Debounce VAR_ARG in : BOOL; limit : DINT; END_VAR\n"
     "VAR_REF state : BOOL; count : DINT; END_VAR\n"
     "IF in <> state THEN count := count + 1; IF count >= limit THEN state := in; count := 0;\n"
     "END_IF; ELSE count := 0; END_IF; END_FUNCTION_BLOCK\n"
     "PROGRAM DebouncedInputs VAR_OUTPUT r : DINT; END_VAR\n"
     "VAR i : DINT; x : BOOL; s : BOOL; c : DINT; END_VAR\n"
     "r := 0; s := FALSE; c := 0; FOR i := 1 TO 1000 DO x := i MOD 7 < 4; Debounce(x, 2, s, c);\n"
     "IF s THEN r := r + c + 1; END_IF; END_FOR; END_PROGRAM\n",
     "local function debounce(input, limit, state, count) if input ~= state then "
     "count = count + 1 if count >= limit then state = input count = 0 end else count = 0 end "
     "return state, count end "
     "function run() local r, s, c = 0, false, 0 for i = 1, 1000 do local x = i % 7 < 4 "
     "s, c = debounce(x, 2, s, c) if s then r = r + c + 1 end end return r end",
     zm_st_bench_c::DebouncedInputs, 1000},
};

// The results of the three forms agree: exactly for whole numbers, to rounding for reals.
bool Agree(double a, double b)
{
    return a == b || std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

// The thread's CPU time: Lua's os.clock counts its process's CPU time, so the ratios compare
// like with like on a machine busy with other work.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// How long each side of a pair runs. The speed of both sides moves by up to half over a few
// seconds on a machine whose processors are shared with other tenants (see
// docs/performance.md), so a yardstick is compared only with the ST program timed just before
// it, and each pair is short.
constexpr double kBlockSeconds = 0.25;

struct Measured
{
    QByteArray code;
    Zm::uint64_t instructions = 0; // per run
    double result = 0.0;
};

Measured Prepare(const Algorithm& algorithm)
{
    Measured measured;
    measured.code = Compile(algorithm.st);
    zm_st_interpretator::CZM_STInterpretator counting;
    TestHost host;
    if (measured.code.isEmpty() || counting.InitInterpretator(measured.code.toStdString()) != 0)
        return measured;
    zm_st_interpretator::executedInstructions = 0;
    if (counting.Execute(&host) == 0) {
        measured.instructions = zm_st_interpretator::executedInstructions;
        measured.result = host.Value("r");
    }
    return measured;
}

void BM_StInterpreter(benchmark::State& state, const Algorithm* algorithm)
{
    const Measured measured = Prepare(*algorithm);
    if (measured.instructions == 0 || !Plugin::Instance().Loaded()) {
        state.SkipWithError("the program did not compile or run");
        return;
    }
    Interpreter interpreter;
    interpreter.Load(measured.code);
    TestHost host;
    long failed = 0;
    for (auto _ : state)
        failed += interpreter->Execute(&host) != 0;
    if (failed != 0)
        zm_bench::Fail(state, std::to_string(failed) + " runs of the plug-in failed");
    else if (host.Value("r") != measured.result ||
             !Agree(measured.result, algorithm->c(algorithm->bound)))
        zm_bench::Fail(state, "the plug-in computed another result than the C++ form");
    state.counters["il_instructions_per_run"] = static_cast<double>(measured.instructions);
    state.counters["il_instructions_per_s"] = benchmark::Counter(
        static_cast<double>(measured.instructions), benchmark::Counter::kIsIterationInvariantRate);
}

// The time per run of run() over a block of runs of about kBlockSeconds.
template <typename Run> double BlockSecondsPerRun(Run run)
{
    const double start = CpuSeconds();
    double now = start;
    int runs = 0;
    do {
        run();
        ++runs;
        now = CpuSeconds();
    } while (now - start < kBlockSeconds);
    return (now - start) / runs;
}

// The ST program's time per run over a block.
class StBlock
{
public:
    explicit StBlock(const QByteArray& code) { interpreter_.Load(code); }
    double SecondsPerRun()
    {
        return BlockSecondsPerRun([this] { failed_ += interpreter_->Execute(&host_) != 0; });
    }
    // Whether every run succeeded and the last one's result is expected.
    bool Succeeded(double expected) { return failed_ == 0 && Agree(host_.Value("r"), expected); }

private:
    Interpreter interpreter_;
    TestHost host_;
    long failed_ = 0;
};

// Keeps the best ST block and the best yardstick block of a repetition, and reports the one
// over the other as st_ratio.
struct BestPair
{
    double st = 0.0;
    double other = 0.0;
    void Add(double stSeconds, double otherSeconds)
    {
        st = st == 0.0 ? stSeconds : std::min(st, stSeconds);
        other = other == 0.0 ? otherSeconds : std::min(other, otherSeconds);
    }
    void Report(benchmark::State& state) const
    {
        if (st > 0.0 && other > 0.0)
            state.counters["st_ratio"] = st / other;
        // The ST program's own time in the pairs, beside the yardstick's time of the row.
        state.counters["st_us"] = st * 1e6;
    }
};

// Runs the Lua function run() repeatedly in one lua5.4 process and reports its time per run,
// each time right after a block of the ST program; the rate counter gives the ST program's
// instruction count over Lua's time, so the two rates compare directly.
void BM_Lua(benchmark::State& state, const Algorithm* algorithm)
{
    const QString lua = QStandardPaths::findExecutable("lua5.4");
    if (lua.isEmpty()) {
        state.SkipWithError("lua5.4 is not installed (Debian package lua5.4): Lua side skipped");
        return;
    }
    const Measured measured = Prepare(*algorithm);
    if (measured.instructions == 0) {
        state.SkipWithError("the program did not compile or run");
        return;
    }
    const QString script =
        QString::fromLatin1(algorithm->lua) +
        QString::fromLatin1(
            " local reps, result = 0, run() local t0 = os.clock() repeat result = run() reps = "
            "reps + 1 until os.clock() - t0 > %1 print(string.format('%.17g %.17g', (os.clock() "
            "- t0) / reps, result))")
            .arg(kBlockSeconds);
    StBlock st(measured.code);
    BestPair best;
    for (auto _ : state) {
        const double stSeconds = st.SecondsPerRun();
        QProcess process;
        process.start(lua, {"-e", script});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("lua5.4 failed");
            return;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 2 || !Agree(fields[1].toDouble(), measured.result)) {
            state.SkipWithError("Lua computed another result");
            return;
        }
        const double seconds = fields[0].toDouble();
        state.SetIterationTime(seconds);
        best.Add(stSeconds, seconds);
    }
    if (!st.Succeeded(measured.result))
        return zm_bench::Fail(state, "a run of the ST program failed or computed another result");
    best.Report(state);
    state.counters["il_instructions_per_s"] = benchmark::Counter(
        static_cast<double>(measured.instructions), benchmark::Counter::kIsIterationInvariantRate);
}

// The same algorithm compiled: the C++ form at -O2, its bound given at run time, each time
// right after a block of the ST program.
void BM_C(benchmark::State& state, const Algorithm* algorithm)
{
    const Measured measured = Prepare(*algorithm);
    if (measured.instructions == 0) {
        state.SkipWithError("the program did not compile or run");
        return;
    }
    StBlock st(measured.code);
    BestPair best;
    double result = 0.0;
    for (auto _ : state) {
        const double stSeconds = st.SecondsPerRun();
        const double seconds = BlockSecondsPerRun([&] {
            result = algorithm->c(algorithm->bound);
            benchmark::DoNotOptimize(result);
        });
        state.SetIterationTime(seconds);
        best.Add(stSeconds, seconds);
    }
    if (!Agree(result, measured.result)) {
        state.SkipWithError("C++ computed another result");
        return;
    }
    if (!st.Succeeded(measured.result))
        return zm_bench::Fail(state, "a run of the ST program failed or computed another result");
    best.Report(state);
}

const bool kRegistered = [] {
    for (const Algorithm& algorithm : kAlgorithms) {
        benchmark::RegisterBenchmark((std::string("BM_StInterpreter/") + algorithm.name).c_str(),
                                     BM_StInterpreter, &algorithm)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_Lua/") + algorithm.name).c_str(), BM_Lua,
                                     &algorithm)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("BM_C/") + algorithm.name).c_str(), BM_C,
                                     &algorithm)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return true;
}();

} // namespace

ZM_BENCHMARK_MAIN()
