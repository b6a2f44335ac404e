# Helpers that every folder's CMakeLists.txt uses, so that output folders, visibility, flavours
# and test registration are decided in one place.
#
# Program directory: every executable and every libzm_*.so (layer libraries and plug-ins) is
# written to ${ZM_PROGRAM_DIR}, because the runtime loads its plug-ins from its own directory.
#
# Flavours: a library declared FLAVOURED is built twice from the same sources, as NAME_ide for the
# development environment and NAME_rtm for the runtime. The runtime build carries the public
# definition ZM_RTM=1, the other ZM_IDE=1; files that exist only in one flavour are listed under
# IDE_SOURCES or RTM_SOURCES. FLAVOURED_LINKS names flavoured libraries of lower layers by their
# base name; each flavour links the same flavour of them.

set(ZM_PROGRAM_DIR "${CMAKE_BINARY_DIR}/bin")

# ZM_SANITIZE=ON builds everything with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; scripts/test does so in a second build folder. Undefined behaviour
# ends the program like a memory fault, so it fails the test that meets it. The tests run with
# the suppressions of tests/sanitizers/lsan.supp (leaks) and asan.supp (reports raised inside
# other libraries), which name only code outside the project.
option(ZM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The sanitizer builds link several hundred test programs against the instrumented libraries:
# lld (scripts/setup installs it) links them in about a third of the default linker's time.
set(ZM_SANITIZER_LINKER "")
if(ZM_SANITIZE OR ZM_TSAN)
    find_program(ZM_LLD ld.lld)
    if(ZM_LLD)
        set(ZM_SANITIZER_LINKER -fuse-ld=lld)
    else()
        message(STATUS "ld.lld not found: the sanitizer build links with the default linker "
            "(scripts/setup installs lld)")
    endif()
endif()
if(ZM_SANITIZE)
    # float-cast-overflow is not part of "undefined": a NaN, an infinity or a number outside an
    # integer type's range cast to it gives another number (0x80000000 on x86-64) that would be
    # stored or sent as if it were the one given, so it halts the test like the others.
    set(ZM_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
    # -Og: at -O1 the optimiser over the instrumented code took a third of a test's compile;
    # -Og compiles nearly as fast as -O0 while the tests run only 10 to 30 % slower than at -O1,
    # and stack traces still name every frame (docs/performance.md).
    # -gz compresses the debug sections of every object and binary: the folder of a full test
    # build shrinks by about half again, and the sanitizers still read file and line from it.
    add_compile_options(${ZM_SANITIZER_FLAGS} -Og -gz)
    add_link_options(${ZM_SANITIZER_FLAGS} -gz ${ZM_SANITIZER_LINKER})
    # The suppression files' paths stand in quotes, which the sanitizers' option parser takes:
    # a checkout whose path holds a blank otherwise ends the options at the blank (the build's
    # commands that run under these options are VERBATIM, so the quotes reach the program).
    # intercept_tls_get_addr=0: the leak check at a program's exit, run by CTest, took the
    # dynamic TLS entry of a plug-in module that had no block yet for a block and crashed in its
    # tracer after every case had passed (first seen in the operator-shift test, which loads the
    # R5 and Modbus plug-ins); without its look into dynamic TLS blocks the check runs to its end.
    set(asan_options detect_leaks=1 detect_stack_use_after_return=1 strict_string_checks=1
        check_initialization_order=1 intercept_tls_get_addr=0
        suppressions='${PROJECT_SOURCE_DIR}/tests/sanitizers/asan.supp')
    list(JOIN asan_options ":" asan_options)
    set(ZM_SANITIZER_TEST_ENVIRONMENT
        "ASAN_OPTIONS=${asan_options}"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp':print_suppressions=0")
endif()

# ZM_TSAN=ON builds with ThreadSanitizer, which cannot be combined with ZM_SANITIZE; scripts/test
# builds only the tests of the cycle, the screen items, the drivers and the archive so, in a third
# folder. Qt is not instrumented: what the run-time's own functions (free, memcpy, the locks) do
# for uninstrumented libraries is not reported (ignore_noninstrumented_modules), and
# tests/sanitizers/tsan.supp may name reports inside Qt's own code, never ours. A report fails
# the test (exit status 66 at its end).
option(ZM_TSAN "Build with ThreadSanitizer" OFF)
if(ZM_TSAN)
    if(ZM_SANITIZE)
        message(FATAL_ERROR "ZM_TSAN and ZM_SANITIZE exclude each other")
    endif()
    set(ZM_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${ZM_TSAN_FLAGS} -Og -gz)
    add_link_options(${ZM_TSAN_FLAGS} -gz ${ZM_SANITIZER_LINKER})
    set(ZM_SANITIZER_TEST_ENVIRONMENT
        "TSAN_OPTIONS=ignore_noninstrumented_modules=1:second_deadlock_stack=1:history_size=4:suppressions='${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp'")
    # What the run-time cannot see by itself (the C++ library's timed locks, the end of a Qt
    # thread, a call queued to another thread; see the files) is shown to it by a library that
    # every later target links first.
    add_library(zm_tsan_support SHARED
        "${PROJECT_SOURCE_DIR}/tests/sanitizers/zm_tsan_clock_locks.cpp"
        "${PROJECT_SOURCE_DIR}/tests/sanitizers/zm_tsan_queued_calls.cpp"
        "${PROJECT_SOURCE_DIR}/tests/sanitizers/zm_tsan_thread_join.cpp")
    target_link_libraries(zm_tsan_support PRIVATE Qt5::Core ${CMAKE_DL_LIBS})
    set_target_properties(zm_tsan_support PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${ZM_PROGRAM_DIR}")
    link_libraries(zm_tsan_support)
endif()

# Library file names carry the product prefix once: zm_common -> libzm_common.so.
function(_zm_output_name name out)
    if(name MATCHES "^zm_")
        set(${out} ${name} PARENT_SCOPE)
    else()
        set(${out} zm_${name} PARENT_SCOPE)
    endif()
endfunction()

# Include roots. Includes are written by path from the source root ("core/base/zm_core.h"), but a
# target of the product is not given the source root: it gets a folder of the build tree that
# holds links only to the parts of the tree its folder's place may include (its level and below;
# at level 3 its own module of that level only, at level 4 what its program may include), so an
# include that reaches further finds no file and does not compile. scripts/check-layers, whose
# tables define the places, writes the roots at every configure and names each folder's root in
# include_roots.cmake. Targets outside the layers (tests/, bench/, the manual's tools) get the
# source root.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZM_INCLUDE_ROOTS_DIR "${CMAKE_BINARY_DIR}/zm_include")
execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/check-layers"
        --include-roots "${ZM_INCLUDE_ROOTS_DIR}"
    RESULT_VARIABLE include_roots_result
    ERROR_VARIABLE include_roots_error)
if(NOT include_roots_result EQUAL 0)
    message(FATAL_ERROR "scripts/check-layers could not write the include roots in "
        "${ZM_INCLUDE_ROOTS_DIR} (${include_roots_error}); the build folder must be writable")
endif()
include("${ZM_INCLUDE_ROOTS_DIR}/include_roots.cmake")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/scripts/check-layers")
# scripts/check-layers --codemodel judges the links and sources CMake itself made, from the file
# API's code model. CMake reads its queries before it configures, so the first configure of a
# folder, which writes the query, writes no reply; the glob, empty then, changes at the first
# build, which configures once more and so writes the reply (each configure after writes it too).
set(codemodel_query "${CMAKE_BINARY_DIR}/.cmake/api/v1/query/codemodel-v2")
file(GLOB codemodel_query_found CONFIGURE_DEPENDS "${codemodel_query}")
file(WRITE "${codemodel_query}" "")

# zm_layer_includes(TARGET): gives a target the include root of the folder it is defined in. The
# root is the target's own (PRIVATE): what a library links does not widen what its users include.
function(zm_layer_includes target)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(DEFINED "ZM_INCLUDE_ROOT_${folder}")
        target_include_directories(${target} PRIVATE "${ZM_INCLUDE_ROOT_${folder}}")
    else()
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
    endif()
endfunction()

function(_zm_common_target_setup target)
    zm_layer_includes(${target})
    target_compile_features(${target} PUBLIC cxx_std_17)
endfunction()

# A layer library links every library whose code it calls: with its links private, one it only
# reached through another library's links would otherwise be found at run time, or not at all.
# The sanitizer builds leave it out: their run-times' symbols may come with the program instead.
if(ZM_SANITIZE OR ZM_TSAN)
    set(ZM_LIBRARY_LINK_OPTIONS "")
else()
    set(ZM_LIBRARY_LINK_OPTIONS "LINKER:--no-undefined")
endif()

# zm_add_library(NAME [FLAVOURED] SOURCES ... [IDE_SOURCES ...] [RTM_SOURCES ...]
#                [LINKS ...] [PUBLIC_LINKS ...] [FLAVOURED_LINKS ...])
# LINKS are the library's own (PRIVATE); PUBLIC_LINKS are those whose types its headers show, so
# that its users compile and link against them too. FLAVOURED_LINKS are always public: the lower
# flavoured libraries' headers are what a flavoured library's headers are built on, and their
# users need the flavour's definition with them.
function(zm_add_library name)
    cmake_parse_arguments(ARG "FLAVOURED" ""
        "SOURCES;IDE_SOURCES;RTM_SOURCES;LINKS;PUBLIC_LINKS;FLAVOURED_LINKS" ${ARGN})
    _zm_output_name(${name} output)
    if(ARG_FLAVOURED)
        foreach(flavour ide rtm)
            set(target ${name}_${flavour})
            string(TOUPPER ${flavour} upper)
            add_library(${target} SHARED ${ARG_SOURCES} ${ARG_${upper}_SOURCES})
            _zm_common_target_setup(${target})
            target_compile_definitions(${target} PUBLIC ZM_${upper}=1)
            target_link_options(${target} PRIVATE ${ZM_LIBRARY_LINK_OPTIONS})
            target_link_libraries(${target} PRIVATE ${ARG_LINKS} PUBLIC ${ARG_PUBLIC_LINKS})
            foreach(dep ${ARG_FLAVOURED_LINKS})
                target_link_libraries(${target} PUBLIC ${dep}_${flavour})
            endforeach()
            set_target_properties(${target} PROPERTIES
                LIBRARY_OUTPUT_DIRECTORY "${ZM_PROGRAM_DIR}"
                OUTPUT_NAME ${output}_${flavour})
        endforeach()
    else()
        add_library(${name} SHARED ${ARG_SOURCES})
        _zm_common_target_setup(${name})
        target_link_options(${name} PRIVATE ${ZM_LIBRARY_LINK_OPTIONS})
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} PUBLIC ${ARG_PUBLIC_LINKS})
        set_target_properties(${name} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY "${ZM_PROGRAM_DIR}"
            OUTPUT_NAME ${output})
    endif()
endfunction()

# The build id every plug-in's descriptor carries: the project version and a stamp taken when
# this build folder was first configured, so it stays the same for every build made in it.
if(NOT ZM_BUILD_STAMP)
    string(TIMESTAMP stamp "%Y%m%d%H%M%S" UTC)
    set(ZM_BUILD_STAMP ${stamp} CACHE INTERNAL "When this build folder was first configured")
endif()
set(ZM_BUILD_ID "${PROJECT_VERSION}+${ZM_BUILD_STAMP}")

# zm_add_plugin_descriptor(TARGET FAMILY constant INTERFACE header): adds to a plug-in library
# the descriptor the host's loader reads before any other symbol (zm_plugin_export.h): the
# family and interface version of the ZMPluginFamily constant of the family's header, and the
# build id. zm_add_plugin calls it; libraries of the tests built otherwise call it themselves.
function(zm_add_plugin_descriptor target)
    cmake_parse_arguments(ARG "" "FAMILY;INTERFACE" "" ${ARGN})
    if(NOT ARG_FAMILY OR NOT ARG_INTERFACE)
        message(FATAL_ERROR "${target}: a plug-in names its FAMILY constant and INTERFACE header")
    endif()
    set(source "${CMAKE_BINARY_DIR}/plugin_descriptors/${target}.cpp")
    file(CONFIGURE OUTPUT "${source}" @ONLY CONTENT [[
// Made by zm_add_plugin for @target@: what the library says of itself to the host's loader.
#include "@ARG_INTERFACE@"

ZM_PLUGIN_DESCRIPTOR(@ARG_FAMILY@, "@ZM_BUILD_ID@");
]])
    target_sources(${target} PRIVATE "${source}")
    zm_layer_includes(${target})
endfunction()

# zm_add_plugin(NAME FAMILY constant INTERFACE header SOURCES ... [LINKS ...]): a dlopen()ed
# module named libNAME.so in the program directory, with its descriptor (see above). Only
# symbols marked ZM_PLUGIN_EXPORT are visible. The program's plug-ins (those outside tests/) are
# listed as "NAME|FAMILY|INTERFACE" in the global property ZM_PROGRAM_PLUGINS, for the tests
# that check every one of them.
function(zm_add_plugin name)
    cmake_parse_arguments(ARG "" "FAMILY;INTERFACE" "SOURCES;LINKS" ${ARGN})
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" inTests)
    if(NOT inTests EQUAL 0)
        set_property(GLOBAL APPEND PROPERTY ZM_PROGRAM_PLUGINS
            "${name}|${ARG_FAMILY}|${ARG_INTERFACE}")
    endif()
    add_library(${name} MODULE ${ARG_SOURCES})
    _zm_common_target_setup(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    zm_add_plugin_descriptor(${name} FAMILY "${ARG_FAMILY}" INTERFACE "${ARG_INTERFACE}")
    set_target_properties(${name} PROPERTIES
        PREFIX "lib"
        LIBRARY_OUTPUT_DIRECTORY "${ZM_PROGRAM_DIR}"
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# zm_add_executable(NAME SOURCES ... [LINKS ...])
function(zm_add_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    _zm_common_target_setup(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ZM_PROGRAM_DIR}")
endfunction()

# zm_copy_program_templates(FOLDER): the data files the main window reads from "Templates"
# beside the running program, copied into FOLDER/Templates for the tests and benchmarks that run
# the real main window from their own folder.
function(zm_copy_program_templates folder)
    foreach(file categories.zmdic dimensions.zmvalues system.zmdic)
        configure_file("${PROJECT_SOURCE_DIR}/data/Templates/${file}" "${folder}/Templates/${file}"
            COPYONLY)
    endforeach()
endfunction()

# The time-outs grow with the machine's load at run time: each TIMEOUT a CMakeLists gives is the
# limit on an idle machine, and CTest multiplies it by ZM_TIME_FACTOR (a decimal, at least 3 for
# the time-outs; 1 when unset for the waits) as it reads the tests, so `ZM_TIME_FACTOR=5 ctest ...`
# allows five times as long. Qt's
# limit for one test function (QTEST_FUNCTION_TIMEOUT, 5 minutes) grows with it. scripts/test sets
# the factor from the load it finds. Each folder's tests are recorded when its CMakeLists ends,
# with the TIMEOUT they have then, and zm_write_test_time_factor writes the file CTest reads last.
function(zm_record_test_timeouts)
    get_property(recorded DIRECTORY PROPERTY ZM_TIMEOUTS_RECORDED)
    if(NOT recorded)
        set_property(DIRECTORY PROPERTY ZM_TIMEOUTS_RECORDED ON)
        cmake_language(DEFER CALL _zm_record_folder_timeouts)
    endif()
endfunction()

function(_zm_record_folder_timeouts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT timeout)
        if(timeout)
            set_property(GLOBAL APPEND PROPERTY ZM_TEST_TIMEOUTS "${test}" "${timeout}")
        endif()
    endforeach()
endfunction()

# Called from a folder added after every folder with tests: CTest reads that folder's tests last.
function(zm_write_test_time_factor)
    get_property(timeouts GLOBAL PROPERTY ZM_TEST_TIMEOUTS)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/zm_test_time_factor.cmake")
    set(text "# Written by zm_write_test_time_factor: every test's TIMEOUT times ZM_TIME_FACTOR.\n")
    string(APPEND text [=[
set(zm_factor "$ENV{ZM_TIME_FACTOR}")
if(NOT zm_factor MATCHES "^[0-9]+(\\.[0-9]+)?$")
    set(zm_factor 1)
endif()
# In tenths: CMake's arithmetic is on integers.
string(REGEX MATCH "^[0-9]+" zm_whole "${zm_factor}")
string(REGEX MATCH "\\.([0-9])" zm_tenth "${zm_factor}")
set(zm_tenth "${CMAKE_MATCH_1}")
if(zm_tenth STREQUAL "")
    set(zm_tenth 0)
endif()
math(EXPR zm_tenths "${zm_whole} * 10 + ${zm_tenth}")
if(zm_tenths LESS 10)
    set(zm_tenths 10)
endif()
# A time-out only ends a test that hangs, and the factor is the load at the run's start: load
# that comes later (other work on the machine) would end a slow test that was not hanging. So the
# time-outs are at least three times the idle limit, whatever the factor; the tests' own waits
# follow the factor alone.
set(zm_limit_tenths ${zm_tenths})
if(zm_limit_tenths LESS 30)
    set(zm_limit_tenths 30)
endif()
if(NOT DEFINED ENV{QTEST_FUNCTION_TIMEOUT})
    math(EXPR zm_function_ms "300000 * ${zm_limit_tenths} / 10")
    set(ENV{QTEST_FUNCTION_TIMEOUT} "${zm_function_ms}")
endif()
macro(zm_scale test seconds)
    math(EXPR zm_seconds "(${seconds} * ${zm_limit_tenths} + 9) / 10")
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${zm_seconds})
endmacro()
]=])
    while(timeouts)
        list(POP_FRONT timeouts test timeout)
        string(APPEND text "zm_scale(\"${test}\" ${timeout})\n")
    endwhile()
    file(GENERATE OUTPUT "${script}" CONTENT "${text}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# zm_add_test(NAME SOURCES ... [LINKS ...] [QTEST] [LABELS ...] [TIMEOUT seconds]
#             [CASES "function:data tag" ...])
# GoogleTest by default (gtest_main is linked); QTEST for QtTest cases with their own main.
# Every test runs headless, with the program directory as its working directory's neighbour
# known through ZM_PROGRAM_DIR, and with the test data folder in ZM_TEST_DATA_DIR.
function(zm_add_test name)
    cmake_parse_arguments(ARG "QTEST" "TIMEOUT" "SOURCES;LINKS;LABELS;CASES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    _zm_common_target_setup(${name})
    if(ARG_QTEST)
        target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LINKS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LINKS})
    endif()
    # QtTest's waits of their own default length grow with the time factor (tests/zm_qt_waits.h);
    # read from the target's links as they stand at its end, so a later link of QtTest counts.
    set(qt_test "$<IN_LIST:Qt5::Test,$<TARGET_PROPERTY:${name},LINK_LIBRARIES>>")
    target_compile_options(${name} PRIVATE
        "$<${qt_test}:-include>" "$<${qt_test}:${PROJECT_SOURCE_DIR}/tests/zm_qt_waits.h>")
    target_compile_definitions(${name} PRIVATE
        ZM_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        ZM_PROGRAM_DIR="${ZM_PROGRAM_DIR}")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    # CASES runs each case of a QtTest as a test of its own (NAME.data_tag), so that the cases of
    # a long test run side by side and each has the whole TIMEOUT and QtTest's per-function limit
    # to itself.
    # A QtTest prints its cases' passes and every warning of the window system; under CTest it
    # prints only its failures, with their places, so that a failure deep in a long test is not
    # lost in the middle of its output (run the test by hand for the whole of it).
    set(quiet)
    if(ARG_QTEST)
        set(quiet -silent)
    endif()
    set(tests)
    if(ARG_CASES)
        foreach(case IN LISTS ARG_CASES)
            string(REGEX REPLACE "^[^:]*:" "" tag "${case}")
            string(REPLACE " " "_" tag "${tag}")
            add_test(NAME ${name}.${tag} COMMAND ${name} ${quiet} "${case}")
            list(APPEND tests ${name}.${tag})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name} ${quiet})
        set(tests ${name})
    endif()
    set(environment QT_QPA_PLATFORM=offscreen ${ZM_SANITIZER_TEST_ENVIRONMENT})
    set_tests_properties(${tests} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${ARG_LABELS}"
        ENVIRONMENT "${environment}")
    zm_record_test_timeouts()
endfunction()

# zm_add_tests(FOLDER TESTS name ... [LINKS ...] [options of zm_add_test]): one zm_add_test per
# name, built from FOLDER/name.cpp, all with the same libraries and options.
function(zm_add_tests folder)
    cmake_parse_arguments(ARG "QTEST" "TIMEOUT" "TESTS;LINKS;LABELS" ${ARGN})
    set(options LINKS ${ARG_LINKS})
    if(ARG_QTEST)
        list(APPEND options QTEST)
    endif()
    if(ARG_LABELS)
        list(APPEND options LABELS ${ARG_LABELS})
    endif()
    if(ARG_TIMEOUT)
        list(APPEND options TIMEOUT ${ARG_TIMEOUT})
    endif()
    foreach(name ${ARG_TESTS})
        zm_add_test(${name} SOURCES ${folder}/${name}.cpp ${options})
    endforeach()
endfunction()

# zm_add_benchmark(NAME SOURCES ... [LINKS ...] [SMOKE_ARGS ...]): run by hand for its figures,
# and once by CTest as smoke_NAME.
function(zm_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;SMOKE_ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    _zm_common_target_setup(${name})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
    # One iteration of each benchmark (SMOKE_ARGS may narrow them to the small sizes), so that a
    # benchmark that no longer runs is seen; the figures themselves are taken by hand.
    add_test(NAME smoke_${name} COMMAND ${name} --benchmark_min_time=0 ${ARG_SMOKE_ARGS})
    zm_benchmark_smoke_properties(smoke_${name})
endfunction()

# A smoke run's properties: headless like every other test (the widget benchmarks abort without
# a display otherwise), and failed when its filter matches no benchmark, which the benchmark
# library reports but exits 0 for.
function(zm_benchmark_smoke_properties test)
    set_tests_properties(${test} PROPERTIES LABELS bench_smoke TIMEOUT 180
        ENVIRONMENT QT_QPA_PLATFORM=offscreen
        FAIL_REGULAR_EXPRESSION "Failed to match any benchmarks")
    zm_record_test_timeouts()
endfunction()
