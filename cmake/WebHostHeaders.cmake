# The host's header-only libraries for the WebAssembly build, each seen through a folder of its
# own so that the host's C headers in /usr/include stay out of the build.
set(DECOY_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
foreach(dir nlohmann glm)
  if(NOT EXISTS ${DECOY_HOST_INCLUDE}/${dir})
    file(MAKE_DIRECTORY ${DECOY_HOST_INCLUDE})
    file(CREATE_LINK /usr/include/${dir} ${DECOY_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${DECOY_HOST_INCLUDE}/stb)
  file(CREATE_LINK /usr/include/stb ${DECOY_HOST_INCLUDE}/stb SYMBOLIC)
endif()
add_library(decoy_web_host INTERFACE)
target_include_directories(decoy_web_host SYSTEM INTERFACE ${DECOY_HOST_INCLUDE})
# stb's headers are included by their bare names; its implementations are compiled here.
add_library(decoy_web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/StbImplementation.cpp)
target_include_directories(decoy_web_stb SYSTEM PUBLIC ${DECOY_HOST_INCLUDE}/stb)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/web/StbImplementation.cpp PROPERTIES COMPILE_OPTIONS -w)
