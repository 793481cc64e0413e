# nlohmann-json for the WebAssembly build: the host's header-only copy, seen through a folder of
# its own so that the host's C headers in /usr/include stay out of the build.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_decoy_host_include ${CMAKE_BINARY_DIR}/host-include)
  file(MAKE_DIRECTORY ${_decoy_host_include})
  if(NOT EXISTS ${_decoy_host_include}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${_decoy_host_include}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_decoy_host_include})
endif()
set(nlohmann_json_FOUND TRUE)
