# scrivora_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers it with CTest. Every test runs with the
# offscreen Qt platform so no display is needed; the shared main also sets SCRIVORA_TEST.
include(GoogleTest)

function(scrivora_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE scrivora_options ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${T_NAME} PRIVATE scrivora_test_main)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
