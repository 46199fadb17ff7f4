# Composition benchmark. Its figures mean something only in a tree built without sanitizers
# (-DVANTIC_SANITIZE=OFF, Release).
add_executable(bench_compose ${PROJECT_SOURCE_DIR}/bench/bench_compose.cpp)
target_link_libraries(bench_compose PRIVATE vantic_pure)
# Curve benchmark: the six curves of a busy frame drawn by our painter, natively.
add_executable(bench_curves ${PROJECT_SOURCE_DIR}/bench/bench_curves.cpp)
target_link_libraries(bench_curves PRIVATE vantic_pure)
