# Stand-ins for the performance-counter library and the IP helper's interface table, built for the
# target and used by the end-to-end tests alone: a test copies them into its Wine prefix's system
# folder under the system libraries' names and chooses them for the meter's process only. Nothing
# of them goes into vantic.exe or a release.
set(VANTIC_STANDIN_DIR ${CMAKE_BINARY_DIR}/standin)
add_library(standin_common STATIC ${PROJECT_SOURCE_DIR}/tests/standin/script.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/standin/host_win.cpp)
target_include_directories(standin_common PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(standin_common PUBLIC ${VANTIC_WARNINGS})

foreach(name pdh iphlpapi)
  add_library(standin_${name} SHARED ${PROJECT_SOURCE_DIR}/tests/standin/${name}_win.cpp
                                     ${PROJECT_SOURCE_DIR}/tests/standin/${name}.def)
  target_link_libraries(standin_${name} PRIVATE standin_common)
  set_target_properties(standin_${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${VANTIC_STANDIN_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${VANTIC_STANDIN_DIR}/lib)
endforeach()

# The driver's commands that read curves from the screen, in a source of their own.
target_sources(e2e_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e/driver_curves.cpp)
target_include_directories(e2e_driver PRIVATE ${PROJECT_SOURCE_DIR})

# Where the strip's own code puts the rows that the end-to-end checks look for.
add_executable(e2e_expect ${PROJECT_SOURCE_DIR}/tests/e2e/expect_rows.cpp)
target_link_libraries(e2e_expect PRIVATE vantic_lib)
