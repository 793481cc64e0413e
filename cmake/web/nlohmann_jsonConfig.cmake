# nlohmann-json for the WebAssembly build: the host's header-only copy (cmake/WebHostHeaders.cmake).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_LINK_LIBRARIES decoy_web_host)
endif()
set(nlohmann_json_FOUND TRUE)
