# The stand-in DLLs that the reader library's Wine tests load from the library's own folder.
# The full set lands in the test folder beside a copy of Vossik.dll; variants (one library or
# one function missing) land in variants/<name>/; a test assembles folders from both.
set(STANDIN_READER_DIR ${LANRIK_BIN_DIR}/idreader-tests)

# standin_dll(target NAME file-name VARIANT variant-or-empty DEF def SOURCES ... LIBS ...)
function(standin_dll target)
  cmake_parse_arguments(ARG "" "NAME;VARIANT;DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE standin_common ${ARG_LIBS})
  set(dir ${STANDIN_READER_DIR})
  if(ARG_VARIANT)
    set(dir ${STANDIN_READER_DIR}/variants/${ARG_VARIANT})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_NAME}
    RUNTIME_OUTPUT_DIRECTORY ${dir} ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target})
  if(ARG_DEF)
    lanrik_use_def_file(${target} ${ARG_DEF})
  endif()
endfunction()
