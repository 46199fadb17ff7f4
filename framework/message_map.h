#pragma once
// Message maps: a static table per window class of plain, command and registered-message
// entries. Each entry is one line, made by OnMessage, OnCommand or OnRegistered from the member
// function that handles it; the handler's signature chooses how the message parameters are
// unpacked (Unpack below), so a table entry never repeats that work.

#include <windows.h>

#include <span>

enum class MsgKind { Plain, Command, Registered };

template <class T>
struct MsgEntry {
  MsgKind kind;
  UINT code;               // message number (Plain) or command identifier (Command)
  const UINT* registered;  // number obtained at start-up (Registered)
  LRESULT (*handler)(T& self, WPARAM wParam, LPARAM lParam);
};

namespace msgmap {

// The class of a member-function pointer.
template <class F>
struct MemberOf;
template <class T, class R, class... A>
struct MemberOf<R (T::*)(A...)> {
  using Type = T;
};

inline POINT PointOf(LPARAM lParam) {
  // Signed coordinates, as GET_X_LPARAM and GET_Y_LPARAM give them: a pointer left of or above
  // the window (or on a monitor left of the primary) gives negative values.
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// One overload per kind of handler. Each unpacks wParam and lParam for that kind of message.

// WM_PAINT and menu commands: no parameters.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(), WPARAM, LPARAM) {
  (self.*f)();
  return 0;
}
// Messages whose handler wants the raw parameters and gives the result itself.
template <class T>
LRESULT Unpack(T& self, LRESULT (T::*f)(WPARAM, LPARAM), WPARAM w, LPARAM l) {
  return (self.*f)(w, l);
}
// WM_TIMER: the timer identifier.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(UINT_PTR), WPARAM w, LPARAM) {
  (self.*f)(w);
  return 0;
}
// WM_SIZE: the kind of change and the new client width and height.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(UINT, int, int), WPARAM w, LPARAM l) {
  (self.*f)(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
  return 0;
}
// Mouse button and move messages: key flags and the pointer in client coordinates.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(UINT, POINT), WPARAM w, LPARAM l) {
  (self.*f)(static_cast<UINT>(w), PointOf(l));
  return 0;
}
// WM_SETCURSOR: window under the pointer, hit-test code, the mouse message.
template <class T>
LRESULT Unpack(T& self, BOOL (T::*f)(HWND, UINT, UINT), WPARAM w, LPARAM l) {
  return (self.*f)(reinterpret_cast<HWND>(w), LOWORD(l), HIWORD(l));
}
// WM_ERASEBKGND: the device context to erase.
template <class T>
LRESULT Unpack(T& self, BOOL (T::*f)(HDC), WPARAM w, LPARAM) {
  return (self.*f)(reinterpret_cast<HDC>(w));
}
// WM_MEASUREITEM: the control identifier and the record to fill; always handled.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(int, MEASUREITEMSTRUCT*), WPARAM w, LPARAM l) {
  (self.*f)(static_cast<int>(w), reinterpret_cast<MEASUREITEMSTRUCT*>(l));
  return TRUE;
}
// WM_DRAWITEM: the control identifier and the item to draw; always handled.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(int, DRAWITEMSTRUCT*), WPARAM w, LPARAM l) {
  (self.*f)(static_cast<int>(w), reinterpret_cast<DRAWITEMSTRUCT*>(l));
  return TRUE;
}
// WM_INITMENUPOPUP: the popup, its position, whether it is a window menu.
template <class T>
LRESULT Unpack(T& self, void (T::*f)(HMENU, UINT, BOOL), WPARAM w, LPARAM l) {
  (self.*f)(reinterpret_cast<HMENU>(w), LOWORD(l), HIWORD(l));
  return 0;
}

template <auto F>
LRESULT Thunk(typename MemberOf<decltype(F)>::Type& self, WPARAM w, LPARAM l) {
  return Unpack(self, F, w, l);
}

// A command handler that takes fixed arguments, such as one handler for several menu items.
template <auto F, auto... Args>
LRESULT CommandThunk(typename MemberOf<decltype(F)>::Type& self, WPARAM, LPARAM) {
  (self.*F)(Args...);
  return 0;
}

}  // namespace msgmap

// Message number Msg handled by member function F.
template <UINT Msg, auto F>
constexpr MsgEntry<typename msgmap::MemberOf<decltype(F)>::Type> OnMessage() {
  return {MsgKind::Plain, Msg, nullptr, &msgmap::Thunk<F>};
}

// WM_COMMAND with identifier Id handled by F, called with Args.
template <UINT Id, auto F, auto... Args>
constexpr MsgEntry<typename msgmap::MemberOf<decltype(F)>::Type> OnCommand() {
  return {MsgKind::Command, Id, nullptr, &msgmap::CommandThunk<F, Args...>};
}

// A message registered at start-up, whose number is read from *Number when it arrives.
template <const UINT* Number, auto F>
constexpr MsgEntry<typename msgmap::MemberOf<decltype(F)>::Type> OnRegistered() {
  return {MsgKind::Registered, 0, Number, &msgmap::Thunk<F>};
}

// Looks the message up in `map`; true with the handler's result when an entry matched.
template <class T>
bool DispatchMessageMap(std::span<const MsgEntry<T>> map, T& self, UINT message, WPARAM wParam,
                        LPARAM lParam, LRESULT& result) {
  for (const MsgEntry<T>& entry : map) {
    bool match = false;
    switch (entry.kind) {
      case MsgKind::Plain:
        match = message == entry.code;
        break;
      case MsgKind::Command:
        // Menu commands and accelerators; control notifications other than a click do not match.
        match = message == WM_COMMAND && LOWORD(wParam) == entry.code && HIWORD(wParam) <= 1;
        break;
      case MsgKind::Registered:
        match = entry.registered && *entry.registered != 0 && message == *entry.registered;
        break;
    }
    if (match) {
      result = entry.handler(self, wParam, lParam);
      return true;
    }
  }
  return false;
}
