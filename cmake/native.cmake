# Host tree: the platform-free code, its unit tests and the composition benchmark.
option(VANTIC_SANITIZE "Build the native tree with address and undefined-behaviour sanitizers" ON)

add_library(vantic_pure STATIC ${VANTIC_PURE_SOURCES})
target_include_directories(vantic_pure PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(vantic_pure PUBLIC ${VANTIC_WARNINGS})
if(VANTIC_SANITIZE)
  target_compile_options(vantic_pure PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all
                                            -fno-omit-frame-pointer)
  target_link_options(vantic_pure PUBLIC -fsanitize=address,undefined)
endif()

find_package(GTest REQUIRED)
file(GLOB VANTIC_UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${VANTIC_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE vantic_pure GTest::gtest GTest::gtest_main GTest::gmock)
include(GoogleTest)
gtest_discover_tests(unit_tests TEST_PREFIX "unit." DISCOVERY_TIMEOUT 30)
include(cmake/bench_native.cmake OPTIONAL)
# The floors of the source tree: no include runs back up, and the rasteriser stands alone.
add_test(NAME layout.includes COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_layout.sh
                                      ${PROJECT_SOURCE_DIR})
