# A module's headers sit beside its sources; a target sees them as
# "engine/core/X.h" only when it links the module, so a wrong include fails.
# decoy_module(target dir prefix [EXCLUDE subfolder...]): a subfolder that is a module of its own
# is left out of its parent's sources.
function(decoy_module target dir prefix)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  set(inc ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${inc}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${inc}/${prefix})
    file(CREATE_LINK ${dir} ${inc}/${prefix} SYMBOLIC)
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${inc})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${inc})
  endif()
endfunction()

# One test executable per folder of tests/, registered with CTest case by case.
function(decoy_tests name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DECOY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Shared test helpers: #include "support/X.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
