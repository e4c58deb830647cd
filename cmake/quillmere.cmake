# quillmere_library(NAME <target> SOURCES ... LINKS ...)
# One static library per source folder; its headers are included as "<folder>/<file>.h" from src/.
function(quillmere_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LINKS})
  target_compile_options(${ARG_NAME} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# quillmere_test(NAME <target> SOURCES ... LINKS ... [TIMEOUT <seconds>])
# A GoogleTest executable with the shared test main (offscreen Qt, temporary HOME).
# TIMEOUT (300 s unless given) is each test's limit. A tight limit given to catch
# work growing with the square of its input is widened under the sanitizers,
# which run the same work several times slower; the square still overruns it.
function(quillmere_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  elseif(QUILLMERE_SANITIZE)
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 5")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE quillmere_test_support ${ARG_LINKS})
  target_compile_options(${ARG_NAME} PRIVATE -Wall -Wextra)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# quillmere_benchmark(NAME <target> SOURCES ... LINKS ...)
function(quillmere_benchmark)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE quillmere_bench_support benchmark::benchmark ${ARG_LINKS})
endfunction()
