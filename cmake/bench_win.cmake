# Paint benchmark, run under Wine: whole frames into the off-screen bitmap at two strip sizes.
add_executable(bench_paint ${PROJECT_SOURCE_DIR}/bench/bench_paint_win.cpp)
target_link_libraries(bench_paint PRIVATE vantic_lib)
# Frames a second that the meter draws on its own timers, for runs under load.
add_executable(frame_rate ${PROJECT_SOURCE_DIR}/bench/frame_rate_win.cpp $<TARGET_OBJECTS:vantic_res>)
target_link_libraries(frame_rate PRIVATE vantic_lib)
# The curve benchmark built for the target too: the same curves under Wine, without GDI around them.
add_executable(bench_curves ${PROJECT_SOURCE_DIR}/bench/bench_curves.cpp)
target_link_libraries(bench_curves PRIVATE vantic_lib)
# Where the running meter's time goes: each probe call of a pass and each part of a frame, timed
# apart under Wine.
add_executable(bench_parts ${PROJECT_SOURCE_DIR}/bench/bench_parts_win.cpp)
target_link_libraries(bench_parts PRIVATE vantic_lib)
