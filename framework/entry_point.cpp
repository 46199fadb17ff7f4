// The program's entry point: hands over to the one application object.
#include "framework/app.h"
#include "framework/system_libraries.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictLibrarySearchToSystemFolder();
  return RunApplication(instance);
}
