# vty_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest executable and registers its tests with CTest.
# GUI tests run on the offscreen platform plugin; every test gets its own
# throw-away user folder and registry files so no real hive is ever touched.
function(vty_add_test name)
  if(NOT VANTRY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vty_testsupport GTest::gtest vty_warnings)
  set(props
    "QT_QPA_PLATFORM=offscreen"
    "VANTRY_HOME=${VANTRY_SHARE_DIR}"
    "VANTRY_DATA=${CMAKE_BINARY_DIR}/testdata/${name}/user"
    "VANTRY_REGISTRY_USER=${CMAKE_BINARY_DIR}/testdata/${name}/hkcu.reg"
    "VANTRY_REGISTRY_MACHINE=${CMAKE_BINARY_DIR}/testdata/${name}/hklm.reg"
    "VANTRY_FIXTURES=${VANTRY_FIXTURES_DIR}"
    "VANTRY_TEST_SOURCE=${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${props}" TIMEOUT 600)
endfunction()
set(VANTRY_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/../shared/fixtures)
