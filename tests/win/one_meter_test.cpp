// One meter per session: what a later start finds of the first, as the first stands (starting,
// answering, hung, gone, closing), and the running meter's answer, a settings menu at its strip.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "app/one_meter_win.h"
#include "tests/support/tray_meter_win.h"

namespace {

using Start = OneMeter::Start;

// A name of this test process alone, so that no meter of the session is touched.
std::wstring TestName(const wchar_t* what) {
  return L"Local\\VanticTest." + std::to_wstring(::GetCurrentProcessId()) + L"." + what;
}

// A window that answers the request as the strip does, and counts the requests.
struct Answering {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == OneMeter::s_openSettings) {
      ++*reinterpret_cast<int*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      return 1;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  Answering() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VanticTestAnswering";
    ::RegisterClassW(&wc);
    hwnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&asked));
  }
  ~Answering() { ::DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
  int asked = 0;
};

TEST(OneMeter, ALaterStartFindsTheFirstAsItStands) {
  Answering answering;
  ASSERT_NE(answering.hwnd, nullptr);
  enum class First { kNone, kStarting, kAnswering, kHung, kGone, kReleased, kReleasedButHeld };
  struct Row {
    const char* what;
    First first;
    Start later;
    int asked;
  };
  const Row rows[] = {
      {"no meter", First::kNone, Start::kFirst, 0},
      {"at its start-up", First::kStarting, Start::kLeftAlone, 0},
      {"answering", First::kAnswering, Start::kAsked, 1},
      {"not answering", First::kHung, Start::kLeftAlone, 0},
      {"its strip is gone", First::kGone, Start::kLeftAlone, 0},
      {"saved for the last time", First::kReleased, Start::kFirst, 0},
      {"ending while another start looks", First::kReleasedButHeld, Start::kFirst, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::wstring name = TestName(L"meter");
    answering.asked = 0;
    OneMeter first(name.c_str());
    if (row.first != First::kNone) {
      ASSERT_EQ(first.Claim(), Start::kFirst);
    }
    // A window of a thread that takes no messages until the test is done.
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND hung = nullptr;
    std::thread hungThread;
    std::thread holderThread;
    switch (row.first) {
      case First::kAnswering:
        first.Publish(answering.hwnd);
        break;
      case First::kHung: {
        HANDLE up = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        hungThread = std::thread([&] {
          hung = ::CreateWindowW(L"VanticTestAnswering", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
          ::SetEvent(up);
          ::WaitForSingleObject(done, INFINITE);
          ::DestroyWindow(hung);
        });
        ::WaitForSingleObject(up, INFINITE);
        ::CloseHandle(up);
        first.Publish(hung);
        break;
      }
      case First::kGone: {
        HWND gone = ::CreateWindowW(L"VanticTestAnswering", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
        first.Publish(gone);
        ::DestroyWindow(gone);
        break;
      }
      case First::kReleased:
        first.Publish(answering.hwnd);
        first.Release();
        break;
      case First::kReleasedButHeld: {
        first.Publish(answering.hwnd);
        // Another start has the object open just as the first lets go, and closes it a little
        // later.
        HANDLE held = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
        ASSERT_NE(held, nullptr);
        first.Release();
        holderThread = std::thread([held] {
          ::Sleep(300);
          ::CloseHandle(held);
        });
        break;
      }
      default:
        break;
    }
    OneMeter later(name.c_str());
    EXPECT_EQ(later.Claim(200), row.later);
    EXPECT_EQ(answering.asked, row.asked);
    ::SetEvent(done);
    if (hungThread.joinable()) hungThread.join();
    if (holderThread.joinable()) holderThread.join();
    ::CloseHandle(done);
  }
}

// The meter's answer: at once, with the menu opened afterwards from its own queue, at the strip's
// top-left corner; then the meter closes.
class AskedMeter : public tray_meter::TrayMeter {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == tray_meter::kAfterMenu) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return TrayMeter::WindowProc(message, wParam, lParam);
  }
};

TEST(OneMeter, TheRunningMeterAnswersAndOpensItsMenuAtTheStrip) {
  const std::wstring name = TestName(L"strip");
  OneMeter first(name.c_str());
  ASSERT_EQ(first.Claim(), Start::kFirst);
  AskedMeter meter;
  Start later = Start::kFirst;
  int loopsWhileAsked = -1;
  RECT strip{};
  meter.script = [&](tray_meter::TrayMeter& m) {
    ::SetWindowPos(m.m_hWnd, nullptr, 220, 160, 400, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(m.m_hWnd, &strip);
    first.Publish(m.m_hWnd);
    later = OneMeter(name.c_str()).Claim();
    loopsWhileAsked = m.menuLoops;
  };
  meter.DoModal();
  EXPECT_EQ(later, Start::kAsked);
  EXPECT_EQ(loopsWhileAsked, 0) << "no menu inside the asking start's wait";
  EXPECT_EQ(meter.menuLoops, 1);
  ASSERT_EQ(meter.menusAt.size(), 1u);
  EXPECT_EQ(meter.menusAt[0].x, strip.left);
  EXPECT_EQ(meter.menusAt[0].y, strip.top);
}

}  // namespace
