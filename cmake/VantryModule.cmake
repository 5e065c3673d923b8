# vty_module(<target> [SHARED] DEPS <targets...> [TEST_LIBS <targets...>] [TEST_DEPENDS <targets...>])
# A module of the main program: every .cpp in its folder makes the library,
# and its tests/ folder follows the test layout of VantryTest.cmake, the
# module's name being the target's without "vty_". Several engineers add
# files to one module without touching this list. A module that a component
# library (Folivo13, Ricordo) holds as well as the programs is SHARED, so that
# its code and state exist once in a process (see "Linking" in the README).
function(vty_module target)
  cmake_parse_arguments(M "SHARED" "" "DEPS;TEST_LIBS;TEST_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(M_SHARED)
    add_library(${target} SHARED ${sources} ${resources})
  else()
    add_library(${target} STATIC ${sources} ${resources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vty_warnings)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  string(REGEX REPLACE "^vty_" "" module ${target})
  vty_tests(${module} LIBS ${target} ${M_TEST_LIBS} DEPENDS ${M_TEST_DEPENDS})
endfunction()
