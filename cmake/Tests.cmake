# The tests and the benchmarks (BUILD_TESTING).
enable_testing()
include(GoogleTest)
file(GLOB_RECURSE TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
add_executable(safehands_tests ${TEST_SOURCES})
target_include_directories(safehands_tests PRIVATE tests)
# The command with its fault hooks (a worker that crashes or hangs on demand), for the batch tests;
# the installed one has none.
add_executable(safehands_hooked ${HEADLESS_SOURCES})
target_compile_definitions(safehands_hooked PRIVATE SAFEHANDS_TEST_HOOKS=1)
target_link_libraries(safehands_hooked PRIVATE
  -Wl,--whole-archive safehands_game safehands_platform -Wl,--no-whole-archive)
target_compile_definitions(safehands_tests PRIVATE SAFEHANDS_BINARY="$<TARGET_FILE:safehands>"
  SAFEHANDS_HOOKED_BINARY="$<TARGET_FILE:safehands_hooked>"
  SAFEHANDS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(safehands_tests PRIVATE
  -Wl,--whole-archive safehands_window safehands_game safehands_platform -Wl,--no-whole-archive
  GTest::gtest GTest::gtest_main PkgConfig::HTTPLIB)
gtest_discover_tests(safehands_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
foreach(src ${BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE tests)
  target_link_libraries(${name} PRIVATE
    -Wl,--whole-archive safehands_window safehands_game safehands_platform -Wl,--no-whole-archive
    benchmark::benchmark)
endforeach()
# bench_allocations also plays the `simulate` command's own round, so it has the commands (not main).
set(BENCH_APP_SOURCES ${HEADLESS_SOURCES})
list(FILTER BENCH_APP_SOURCES EXCLUDE REGEX "src/app/main\\.cpp$")
target_sources(bench_allocations PRIVATE ${BENCH_APP_SOURCES})

