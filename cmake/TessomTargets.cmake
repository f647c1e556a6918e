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

# tessom_present_libraries(<var> <lib>...): the libraries that exist as targets
# (imported ones, named with ::, are taken as they are), so a layer can name
# libraries of layers that have no code yet.
function(tessom_present_libraries var)
  set(present)
  foreach(lib ${ARGN})
    if(TARGET ${lib} OR lib MATCHES "::")
      list(APPEND present ${lib})
    endif()
  endforeach()
  set(${var} ${present} PARENT_SCOPE)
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
  tessom_present_libraries(present ${T_LIBS})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${present} GTest::gtest GTest::gtest_main)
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
# .cpp files of the given directories; an interface library while they hold
# none yet, so layers can be laid out before their code lands.
function(tessom_library name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS" ${ARGN})
  tessom_sources(srcs ${L_DIRS})
  tessom_present_libraries(present ${L_LIBS})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${present})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${present})
  endif()
endfunction()
