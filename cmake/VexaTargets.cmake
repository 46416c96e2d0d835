# Helpers shared by every folder's CMakeLists.

# A warning in the project's own code fails the build, so that none piles up
# unseen; turn this off only to try a newer compiler.
option(VX_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" ON)

# Compile settings for the project's own code (not for dependencies).
function(vx_project_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${VX_WARNINGS_AS_ERRORS}>:-Werror>)
  target_compile_definitions(${target} PRIVATE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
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
    vx_project_settings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${prefix}.${name} COMMAND ${name})
    if(ARG_ENVIRONMENT)
      set_tests_properties(${prefix}.${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  endforeach()
endfunction()
