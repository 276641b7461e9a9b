# repcore_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A Qt Test executable run by ctest, with the shared test support; offscreen by default, under Xvfb
# when labelled x11.
function(repcore_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets test_support ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen")
  if("x11" IN_LIST T_LABELS)
    set(env "QT_QPA_PLATFORM=xcb")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};SOURCE_DIR=${CMAKE_SOURCE_DIR};BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# repcore_add_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark executable in build/bench, told where the sources and the build are. ctest
# runs it once as <name>_once (label bench) with a tiny count and small data (REPCORE_BENCH_SMALL,
# which the benches' data generators read), so a benchmark that no longer runs fails the suite.
function(repcore_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}" BUILD_DIR_DEFAULT="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_test(NAME ${name}_once COMMAND ${name} --benchmark_min_time=0.000001 --benchmark_repetitions=1)
  set_tests_properties(${name}_once PROPERTIES LABELS bench TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;REPCORE_BENCH_SMALL=1;SOURCE_DIR=${CMAKE_SOURCE_DIR};BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()
