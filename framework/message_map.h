#pragma once
// Message maps: a static table per window class of plain, command and registered-message
// entries. Each entry unpacks the message parameters and calls one named handler.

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
