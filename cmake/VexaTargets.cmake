# Helpers shared by every folder's CMakeLists.

# A warning in the project's own code fails the build, so that none piles up
# unseen; turn this off only to try a newer compiler.
option(VX_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" ON)

# Compile settings for the project's own code (not for dependencies).
function(vx_compile_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${VX_WARNINGS_AS_ERRORS}>:-Werror>)
  target_compile_definitions(${target} PRIVATE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
endfunction()

# Precompiled headers: Windows' and the standard library's common headers
# (and GoogleTest's for tests) are parsed once per build instead of in each
# of some five hundred translation units, where they took most of the
# compile time. Every C++ target of the project shares one of two, so the
# project's compile settings above are the same for all. A compile cache
# cannot store compiles that use them unless told to accept them
# (CCACHE_SLOPPINESS=pch_defines,time_macros for ccache); without that they
# are left out.
option(VX_PRECOMPILED_HEADERS "Share precompiled headers across the project's targets" ON)
if(VX_PRECOMPILED_HEADERS AND "${CMAKE_CXX_COMPILER_LAUNCHER}" MATCHES "ccache")
  if(NOT "$ENV{CCACHE_SLOPPINESS}" MATCHES "pch_defines" OR
     NOT "$ENV{CCACHE_SLOPPINESS}" MATCHES "time_macros")
    set(VX_PRECOMPILED_HEADERS OFF)
  endif()
endif()
set(vx_common_headers <windows.h> <algorithm> <atomic> <cstdint> <cstdio> <cstring> <fstream>
    <functional> <map> <memory> <mutex> <set> <sstream> <string> <thread> <utility> <vector>)
if(VX_PRECOMPILED_HEADERS)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/precompiled_headers.cc CONTENT "")
  add_library(vx_precompiled_headers STATIC ${CMAKE_BINARY_DIR}/precompiled_headers.cc)
  vx_compile_settings(vx_precompiled_headers)
  target_precompile_headers(vx_precompiled_headers PRIVATE ${vx_common_headers})
  add_library(vx_precompiled_test_headers STATIC ${CMAKE_BINARY_DIR}/precompiled_headers.cc)
  vx_compile_settings(vx_precompiled_test_headers)
  target_link_libraries(vx_precompiled_test_headers PRIVATE vx::gmock)
  target_precompile_headers(vx_precompiled_test_headers PRIVATE
    ${vx_common_headers} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# GCC 12 loses the system-header status of MinGW's inline wmemcpy when
# <string> comes from a precompiled header, and then reports -Warray-bounds
# inside it for wide strings copied from an empty literal. The same files
# compile cleanly without the precompiled headers, so these few do.
set(vx_sources_without_precompiled_headers
  CEF_Container/browser/single_instance_test.cc
  standins/cef/src/command_line.cc
  standins/cef/src/utf_test.cc
  standins/cef/src/views_test.cc
  storage/zip_item_name_test.cc
  webapp/system_queries_test.cc)

# vx_project_settings(<target> [TEST]): the compile settings, and the
# precompiled headers for a target of C++ sources only.
function(vx_project_settings target)
  vx_compile_settings(${target})
  if(NOT VX_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(c_sources)
    return()
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    if(path IN_LIST vx_sources_without_precompiled_headers)
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(ARGN STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM vx_precompiled_test_headers)
  else()
    target_precompile_headers(${target} REUSE_FROM vx_precompiled_headers)
  endif()
endfunction()

# vx_add_library(<target> [SOURCES ...] [GLOB pattern...] [EXCLUDE regex] [DEPS ...])
# A folder's library: the listed sources, or else the folder's files matching
# GLOB (default *.cc) less tests and what EXCLUDE matches. A folder with no
# sources yet gives an interface library, so the tree configures while it grows.
# The repository root is the include root: "platform/text_utilities.h".
function(vx_add_library target)
  cmake_parse_arguments(ARG "" "EXCLUDE" "SOURCES;GLOB;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    if(NOT ARG_GLOB)
      set(ARG_GLOB *.cc)
    endif()
    list(TRANSFORM ARG_GLOB PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${ARG_GLOB})
    list(FILTER ARG_SOURCES EXCLUDE REGEX "_test\\.cc$")
    if(ARG_EXCLUDE)
      list(FILTER ARG_SOURCES EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
  endif()
  if(NOT ARG_SOURCES)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  vx_project_settings(${target})
endfunction()

# vx_add_tests([DEPS ...] [ENVIRONMENT ...] [GLOB pattern] [EXCLUDE regex])
# One GoogleTest executable and one CTest test for each *_test.cc of the folder
# (or each file matching GLOB, less what EXCLUDE matches), run under Wine.
function(vx_add_tests)
  cmake_parse_arguments(ARG "" "GLOB;EXCLUDE" "DEPS;ENVIRONMENT" ${ARGN})
  if(NOT TARGET vx_test_stack_overflow_exit)
    add_library(vx_test_stack_overflow_exit OBJECT
                ${CMAKE_SOURCE_DIR}/platform/testing/stack_overflow_exit.cc)
    vx_project_settings(vx_test_stack_overflow_exit)
  endif()
  if(NOT ARG_GLOB)
    set(ARG_GLOB *_test.cc)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_GLOB})
  if(ARG_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "." prefix "${folder}")
  foreach(source IN LISTS tests)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    # A test that defines its own main() keeps it: the linker then takes none from gmock_main.
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vx::gmock_main vx_test_stack_overflow_exit)
    target_compile_definitions(${name} PRIVATE
      VX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    vx_project_settings(${name} TEST)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${prefix}.${name} COMMAND ${name})
    if(ARG_ENVIRONMENT)
      set_tests_properties(${prefix}.${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
