/*
 * Destroys the held menu on reload and at destruction, so a handle that something else owns must
 * be detached first.
 */
#include "framework/menu.h"

CMenu::~CMenu() {
  DestroyMenu();
}

BOOL CMenu::LoadMenu(UINT resourceId) {
  DestroyMenu();
  m_hMenu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId));
  return m_hMenu != nullptr;
}

HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  const BOOL done = ::DestroyMenu(m_hMenu);
  // Cleared even when the call failed, so no handle is destroyed twice.
  m_hMenu = nullptr;
  return done;
}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}
