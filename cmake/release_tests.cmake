# Release tests: what make dist writes (dist/), run as the last tests of the target tree. The
# installer's run under Wine in prefixes of their own or in the test session's.
add_executable(setup_driver ${PROJECT_SOURCE_DIR}/tests/release/setup_driver.cpp)
target_compile_options(setup_driver PRIVATE ${VANTIC_WARNINGS})
target_link_options(setup_driver PRIVATE -municode)
target_link_libraries(setup_driver PRIVATE ole32 uuid version)

add_library(planted_library SHARED ${PROJECT_SOURCE_DIR}/tests/release/planted_library.cpp)
target_compile_options(planted_library PRIVATE ${VANTIC_WARNINGS})
set_target_properties(planted_library PROPERTIES PREFIX "")

set(VANTIC_DIST_DIR ${PROJECT_SOURCE_DIR}/dist CACHE PATH "Where the release tests find make dist's output")
file(GLOB VANTIC_RELEASE_SCRIPTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/release/*.sh)
list(FILTER VANTIC_RELEASE_SCRIPTS EXCLUDE REGEX "/lib\\.sh$")
foreach(script ${VANTIC_RELEASE_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME release.${name} COMMAND bash ${script})
  set_tests_properties(release.${name} PROPERTIES
    TIMEOUT 900
    RUN_SERIAL TRUE
    ENVIRONMENT "VANTIC_EXE=$<TARGET_FILE:vantic>;VANTIC_DRIVER=$<TARGET_FILE:e2e_driver>;VANTIC_SETUP_DRIVER=$<TARGET_FILE:setup_driver>;VANTIC_PLANT=$<TARGET_FILE:planted_library>;VANTIC_DIST_DIR=${VANTIC_DIST_DIR}")
endforeach()
