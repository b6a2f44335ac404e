#pragma once

// The project model is built twice under the same class names, once for each program, and a
// header that differs between them says so with ZM_RTM (see zm_add_library's FLAVOURED in
// cmake/zm_helpers.cmake). Such a header is compiled for exactly one of the two: the flavoured
// library a target links directly, or through a library that links it publicly, defines ZM_IDE
// or ZM_RTM. Without this, a file that reached the headers but not the library's definition would
// be compiled with the development environment's classes and meet the runtime's at run time.
// A plug-in built once and loaded by both programs reaches no header of core/ at all (its include
// root holds none; scripts/check-layers, BOTH_PROGRAMS_MODULES), so it never meets this one.
#if defined(ZM_RTM) == defined(ZM_IDE)
#error "Built for neither or both programs: link zm_core_ide or zm_core_rtm, or a user of one"
#endif
