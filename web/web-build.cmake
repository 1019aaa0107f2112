# The page: the same sources compiled to WebAssembly by Debian's emscripten in
# WEB_BUILD_DIR, a build of its own as the Windows programs are
# (web/CMakeLists.txt says what it makes), with this build's lexikeys for the
# example keyword file, every C++ source compiled to catch exceptions as the
# other builds do (emscripten's default is not to). Its npm packages
# (web/package-lock.json) are installed into web/node_modules by npm ci.
include(ExternalProject)
find_program(EM_CONFIG em-config REQUIRED)
find_program(NPM_PROGRAM npm REQUIRED)
execute_process(COMMAND ${EM_CONFIG} EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# emcc's JavaScript optimizer needs acorn, which Debian keeps among its own
# Node modules, where Node looks only when told.
find_path(DEBIAN_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
  NO_DEFAULT_PATH REQUIRED)
set(WEB_BUILD_DIR ${CMAKE_BINARY_DIR}/web)
# The build runs on its own, outside this build's jobs (MAKEFLAGS).
set(with_node_modules ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS NODE_PATH=${DEBIAN_NODE_MODULES})
ExternalProject_Add(web
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${WEB_BUILD_DIR}
  CONFIGURE_COMMAND ${with_node_modules} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
    -DCMAKE_TOOLCHAIN_FILE=${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_FLAGS=-sDISABLE_EXCEPTION_CATCHING=0
    -DHOST_LEXIKEYS=$<TARGET_FILE:lexikeys>
    -DNPM_PROGRAM=${NPM_PROGRAM}
  BUILD_COMMAND ${with_node_modules} ${CMAKE_COMMAND} --build <BINARY_DIR> --target page
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS lexikeys)
