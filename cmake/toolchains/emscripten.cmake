# WebAssembly build with Debian's Emscripten. SDL2, SDL2_mixer and Bullet3 come from the prefix
# scripts/web-deps builds (build/web-deps/prefix); the header-only libraries are the host's.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(_decoy_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(DECOY_WEB_PREFIX "${_decoy_root}/build/web-deps/prefix" CACHE PATH "WebAssembly libraries")
list(APPEND CMAKE_FIND_ROOT_PATH "${DECOY_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${DECOY_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# A config of our own for nlohmann-json: Debian's points at /usr/include, which would bring the
# host's C headers into a WebAssembly build.
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/../web" CACHE PATH "" FORCE)
# Stand-ins for C++20 headers this libc++ lacks.
# Clang 14 finds the coroutine traits through them and warns that the experimental ones go away.
# The game catches what its JSON library throws (a damaged store, a file of the wrong shape):
# Emscripten leaves catching off unless asked.
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${CMAKE_CURRENT_LIST_DIR}/../web/include -Wno-deprecated-experimental-coroutine -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
