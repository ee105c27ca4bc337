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
endfunction()

# ks_add_test(<source tst_x.cpp> [LIBS <libs...>] [SOURCES <extra...>])
# One QtTest executable per source, registered with CTest and run offscreen
# under a fixed locale.
function(ks_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  get_filename_component(name "${source}" NAME_WE)
  # Named by the top folder under tests/ (sheet_tst_value for tests/sheet/value/),
  # so a test keeps its name when its folder is split.
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  set(target "${folder}_${name}")
  add_executable(${target} "${source}" ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${KS_TEST_QT})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_precompile_headers(${target} REUSE_FROM ks_test_pch)
  target_compile_options(${target} PRIVATE ${KS_TEST_OPT})
  # Tests include their own moc output, so this file is empty: loading the
  # precompiled header for it would cost seconds per test.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;KS_TEST_BUILD_DIR=${PROJECT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# ks_add_fuzz_target(<name> SOURCES <harness.cpp...> [LIBS <libs...>])
# Always builds fuzz_<name>_replay, which runs the harness over every file of
# fuzz/<name>/corpus/, and registers it as the ctest fuzz_<name>. With
# -DKS_BUILD_FUZZERS=ON and clang it also builds the libFuzzer binary
# fuzz_<name> (run it with the corpus folder as its argument).
function(ks_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
  add_executable(fuzz_${name}_replay ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
  target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
  set_target_properties(fuzz_${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz")
  add_test(NAME fuzz_${name} COMMAND fuzz_${name}_replay "${corpus}")
  set_tests_properties(fuzz_${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(KS_BUILD_FUZZERS)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/fuzz")
  endif()
endfunction()
