// The rate text of a scale maximum, for any 32-bit value: it must read back as that value in the
// unit of its range, and the fixed storage it is formatted into must hold it terminated.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "render/text_panels.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/rate_text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t value = 0;
  std::memcpy(&value, data, size < sizeof(value) ? size : sizeof(value));
  const LineText text = FormatRate(value);
  const std::wstring_view view = text.view();
  FUZZ_CHECK(!view.empty(), "empty rate text for " + std::to_string(value));
  FUZZ_CHECK(view.size() < LineText::kCapacity, "rate text fills its storage");
  FUZZ_CHECK(text.c_str()[view.size()] == L'\0' && std::wcslen(text.c_str()) == view.size(),
             "rate text not terminated at its length");
  const std::string problem = RateTextProblem(view, value);
  FUZZ_CHECK(problem.empty(), problem + " for " + std::to_string(value));
  return 0;
}
