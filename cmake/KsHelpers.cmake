# ks_add_library(<target> <folder under src/> [LIBS <libs...>] [EXCLUDE <regex>])
# Every .cpp/.h/.qrc below the folder belongs to the target; new files are picked
# up at the next build without editing any list.
function(ks_add_library target folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp"
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.h"
    "${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/ks_pch.h")
endfunction()

# ks_add_test(<source tst_x.cpp> [LIBS <libs...>] [SOURCES <extra...>])
# One QtTest executable per source, registered with CTest and run offscreen
# under a fixed locale.
function(ks_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  get_filename_component(name "${source}" NAME_WE)
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(target "${folder}_${name}")
  add_executable(${target} "${source}" ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${KS_TEST_QT})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_precompile_headers(${target} REUSE_FROM ks_test_pch)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;KS_TEST_BUILD_DIR=${PROJECT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
