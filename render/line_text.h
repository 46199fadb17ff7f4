#pragma once
// One line of text formatted into fixed storage, so that composing a frame allocates nothing.

#include <array>
#include <cstddef>
#include <cwchar>
#include <string_view>

class LineText {
 public:
  static constexpr size_t kCapacity = 128;

  // Formats like swprintf. A result that does not fit leaves the text empty.
  template <class... Args>
  void Format(const wchar_t* format, Args... args) {
    const int written = std::swprintf(m_text.data(), m_text.size(), format, args...);
    const bool fits = written >= 0 && static_cast<size_t>(written) < m_text.size();
    m_length = fits ? static_cast<size_t>(written) : 0;
    m_text[m_length] = L'\0';
  }

  std::wstring_view view() const { return {m_text.data(), m_length}; }
  const wchar_t* c_str() const { return m_text.data(); }

 private:
  std::array<wchar_t, kCapacity> m_text{};
  size_t m_length = 0;
};
