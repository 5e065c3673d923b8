# vty_module(<target> [SHARED] DEPS <targets...>
#            [FOLDER <name> [USES <folders...>] [DEPS <targets...>]]...
#            [TEST_LIBS <targets...>] [TEST_DEPENDS <targets...>])
# A module of the main program: every .cpp in its folder makes the library;
# its tests/ folder follows the test layout of VantryTest.cmake, the module's
# name being the target's without "vty_". Several engineers add files to one
# module without touching this list. A module that a component library
# (Folivo13, Ricordo) holds as well as the programs is SHARED, so that its code
# and state exist once in a process (see "Linking" in the README).
#
# A module kept in sub-folders by job names each folder with FOLDER and the
# folders of the module it may use with USES; a folder's DEPS are targets
# only it needs beside the module's. Each folder is compiled on its own
# (<target>_<folder>, an object library) with its own folder and those it may
# use, with theirs, as include directories, so that a header of a folder it
# may not use is not found; the library is made of the folders' objects, and
# its users and its tests see every folder. Each folder's rule is also kept
# for test_folder_deps (scripts/folder-deps.py), which finds the includes
# the compiler cannot: a header of a folder reached only through a folder
# that may use it.
function(vty_module target)
  set(options SHARED)
  set(lists DEPS TEST_LIBS TEST_DEPENDS)
  set(shared OFF)
  set(folders)
  set(key "")
  set(folder "")
  foreach(arg IN LISTS ARGN)
    if(arg STREQUAL "SHARED")
      set(shared ON)
    elseif(arg STREQUAL "FOLDER")
      set(key FOLDER)
    elseif(arg STREQUAL "USES" AND folder)
      set(key USES)
    elseif(arg STREQUAL "DEPS" AND folder)
      set(key FOLDER_DEPS)
    elseif(arg IN_LIST lists)
      set(key ${arg})
      set(folder "")
    elseif(key STREQUAL "FOLDER")
      set(folder ${arg})
      list(APPEND folders ${arg})
      set(uses_${arg})
      set(deps_${arg})
      set(key "")
    elseif(key STREQUAL "USES")
      list(APPEND uses_${folder} ${arg})
    elseif(key STREQUAL "FOLDER_DEPS")
      list(APPEND deps_${folder} ${arg})
    elseif(key)
      list(APPEND M_${key} ${arg})
    else()
      message(FATAL_ERROR "vty_module(${target}): unexpected argument ${arg}")
    endif()
  endforeach()

  file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(shared)
    set(kind SHARED)
  else()
    set(kind STATIC)
  endif()

  if(NOT folders)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} ${kind} ${sources} ${resources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vty_warnings)
  else()
    add_library(${target} ${kind} ${resources})
    foreach(folder IN LISTS folders)
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      if(NOT IS_DIRECTORY ${dir})
        message(FATAL_ERROR "vty_module(${target}): no folder ${folder}")
      endif()
      foreach(used IN LISTS uses_${folder})
        if(NOT used IN_LIST folders)
          message(FATAL_ERROR "vty_module(${target}): ${folder} uses ${used}, which is named later or not at all")
        endif()
      endforeach()
      file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
      set(part ${target}_${folder})
      add_library(${part} OBJECT ${sources})
      target_include_directories(${part} PUBLIC ${dir})
      list(TRANSFORM uses_${folder} PREPEND ${target}_ OUTPUT_VARIABLE used_parts)
      target_link_libraries(${part} PUBLIC ${used_parts} ${M_DEPS} ${deps_${folder}} PRIVATE vty_warnings)
      set_target_properties(${part} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${target} PRIVATE ${part})
      target_include_directories(${target} PUBLIC ${dir})
      string(REPLACE ";" "," allowed "${uses_${folder}}")
      set_property(GLOBAL APPEND PROPERTY VTY_FOLDER_RULES
        "${CMAKE_CURRENT_SOURCE_DIR}/${folder}=${allowed}")
    endforeach()
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vty_warnings)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  string(REGEX REPLACE "^vty_" "" module ${target})
  vty_tests(${module} LIBS ${target} ${M_TEST_LIBS} DEPENDS ${M_TEST_DEPENDS})
endfunction()
