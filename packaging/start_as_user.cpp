// The installer's helper that starts a program at the signed-in user's own level:
//   start_as_user <program path>
// An installer that the user ran with "Run as administrator" is elevated, and so would be every
// program it starts directly. Then the desktop's shell, which runs at the user's normal level,
// starts the program instead: its desktop folder view hands the shell's own ShellExecute to us.
// Not elevated, the program is started directly, as the shell would. Exit code 0 when the program
// was started, 1 when it could not be.
#include <windows.h>
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>

namespace {

// An owned COM interface pointer: released once, at the end of its scope.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }
  void** put_void() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

bool IsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool elevated =
      ::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
      elevation.TokenIsElevated != 0;
  ::CloseHandle(token);
  return elevated;
}

// The desktop's shell asked to open `program`: the desktop window of the shell windows, its top
// level browser, the browser's view, the view's automation object and through it the shell's
// dispatch object, whose ShellExecute runs in the shell's process.
bool StartThroughShell(const wchar_t* program) {
  ComPtr<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.put_void()))) {
    return false;
  }
  VARIANT desktop{};
  desktop.vt = VT_I4;
  desktop.lVal = CSIDL_DESKTOP;
  VARIANT empty{};
  long window = 0;
  ComPtr<IDispatch> dispatch;
  if (windows->FindWindowSW(&desktop, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                            dispatch.put()) != S_OK) {
    return false;
  }
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(dispatch->QueryInterface(IID_IServiceProvider, services.put_void())) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void())) ||
      FAILED(browser->QueryActiveShellView(view.put())) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.put_void())) ||
      FAILED(folderView->get_Application(application.put())) ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, shell.put_void()))) {
    return false;
  }
  BSTR file = ::SysAllocString(program);
  if (!file) return false;
  VARIANT none{};  // no arguments, folder or verb: the program's default, "open"
  VARIANT show{};
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  const HRESULT result = shell->ShellExecute(file, none, none, none, show);
  ::SysFreeString(file);
  return SUCCEEDED(result);
}

bool StartDirectly(const wchar_t* program) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOASYNC;
  info.lpFile = program;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExW(&info) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // It runs from the installer's temporary folder: every library it loads later comes from the
  // system folder, never from there.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (argc != 2) return 1;
  if (!IsElevated()) return StartDirectly(argv[1]) ? 0 : 1;
  // Never elevated: when the shell cannot start it, the program is not started at all.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    return 1;
  const bool started = StartThroughShell(argv[1]);
  ::CoUninitialize();
  return started ? 0 : 1;
}
