#pragma once
// The strip's constant alpha for a transparency setting.

#include <cstdint>

// 255 for 0 (opaque), otherwise transparency × 255 / 100 truncated, computed in 64 bits so that
// any stored value is safe, and handed on as its low 8 bits: a stored value outside 0 to 100 is
// not held to a range.
uint8_t LayeredAlpha(int32_t transparency);
