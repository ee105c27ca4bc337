# The leak checker's guess at dynamic TLS blocks (libjpeg's, once a JPEG is
# written) can read a bogus header and crash its tracer at exit; it then fails
# a test that passed. Dynamic TLS of plugins holds none of our allocations.
set(KS_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")

# ks_add_library(<target> <folder under src/> [LIBS <public libs...>]
#                [PRIVATE_LIBS <libs...>] [EXCLUDE <regex>])
# Every .cpp/.h/.qrc below the folder belongs to the target; new files are picked
# up at the next build without editing any list.
function(ks_add_library target folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp"
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.h"
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/ks_pch.h")
  # Sources are compiled in batches: each batch reads the precompiled header and
  # our own headers once, which halves the library compile time.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${KS_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  # The sanitized test build compiles at -O0, which halves its compile time;
  # the libraries the tests run hardest (named by scripts/test) stay optimized.
  if(target IN_LIST KS_DEBUG_OPTIMIZED)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1>)
  endif()
endfunction()

# Gives the ctest entry <entry> of a test named in KS_LONG_TESTS (longest first,
# tests/CMakeLists.txt) a cost that falls with its place in the list: a run
# without times of its own starts the longest tests first, in that order.
function(ks_long_test_cost entry test)
  list(FIND KS_LONG_TESTS ${test} place)
  if(place GREATER -1)
    list(LENGTH KS_LONG_TESTS count)
    math(EXPR cost "100 + ${count} - ${place}")
    set_tests_properties(${entry} PROPERTIES COST ${cost})
  endif()
endfunction()

# ks_add_test(<source tst_x.cpp> [LIBS <libs...>] [SOURCES <extra...>]
#             [DEFINITIONS <defs...>])
# Registers a QtTest with CTest, run offscreen under a fixed locale. The tests of
# one top folder under tests/ share one executable, <folder>_tests (one link and
# one moc pass per folder, not per test); the ctest name stays <folder>_<name>
# (sheet_tst_value for tests/sheet/value/tst_value.cpp) and is the executable's
# first argument; a test in KS_SLICED_TESTS is the entries <name>_<k>of<n>.
# DEFINITIONS apply to this test's source only.
function(ks_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES;DEFINITIONS" ${ARGN})
  get_filename_component(name "${source}" NAME_WE)
  get_filename_component(source "${source}" ABSOLUTE)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  set(test "${folder}_${name}")
  set(exe "${folder}_tests")
  if(NOT TARGET ${exe})
    add_executable(${exe} "${PROJECT_SOURCE_DIR}/tests/runner/test_main.cpp")
    target_link_libraries(${exe} PRIVATE ${KS_TEST_QT})
    target_include_directories(${exe} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_precompile_headers(${exe} REUSE_FROM ks_test_pch)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD ${KS_UNITY} UNITY_BUILD_BATCH_SIZE 4)
    target_compile_options(${exe} PRIVATE ${KS_TEST_OPT})
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
    # Tests include their own moc output, so this file is empty: loading the
    # precompiled header for it would cost seconds.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${exe}_autogen/mocs_compilation.cpp"
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set(extra "")
  foreach(s IN LISTS ARG_SOURCES)
    get_filename_component(s "${s}" ABSOLUTE)
    list(APPEND extra "${s}")
  endforeach()
  target_sources(${exe} PRIVATE "${source}" ${extra})
  # A test's classes are declared in its own source, so moc needs none of its
  # includes. Automoc would preprocess every Qt and project header the test
  # includes, about a second per test; moc on the bare file gives the same
  # output in a tenth of that.
  file(READ "${source}" text)
  string(FIND "${text}" "Q_OBJECT" has_object)
  if(has_object GREATER -1)
    # Written where automoc writes, already on the executable's include path.
    get_target_property(exe_dir ${exe} BINARY_DIR)
    set(moc_dir "${exe_dir}/${exe}_autogen/include")
    set(moc_out "${moc_dir}/${name}.moc")
    add_custom_command(OUTPUT "${moc_out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${moc_dir}"
      COMMAND Qt5::moc "${source}" -o "${moc_out}"
      DEPENDS "${source}" Qt5::moc
      COMMENT "moc ${name}.cpp" VERBATIM)
    # The rule lives in this folder, the executable may live in another one.
    add_custom_target(${test}_moc DEPENDS "${moc_out}")
    add_dependencies(${exe} ${test}_moc)
    set_source_files_properties("${source}" TARGET_DIRECTORY ${exe} PROPERTIES
      SKIP_AUTOMOC ON OBJECT_DEPENDS "${moc_out}")
  endif()
  if(name IN_LIST KS_TESTS_ALONE OR ARG_DEFINITIONS)
    set_source_files_properties("${source}" TARGET_DIRECTORY ${exe} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(ARG_LIBS)
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS})
  endif()
  if(ARG_DEFINITIONS)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${exe} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  # A sliced test is several entries of one test, each with its share of the
  # rows (KS_SLICED_TESTS in tests/CMakeLists.txt).
  set(entries ${test})
  set(slice_env "")
  set(slices 0)
  foreach(sliced IN LISTS KS_SLICED_TESTS)
    if(sliced MATCHES "^${test}=([0-9]+)$")
      set(slices ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(slices GREATER 1)
    set_property(GLOBAL APPEND PROPERTY KS_SLICED_DONE "${test}=${slices}")
    set(entries "")
    foreach(k RANGE 1 ${slices})
      list(APPEND entries ${test}_${k}of${slices})
    endforeach()
  endif()
  # The product log and the single-instance socket live in the temporary
  # folder: one per test too, under a short path (socket names are limited)
  # that differs between build trees.
  string(MD5 tree "${PROJECT_BINARY_DIR}")
  string(SUBSTRING "${tree}" 0 8 tree)
  set(k 0)
  foreach(entry IN LISTS entries)
    math(EXPR k "${k} + 1")
    if(slices GREATER 1)
      set(slice_env ";KS_TEST_SLICE=${k}/${slices}")
    endif()
    add_test(NAME ${entry} COMMAND ${exe} ${test})
    ks_long_test_cost(${entry} ${test})
    # Tests run in parallel: each gets its own home, settings, data and cache
    # folders, so that one test's settings or log files never reach another (Qt's
    # test mode keeps its settings under the home folder).
    set(home "${PROJECT_BINARY_DIR}/test-home/${entry}")
    file(MAKE_DIRECTORY "${home}/config" "${home}/data" "${home}/cache")
    set(temp "/tmp/ks-test-${tree}/${entry}")
    file(MAKE_DIRECTORY "${temp}")
    # The time-out only catches a hung test: on a machine loaded two or three
    # times over its cores the longest tests run for several minutes. QtTest's
    # own limit on one test function (five minutes) is lifted to the same: a
    # function that paints large pictures in the sanitizer build can pass it
    # on a loaded machine without hanging.
    set_tests_properties(${entry} PROPERTIES
      TIMEOUT 1200
      ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=1200000;HOME=${home};TMPDIR=${temp};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;KS_TEST_BUILD_DIR=${PROJECT_BINARY_DIR};ASAN_OPTIONS=${KS_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp${slice_env}")
  endforeach()
endfunction()

# Sets <var> to the runner of a command under a virtual X server of its own
# (tests/support/xvfb-run-free, called as xvfb-run is: -s "<server args>"
# command...), or to nothing when Xvfb or xauth is missing. Tests run side by
# side start their servers at the same moment: `xvfb-run -a` can give two of
# them one display number, the runner lets the server choose its own.
function(ks_xvfb_runner var)
  find_program(KS_XVFB_PROGRAM Xvfb)
  find_program(KS_XAUTH_PROGRAM xauth)
  if(KS_XVFB_PROGRAM AND KS_XAUTH_PROGRAM)
    set(${var} "${PROJECT_SOURCE_DIR}/tests/support/xvfb-run-free" PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

# Runs a test registered by ks_add_test once more under a virtual X server with
# the given screen size (WxH), as <test>_xvfb: the tests that skip offscreen, or
# need a real screen's width, then open real windows. FUNCTIONS limits the run
# to those test functions; KS_XVFB=1 tells the test where it runs, unless
# NO_KS_XVFB. The X and GL driver modules are unloaded before the leak report,
# which then cannot name (nor suppress) their allocations: no leak check here.
# DPI gives the X server's resolution (96 unless given); SUFFIX, added to the
# name, and ENV, added to the environment, run one test under several starts.
function(ks_add_xvfb_run test screen)
  cmake_parse_arguments(ARG "NO_KS_XVFB" "LOCK;DPI;SUFFIX" "FUNCTIONS;ENV" ${ARGN})
  if(NOT ARG_DPI)
    set(ARG_DPI 96)
  endif()
  ks_xvfb_runner(runner)
  if(NOT runner OR NOT TEST ${test})
    return()
  endif()
  string(REGEX REPLACE "_.*" "" folder "${test}")
  get_test_property(${test} ENVIRONMENT env)
  list(FILTER env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  list(TRANSFORM env REPLACE "detect_leaks=1" "detect_leaks=0")
  list(APPEND env "QT_QPA_PLATFORM=xcb")
  if(NOT ARG_NO_KS_XVFB)
    list(APPEND env "KS_XVFB=1")
  endif()
  list(APPEND env ${ARG_ENV})
  set(name ${test}_xvfb${ARG_SUFFIX})
  add_test(NAME ${name}
    COMMAND ${runner} -s "-screen 0 ${screen}x24 -dpi ${ARG_DPI}" $<TARGET_FILE:${folder}_tests> ${test}
      ${ARG_FUNCTIONS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200 LABELS xvfb ENVIRONMENT "${env}")
  ks_long_test_cost(${name} ${name})
  if(ARG_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${ARG_LOCK})
  endif()
endfunction()

# ks_add_fuzz_target(<name> SOURCES <harness.cpp...> [LIBS <libs...>]
#                    [SHORT_RUN <library> <library sources...>])
# Always builds fuzz_<name>_replay, which runs the harness over every file of
# fuzz/<name>/corpus/, and registers it as the ctest fuzz_<name>. With
# -DKS_BUILD_FUZZERS=ON and clang it also builds the libFuzzer binary
# fuzz_<name> (run it with the corpus folder as its argument).
# SHORT_RUN names the reader's own sources (paths under src/, in <library>).
# With -DKS_FUZZ_SHORT_RUNS=ON only those sources get coverage feedback, the
# libFuzzer binary is built, and the ctest fuzzrun_<name> fuzzes for
# KS_FUZZ_SECONDS from the committed corpus; a crash fails the test and its
# input is kept under <build>/fuzz/artifacts/ to be committed as a regression.
function(ks_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SHORT_RUN" ${ARGN})
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
  # The replay driver has no dependency: compiled once for every harness.
  if(NOT TARGET ks_fuzz_replay_main)
    add_library(ks_fuzz_replay_main OBJECT "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
    set_target_properties(ks_fuzz_replay_main PROPERTIES AUTOMOC OFF AUTORCC OFF)
  endif()
  set(short_run OFF)
  if(KS_FUZZ_SHORT_RUNS AND ARG_SHORT_RUN)
    set(short_run ON)
    list(POP_FRONT ARG_SHORT_RUN library)
    foreach(src IN LISTS ARG_SHORT_RUN)
      # Instrumented alone, outside the library's batches and its precompiled
      # header (built without coverage), so that the rest of the build stays as it is.
      # Optimized like a library named in KS_DEBUG_OPTIMIZED: the readers carry
      # the tests' large inputs, and a short run tries more inputs.
      set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/${src}" TARGET_DIRECTORY ${library}
        APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link $<$<CONFIG:Debug>:-O1>)
      set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/${src}" TARGET_DIRECTORY ${library}
        PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/${src}" TARGET_DIRECTORY ${library}
        PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
  endif()
  set(libfuzzer OFF)
  if(KS_BUILD_FUZZERS OR short_run)
    set(libfuzzer ON)
  endif()
  # The harness is compiled once and linked by both the replay and the
  # libFuzzer binary; its coverage hooks fall back to the sanitizers' no-op
  # ones in the replay.
  add_library(fuzz_${name}_harness OBJECT ${ARG_SOURCES})
  target_link_libraries(fuzz_${name}_harness PRIVATE ${ARG_LIBS})
  # Harnesses declare no Qt objects: a moc pass per target would find nothing.
  set_target_properties(fuzz_${name}_harness PROPERTIES AUTOMOC OFF AUTORCC OFF)
  if(libfuzzer)
    target_compile_options(fuzz_${name}_harness PRIVATE -fsanitize=fuzzer-no-link $<$<CONFIG:Debug>:-O1>)
  endif()
  add_executable(fuzz_${name}_replay $<TARGET_OBJECTS:fuzz_${name}_harness> $<TARGET_OBJECTS:ks_fuzz_replay_main>)
  target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
  set_target_properties(fuzz_${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz"
    AUTOMOC OFF AUTORCC OFF)
  add_test(NAME fuzz_${name} COMMAND fuzz_${name}_replay "${corpus}")
  set(env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;ASAN_OPTIONS=${KS_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${env}")
  if(libfuzzer)
    add_executable(fuzz_${name} $<TARGET_OBJECTS:fuzz_${name}_harness>)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz"
      AUTOMOC OFF AUTORCC OFF)
  endif()
  if(short_run)
    # New inputs go to a scratch folder; the committed corpus is only read.
    set(scratch "${PROJECT_BINARY_DIR}/fuzz/scratch/${name}")
    set(artifacts "${PROJECT_BINARY_DIR}/fuzz/artifacts")
    file(MAKE_DIRECTORY "${scratch}" "${artifacts}")
    add_test(NAME fuzzrun_${name}
      COMMAND fuzz_${name} -max_total_time=${KS_FUZZ_SECONDS} -timeout=120 -rss_limit_mb=2560
              -print_final_stats=1 "-artifact_prefix=${artifacts}/${name}-" "${scratch}" "${corpus}")
    set_tests_properties(fuzzrun_${name} PROPERTIES
      TIMEOUT 600 LABELS fuzzrun ENVIRONMENT "${env}")
  endif()
endfunction()
