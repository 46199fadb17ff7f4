# The fault runs: a library that fails the program's fallible calls from inside the real exe, and
# the program that starts the exe with it. Test-only; nothing of it goes into vantic.exe or a
# release. tests/faults/ says how the runs use them.
add_library(fault_inject SHARED ${PROJECT_SOURCE_DIR}/tests/faults/fault_inject_win.cpp)
target_compile_options(fault_inject PRIVATE ${VANTIC_WARNINGS})
set_target_properties(fault_inject PROPERTIES PREFIX "")

add_executable(fault_launch ${PROJECT_SOURCE_DIR}/tests/faults/fault_launch_win.cpp)
target_compile_options(fault_launch PRIVATE ${VANTIC_WARNINGS})
target_link_options(fault_launch PRIVATE -municode)

# The short form: a fixed sample of sites, on the release that make dist wrote.
add_test(NAME faults.sample COMMAND bash ${PROJECT_SOURCE_DIR}/tests/faults/sample.sh)
set_tests_properties(faults.sample PROPERTIES
  TIMEOUT 900
  RUN_SERIAL TRUE
  ENVIRONMENT "VANTIC_EXE=$<TARGET_FILE:vantic>;VANTIC_DRIVER=$<TARGET_FILE:e2e_driver>;VANTIC_DIST_DIR=${VANTIC_DIST_DIR}")
