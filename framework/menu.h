#pragma once
// Menu wrapper: holds a menu handle it may own; owner-drawn menus override the two item hooks.

#include <windows.h>

class CMenu {
 public:
  CMenu() = default;
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Loads a menu resource of the program; the object owns it until Detach or DestroyMenu.
  BOOL LoadMenu(UINT resourceId);
  void Attach(HMENU menu) { m_hMenu = menu; }
  HMENU Detach();
  BOOL DestroyMenu();
  HMENU GetSafeHmenu() const { return m_hMenu; }

  HMENU GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }
  UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

  virtual void MeasureItem(MEASUREITEMSTRUCT* mis);
  virtual void DrawItem(DRAWITEMSTRUCT* dis);

  HMENU m_hMenu = nullptr;
};
