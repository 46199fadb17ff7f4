#pragma once
// Key presses as the keyboard makes them, for tests that drive an open menu.

#include <windows.h>

#include <initializer_list>

// Presses and releases each key in turn; the input goes to the foreground window's thread.
inline void PressKeys(std::initializer_list<WORD> keys) {
  for (const WORD key : keys) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
  }
}
