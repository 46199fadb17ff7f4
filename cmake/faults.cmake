# The fault runs: a library that fails the program's fallible calls from inside the real exe, and
# the program that starts the exe with it. Test-only; nothing of it goes into vantic.exe or a
# release. tests/faults/ says how the runs use them.
add_library(fault_inject SHARED ${PROJECT_SOURCE_DIR}/tests/faults/fault_inject_win.cpp)
target_compile_options(fault_inject PRIVATE ${VANTIC_WARNINGS})
set_target_properties(fault_inject PROPERTIES PREFIX "")

add_executable(fault_launch ${PROJECT_SOURCE_DIR}/tests/faults/fault_launch_win.cpp)
target_compile_options(fault_launch PRIVATE ${VANTIC_WARNINGS})
target_link_options(fault_launch PRIVATE -municode)
