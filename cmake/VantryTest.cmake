# Tests follow one layout: the tests of a module lie in its tests/ folder, each
# tests/<name>_test.cpp is one GoogleTest executable named test_<module>_<name>,
# and the other .cpp files of tests/ are helpers linked into each of them.
# Fixture files that tests read lie in the repository (testdata/ at the top for
# files several modules share, tests/ of the module for its own goldens).

set(VANTRY_TESTDATA_DIR ${CMAKE_SOURCE_DIR}/testdata)

# vty_moc_only_where_needed(<target> <sources...>)
# Qt's meta-object compiler runs for a test target only when one of its
# sources declares a Qt class of its own: a run of it per test program costs
# a compiler pass for nothing.
function(vty_moc_only_where_needed target)
  foreach(source ${ARGN})
    file(STRINGS ${source} qt_class REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*\\.moc\"" LIMIT_COUNT 1)
    if(qt_class)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
endfunction()

# vty_register_test(<test> <program> [<arguments>...])
# A CTest test that runs a test program. Every test gets its own throw-away
# user folder, registry files and configuration folder (where Qt keeps what
# its file dialog remembers), so no real hive or setting is ever touched and
# no run starts from what another left; widget tests
# run on the offscreen platform plugin. A program whose every test skipped
# ends with 77 (platform/testsupport/testmain.cpp), which CTest shows as
# skipped. CTest's limit of a test (VANTRY_TEST_HANG_GUARD) is a guard
# against a hang, no measure of time: longer than a test's own guard against
# one wait that never ends (ten minutes, platform/testsupport/hangguard.h),
# so that the test itself says what hung, and far beyond what any test or
# shard takes at four times as many processes as the machine has cores.
set(VANTRY_TEST_HANG_GUARD 1500)
function(vty_register_test test program)
  set(props
    "QT_QPA_PLATFORM=offscreen"
    "VANTRY_HOME=${VANTRY_SHARE_DIR}"
    "VANTRY_DATA=${CMAKE_BINARY_DIR}/testdata/${test}/user"
    "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testdata/${test}/config"
    "VANTRY_REGISTRY_USER=${CMAKE_BINARY_DIR}/testdata/${test}/hkcu.reg"
    "VANTRY_REGISTRY_MACHINE=${CMAKE_BINARY_DIR}/testdata/${test}/hklm.reg"
    "VANTRY_FIXTURES=${VANTRY_TESTDATA_DIR}"
    "VANTRY_TEST_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}/tests")
  add_test(NAME ${test} COMMAND ${program} ${ARGN})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${props}" TIMEOUT ${VANTRY_TEST_HANG_GUARD} SKIP_RETURN_CODE 77)
endfunction()

# vty_register_test_part(<test> <program> <part> <shards> [<arguments>...])
# The run of one part of a test program (whole, others or namespaced; see
# vty_add_test), in <shards> processes where more than one: each is the
# CTest test <test>_<i>of<shards> and runs every <shards>-th of the part's
# tests (GoogleTest's sharding), so that a long program's tests run side by
# side.
function(vty_register_test_part test program part shards)
  if(shards LESS_EQUAL 1)
    vty_register_test(${test} ${program} ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "VANTRY_TEST_PART=${part}")
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(shard ${test}_${number}of${shards})
    vty_register_test(${shard} ${program} ${ARGN})
    set_property(TEST ${shard} APPEND PROPERTY ENVIRONMENT
      "VANTRY_TEST_PART=${part}" "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# vty_add_test(<name> SOURCES <files...> LIBS <targets...> [LONG] [SHARDS <n>])
# One test executable registered with CTest. Its tests in a test suite whose
# name ends in "InAMountNamespace" make a mount in a namespace of their own,
# which some machines refuse (platform/testsupport/bindmount.h): they run
# apart, as the CTest test <name>_namespaced, so that CTest shows them as
# skipped there and the program's other tests as passed. Such a suite is
# found in the sources by its TEST, TEST_F, TEST_P, TYPED_TEST or
# TYPED_TEST_P line (the name may stand on the next line); GoogleTest puts
# a parameterised suite's instantiation before its name and a typed suite's
# type after it, behind a "/". Each run is told its part (VANTRY_TEST_PART:
# whole, others or namespaced) and fails where the program ran other tests
# than that part (platform/testsupport/testpart.h), whatever main it has
# (testpartcheck.cpp): a suite the sources did not show is never run, and
# never skipped, with the other tests.
# A LONG program starts before the others (a clean build has no record of
# how long each took), and with SHARDS its tests that do not run apart are
# shared out among that many processes.
function(vty_add_test name)
  if(NOT VANTRY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "LONG" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  add_executable(${name} ${T_SOURCES})
  vty_moc_only_where_needed(${name} ${T_SOURCES})
  # The part check runs in every program, also in one with a main of its own.
  target_link_libraries(${name} PRIVATE ${T_LIBS} vty_testpartcheck vty_testsupport GTest::gtest vty_warnings)
  set(namespaced)
  set(blank "[ \t\r\n]*")
  foreach(source ${T_SOURCES})
    file(READ ${source} text)
    if(text MATCHES "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)${blank}\\(${blank}[A-Za-z0-9_]*InAMountNamespace${blank},")
      set(namespaced TRUE)
    endif()
  endforeach()
  set(apart "*InAMountNamespace.*:*InAMountNamespace/*")
  if(namespaced)
    vty_register_test_part(${name} ${name} others ${T_SHARDS} "--gtest_filter=-${apart}")
    vty_register_test_part(${name}_namespaced ${name} namespaced 1 "--gtest_filter=${apart}")
  else()
    vty_register_test_part(${name} ${name} whole ${T_SHARDS})
  endif()
  if(T_LONG)
    get_property(tests DIRECTORY PROPERTY TESTS)
    list(FILTER tests INCLUDE REGEX "^${name}(_[0-9]+of[0-9]+)?$")
    set_tests_properties(${tests} PROPERTIES COST 1000)
  endif()
endfunction()

# vty_tests(<module> LIBS <targets...> [DEPENDS <targets...>] [DEFINITIONS <defs...>]
#           [LONG <name>[:<shards>]...])
# The tests of the calling folder's module, by the layout above. DEPENDS names
# targets that must be built before the tests run (the resource folder, the
# sample codebook, components loaded by ProgID); DEFINITIONS are compile
# definitions every test of the module gets. LONG names the test programs
# (by <name> of tests/<name>_test.cpp) that take long: they start first, and
# those given a number of shards run in that many processes.
function(vty_tests module)
  if(NOT VANTRY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS;DEPENDS;DEFINITIONS;LONG" ${ARGN})
  set(long_names)
  foreach(entry IN LISTS T_LONG)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 long_name)
    list(APPEND long_names ${long_name})
    list(LENGTH entry parts)
    if(parts GREATER 1)
      list(GET entry 1 shards_${long_name})
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${long_name}_test.cpp)
      message(FATAL_ERROR "vty_tests(${module}): LONG names ${long_name}, but tests/${long_name}_test.cpp is not there")
    endif()
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  set(helpers ${all_sources})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  # The helpers are compiled once for all the tests of the module.
  set(helper_objects)
  if(helpers)
    set(helper_objects vty_${module}_testhelpers)
    add_library(${helper_objects} OBJECT ${helpers})
    vty_moc_only_where_needed(${helper_objects} ${helpers})
    target_link_libraries(${helper_objects} PUBLIC ${T_LIBS} vty_testsupport GTest::gtest PRIVATE vty_warnings)
    target_include_directories(${helper_objects} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(T_DEFINITIONS)
      target_compile_definitions(${helper_objects} PUBLIC ${T_DEFINITIONS})
    endif()
  endif()
  foreach(test_source ${tests})
    get_filename_component(stem ${test_source} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    set(name test_${module}_${stem})
    set(long)
    if(stem IN_LIST long_names)
      set(long LONG)
      if(shards_${stem})
        list(APPEND long SHARDS ${shards_${stem}})
      endif()
    endif()
    vty_add_test(${name} SOURCES ${test_source} LIBS ${helper_objects} ${T_LIBS} ${long})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(T_DEPENDS)
      add_dependencies(${name} ${T_DEPENDS})
    endif()
    if(T_DEFINITIONS)
      target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
    endif()
  endforeach()
endfunction()
