# vty_module(<target> [SHARED] [FOLDERS <sub-folders...>] DEPS <targets...>
#            [TEST_LIBS <targets...>] [TEST_DEPENDS <targets...>])
# A module of the main program: every .cpp in its folder makes the library,
# or, for a module kept in sub-folders by job (FOLDERS), every .cpp in those
# (each an include directory, so a header is still named alone); its tests/
# folder follows the test layout of VantryTest.cmake, the
# module's name being the target's without "vty_". Several engineers add
# files to one module without touching this list. A module that a component
# library (Folivo13, Ricordo) holds as well as the programs is SHARED, so that
# its code and state exist once in a process (see "Linking" in the README).
function(vty_module target)
  cmake_parse_arguments(M "SHARED" "" "FOLDERS;DEPS;TEST_LIBS;TEST_DEPENDS" ${ARGN})
  if(M_FOLDERS)
    list(TRANSFORM M_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE include_dirs)
  else()
    set(include_dirs ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  list(TRANSFORM include_dirs APPEND /*.cpp OUTPUT_VARIABLE source_globs)
  list(TRANSFORM include_dirs APPEND /*.h OUTPUT_VARIABLE header_globs)
  file(GLOB sources CONFIGURE_DEPENDS ${source_globs} ${header_globs})
  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(M_SHARED)
    add_library(${target} SHARED ${sources} ${resources})
  else()
    add_library(${target} STATIC ${sources} ${resources})
  endif()
  target_include_directories(${target} PUBLIC ${include_dirs})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vty_warnings)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  string(REGEX REPLACE "^vty_" "" module ${target})
  vty_tests(${module} LIBS ${target} ${M_TEST_LIBS} DEPENDS ${M_TEST_DEPENDS})
endfunction()
