// The meter window at the DPI of its monitor: it starts at the DPI the system gives its window,
// and WM_DPICHANGED, sent in its own process as the system sends it, redraws the texts at the new
// DPI in taller type, reloads the notification icon, and leaves the place, the size and the
// stored settings as they were, whatever rectangle the message suggests.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <set>

#include "framework/dpi.h"
#include "scripted_meter.h"

namespace {

class DpiMeter : public Scripted<DpiMeter> {
 public:
  int saves = 0;
  void SaveSettings() override { ++saves; }

  // Rows of the frame bitmap with text-white pixels where the uptime line is drawn (from the
  // visible left edge, below the network band); its type is taller at a higher DPI.
  int UptimeTextRows() {
    ::GdiFlush();
    DIBSECTION dib{};
    if (::GetObjectW(m_backBitmap.get(), sizeof dib, &dib) != static_cast<int>(sizeof dib) ||
        !dib.dsBm.bmBits) {
      ADD_FAILURE() << "the frame bitmap has no pixels";
      return 0;
    }
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    const int width = dib.dsBm.bmWidth;
    const int left = 1280 - m_clientSize.cx;
    const int top = m_clientSize.cy / 4;  // the processor band's top
    std::set<int> rows;
    for (int y = top; y < top + 30; ++y) {
      for (int x = left; x < left + 60; ++x) {
        if ((bits[static_cast<size_t>(y) * width + x] & 0xFFFFFFu) == 0xFFFFFFu) rows.insert(y);
      }
    }
    return static_cast<int>(rows.size());
  }
};

TEST(MeterDpi, ADpiChangeRedrawsAtTheNewDpiAndKeepsPlaceSizeAndSettings) {
  DpiMeter meter;
  meter.script = [&](DpiMeter& m) {
    EXPECT_EQ(m.m_dpi, WindowDpi(m.m_hWnd)) << "the DPI of the strip's own window";
    ASSERT_EQ(m.m_dpi, 96) << "the prefix should be at 96 DPI";
    ::SetWindowPos(m.m_hWnd, nullptr, 40, 50, 400, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    m.OnTimer(m.m_frameTimer);
    const int rowsAt96 = m.UptimeTextRows();
    RECT before{};
    ::GetWindowRect(m.m_hWnd, &before);
    const PixelSize size = m.m_clientSize;
    const HICON iconBefore = m.m_tray.m_iconData.hIcon;
    m.saves = 0;

    // The rectangle the system would suggest on a monitor at 144 DPI: 1.5 times the size.
    RECT suggested{before.left + 10, before.top + 10, before.left + 10 + 600,
                   before.top + 10 + 225};
    const LRESULT result = ::SendMessageW(m.m_hWnd, WM_DPICHANGED, MAKEWPARAM(144, 144),
                                          reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m.m_dpi, 144);
    RECT after{};
    ::GetWindowRect(m.m_hWnd, &after);
    EXPECT_TRUE(::EqualRect(&after, &before))
        << "the strip went to " << after.left << "," << after.top << " " << after.right - after.left
        << "x" << after.bottom - after.top;
    EXPECT_EQ(m.m_clientSize, size);
    EXPECT_EQ(m.saves, 0) << "a DPI change stored the settings";
    const int rowsAt144 = m.UptimeTextRows();
    EXPECT_GT(rowsAt96, 0);
    EXPECT_GT(rowsAt144, rowsAt96) << "the uptime line was not drawn again in taller type";
    if (m.m_tray.IsTrayAvailable()) {
      EXPECT_NE(m.m_tray.m_iconData.hIcon, iconBefore) << "the icon was not loaded again";
      ICONINFO info{};
      ASSERT_TRUE(::GetIconInfo(m.m_tray.m_iconData.hIcon, &info)) << "the icon shown is gone";
      ::DeleteObject(info.hbmColor);
      ::DeleteObject(info.hbmMask);
    }

    // A message that names no DPI changes nothing.
    ::SendMessageW(m.m_hWnd, WM_DPICHANGED, 0, reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(m.m_dpi, 144);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

}  // namespace
