#pragma once
// Eight floats at a time where the processor has the registers for it: functions marked
// VANTIC_WIDE are built for them and called only when the processor is asked at run time, so the
// program still runs on processors without them.

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && \
    (defined(__GNUC__) || defined(__clang__))
#define VANTIC_WIDE_SIMD 1
#define VANTIC_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
#else
#define VANTIC_WIDE_SIMD 0
#endif
