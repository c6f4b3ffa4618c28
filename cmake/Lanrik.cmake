# Build helpers shared by every folder. A folder's CMakeLists.txt calls them
# unconditionally; each helper knows in which preset its target belongs.

set(LANRIK_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${LANRIK_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${LANRIK_BIN_DIR})

if(WIN32)
  set(LANRIK_NATIVE_TESTS OFF)
elseif(LANRIK_FUZZ)
  set(LANRIK_NATIVE_TESTS OFF)
else()
  set(LANRIK_NATIVE_TESTS ON)
endif()

macro(lanrik_apply_project_flags)
  add_compile_options(-Wall -Wextra -Werror -ffp-contract=off)
  if(WIN32)
    # Same pixel bytes as the native build: no x87 excess precision.
    add_compile_options(-msse2 -mfpmath=sse)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    add_link_options(-static -static-libgcc -static-libstdc++)
  endif()
  if(LANRIK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(LANRIK_FUZZ AND LANRIK_FUZZ_THROUGHPUT)
    # Campaigns: edge coverage and ASan only. Comparison tracing (which also instruments every UBSan
    # check) costs more than half the time of a decode; the corpus is replayed in the fuzz preset's
    # ASan + UBSan build, which keeps it.
    add_compile_options(-fsanitize=fuzzer-no-link,address -fno-sanitize-coverage=trace-cmp)
    add_link_options(-fsanitize=address)
  elseif(LANRIK_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
  endif()
endmacro()

# A shipped file: named without the lib prefix and installed into dist/.
# DEF names the .def file that gives undecorated stdcall exports and ordinals.
function(lanrik_deliverable target)
  cmake_parse_arguments(ARG "" "DEF" "" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "")
  if(ARG_DEF)
    lanrik_use_def_file(${target} ${ARG_DEF})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
endfunction()

function(lanrik_use_def_file target def)
  target_sources(${target} PRIVATE ${def})
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
endfunction()

# Test names carry their program's name: one source may be built into several
# programs (another code page, another DLL beside it), and CTest would otherwise
# merge the runs under one name with one environment and one folder.

# A GoogleTest program of portable code, run natively (native preset only).
function(lanrik_native_test name)
  if(NOT LANRIK_NATIVE_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}:"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" LABELS native)
endfunction()

# A GoogleTest program cross-built for Windows and run under Wine (win32 preset
# only). OUTPUT_DIR keeps a test beside the DLL variant it loads; GUI marks
# tests that need the X display; CODEPAGE936 runs it with the Chinese ANSI code
# page that integrators' machines have.
function(lanrik_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;CODEPAGE936" "OUTPUT_DIR" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  set(dir ${LANRIK_BIN_DIR})
  if(ARG_OUTPUT_DIR)
    set(dir ${ARG_OUTPUT_DIR})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  endif()
  set(env ${ARG_ENVIRONMENT})
  if(ARG_CODEPAGE936)
    list(APPEND env LANG=zh_CN.UTF-8)
  endif()
  set(labels wine)
  set(gui_properties)
  if(ARG_GUI)
    list(APPEND labels gui)
    # One desktop for all: a GUI test finds windows and message boxes by class
    # and caption, so two at once could take each other's.
    set(gui_properties RESOURCE_LOCK desktop)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}:"
    WORKING_DIRECTORY ${dir}
    PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}" ${gui_properties})
endfunction()

# A libFuzzer target (fuzz preset only), registered as a short CTest smoke run.
# SEEDS names a folder of seed inputs kept in the tree.
function(lanrik_fuzz_target name)
  if(NOT LANRIK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SEEDS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(dirs ${corpus})
  if(ARG_SEEDS)
    list(APPEND dirs ${ARG_SEEDS})
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${dirs})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
