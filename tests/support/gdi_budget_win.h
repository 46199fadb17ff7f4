#pragma once
// Counts GDI leaks where the system gives no object count (GetGuiResources returns 0 under
// Wine): the process can create objects until its handle table is full, so every object leaked
// lowers the number it can still create.

#include <windows.h>

#include <vector>

// How many more GDI objects the process can create now; the objects made to find out are freed.
inline int CreatableGdiObjects() {
  std::vector<HBRUSH> brushes;
  brushes.reserve(70000);
  while (HBRUSH b = ::CreateSolidBrush(RGB(1, 2, 3))) brushes.push_back(b);
  for (HBRUSH b : brushes) ::DeleteObject(b);
  return static_cast<int>(brushes.size());
}
