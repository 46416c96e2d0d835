# Imported targets for the MinGW builds that scripts/bootstrap makes.
set(VX_DEPS_PREFIX "$ENV{HOME}/.cache/vexa-timeline-deps/current" CACHE PATH
    "Prefix holding the MinGW builds of jsoncpp, tinyxml2, libsodium, Duktape and GoogleTest")
if(NOT EXISTS ${VX_DEPS_PREFIX}/lib/libjsoncpp.a)
  message(FATAL_ERROR "No dependency prefix at ${VX_DEPS_PREFIX}: run scripts/bootstrap first")
endif()

function(vx_import_static name library)
  add_library(vx::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(vx::${name} PROPERTIES
    IMPORTED_LOCATION ${VX_DEPS_PREFIX}/lib/${library}
    INTERFACE_INCLUDE_DIRECTORIES ${VX_DEPS_PREFIX}/include)
endfunction()

vx_import_static(jsoncpp libjsoncpp.a)
vx_import_static(tinyxml2 libtinyxml2.a)
vx_import_static(sodium libsodium.a)
set_property(TARGET vx::sodium APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
vx_import_static(duktape libduktape.a)
vx_import_static(gtest libgtest.a)
vx_import_static(gmock libgmock.a)
vx_import_static(gmock_main libgmock_main.a)
set_property(TARGET vx::gmock APPEND PROPERTY INTERFACE_LINK_LIBRARIES vx::gtest)
set_property(TARGET vx::gmock_main APPEND PROPERTY INTERFACE_LINK_LIBRARIES vx::gmock)

# zlib comes from Debian's MinGW package in the cross sysroot.
find_library(VX_ZLIB_LIBRARY NAMES libz.a z REQUIRED)
find_path(VX_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(vx::zlib STATIC IMPORTED GLOBAL)
set_target_properties(vx::zlib PROPERTIES
  IMPORTED_LOCATION ${VX_ZLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${VX_ZLIB_INCLUDE})
