# Helpers shared by every target of the project.

# Warnings apply to our own targets only, so Debian's headers are not held to them.
function(korvath_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KORVATH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of the project: a static library that states what it includes and calls.
# DEPS names project libraries and outside packages alike. Types register themselves by
# name from static initialisers that nothing else references, so project libraries are
# always linked whole (korvath_link): the linker would otherwise drop those objects.
function(korvath_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  korvath_link(${name} PUBLIC ${ARG_DEPS})
  korvath_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY KORVATH_LIBRARIES ${name})
endfunction()

# The project libraries that the given ones build on, directly or not.
function(korvath_dependencies out)
  set(found "")
  set(todo "")
  foreach(lib IN LISTS ARGN)
    get_property(deps TARGET ${lib} PROPERTY KORVATH_DEPS)
    list(APPEND todo ${deps})
  endforeach()
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT lib IN_LIST found)
      list(APPEND found ${lib})
      get_property(deps TARGET ${lib} PROPERTY KORVATH_DEPS)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links a target against libraries, project libraries whole (every use of one must go
# through here). An executable names only the libraries no other one it names builds on:
# a whole archive named directly and again through a dependency would be linked twice.
function(korvath_link target scope)
  get_property(project_libraries GLOBAL PROPERTY KORVATH_LIBRARIES)
  set(project "")
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST project_libraries)
      list(APPEND project ${lib})
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY KORVATH_DEPS ${project})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    korvath_dependencies(below ${project})
    list(REMOVE_ITEM project ${below})
    list(REMOVE_DUPLICATES project)
  endif()
  foreach(lib IN LISTS project)
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# One GoogleTest executable per area, discovered by CTest; LIBS names what the area's tests
# use (the libraries those build on come along). KORVATH_LONG_TESTS_<name>, when set, is a
# test filter of long end-to-end runs: they get KORVATH_LONG_TIMEOUT instead.
function(korvath_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  korvath_warnings(${name})
  korvath_link(${name} PRIVATE korvath_test_support ${ARG_LIBS})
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
