# End-to-end tests: the real vantic.exe under Wine, driven from outside by a program of ours
# that runs in the same Wine prefix.
add_executable(e2e_driver ${PROJECT_SOURCE_DIR}/tests/e2e/driver.cpp)
target_compile_options(e2e_driver PRIVATE ${VANTIC_WARNINGS})

file(GLOB VANTIC_E2E_SCRIPTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/*.sh)
list(FILTER VANTIC_E2E_SCRIPTS EXCLUDE REGEX "/lib\\.sh$")
foreach(script ${VANTIC_E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name} COMMAND bash ${script})
  set_tests_properties(e2e.${name} PROPERTIES
    TIMEOUT 180
    RUN_SERIAL TRUE
    ENVIRONMENT "VANTIC_EXE=$<TARGET_FILE:vantic>;VANTIC_DRIVER=$<TARGET_FILE:e2e_driver>")
endforeach()
include(cmake/standins.cmake)

# A notification area that refuses the icon for a while, for the tests of a busy shell.
add_executable(e2e_shell ${PROJECT_SOURCE_DIR}/tests/e2e/shell_standin.cpp)
target_compile_options(e2e_shell PRIVATE ${VANTIC_WARNINGS})
