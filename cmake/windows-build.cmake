# The same sources cross-built for 64-bit Windows in WINDOWS_BUILD_DIR, with
# this build's lexikeys for the example keyword file and its LEXIC16.COM, if
# built, for the Windows .zip.
include(ExternalProject)
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows)
set(windows_depends lexikeys)
if(TARGET compile16)
  list(APPEND windows_depends compile16)
endif()
ExternalProject_Add(windows
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WINDOWS_BUILD_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DHOST_LEXIKEYS=$<TARGET_FILE:lexikeys>
             -DLEXIC16_PROGRAM=${LEXIC16_PROGRAM}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS ${windows_depends})
