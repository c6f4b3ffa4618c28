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
#
# The shipped files are built twice: by the build of their own in build/win32/shipped (win32 thread model,
# see mingw-i686-shipped.cmake), which strips them and keeps their debug information beside them, and by
# this test build (posix model, which googletest needs), which then replaces its own copy by the shipped
# one. Every test therefore loads the very bytes that are installed into dist/.
function(lanrik_deliverable target)
  cmake_parse_arguments(ARG "" "DEF" "" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "")
  if(ARG_DEF)
    lanrik_use_def_file(${target} ${ARG_DEF})
  endif()
  if(WIN32)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL SHARED_LIBRARY)
      lanrik_release_runtime_on_unload(${target})
    endif()
    if(LANRIK_SHIPPED_BUILD)
      lanrik_strip(${target})
    else()
      lanrik_take_shipped_file(${target})
    endif()
    set_property(GLOBAL APPEND PROPERTY LANRIK_DELIVERABLES ${target})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
endfunction()

# The static GCC runtime keeps semaphores, TLS indexes and its emergency exception buffer after FreeLibrary;
# runtime/module_teardown.cpp holds them and releases them at the end of the DLL's detach.
function(lanrik_release_runtime_on_unload target)
  target_link_libraries(${target} PRIVATE lanrik_module_teardown)
  target_link_options(${target} PRIVATE -Wl,-e,_LanrikDllEntry@12
    -Wl,--wrap=_imp__CreateSemaphoreW@16,--wrap=_imp__CloseHandle@4,--wrap=_imp__TlsAlloc@0,--wrap=_imp__TlsFree@4)
endfunction()

# Strips the file in place and keeps its debug information in <file>.debug beside it, named by a debug link.
function(lanrik_strip target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
      $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

function(lanrik_shipped_file target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    set(${out} ${LANRIK_SHIPPED_BIN_DIR}/${target}${CMAKE_EXECUTABLE_SUFFIX} PARENT_SCOPE)
  else()
    set(${out} ${LANRIK_SHIPPED_BIN_DIR}/${target}${CMAKE_SHARED_LIBRARY_SUFFIX} PARENT_SCOPE)
  endif()
endfunction()

function(lanrik_take_shipped_file target)
  lanrik_shipped_file(${target} file)
  add_dependencies(${target} lanrik_shipped)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${file}.debug $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()

# Called once the whole tree is read: the build of the shipped files, of exactly the deliverables, and the
# test that dist/ gets those files, stripped, and that the tests load them.
function(lanrik_add_shipped_build)
  get_property(targets GLOBAL PROPERTY LANRIK_DELIVERABLES)
  set(files "")
  set(names "")
  foreach(target ${targets})
    lanrik_shipped_file(${target} file)
    list(APPEND files ${file} ${file}.debug)
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "," names)
  include(ExternalProject)
  ExternalProject_Add(lanrik_shipped
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${LANRIK_SHIPPED_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-shipped.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DLANRIK_SHIPPED_BUILD=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${targets}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${files}
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
  add_test(NAME shipped_files_test
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTESTED_DIR=${LANRIK_BIN_DIR}
      -DSHIPPED_DIR=${LANRIK_SHIPPED_BIN_DIR} -DNAMES=${names} -DOBJDUMP=${CMAKE_OBJDUMP}
      -P ${CMAKE_SOURCE_DIR}/cmake/check_shipped_files.cmake)
  set_tests_properties(shipped_files_test PROPERTIES LABELS shipped)
endfunction()

if(WIN32 AND NOT LANRIK_SHIPPED_BUILD)
  set(LANRIK_SHIPPED_DIR ${CMAKE_BINARY_DIR}/shipped)
  set(LANRIK_SHIPPED_BIN_DIR ${LANRIK_SHIPPED_DIR}/bin)
  cmake_language(DEFER CALL lanrik_add_shipped_build)
endif()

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
# page that integrators' machines have. EMULATOR replaces the plain wine
# command line (a host program that runs wine itself); RESOURCE_LOCK keeps the
# tests that share a machine resource (a COM port) from running at once.
function(lanrik_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;CODEPAGE936" "OUTPUT_DIR;RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT;EMULATOR" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(ARG_EMULATOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_EMULATOR}")
  endif()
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
  set(locks ${ARG_RESOURCE_LOCK})
  if(ARG_GUI)
    list(APPEND labels gui)
    # One desktop for all: a GUI test finds windows and message boxes by class
    # and caption, so two at once could take each other's.
    list(APPEND locks desktop)
  endif()
  set(properties LABELS "${labels}")
  if(locks)
    list(PREPEND properties RESOURCE_LOCK "${locks}")
  endif()
  # An empty ENVIRONMENT value would drop out of the list and shift every pair behind it.
  if(env)
    list(PREPEND properties ENVIRONMENT "${env}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}:"
    WORKING_DIRECTORY ${dir}
    PROPERTIES ${properties})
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
