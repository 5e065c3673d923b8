# vty_module(<target> [SHARED] DEPS <targets...>
#            [FOLDER <name> [USES <folders...>] [DEPS <targets...>] [INTERNAL <headers...>]]...
#            [TEST_LIBS <targets...>] [TEST_DEPENDS <targets...>])
# A module of the main program: every .cpp in its folder makes the library;
# its tests/ folder follows the test layout of VantryTest.cmake, the module's
# name being the target's without "vty_". Several engineers add files to one
# module without touching this list. A module that a component library
# (Folivo13, Ricordo) holds as well as the programs is SHARED, so that its code
# and state exist once in a process (see "Linking" in the README).
#
# A module's DEPS are the targets outside it that it may use, Qt's modules
# among them; a module without sub-folders may use those and what its
# CMakeLists.txt links privately besides.
#
# A module kept in sub-folders by job names each folder with FOLDER, the
# folders of the module it may use with USES and the targets outside the
# module it may use with DEPS; the module's users get the module's own DEPS
# and every folder's, its folders only their own and their used ones'. A
# header of such a module is named by its folder ("cache/columncache.h"),
# inside the module and outside it alike (the module's folder is its users'
# include folder; no two such modules have a folder of one name). Each folder
# is compiled on its own (<target>_<folder>, an object library) with an
# include root that holds only itself, and those of the folders it may use,
# with theirs; so a header of a folder it may not use is not found. A folder
# may use only folders named before it, so the folders admit no cycle. A
# source that lies in no named folder stops the configure.
# The compiler cannot keep the rest of a rule: a target of the DEPS passes
# on the include folders of everything it links (a Qt module those of the Qt
# modules it links), and the headers of those it needs to compile. So every
# module's and folder's rule is also written for test_folder_deps
# (scripts/folder-deps.py, see vty_write_folder_rules), which reads every
# include line and what each compile of the build opened, and fails on a
# header the compiler would find all the same: a folder reached through an
# allowed one, a path through "..", a header of a target or a Qt module
# outside the own DEPS (one they only pass on), and anywhere outside its
# folder and its module's tests a header that the folder names INTERNAL (a
# part of the folder's work that no other folder may call).
function(vty_module target)
  set(options SHARED)
  set(lists DEPS TEST_LIBS TEST_DEPENDS TEST_LONG)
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
    elseif(arg STREQUAL "INTERNAL" AND folder)
      set(key FOLDER_INTERNAL)
    elseif(arg IN_LIST lists)
      set(key ${arg})
      set(folder "")
    elseif(key STREQUAL "FOLDER")
      set(folder ${arg})
      list(APPEND folders ${arg})
      set(uses_${arg})
      set(deps_${arg})
      set(internal_${arg})
      set(key "")
    elseif(key STREQUAL "USES")
      list(APPEND uses_${folder} ${arg})
    elseif(key STREQUAL "FOLDER_DEPS")
      list(APPEND deps_${folder} ${arg})
    elseif(key STREQUAL "FOLDER_INTERNAL")
      list(APPEND internal_${folder} ${arg})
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
    vty_refuse_sources_outside(${target} "${folders}")
    set(roots ${CMAKE_CURRENT_BINARY_DIR}/include-roots)
    add_library(${target} ${kind} ${resources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set(named_before)
    foreach(folder IN LISTS folders)
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      get_property(named GLOBAL PROPERTY VTY_MODULE_FOLDERS)
      if(folder IN_LIST named)
        message(FATAL_ERROR "vty_module(${target}): another module has a folder ${folder}; its headers would be named alike")
      endif()
      set_property(GLOBAL APPEND PROPERTY VTY_MODULE_FOLDERS ${folder})
      foreach(used IN LISTS uses_${folder})
        if(NOT used IN_LIST named_before)
          message(FATAL_ERROR "vty_module(${target}): ${folder} uses ${used}, which is named later or not at all")
        endif()
      endforeach()
      foreach(header IN LISTS internal_${folder})
        if(NOT EXISTS ${dir}/${header})
          message(FATAL_ERROR "vty_module(${target}): ${folder} names ${header} INTERNAL, which it does not hold")
        endif()
      endforeach()
      list(APPEND named_before ${folder})
      file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
      set(part ${target}_${folder})
      add_library(${part} OBJECT ${sources})
      vty_include_root(${roots}/${part} ${folder} ${dir})
      target_include_directories(${part} PUBLIC ${roots}/${part})
      list(TRANSFORM uses_${folder} PREPEND ${target}_ OUTPUT_VARIABLE used_parts)
      target_link_libraries(${part} PUBLIC ${used_parts} ${deps_${folder}} PRIVATE vty_warnings)
      set_target_properties(${part} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${target} PRIVATE ${part} PUBLIC ${deps_${folder}})
      string(REPLACE ";" "," allowed "${uses_${folder}}")
      string(REPLACE ";" "," outside "${deps_${folder}}")
      string(REPLACE ";" "," internal "${internal_${folder}}")
      set_property(GLOBAL APPEND PROPERTY VTY_FOLDER_RULES
        "folder\t${dir}\t${part}\t${allowed}\t${outside}\t${internal}")
      set_property(GLOBAL APPEND PROPERTY VTY_RULE_DEPS ${deps_${folder}})
    endforeach()
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE vty_warnings)
  endif()
  set_property(GLOBAL APPEND PROPERTY VTY_MODULES ${target})
  set_target_properties(${target} PROPERTIES VTY_FOLDERS "${folders}")
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  string(REGEX REPLACE "^vty_" "" module ${target})
  vty_tests(${module} LIBS ${target} ${M_TEST_LIBS} DEPENDS ${M_TEST_DEPENDS} LONG ${M_TEST_LONG})
endfunction()

# vty_include_root(<root> <name> <folder>)
# An include folder <root> holding one entry, <name>, a link to <folder>: a
# header of it is found as "<name>/header.h" and nothing else is.
function(vty_include_root root name folder)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
endfunction()

# vty_refuse_sources_outside(<target> <folders>)
# A source of a module in sub-folders that lies outside its named folders
# would never be compiled, and no rule would be kept for it: the configure
# stops and names it. A tests/ folder and a sub-folder with a CMakeLists.txt
# of its own (a program of the module) are not the module's library.
function(vty_refuse_sources_outside target folders)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${dir}
    ${dir}/*.cpp ${dir}/*.h ${dir}/*.c ${dir}/*.cc ${dir}/*.hpp)
  set(outside)
  foreach(source IN LISTS sources)
    string(REPLACE "/" ";" steps ${source})
    list(LENGTH steps depth)
    list(GET steps 0 first)
    list(REMOVE_AT steps -1)
    if(depth EQUAL 2 AND first IN_LIST folders)
      continue()
    endif()
    if("tests" IN_LIST steps OR (depth GREATER 1 AND EXISTS ${dir}/${first}/CMakeLists.txt))
      continue()
    endif()
    list(APPEND outside ${source})
  endforeach()
  if(outside)
    list(JOIN outside ", " named)
    message(FATAL_ERROR "vty_module(${target}): sources outside the named folders are never compiled: ${named}"
      " (name their folder with FOLDER, or move them into one)")
  endif()
endfunction()

# vty_write_folder_rules(<file>)
# Writes every module's rule and every folder's of a module in sub-folders,
# the include folders that each library of the project declares itself (not
# those it passes on), those of the Qt modules the rules name with the Qt
# modules each brings along (its headers include theirs), and where the
# build keeps what each compile opened; one line each with tab-separated
# fields:
#   root <the source tree>
#   build <the build tree> <generator> <make program>
#   module <folder> <target> <targets it uses,...> <its folders,...>
#   folder <path> <target> <folders it uses,...> <targets it uses,...> <internal headers,...>
#   target <name> <include folder> <include folder> ...
#   qt <name> <the Qt modules it brings,...>
# test_folder_deps reads it (scripts/folder-deps.py --rules-file). Called
# once every target is defined.
function(vty_write_folder_rules file)
  set(lines "root\t${CMAKE_SOURCE_DIR}\n")
  string(APPEND lines "build\t${CMAKE_BINARY_DIR}\t${CMAKE_GENERATOR}\t${CMAKE_MAKE_PROGRAM}\n")
  # A module may use what its library links itself, its DEPS and what its
  # CMakeLists.txt links privately besides, not what those pass on.
  get_property(modules GLOBAL PROPERTY VTY_MODULES)
  foreach(module IN LISTS modules)
    get_target_property(dir ${module} SOURCE_DIR)
    get_target_property(folders ${module} VTY_FOLDERS)
    get_target_property(links ${module} LINK_LIBRARIES)
    list(TRANSFORM folders PREPEND ${module}_ OUTPUT_VARIABLE parts)
    set(deps)
    foreach(link IN LISTS links)
      if(NOT TARGET ${link} OR link IN_LIST parts)
        continue()
      endif()
      # Not a target that brings only compile options (vty_warnings).
      get_target_property(type ${link} TYPE)
      get_target_property(includes ${link} INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(passes ${link} INTERFACE_LINK_LIBRARIES)
      if(includes OR passes OR NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND deps ${link})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    set_property(GLOBAL APPEND PROPERTY VTY_RULE_DEPS ${deps})
    string(REPLACE ";" "," deps "${deps}")
    string(REPLACE ";" "," folders "${folders}")
    string(APPEND lines "module\t${dir}\t${module}\t${deps}\t${folders}\n")
  endforeach()
  get_property(rules GLOBAL PROPERTY VTY_FOLDER_RULES)
  foreach(rule IN LISTS rules)
    string(APPEND lines "${rule}\n")
  endforeach()
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY" OR type STREQUAL "EXECUTABLE")
        continue()
      endif()
      get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
      if(NOT includes)
        continue()
      endif()
      set(own)
      foreach(include IN LISTS includes)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${include}" NORMALIZE inside)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${include}" NORMALIZE built)
        if(inside AND NOT built AND NOT include MATCHES "\\$<")
          list(APPEND own ${include})
        endif()
      endforeach()
      if(own)
        string(REPLACE ";" "\t" own "${own}")
        string(APPEND lines "target\t${target}\t${own}\n")
      endif()
    endforeach()
  endwhile()
  # The Qt modules the rules name and those they bring, through Qt's
  # versionless names too (Qt::Gui links Qt6::Gui).
  get_property(waiting GLOBAL PROPERTY VTY_RULE_DEPS)
  list(FILTER waiting INCLUDE REGEX "^Qt6?::")
  list(REMOVE_DUPLICATES waiting)
  set(seen ${waiting})
  while(waiting)
    list(POP_FRONT waiting qt)
    get_target_property(links ${qt} INTERFACE_LINK_LIBRARIES)
    set(brings)
    foreach(link IN LISTS links)
      if(link MATCHES "^Qt6?::" AND TARGET ${link})
        list(APPEND brings ${link})
        if(NOT link IN_LIST seen)
          list(APPEND seen ${link})
          list(APPEND waiting ${link})
        endif()
      endif()
    endforeach()
    string(REPLACE ";" "," brings "${brings}")
    string(APPEND lines "qt\t${qt}\t${brings}\n")
    get_target_property(includes ${qt} INTERFACE_INCLUDE_DIRECTORIES)
    if(includes)
      string(REPLACE ";" "\t" includes "${includes}")
      string(APPEND lines "target\t${qt}\t${includes}\n")
    endif()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()
