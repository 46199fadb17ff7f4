# The installer's own helper, packed into it beside the program: starts the meter at the user's
# level (packaging/start_as_user.cpp).
add_executable(start_as_user ${PROJECT_SOURCE_DIR}/packaging/start_as_user.cpp)
target_compile_options(start_as_user PRIVATE ${VANTIC_WARNINGS})
target_link_options(start_as_user PRIVATE -municode -s)
target_link_libraries(start_as_user PRIVATE ole32 oleaut32 uuid shell32)
