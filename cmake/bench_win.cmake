# Paint benchmark, run under Wine: whole frames into the off-screen bitmap at two strip sizes.
add_executable(bench_paint ${PROJECT_SOURCE_DIR}/tools/bench_paint_win.cpp)
target_link_libraries(bench_paint PRIVATE vantic_lib)
