# Helpers shared by the layer CMakeLists.

# tessom_sources(<var> <dir>...): every .cpp file directly in the given
# directories, relative to the source root. New files need no list edits.
function(tessom_sources var)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  list(SORT result)
  set(${var} ${result} PARENT_SCOPE)
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

# tessom_test(<name> DIRS <dir>... LIBS <lib>...): one GoogleTest executable
# from the .cpp files of the given test directories, registered with CTest
# test by test.
function(tessom_test name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS;LABELS" ${ARGN})
  tessom_sources(srcs ${T_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(properties TIMEOUT 600)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()

# tessom_library(<name> DIRS <dir>... [LIBS <lib>...]): a static library of the
# .cpp files of the given directories.
function(tessom_library name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS" ${ARGN})
  tessom_sources(srcs ${L_DIRS})
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no sources in ${L_DIRS}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
