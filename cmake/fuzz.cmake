# Fuzzing tree (clang): the platform-free code built with libFuzzer, address and
# undefined-behaviour sanitizers, and one fuzzer for each kind of outside input it takes.
# Configure with -DVANTIC_FUZZ=ON and clang as the compiler; tools/fuzz.sh runs the fuzzers.
set(VANTIC_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)

add_library(vantic_fuzz_pure STATIC ${VANTIC_PURE_SOURCES})
target_include_directories(vantic_fuzz_pure PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(vantic_fuzz_pure PUBLIC ${VANTIC_WARNINGS} ${VANTIC_FUZZ_SANITIZERS}
                                               -fsanitize=fuzzer-no-link)
target_link_options(vantic_fuzz_pure PUBLIC -fsanitize=fuzzer,address,undefined)

# tests/fuzz/NAME_fuzz.cpp becomes the fuzzer NAME_fuzz; its seeds are in tests/fuzz/corpus/NAME.
file(GLOB VANTIC_FUZZERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${VANTIC_FUZZERS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE vantic_fuzz_pure)
endforeach()
