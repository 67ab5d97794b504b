# Helpers shared by every target of the project.

# Warnings apply to our own targets only, so Debian's headers are not held to them.
function(korvath_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KORVATH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of the project, built as an object library: types register themselves by
# name from static initialisers, and object files are never dropped by the linker.
# Executables therefore link every project library they need directly (korvath_link).
function(korvath_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  korvath_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY KORVATH_LIBRARIES ${name})
endfunction()

# Links an executable against project libraries (each one's objects, once).
function(korvath_link target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()

# One GoogleTest executable per area, discovered by CTest. KORVATH_LONG_TESTS_<name>, when
# set, is a test filter of long end-to-end runs: they get KORVATH_LONG_TIMEOUT instead.
function(korvath_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korvath_warnings(${name})
  korvath_link(${name} ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE korvath_test_support GTest::gtest GTest::gmock)
  if(DEFINED KORVATH_LONG_TESTS_${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${KORVATH_LONG_TESTS_${name}}"
                         PROPERTIES TIMEOUT 120 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${KORVATH_LONG_TESTS_${name}}"
                         PROPERTIES TIMEOUT ${KORVATH_LONG_TIMEOUT} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
                         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
